// SPDX-License-Identifier: GPL-3.0-or-later
// Decode throughput of the WAV reader for the common sample files: 16- and 24-bit stereo, read
// from memory into float channels. Bytes processed are the file's bytes.
#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "tests/support/sample_file_bytes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 10;

// Ten seconds of a stereo ramp at the given depth.
std::vector<uint8_t> stereoWav(int bytesPerValue) {
    const uint32_t frames = kRate * kSeconds;
    const auto align = static_cast<uint16_t>(2 * bytesPerValue);
    testing_support::Bytes data;
    data.reserve(size_t(frames) * align);
    for (uint32_t i = 0; i < frames; ++i) {
        testing_support::putLE(data, i * 37u, bytesPerValue);
        testing_support::putLE(data, ~(i * 53u), bytesPerValue);
    }
    return testing_support::wav({1, 2, kRate, align, static_cast<uint16_t>(8 * bytesPerValue)}, data);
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
