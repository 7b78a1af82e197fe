// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb engine per host block, at its default and worst-case settings (room 2 at full size:
// the largest comb bank, full modulation, both filters), at 48 and 96 kHz.
#include "dsp/reverb/reverb_32.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void runReverb(benchmark::State& state, bool worstCase) {
    const float rate = static_cast<float>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    CReverbBase* holder = nullptr;
    createReverb32(&holder, rate, block, 1, 0);
    std::unique_ptr<CReverbBase> reverb(holder);
    if (worstCase) {
        reverb->setRoomType(2);
        reverb->setSize(1.0f);
        reverb->setDecay(45.0f);
        reverb->setModulation(1.0f);
        reverb->setWidth(1.0f);
        reverb->setFilterEnables(true, true);
    }
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    for (int i = 0; i < block; ++i) {
        inL[i] = std::sin(0.01f * i);
        inR[i] = std::cos(0.013f * i);
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        reverb->process(in, out, block, true);
        benchmark::DoNotOptimize(outL.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_ReverbDefault(benchmark::State& state) {
    runReverb(state, false);
}
void BM_ReverbWorstCase(benchmark::State& state) {
    runReverb(state, true);
}

} // namespace

BENCHMARK(BM_ReverbDefault)->Args({48000, 512})->Args({96000, 512});
BENCHMARK(BM_ReverbWorstCase)->Args({48000, 512})->Args({96000, 512});
