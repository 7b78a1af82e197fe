// SPDX-License-Identifier: GPL-3.0-or-later
// The stereo-matrix insert effect: delays left and right separately by up to 25 ms, scales the
// mid signal and the sides of the delayed pair, and mixes the result with the undelayed input.
#pragma once

#include "dsp/delay/delay_lines.h"
#include "engine/effects/table_insert_fx.h"

#include <memory>

class CFXStereoMatrix final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 10;
    enum Parameter : int32_t {
        kDelayLeft = 0,
        kDelayRight = 1,
        kMonoLevel = 2,
        kStereoLevel = 3,
        kMix = 4,
        kNumParameters = 5,
    };
    static constexpr float kMaxDelayMs = 25.0f;
    // Lines hold at least this much (25 ms up to 230.4 kHz), more for higher rates.
    static constexpr int32_t kMinimumLineLength = 5760;

    CFXStereoMatrix();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return true; }
    // Sizes the lines for 25 ms at the rate (under the chain's lock).
    void setSampleRate(float rate) override;
    const char* getTypeName() override { return "Stereo Matrix"; }

    int32_t getLineLength() const { return delay != nullptr ? delay->size() : 0; }
    double getCurrentDelayLeft() const { return currentLeft; }

private:
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override;
    double targetSamples(float ms) const;

    float leftMs = 0.0f;
    float rightMs = 0.0f;
    double currentLeft = 0.0;
    double currentRight = 0.0;
    float monoTarget = 1.0f;
    float mono = 1.0f;
    float stereoTarget = 1.0f;
    float stereo = 1.0f;
    float mixTarget = 1.0f;
    float mix = 1.0f;
    std::unique_ptr<CStereoFractionalDelay> delay;
};
