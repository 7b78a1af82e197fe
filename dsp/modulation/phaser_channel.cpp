// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/phaser_channel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Added to the chain's input: the all-pass sections pass it as a tiny DC level, so neither
// their states nor the feedback decay into subnormals after the input falls silent.
constexpr float kDenormalGuard = 1e-19f;
} // namespace

CPhaserChannel::CPhaserChannel() {
    m_lfo.setWaveform(CModulationOscillator::kTriangle);
    clear();
}

void CPhaserChannel::setSections(int sections) {
    m_sections = std::clamp(sections, 0, kMaxSections);
}

void CPhaserChannel::clear() {
    std::fill(std::begin(m_state), std::end(m_state), 0.0f);
    m_counter = 0;
    m_coefficient = 0.0f;
    m_last = 0.0f;
    m_lfo.restart();
}

void CPhaserChannel::updateCoefficient(float l) {
    const float s = ((l * m_offsetScale + m_offsetAdd) * 0.9f + 1.0f) * 0.5f * m_curve;
    const float d = std::clamp(m_depth * 255.0f, 1.0f, 255.0f);
    const float curve = (std::exp(s) - 1.0f) / (std::exp(m_curve) - 1.0f);
    m_coefficient = m_low + (m_high - m_low) * (1.0f - curve / 255.0f * d);
}

float CPhaserChannel::begin(float x) {
    // The offset joins the input first, off the feedback's chain of dependent steps.
    const float y = m_last * m_feedback + (x + kDenormalGuard);
    const float l = static_cast<float>(m_lfo.tick());
    if (++m_counter == kUpdateInterval) {
        m_counter = 0;
        updateCoefficient(l);
    }
    return y;
}

float CPhaserChannel::finish(float y) {
    m_last = y;
    return std::clamp(y, -1.0f, 1.0f);
}

namespace {
// One first-order all-pass section: v[n] = x[n] + a v[n-1], y[n] = v[n-1] - a v[n], the output
// written as (1 - a^2) v[n-1] - a x[n] so that it waits on the input for one multiply-add only.
inline float section(float y, float a, float b, float& state) {
    const float old = state;
    state = y + a * old;
    return b * old - a * y;
}
} // namespace

void CPhaserChannel::processPair(CPhaserChannel& left, CPhaserChannel& right, float xl, float xr, float* wl,
                                 float* wr) {
    float yl = left.begin(xl);
    float yr = right.begin(xr);
    const float al = left.m_coefficient;
    const float ar = right.m_coefficient;
    const float bl = 1.0f - al * al;
    const float br = 1.0f - ar * ar;
    const int shared = std::min(left.m_sections, right.m_sections);
    for (int k = 0; k < shared; ++k) {
        yl = section(yl, al, bl, left.m_state[k]);
        yr = section(yr, ar, br, right.m_state[k]);
    }
    for (int k = shared; k < left.m_sections; ++k) {
        yl = section(yl, al, bl, left.m_state[k]);
    }
    for (int k = shared; k < right.m_sections; ++k) {
        yr = section(yr, ar, br, right.m_state[k]);
    }
    *wl = left.finish(yl);
    *wr = right.finish(yr);
}
