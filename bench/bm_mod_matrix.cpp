// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's matrix runs once per 1 ms sub-block on the audio thread: its cost with a full set of
// rows must stay a small part of the block. Recompiling (every row edit) and the stored state
// run on the interface thread and are measured beside it.
#include "engine/modulation/mod_handler.h"
#include "framework/settings/settings_group_store.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBlockSamples = 44; // 1 ms at 44.1 kHz

class RampSource : public IModSource {
public:
    explicit RampSource(std::string id) : id(std::move(id)) {}
    float advance(int numSamples) override {
        value += 0.0001f * static_cast<float>(numSamples);
        if (value > 1.0f) {
            value -= 2.0f;
        }
        return value;
    }
    float getValue() override { return value; }
    const char* getId() override { return id.c_str(); }

private:
    std::string id;
    float value = 0.0f;
};

class SumTarget : public IModTarget {
public:
    explicit SumTarget(std::string id) : id(std::move(id)) {}
    const char* getName() override { return id.c_str(); }
    const char* getId() override { return id.c_str(); }
    float get(int channel) override { return values[channel & 1]; }
    void set(float value, int channel) override { values[channel & 1] = value; }
    void add(float value, int channel) override { values[channel & 1] += value; }
    void apply() override { benchmark::DoNotOptimize(applied = values[0] + values[1]); }

private:
    std::string id;
    float values[2] = {0.0f, 0.0f};
    float applied = 0.0f;
};

// A handler with `rows` rows over eight sources and twelve targets (some shared, as a pad's are).
struct Matrix {
    explicit Matrix(int rows) {
        Core::createCriticalSection(&lock);
        handler = std::make_unique<CModHandler>(0, lock);
        for (int i = 0; i < 8; ++i) {
            sources.push_back(std::make_unique<RampSource>("src" + std::to_string(i)));
            handler->addSource(sources.back().get(), "Bench");
        }
        for (int i = 0; i < 12; ++i) {
            targets.push_back(std::make_unique<SumTarget>("tgt" + std::to_string(i)));
            handler->addTarget(targets.back().get(), "Bench");
        }
        handler->addSlotTargets();
        for (int r = 0; r < rows && r < CModHandler::kMaxSlots; ++r) {
            handler->setSlotSource(r, 9 + r % 8);
            handler->setSlotTarget(r, 1 + (r * 5) % 12);
            handler->setSlotStrength(r, 0.5f);
        }
    }
    ~Matrix() {
        handler.reset();
        Core::deleteCriticalSection(&lock);
    }
    LockHandle lock = nullptr;
    std::vector<std::unique_ptr<RampSource>> sources;
    std::vector<std::unique_ptr<SumTarget>> targets;
    std::unique_ptr<CModHandler> handler;
};

void BM_ProcessBlock(benchmark::State& state) {
    Matrix matrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        matrix.handler->process(kBlockSamples);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessBlock)->Arg(10)->Arg(16)->Arg(24)->Arg(30);

void BM_Recompile(benchmark::State& state) {
    Matrix matrix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        matrix.handler->recompile();
    }
}
BENCHMARK(BM_Recompile)->Arg(16)->Arg(30);

void BM_SaveAndLoadState(benchmark::State& state) {
    Matrix matrix(30);
    for (auto _ : state) {
        CSettingsGroupStore group;
        matrix.handler->saveState(&group);
        matrix.handler->loadState(&group);
    }
}
BENCHMARK(BM_SaveAndLoadState);

} // namespace
