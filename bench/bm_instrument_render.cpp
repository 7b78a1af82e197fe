// SPDX-License-Identifier: GPL-3.0-or-later
// The whole instrument playing the built-in demo beat on its synthesised kit (six pads, one
// through its filter envelope) at 48 kHz in 1 ms host blocks: CPU time per second of audio and
// the worst block.
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/demo_kit.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up one instrument and one renderer, then replays the same event list in every iteration
// while a cursor moves through the events block by block. The setup is not repeated, so whatever
// the instrument still holds at the end of one pass carries into the next. The steady clock
// brackets the renderBlock call alone, and those readings feed both counters; the library's own
// time also covers picking the events.
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 48;

void BM_InstrumentDemo(benchmark::State& state) {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(kRate);
    instrument->setBlockSize(kBlock);
    std::string error;
    if (!loadDemoKit(*instrument, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const MidiFileContent demo = makeDemoPattern(kRate, instrument->getPadCount());
    COfflineRenderer renderer(*instrument, kBlock);
    renderer.settle();

    std::vector<std::vector<float>> buses(32, std::vector<float>(kBlock));
    float* pointers[32];
    for (size_t i = 0; i < 32; ++i) {
        pointers[i] = buses[i].data();
    }
    // One extra second, 48000 frames or 1000 blocks, is rendered past the pattern's length.
    const int64_t frames = demo.lengthFrames + static_cast<int64_t>(kRate);
    double seconds = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        size_t next = 0;
        for (int64_t start = 0; start < frames; start += kBlock) {
            // Events must be sorted by frame, since the scan stops at the first one beyond the
            // block. With start 0 it takes frames 0 to 47; an event at frame 48 waits for the next
            // block.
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
