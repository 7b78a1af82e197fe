// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding one block's MIDI input: 256 mixed events (notes, controllers, bends, an all-notes-off)
// decoded in place and handed to the instance one by one.
#include "framework/nubra/nubra_os.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kEvents = 256;

struct CountingInstance : Nubra::NubraOS {
    CountingInstance() : NubraOS(nullptr) {}
    void midiEvent(const MidiEventRecord& event) override { sum += event.type; }
    int64_t sum = 0;
};

std::vector<MidiEventRecord> makeBlock() {
    constexpr uint8_t kStatuses[] = {0x90, 0x80, 0xB0, 0xE0, 0x91, 0x90};
    std::vector<MidiEventRecord> block(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        MidiEventRecord& e = block[static_cast<size_t>(i)];
        e.sampleOffset = i * 2;
        e.status = kStatuses[i % 6];
        e.data1 = static_cast<uint8_t>(i & 0x7F);
        e.data2 = static_cast<uint8_t>((i * 7) & 0x7F);
    }
    block[200].status = 0xB0;
    block[200].data1 = 123;
    block[200].sampleOffset = block[199].sampleOffset;
    return block;
}

void BM_DecodeMidiBlock(benchmark::State& state) {
    CountingInstance instance;
    const std::vector<MidiEventRecord> source = makeBlock();
    std::vector<MidiEventRecord> block = source;
    for (auto _ : state) {
        block = source; // the wrapper writes the raw records afresh for every block
        instance.parseMidiEvents(block);
    }
    benchmark::DoNotOptimize(instance.sum);
    state.SetItemsProcessed(state.iterations() * kEvents);
}

} // namespace

BENCHMARK(BM_DecodeMidiBlock);
