// SPDX-License-Identifier: GPL-3.0-or-later
// One modulated delay voice of the chorus: a 19,200-sample line read with linear interpolation
// at offset + time x (1 + depth x (lfo + 1) / 2) samples, the three values gliding toward
// their targets so parameter steps do not click.
#pragma once

#include "dsp/delay/delay_buffer.h"
#include "dsp/modulation/modulation_oscillator.h"

// audio thread: process and the setters allocate nothing.
class CChorusVoice {
public:
    static constexpr int kLineLength = 19200;
    static constexpr float kGlide = 0.0005f;

    CChorusVoice();

    // Restarts the oscillator.
    void setSampleRate(float rate);
    void setRate(float hz) { m_oscillator.setRate(hz); }
    void setTimeTarget(float samples) { m_timeTarget = samples; }
    void setDepthTarget(float depth) { m_depthTarget = depth; }
    void setOffsetTarget(float samples) { m_offsetTarget = samples; }
    // Clears the line, restarts the oscillator and jumps the base time to its target.
    void reset();

    float process(float x);

    // The delay the last process read at, in samples behind the newest one.
    float lastDelay() const { return m_lastDelay; }

private:
    CDelayBuffer m_line{kLineLength};
    CModulationOscillator m_oscillator;
    float m_timeTarget = 1.0f, m_time = 1.0f;
    float m_depthTarget = 0.5f, m_depth = 0.5f;
    float m_offsetTarget = 0.0f, m_offset = 0.0f;
    float m_lastDelay = 0.0f;
};
