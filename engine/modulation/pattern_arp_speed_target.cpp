// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp_speed_target.h"

#include "engine/modulation/pattern_arp.h"

#include <algorithm>

void CPatternArpSpeedModTarget::add(float value, int channel) {
    // The sum is clamped after each call, so the order of additions can change the result.
    float& channelValue = modulation[channel & 1];
    channelValue = std::clamp(channelValue + value, -1.0f, 1.0f);
}

void CPatternArpSpeedModTarget::apply() {
    const double c0 = std::clamp(modulation[0], -1.0f, 1.0f);
    const double c1 = std::clamp(modulation[1], -1.0f, 1.0f);
    // Both channels at 1 give -1, which the floor lifts to 0.02 for a multiplier of 50; both at -1
    // give 3, a multiplier of one third.
    const double divisor = (1.0 - c0) - c1;
    arp->setSpeedMultiplier(1.0 / std::max(kMinDivisor, divisor));
}
