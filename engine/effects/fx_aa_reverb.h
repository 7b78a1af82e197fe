// SPDX-License-Identifier: GPL-3.0-or-later
// The AA reverb insert effect (type "AREV", id 15): the full reverb engine with decay,
// pre-delay, damping, modulation, low and high cut and three room types.
#pragma once

#include "engine/effects/fx_aa_engine_effect.h"

class CFXAA_Reverb final : public CAAEngineEffect {
public:
    static constexpr int32_t kEffectId = 15;
    enum Parameter { kMix = 0, kDecay, kPreDelay, kDamp, kMod, kLowEq, kHighEq, kType, kNumParameters };

    CFXAA_Reverb();
    // Over the given engine (taken over; null: none, the effect then passes audio through).
    explicit CFXAA_Reverb(IAAR_ReFx* engine);

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;

    const char* getTypeName() override { return "AAReverb"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;
};
