// SPDX-License-Identifier: GPL-3.0-or-later
// The play cursor is where most of the instrument's time goes: nanoseconds per output frame of
// one slot for each kernel, rate and loop kind, rendered in 1 ms chunks at 48 kHz.
#include "engine/voice/play_cursor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kChunk = kRate / 1000;
constexpr int kFrames = 10 * kRate;
constexpr int kGuard = CPlayCursor::kGuardFrames;

struct BenchSample {
    BenchSample() : left(kFrames + 2 * kGuard, 0.0f), right(kFrames + 2 * kGuard, 0.0f) {
        for (int n = 0; n < kFrames; ++n) {
            left[kGuard + n] = 0.5f * std::sin(0.013f * n);
            right[kGuard + n] = 0.5f * std::sin(0.017f * n);
        }
    }
    std::vector<float> left, right;
};

const BenchSample& sample() {
    static const BenchSample s;
    return s;
}

// args: anti-alias mode, rate x 10, loop kind (0 off, 1 forward, 2 cross-fade)
void BM_CursorRender(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const double rate = state.range(1) / 10.0;
    const int loop = static_cast<int>(state.range(2));
    CPlayCursor cursor;
    cursor.setSampleData(sample().left.data() + kGuard, sample().right.data() + kGuard, kFrames);
    cursor.setRegionEnd(kFrames - 1);
    cursor.setCrossfadeFraction(0.25f);
    cursor.setLoopStart(kRate);
    cursor.setLoopEnd(kRate + kRate / 2);
    cursor.setLoopEnabled(loop != 0);
    cursor.setLoopMode(loop == 2 ? CPlayCursor::kXFade : CPlayCursor::kForward);
    cursor.setMicrofadeLength(loop == 1 ? 64 : 0);
    cursor.setAntiAliasMode(mode);
    cursor.restart();
    float l[kChunk], r[kChunk];
    for (auto _ : state) {
        cursor.render(0, l, r, rate, kChunk);
        if (cursor.isFinished(0))
            cursor.restart();
        benchmark::DoNotOptimize(l[0]);
        benchmark::DoNotOptimize(r[0]);
    }
    state.SetItemsProcessed(state.iterations() * kChunk);
    // Time per frame, shown with its unit (ns).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChunk,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void kernelArgs(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1, 2, 3})
        for (int rate : {5, 10, 20})
            for (int loop : {0, 1, 2})
                b->Args({mode, rate, loop});
    b->ArgNames({"aa", "rate10", "loop"});
}

} // namespace

BENCHMARK(BM_CursorRender)->Apply(kernelArgs);
