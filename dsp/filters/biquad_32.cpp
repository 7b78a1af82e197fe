// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/biquad_32.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Turns a cutoff and a damping into coefficients and runs them as a direct-form-II section, with
// two state values kept beside the coefficients in one Set. A design copies the live Set, state
// included, to m_old and raises the pending flag. The next process call that has samples runs both
// Sets on the same input, blends the results and drops the flag.
constexpr float kPi = 3.1415927f;
// tan(pi * fc / rate) has its pole at half the rate; at 0.499 of the rate k stays finite, at about
// 318.
constexpr float kMaxCutoffFraction = 0.499f;
constexpr float kFlushThreshold = 1e-34f;

// Zeroes state too small to matter, so a decaying tail does not linger in slow denormal floats.
float flushed(float v) {
    return (v > -kFlushThreshold && v < kFlushThreshold) ? 0.0f : v;
}

} // namespace

CBiQuad_32::CBiQuad_32()
    : m_inverseRate(1.0f / 44100.0f), m_current{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      m_transitionPending(0), m_scratch{}, m_old{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {}

void CBiQuad_32::setSampleRate(float rate) {
    m_inverseRate = 1.0f / rate;
}

void CBiQuad_32::setLowPass(float cutoff, float damping) {
    design(true, cutoff, damping);
}

void CBiQuad_32::setHighPass(float cutoff, float damping) {
    design(false, cutoff, damping);
}

void CBiQuad_32::design(bool lowPass, float cutoff, float damping) {
    // Several designs before a block keep the set that was active before the first of them.
    if (m_transitionPending != 1)
        m_old = m_current;
    m_transitionPending = 1;

    const float rate = 1.0f / m_inverseRate;
    const float fc = std::min(cutoff, kMaxCutoffFraction * rate);
    // w1 and w2 of m_current are left alone, so the new filter starts from the state of the old
    // one.
    const float k = std::tan(kPi * fc * m_inverseRate);
    const float k2 = k * k;
    const float d = 1.0f + damping * k + k2;
    // At a quarter of the rate k is 1; damping 1.414 gives d = 3.414 and low-pass b values 0.293,
    // 0.586, 0.293, a gain of 1 at 0 Hz.
    if (lowPass) {
        m_current.b0 = k2 / d;
        m_current.b1 = 2.0f * k2 / d;
        m_current.b2 = k2 / d;
    } else {
        m_current.b0 = 1.0f / d;
        m_current.b1 = -2.0f / d;
        m_current.b2 = 1.0f / d;
    }
    // Both feedback values carry the opposite sign of the usual denominator, because run adds
    // them.
    m_current.c1 = -2.0f * (k2 - 1.0f) / d;
    m_current.c2 = -(1.0f - damping * k + k2) / d;
}

void CBiQuad_32::reset() {
    m_current.w1 = m_current.w2 = 0.0f;
    m_old.w1 = m_old.w2 = 0.0f;
    std::fill(std::begin(m_scratch), std::end(m_scratch), 0.0f);
}

void CBiQuad_32::run(Set& s, const float* input, float* output, int count) {
    float w1 = s.w1, w2 = s.w2;
    for (int i = 0; i < count; ++i) {
        // input[i] is read before output[i] is written, which is what lets both point to the same
        // buffer.
        const float w = input[i] + s.c1 * w1 + s.c2 * w2;
        output[i] = s.b0 * w + s.b1 * w1 + s.b2 * w2;
        w2 = w1;
        w1 = w;
    }
    s.w1 = w1;
    s.w2 = w2;
}

float CBiQuad_32::process(const float* input, float* output, int count) {
    if (count > 0) {
        if (m_transitionPending == 1) {
            const int m = std::min(count, kTransitionLength);
            // The old set must run first: with input and output shared, the second run overwrites
            // the input.
            run(m_old, input, m_scratch, m);
            run(m_current, input, output, count);
            const int oldOnly = std::min(m, kOldOnlyLength);
            for (int i = 0; i < oldOnly; ++i)
                output[i] = m_scratch[i];
            if (m > kOldOnlyLength) {
                const int fade = m - kOldOnlyLength;
                const float step = 1.0f / static_cast<float>(fade);
                // A block of 40 or more fades over samples 10 to 39 in steps of 1/30, from all old
                // at i = 0 to 29/30 new at the end; a block of 16 fades in steps of 1/6.
                for (int i = 0; i < fade; ++i) {
                    const float wNew = static_cast<float>(i) * step;
                    const float wOld = static_cast<float>(fade - i) * step;
                    output[kOldOnlyLength + i] =
                        wNew * output[kOldOnlyLength + i] + wOld * m_scratch[kOldOnlyLength + i];
                }
            }
            m_transitionPending = 0;
        } else {
            run(m_current, input, output, count);
        }
    }
    m_old.w1 = flushed(m_old.w1);
    m_current.w1 = flushed(m_current.w1);
    return m_current.w1;
}
