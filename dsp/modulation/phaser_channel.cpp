// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/phaser_channel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

float CPhaserChannel::process(float x) {
    float y = m_last * m_feedback + x;
    const float l = static_cast<float>(m_lfo.tick());
    if (++m_counter == kUpdateInterval) {
        m_counter = 0;
        updateCoefficient(l);
    }
    const float a = m_coefficient;
    for (int k = 0; k < m_sections; ++k) {
        const float old = m_state[k];
        const float v = y + a * old;
        m_state[k] = v;
        y = old - a * v;
    }
    m_last = y;
    return std::clamp(y, -1.0f, 1.0f);
}
