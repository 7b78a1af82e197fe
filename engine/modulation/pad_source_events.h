// SPDX-License-Identifier: GPL-3.0-or-later
// The pad sources the voice handler feeds from MIDI and note starts: controllers and pitch bend,
// velocity, key position, and the per-note random, alternating and counting values. The voice
// handler owns them; each keeps one value that its advance returns.
#pragma once

#include "engine/modulation/mod_interfaces.h"
#include "engine/modulation/mod_random.h"

#include <cstdint>

// A MIDI controller (0..127) or, for kPitchBendNumber, the pitch bend; glides towards the last
// message value by a tenth per block.
// audio thread
class CModSourceMidiCC final : public IModSource {
public:
    static constexpr int32_t kPitchBendNumber = 0x7FFF;

    explicit CModSourceMidiCC(int32_t number);

    float advance(int numSamples) override;
    float getValue() override { return current; }
    void reset() override { current = target; }
    const char* getId() override { return id; }
    const char* getName() override { return name; }

    // The message value, 0 to 1.
    void setTargetValue(float value) { target = value; }
    float getTargetValue() const { return target; }

private:
    int32_t number;
    char id[32];
    char name[64];
    float current = 0.0f;
    float target = 0.0f;
};

// The velocity (0 to 1) of the last note that started a voice.
// audio thread
class CModSourceMidiVelocity final : public IModSource {
public:
    float advance(int) override { return value; }
    float getValue() override { return value; }
    void reset() override { value = 0.0f; }
    const char* getId() override { return "MIDI_VELO"; }
    const char* getName() override { return "Midi Velocity"; }
    void setValue(float velocity) { value = velocity; }

private:
    float value = 0.0f;
};

// The last note's position on the keyboard: 0 at note 36, 1 from note 132.
// audio thread
class CModSourceKeyTrack final : public IModSource {
public:
    float advance(int) override { return value; }
    float getValue() override { return value; }
    const char* getId() override { return "MMX_SOURCE_NOTE"; }
    const char* getName() override { return "Midi Keyrange"; }
    void setNote(int32_t note);
    void setValue(float v) { value = v; }

private:
    float value = 0.0f;
};

// A new random value in [-1, 1023/1024] for every note that starts a voice.
// audio thread
class CRandomValueOneShot final : public IModSource {
public:
    static constexpr int32_t kSteps = 2048;

    float advance(int) override { return value; }
    float getValue() override { return value; }
    const char* getId() override { return "gRandomOneShot"; }
    const char* getName() override { return "Random One Shot"; }
    // Draws from the generator the matrix's random source draws from.
    void trigger(CModRandomGenerator& generator) { setDraw(generator.next()); }
    // The value of draw r: (r mod 2048) / 1024 - 1.
    void setDraw(int32_t r);

private:
    float value = 0.0f;
};

// +1, then -1, +1 ... with each note that starts a voice.
// audio thread
class CAlternatingOneShot final : public IModSource {
public:
    float advance(int) override { return value; }
    float getValue() override { return value; }
    void reset() override { value = 1.0f; }
    const char* getId() override { return "gAlternate"; }
    const char* getName() override { return "Alternating -1 <-> +1"; }
    void flip() { value = -value; }

private:
    float value = 1.0f;
};

// Counts the notes the pad takes, modulo N, as counter / N.
// audio thread
class CModIncremtalX final : public IModSource {
public:
    explicit CModIncremtalX(int32_t steps);

    float advance(int) override { return value; }
    float getValue() override { return value; }
    void reset() override {
        counter = 0;
        value = 0.0f;
    }
    const char* getId() override { return id; }
    const char* getName() override { return name; }
    void step();
    int32_t getStepCount() const { return stepCount; }

private:
    float stepSize;
    int32_t stepCount;
    int32_t counter = 0;
    float value = 0.0f;
    char id[64];
    char name[128];
};
