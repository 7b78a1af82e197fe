// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_state_stream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace Nubra {

namespace {

// Read in steps, so a corrupt size never allocates more than the stream really holds.
constexpr int32_t kReadStep = 64 * 1024;
constexpr uint8_t kBypassTag[4] = {'B', 'y', 'p', 's'};
constexpr int32_t kBypassPayloadSize = 4;
// Four bytes each for the tag, the payload size and the payload.
constexpr int32_t kBypassRecordSize = 12;

void putInt32(uint8_t* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // Shifting the value instead of copying its memory keeps the layout the same on any
        // machine: 258 is stored as 2, 1, 0, 0.
        out[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

int32_t getInt32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened to unsigned first, so a top byte of 128 or more is not shifted into the sign bit
        // of an int.
        v |= static_cast<uint32_t>(in[i]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// A stream may hand over fewer bytes than asked: read on until the count is reached, or the stream
// ends (hands over nothing) or fails.
bool readExactly(IBStream& stream, void* buffer, int32_t bytes) {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < bytes) {
        int32_t read = 0;
        // A stream that reports success but leaves read at 0 counts as ended, and a count above
        // what was asked is refused before it can push done past the buffer. On failure the buffer
        // may be partly filled.
        if (stream.read(out + done, bytes - done, &read) != kResultOk || read <= 0 || read > bytes - done) {
            return false;
        }
        done += read;
    }
    return true;
}

tresult writeExactly(IBStream& stream, const void* buffer, int32_t bytes) {
    int32_t written = 0;
    const tresult result = stream.write(const_cast<void*>(buffer), bytes, &written);
    if (result != kResultOk) {
        return result;
    }
    // Unlike reading, a short write is not continued; it is reported as a failure.
    return written == bytes ? kResultOk : kResultFalse;
}

// After the chunk: an older state simply ends, anything that is not our record is left alone.
void readBypassRecord(IBStream& stream, Vst3StateChunk& state) {
    uint8_t record[kBypassRecordSize];
    // The read comes first, so the tag and size are compared only once all 12 bytes are there.
    // Returning early leaves the bypass fields as readVst3State reset them.
    if (!readExactly(stream, record, kBypassRecordSize) || std::memcmp(record, kBypassTag, sizeof(kBypassTag)) != 0 ||
        getInt32(record + 4) != kBypassPayloadSize) {
        return;
    }
    state.hasBypass = true;
    state.bypass = getInt32(record + 8) != 0;
}

} // namespace

tresult writeVst3State(IBStream& stream, int32_t program, bool bypass, const void* chunk, int32_t size) {
    if (chunk == nullptr || size <= 0) {
        return kResultFalse;
    }
    uint8_t header[8];
    putInt32(header, size);
    putInt32(header + 4, program);
    // Nothing is rolled back: if a later write fails, the stream keeps what was already written. A
    // chunk of 100 bytes makes 120 in total.
    tresult result = writeExactly(stream, header, sizeof(header));
    if (result != kResultOk) {
        return result;
    }
    result = writeExactly(stream, chunk, size);
    if (result != kResultOk) {
        return result;
    }
    uint8_t record[kBypassRecordSize];
    std::memcpy(record, kBypassTag, sizeof(kBypassTag));
    putInt32(record + 4, kBypassPayloadSize);
    putInt32(record + 8, bypass ? 1 : 0);
    return writeExactly(stream, record, sizeof(record));
}

tresult readVst3State(IBStream& stream, Vst3StateChunk& state) {
    uint8_t header[8];
    if (!readExactly(stream, header, 4) || !readExactly(stream, header + 4, 4)) {
        return kResultFalse;
    }
    const int32_t size = getInt32(header);
    // Up to here state is untouched, so a bad header leaves the caller's values as they were.
    if (size <= 0) {
        return kResultFalse;
    }
    state.program = getInt32(header + 4);
    state.chunk.clear();
    state.hasBypass = false;
    state.bypass = false;
    int32_t remaining = size;
    while (remaining > 0) {
        // A size of 150000 is read as 65536, 65536 and 18928 bytes, the buffer growing by one step
        // before each read.
        const int32_t step = std::min(remaining, kReadStep);
        const size_t at = state.chunk.size();
        state.chunk.resize(at + static_cast<size_t>(step));
        if (!readExactly(stream, state.chunk.data() + at, step)) {
            // A partial chunk is not handed back, though program already holds the new value.
            state.chunk.clear();
            return kResultFalse;
        }
        remaining -= step;
    }
    // Gives no result, because the chunk is complete by now and a missing record must not fail the
    // load.
    readBypassRecord(stream, state);
    return kResultOk;
}

} // namespace Nubra
