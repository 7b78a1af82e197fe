// SPDX-License-Identifier: GPL-3.0-or-later
// The value model every parameter class shares: the skewed mapping between a plain value and its
// normalised position, and clamping into a range given in either order. Single precision, as the
// stored values are. A range whose ends are equal has the normalised position 0 everywhere.
#pragma once

#include <cstdint>

namespace Nubra {

// audio thread: these allocate nothing.
float plainToNormalizedSkewed(float x, float minimum, float maximum, float skew);
// n is not clamped.
float normalizedToPlainSkewed(float n, float minimum, float maximum, float skew);
float clampToRange(float x, float minimum, float maximum);
inline float clampNormalized(float n) {
    return n > 1.0f ? 1.0f : (n < 0.0f ? 0.0f : n);
}
// Truncates x toward zero into the 32-bit range (the integer getters cannot overflow).
int32_t truncateToInt(double x);

// Unit text of a unit code: 0 "ms", 1 and 2 "%", 3 and 4 "dB", 5 "Hz", others empty.
const char* unitTextForCode(int32_t unitCode);

// Unit codes; the code also selects the display and parsing rules.
enum UnitCode : int32_t {
    kUnitMilliseconds = 0,
    kUnitPercentOfRange = 1,
    kUnitPercent = 2,
    kUnitDecibelGain = 3,
    kUnitDecibel = 4,
    kUnitHertz = 5,
    kUnitBipolarPercent = 6,
    kUnitSemitones = 7,
    kUnitOnOff = 8,
    kUnitPan = 9,
    kUnitPlain = 10,
    kUnitText = 11,
    kUnitNote = 12,
    kUnitInteger = 13,
    kUnitRatio = 14,
    // Loop positions and effect phases: a code of their own outside the list, so shown as a
    // plain number with no unit text.
    kUnitPosition = 15,
};

} // namespace Nubra
