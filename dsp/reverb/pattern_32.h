// SPDX-License-Identifier: GPL-3.0-or-later
// The reverb engine's early reflections: a stereo multi-tap delay over one of three reflection
// patterns, scaled by the room size, attenuated along a decay curve, panned by a width control and
// fed from three stages of all-pass diffusion (later taps sound more diffuse). Owned by the engine.
#pragma once

#include "dsp/reverb/allpass_32.h"

class CPattern_32 {
public:
    static constexpr int kMaxTaps = 20;
    static constexpr int kPatternCount = 3;
    // Interleaved stereo frames; sized for the longest pattern at 44.1 kHz and full size.
    static constexpr int kRingFloats = 64000;
    static constexpr int kRingFrames = kRingFloats / 2;
    static constexpr int kAllpassCount = 6;

    CPattern_32();
    virtual ~CPattern_32();
    CPattern_32(const CPattern_32&) = delete;
    CPattern_32& operator=(const CPattern_32&) = delete;

    void setPattern(int index);
    void setSize(float x);
    void setDecay(float x);
    void setSlope(float x);
    void setDirectLevel(float x);
    void enableAllStages(float ignored = 1.0f);
    void setWidth(float x);
    void setSampleRate(float rate);
    bool allocateStageBuffers(int n);
    void clear();
    // audio thread: blocks longer than the stage buffers are processed in pieces.
    void process(const float* inL, const float* inR, float* outL, float* outR, int count);

    int tapCount() const { return m_tapCount; }
    // Frames from the read position to a tap's write position (side 0 left, 1 right).
    int tapOffset(int side, int tap) const;
    int ringFramesInUse() const { return m_ringFrames; }
    float tapGain(int side, int tap) const { return side == 0 ? m_leftGain[tap] : m_rightGain[tap]; }
    float tapPan(int side, int tap) const { return side == 0 ? m_leftPan[tap] : m_rightPan[tap]; }
    float directGain() const { return m_directGain; }
    const CAllpass_32& allpass(int i) const { return *m_allpass[i]; }
    int sourceStage(int tap) const { return tap < m_oneThird ? 1 : (tap < m_twoThirds ? 2 : 3); }

private:
    struct Tap {
        float timeMs, gain, pan;
    };

    void loadPattern(int index);
    void computePositions();
    void computeGains();
    void computePans();
    void computeRouting();
    void setupAllpasses();
    void processChunk(const float* inL, const float* inR, float* outL, float* outR, int count);

    CAllpass_32* m_allpass[kAllpassCount];
    float m_ring[kRingFloats];
    float m_scale;
    int m_readFrame;
    Tap m_leftTaps[kMaxTaps];
    Tap m_rightTaps[kMaxTaps];
    int m_leftWrite[kMaxTaps];
    int m_rightWrite[kMaxTaps];
    float m_leftGain[kMaxTaps], m_rightGain[kMaxTaps];
    float m_leftPan[kMaxTaps], m_rightPan[kMaxTaps];
    float m_leftToLeft[kMaxTaps], m_leftToRight[kMaxTaps], m_rightToLeft[kMaxTaps], m_rightToRight[kMaxTaps];
    float* m_stage[kAllpassCount];
    int m_stageLength;
    float m_decay;
    float m_slope;
    float m_directGain;
    float m_stageLevel;
    float m_width;
    int m_tapCount;
    int m_oneThird;
    int m_twoThirds;
    float m_sampleRate;
    float m_shortestMs;
    float m_longestMs;
    int m_ringFrames;
};
