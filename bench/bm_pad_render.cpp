// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's block render at 48 kHz in 1 ms chunks: one pad with 16 voices sounding (two looping
// layers, filter and envelopes) through an empty chain, and 16 pads with 8 voices each. The drum
// kind plays 16 pads of hits instead: one stereo 1 s layer, the amplitude envelope, the 12 dB
// low-pass with its envelope and the pad's LFO on the cut-off through the matrix, a hit every
// 62.5 ms per pad so that 8 voices of each pad sound. Each iteration renders one second of
// audio; "worst_chunk_us" is the slowest 1 ms chunk seen and "p999_chunk_us" the 99.9th
// percentile, which a busy machine's scheduling disturbs less; "p999_budget" is that percentile
// over the 1 ms a chunk may take, and "ratio" the mean chunk over plain playback (a copy with
// gain) of as many voices, timed in the same run. The drum pad kind plays one pad of 0.5 s hits
// every 25 ms in blocks of 256, the same voice set-up, and reports the processor time one second
// of audio takes ("cpu_per_audio_second", the share of a core).
#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/modulation/mod_handler.h"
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
    BenchSample(int frames, float frequency, bool looping = true, float rate = kRate) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(rate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            getData()[0][n] = 0.4f * std::sin(6.2831853f * frequency * n / kRate);
            getData()[1][n] = 0.4f * std::cos(6.2831853f * frequency * 1.01f * n / kRate);
        }
        SampleLoop loop;
        loop.start = frames / 4;
        loop.end = frames - 1;
        loop.enabled = looping;
        setLoop(loop);
    }
    ~BenchSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

enum class Kind { kHeldLoops, kDrumHits };

constexpr int kHitPeriodChunks = 62; // a hit every 62 ms: 8 voices of 0.5 s sound at once
constexpr int kHitLengthChunks = 500;
constexpr int kHitNoteOffChunks = 400;

// One pad with its parameters: two looping layers and its voices held, or drum hits.
struct BenchPad {
    BenchPad(int padIndex, LockHandle* lock, int voices, Kind kind = Kind::kHeldLoops, int blockSize = kChunk,
             float hitSeconds = 1.0f, float kitRate = kRate)
        : pad(padIndex, lock), kind(kind) {
        for (int row = 0; row < kPadParameterCount; ++row) {
            ParameterTableEntry entry;
            makePadParameterEntry(row, padIndex, entry);
            properties.createProperty(entry);
        }
        pad.setSampleRate(kRate);
        pad.setBlockSize(blockSize);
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
        if (kind == Kind::kDrumHits) {
            setUpDrumHits(set, hitSeconds, kitRate);
            return;
        }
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

    template <class Set> void setUpDrumHits(Set& set, float hitSeconds, float kitRate) {
        CVoiceHandler& h = pad.getVoiceHandler();
        set(PadParam::kFilterType, 1.0f);
        set(PadParam::kFilterEnv, 35.0f);
        set(PadParam::kSampleCrossFade, -1.0f);
        set(PadParam::kKeyTrackSampleA, 0.0f);
        set(PadParam::kLFO1Rate, 3.0f);
        h.applyPendingParameters();
        auto* sample =
            new BenchSample(static_cast<int>(kitRate * hitSeconds), 180.0f + 20.0f * pad.getPadIndex(), false, kitRate);
        pad.setSample(0, sample);
        sample->release();
        CModHandler& matrix = h.getModHandler();
        matrix.setSlotSource(0, matrix.getSourceIndexById("kLFO1"));
        matrix.setSlotTarget(0, matrix.getTargetIndexById("Filter Cutoff"));
        matrix.setSlotStrength(0, 0.4f);
        matrix.setSlotEnabled(0, true, nullptr);
        matrix.recompile();
        h.applyPendingParameters();
        // Pads start their hits a few chunks apart, as a played pattern would.
        chunk = -3 * pad.getPadIndex();
    }

    // audio lock held: the hits of the drum kind, one chunk on.
    void schedule() {
        if (kind != Kind::kDrumHits)
            return;
        ++chunk;
        if (chunk < 0)
            return;
        const int inPeriod = chunk % kHitPeriodChunks;
        const int hit = chunk / kHitPeriodChunks;
        if (inPeriod == 0)
            pad.noteOn(60 + hit % 8, 0.9f, 5);
        for (int back = kHitNoteOffChunks; back < kHitLengthChunks; back += kHitPeriodChunks)
            if (chunk >= back && (chunk - back) % kHitPeriodChunks == 0)
                pad.noteOff(60 + (chunk - back) / kHitPeriodChunks % 8, 9);
    }

    Nubra::CPropertyManager properties;
    CSamplerPad pad;
    Kind kind;
    int chunk = 0;
};

// The plain playback the drum kind is measured against: each voice's 1 ms of sample copied
// with a gain into the mix.
struct PlainVoices {
    PlainVoices(int pads, int voices) : positions(pads * voices) {
        for (int p = 0; p < pads; ++p)
            samples.push_back(std::make_unique<BenchSample>(static_cast<int>(kRate), 180.0f + 20.0f * p, false));
        for (size_t v = 0; v < positions.size(); ++v)
            positions[v] = static_cast<int>((v * 997) % static_cast<size_t>(kRate / 2));
    }
    void renderChunk(float* left, float* right) {
        for (size_t v = 0; v < positions.size(); ++v) {
            const BenchSample& sample = *samples[v % samples.size()];
            const float* l = sample.getData()[0];
            const float* r = sample.getData()[1];
            int& p = positions[v];
            if (p + kChunk > sample.getFrameCount() / 2)
                p = 0;
            for (int i = 0; i < kChunk; ++i) {
                left[i] += l[p + i] * 0.8f;
                right[i] += r[p + i] * 0.8f;
            }
            p += kChunk;
        }
    }
    std::vector<std::unique_ptr<BenchSample>> samples;
    std::vector<int> positions;
};

void renderSecond(benchmark::State& state, int padCount, int voices, Kind kind = Kind::kHeldLoops) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        std::vector<std::unique_ptr<BenchPad>> pads;
        for (int p = 0; p < padCount; ++p)
            pads.push_back(std::make_unique<BenchPad>(p, &lock, voices, kind));
        PlainVoices plain(padCount, voices);
        double plainTotal = 0.0, total = 0.0;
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
                for (auto& p : pads) {
                    p->schedule();
                    p->pad.process(bus, &transport, kChunk);
                }
                transport.samplePosition += kChunk;
                benchmark::DoNotOptimize(left.data());
                const auto end = std::chrono::steady_clock::now();
                const double us = std::chrono::duration<double, std::micro>(end - start).count();
                worst = std::max(worst, us);
                total += us;
                if (chunks.size() < chunks.capacity())
                    chunks.push_back(us);
                plain.renderChunk(left.data(), right.data());
                benchmark::DoNotOptimize(left.data());
                plainTotal += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - end).count();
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
            state.counters["p999_budget"] = *p999 / 1000.0;
        }
        state.counters["ratio"] = plainTotal > 0.0 ? total / plainTotal : 0.0;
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

// Sixteen pads in the two seconds after their hits have ended: what silent pads cost. Each
// iteration plays one hit per pad (untimed) and then times the two seconds that follow.
void BM_SixteenPadsAfterTheirHits(benchmark::State& state) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        std::vector<std::unique_ptr<BenchPad>> pads;
        for (int p = 0; p < 16; ++p)
            pads.push_back(std::make_unique<BenchPad>(p, &lock, 0, Kind::kDrumHits));
        std::vector<float> left(kChunk), right(kChunk);
        ProcessData transport;
        transport.tempo = 120.0f;
        transport.frameCount = kChunk;
        AudioStereoBus bus;
        bus.attach(left.data(), right.data(), kChunk);
        auto renderChunk = [&]() {
            Core::CScopedLock guard(&lock);
            for (auto& p : pads)
                p->pad.process(bus, &transport, kChunk);
            transport.samplePosition += kChunk;
            benchmark::DoNotOptimize(left.data());
        };
        int sounding = 0;
        for (auto _ : state) {
            state.PauseTiming();
            {
                Core::CScopedLock guard(&lock);
                for (auto& p : pads)
                    p->pad.noteOn(60, 0.9f, 0);
            }
            for (int chunk = 0; chunk < kHitLengthChunks; ++chunk) {
                if (chunk == 100) {
                    Core::CScopedLock guard(&lock);
                    for (auto& p : pads)
                        p->pad.noteOff(60, 0);
                }
                renderChunk();
            }
            sounding = 0;
            for (auto& p : pads)
                sounding += p->pad.getVoiceHandler().getActiveVoiceCount();
            state.ResumeTiming();
            for (int chunk = 0; chunk < 2 * kChunksPerSecond; ++chunk)
                renderChunk();
        }
        state.counters["voices_left"] = sounding;
        state.SetLabel("per two seconds after the hits");
    }
    Core::deleteCriticalSection(&lock);
}

void BM_SixteenPadsDrumHits(benchmark::State& state) {
    renderSecond(state, 16, 8, Kind::kDrumHits);
}

constexpr int kDrumPadBlock = 256;
constexpr int kDrumPadHitPeriod = 1200; // 25 ms
constexpr float kDrumPadHitSeconds = 0.5f;

// One pad of 0.5 s hits every 25 ms (no note-offs: each hit plays its sample out), in blocks of
// 256, after one untimed second that fills the pad with its voices. Arguments: the seconds
// timed (the short run is for instruction counts) and the kit's sample rate (a 44.1 kHz kit is
// read between its frames).
void BM_DrumPadHitsEvery25ms(benchmark::State& state) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        BenchPad drum(0, &lock, 0, Kind::kDrumHits, kDrumPadBlock, kDrumPadHitSeconds,
                      static_cast<float>(state.range(1)));
        std::vector<float> left(kDrumPadBlock), right(kDrumPadBlock);
        ProcessData transport;
        transport.tempo = 120.0f;
        transport.frameCount = kDrumPadBlock;
        AudioStereoBus bus;
        bus.attach(left.data(), right.data(), kDrumPadBlock);
        int64_t frame = 0;
        auto renderBlock = [&]() {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            Core::CScopedLock guard(&lock);
            const int64_t next = (frame + kDrumPadHitPeriod - 1) / kDrumPadHitPeriod * kDrumPadHitPeriod;
            for (int64_t hit = next; hit < frame + kDrumPadBlock; hit += kDrumPadHitPeriod)
                drum.pad.noteOn(60, 0.9f, static_cast<int>(hit - frame));
            drum.pad.process(bus, &transport, kDrumPadBlock);
            transport.samplePosition += kDrumPadBlock;
            frame += kDrumPadBlock;
            benchmark::DoNotOptimize(left.data());
        };
        const int64_t blocksPerSecond = static_cast<int64_t>(kRate) / kDrumPadBlock;
        for (int64_t b = 0; b < blocksPerSecond; ++b)
            renderBlock();
        const int64_t blocks = state.range(0) * blocksPerSecond;
        for (auto _ : state)
            for (int64_t b = 0; b < blocks; ++b)
                renderBlock();
        const double audioSeconds = static_cast<double>(state.iterations() * blocks * kDrumPadBlock) / kRate;
        state.counters["cpu_per_audio_second"] =
            benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["voices"] = drum.pad.getVoiceHandler().getActiveVoiceCount();
    }
    Core::deleteCriticalSection(&lock);
}

} // namespace

BENCHMARK(BM_DrumPadHitsEvery25ms)
    ->ArgNames({"seconds", "kit_hz"})
    ->Args({60, 48000})
    ->Args({60, 44100})
    ->Args({2, 48000})
    ->Args({2, 44100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenPadsDrumHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenPadsAfterTheirHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadSixteenVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenPadsEightVoices)->Unit(benchmark::kMillisecond);
