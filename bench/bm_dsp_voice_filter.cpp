// SPDX-License-Identifier: GPL-3.0-or-later
// Every sample voice runs its filter once per block: the cost per sample of each response type,
// linear and driven, at 48 kHz in 1 ms blocks.
#include "dsp/voice/sample_voice_filter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 48;

void BM_SampleVoiceFilter(benchmark::State& state) {
    CSampleVoiceFilter filter;
    filter.setSampleRate(48000.0f);
    filter.setType(static_cast<int>(state.range(0)));
    filter.setParameter(CSampleVoiceFilter::kCutoff, 0.4f);
    filter.setParameter(CSampleVoiceFilter::kResonance, 0.6f);
    filter.setParameter(CSampleVoiceFilter::kDrive, state.range(1) != 0 ? 0.8f : 0.0f);
    filter.applyModulation(0);
    std::vector<float> left(kBlock), right(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        left[i] = static_cast<float>(std::sin(0.1 * i));
        right[i] = -left[i];
    }
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        filter.process(channels, kBlock, 0);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleVoiceFilter)
    ->ArgsProduct({benchmark::CreateDenseRange(0, CSampleVoiceFilter::kTypeCount - 1, 1), {0, 1}})
    ->ArgNames({"type", "driven"});

} // namespace
