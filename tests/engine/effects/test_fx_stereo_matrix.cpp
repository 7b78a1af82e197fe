// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_stereo_matrix.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using S = CFXStereoMatrix::Parameter;

// Settles every glide at once, as a reset does.
void settle(CFXStereoMatrix& m) {
    // Call this after the last set: a value changed later glides again, which the delay test below
    // relies on.
    m.reset();
    m.applyPendingChanges();
}

TEST(StereoMatrixEffect, MidAndSideLevels) {
    struct Case {
        float mono, stereo;
        float left, right; // of the input pair (0.6, 0.2): mid 0.4, sides +-0.2
    };
    // Levels are percentages: left is mid x mono + side x stereo, right the same with the side
    // subtracted. For 200 and 200 that is 0.8 + 0.4 = 1.2 and 0.8 - 0.4 = 0.4.
    for (const Case& c : {Case{100, 100, 0.6f, 0.2f}, Case{100, 0, 0.4f, 0.4f}, Case{50, 0, 0.2f, 0.2f},
                          Case{0, 100, 0.2f, -0.2f}, Case{200, 200, 1.2f, 0.4f}}) {
        CFXStereoMatrix m;
        setUp(m, 44100.0f, 64);
        set(m, S::kMonoLevel, c.mono);
        set(m, S::kStereoLevel, c.stereo);
        settle(m);
        Signal in(64);
        std::fill(in.left.begin(), in.left.end(), 0.6f);
        std::fill(in.right.begin(), in.right.end(), 0.2f);
        const Signal out = run(m, in, 64);
        // Sample 10 lies past the one-sample delay that the next test measures.
        EXPECT_NEAR(out.left[10], c.left, 1e-5f) << c.mono << " " << c.stereo;
        EXPECT_NEAR(out.right[10], c.right, 1e-5f) << c.mono << " " << c.stereo;
    }
}

TEST(StereoMatrixEffect, DelaysEachChannelByItsTimePlusOneSample) {
    struct Case {
        float rate, leftMs, rightMs;
    };
    // Up to 25 ms at rates whose 25 ms exceed the shortest lines.
    for (const Case& c : {Case{44100.0f, 10.0f, 0.0f}, Case{48000.0f, 0.0f, 25.0f}, Case{192000.0f, 25.0f, 5.0f},
                          Case{384000.0f, 25.0f, 25.0f}}) {
        CFXStereoMatrix m;
        setUp(m, c.rate, 512);
        set(m, S::kDelayLeft, c.leftMs);
        set(m, S::kDelayRight, c.rightMs);
        settle(m);
        // 30 ms leaves room for the longest delay: at 384 kHz the impulse returns at sample 9601
        // of 11520.
        const size_t frames = size_t(0.03 * c.rate);
        const Signal out = run(m, impulse(frames), 512);
        // 10 ms at 44.1 kHz is 441 samples, so the peak is expected at index 442.
        EXPECT_EQ(loudestAt(out.left), size_t(c.rate * 0.001f * c.leftMs) + 1) << c.rate;
        EXPECT_EQ(loudestAt(out.right), size_t(c.rate * 0.001f * c.rightMs) + 1) << c.rate;
        EXPECT_GE(m.getLineLength(), int32_t(0.025f * c.rate)) << "lines sized from the rate";
    }
}

TEST(StereoMatrixEffect, ADelayChangeGlidesAndMixZeroIsTheDryInput) {
    CFXStereoMatrix m;
    setUp(m, 44100.0f, 64);
    // Settling before the edit leaves the delay change as a glide still to run; settling after it
    // would jump straight to 441 samples.
    settle(m);
    set(m, S::kDelayLeft, 10.0f);
    run(m, Signal(64), 64);
    EXPECT_GT(m.getCurrentDelayLeft(), 0.0);
    EXPECT_LT(m.getCurrentDelayLeft(), 441.0 / 2.0) << "a glide, not a jump";

    set(m, S::kMix, 0.0f);
    set(m, S::kStereoLevel, 0.0f);
    settle(m);
    const Signal in = sine(256, 440.0, 44100.0);
    // The left delay is still 441 samples, longer than this 256-sample input, so an exact match
    // can only come from the dry path.
    EXPECT_EQ(run(m, in, 64).left, in.left);
}

} // namespace
