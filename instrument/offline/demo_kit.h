// SPDX-License-Identifier: GPL-3.0-or-later
// The drum kit the offline host's demo beat plays: which pad holds which synthesised sound, and
// how each of those pads is set through its parameters (one of them through its filter envelope).
#pragma once

#include "instrument/offline/drum_synth.h"

#include <cstdint>
#include <string>

class CJTV_Sampler;

struct DemoKitPad {
    int32_t pad; // 0-based; its MIDI channel too
    DemoDrum drum;
};

inline constexpr DemoKitPad kDemoKit[] = {
    {0, DemoDrum::kKick},    {1, DemoDrum::kSnare}, {2, DemoDrum::kClosedHat},
    {3, DemoDrum::kOpenHat}, {4, DemoDrum::kClap},  {5, DemoDrum::kTom},
};

// The drum whose pad plays through its filter envelope.
inline constexpr DemoDrum kDemoFilteredDrum = DemoDrum::kTom;

// The pad the kit puts the drum on; -1 for none.
int32_t demoKitPad(DemoDrum drum);

// Synthesises the kit at the instrument's sample rate, loads each sound onto its pad as a WAV
// image and sets the pad's parameters: every row to its default, then the kit's own settings.
// Pads the edition lacks are left out. False with a message in error when a sound cannot load.
bool loadDemoKit(CJTV_Sampler& instrument, std::string& error);
