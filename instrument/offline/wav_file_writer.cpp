// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/wav_file_writer.h"

#include "instrument/offline/output_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Builds a WAV image in memory or streams one to a file, both starting with the header
// makeHeader() lays out. fits() is the gate before it, since makeHeader() narrows the sizes to 32
// bits unchecked. The put helpers append the low byte first whatever the machine's order: put16
// turns 0x1234 into 34 12.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Copies exactly four characters and no terminator, so a shorter id must be padded, as "fmt " is
// with its space.
void putId(std::vector<uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

constexpr uint32_t kMaxChannels = CWavFileWriter::kMaxChannels;
constexpr uint32_t kHeaderBytes = CWavFileWriter::kHeaderBytes;
// The RIFF size field must hold the whole file.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFll - kHeaderBytes;

bool fits(uint32_t channelCount, int64_t frames) {
    // Dividing the limit instead of multiplying frames keeps a huge count from overflowing, and
    // the channel test comes first so the divisor is never zero. Two channels take 8 bytes a
    // frame, so 4294967237 / 8 allows 536870904 frames.
    return channelCount >= 1 && channelCount <= kMaxChannels && frames >= 0 &&
           frames <= kMaxDataBytes / (channelCount * static_cast<int64_t>(sizeof(float)));
}

std::vector<uint8_t> makeHeader(uint32_t channelCount, int64_t frames, uint32_t sampleRate) {
    const uint32_t bytesPerFrame = channelCount * static_cast<uint32_t>(sizeof(float));
    const auto dataSize = static_cast<uint32_t>(frames * bytesPerFrame);
    std::vector<uint8_t> header;
    header.reserve(kHeaderBytes);
    putId(header, "RIFF");
    // The RIFF size leaves out its own id and size field, eight bytes: 100 stereo frames are 800
    // bytes of data and give 50 + 800 = 850.
    put32(header, kHeaderBytes - 8 + dataSize);
    putId(header, "WAVE");
    putId(header, "fmt ");
    put32(header, 18);
    put16(header, 3);
    put16(header, channelCount);
    put32(header, sampleRate);
    put32(header, sampleRate * bytesPerFrame);
    put16(header, bytesPerFrame);
    put16(header, 32);
    put16(header, 0);
    putId(header, "fact");
    put32(header, 4);
    put32(header, static_cast<uint32_t>(frames));
    putId(header, "data");
    put32(header, dataSize);
    return header;
}

} // namespace

std::vector<uint8_t> CWavFileWriter::encode(const float* const* channels, uint32_t channelCount, int64_t frames,
                                            uint32_t sampleRate) {
    if (channels == nullptr || !fits(channelCount, frames)) {
        return {};
    }
    for (uint32_t c = 0; c < channelCount; ++c) {
        if (channels[c] == nullptr) {
            return {};
        }
    }
    std::vector<uint8_t> bytes = makeHeader(channelCount, frames, sampleRate);
    bytes.reserve(bytes.size() + static_cast<size_t>(frames) * channelCount * sizeof(float));
    for (int64_t i = 0; i < frames; ++i) {
        for (uint32_t c = 0; c < channelCount; ++c) {
            uint32_t bits = 0;
            // The float's bits are copied, not converted, so values beyond 1.0 survive unclipped;
            // put32 then fixes the byte order.
            std::memcpy(&bits, &channels[c][i], sizeof bits);
            put32(bytes, bits);
        }
    }
    return bytes;
}

int64_t CWavFileWriter::maxFrames(uint32_t channelCount) {
    return channelCount == 0 ? 0 : kMaxDataBytes / (channelCount * static_cast<int64_t>(sizeof(float)));
}

uint64_t CWavFileWriter::fileBytes(uint32_t channelCount, int64_t frames) {
    // A negative count is taken as zero and gives the bare 58 header bytes. The sum is 64-bit and
    // fits() is not asked, so the result can be larger than a WAV file may be.
    return kHeaderBytes + static_cast<uint64_t>(std::max<int64_t>(frames, 0)) * channelCount * sizeof(float);
}

std::vector<uint8_t> CWavFileWriter::header(uint32_t channelCount, int64_t frames, uint32_t sampleRate) {
    return fits(channelCount, frames) ? makeHeader(channelCount, frames, sampleRate) : std::vector<uint8_t>();
}

bool CWavFileWriter::write(const std::string& path, const float* left, const float* right, int64_t frames,
                           uint32_t sampleRate, std::string& error) {
    if (left == nullptr || right == nullptr || !fits(kMaxChannels, frames)) {
        error = "no audio to write";
        return false;
    }
    const std::vector<uint8_t> head = makeHeader(kMaxChannels, frames, sampleRate);
    COutputFile file;
    if (!file.open(path, error) || !file.write(head.data(), head.size(), error)) {
        return false;
    }
    // Interleaved in chunks, so a long render needs no second full-size buffer.
    std::vector<float> chunk;
    constexpr int64_t kChunkFrames = 4096;
    chunk.reserve(2 * kChunkFrames);
    for (int64_t start = 0; start < frames; start += kChunkFrames) {
        // The last chunk is the remainder: 10000 frames go out as 4096, 4096 and 1808.
        const int64_t n = std::min(kChunkFrames, frames - start);
        chunk.clear();
        for (int64_t i = start; i < start + n; ++i) {
            chunk.push_back(left[i]);
            chunk.push_back(right[i]);
        }
        if (!file.write(chunk.data(), chunk.size() * sizeof(float), error)) {
            return false;
        }
    }
    // The file is put in place only once finish() has succeeded; a failed open or write has
    // already returned.
    return file.finish(error) && COutputFile::commitAll({&file}, error);
}
