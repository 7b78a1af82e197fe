// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesises the drum sounds of the offline host's demo kit, so that the demo needs no sample
// files: each sound is one recipe row (a pitched body whose pitch falls, and filtered noise in one
// or more bursts) walked by one synthesiser. The noise comes from a seeded generator of its own,
// so a sound is the same on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

enum class DemoDrum : int32_t { kKick, kSnare, kClosedHat, kOpenHat, kClap, kTom };
inline constexpr int32_t kDemoDrumCount = 6;

struct DrumRecipe {
    const char* name; // the sample's name, a ".wav" file name
    float lengthMs;
    float peak; // the sound is scaled to this peak
    // The body: a sine (or a saw) falling from startHz towards endHz, decaying on its own.
    float bodyLevel;
    bool sawBody;
    float startHz;
    float endHz;
    float pitchDecayMs;
    float bodyDecayMs;
    // The noise: white noise through filterStages cookbook filters, in bursts burstSpacingMs
    // apart that each decay over burstDecayMs, the last of them over noiseDecayMs.
    float noiseLevel;
    int32_t filterType; // a CRbjBiquad type
    float filterHz;
    float filterQ;
    int32_t filterStages;
    int32_t bursts;
    float burstSpacingMs;
    float burstDecayMs;
    float noiseDecayMs;
    uint32_t seed;
};

const DrumRecipe& drumRecipe(DemoDrum drum);

// One channel of the sound at the rate (clamped to 8 kHz..384 kHz).
std::vector<float> synthesiseDrum(DemoDrum drum, float sampleRate);
