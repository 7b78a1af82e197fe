// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/wav_sample.h"

#include "content/samples/byte_order.h"
#include "content/samples/channel_buffers.h"
#include "content/samples/sample_limits.h"
#include "content/samples/sample_packing.h"
#include "content/samples/wav_format.h"
#include "content/streams/data_stream.h"
#include "content/streams/stream_reading.h"
#include "framework/nubra/float_mode_stack.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>

using namespace SampleBytes;

namespace {

using WavFormats::kMinFormatBody;
using WavFormats::PcmKind;
using WavFormats::PcmLayout;
// In a "smpl" body the loop count sits at +28 and the first loop record at +36, with its start at
// +44 and its last frame at +48. These are the sizes needed to read the count and that record.
constexpr size_t kSmplLoopCountEnd = 32;
constexpr size_t kSmplFirstLoopEnd = 52;
// Frame count at +0, byte length of the first channel's stream at +4, and four more bytes that
// decodePacked() does not read. The first stream follows, then the second up to the end of the
// chunk.
constexpr size_t kPackedHeadSize = 12;
// The shortest code of one packed value is two bits, so a stream of n bytes holds at most
// 4 (n - 1) values; a larger frame count cannot be true.
constexpr int64_t kMaxPackedValuesPerByte = 4;

template <PcmKind Kind> float loadValue(const uint8_t* p) {
    if constexpr (Kind == PcmKind::kUnsigned8) {
        // 8-bit WAV data is unsigned with its middle at 128, unlike the wider sizes, so 128 has to
        // become 0.
        return static_cast<float>(static_cast<int>(p[0]) - 128) * kScale8;
    } else if constexpr (Kind == PcmKind::kSigned16) {
        return static_cast<float>(static_cast<int16_t>(le16(p)) / kScale16);
    } else if constexpr (Kind == PcmKind::kSigned24) {
        return static_cast<float>(le24(p)) * kScale24;
    } else if constexpr (Kind == PcmKind::kSigned32) {
        return static_cast<float>(static_cast<int32_t>(le32(p)) / kScale32);
    } else {
        return floatFromBits(le32(p));
    }
}

template <PcmKind Kind>
void decodeFrames(const uint8_t* body, int32_t frames, int blockAlign, int rightOffset, float* left, float* right) {
    // When both channels share one buffer, a single write serves both. A negative rightOffset
    // repeats the left value in a separate right buffer.
    const bool shared = left == right;
    for (int32_t i = 0; i < frames; ++i, body += blockAlign) {
        const float l = loadValue<Kind>(body);
        left[i] = l;
        if (!shared) {
            right[i] = rightOffset >= 0 ? loadValue<Kind>(body + rightOffset) : l;
        }
    }
}

// Chooses the sample kind once per chunk, so the frame loop itself has no branch on it. body must
// already point at the first value, past the layout's value offset.
void decodeLayout(const PcmLayout& layout, const uint8_t* body, int32_t frames, int blockAlign, int rightOffset,
                  float* left, float* right) {
    switch (layout.kind) {
    case PcmKind::kUnsigned8:
        decodeFrames<PcmKind::kUnsigned8>(body, frames, blockAlign, rightOffset, left, right);
        break;
    case PcmKind::kSigned16:
        decodeFrames<PcmKind::kSigned16>(body, frames, blockAlign, rightOffset, left, right);
        break;
    case PcmKind::kSigned24:
        decodeFrames<PcmKind::kSigned24>(body, frames, blockAlign, rightOffset, left, right);
        break;
    case PcmKind::kSigned32:
        decodeFrames<PcmKind::kSigned32>(body, frames, blockAlign, rightOffset, left, right);
        break;
    case PcmKind::kFloat32:
        decodeFrames<PcmKind::kFloat32>(body, frames, blockAlign, rightOffset, left, right);
        break;
    }
}

void convertPacked(const int16_t* values, int32_t frames, float* out) {
    for (int32_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(values[i] / kScale16);
    }
}

// Unpacks one channel's 16-bit stream into out; false when it held fewer values than frames
// (the rest is then silent) or is not a 16-bit stream.
bool unpackChannel(const uint8_t* packed, size_t size, int32_t frames, std::vector<int16_t>& scratch, float* out) {
    if (frames <= 0) {
        return true;
    }
    // scratch holds two bytes per value, while a stream marked as 24-bit would make the unpacker
    // write three. This exit leaves out untouched.
    if (size == 0 || (packed[0] & kPackMode24Bit) != 0) {
        return false;
    }
    scratch.assign(static_cast<size_t>(frames), 0);
    const bool complete = unpackSampleData(scratch.data(), frames, packed, size);
    // Runs for a cut stream too, so what was decoded reaches out; the caller decides whether a
    // partial channel counts.
    convertPacked(scratch.data(), frames, out);
    return complete;
}

// Holds a reference to the stream for the length of a read.
class StreamReference {
public:
    // Needs a stream that is not null. The destructor gives the reference back on every return
    // path of the read, and a copy would give it back twice.
    explicit StreamReference(IDataStream* stream) : m_stream(stream) { m_stream->addRef(); }
    ~StreamReference() { m_stream->release(); }
    StreamReference(const StreamReference&) = delete;
    StreamReference& operator=(const StreamReference&) = delete;

private:
    IDataStream* m_stream;
};

} // namespace

CWavSample::CWavSample(CSampleStore* owner) : ISample(owner) {}

CWavSample::~CWavSample() {
    freeData();
}

// Takes over channels, which the caller must no longer free. The decoders call it only once
// nothing can be refused any more, so a refused data chunk leaves the previous buffers in place.
void CWavSample::replaceData(float** channels, int32_t frames) {
    freeData();
    setData(channels);
    setFrameCount(frames);
}

// Walks the RIFF chunks in file order and hands each to readChunk(). True does not mean that
// errorText is null: a file cut off between chunks, or inside one that is skipped, keeps what was
// read and still reports its early end.
bool CWavSample::readFromStream(IDataStream* stream) {
    if (stream == nullptr) {
        return false;
    }
    errorText = nullptr;
    StreamReference hold(stream);

    uint8_t head[8] = {};
    const int32_t headBytes = stream->read(head, 8);
    if (headBytes < 4 || std::memcmp(head, "RIFF", 4) != 0) {
        errorText = headBytes <= 0 ? SampleLimits::kErrorEmpty : kErrorFormat;
        uint8_t first[12] = {};
        std::memcpy(first, head, sizeof head);
        const char* reason = nullptr;
        // The general reason is already set; four more bytes complete the 12 that are needed to
        // recognise an AIFF file and replace it with a more helpful one.
        if (headBytes == 8 && stream->read(first + 8, 4) == 4 &&
            (reason = SampleLimits::otherKindReason(first, sizeof first, true)) != nullptr) {
            errorText = reason;
        }
        return false;
    }
    const uint32_t formSize = le32(head + 4);
    uint8_t formType[4];
    if (stream->read(formType, 4) != 4 || std::memcmp(formType, "WAVE", 4) != 0) {
        errorText = kErrorFormat;
        return false;
    }
    // The RIFF size counts the form type just read. It is held in a signed 64-bit value, so that a
    // size below 4, or a chunk larger than what is left, ends the loop instead of wrapping round.
    // A size of 36 leaves 32: a 16-byte "fmt " chunk uses 24, an empty "data" chunk the last 8.
    int64_t remaining = static_cast<int64_t>(formSize) - 4;
    while (remaining > 0 && !stream->isEof()) {
        if (stream->read(head, 8) != 8) {
            errorText = kErrorEndOfFile;
            break;
        }
        uint64_t consumed = 8;
        const ChunkResult result = readChunk(stream, head, consumed);
        if (result == ChunkResult::kFail) {
            return false;
        }
        if (result == ChunkResult::kEndWalk) {
            break;
        }
        remaining -= static_cast<int64_t>(consumed);
    }
    return true;
}

// Handles one chunk whose 8-byte head has been read, and adds body and padding to consumed. A
// fault in a chunk the sample needs fails the load, while a fault in skipping any other only ends
// the walk.
CWavSample::ChunkResult CWavSample::readChunk(IDataStream* stream, const uint8_t head[8], uint64_t& consumed) {
    const uint32_t size = le32(head + 4);
    const bool isFormat = std::memcmp(head, "fmt ", 4) == 0;
    const bool isData = std::memcmp(head, "data", 4) == 0;
    const bool isLoop = std::memcmp(head, "smpl", 4) == 0;

    // The bytes cannot be decoded before their format is known. formatChunk is filled only by
    // takeFormat() after its checks, so a filled one can be relied on.
    if (isData && formatChunk.empty()) {
        errorText = kErrorNoFormat;
        return ChunkResult::kFail;
    }
    if (isFormat || isData || isLoop) {
        std::vector<uint8_t> body;
        if (!readStreamBytes(stream, size, body)) {
            errorText = kErrorEndOfFile;
            return ChunkResult::kFail;
        }
        const bool taken = isFormat ? takeFormat(std::move(body)) : isData ? decodeData(body) : takeLoop(body);
        if (!taken) {
            // seek() takes a signed 32-bit distance, so a larger size must not reach the cast: it
            // would turn negative and point backwards.
            return ChunkResult::kFail;
        }
    } else if (size > static_cast<uint32_t>(INT32_MAX) || stream->seek(static_cast<int32_t>(size), 1) != 0) {
        // A skipped chunk that runs past the end of the data ends the walk like a missing head.
        errorText = kErrorEndOfFile;
        return ChunkResult::kEndWalk;
    }
    consumed += size;
    // RIFF chunks start at even offsets, and the padding byte is not part of the size: a 5-byte
    // body uses 8 + 5 + 1 = 14. The result of the seek is ignored, so a last chunk without its
    // padding still loads.
    if (size & 1) {
        stream->seek(1, 1);
        consumed += 1;
    }
    return ChunkResult::kNext;
}

bool CWavSample::takeFormat(std::vector<uint8_t>&& record) {
    // All fields read below lie within these bytes.
    if (record.size() < kMinFormatBody) {
        errorText = kErrorFormat;
        return false;
    }
    // A format without channels describes no sound; taking it would make a sample with nothing
    // to play, whatever the data chunk holds.
    const uint16_t channelCount = le16(record.data() + 2);
    if (channelCount == 0) {
        errorText = kErrorNoChannels;
        return false;
    }
    // What the sample cannot play is refused here, before its data is read, so that it never
    // loads as noise or silence.
    if (!SampleLimits::isPlayableRate(le32(record.data() + 4))) {
        errorText = SampleLimits::kErrorSampleRate;
        return false;
    }
    PcmLayout layout{};
    // The packed form has its own data layout, which decodePacked() checks, and selectLayout()
    // would refuse its tag as compressed.
    if (le16(record.data()) != kPackedFormatTag) {
        if (const char* refused = WavFormats::selectLayout(record, layout)) {
            errorText = refused;
            return false;
        }
    }
    // Stored only after every check. record has been moved from here on, so the remaining fields
    // are read from formatChunk.
    formatChunk = std::move(record);
    setBits(static_cast<int8_t>(le16(formatChunk.data() + 14) & 0xFF));
    setSampleRate(static_cast<float>(le32(formatChunk.data() + 4)));
    setChannels(channelCount);
    return true;
}

bool CWavSample::decodeData(const std::vector<uint8_t>& body) {
    const uint8_t* format = formatChunk.data();
    if (le16(format) == kPackedFormatTag) {
        return decodePacked(body);
    }
    const int blockAlign = le16(format + 12);
    const int channelCount = le16(format + 2);
    PcmLayout layout{};
    // The layout is worked out again rather than kept from takeFormat(); this also guarantees a
    // block alignment above 0 for the division below.
    if (const char* refused = WavFormats::selectLayout(formatChunk, layout)) {
        errorText = refused;
        return false;
    }
    // Each value read lies inside its frame: the containers fill the block alignment exactly.
    const int rightOffset = WavFormats::readsRight(layout, channelCount) ? layout.container : -1;
    // Bytes after the last whole frame are dropped: 10 bytes at a block alignment of 4 make 2
    // frames.
    const uint64_t frames = body.size() / static_cast<uint64_t>(blockAlign);
    if (frames > static_cast<uint64_t>(kMaxChannelFrames)) {
        errorText = kErrorFormat;
        return false;
    }
    float** channels = allocateChannelData(static_cast<int32_t>(frames), channelCount < 2);
    if (channels == nullptr) {
        errorText = SampleLimits::kErrorNoMemory;
        return false;
    }
    // A body shorter than one frame has no first value to point at.
    if (frames > 0) {
        decodeLayout(layout, body.data() + layout.valueOffset, static_cast<int32_t>(frames), blockAlign, rightOffset,
                     channels[0], channels[1]);
    }
    // Only float data can hold values that are no sound; integers always scale into -1..1.
    if (layout.kind == PcmKind::kFloat32 &&
        !(SampleLimits::arePlayableValues(channels[0], static_cast<int64_t>(frames)) &&
          SampleLimits::arePlayableValues(channels[1], static_cast<int64_t>(frames)))) {
        // Until replaceData() takes them, the new buffers belong to this method, so each refusal
        // after the allocation has to free them.
        freeChannelData(channels);
        errorText = SampleLimits::kErrorValues;
        return false;
    }
    replaceData(channels, static_cast<int32_t>(frames));
    return true;
}

bool CWavSample::decodePacked(const std::vector<uint8_t>& body) {
    if (body.size() < kPackedHeadSize) {
        errorText = kErrorEndOfFile;
        return false;
    }
    // Counts from 2^31 up turn negative in the cast and are refused below together with those that
    // are too large.
    const int32_t frames = static_cast<int32_t>(le32(body.data()));
    const int32_t firstLength = static_cast<int32_t>(le32(body.data() + 4));
    const size_t streamBytes = body.size() - kPackedHeadSize;
    if (frames < 0 || frames > kMaxChannelFrames || firstLength < 0 || static_cast<size_t>(firstLength) > streamBytes) {
        errorText = kErrorEndOfFile;
        return false;
    }
    const uint8_t* first = body.data() + kPackedHeadSize;
    // Cannot wrap, because firstLength has just been held to streamBytes.
    const size_t secondLength = streamBytes - static_cast<size_t>(firstLength);
    // The shorter stream sets the limit, as both must yield every frame. With 5 bytes, one is the
    // mode and the other four hold at most 16 values. Testing this before the allocation keeps a
    // damaged count from claiming memory the file could never fill.
    const int64_t capacity =
        kMaxPackedValuesPerByte * (static_cast<int64_t>(std::min<size_t>(firstLength, secondLength)) - 1);
    if (frames > 0 && frames > capacity) {
        errorText = kErrorEndOfFile;
        return false;
    }
    float** channels = allocateChannelData(frames, false);
    if (channels == nullptr) {
        errorText = SampleLimits::kErrorNoMemory;
        return false;
    }
    std::vector<int16_t> scratch;
    // Both channels must be complete here, whereas restoreState() accepts a stream that breaks
    // off.
    if (!unpackChannel(first, static_cast<size_t>(firstLength), frames, scratch, channels[0]) ||
        !unpackChannel(first + firstLength, secondLength, frames, scratch, channels[1])) {
        freeChannelData(channels);
        errorText = kErrorEndOfFile;
        return false;
    }
    replaceData(channels, frames);
    return true;
}

// Uses the first loop record only; a chunk that lists no loops is valid and leaves the loop as it
// was.
bool CWavSample::takeLoop(const std::vector<uint8_t>& body) {
    if (body.size() < kSmplLoopCountEnd) {
        errorText = kErrorFormat;
        return false;
    }
    if (le32(body.data() + 28) == 0) {
        return true;
    }
    if (body.size() < kSmplFirstLoopEnd) {
        errorText = kErrorFormat;
        return false;
    }
    const int32_t s = static_cast<int32_t>(le32(body.data() + 36 + 8));
    // The record names the last looped frame; the loop ends one frame later.
    const int32_t e = static_cast<int32_t>(le32(body.data() + 36 + 12) + 1u);
    // A record with its ends reversed is put in order, so start never exceeds end. Neither is
    // compared with the frame count here.
    setLoop(SampleLoop{std::min(s, e), std::max(s, e), true});
    return true;
}

bool CWavSample::readState(const CSettingStore& store) {
    return restoreState(readSampleState(store, true));
}

// Builds and checks the new buffers first and changes the sample only afterwards, so a refused
// state leaves everything but errorText as it was.
bool CWavSample::restoreState(const SampleStateValues& state) {
    errorText = refusedStateFormat(state, state.frames);
    if (errorText != nullptr) {
        return false;
    }
    float** channels = nullptr;
    int32_t frames = state.frames;
    if (frames > 0) {
        channels = allocateChannelData(frames, false);
    }
    // A state without frames and a failed allocation both end here: the sample is restored with no
    // data and the result is still true.
    if (channels == nullptr) {
        frames = 0;
    } else if (state.packed[0].present()) {
        CFloatModeStack mode;
        mode.push(CFloatModeStack::kBlockProcessingMode);
        if (state.packed[1].present()) {
            std::vector<int16_t> scratch;
            for (int c = 0; c < 2; ++c) {
                // The result is ignored on purpose of keeping what a damaged stream still yields,
                // with silence after it.
                unpackChannel(state.packed[c].data, state.packed[c].size, frames, scratch, channels[c]);
            }
        }
        // Every push needs its pop, so no return may be placed between the two.
        mode.pop();
    } else {
        copyRawChannels(state, frames, channels);
    }
    // Raw blobs are floats taken straight from the state and can hold NaN or huge values, so the
    // check has to wait until the buffers are filled.
    errorText = refusedStateValues(channels, frames);
    if (errorText != nullptr) {
        freeChannelData(channels);
        return false;
    }
    setExpId(state.expId);
    // The old buffers go before setData() replaces the pointers to them. channels may be null
    // here, together with a frame count of 0.
    freeData();
    setData(channels);
    setChannels(state.channels);
    setSampleRate(state.sampleRate);
    setFrameCount(frames);
    setBits(static_cast<int8_t>(state.bits & 0xFF));
    setPath(state.path);
    return true;
}
