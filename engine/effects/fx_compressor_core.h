// SPDX-License-Identifier: GPL-3.0-or-later
// The signal core of the compressor: a feed-forward peak compressor with a look-ahead delay, a
// peak window as detector, envelope and gain followers, an optional program-dependent release
// and automatic make-up. Owned by CFXCompressor; every operation runs on the audio thread
// except the three that allocate (setSampleRate, setLookAhead, setBlockSize), which the chain
// calls under its lock.
#pragma once

#include "engine/effects/fx_peak_window.h"

#include <atomic>
#include <cstdint>
#include <vector>

class FXCompressor {
public:
    enum ParameterType : int32_t { kThreshold = 0, kRatio = 1, kAttack = 2, kRelease = 3 };
    static constexpr int32_t kInitialWorkSize = 4096;
    // The most samples one process call takes.
    static constexpr int32_t kMaxChunk = 512;
    static constexpr float kInitialAttackMs = 5.0f;
    static constexpr float kInitialReleaseMs = 50.0f;
    // A ratio at the top of its range acts as an infinite one.
    static constexpr float kInfiniteRatio = 10.0f;
    static constexpr float kInfiniteRatioValue = 10000.0f;

    FXCompressor();

    // Compresses the wet buffers in place; the dry ones are delayed with them for the mix. n
    // at most the work size; the effect hands it chunks.
    void process(float* wetLeft, float* wetRight, const float* dryLeft, const float* dryRight, int32_t n);
    void setParameter(int32_t type, float value);
    void setAutoGain(bool on);
    void setAutoRelease(bool on) { autoRelease = on; }
    void reset();

    void setSampleRate(float rate);
    void setLookAhead(int32_t samples);
    void setBlockSize(int32_t n);

    int32_t getWorkSize() const { return workSize; }
    // The smoothed gain of the last processed sample; read by the editor's reduction display.
    float getMeterGain() const { return meterGain.load(std::memory_order_relaxed); }
    float getAutoReleaseMs() const { return autoReleaseMs; }

    // 0.01^(1 / (ms x rate / 1000)); 0 for a time of 0.
    static float timeCoefficient(float ms, float rate);

private:
    void recomputeTimes();
    void recomputeCurve();
    bool settleParameters();
    void delayLine(std::vector<float>& line, float* samples, int32_t n, int32_t start);

    float autoReleaseMs = 0.0f;
    float autoRise = 1.0f;
    float autoFall = 0.0f;
    float envelope = 1.0f;
    float envelopeAttack = 0.0f;
    float envelopeRelease = 0.0f;
    float smoothedGain = 1.0f;
    float gainAttack = 0.0f;
    float gainRelease = 0.0f;
    float thresholdTarget = 1.0f;
    float threshold = 1.0f;
    float inverseRatioTarget = 2.0f;
    float inverseRatio = 2.0f;
    float levelTarget = 1.0f;
    float level = 1.0f;
    float mixTarget = 1.0f;
    float mix = 1.0f;
    float attackMs = kInitialAttackMs;
    float releaseMs = kInitialReleaseMs;
    float sampleRate = 44100.0f;
    int32_t workSize = kInitialWorkSize;
    std::atomic<float> meterGain{1.0f};
    int32_t lookAhead = 0;
    float makeUpGain = 1.0f;
    float curveFactor = 1.0f;
    CPeakWindow peakWindow;
    std::vector<float> detector;
    std::vector<float> delays[4];
    int32_t delayWrite = 0;
    bool autoGain = true;
    bool autoRelease = false;
};
