// SPDX-License-Identifier: GPL-3.0-or-later
// The limiter insert effect: up to +12 dB of input gain into the look-ahead peak limiter core,
// then an output gain of at most 0 dB. Its look-ahead delay is reported as latency.
#pragma once

#include "engine/effects/fx_dynamics_insert_fx.h"
#include "engine/effects/fx_limiter_core.h"

class CFXLimiter final : public CDynamicsInsertFX {
public:
    static constexpr int32_t kEffectId = 11;
    enum Parameter : int32_t { kInputGain = 0, kRelease = 1, kOutputGain = 2, kNumParameters = 3 };
    static constexpr float kLookAheadMs = 2.5f;
    static constexpr int32_t kInitialDetectorSize = 88;

    CFXLimiter();

    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    // The samples the look-ahead delays the signal by.
    int32_t getLatency() override { return core.getDelayLength(); }
    const char* getTypeName() override { return "Limiter"; }

    // Any thread: the limiter's gain of the last processed sample.
    float getMeterGain() const { return core.getMeterGain(); }
    static void formatRelease(float value, char* text, int32_t size, bool appendUnit);
    const FXLimiter& getCore() const { return core; }

private:
    void processDynamics(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) override;
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override { core.reset(); }

    FXLimiter core;
};
