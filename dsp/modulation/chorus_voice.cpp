// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/chorus_voice.h"

#include <algorithm>

namespace {
constexpr float kDenormalGuard = 1e-19f;
// The read spans d + 1 and d + 2 samples back; past N - 3 the second one would be the sample
// just written instead of the oldest.
constexpr float kLongestDelay = static_cast<float>(CChorusVoice::kLineLength - 3);
} // namespace

CChorusVoice::CChorusVoice() {
    m_oscillator.setWaveform(CModulationOscillator::kSine);
    m_oscillator.setSampleRate(44100.0);
    m_oscillator.setRate(1.0);
    reset();
}

void CChorusVoice::setSampleRate(float rate) {
    m_oscillator.setSampleRate(rate);
}

void CChorusVoice::reset() {
    m_line.clear();
    m_oscillator.restart();
    m_time = m_timeTarget;
}

float CChorusVoice::process(float x) {
    m_offset += kDenormalGuard + (m_offsetTarget - m_offset) * kGlide;
    m_time += kDenormalGuard + (m_timeTarget - m_time) * kGlide;
    m_depth += kDenormalGuard + (m_depthTarget - m_depth) * kGlide;
    const float l = static_cast<float>(m_oscillator.tick());
    float d = m_offset + m_time + ((l + 1.0f) * 0.5f * m_depth) * m_time + 1.0f;
    d = std::clamp(d, 0.0f, kLongestDelay);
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
