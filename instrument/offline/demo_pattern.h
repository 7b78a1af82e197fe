// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in demo the offline host plays when no MIDI file is given: four bars at 120 BPM in
// sixteenths that walk across all sixteen pads (pad n on MIDI channel n), with pad 1 on every
// beat as well, so every pad of the multi-output edition sounds.
#pragma once

#include "instrument/offline/midi_file.h"

#include <cstdint>

inline constexpr double kDemoTempo = 120.0;
inline constexpr int32_t kDemoBars = 4;
inline constexpr int32_t kDemoStepsPerBar = 16;
inline constexpr double kDemoNoteSeconds = 0.1;

// The demo's events at the sample rate; padCount 1 keeps every note on the first channel.
MidiFileContent makeDemoPattern(double sampleRate, int32_t padCount);
