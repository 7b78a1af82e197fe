// SPDX-License-Identifier: GPL-3.0-or-later
// The single-output edition's analyser: the feed on the audio thread (a copy of each frame, and
// of each whole window into the queue), and the take on the interface thread (windowing, the FFT
// and the dB of every bin).
#include "editor/single/analysis_record.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

static void BM_FeedAnalysisRecord(benchmark::State& state) {
    const int32_t frames = int32_t(state.range(0));
    auto record = std::make_unique<Tovik::analysisRecord>();
    Tovik::resetAnalysisRecord(*record);
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> left(count), right(count);
    for (int32_t i = 0; i < frames; ++i) {
        left[std::size_t(i)] = float(std::sin(0.05 * i));
        right[std::size_t(i)] = float(std::cos(0.03 * i));
    }
    const float* block[2] = {left.data(), right.data()};
    for (auto _ : state) {
        Tovik::feedAnalysisRecord(*record, block, frames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_FeedAnalysisRecord)->Arg(256)->Arg(4096);

static void BM_TakeAnalysisRecord(benchmark::State& state) {
    auto record = std::make_unique<Tovik::analysisRecord>();
    Tovik::resetAnalysisRecord(*record);
    std::vector<float> left(Tovik::analysisRecord::kWindowLength), right(Tovik::analysisRecord::kWindowLength);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = float(std::sin(0.05 * double(i)));
        right[i] = float(std::cos(0.03 * double(i)));
    }
    const float* block[2] = {left.data(), right.data()};
    for (auto _ : state) {
        state.PauseTiming();
        Tovik::feedAnalysisRecord(*record, block, Tovik::analysisRecord::kWindowLength);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Tovik::takeAnalysisRecord(*record));
    }
}
BENCHMARK(BM_TakeAnalysisRecord);

static void BM_FftRealInPlace4096(benchmark::State& state) {
    std::vector<float> v(4096);
    for (auto _ : state) {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = float(i % 13) * 0.1f;
        Tovik::fftRealInPlace(v.data(), 4096);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_FftRealInPlace4096);
