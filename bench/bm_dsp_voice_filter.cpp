// SPDX-License-Identifier: GPL-3.0-or-later
// Every sample voice runs its filter once per block: the cost per sample of each response type,
// linear and driven, at 48 kHz in 1 ms blocks. Then the low-pass forms as a drum voice runs them:
// the cut-off moved every slice (its envelope and LFO), a 256-frame block in slices of 48 x 5 + 16,
// the amplitude taken on as the samples leave the filter.
#include "dsp/voice/sample_voice_filter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 48;
constexpr int kHostBlock = 256;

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

void BM_SampleVoiceFilterMovingCutoff(benchmark::State& state) {
    constexpr int kSlices[] = {48, 48, 48, 48, 48, 16};
    constexpr int kCutoffs = 64;
    CSampleVoiceFilter filter;
    filter.setSampleRate(48000.0f);
    filter.setType(static_cast<int>(state.range(0)));
    filter.setParameter(CSampleVoiceFilter::kResonance, 0.3f);
    float cutoffs[kCutoffs];
    for (int i = 0; i < kCutoffs; ++i)
        cutoffs[i] = 0.7f + 0.2f * static_cast<float>(std::sin(0.1 * i));
    std::vector<float> source(kHostBlock), left(kHostBlock), right(kHostBlock), amp(kHostBlock);
    for (int i = 0; i < kHostBlock; ++i) {
        source[i] = static_cast<float>(std::sin(0.1 * i));
        amp[i] = 1.0f - 0.001f * static_cast<float>(i);
    }
    const CSampleVoiceFilter::OutputGain gain{amp.data(), 0.9f, 0.8f};
    int slice = 0;
    for (auto _ : state) {
        // Fresh input every block, as the layers render it.
        std::copy(source.begin(), source.end(), left.begin());
        std::copy(source.begin(), source.end(), right.begin());
        int position = 0;
        for (int n : kSlices) {
            filter.setParameter(CSampleVoiceFilter::kCutoff, cutoffs[slice++ % kCutoffs]);
            filter.applyModulation(0);
            float* channels[2] = {left.data() + position, right.data() + position};
            const CSampleVoiceFilter::OutputGain sliceGain{gain.values + position, gain.left, gain.right};
            filter.process(channels, n, 0, &sliceGain);
            position += n;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kHostBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleVoiceFilterMovingCutoff)
    ->DenseRange(CSampleVoiceFilter::kLowPass6, CSampleVoiceFilter::kLowPass24, 1)
    ->ArgName("type");

} // namespace
