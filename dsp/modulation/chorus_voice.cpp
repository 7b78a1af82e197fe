// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/chorus_voice.h"

#include <algorithm>

// Adds a delayed, slowly swept copy of its input to a running sum. The setters only store targets;
// accumulate moves the live values towards them and carries them, with the line position, from one
// block to the next. The constructor sets up the oscillator before calling reset, which makes the
// live values equal their targets.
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
    m_depth = m_depthTarget;
    m_offset = m_offsetTarget;
    m_lastDelay = 0.0f;
}

void CChorusVoice::accumulate(const float* input, float* sum, int n) {
    // The state in locals for the run: the loop then keeps it in registers.
    float offset = m_offset, time = m_time, depth = m_depth;
    const float offsetTarget = m_offsetTarget, timeTarget = m_timeTarget, depthTarget = m_depthTarget;
    float* s = m_line.data();
    int w = m_line.position();
    float d = m_lastDelay - 1.0f;
    for (int i = 0; i < n; ++i) {
        // The tiny constant keeps a value gliding to 0 out of the denormal range: it settles near
        // 1e-19 / 0.0005 = 2e-16.
        offset += kGuard + (offsetTarget - offset) * kGlide;
        time += kGuard + (timeTarget - time) * kGlide;
        depth += kGuard + (depthTarget - depth) * kGlide;
        const float l = static_cast<float>(m_oscillator.tick());
        d = std::clamp(offset + time + ((l + 1.0f) * 0.5f * depth) * time + 1.0f, 0.0f, kLongest);
        const int k = static_cast<int>(d);
        const float f = d - static_cast<float>(k);
        // With w = 0 and d = 2.25, k is 2 and a wraps from -3 to 19197; the sum gets 0.75 *
        // s[19197] + 0.25 * s[19196].
        int a = w - (k + 1);
        if (a < 0) {
            a += kLineLength;
        }
        const int b = a == 0 ? kLineLength - 1 : a - 1;
        sum[i] += (1.0f - f) * s[a] + f * s[b];
        s[w] = input[i];
        w = w + 1 == kLineLength ? 0 : w + 1;
    }
    m_offset = offset;
    m_time = time;
    m_depth = depth;
    m_line.setPosition(w);
    m_lastDelay = d + 1.0f;
}
