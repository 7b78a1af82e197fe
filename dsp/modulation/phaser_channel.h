// SPDX-License-Identifier: GPL-3.0-or-later
// One channel of the phaser: up to 24 first-order all-pass sections sharing one coefficient,
// with feedback around the chain. A triangle LFO sweeps the coefficient through an exponential
// curve between a low and a high bound; the coefficient is recomputed every 20 samples.
#pragma once

#include "dsp/modulation/modulation_oscillator.h"

// audio thread: process and the setters allocate nothing.
class CPhaserChannel {
public:
    static constexpr int kMaxSections = 24;
    static constexpr int kUpdateInterval = 20;

    CPhaserChannel();

    CModulationOscillator& lfo() { return m_lfo; }
    void setFeedback(float feedback) { m_feedback = feedback; }
    void setDepth(float depth) { m_depth = depth; }
    // Taken into 0..24.
    void setSections(int sections);
    void setBounds(float low, float high) {
        m_low = low;
        m_high = high;
    }
    void setOffset(float add, float scale) {
        m_offsetAdd = add;
        m_offsetScale = scale;
    }
    // Zeroes the sections, the counter, the coefficient and the feedback source; restarts the
    // LFO.
    void clear();

    // Both channels of a stereo pair on one sample each; the two chains run interleaved.
    static void processPair(CPhaserChannel& left, CPhaserChannel& right, float xl, float xr, float* wl, float* wr);

    float coefficient() const { return m_coefficient; }
    int sections() const { return m_sections; }

private:
    void updateCoefficient(float l);
    // Steps 1 to 3 of a sample: the chain input, with the LFO advanced and the coefficient
    // updated on its interval.
    float begin(float x);
    float finish(float y);

    CModulationOscillator m_lfo;
    float m_feedback = 0.0f;
    float m_depth = 0.3f;
    int m_sections = 16;
    int m_counter = 0;
    float m_state[kMaxSections] = {};
    float m_coefficient = 0.0f;
    float m_last = 0.0f;
    float m_low = 0.1f;
    float m_high = 0.9f;
    float m_curve = 1.0f;
    float m_offsetAdd = 0.0f;
    float m_offsetScale = 1.0f;
};
