// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/chorus_voice.h"

#include <algorithm>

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
