// SPDX-License-Identifier: GPL-3.0-or-later
// Restoring the pad parameters of a whole bank: 16 pads of 228 parameters each, written once as
// a "ppCh" chunk and read back the way a state load does it.
#include "framework/core/string_helpers.h"
#include "framework/nubra/property_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times filling a property manager with 16 * 228 = 3648 entries, and restoring their values from a
// chunk, plain or compressed. The restore runs write the chunk once before timing, then reset and
// read back into the same manager on each pass.
constexpr int kPads = 16;
constexpr int kParametersPerPad = 228;

void fill(Nubra::CPropertyManager& manager) {
    for (int pad = 1; pad <= kPads; ++pad) {
        for (int p = 0; p < kParametersPerPad; ++p) {
            ParameterTableEntry entry;
            // Pads count from 1 and parameters from 0, so the ids run from Pad01Param000 to
            // Pad16Param227 without a duplicate.
            entry.idText = formatString("Pad%02iParam%03i", pad, p);
            entry.name = entry.idText;
            entry.maximum = 100.0f;
            // The remainder keeps values within the maximum of 100: parameter 227 gets 27.
            entry.value = static_cast<float>(p % 100);
            manager.createProperty(entry);
        }
    }
}

void restore(benchmark::State& state, bool compress) {
    Nubra::CPropertyManager manager;
    fill(manager);
    manager.setCompressChunk(compress);
    const uint8_t* data = nullptr;
    const int32_t size = manager.writeChunk(&data);
    // The copy gives the loop bytes of its own, whatever the manager later does with the buffer
    // behind data.
    const std::vector<uint8_t> chunk(data, data + size);
    for (auto _ : state) {
        manager.suspendNotifications();
        // Resetting first makes each pass start from the defaults instead of the values the last
        // pass restored.
        manager.resetAllToDefault();
        manager.readChunk(chunk.data(), static_cast<int64_t>(chunk.size()));
        manager.resumeNotifications();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPads * kParametersPerPad);
}

void BM_RestorePadChunkPlain(benchmark::State& state) {
    restore(state, false);
}
void BM_RestorePadChunkCompressed(benchmark::State& state) {
    restore(state, true);
}

void BM_CreatePadParameters(benchmark::State& state) {
    for (auto _ : state) {
        Nubra::CPropertyManager manager;
        fill(manager);
        benchmark::DoNotOptimize(manager.getCount());
    }
}

} // namespace

BENCHMARK(BM_RestorePadChunkPlain);
BENCHMARK(BM_RestorePadChunkCompressed);
BENCHMARK(BM_CreatePadParameters);
