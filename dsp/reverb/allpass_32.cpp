// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/allpass_32.h"

#include "dsp/reverb/reverb_constants.h"

#include <algorithm>

// Reads the sample stored m_length steps earlier, outputs it less g times the input, and stores
// the input plus g times that output. Between samples m_position and m_remaining add up to
// m_length, and setLength keeps that sum when it changes the length.
CAllpass_32::CAllpass_32()
    : m_cleared(1), m_length(200), m_coefficient(-0.5f), m_buffer{}, m_position(0), m_remaining(200) {}

void CAllpass_32::setLength(int n) {
    const unsigned u = static_cast<unsigned>(n);
    const int limited = static_cast<int>(std::clamp(u, unsigned(kMinLength), unsigned(kMaxLength)));
    // At length 200 and position 150, 50 samples remain; a new length of 180 leaves 30, while 100
    // gives -50, so the line restarts at 0.
    int remaining = m_remaining + limited - m_length;
    // A remaining count of 0 would never be reached again by the countdown.
    if (remaining <= 0) {
        m_position = 0;
        remaining = limited;
    }
    m_remaining = remaining;
    m_length = limited;
    // Zeroed so that a later, longer length does not bring back old samples.
    std::fill(m_buffer + limited, m_buffer + kMaxLength, 0.0f);
}

void CAllpass_32::setCoefficient(float g) {
    m_coefficient = std::clamp(g, -1.0f, 1.0f);
}

void CAllpass_32::clear() {
    std::fill(m_buffer, m_buffer + kMaxLength, 0.0f);
    m_cleared = 1;
}

void CAllpass_32::process(const float* input, float* output, int count) {
    const float g = m_coefficient;
    for (int i = 0; i < count; ++i) {
        const float x = input[i];
        const float b = m_buffer[m_position];
        const float y = b - g * x;
        m_buffer[m_position] = static_cast<float>(static_cast<double>(g * y + x) + Reverb::kDenormalGuard);
        output[i] = y;
        ++m_position;
        if (--m_remaining <= 0) {
            m_position = 0;
            m_remaining = m_length;
        }
    }
    m_cleared = 0;
}
