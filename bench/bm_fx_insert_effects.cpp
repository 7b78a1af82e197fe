// SPDX-License-Identifier: GPL-3.0-or-later
// Each built-in insert effect on its own: a 1 ms block at 48 kHz stereo (the instrument's
// process chunk) through the effect at working settings, after its parameters have settled.
// Reported as ns per stereo frame.
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int32_t kChunk = 48;

struct Setting {
    int32_t parameter;
    float value;
};

void runEffect(benchmark::State& state, int32_t effectId, std::vector<Setting> settings) {
    CInsertFX* fx = CFXTypeTableFactory::instance()->createEffect(effectId, FXCreateContext{});
    if (fx == nullptr) {
        state.SkipWithError("no such effect");
        return;
    }
    fx->setSampleRate(kSampleRate);
    fx->setBlockSize(512);
    for (const Setting& s : settings) {
        fx->getParameter(s.parameter)->setValue(s.value);
    }
    std::vector<float> inL(kChunk), inR(kChunk), outL(kChunk), outR(kChunk);
    AudioStereoBus in, out;
    in.attach(inL.data(), inR.data(), kChunk);
    out.attach(outL.data(), outR.data(), kChunk);
    FXTransport transport;
    double phase = 0.0;
    auto fill = [&] {
        for (int32_t i = 0; i < kChunk; ++i, phase += 0.031) {
            inL[static_cast<size_t>(i)] = 0.7f * static_cast<float>(std::sin(phase));
            inR[static_cast<size_t>(i)] = 0.6f * static_cast<float>(std::sin(1.3 * phase));
        }
    };
    // One second lets every glide settle.
    for (int32_t block = 0; block < 1000; ++block) {
        fill();
        fx->process(in, out, transport, kChunk);
    }
    for (auto _ : state) {
        fx->process(in, out, transport, kChunk);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    // Seconds per stereo frame, shown with its prefix ("95n" is 95 ns).
    state.counters["per_frame"] =
        benchmark::Counter(kChunk, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fx->release();
}

void BM_Delay(benchmark::State& state) {
    runEffect(state, 1, {{2, 0.6f}, {6, 0.5f}});
}
// Every tone control of the feedback path at work: vibrato, resonance and lo-fi.
void BM_DelayFullTone(benchmark::State& state) {
    runEffect(state, 1, {{2, 0.6f}, {6, 0.5f}, {7, 0.3f}, {8, 0.4f}, {9, 0.3f}});
}
void BM_DelayPattern(benchmark::State& state) {
    runEffect(state, 1, {{3, 7.0f}, {2, 0.6f}, {6, 0.5f}});
}
void BM_Compressor(benchmark::State& state) {
    runEffect(state, 12, {{1, 0.2f}, {4, 4.0f}, {5, 1.0f}, {2, 5.0f}});
}
void BM_CompressorAutoRelease(benchmark::State& state) {
    runEffect(state, 12, {{1, 0.2f}, {4, 4.0f}, {3, 24.0f}});
}
void BM_Limiter(benchmark::State& state) {
    runEffect(state, 11, {{0, 3.0f}});
}
void BM_LimiterAutoRelease(benchmark::State& state) {
    runEffect(state, 11, {{0, 3.0f}, {1, 0.9f}});
}
void BM_Distortion(benchmark::State& state) {
    runEffect(state, 7, {{0, 0.7f}, {5, 0.3f}, {6, 8000.0f}});
}
void BM_Bitcrusher(benchmark::State& state) {
    runEffect(state, 9, {{0, 0.5f}, {1, 8000.0f}, {2, 0.8f}});
}
void BM_MBDistortion(benchmark::State& state) {
    runEffect(state, 8, {{2, 0.5f}, {4, 0.7f}, {6, 0.3f}, {8, 0.8f}});
}
void BM_StereoMatrix(benchmark::State& state) {
    runEffect(state, 10, {{0, 5.0f}, {1, 12.0f}, {2, 80.0f}, {3, 150.0f}});
}

BENCHMARK(BM_Delay);
BENCHMARK(BM_DelayFullTone);
BENCHMARK(BM_DelayPattern);
BENCHMARK(BM_Compressor);
BENCHMARK(BM_CompressorAutoRelease);
BENCHMARK(BM_Limiter);
BENCHMARK(BM_LimiterAutoRelease);
BENCHMARK(BM_Distortion);
BENCHMARK(BM_Bitcrusher);
BENCHMARK(BM_MBDistortion);
BENCHMARK(BM_StereoMatrix);

} // namespace
