// SPDX-License-Identifier: GPL-3.0-or-later
// How a parameter's float value is read where it acts: a menu value as an index, a switch as on
// or off, a pan as a position, and the tempo at which synced times are the values as set. Every
// reader takes these forms from here (the voices, the effects, the properties' texts, menus and
// integer reads, the editor's views), so that what a person sees is what plays. A parameter is
// read by one form everywhere; a property names its own (ParameterProperty::setValueReading).
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace ValueForm {

// x toward zero into the 32-bit range, 0 for a value that is not a number: the forms below that a
// text or a view may meet with any value.
constexpr int32_t saturated(double x) {
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    return x >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(x);
}

// The nudge of the menu forms: a value stored a hair under a whole number still picks it. The
// float forms add it as the float nearest 0.02, the double ones (wholeNumber, a typed note) as the
// double.
inline constexpr double kMenuNudge = 0.02;
inline constexpr float kMenuNudgeFloat = static_cast<float>(kMenuNudge);
static_assert(kMenuNudgeFloat == 0.02f);

// A menu value as an index: int(x + 0.02), so that a value stored a hair under a whole number
// still picks it. Truncates toward zero.
constexpr int menuIndex(float x) {
    return static_cast<int>(x + kMenuNudgeFloat);
}

// The same nudge rounded down, as the voices take the loop mode. It agrees with menuIndex from
// -0.02 up; below, a loop mode modulated past its range stays outside the modes (the cursor keeps
// its direction) rather than becoming Forward.
inline int menuIndexRoundedDown(float x) {
    return static_cast<int>(std::floor(x + kMenuNudgeFloat));
}

// menuIndex for a value that may be anything a host or a stored state sends: -1 for a value at
// or below -1, far too large, or not a number.
constexpr int32_t steppedIndex(float x) {
    return x > -1.0f && x < 2.0e9f ? static_cast<int32_t>(x + kMenuNudgeFloat) : -1;
}

// A whole number with the nudge taken away from zero on either side, so that -2.99 reads -3: a
// property's integer value and text unless it names another reading, and the integer drags. The
// nudge is added in double precision, so a float a hair under a whole number (12.98) can read one
// lower than its menuIndex.
inline int32_t wholeNumber(double x) {
    return saturated(x >= 0.0 ? x + kMenuNudge : x - kMenuNudge);
}

// The fraction dropped: the pads' LFO shapes and pan keytrack, the stage counts of the chorus and
// phaser, the modulation effect's mode and the gated reverb's time.
inline int32_t truncatedIndex(float x) {
    return saturated(x);
}

// int(x + 0.5) in float arithmetic, so that the float just under one half already rounds up:
// the filter's drive model and the portamento mode.
inline int32_t nearestIndex(float x) {
    return saturated(x + 0.5f);
}

// Each index from one half below it, a half itself rounding up (room types of the room
// simulator and the AA reverb).
inline int32_t halvesUpIndex(float x) {
    return saturated(std::floor(static_cast<double>(x) + 0.5));
}

// Each index above one half below it, a half itself rounding down (the modulation effect's LFO
// retrigger).
inline int32_t halvesDownIndex(float x) {
    return saturated(std::ceil(static_cast<double>(x) - 0.5));
}

// int(x * 1.02): stretched a little away from zero, so that 2.99 reads 3 and -2.99 reads -3 (the
// chord voices' offsets).
inline int32_t stretchedIndex(float x) {
    return saturated(x * 1.02f);
}

// A tempo division of the synced effects: int(x + 0.01).
inline int32_t divisionIndex(float x) {
    return saturated(x + 0.01f);
}

// A switch is on above one half.
constexpr bool switchOn(float x) {
    return x > 0.5f;
}

// The switches of the equaliser's bands, the band mutes and solos of the multiband distortion and
// the reverb's internal rate are on from one half.
constexpr bool switchOnFromHalf(float x) {
    return x >= 0.5f;
}

// The arpeggiator's state is on for any value but 0.
constexpr bool switchOnNonZero(float x) {
    return x != 0.0f;
}

// A pan of -1 (left) .. 1 (right) as the 0..1 position the voices mix with.
constexpr float pan(float x) {
    return (x + 1.0f) * 0.5f;
}

// Tempo-synced envelope times are the values at this tempo: a synced envelope's times are scaled
// by kTempoSyncReference / tempo.
inline constexpr float kTempoSyncReference = 128.0f;

// The forms by name, for a reader that is told which one its value takes: a property's texts,
// menus and integer reads, and the choice lists of the value-to-text hooks.
enum class Reading : uint8_t {
    kWholeNumber, // wholeNumber; a switch reads switchOn
    kMenuIndex,
    kMenuIndexRoundedDown,
    kTruncated,
    kNearest,
    kHalvesUp,
    kHalvesDown,
    kStretched,
    kDivision,
    kSwitch,         // switchOn, as 0 or 1
    kSwitchFromHalf, // switchOnFromHalf, as 0 or 1
    kSwitchNonZero,  // switchOnNonZero, as 0 or 1
};

// The value as a switch: on from one half or for any value but 0 where the reading says so, on
// above one half for every other reading.
inline bool isOn(Reading reading, float x) {
    switch (reading) {
    case Reading::kSwitchFromHalf:
        return switchOnFromHalf(x);
    case Reading::kSwitchNonZero:
        return switchOnNonZero(x);
    default:
        return switchOn(x);
    }
}

inline int32_t index(Reading reading, float x) {
    switch (reading) {
    case Reading::kWholeNumber:
        return wholeNumber(x);
    case Reading::kMenuIndex:
        return saturated(x + kMenuNudgeFloat);
    case Reading::kMenuIndexRoundedDown:
        return saturated(std::floor(x + kMenuNudgeFloat));
    case Reading::kTruncated:
        return truncatedIndex(x);
    case Reading::kNearest:
        return nearestIndex(x);
    case Reading::kHalvesUp:
        return halvesUpIndex(x);
    case Reading::kHalvesDown:
        return halvesDownIndex(x);
    case Reading::kStretched:
        return stretchedIndex(x);
    case Reading::kDivision:
        return divisionIndex(x);
    case Reading::kSwitch:
    case Reading::kSwitchFromHalf:
    case Reading::kSwitchNonZero:
        return isOn(reading, x) ? 1 : 0;
    }
    return wholeNumber(x);
}

} // namespace ValueForm
