// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation effects and reverbs of the type table, each alone, in the instrument's 1 ms process chunks
// at 48 kHz stereo with its parameters at their defaults; ns_per_frame is the figure to read, and
// cpu_per_audio_second the cost of a second of audio.
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int32_t kChunk = 48;

// Optional second argument: every parameter set to its maximum (the costliest settings: four
// chorus stages, 24 phaser sections, the longest tails).
void BM_InsertEffect(benchmark::State& state) {
    const auto id = static_cast<int32_t>(state.range(0));
    CInsertFX* effect = CFXTypeTableFactory::instance()->createEffect(id, FXCreateContext{});
    if (effect == nullptr) {
        state.SkipWithError("not made here");
        return;
    }
    effect->setSampleRate(kSampleRate);
    effect->setBlockSize(512);
    if (state.range(1) != 0) {
        for (int32_t i = 0; i < effect->getNumParameters(); ++i) {
            effect->getParameter(i)->setNormalizedValueAll(1.0f);
        }
    }
    std::vector<float> left(kChunk), right(kChunk), outLeft(kChunk), outRight(kChunk);
    AudioStereoBus in, out;
    in.attach(left.data(), right.data(), kChunk);
    out.attach(outLeft.data(), outRight.data(), kChunk);
    FXTransport transport;
    int64_t n = 0;
    // A period of input made beforehand, so the loop measures the effect alone.
    constexpr int32_t kPeriod = 9000;
    std::vector<float> sourceLeft(kPeriod), sourceRight(kPeriod);
    for (int32_t i = 0; i < kPeriod; ++i) {
        sourceLeft[size_t(i)] = 0.3f * std::sin(0.07f * float(i));
        sourceRight[size_t(i)] = 0.3f * std::cos(0.05f * float(i));
    }
    for (auto _ : state) {
        for (int32_t i = 0; i < kChunk; ++i, ++n) {
            left[size_t(i)] = sourceLeft[size_t(n % kPeriod)];
            right[size_t(i)] = sourceRight[size_t(n % kPeriod)];
        }
        effect->process(in, out, transport, kChunk);
        benchmark::DoNotOptimize(outLeft.data());
        transport.samplePosition += kChunk;
    }
    state.SetLabel(getEffectTypeName(id));
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * kChunk * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What one second of stereo audio costs: the figure to set beside another reverb's.
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        double(state.iterations()) * kChunk / kSampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    effect->release();
}
// Chorus, flanger, phaser, multi mod, the own and gated reverbs, room and AA reverb.
BENCHMARK(BM_InsertEffect)->ArgsProduct({{3, 2, 4, 17, 5, 6, 16, 15}, {0, 1}});

} // namespace
