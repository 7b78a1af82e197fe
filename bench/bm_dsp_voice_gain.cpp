// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler's smoothed gain scales every pad block: the cost per sample while it glides
// and once it has settled (the vector path), at 48 kHz in 1 ms blocks.
#include "dsp/voice/smoothed_stereo_gain.h"

#include "framework/nubra/audio_buses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kBlock = 48;

void BM_SmoothedGain(benchmark::State& state) {
    const bool gliding = state.range(0) != 0;
    CSmoothedStereoGain gain;
    std::vector<float> left(kBlock, 0.5f), right(kBlock, 0.5f);
    AudioStereoBus bus;
    bus.attach(left.data(), right.data(), kBlock);
    bool low = false;
    for (auto _ : state) {
        if (gliding) {
            // Swap the target every block so the gain never settles.
            low = !low;
            gain.setGainTarget(low ? 0.25f : 1.0f);
        }
        // Fresh samples each block, so repeated scaling never reaches denormal numbers.
        std::fill(left.begin(), left.end(), 0.5f);
        std::fill(right.begin(), right.end(), 0.5f);
        gain.process(bus, kBlock);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothedGain)->Arg(1)->Arg(0)->ArgName("gliding");

} // namespace
