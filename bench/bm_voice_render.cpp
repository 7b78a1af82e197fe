// SPDX-License-Identifier: GPL-3.0-or-later
// A whole sample voice at 48 kHz in 1 ms chunks: a typical drum voice (two layers, the 24 dB
// low-pass, amplitude, filter and pitch envelopes), the same with four chord copies, and how
// many such voices one core renders in real time.
#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/voice/sample_voice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kChunk = 48;

class BenchSample : public ISample {
public:
    BenchSample(int frames, float hz) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(kRate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            const float decay = std::exp(-3.0f * n / frames);
            getData()[0][n] = decay * std::sin(2.0f * 3.14159265f * hz * n / kRate);
            getData()[1][n] = decay * std::sin(2.0f * 3.14159265f * hz * 1.01f * n / kRate);
        }
    }
    ~BenchSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

struct DrumVoice {
    DrumVoice(int antiAlias, int chordCopies) {
        pad.setRootNote(0, 60);
        pad.setRootNote(1, 60);
        pad.chordBuffer.allocate(static_cast<uint64_t>(kRate * 0.002f), 2);
        pad.chordModeOn = chordCopies > 0;
        pad.chordMainVolume = 0.8f;
        for (int k = 0; k < chordCopies; ++k)
            pad.chordVoices[k] = {true, 4.0f * k, 0.0f, 0.7f, std::pow(2.0f, (3.0f + 4.0f * k) / 12.0f), 0.5f};
        voice = new CSampleVoice(&pad);
        voice->setSampleRate(kRate);
        BenchSample* a = new BenchSample(static_cast<int>(kRate) * 2, 110.0f);
        BenchSample* b = new BenchSample(static_cast<int>(kRate), 2300.0f);
        voice->setLayerSample(0, a);
        voice->setLayerSample(1, b);
        a->release();
        b->release();
        const float settings[][2] = {
            {13, 1}, {12, 0},    {0, 1},     {3, 50}, {6, 300}, {9, 200}, // amplitude envelope
            {29, 1}, {19, 80},   {55, 40},                                // filter envelope
            {46, 1}, {34, 30},   {45, 12},   {48, 1},                     // pitch envelope
            {56, 2}, {51, 0.6f}, {52, 0.3f},                              // LP 24
            {64, 1}, {88, 1},    {106, 501},
        };
        for (const auto& s : settings)
            voice->setParameter(static_cast<int>(s[0]), s[1], 0.0f);
        voice->setAntiAliasMode(antiAlias);
        // A played drum note a little above its root, so the sinc kernels do their work.
        note = 62;
        voice->start(note, 0.9f, 0);
        out.allocate(kChunk);
    }
    ~DrumVoice() { voice->release(); }

    void renderChunk() {
        out.clear(kChunk);
        voice->render(out, kChunk);
        if (!voice->isActive())
            voice->start(note, 0.9f, 0);
    }

    PadVoiceData pad;
    CSampleVoice* voice;
    AudioStereoBus out;
    int note;
};

void report(benchmark::State& state) {
    const double frames = static_cast<double>(state.iterations()) * kChunk;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    // Time per frame, shown with its unit (ns).
    state.counters["per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Voices one core renders in real time: a second of audio over the time it takes.
    state.counters["voices_per_core"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

// args: anti-alias mode, chord copies
void BM_DrumVoice(benchmark::State& state) {
    DrumVoice v(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        v.renderChunk();
        benchmark::DoNotOptimize(v.out.left[0]);
    }
    report(state);
}

} // namespace

BENCHMARK(BM_DrumVoice)->ArgNames({"aa", "chords"})->ArgsProduct({{0, 1, 2, 3}, {0, 4}});
