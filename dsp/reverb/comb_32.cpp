// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/comb_32.h"

#include "dsp/reverb/reverb_constants.h"

#include <algorithm>
#include <cmath>

// Plays a delay buffer into the accumulator and refills it with the damped mix of that output and
// a scaled ring sample, times a negative feedback. attachRing comes before setInputOffset, which
// needs the ring's base and length to place the read. Both prepare pending values that process
// takes over at the start of its next block. m_oneMinusDamping starts at 0, so ring input enters
// the loop only once setDecay has been called.
CComb_32::CComb_32(int capacity)
    : m_cleared(1), m_ringChangePending(0), m_length(std::max(kMinLength, capacity)),
      m_capacity(std::max(kMinLength, capacity)), m_feedback(0.6f), m_buffer(new float[m_capacity]()), m_position(0),
      m_remaining(m_length), m_ringBase(nullptr), m_activeRead(0), m_activeRingLength(0), m_pendingRead(0),
      m_pendingRingLength(0), m_inputOffset(0), m_inputGain(1.0f), m_inputBias(1.0f), m_shortAmount(0.0f),
      m_shortThreshold(3000), m_decay(0.9), m_state(0.0f), m_damping(0.0f), m_oneMinusDamping(0.0f) {}

CComb_32::~CComb_32() {
    delete[] m_buffer;
}

void CComb_32::updateInputGain() {
    const float base = static_cast<float>(std::pow(m_decay, m_inputOffset)) + m_inputBias;
    if (m_length < m_shortThreshold) {
        // Combs shorter than the threshold are fed more quietly, down to o at length 0.
        const float o = 0.25f + 0.75f * (1.0f - m_shortAmount);
        // The factor rises in a straight line and meets 1 at the threshold, so there is no jump
        // there. With amount 1, threshold 3000 and length 1500, o is 0.25 and the factor 0.625.
        m_inputGain = base * (o + static_cast<float>(m_length) * (1.0f - o) / static_cast<float>(m_shortThreshold));
    } else {
        m_inputGain = base;
    }
}

int CComb_32::wrappedIndex(long index, int ringLength) const {
    if (ringLength <= 0)
        return 0;
    index %= ringLength;
    // The remainder keeps the sign of index: -3 in a ring of 100 stays -3 and becomes 97.
    return static_cast<int>(index < 0 ? index + ringLength : index);
}

void CComb_32::setLength(int n) {
    const int limited = std::max(kMinLength, std::min(n, m_capacity));
    int remaining = m_remaining + limited - m_length;
    if (remaining <= 0) {
        m_position = 0;
        remaining = limited;
    }
    m_remaining = remaining;
    m_length = limited;
    std::fill(m_buffer + limited, m_buffer + m_capacity, 0.0f);
    // A sample passes the feedback once per trip of limited samples, so the per-sample decay is
    // raised to that power: 0.9 over 10 samples gives about -0.35.
    m_feedback = -std::pow(static_cast<float>(m_decay), static_cast<float>(limited));
    updateInputGain();
}

void CComb_32::setDecay(float a, double g) {
    m_decay = g;
    m_feedback = -static_cast<float>(std::pow(g, m_length));
    m_damping = a;
    m_oneMinusDamping = 1.0f - a;
    m_state = 0.0f;
}

void CComb_32::setInputOffset(int offset, const float* ringWritePosition) {
    // Integer division drops the remainder: at length 1000 an offset of 2500 becomes 2000.
    const int rounded = m_length * (offset / m_length);
    if (m_ringBase != nullptr && ringWritePosition != nullptr)
        m_pendingRead = wrappedIndex(static_cast<long>(ringWritePosition - m_ringBase) + rounded, m_pendingRingLength);
    m_inputOffset = rounded;
    m_ringChangePending = 1;
    updateInputGain();
}

void CComb_32::attachRing(float* ringBase, int ringLength) {
    m_pendingRingLength = ringBase != nullptr ? std::max(0, ringLength) : 0;
    m_ringBase = ringBase;
    // With no write position to go by, the read starts at the offset counted from the ring's base.
    // A null ring gives length 0 and index 0, and process then runs on without input.
    m_pendingRead = wrappedIndex(m_inputOffset, m_pendingRingLength);
    updateInputGain();
    m_ringChangePending = 1;
}

void CComb_32::setInputBias(float bias) {
    m_inputBias = bias;
    updateInputGain();
}

void CComb_32::setShortCompensation(float amount, int threshold) {
    m_shortAmount = amount;
    m_shortThreshold = threshold;
    updateInputGain();
}

void CComb_32::clear() {
    std::fill(m_buffer, m_buffer + m_capacity, 0.0f);
    m_state = 0.0f;
    m_cleared = 1;
}

void CComb_32::process(float* accumulator, int count) {
    if (m_ringChangePending) {
        m_activeRead = m_pendingRead;
        m_activeRingLength = m_pendingRingLength;
        m_ringChangePending = 0;
    }
    if (m_length == 0)
        return;
    const float* ring = m_activeRingLength > 0 ? m_ringBase : nullptr;
    float s = m_state;
    for (int i = 0; i < count; ++i) {
        const float v = m_buffer[m_position];
        accumulator[i] += v;
        float x = 0.0f;
        if (ring != nullptr) {
            x = ring[m_activeRead];
            // Steps down because the ring is filled downwards, which keeps the distance to the
            // write position constant.
            m_activeRead = m_activeRead == 0 ? m_activeRingLength - 1 : m_activeRead - 1;
        }
        s = (v + m_inputGain * x) * m_oneMinusDamping + m_damping * s;
        m_buffer[m_position] = static_cast<float>(static_cast<double>(m_feedback * s) + Reverb::kDenormalGuard);
        ++m_position;
        if (--m_remaining <= 0) {
            m_position = 0;
            m_remaining = m_length;
        }
    }
    // Ends a decayed filter state at exactly 0 instead of letting it shrink on into denormal
    // numbers.
    if (std::fabs(s) < Reverb::kFlushThreshold)
        s = 0.0f;
    m_state = s;
    m_cleared = 0;
}
