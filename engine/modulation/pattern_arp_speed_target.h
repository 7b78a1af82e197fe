// SPDX-License-Identifier: GPL-3.0-or-later
// The matrix target that speeds up or slows down a pad's arpeggiator. The arpeggiator makes and
// releases it; the pad files it in its matrix under "Arpeggiator / Trance Gate".
#pragma once

#include "engine/modulation/mod_interfaces.h"

class CPatternArp;

// audio thread: every operation runs inside the audio lock.
class CPatternArpSpeedModTarget final : public IModTarget {
public:
    // The slowest and fastest multipliers are 1 / 1.0 x 2 and 1 / kMinDivisor.
    static constexpr double kMinDivisor = 0.02;

    // modulation: the arpeggiator's two channel floats.
    CPatternArpSpeedModTarget(CPatternArp* arp, float* modulation) : arp(arp), modulation(modulation) {}

    const char* getName() override { return "Arp. Speed Modifier"; }
    const char* getId() override { return "MMX_ARP_SPEED"; }
    float get(int channel) override { return modulation[channel & 1]; }
    void set(float value, int channel) override { modulation[channel & 1] = value; }
    void add(float value, int channel) override;
    // Speed multiplier := 1 / max(0.02, (1 - c0) - c1).
    void apply() override;

private:
    CPatternArp* arp;
    float* modulation;
};
