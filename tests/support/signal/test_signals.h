// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The signals the audio tests feed in and the measures they read out, one copy for every suite:
// sines, impulses and repeatable noise; a span's peak and RMS; and the comparison of two spans
// that names the first frame where they part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace test_signals {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * kPi;

// amplitude x sin(2 pi hz i / rate), worked out in double precision.
inline std::vector<float> sine(std::size_t frames, double hz, double rate, float amplitude = 1.0f) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * double(i) / rate));
    return s;
}

// sin(omega i), omega in radians per frame, worked out in double precision.
inline std::vector<float> sineOfStep(std::size_t frames, double omega) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = static_cast<float>(std::sin(omega * double(i)));
    return s;
}

// Silence with one frame of the given height.
inline std::vector<float> impulse(std::size_t frames, std::size_t at = 0, float height = 1.0f) {
    std::vector<float> s(frames, 0.0f);
    s[at] = height;
    return s;
}

// White noise, uniform in [-amplitude, amplitude), the same for the same seed.
inline std::vector<float> noise(std::size_t frames, unsigned seed, float amplitude = 1.0f) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> s(frames);
    for (float& x : s)
        x = dist(generator);
    return s;
}

// The largest magnitude among frames [from, to).
inline float peak(std::span<const float> s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

// The root of the mean square of frames [from, to), summed in double precision; 0 for none.
inline double rms(std::span<const float> s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i, ++n)
        sum += double(s[i]) * s[i];
    return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
}

// The largest difference frame by frame, over the shorter length.
inline float maxDifference(std::span<const float> a, std::span<const float> b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// Success when both spans have the same length and no frame differs by more than the
// tolerance (in double precision, as EXPECT_NEAR compares); otherwise the failure names the
// first frame that does, with both values.
inline ::testing::AssertionResult spansMatch(std::span<const float> actual, std::span<const float> expected,
                                             double tolerance = 0.0) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " frames where " << expected.size() << " were expected";
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (!(std::fabs(double(actual[i]) - double(expected[i])) <= tolerance))
            return ::testing::AssertionFailure() << "first difference at frame " << i << ": " << actual[i] << " where "
                                                 << expected[i] << " was expected (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

} // namespace test_signals
