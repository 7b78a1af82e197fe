// SPDX-License-Identifier: GPL-3.0-or-later
// One modulated delay voice of the chorus: a 19,200-sample line read with linear interpolation
// at offset + time x (1 + depth x (lfo + 1) / 2) samples, the three values gliding toward
// their targets so parameter steps do not click.
#pragma once

#include "dsp/delay/delay_buffer.h"
#include "dsp/modulation/modulation_oscillator.h"

#include <algorithm>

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

    inline float process(float x);

    // The delay the last process read at, in samples behind the newest one.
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

// audio thread
inline float CChorusVoice::process(float x) {
    m_offset += kGuard + (m_offsetTarget - m_offset) * kGlide;
    m_time += kGuard + (m_timeTarget - m_time) * kGlide;
    m_depth += kGuard + (m_depthTarget - m_depth) * kGlide;
    const float l = static_cast<float>(m_oscillator.tick());
    float d = m_offset + m_time + ((l + 1.0f) * 0.5f * m_depth) * m_time + 1.0f;
    d = std::clamp(d, 0.0f, kLongest);
    m_lastDelay = d + 1.0f;

    float* s = m_line.data();
    const int w = m_line.position();
    const int k = static_cast<int>(d);
    const float f = d - static_cast<float>(k);
    // Stored m samples ago: slot w - m, wrapped.
    int a = w - (k + 1);
    if (a < 0) {
        a += kLineLength;
    }
    int b = a - 1;
    if (b < 0) {
        b += kLineLength;
    }
    const float y = (1.0f - f) * s[a] + f * s[b];
    s[w] = x;
    m_line.setPosition(w + 1 == kLineLength ? 0 : w + 1);
    return y;
}
