// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-rate converter down to the reverb's internal rate and back through its FIFO.
#include "dsp/resample/sample_rate_convert_32.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Each iteration converts one 512-sample host block down to the inner rate and straight back up,
// so the time covers both converters. They are configured and activated once before the loop and
// keep their state from block to block.
void BM_ResampleDownAndUp(benchmark::State& state) {
    const float host = static_cast<float>(state.range(0));
    const float inner = static_cast<float>(state.range(1));
    const int block = 512;
    // The division truncates, so one is added to cover the fraction: 512 at 48000 to 44100 gives
    // 470.4, hence 471.
    const int innerMax = static_cast<int>(block * inner / host) + 1;
    CSampleRateConvert_32 down, up;
    down.setInputRate(host);
    down.setOutputRate(inner);
    down.setMaxBlockSize(block, innerMax);
    down.activate();
    up.setInputRate(inner);
    up.setOutputRate(host);
    up.setMaxBlockSize(innerMax, block);
    up.activate();
    std::vector<float> in(block), mid(innerMax + 8), out(block);
    for (int i = 0; i < block; ++i)
        in[i] = std::sin(0.02f * i);
    for (auto _ : state) {
        const int n = down.process(in.data(), mid.data(), block);
        // The up converter is fed the count the down converter returned, not innerMax, while the
        // output request stays a full host block.
        up.processIntoFifo(mid.data(), out.data(), n, block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

} // namespace

BENCHMARK(BM_ResampleDownAndUp)->Args({48000, 44100})->Args({96000, 44100})->Args({44100, 22050});
