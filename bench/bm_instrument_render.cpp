// SPDX-License-Identifier: GPL-3.0-or-later
// The whole instrument playing the built-in demo (every pad on its own channel, the default saw
// on each) at 48 kHz in 1 ms host blocks: CPU time per second of audio and the worst block.
#include "content/samples/sample.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/sampler/default_sample.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 48;

void BM_InstrumentDemo(benchmark::State& state) {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(kRate);
    instrument->setBlockSize(kBlock);
    if (ISample* saw = loadDefaultSample()) {
        for (int32_t pad = 1; pad < instrument->getPadCount(); ++pad) {
            if (IInstrumentPad* p = instrument->getPad(pad)) {
                p->setSample(IInstrumentPad::kLayerA, saw);
            }
        }
        saw->release();
    }
    const MidiFileContent demo = makeDemoPattern(kRate, instrument->getPadCount());
    COfflineRenderer renderer(*instrument, kBlock);

    std::vector<std::vector<float>> buses(32, std::vector<float>(kBlock));
    float* pointers[32];
    for (size_t i = 0; i < 32; ++i) {
        pointers[i] = buses[i].data();
    }
    const int64_t frames = demo.lengthFrames + static_cast<int64_t>(kRate);
    double seconds = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        size_t next = 0;
        for (int64_t start = 0; start < frames; start += kBlock) {
            size_t last = next;
            while (last < demo.events.size() && demo.events[last].frame < start + kBlock) {
                ++last;
            }
            const auto begin = std::chrono::steady_clock::now();
            renderer.renderBlock(demo.events.data() + next, last - next, start, kBlock, pointers);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            worst = std::max(worst, took.count());
            seconds += took.count();
            next = last;
        }
        benchmark::DoNotOptimize(buses[0][0]);
    }
    const double audioSeconds = static_cast<double>(frames) / kRate * static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_audio_s"] = 1000.0 * seconds / audioSeconds;
    state.counters["worst_block_us"] = 1e6 * worst;
}
BENCHMARK(BM_InstrumentDemo)->Unit(benchmark::kMillisecond);

} // namespace
