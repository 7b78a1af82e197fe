// SPDX-License-Identifier: GPL-3.0-or-later
// The signal core of the limiter: a peak limiter with a ceiling of 1.0, a look-ahead delay, a
// peak-window detector, a fast attack, a fixed or program-dependent release and a safety stage
// that keeps every output sample within 1.0. Owned by CFXLimiter; process, reset and the
// parameters run on the audio thread, the allocating set-up calls under the chain's lock.
#pragma once

#include "dsp/delay/delay_lines.h"
#include "engine/effects/fx_peak_window.h"

#include <atomic>
#include <cstdint>
#include <vector>

class FXLimiter {
public:
    enum ParameterType : int32_t { kRelease = 3, kOutputLevel = 4 };
    static constexpr float kAttackMs = 1.0f;
    // At or below this release time the program-dependent release runs.
    static constexpr float kAutoReleaseAtMs = 1.0f;

    FXLimiter();
    virtual ~FXLimiter() = default;

    virtual void setSampleRate(float rate);
    virtual void reset();
    virtual void setBlockSize(int32_t n);
    void setParameter(int32_t type, float value);
    // L = int(ms x rate / 1000 + 10) samples of window and delay.
    void setLookAhead(float ms);
    // In place; any n (blocks longer than the detector are taken in pieces).
    void process(float* left, float* right, int32_t n);

    int32_t getDelayLength() const { return delay.getDelaySamples(); }
    // The gain of the last processed sample; read by the editor's reduction display.
    float getMeterGain() const { return meterGain.load(std::memory_order_relaxed); }

private:
    void recompute();
    void processPiece(float* left, float* right, int32_t n);

    float attackCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;
    float threshold = 1.0f;
    float inverseRatio = 0.0001f;
    float releaseMs = 50.0f;
    float outputLevel = 1.0f;
    float envelope = 0.0f;
    float curveFactor = 1.0f;
    CPeakWindow peakWindow;
    std::atomic<float> meterGain{1.0f};
    DSP::DELAY::CSimpleStereoDelay delay;
    float makeUp = 1.0f;
    std::vector<float> detector;
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    float autoReleaseMs = 0.0f;
    float autoRise = 1.0f;
    float autoFall = 0.0f;
    float sampleRate = 44100.0f;
};
