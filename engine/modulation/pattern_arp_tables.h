// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern arpeggiator's vocabularies: step rates as names and fractions of a bar, the seven
// play modes, the shuffle rule and the value-to-text hooks of "Arp. Speed" and "Arp. Mode". Pad
// states and arpeggiator presets store rates and modes by these names, so they never change.
#pragma once

#include <cstdint>

inline constexpr int32_t kArpSpeedCount = 27;
inline constexpr int32_t kArpModeCount = 7;
// The rate indexes whose steps can be shuffled.
inline constexpr int32_t kArpSpeed32nd = 3;
inline constexpr int32_t kArpSpeed16th = 4;

enum ArpMode : int32_t {
    kArpModeUp = 0,
    kArpModeDown = 1,
    kArpModeAlternate = 2,
    kArpModeAlternate2 = 3,
    kArpModeOrder = 4,
    kArpModeRandom = 5,
    kArpModePoly = 6,
};

const char* const* getArpSpeedNames();
int32_t getArpSpeedNameCount();
// Index of the exact (case-sensitive) name, -1 for a null or unknown name.
int32_t findArpSpeedIndex(const char* name);
// The name of the index clamped into the table.
const char* getArpSpeedName(int32_t index);
// The step length of the index clamped into the table, as a fraction of a bar.
double getArpSpeedFactor(int32_t index);

int32_t findArpModeIndex(const char* name);
const char* getArpModeName(int32_t index);

// Value-to-text hooks: the name of clamp(int(value + 0.02)) within size bytes.
void formatArpSpeed(float value, char* text, int32_t size, bool withUnit);
void formatArpMode(float value, char* text, int32_t size, bool withUnit);

// 1 when the step starts late under shuffle: every third of four steps at "1/32", every odd step
// at "1/16"; 0 otherwise and for negative steps.
int32_t isArpShuffleStep(int32_t step, int32_t speedIndex);
// The delay of a shuffled step, in steps: 0.375 x shuffle of a sixteenth at either rate.
double arpShuffleOffset(int32_t speedIndex, float shuffle);
