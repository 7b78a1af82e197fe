// SPDX-License-Identifier: GPL-3.0-or-later
// The trance gate's per-sample loop on one block, in Mono and Stereo mode with shuffle.
#include "engine/modulation/trance_gate.h"

#include <benchmark/benchmark.h>

#include <vector>

// The first argument is the block length in frames, the second the gate's mode.
static void BM_TranceGateProcess(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    CTranceGate gate;
    gate.setSampleRate(44100.0f);
    gate.setTempo(128.0f);
    gate.setSpeed(3);
    gate.setShuffle(0.4f);
    gate.setContour(0.99f);
    gate.setMode(static_cast<int>(state.range(1)));
    // Switches off steps 1, 4, 7, 10 and 13 of the first lane, so the gate has both open and
    // closed steps to work through.
    for (int i = 1; i < 16; i += 3)
        gate.editPattern().lanes[0][i].on = 0;
    gate.applyPattern();
    gate.setEnabled(true);
    gate.retrigger(0);
    // Filled once and not refilled between iterations.
    std::vector<float> left(frames, 0.5f), right(frames, 0.5f);
    for (auto _ : state) {
        gate.process(left.data(), right.data(), frames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
// The two lengths in mode 0 show the fixed cost per block; the two modes are compared at 512
// frames.
BENCHMARK(BM_TranceGateProcess)->Args({64, 0})->Args({512, 0})->Args({512, 1});
