// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/libfx/cross_fade.h"

#include <algorithm>
#include <cmath>

namespace libFX {

namespace {
// Mixes dry into wet through two clamped ramps, gliding the mix per sample while it is away from
// its target and using fixed gains once it has settled.
float wetGain(float mix) {
    return std::clamp(2.0f * mix, 0.0f, 1.0f);
}
float dryGain(float mix) {
    // At a mix of 0.75 dry is at 0.5 while wet is already at 1.
    return std::clamp(2.0f * (1.0f - mix), 0.0f, 1.0f);
}
} // namespace

void CCrossFade::process(const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int count) {
    if (std::fabs(m_target - m_current) >= kSettled) {
        for (int i = 0; i < count; ++i) {
            // Covers 0.5 % of the remaining distance per sample, about 63 % after 200 samples.
            m_current += (m_target - m_current) * kGlide;
            const float w = wetGain(m_current), d = dryGain(m_current);
            wetLeft[i] = wetLeft[i] * w + dryLeft[i] * d;
            wetRight[i] = wetRight[i] * w + dryRight[i] * d;
        }
        return;
    }
    m_current = m_target;
    const float w = wetGain(m_target), d = dryGain(m_target);
    for (int i = 0; i < count; ++i) {
        wetLeft[i] = wetLeft[i] * w + dryLeft[i] * d;
        wetRight[i] = wetRight[i] * w + dryRight[i] * d;
    }
}

} // namespace libFX
