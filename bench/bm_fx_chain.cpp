// SPDX-License-Identifier: GPL-3.0-or-later
// One pad's effect chain with its equaliser, run in the instrument's 1 ms process chunks: a
// working equaliser, one with every band at 0 dB (which passes the signal as it is), and a flat
// chain fed silence, which rests; "copy_ratio" is the chunk's cost over copying it.
#include "engine/effects/fx_manager.h"
#include "framework/core/locks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int32_t kChunk = 48; // 1 ms

struct ChainBench {
    ChainBench() {
        Core::createCriticalSection(&lock);
        chain = new CFXManager(0, nullptr, nullptr, &lock);
        chain->setSampleRate(kSampleRate);
        chain->setBlockSize(512);
        for (int32_t i = 0; i < kChunk; ++i) {
            left[i] = 0.3f * std::sin(0.07f * float(i));
            right[i] = 0.3f * std::cos(0.05f * float(i));
        }
        in.attach(left.data(), right.data(), kChunk);
        out.attach(outLeft.data(), outRight.data(), kChunk);
    }
    ~ChainBench() {
        delete chain;
        Core::deleteCriticalSection(&lock);
    }
    LockHandle lock = nullptr;
    CFXManager* chain = nullptr;
    std::vector<float> left = std::vector<float>(kChunk), right = std::vector<float>(kChunk);
    std::vector<float> outLeft = std::vector<float>(kChunk), outRight = std::vector<float>(kChunk);
    AudioStereoBus in;
    AudioStereoBus out;
};

void BM_ChainWithEqualizer(benchmark::State& state) {
    ChainBench bench;
    CFXEqualizer* eq = bench.chain->getEqualizer();
    // Every band doing work: a shelf, two peaks and a high-pass.
    eq->getParameter(1)->setValue(6.0f);
    eq->getParameter(3)->setValue(1.0f);
    eq->getParameter(6)->setValue(-4.0f);
    eq->getParameter(11)->setValue(3.0f);
    eq->getParameter(18)->setValue(4.0f);
    FXTransport transport;
    for (auto _ : state) {
        bench.chain->process(bench.in, bench.out, transport, kChunk);
        benchmark::DoNotOptimize(bench.outLeft.data());
        transport.samplePosition += kChunk;
    }
    state.SetItemsProcessed(state.iterations() * kChunk);
}
BENCHMARK(BM_ChainWithEqualizer);

void BM_ChainWithEqualizerAndSpectrum(benchmark::State& state) {
    ChainBench bench;
    CFXEqualizer* eq = bench.chain->getEqualizer();
    eq->setAnalysisEnabled(true);
    FXTransport transport;
    for (auto _ : state) {
        bench.chain->process(bench.in, bench.out, transport, kChunk);
        if (eq->isSpectrumReady()) {
            eq->acknowledgeSpectrum();
        }
        benchmark::DoNotOptimize(bench.outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kChunk);
}
BENCHMARK(BM_ChainWithEqualizerAndSpectrum);

// The cost of copying one chunk of both channels, timed beside the chain.
double copyNanoseconds(ChainBench& bench) {
    constexpr int kRounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        std::memcpy(bench.outLeft.data(), bench.left.data(), sizeof(float) * kChunk);
        std::memcpy(bench.outRight.data(), bench.right.data(), sizeof(float) * kChunk);
        benchmark::DoNotOptimize(bench.outLeft.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// arg: 0 a flat equaliser on sound, 1 the same chain on silence
void BM_ChainFlatEqualizer(benchmark::State& state) {
    ChainBench bench;
    FXTransport transport;
    const bool silent = state.range(0) == 1;
    if (silent) {
        std::fill(bench.left.begin(), bench.left.end(), 0.0f);
        std::fill(bench.right.begin(), bench.right.end(), 0.0f);
    }
    int64_t processed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The voice handler runs the chain only while it asks for it.
        if (!silent || bench.chain->needsProcessing()) {
            bench.chain->process(bench.in, bench.out, transport, kChunk);
            ++processed;
        }
        benchmark::DoNotOptimize(bench.outLeft.data());
        transport.samplePosition += kChunk;
    }
    const double perChunk = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    state.counters["copy_ratio"] = perChunk / copyNanoseconds(bench);
    state.counters["chunks_run"] = static_cast<double>(processed);
    state.SetItemsProcessed(state.iterations() * kChunk);
}
BENCHMARK(BM_ChainFlatEqualizer)->ArgName("silent")->Arg(0)->Arg(1);

} // namespace
