// SPDX-License-Identifier: GPL-3.0-or-later
// The multimode delay per 512-sample block in each of its eight modes, with the feedback tone
// section, vibrato and rate reduction running, and the delay core with its cross-fade around it.
#include "dsp/delay/multimode_delay.h"
#include "dsp/libfx/fx_delay.h"
#include "framework/nubra/audio_buses.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times two delay processors on the same fixed stereo block, fed again in each iteration. Each run
// configures a fresh processor before its loop, and the delay's contents then carry over from
// block to block, so the first iterations start from an empty delay. Items are counted in frames
// per channel, which makes the rate comparable with the sample rate: 48 million items per second
// is 1000 times real time at 48 kHz.
constexpr int kBlock = 512;

struct Buffers {
    std::vector<float> inL, inR, outL, outR;
    AudioStereoBus in, out;
    Buffers() : inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            inL[i] = std::sin(0.01f * i);
            inR[i] = std::cos(0.017f * i);
        }
        // The buses work on the vectors' own storage, so the vectors must not be resized
        // afterwards.
        in.attach(inL.data(), inR.data(), kBlock);
        out.attach(outL.data(), outR.data(), kBlock);
    }
};

void BM_MultimodeDelayMode(benchmark::State& state) {
    DSP::DELAY::CMultimodeDelay delay;
    delay.setSampleRate(48000.0f);
    delay.setBlockSize(kBlock);
    delay.setDelayTime(350.0f);
    delay.setFeedback(0.7f);
    delay.setRateReduction(0.2f);
    delay.setResonance(6.0f);
    delay.setHighCut(9000.0f);
    delay.setLowCut(120.0f);
    delay.setVibratoDepth(0.3f);
    delay.setRatioMode(3, 4000);
    // The mode is the benchmark's argument; the other settings are the same for each mode, so the
    // timings can be compared.
    delay.setMode(static_cast<int>(state.range(0)));
    Buffers b;
    for (auto _ : state) {
        delay.process(b.in, b.out, kBlock);
        benchmark::DoNotOptimize(b.outL.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_DelayCore(benchmark::State& state) {
    libFX::libFXDelay core;
    core.setSampleRate(48000.0f);
    core.setBlockSize(kBlock);
    core.setParameter(libFX::libFXDelay::kDelayTime, 350.0f);
    core.setParameter(libFX::libFXDelay::kFeedback, 0.6f);
    core.setParameter(libFX::libFXDelay::kMix, 0.5f);
    Buffers b;
    for (auto _ : state) {
        core.process(b.in, b.out, kBlock);
        benchmark::DoNotOptimize(b.outL.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

// DenseRange includes both ends, giving one run for each mode from 0 to 7.
BENCHMARK(BM_MultimodeDelayMode)->DenseRange(0, 7);
BENCHMARK(BM_DelayCore);
