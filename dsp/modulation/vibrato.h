// SPDX-License-Identifier: GPL-3.0-or-later
// The stereo pitch vibrato of the multi-modulation effect: two delay lines of 65,536 samples
// read at a delay swept by modulation oscillators, one sweep for both channels (single mode) or
// one per channel (dual mode). The depth glides; a rate near 0 fades the sweep out.
#pragma once

#include "dsp/modulation/modulation_oscillator.h"

#include <memory>

namespace DSP::FX {

class CVibrato {
public:
    enum Parameter { kPhase = 0, kRate = 2, kDepth = 3 };

    static constexpr int kLineLength = 65536;
    // The longest delay a read may use: the ring holds kLineLength - 1 distinct samples, and a
    // read at delay d returns the sample written d + 1 samples ago.
    static constexpr float kMaxDelay = static_cast<float>(kLineLength - 2);
    static constexpr float kMaxDepth = 65526.0f;

    // Allocates the two lines.
    CVibrato();
    virtual ~CVibrato() = default;

    // audio thread (from here on)
    void setParameter(int which, float value);
    void setSampleRate(float rate);
    void reset();
    void restartOscillators();

    void processSampleSingle(float inLeft, float inRight, float* outLeft, float* outRight);
    void processSampleDual(float inLeft, float inRight, float* outLeft, float* outRight);
    // processSampleSingle for one signal: only the left line is read and written, so an owner
    // that feeds both channels the same sample (the delay's echo taps) does half the work. An
    // instance is driven either this way or in stereo, not both.
    float processSampleMono(float in);

    float getDepthTarget() const { return m_depthTarget; }
    float getRateFactor() const { return m_rateFactor; }
    float getGate() const { return m_gate; }

private:
    void glideDepth();
    void glideGate();
    float read(const float* line, float delay) const;
    void write(float inLeft, float inRight);

    CModulationOscillator m_oscillators[2];
    std::unique_ptr<float[]> m_left;
    std::unique_ptr<float[]> m_right;
    int m_writeIndex = 1;
    float m_smoothedDelay = 0.0f;
    float m_depth = 0.0f;
    float m_depthTarget = 0.0f;
    float m_phase = 0.0f;
    float m_depthParameter = 0.0f;
    float m_sampleRate = 44100.0f;
    float m_rateFactor = 1.0f;
    float m_gate = 1.0f;
    float m_gateTarget = 1.0f;
};

} // namespace DSP::FX
