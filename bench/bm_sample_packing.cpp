// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the lossless sample coder on a second of music-like 16-bit audio (a sum of
// sines with a little noise), packing and unpacking. Bytes processed are the raw sample bytes.
#include "content/samples/sample_packing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Measures packSampleData and unpackSampleData on one generated signal of 44100 samples. Both
// benchmarks build their input and output buffers before the loop, so only the coder calls are
// timed. The unpacking run first packs the signal through packed() and also reports how small it
// became.
constexpr int32_t kSamples = 44100;

std::vector<int16_t> testSignal() {
    // The fixed seed gives both benchmarks the same noise, so they work on the same signal.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-200.0, 200.0);
    std::vector<int16_t> samples(kSamples);
    for (int32_t i = 0; i < kSamples; ++i) {
        const double t = i / 44100.0;
        // The peak is at most 9000 + 5000 + 200 = 14200, which fits a 16-bit sample without
        // overflow.
        const double v =
            9000.0 * std::sin(2 * M_PI * 110.0 * t) + 5000.0 * std::sin(2 * M_PI * 1234.5 * t) + noise(random);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(v);
    }
    return samples;
}

std::vector<uint8_t> packed(const std::vector<int16_t>& samples) {
    // The buffer starts at the size bound and is then cut to the length the packer returns, so
    // size() is the true packed size.
    std::vector<uint8_t> out(packedSizeBound(kSamples, kPackMode16Bit));
    out.resize(static_cast<size_t>(packSampleData(out.data(), samples.data(), kSamples, kPackMode16Bit)));
    return out;
}

void BM_Pack16Bit(benchmark::State& state) {
    const std::vector<int16_t> samples = testSignal();
    std::vector<uint8_t> out(packedSizeBound(kSamples, kPackMode16Bit));
    for (auto _ : state) {
        benchmark::DoNotOptimize(packSampleData(out.data(), samples.data(), kSamples, kPackMode16Bit));
        benchmark::ClobberMemory();
    }
    // Two raw bytes per sample, so 88200 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
}

void BM_Unpack16Bit(benchmark::State& state) {
    const std::vector<uint8_t> stream = packed(testSignal());
    std::vector<int16_t> out(kSamples);
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpackSampleData(out.data(), kSamples, stream.data(), stream.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSamples * 2);
    // Packed size over raw size: below 1 means the stream is smaller.
    state.counters["ratio"] = static_cast<double>(stream.size()) / (2.0 * kSamples);
}

} // namespace

BENCHMARK(BM_Pack16Bit);
BENCHMARK(BM_Unpack16Bit);
