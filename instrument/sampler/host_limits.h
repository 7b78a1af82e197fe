// SPDX-License-Identifier: GPL-3.0-or-later
// What a host may hand the instrument and have it play: a sample rate inside one range, a block
// of at most one length, and normalised parameter values of 0..1. The offline host and each format
// wrapper hold what they are given to these before it reaches the instrument; the instrument
// itself keeps its last rate inside the range. Header only: constants and checks, no state.
#pragma once

#include <cstdint>

namespace HostLimits {

inline constexpr double kMinSampleRate = 8000.0;
inline constexpr double kMaxSampleRate = 384000.0;
// The longest block a host may announce. A longer block handed over without announcement plays in
// pieces of the announced length where the format allows one (VST2).
inline constexpr int32_t kMaxBlockFrames = 65536;

// False for a rate that is not a number too.
constexpr bool isPlayableRate(double rate) {
    return rate >= kMinSampleRate && rate <= kMaxSampleRate;
}

constexpr bool isPlayableBlock(int64_t frames) {
    return frames >= 1 && frames <= kMaxBlockFrames;
}

// A normalised value a host hands over: false for one that is not a number (it is refused, and
// what it would have changed stays); otherwise taken clamped into 0..1, infinities included.
constexpr bool takeNormalized(double value, double& taken) {
    if (value != value) {
        return false;
    }
    taken = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    return true;
}

// A normalised value handed to a host: clamped into 0..1, 0 for one that is not a number.
constexpr double toHostNormalized(double value) {
    double taken = 0.0;
    return takeNormalized(value, taken) ? taken : 0.0;
}

} // namespace HostLimits
