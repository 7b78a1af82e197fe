// SPDX-License-Identifier: GPL-3.0-or-later
// The arpeggiator's block loop with a held chord, in "Up" and "Poly" mode.
#include "engine/modulation/pattern_arp.h"

#include <benchmark/benchmark.h>

namespace {

// Drives a CPatternArp through 512-frame blocks and counts the note callbacks it makes, on and off
// alike. The chord goes in before the timed loop and no note-off is sent for it, so the notes stay
// held throughout. The shared counter goes to DoNotOptimize, which keeps the callbacks' work
// observable.
class CountingListener final : public IPatternArpeggiatorListener {
public:
    void noteOn(int32_t, float, int32_t) override { ++notes; }
    void noteOff(int32_t, int32_t) override { ++notes; }
    void setLegato(bool) override {}
    long notes = 0;
};

void BM_PatternArpProcess(benchmark::State& state) {
    CountingListener listener;
    CPatternArp arp(&listener, nullptr);
    arp.setSampleRate(44100.0f);
    arp.setTempo(140.0f);
    arp.setSpeed(3);
    arp.setShuffle(0.3f);
    arp.setOctaves(3);
    arp.setMode(static_cast<int>(state.range(0)));
    for (int note : {48, 52, 55, 59, 62})
        arp.noteOn(note, 0.8f, 0);
    for (auto _ : state) {
        arp.process(512);
        benchmark::DoNotOptimize(listener.notes);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_PatternArpProcess)->Arg(0)->Arg(6);

} // namespace
