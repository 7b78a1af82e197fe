// SPDX-License-Identifier: GPL-3.0-or-later
// One modulated delay voice of the chorus: a 19,200-sample line read with linear interpolation
// at offset + time x (1 + depth x (lfo + 1) / 2) samples, the three values gliding toward
// their targets so parameter steps do not click.
#pragma once

#include "dsp/delay/delay_buffer.h"
#include "dsp/modulation/modulation_oscillator.h"

// audio thread: accumulate and the setters allocate nothing.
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

    // Adds the voice's output for n input samples into sum, sample by sample: glide the
    // offset, time and depth, step the oscillator, read at offset + time x (1 + depth x
    // (lfo + 1) / 2) + 1 samples (the input d + 1 samples ago, linearly interpolated), then
    // store the input.
    void accumulate(const float* input, float* sum, int n);

    // The delay the last sample was read at, in samples behind the newest one.
    float lastDelay() const { return m_lastDelay; }

    static constexpr float kGuard = 1e-19f;
    // The read spans d + 1 and d + 2 samples back; past N - 3 the second one would be the
    // sample just written instead of the oldest.
    static constexpr float kLongest = static_cast<float>(kLineLength - 3);

private:
    CDelayBuffer m_line{kLineLength};
    CModulationOscillator m_oscillator;
    float m_timeTarget = 1.0f, m_time = 1.0f;
    float m_depthTarget = 0.5f, m_depth = 0.5f;
    float m_offsetTarget = 0.0f, m_offset = 0.0f;
    float m_lastDelay = 0.0f;
};
