// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and restoring the instrument's state with 16 pads, each holding an embedded stereo
// sample of one second at 44.1 kHz, every pad parameter off its default and a few learned
// controllers. The pads' own state is the state suites' stand-in: the sample frames as one blob.
#include "tests/instrument/state/state_host_fake.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kSampleValues = 44100 * 2;

void fill(StateTests::FakeInstrument& instrument) {
    for (int32_t pad = 0; pad < instrument.getPadCount(); ++pad) {
        auto& state = instrument.pads[static_cast<std::size_t>(pad)];
        state.bus = pad;
        state.sample.resize(kSampleValues);
        for (std::size_t i = 0; i < kSampleValues; ++i)
            state.sample[i] = static_cast<float>((i * 31 + static_cast<std::size_t>(pad)) % 2000) / 1000.0f - 1.0f;
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            Nubra::ParameterProperty* property = instrument.made.at(pad, row);
            property->setValue(StateTests::Parameters::distinctValue(*property, pad, row));
        }
    }
    instrument.list.add(7, "kPad1LFO1Rate", 0);
    instrument.list.add(74, "kPad3LFO1Rate", 2);
}

void BM_SaveState16Pads(benchmark::State& state) {
    StateTests::FakeInstrument instrument;
    fill(instrument);
    int64_t bytes = 0;
    for (auto _ : state) {
        const void* data = nullptr;
        bytes = instrument.state.getState(&data);
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveState16Pads)->Unit(benchmark::kMillisecond);

void BM_RestoreState16Pads(benchmark::State& state) {
    StateTests::FakeInstrument source;
    fill(source);
    const std::vector<uint8_t> chunk = source.saveState();
    StateTests::FakeInstrument target;
    for (auto _ : state) {
        const bool loaded = target.loadState(chunk);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk.size()));
}
BENCHMARK(BM_RestoreState16Pads)->Unit(benchmark::kMillisecond);

} // namespace
