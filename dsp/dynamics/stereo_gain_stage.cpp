// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/dynamics/stereo_gain_stage.h"

#include "framework/nubra/audio_buses.h"
#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr float kGainGlide = 0.005f;
constexpr double kDenormalGuard = 1e-19;
// Below this distance from the target the gain counts as settled.
constexpr double kSettledDistance = 1e-4;
} // namespace

void CStereoGainStage::setShaping(float amount, float lower, float upper) {
    m_shaping = amount;
    m_lower = lower;
    m_upper = upper;
}

float CStereoGainStage::shaped(float current) const {
    const float t = m_shaping > 0.0f ? m_shaping * (m_upper - current) : m_shaping * (current - m_lower);
    return current + t;
}

template <bool Metered> void CStereoGainStage::run(const AudioStereoBus& bus, unsigned count) {
    if (count == 0) {
        return;
    }
    float* left = bus.left;
    float* right = bus.right;
    if (std::fabs(static_cast<double>(m_target) - kDenormalGuard - m_current) >= kSettledDistance) {
        float current = m_current;
        for (unsigned i = 0; i < count; ++i) {
            current += (m_target - current) * kGainGlide;
            const float gain = shaped(current);
            left[i] *= gain;
            right[i] *= gain;
            if constexpr (Metered) {
                m_leftMin = std::min(m_leftMin, left[i]);
                m_leftMax = std::max(m_leftMax, left[i]);
                m_rightMin = std::min(m_rightMin, right[i]);
                m_rightMax = std::max(m_rightMax, right[i]);
            }
        }
        m_current = current;
        return;
    }
    const float gain = m_target + (shaped(m_current) - m_current);
    // The vector library counts in 32 bits.
    const int n = static_cast<int>(std::min<unsigned>(count, INT_MAX));
    ipp::mulConstInPlace(gain, left, n);
    ipp::mulConstInPlace(gain, right, n);
    if constexpr (Metered) {
        float lo = 0.0f, hi = 0.0f;
        ipp::min(left, n, &lo);
        ipp::max(left, n, &hi);
        m_leftMin = std::min(m_leftMin, lo);
        m_leftMax = std::max(m_leftMax, hi);
        ipp::min(right, n, &lo);
        ipp::max(right, n, &hi);
        m_rightMin = std::min(m_rightMin, lo);
        m_rightMax = std::max(m_rightMax, hi);
    }
}

void CStereoGainStage::process(const AudioStereoBus& bus, unsigned count) {
    run<false>(bus, count);
}

void CStereoGainStage::processMetered(const AudioStereoBus& bus, unsigned count) {
    run<true>(bus, count);
}

void CStereoGainStage::getPeaks(float* left, float* right) const {
    // Both extremes count, so a block that only swings negative still shows on the meter.
    *left = std::max(std::fabs(m_leftMin), std::fabs(m_leftMax));
    *right = std::max(std::fabs(m_rightMin), std::fabs(m_rightMax));
}

void CStereoGainStage::resetPeaks() {
    m_leftMin = m_leftMax = m_rightMin = m_rightMax = 0.0f;
}
