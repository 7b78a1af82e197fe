// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one voice-frame (one voice, one stereo output frame) of a typical drum voice: one
// stereo layer of a 1 s sample at 48 kHz, the amplitude envelope, the 12 dB low-pass with its
// envelope and an LFO on the cut-off (a new cut-off every 1 ms chunk), each hit sounding about
// 0.5 s. In the same run the same voices are played back plainly (a copy with gain), and
// "ratio" is the voice's cost over that plain playback, which holds on any machine.
#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sample_voice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kChunk = 48;
constexpr int kVoices = 8;
constexpr int kHitFrames = static_cast<int>(kRate / 2);
constexpr int kReleaseFrames = static_cast<int>(kRate * 0.4f);

class BenchSample : public ISample {
public:
    BenchSample(int frames, float hz) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(kRate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            const float decay = std::exp(-3.0f * n / frames);
            getData()[0][n] = decay * std::sin(6.2831853f * hz * n / kRate);
            getData()[1][n] = decay * std::sin(6.2831853f * hz * 1.01f * n / kRate);
        }
    }
    ~BenchSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

// Both kinds of voice start from a cleared chunk, cleared as the voice handler clears it.
void clearChunk(AudioStereoBus& bus) {
    std::memset(bus.left, 0, sizeof(float) * kChunk);
    std::memset(bus.right, 0, sizeof(float) * kChunk);
}

struct Hit {
    Hit(BenchSample* sample, int note, int antiAlias, int phase) : note(note), age(phase) {
        pad.setRootNote(0, 60);
        pad.setRootNote(1, 60);
        voice = new CSampleVoice(&pad);
        voice->setSampleRate(kRate);
        voice->setLayerSample(0, sample);
        using namespace PadParam;
        const float settings[][2] = {
            {kAmpEnvEnabled, 1},    {kVCOPosition, 1},      {kVCOAttackTime, 1},    {kVCODecayTime, 80},
            {kVCODecayLevel, 0.7f}, {kVCOSustainTime, 300}, {kVCOReleaseTime, 100}, {kFilterEnvEnabled, 1},
            {kVCFDecayTime, 120},   {kVCFSustainTime, 300}, {kFilterEnv, 35},       {kFilterType, 1},
            {kFilterFreq, 0.5f},    {kFilterReso, 0.3f},    {kPitchEnvEnabled, 0},  {kSampleASEnd, 1},
            {kRetriggerSpeed, 501},
        };
        for (const auto& s : settings)
            voice->setParameter(static_cast<int>(s[0]), s[1], 0.0f);
        voice->setAntiAliasMode(antiAlias);
        voice->start(note, 0.9f, 0);
        out.allocate(kChunk);
    }
    ~Hit() { voice->release(); }

    // A new cut-off from the LFO, note-off at 0.4 s, the next hit at 0.5 s.
    void renderChunk(float lfo) {
        voice->setParameter(PadParam::kFilterFreq, 0.5f + 0.25f * lfo, 0.0f);
        if (age >= kHitFrames) {
            age = 0;
            voice->start(note, 0.9f, 0);
        } else if (age <= kReleaseFrames && kReleaseFrames < age + kChunk) {
            voice->release(kReleaseFrames - age);
        }
        clearChunk(out);
        voice->render(out, kChunk);
        age += kChunk;
    }

    PadVoiceData pad;
    CSampleVoice* voice;
    AudioStereoBus out;
    int note;
    int age;
};

// The plain playback of the same hit: the sample copied with one gain.
struct PlainHit {
    PlainHit(const BenchSample* sample, int phase) : data(sample->getData()), age(phase) { out.allocate(kChunk); }
    void renderChunk() {
        if (age + kChunk > kHitFrames)
            age = 0;
        clearChunk(out);
        const float* l = data[0] + age;
        const float* r = data[1] + age;
        for (int i = 0; i < kChunk; ++i) {
            out.left[i] += l[i] * gain;
            out.right[i] += r[i] * gain;
        }
        age += kChunk;
    }
    float** data;
    int age;
    float gain = 0.8f;
    AudioStereoBus out;
};

// args: anti-alias mode, semitones above the root (0: rate 1)
void BM_VoiceFrame(benchmark::State& state) {
    const int antiAlias = static_cast<int>(state.range(0));
    const int note = 60 + static_cast<int>(state.range(1));
    BenchSample* sample = new BenchSample(static_cast<int>(kRate), 180.0f);
    std::vector<std::unique_ptr<Hit>> hits;
    std::vector<std::unique_ptr<PlainHit>> plain;
    // The hits start a sixteenth of a hit apart, so their envelopes are in every stage.
    for (int v = 0; v < kVoices; ++v) {
        const int phase = v * kHitFrames / kVoices / kChunk * kChunk;
        hits.push_back(std::make_unique<Hit>(sample, note, antiAlias, 0));
        for (int a = 0; a < phase; a += kChunk)
            hits.back()->renderChunk(0.0f);
        plain.push_back(std::make_unique<PlainHit>(sample, phase));
    }
    std::vector<float> mixLeft(kChunk), mixRight(kChunk);
    using Clock = std::chrono::steady_clock;
    Clock::duration voiceTime{}, plainTime{};
    int chunk = 0;
    for (auto _ : state) {
        const float lfo = std::sin(6.2831853f * 3.0f * static_cast<float>(chunk++) * kChunk / kRate);
        const auto t0 = Clock::now();
        for (auto& h : hits) {
            h->renderChunk(lfo);
            for (int i = 0; i < kChunk; ++i) {
                mixLeft[i] += h->out.left[i];
                mixRight[i] += h->out.right[i];
            }
        }
        const auto t1 = Clock::now();
        for (auto& p : plain) {
            p->renderChunk();
            for (int i = 0; i < kChunk; ++i) {
                mixLeft[i] += p->out.left[i];
                mixRight[i] += p->out.right[i];
            }
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(mixLeft.data());
        benchmark::DoNotOptimize(mixRight.data());
        voiceTime += t1 - t0;
        plainTime += t2 - t1;
    }
    const double voiceFrames = static_cast<double>(state.iterations()) * kChunk * kVoices;
    const double voiceNs = std::chrono::duration<double, std::nano>(voiceTime).count() / voiceFrames;
    const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count() / voiceFrames;
    state.counters["voice_frame_ns"] = voiceNs;
    state.counters["plain_frame_ns"] = plainNs;
    state.counters["ratio"] = plainNs > 0.0 ? voiceNs / plainNs : 0.0;
    hits.clear();
    sample->release();
}

} // namespace

BENCHMARK(BM_VoiceFrame)->ArgNames({"aa", "semitones"})->ArgsProduct({{0, 2}, {0, 3}});
