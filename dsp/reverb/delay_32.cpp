// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/delay_32.h"

#include <algorithm>

// Swaps each input sample with the one stored in its slot a full turn earlier, so the wrap point
// sets the delay.
CDelay_32::CDelay_32(int capacity)
    : m_buffer(new float[std::max(1, capacity)]()), m_position(0), m_length(std::max(1, capacity)),
      m_capacity(std::max(1, capacity)) {}

CDelay_32::~CDelay_32() {
    delete[] m_buffer;
}

void CDelay_32::setLength(int n) {
    m_length = std::clamp(n, 0, m_capacity);
    std::fill(m_buffer + m_length, m_buffer + m_capacity, 0.0f);
}

void CDelay_32::clear() {
    std::fill(m_buffer, m_buffer + m_capacity, 0.0f);
}

void CDelay_32::process(const float* input, float* output, int count) {
    const int wrap = std::max(1, m_length);
    for (int i = 0; i < count; ++i) {
        const float x = input[i];
        output[i] = m_buffer[m_position];
        m_buffer[m_position] = x;
        // The test is >= because setLength may leave the position past the new end: from 500 with
        // length 100, one sample uses slot 500, then the position returns to 0.
        if (++m_position >= wrap)
            m_position = 0;
    }
}
