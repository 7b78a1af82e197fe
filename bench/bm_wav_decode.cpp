// SPDX-License-Identifier: GPL-3.0-or-later
// Decode throughput of the WAV reader for the common sample files: 16- and 24-bit stereo, read
// from memory into float channels. Bytes processed are the file's bytes.
#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 10;

void putLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// Ten seconds of a stereo ramp at the given depth.
std::vector<uint8_t> stereoWav(int bytesPerValue) {
    const uint32_t frames = kRate * kSeconds;
    const uint32_t align = 2 * static_cast<uint32_t>(bytesPerValue);
    const uint32_t dataSize = frames * align;
    std::vector<uint8_t> out;
    out.reserve(dataSize + 64);
    putTag(out, "RIFF");
    putLE(out, 4 + 8 + 16 + 8 + dataSize, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, 2, 2);
    putLE(out, kRate, 4);
    putLE(out, kRate * align, 4);
    putLE(out, align, 2);
    putLE(out, 8 * static_cast<uint32_t>(bytesPerValue), 2);
    putTag(out, "data");
    putLE(out, dataSize, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        putLE(out, i * 37u, bytesPerValue);
        putLE(out, ~(i * 53u), bytesPerValue);
    }
    return out;
}

void decode(benchmark::State& state, int bytesPerValue) {
    const std::vector<uint8_t> image = stereoWav(bytesPerValue);
    for (auto _ : state) {
        CMemoryDataStream stream;
        stream.open(image.data(), static_cast<int32_t>(image.size()));
        auto* sample = new CWavSample(nullptr);
        const bool ok = sample->readFromStream(&stream);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(sample->getData());
        sample->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_DecodeWav16BitStereo(benchmark::State& state) {
    decode(state, 2);
}
void BM_DecodeWav24BitStereo(benchmark::State& state) {
    decode(state, 3);
}

} // namespace

BENCHMARK(BM_DecodeWav16BitStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWav24BitStereo)->Unit(benchmark::kMillisecond);
