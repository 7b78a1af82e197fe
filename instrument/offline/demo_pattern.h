// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in demo the offline host plays when no MIDI file is given: a two-bar beat at 120 BPM
// in sixteenths on the demo kit's pads (pad n on MIDI channel n, note 60, the sounds' own pitch),
// with accents and ghost notes. Parts on pads the edition lacks are left out.
#pragma once

#include "instrument/offline/midi_file.h"

#include <cstdint>

inline constexpr double kDemoTempo = 120.0;
inline constexpr int32_t kDemoBars = 2;
inline constexpr int32_t kDemoStepsPerBar = 16;
inline constexpr double kDemoNoteSeconds = 0.1;
inline constexpr uint8_t kDemoNote = 60;

// The demo's events at the sample rate, in time order.
MidiFileContent makeDemoPattern(double sampleRate, int32_t padCount);
