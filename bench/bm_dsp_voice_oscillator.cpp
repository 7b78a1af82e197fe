// SPDX-License-Identifier: GPL-3.0-or-later
// Every pad LFO and swept effect ticks a modulation oscillator per sample: the cost per tick of
// each waveform, at 48 kHz in 1 ms blocks.
#include "dsp/modulation/modulation_oscillator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlock = 48;

void BM_ModulationOscillator(benchmark::State& state) {
    CModulationOscillator osc;
    osc.setSampleRate(48000.0);
    osc.setRate(3.7);
    osc.setWaveform(static_cast<int>(state.range(0)));
    double out[kBlock];
    for (auto _ : state) {
        for (double& v : out) {
            v = osc.tick();
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModulationOscillator)->DenseRange(0, 7, 1)->ArgName("waveform");

} // namespace
