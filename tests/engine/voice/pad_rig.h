// SPDX-License-Identifier: GPL-3.0-or-later
// A whole pad without an instrument: its parameters made from the pad table and wired to
// the dispatch as the instrument wires them, the audio lock, test doubles of the owner's
// callback, the modulation sources and the arpeggiator, a generated sample, and helpers that
// render blocks and read the output.
#pragma once

#include "engine/voice/pad_arpeggiator.h"
#include "engine/voice/pad_modulation_feed.h"
#include "engine/voice/sampler_callback.h"
#include "engine/voice/sampler_pad.h"
#include "framework/core/locks.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/property_manager.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The owner's callback, recording what the pad asks of it.
class FakeSamplerCallback : public ISamplerCallback {
public:
    bool isAnyPadInDrumKitMode() override { return drumKitPad; }
    void reportMessage(const void*, const char* text) override { messages.emplace_back(text); }
    void setPadExpansionId(int32_t pad, int32_t id) override { expansionIds[pad & 15] = id; }
    int32_t getPadExpansionId(int32_t pad) override { return expansionIds[pad & 15]; }
    void notifyPresetChange(int32_t code, void*) override { lastPresetCode = code; }
    void setShuffleOnAllPads(float value) override { shuffle = value; }
    int32_t isBankMode() override { return bankMode; }

    std::vector<std::string> messages;
    std::array<int32_t, 16> expansionIds{};
    int32_t bankMode = 0;
    bool drumKitPad = false;
    int lastPresetCode = 0;
    float shuffle = -1.0f;
};

// The pad's modulation sources as plain values.
class RecordingModulationFeed : public IPadModulationFeed {
public:
    void setKeyTrack(float v) override { keyTrack = v; }
    void stepIncrementalSources() override { ++steps; }
    void retriggerLfo(int lfo, int offset) override { lfoRetrigger[lfo] = offset; }
    void setVelocity(float v) override { velocity = v; }
    void setRandomDraw(int r) override { random = static_cast<float>(r % 2048) / 1024.0f - 1.0f; }
    void negateAlternating() override { alternating = -alternating; }
    void followVoiceEnvelopes(IEnvelope* a, IEnvelope*, IEnvelope*, CReference*) override { ampEnvelope = a; }
    void resetModEnvelopeSource() override { ++modEnvResets; }
    void setPitchBend(float v) override { pitchBend = v; }
    void setController(int cc, float v) override { controller[cc & 127] = v; }
    void setLfoShape(int lfo, float v) override { lfoShape[lfo] = v; }
    void setLfoPhase(int lfo, float v) override { lfoPhase[lfo] = v; }
    void setLfoOffset(int lfo, float v) override { lfoOffset[lfo] = v; }
    void setLfoRate(int lfo, bool sync, int index, float rate) override {
        lfoSync[lfo] = sync;
        lfoSyncIndex[lfo] = index;
        lfoRate[lfo] = rate;
    }
    void setLfoTempo(float bpm) override { tempo = bpm; }
    void setLfoSampleRate(float rate) override { sampleRate = rate; }
    void setEnvelopeShaping(EnvelopeSource s, int mode, float factor) override {
        shapingMode[s] = mode;
        shapingFactor[s] = factor;
    }

    float keyTrack = -1.0f, velocity = -1.0f, random = -9.0f, alternating = 1.0f, pitchBend = 0.0f;
    int steps = 0, modEnvResets = 0;
    int lfoRetrigger[2] = {-1, -1};
    IEnvelope* ampEnvelope = nullptr;
    float controller[128] = {};
    float lfoShape[2] = {}, lfoPhase[2] = {}, lfoOffset[2] = {}, lfoRate[2] = {};
    bool lfoSync[2] = {};
    int lfoSyncIndex[2] = {};
    float tempo = 0.0f, sampleRate = 0.0f;
    int shapingMode[2] = {-1, -1};
    float shapingFactor[2] = {};
};

// An arpeggiator that plays a script: each process plays the notes due in that block through
// its listener, at their offsets within the block.
class ScriptedArpeggiator : public IPadArpeggiator {
public:
    struct Event {
        long sample;
        int note;
        bool on;
        bool legato = false; // told before a note-off: the next note follows without a gap
    };
    explicit ScriptedArpeggiator(IPatternArpeggiatorListener* listener) : listener(listener) {}
    void noteOn(int note, float, int) override { heldIn.push_back(note); }
    void noteOff(int note, int) override { releasedIn.push_back(note); }
    void process(int frames) override {
        for (const Event& e : script)
            if (e.sample >= clock && e.sample < clock + frames) {
                if (e.on)
                    listener->noteOn(e.note, 0.8f, static_cast<int>(e.sample - clock));
                else {
                    listener->setLegato(e.legato);
                    listener->noteOff(e.note, static_cast<int>(e.sample - clock));
                }
            }
        clock += frames;
    }
    void restart(double position) override { restartedAt = position; }
    void resetPlayState() override { ++resets; }
    float getTempo() const override { return tempo; }
    void setTempo(float bpm) override { tempo = bpm; }
    void setSampleRate(float rate) override { sampleRate = rate; }
    void updateRate() override { ++rateUpdates; }
    void setSpeed(int index) override { speed = index; }
    void setGate(float v) override { gate = v; }
    void setShuffle(float v) override { shuffle = v; }
    void setOctaves(int count) override { octaves = count; }
    void setLength(int steps) override { length = steps; }
    void setMode(int m) override { mode = m; }

    IPatternArpeggiatorListener* listener;
    std::vector<Event> script;
    std::vector<int> heldIn, releasedIn;
    long clock = 0;
    double restartedAt = -1.0;
    int resets = 0, rateUpdates = 0, speed = -1, octaves = -1, length = -1, mode = -1;
    float tempo = 0.0f, sampleRate = 0.0f, gate = -1.0f, shuffle = -1.0f;
};

// A voice that remembers the last value every id reached it with.
class RecordingVoice : public CSampleVoice {
public:
    explicit RecordingVoice(PadVoiceData* pad) : CSampleVoice(pad) { seen.fill(false); }
    void setParameter(int id, float value, float setValue) override {
        record(id, value, setValue);
        CSampleVoice::setParameter(id, value, setValue);
    }
    void applyParameterNow(int id, float value, float setValue) override {
        record(id, value, setValue);
        CSampleVoice::applyParameterNow(id, value, setValue);
    }
    static CSampleVoice* make(PadVoiceData* pad, void*) { return new RecordingVoice(pad); }
    // Applies the change to this voice at once and says whether its parameter switch took id.
    bool takes(int id, float value) { return applyParameter(id, value, value); }
    void record(int id, float value, float setValue) {
        if (id >= 0 && id < 256) {
            seen[id] = true;
            values[id] = value;
            setValues[id] = setValue;
        }
    }

    std::array<bool, 256> seen;
    std::array<float, 256> values{}, setValues{};
};

// The properties of pad 0 in a property manager, made from the pad table as the
// instrument makes them; a change of any of them reaches the pad's dispatch as the instrument
// passes it (change mask 0).
class PadParameterSet : public Nubra::ParameterChangeListener {
public:
    PadParameterSet();
    ~PadParameterSet() override;
    // Binds the pad's parameters and modulation, then applies every value once.
    void bind(CSamplerPad& pad);
    void parameterChanged(Nubra::ParameterProperty* property) override;
    Nubra::ParameterProperty& operator[](int id) { return *properties[id]; }

    Nubra::CPropertyManager manager;
    std::vector<Nubra::ParameterProperty*> properties;
    CVoiceHandler* handler = nullptr;
};

struct PadRig {
    // ownSources: the handler feeds its own modulation sources rather than the recording feed.
    explicit PadRig(bool recordingVoices = false, float sampleRate = 44100.0f, bool ownSources = false);
    ~PadRig();

    // A user change of pad parameter id.
    void set(int id, float value);
    // Envelope and filter out of the way, loops off, a plain mono sample on layer A.
    void neutral();
    // A mono sample of frames frames at rate, generated by fill, given to layer A or B.
    void loadSample(int frames, const std::function<float(int)>& fill, int layer = 0, float rate = 44100.0f);
    // Renders frames samples in blocks of block (the output bus is cleared first).
    void render(int frames, int block = 48);
    // Installs a scripted arpeggiator (and returns it; the pad owns it).
    ScriptedArpeggiator* installArpeggiator();
    // The recording voice of pool slot i (recordingVoices only).
    RecordingVoice* voice(int i);
    CVoiceHandler& handler() { return pad->getVoiceHandler(); }

    LockHandle lock = nullptr;
    std::unique_ptr<CSamplerPad> pad;
    PadParameterSet params;
    FakeSamplerCallback callback;
    RecordingModulationFeed feed;
    std::vector<float> left, right;
};

// A sine test tone: amplitude 0.5, period of 100 samples.
float testTone(int n);

// A value inside the parameter's range that differs from its current one; whole numbers for
// menus, notes and switches.
float testValue(const Nubra::ParameterProperty& p);
