// SPDX-License-Identifier: GPL-3.0-or-later
// The sinc reader runs once per output sample of every interpolating voice: the cost per sample
// at playback rates 0.5, 1 and 2, at 48 kHz in 1 ms blocks.
#include "dsp/voice/sinc_interpolation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 48;
constexpr int kHalfWidth = 4;

void BM_SincReader(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0)) / 100.0f;
    const int frames = 1 << 16;
    std::vector<float> a(frames), b(frames);
    for (int i = 0; i < frames; ++i) {
        a[i] = static_cast<float>(std::sin(0.01 * i));
        b[i] = static_cast<float>(std::cos(0.01 * i));
    }
    float outA[kBlock], outB[kBlock];
    double position = kHalfWidth;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            interpolateSincStereo(position, a.data(), b.data(), &outA[i], &outB[i], rate, kHalfWidth);
            position += rate * 1.001;
        }
        if (position > frames - 2 * kHalfWidth - kBlock * 3) {
            position = kHalfWidth;
        }
        benchmark::DoNotOptimize(outA);
        benchmark::DoNotOptimize(outB);
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SincReader)->Arg(50)->Arg(100)->Arg(200)->ArgName("rate_percent");

} // namespace
