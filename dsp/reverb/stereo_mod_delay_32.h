// SPDX-License-Identifier: GPL-3.0-or-later
// Two cross-coupled, damped feedback delays whose read taps are swept by sine LFOs: the reverb
// engine's input and early modulated delays. Each channel's feedback comes from the other
// channel's damped output. The rings are part of the object.
#pragma once

#include "dsp/reverb/sine_lfo_32.h"

class CStereoModDelay_32 {
public:
    // Positions 1 .. kRingLength are used; position 0 mirrors kRingLength for interpolation.
    static constexpr int kRingLength = 34000;

    CStereoModDelay_32();
    virtual ~CStereoModDelay_32() = default;

    // a, b in 0 .. 1: 0.05 Hz to 20 Hz, rounded to whole-sample periods.
    void setRates(float a, float b);
    // a, b in 0 .. 1: sweeps of up to 50 ms.
    void setDepths(float a, float b);
    // Call after setFeedbackDelays: the feedback gains depend on the delays.
    void setDamping(float a, double g);
    void setFeedbackDelays(float msLeft, float msRight);
    void setSampleRate(float rate);
    void clear();
    // audio thread: in place allowed.
    void process(const float* inL, const float* inR, float* outL, float* outR, int count);

    int periodLeft() const { return m_period[0]; }
    int periodRight() const { return m_period[1]; }
    int depthLeft() const { return m_depth[0]; }
    int depthRight() const { return m_depth[1]; }
    int feedbackDelayLeft() const { return m_feedbackDelay[0]; }
    int feedbackDelayRight() const { return m_feedbackDelay[1]; }
    float feedbackGainLeft() const { return m_feedbackGain[0]; }

private:
    void clearRing(int side, int from, int to);

    float m_ring[2][kRingLength + 1];
    int m_writePosition[2];
    float m_currentDelay[2];
    float m_targetDelay[2];
    int m_period[2];
    int m_depth[2];
    float m_halfDepth[2];
    int m_feedbackDelay[2];
    float m_dampingState[2];
    float m_stateCoefficient[2];
    float m_inputCoefficient[2];
    float m_feedbackGain[2];
    float m_sampleRate;
    CSineLFO_32 m_lfo[2];
};
