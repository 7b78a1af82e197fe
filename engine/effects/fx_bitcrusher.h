// SPDX-License-Identifier: GPL-3.0-or-later
// The bit-crusher insert effect: quantises the amplitude toward zero, holds samples to lower
// the time resolution, and mixes the result with the input.
#pragma once

#include "engine/effects/table_insert_fx.h"

class CFXBitcrusher final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 9;
    enum Parameter : int32_t { kBits = 0, kRate = 1, kMix = 2, kNumParameters = 3 };
    // The hold step is a fraction of this rate, whatever the sample rate.
    static constexpr float kReferenceRate = 44100.0f;

    CFXBitcrusher();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }
    // The tail ends as soon as a block ends silent.
    void setSampleRate(float rate) override;
    const char* getTypeName() override { return "BitCrusher"; }

    // Quantisation levels per unit of amplitude for a bits value (0..1).
    static float levelsFor(float bits);
    // Phase advance per sample for a rate in Hz.
    static float holdStepFor(float rateHz);
    float getLevels() const { return levels; }

private:
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override;
    void recompute();

    float bits = 1.0f;
    float rate = 1.0f;
    float mix = 1.0f;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;
    float phase = 0.0f;
    float levels = 16002.0f;
    float inverseLevels = 1.0f / 16002.0f;
    float holdStep = 1.0f;
};
