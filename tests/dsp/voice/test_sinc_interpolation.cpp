// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/sinc_interpolation.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Checks two stereo sinc readers that compute one output sample per channel at a fractional
// position. Results are compared with the stored samples, with a kernel written out in the test,
// with the exact sine, or, for the bounded reader, with the unbounded one on a padded buffer. The
// unbounded reader is given no length, so each test has to keep the taps around its position
// inside the buffers.
constexpr int kHalfWidth = 4;

TEST(SincInterpolation, IntegerPositionsReturnTheSample) {
    const std::vector<float> a = test_signals::sineOfStep(64, 0.3), b = test_signals::sineOfStep(64, 1.1);
    // The kernel reaches four samples to each side, so n runs from 4 to 59 and the taps stay
    // within 0 to 63.
    for (int n = kHalfWidth; n < 64 - kHalfWidth; ++n) {
        float outA = 0.0f, outB = 0.0f;
        interpolateSincStereo(n, a.data(), b.data(), &outA, &outB, 1.0f, kHalfWidth);
        ASSERT_NEAR(outA, a[n], 1e-6f) << n;
        ASSERT_NEAR(outB, b[n], 1e-6f) << n;
    }
}

// The reader's kernel: a raised-cosine window over sin(pi B t) / (pi t), B = min(1, 1 / rate).
TEST(SincInterpolation, MatchesTheWindowedSincKernel) {
    const std::vector<float> a = test_signals::sineOfStep(64, 0.9), b = test_signals::sineOfStep(64, 2.3);
    using test_signals::kPi;
    for (double position : {20.0, 20.000001, 20.3, 27.999, 31.5}) {
        for (float rate : {0.5f, 1.0f, 1.7f, 3.0f}) {
            const int n = static_cast<int>(position);
            // Adding 1e-24 to 20.0 leaves the double unchanged, so f is exactly 0 there. The
            // centre tap would then compute 0 / 0 and turn the sum into NaN; the replacement 1e-25
            // makes that tap come out as the band limit instead.
            double f = position + 1e-24 - n;
            if (f == 0.0) {
                f = 1e-25;
            }
            // Rates up to 1 keep the full band, since 1 / 0.5 = 2 is cut to 1. Rate 1.7 gives
            // about 0.59 and rate 3 gives about 0.33.
            const double band = std::min(1.0, 1.0 / (rate + 1e-24));
            double expectedA = 0.0, expectedB = 0.0;
            // Nine taps are summed, and the window is not cut off at its edge: with f = 0.5 the
            // tap m = -4 lies at t = -4.5 and still has a window of about 0.04.
            for (int m = -kHalfWidth; m <= kHalfWidth; ++m) {
                const double t = m - f;
                const double k = (0.5 + 0.5 * std::cos(kPi * t / kHalfWidth)) * std::sin(kPi * band * t) / (kPi * t);
                expectedA += a[n + m] * k;
                expectedB += b[n + m] * k;
            }
            float outA = 0.0f, outB = 0.0f;
            interpolateSincStereo(position, a.data(), b.data(), &outA, &outB, rate, kHalfWidth);
            EXPECT_NEAR(outA, expectedA, 1e-6) << position << " rate " << rate;
            EXPECT_NEAR(outB, expectedB, 1e-6) << position << " rate " << rate;
        }
    }
}

TEST(SincInterpolation, FractionalPositionsFollowABandLimitedSignal) {
    // 0.2 radians per sample is far below Nyquist (pi), where even this short kernel follows the
    // sine to within 0.02.
    const double omega = 0.2;
    const std::vector<float> a = test_signals::sineOfStep(64, omega);
    for (double position : {10.25, 20.5, 31.9}) {
        float outA = 0.0f, outB = 0.0f;
        interpolateSincStereo(position, a.data(), a.data(), &outA, &outB, 1.0f, kHalfWidth);
        EXPECT_NEAR(outA, std::sin(omega * position), 0.02) << position;
        EXPECT_EQ(outA, outB);
    }
}

TEST(SincInterpolation, FastRatesAreBandLimited) {
    // a tone at three quarters of Nyquist is removed at rate 2 (band limit half of Nyquist)
    const std::vector<float> a = test_signals::sineOfStep(64, 0.75 * 3.14159265358979);
    // The constant channel goes through the same kernel as the tone, so a level near 1 shows that
    // the tone was filtered out and not merely turned down with everything else.
    const std::vector<float> dc(64, 1.0f);
    float tone = 0.0f, level = 0.0f, unused = 0.0f;
    interpolateSincStereo(32.5, a.data(), dc.data(), &tone, &level, 2.0f, kHalfWidth);
    EXPECT_LT(std::fabs(tone), 0.15f);
    EXPECT_NEAR(level, 1.0f, 0.1f);
    // negative rates count by their magnitude
    float reverse = 0.0f;
    interpolateSincStereo(32.5, a.data(), dc.data(), &reverse, &unused, -2.0f, kHalfWidth);
    EXPECT_NEAR(reverse, tone, 1e-6f);
}

TEST(SincInterpolation, DegenerateWidthsAndRates) {
    const std::vector<float> a(16, 0.5f);
    // Starting at 1 makes the zeros below prove that the reader writes its outputs even when it
    // has no taps to sum.
    float outA = 1.0f, outB = 1.0f;
    interpolateSincStereo(8.0, a.data(), a.data(), &outA, &outB, 1.0f, -1);
    EXPECT_EQ(outA, 0.0f);
    EXPECT_EQ(outB, 0.0f);
    interpolateSincStereo(8.0, a.data(), a.data(), &outA, &outB, 1.0f, 0);
    EXPECT_NEAR(outA, 0.5f, 1e-6f); // a single tap, no window
    // The band limit divides by the rate, so rate 0 must not let an infinity or NaN through to the
    // output.
    interpolateSincStereo(8.3, a.data(), a.data(), &outA, &outB, 0.0f, 2);
    EXPECT_TRUE(std::isfinite(outA));
}

// Near either end the bounded reader stays inside the buffer and reads the rest as silence.
TEST(SincInterpolation, BoundedReaderTreatsSamplesOutsideAsZero) {
    const std::vector<float> a = {0.9f, -0.4f, 0.7f, 0.2f};
    // Sixteen zeros on each side of the four samples leave room for the unbounded reader: position
    // 0 becomes 16 and reads from 12, and position 9 becomes 25 and reads up to 29 of 36.
    std::vector<float> padded(4 + 2 * 16, 0.0f);
    std::copy(a.begin(), a.end(), padded.begin() + 16);
    for (double position : {0.0, 0.5, 1.75, 3.0, 3.6, 9.0}) {
        float bounded = 0.0f, boundedB = 0.0f, reference = 0.0f, referenceB = 0.0f;
        interpolateSincStereoBounded(position, a.data(), a.data(), 4, &bounded, &boundedB, 1.0f, kHalfWidth);
        interpolateSincStereo(position + 16.0, padded.data(), padded.data(), &reference, &referenceB, 1.0f, kHalfWidth);
        EXPECT_NEAR(bounded, reference, 1e-6f) << position;
        EXPECT_EQ(boundedB, bounded);
    }
    float out = 1.0f, outB = 1.0f;
    interpolateSincStereoBounded(-3.5, a.data(), a.data(), 4, &out, &outB, 1.0f, kHalfWidth);
    EXPECT_TRUE(std::isfinite(out));
    EXPECT_NE(out, 0.0f); // the first sample is within reach
    interpolateSincStereoBounded(100.0, a.data(), a.data(), 4, &out, &outB, 1.0f, kHalfWidth);
    EXPECT_EQ(out, 0.0f);
    // 1e300 fits no integer type, and converting it to an index would be undefined behaviour, so
    // the position has to be ruled out before such a cast.
    interpolateSincStereoBounded(1e300, a.data(), a.data(), 4, &out, &outB, 1.0f, kHalfWidth);
    EXPECT_EQ(out, 0.0f);
    interpolateSincStereoBounded(1.0, nullptr, nullptr, 0, &out, &outB, 1.0f, kHalfWidth);
    EXPECT_EQ(out, 0.0f);
}

} // namespace
