// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's block render at 48 kHz in 1 ms chunks: one pad with 16 voices sounding (two looping
// layers, filter and envelopes) through an empty chain, and 16 pads with 8 voices each. Each
// iteration renders one second of audio; "worst_chunk_us" is the slowest 1 ms chunk seen and
// "p999_chunk_us" the 99.9th percentile, which a busy machine's scheduling disturbs less.
#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/property_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kChunk = 48;
constexpr int kChunksPerSecond = 1000;

class BenchSample : public ISample {
public:
    BenchSample(int frames, float frequency) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(kRate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            getData()[0][n] = 0.4f * std::sin(6.2831853f * frequency * n / kRate);
            getData()[1][n] = 0.4f * std::cos(6.2831853f * frequency * 1.01f * n / kRate);
        }
        SampleLoop loop;
        loop.start = frames / 4;
        loop.end = frames - 1;
        loop.enabled = true;
        setLoop(loop);
    }
    ~BenchSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

// One pad with its parameters, two looping layers and its voices held.
struct BenchPad {
    BenchPad(int padIndex, LockHandle* lock, int voices) : pad(padIndex, lock) {
        for (int row = 0; row < kPadParameterCount; ++row) {
            ParameterTableEntry entry;
            makePadParameterEntry(row, padIndex, entry);
            properties.createProperty(entry);
        }
        pad.setSampleRate(kRate);
        pad.setBlockSize(kChunk);
        pad.bindParameters(&properties, padIndex, nullptr, 0);
        CVoiceHandler& h = pad.getVoiceHandler();
        for (int row = 0; row < kPadParameterCount; ++row)
            h.applyParameter(row, h.getParameter(row), 0);
        auto set = [&](int row, float value) {
            h.getParameter(row)->setValue(value);
            h.applyParameter(row, h.getParameter(row), 0);
        };
        set(PadParam::kArpState, 0.0f);
        set(PadParam::kAmpEnvEnabled, 1.0f);
        set(PadParam::kFilterEnvEnabled, 1.0f);
        set(PadParam::kFilterFreq, 0.6f);
        set(PadParam::kFilterReso, 0.3f);
        set(PadParam::kFilterEnv, 0.4f);
        set(PadParam::kSampleCrossFade, 0.5f);
        h.applyPendingParameters();
        for (int layer = 0; layer < 2; ++layer) {
            auto* sample = new BenchSample(2 * static_cast<int>(kRate), 220.0f * (layer + 1));
            pad.setSample(layer, sample);
            sample->release();
        }
        h.applyPendingParameters();
        Core::CScopedLock guard(lock);
        for (int v = 0; v < voices; ++v)
            pad.noteOn(48 + v, 0.8f, v % kChunk);
    }

    Nubra::CPropertyManager properties;
    CSamplerPad pad;
};

void renderSecond(benchmark::State& state, int padCount, int voices) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        std::vector<std::unique_ptr<BenchPad>> pads;
        for (int p = 0; p < padCount; ++p)
            pads.push_back(std::make_unique<BenchPad>(p, &lock, voices));
        std::vector<float> left(kChunk), right(kChunk);
        ProcessData transport;
        transport.tempo = 120.0f;
        transport.frameCount = kChunk;
        double worst = 0.0;
        std::vector<double> chunks;
        chunks.reserve(1000000);
        for (auto _ : state) {
            for (int chunk = 0; chunk < kChunksPerSecond; ++chunk) {
                const auto start = std::chrono::steady_clock::now();
                std::fill(left.begin(), left.end(), 0.0f);
                std::fill(right.begin(), right.end(), 0.0f);
                AudioStereoBus bus;
                bus.attach(left.data(), right.data(), kChunk);
                Core::CScopedLock guard(&lock);
                for (auto& p : pads)
                    p->pad.process(bus, &transport, kChunk);
                transport.samplePosition += kChunk;
                benchmark::DoNotOptimize(left.data());
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                worst = std::max(worst, us);
                if (chunks.size() < chunks.capacity())
                    chunks.push_back(us);
            }
        }
        int sounding = 0;
        for (auto& p : pads)
            sounding += p->pad.getVoiceHandler().getActiveVoiceCount();
        state.counters["worst_chunk_us"] = worst;
        if (!chunks.empty()) {
            auto p999 = chunks.begin() + static_cast<std::ptrdiff_t>(chunks.size() * 999 / 1000);
            std::nth_element(chunks.begin(), p999, chunks.end());
            state.counters["p999_chunk_us"] = *p999;
        }
        state.counters["voices"] = sounding;
        state.SetLabel("per second of audio");
    }
    Core::deleteCriticalSection(&lock);
}

void BM_PadSixteenVoices(benchmark::State& state) {
    renderSecond(state, 1, 16);
}

void BM_SixteenPadsEightVoices(benchmark::State& state) {
    renderSecond(state, 16, 8);
}

} // namespace

BENCHMARK(BM_PadSixteenVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenPadsEightVoices)->Unit(benchmark::kMillisecond);
