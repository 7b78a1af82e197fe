// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor insert effect: input gain, the look-ahead peak compressor core, output gain,
// and the meter values its editor reads (input peaks and the core's gain).
#pragma once

#include "engine/effects/fx_compressor_core.h"
#include "engine/effects/fx_dynamics_insert_fx.h"

#include <atomic>

class CFXCompressor final : public CDynamicsInsertFX {
public:
    static constexpr int32_t kEffectId = 12;
    enum Parameter : int32_t {
        kInputGain = 0,
        kThreshold = 1,
        kAttack = 2,
        kRelease = 3,
        kRatio = 4,
        kAutoGain = 5,
        kOutputGain = 6,
        kNumParameters = 7,
    };
    // Below this release the program-dependent release runs.
    static constexpr float kAutoReleaseBelowMs = 25.0f;
    static constexpr int32_t kChunk = 88;
    static constexpr float kLookAheadMs = 2.5f;

    CFXCompressor();

    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    // The look-ahead in samples.
    int32_t getLatency() override;
    const char* getTypeName() override { return "Compressor"; }

    // Any thread: the input peaks (after the input gain) since the last call, then cleared.
    void getMeterValues(float* left, float* right);
    // Any thread: the compressor's gain of the last processed sample.
    float getMeterGain() const { return core.getMeterGain(); }
    static void formatRelease(float value, char* text, int32_t size, bool appendUnit);

    const FXCompressor& getCore() const { return core; }

private:
    void processDynamics(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) override;
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override { core.reset(); }

    FXCompressor core;
    std::atomic<float> peakLeft{0.0f};
    std::atomic<float> peakRight{0.0f};
};

// Raises an atomic peak to value (audio thread writer, any reader).
void raisePeak(std::atomic<float>& peak, float value);
