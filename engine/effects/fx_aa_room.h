// SPDX-License-Identifier: GPL-3.0-or-later
// The room simulator insert effect (type "ROOM", "RoomSim", id 16): the reverb engine held to
// a 0.01 s decay so that mainly its early reflections sound, with mix, a small or large room,
// a pre-delay in ms or following the host tempo, damping and low and high cut.
#pragma once

#include "engine/effects/fx_aa_engine_effect.h"

class CFXAA_Room final : public CAAEngineEffect {
public:
    static constexpr int32_t kEffectId = 16;
    static constexpr int32_t kSyncSteps = 11;
    enum Parameter { kMix = 0, kType, kPreDelay, kSync, kDamp, kLowEq, kHighEq, kNumParameters };

    CFXAA_Room();
    // Over the given engine (taken over; null: none, the effect then passes audio through).
    explicit CFXAA_Room(IAAR_ReFx* engine);

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;

    const char* getTypeName() override { return "RoomSim"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    // The pre-delay's display; userData is the sync property, without it "Error".
    static void formatRoomPreDelay(const Nubra::ParameterProperty* property, float value, char* text, int32_t size,
                                   bool appendUnit, void* userData);
    // The synced pre-delay in ms of a knob value at the tempo.
    static float syncedPreDelayMs(float knobMs, float bpm);

private:
    void sendPreDelay();

    float preDelayMs = 0.0f;
    bool sync = false;
    float roomTempo = 120.0f;
};

// Note lengths of the synced pre-delay: codes 0-5 are 1/32 to whole notes, 6-11 the same
// dotted, 12-17 triplets; any other code 100 ms. A tempo of 0 or below counts as 1 BPM.
float syncDivisionToMs(int32_t code, float bpm);
