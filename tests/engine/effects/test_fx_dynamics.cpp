// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor and the limiter: static curves, timing on steps, look-ahead and latency,
// meters and bypass.
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_limiter.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace testing_support;
using C = CFXCompressor::Parameter;
using L = CFXLimiter::Parameter;

// Measures the compressor's and the limiter's gain on constant levels, steps and square waves and
// compares it with formulas or bounds. Many compressor tests start from plainCompressor, whose
// half second of silence lets the gliding settings arrive, and then change single parameters. Both
// effects look ahead and so delay their output, which means that step and impulse checks have to
// offset their frame numbers by the latency. Bypass removes that delay.
constexpr float kRate = 44100.0f;

// A compressor with an instant attack and a fixed release, at a settled threshold and ratio.
void plainCompressor(CFXCompressor& c, float threshold, float ratio) {
    // The release of 30 ms matters: values below 25 switch to the automatic release, which would
    // make the timing depend on the signal.
    setUp(c, kRate, 256);
    set(c, C::kAttack, 0.0f);
    set(c, C::kRelease, 30.0f);
    set(c, C::kThreshold, threshold);
    set(c, C::kRatio, ratio);
    // The threshold and ratio glide from their start values: let them arrive.
    run(c, Signal(22050), 256);
}

TEST(CompressorEffect, StaticCurveOnASteadyLevel) {
    struct Case {
        float threshold, ratio, level;
    };
    for (const Case& k :
         {Case{0.5f, 2.0f, 1.0f}, Case{0.25f, 4.0f, 0.5f}, Case{0.5f, 2.0f, 0.25f}, Case{0.1f, 10.0f, 0.8f}}) {
        SCOPED_TRACE(testing::Message() << k.threshold << " " << k.ratio << " " << k.level);
        CFXCompressor c;
        plainCompressor(c, k.threshold, k.ratio);
        const Signal out = run(c, Signal(22050, k.level), 256);
        // A ratio of 10 or more acts as 10000, practically a limiter. For threshold 0.1 and level
        // 0.8 this gives 0.8 * 8^(0.0001 - 1), about 0.1000, where a true 10:1 would give 0.123.
        // At threshold 0.5, ratio 2 and level 1 the result is 2^-0.5, about 0.707.
        const float inverse = k.ratio >= 10.0f ? 1.0f / 10000.0f : 1.0f / k.ratio;
        const float expected =
            k.level > k.threshold ? k.level * std::pow(k.level / k.threshold, inverse - 1.0f) : k.level;
        EXPECT_NEAR(out.left.back(), expected, 1e-4f);
        EXPECT_NEAR(out.right.back(), expected, 1e-4f);
    }
}

TEST(CompressorEffect, AutoGainMakesUpForTheThresholdAndRatio) {
    CFXCompressor c;
    plainCompressor(c, 0.25f, 4.0f);
    set(c, C::kAutoGain, 1.0f);
    const Signal out = run(c, Signal(22050, 0.1f), 256);
    // This is the gain the curve gives a full-scale input: (1 / 0.25)^(1/4 - 1), about 0.354. The
    // make-up is then (2.828 + 0.9) * 0.5263 * 0.75, about 1.47, so 0.1 comes out near 0.147. The
    // maximum with 1 keeps the make-up from lowering the level.
    const float a = std::pow(0.25f, 1.0f - 0.25f);
    const float makeUp = std::max(1.0f, (1.0f / a + 0.9f) * 0.5263158f * 0.75f);
    EXPECT_NEAR(out.left.back(), 0.1f * makeUp, 1e-4f) << "below the threshold only the make-up acts";
}

TEST(CompressorEffect, OutputIsDelayedByTheLookAheadAndTheGainFallsBeforeTheStepArrives) {
    CFXCompressor c;
    plainCompressor(c, 0.1f, 10.0f);
    const int32_t d = c.getLatency();
    EXPECT_EQ(d, 110);
    Signal in(4000);
    for (size_t i = 1000; i < in.size(); ++i) {
        in.left[i] = in.right[i] = 1.0f;
    }
    set(c, C::kAttack, 5.0f);
    const Signal out = run(c, in, 256);
    // The step at frame 1000 is due at 1110, so frame 1109 must still be exactly zero. Frame 1110
    // is already below 0.99 because the gain had 110 samples, about 2.5 ms, to fall at a 5 ms
    // attack.
    EXPECT_EQ(out.left[1000 + size_t(d) - 1], 0.0f);
    EXPECT_GT(out.left[1000 + size_t(d)], 0.0f);
    EXPECT_LT(out.left[1000 + size_t(d)], 0.99f) << "the detector saw the step look-ahead samples earlier";
    // Within a few attack times the level settles at the threshold.
    EXPECT_NEAR(out.left.back(), 0.1f, 0.01f);
}

TEST(CompressorEffect, AttackAndReleaseTimesShapeTheGain) {
    // The gain needs about one attack time to settle after a step up and one release time to
    // come back after the step down; a longer time is slower.
    auto settledAfter = [](float attack, float release, bool up) {
        CFXCompressor c;
        plainCompressor(c, 0.1f, 10.0f);
        set(c, C::kAttack, attack);
        set(c, C::kRelease, release);
        // This run brings the gain to its starting point: at rest before a step up, fully reduced
        // before a step down. The step down goes to 0.05, under the threshold of 0.1, so the gain
        // can return all the way.
        run(c, Signal(4410, up ? 0.0f : 1.0f), 147);
        const Signal out = run(c, Signal(44100, up ? 1.0f : 0.05f), 147);
        const float final = out.left.back();
        // The first 110 samples still carry the level from before the step, so the search and the
        // time both start after them. The result is the first sample within 5 percent of the final
        // level, at 44.1 samples per ms.
        for (size_t i = 110; i < out.size(); ++i) {
            if (std::fabs(out.left[i] - final) < 0.05f * final) {
                return double(i - 110) / 44.1; // ms
            }
        }
        // Reached when the final level is zero or NaN, because the strict comparison above then
        // never holds.
        return 1e9;
    };
    const double fastAttack = settledAfter(2.0f, 100.0f, true);
    const double slowAttack = settledAfter(20.0f, 100.0f, true);
    EXPECT_LT(fastAttack, 6.0);
    EXPECT_GT(slowAttack, 10.0);
    EXPECT_LT(slowAttack, 45.0);
    const double fastRelease = settledAfter(2.0f, 50.0f, false);
    const double slowRelease = settledAfter(2.0f, 400.0f, false);
    EXPECT_GT(fastRelease, 20.0);
    EXPECT_LT(fastRelease, 110.0);
    // The release setting is eight times longer; the factor of four leaves a margin for the shape
    // of the curve.
    EXPECT_GT(slowRelease, 4.0 * fastRelease);
}

TEST(CompressorEffect, ReleaseBelow25IsAutoAndShownSo) {
    char text[32];
    CFXCompressor::formatRelease(24.5f, text, sizeof text, true);
    EXPECT_STREQ(text, "Auto");
    CFXCompressor::formatRelease(25.0f, text, sizeof text, true);
    EXPECT_STREQ(text, "25.00ms");
    // The last argument decides whether a number gets its unit; "Auto" is the text for anything
    // under 25.
    CFXCompressor::formatRelease(90.0f, text, sizeof text, false);
    EXPECT_STREQ(text, "90.00");

    CFXCompressor c;
    plainCompressor(c, 0.1f, 10.0f);
    set(c, C::kRelease, 24.0f);
    run(c, Signal(4410, 1.0f), 256);
    // 20 dB of reduction: about 22 ms, against 1.1 ms without reduction.
    EXPECT_NEAR(c.getCore().getAutoReleaseMs(), 22.4f, 1.0f) << "a deep reduction lengthens the release";
    // At 0.05 the signal is below the threshold, so the reduction ends and the automatic release
    // falls back to its short value.
    run(c, Signal(44100, 0.05f), 256);
    EXPECT_NEAR(c.getCore().getAutoReleaseMs(), 1.1f, 0.1f);
}

TEST(CompressorEffect, MetersReadAndClearTheInputPeaks) {
    CFXCompressor c;
    setUp(c, kRate, 256);
    set(c, C::kInputGain, 2.0f);
    run(c, Signal(22050, 0.25f), 256);
    float l = 0.0f, r = 0.0f;
    // Peaks are taken after the input gain: 0.25 * 2 = 0.5. Reading also resets them, so a second
    // reader would get zeros until more audio is processed.
    c.getMeterValues(&l, &r);
    EXPECT_NEAR(l, 0.5f, 1e-3f);
    EXPECT_NEAR(r, 0.5f, 1e-3f);
    c.getMeterValues(&l, &r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_FLOAT_EQ(c.getMeterGain(), 1.0f) << "no reduction at the default threshold of 1";
}

TEST(CompressorEffect, BypassedTheOutputIsTheInputUndelayed) {
    CFXCompressor c;
    setUp(c, kRate, 64);
    c.setBypass(true);
    const Signal in = sine(1000, 500.0, kRate);
    // Exact equality at the same frame shows that the look-ahead delay is skipped as well. The
    // compressor still reports a tail while bypassed, unlike the delay effect.
    EXPECT_EQ(run(c, in, 64).left, in.left);
    EXPECT_TRUE(c.hasTail());
}

TEST(LimiterEffect, NoSampleLeavesAboveFullScale) {
    // The value 0.9 selects the automatic release and 1.0 is where fixed times begin, so both
    // sides of that switch are covered.
    for (float release : {0.9f, 1.0f, 90.0f, 1000.0f}) {
        SCOPED_TRACE(release);
        CFXLimiter lim;
        setUp(lim, kRate, 128);
        set(lim, L::kInputGain, 3.981072f);
        set(lim, L::kRelease, release);
        Signal in(44100);
        for (size_t i = 0; i < in.size(); ++i) {
            // Full-scale square waves at a gain of 3.98 need a reduction to about 0.25. The
            // channels flip every 50 and every 37 samples, so their edges mostly fall at different
            // times.
            in.left[i] = (i / 50) % 2 ? 1.0f : -1.0f;
            in.right[i] = (i / 37) % 2 ? -1.0f : 1.0f;
        }
        const Signal out = run(lim, in, 128);
        EXPECT_LE(peak(out.left), 1.0f);
        EXPECT_LE(peak(out.right), 1.0f);
        EXPECT_GT(peak(out.left, 22050), 0.5f) << "limited, not silenced";
        // Negative and positive peaks are limited alike.
        float lowest = 0.0f, highest = 0.0f;
        // Only the second half is measured, after the gain has had half a second to settle.
        for (size_t i = 22050; i < out.size(); ++i) {
            lowest = std::min(lowest, out.left[i]);
            highest = std::max(highest, out.left[i]);
        }
        EXPECT_NEAR(-lowest, highest, 0.05f);
        EXPECT_LT(lim.getMeterGain(), 0.5f);
    }
}

TEST(LimiterEffect, ReportsItsLookAheadAsLatencyAndDelaysByIt) {
    struct Case {
        float rate;
        int32_t latency;
    };
    // The window is set once at 44.1 kHz; later rates rescale the delay.
    for (const Case& c : {Case{44100.0f, 120}, Case{48000.0f, 130}}) {
        CFXLimiter lim;
        setUp(lim, c.rate, 256);
        EXPECT_EQ(lim.getLatency(), c.latency) << c.rate;
        const Signal out = run(lim, impulse(1000, 10, 0.25f), 256);
        EXPECT_EQ(loudestAt(out.left), size_t(10 + c.latency)) << c.rate;
        EXPECT_NEAR(out.left[size_t(10 + c.latency)], 0.25f, 1e-6f) << "a quiet signal passes with gain 1";
    }
}

TEST(LimiterEffect, BypassedNoDelayAndTheReleaseText) {
    CFXLimiter lim;
    setUp(lim, kRate, 64);
    lim.setBypass(true);
    const Signal in = sine(640, 700.0, kRate);
    EXPECT_EQ(run(lim, in, 64).left, in.left);
    char text[32];
    // The limiter switches to "Auto" below 1, not below 25 as the compressor does, and its text
    // carries the unit even when the last argument is false.
    CFXLimiter::formatRelease(0.95f, text, sizeof text, false);
    EXPECT_STREQ(text, "Auto");
    CFXLimiter::formatRelease(1.0f, text, sizeof text, false);
    EXPECT_STREQ(text, "1.00 ms");
}

} // namespace
