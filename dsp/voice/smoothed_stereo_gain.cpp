// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/smoothed_stereo_gain.h"

#include "framework/nubra/audio_buses.h"
#include "platform/ipp/ipp_vector.h"

#include <cmath>

namespace {
// Keeps the glides out of denormal numbers.
constexpr float kDenormalGuard = 1e-19f;
// Closer than this to their targets, the targets scale the block directly.
constexpr float kSettledDistance = 0.001f;
} // namespace

void CSmoothedStereoGain::process(const AudioStereoBus& bus, int count) {
    if (count <= 0) {
        return;
    }
    if (std::fabs(m_gainTarget - m_gain) <= kSettledDistance && std::fabs(m_leftTarget - m_left) <= kSettledDistance &&
        std::fabs(m_rightTarget - m_right) <= kSettledDistance) {
        // A factor of one leaves every sample as it is.
        const float left = m_leftTarget * m_gainTarget, right = m_gainTarget * m_rightTarget;
        if (left != 1.0f) {
            ipp::mulConstInPlace(left, bus.left, count);
        }
        if (right != 1.0f) {
            ipp::mulConstInPlace(right, bus.right, count);
        }
        return;
    }
    float g = m_gain, l = m_left, r = m_right;
    const float a = m_coefficient;
    float* left = bus.left;
    float* right = bus.right;
    for (int i = 0; i < count; ++i) {
        g = g + kDenormalGuard + (m_gainTarget - g) * a;
        l = l + kDenormalGuard + (m_leftTarget - l) * a;
        r = r + kDenormalGuard + (m_rightTarget - r) * a;
        left[i] *= g * l;
        right[i] *= g * r;
    }
    m_gain = g;
    m_left = l;
    m_right = r;
}
