// SPDX-License-Identifier: GPL-3.0-or-later
// The distortion insert effect: a one-pole low-cut ("Tone"), one of three shapers ("Digital",
// "Clip Distortion", "Logic"), an output gain, a one-pole low-pass ("Clip Filter") and a dry/wet
// mix. Every sample voice also owns one, which keeps the process-wide shaping table built.
#pragma once

#include "engine/effects/table_insert_fx.h"

class CFXDistortion final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 7;
    enum Parameter : int32_t {
        kLevel = 0,
        kGain = 1,
        kMix = 2,
        kTone = 3,
        kAlgorithm = 4,
        kSymmetry = 5,
        kClipFilter = 6,
        kNumParameters = 7,
    };
    enum Algorithm : int32_t { kDigital = 0, kClip = 1, kLogic = 2 };
    static constexpr int32_t kTailSamples = 10;

    CFXDistortion();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    const char* getTypeName() override { return "Distortion"; }
    static void formatAlgorithm(float value, char* text, int32_t size, bool appendUnit);

    // The values the shapers run with (audio thread, or after applyPendingChanges).
    struct Settings {
        float level = 0.0f;
        float outputGain = 1.0f;
        float mix = 0.3f;
        float symmetry = 0.0f;
        float lowCut = 0.0f;
        float lowPass = 1.0f;
        float drive = 1.0f;
        float lower = 0.0f;
        float upper = 0.0f;
        float makeUp = 1.0f;
        int32_t algorithm = kDigital;
    };
    const Settings& getSettings() const { return settings; }

private:
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override;
    void updateLogic();
    template <int32_t Algo> void run(const AudioStereoBus& input, AudioStereoBus& output, int32_t frames);

    Settings settings;
    const float* shapeTable;
    // Low-cut and low-pass states, left and right.
    float lowCutState[2] = {};
    float lowPassState[2] = {};
};
