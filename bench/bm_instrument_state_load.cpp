// SPDX-License-Identifier: GPL-3.0-or-later
// The whole instrument over the voice engine's pads taking a state chunk (every pad parameter
// off its default) and then playing one 256-frame host block at 48 kHz in 1 ms slices: the time
// of the load on the host's state thread and of the block after it on the audio thread.
#include "framework/nubra/instance_factory.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Makes a chunk on one instrument and loads it again and again into another, playing a block after
// each load. Three clock readings per iteration split the time: the first two bound setState, the
// last two bound the block. The receiving instrument is kept throughout, so only the first load
// meets its defaults and later ones put the same chunk over itself.
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 256;

// The edition is set before the constructor runs. Source and target both come from here, so the
// chunk is written and read by instruments set up alike.
std::unique_ptr<CJTV_Sampler> makeInstrument() {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(kRate);
    instrument->setBlockSize(kBlock);
    return instrument;
}

std::vector<uint8_t> distinctChunk() {
    auto source = makeInstrument();
    CInstrumentParameters& parameters = source->getParameters();
    for (int32_t pad = 0; pad < source->getPadCount(); ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            Nubra::ParameterProperty* p = parameters.getPadParameter(pad, row);
            // The fraction stays between 0.05 and about 0.94, clear of both ends of the range. Pad
            // 1, row 2 gives 59 % 97 = 59, so about 0.60 of the way from minimum to maximum.
            const float fraction = 0.05f + 0.9f * static_cast<float>((pad * 37 + row * 11) % 97) / 97.0f;
            p->setValue(p->getMin() + (p->getMax() - p->getMin()) * fraction);
        }
    }
    const void* data = nullptr;
    const int32_t size = source->getState(&data);
    // The bytes are copied out while the source still exists, as it is destroyed on return.
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void BM_InstrumentStateLoadAndNextBlock(benchmark::State& state) {
    const std::vector<uint8_t> chunk = distinctChunk();
    auto instrument = makeInstrument();
    std::vector<std::vector<float>> buses(32, std::vector<float>(kBlock));
    float* pointers[32];
    for (size_t c = 0; c < buses.size(); ++c) {
        pointers[c] = buses[c].data();
    }
    double loadSeconds = 0.0;
    double blockSeconds = 0.0;
    double worstBlock = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        instrument->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        const auto loaded = std::chrono::steady_clock::now();
        ProcessData data(nullptr, 0, pointers, 16, kBlock);
        const int32_t slice = instrument->getProcessSliceSize();
        // The last slice is cut to what remains: a slice size of 48 would give five full slices
        // and one of 16. The outputs advance by the frames just played, so each slice lands after
        // the one before.
        for (int32_t done = 0; done < kBlock; done += slice) {
            data.frameCount = std::min(slice, kBlock - done);
            instrument->process(data);
            data.advanceOutputs(data.frameCount);
        }
        const auto played = std::chrono::steady_clock::now();
        loadSeconds += std::chrono::duration<double>(loaded - start).count();
        const double block = std::chrono::duration<double>(played - loaded).count();
        blockSeconds += block;
        worstBlock = std::max(worstBlock, block);
        benchmark::DoNotOptimize(buses[0][0]);
    }
    const double iterations = static_cast<double>(state.iterations());
    // The load and block figures are means over the iterations, while the worst block is a single
    // maximum.
    state.counters["load_ms"] = 1000.0 * loadSeconds / iterations;
    state.counters["next_block_us"] = 1e6 * blockSeconds / iterations;
    state.counters["worst_next_block_us"] = 1e6 * worstBlock;
}
BENCHMARK(BM_InstrumentStateLoadAndNextBlock)->Unit(benchmark::kMillisecond);

} // namespace
