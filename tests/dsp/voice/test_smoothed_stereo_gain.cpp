// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/smoothed_stereo_gain.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs blocks of ones through a stereo gain that glides to its target, so that each output sample
// equals the factor applied to it. The tests set targets and a coefficient, process one or more
// blocks, then compare the samples and the gain the object keeps between calls.
struct Block {
    explicit Block(int n) : left(n, 1.0f), right(n, 1.0f) { bus.attach(left.data(), right.data(), n); }
    std::vector<float> left, right;
    AudioStereoBus bus;
};

TEST(SmoothedStereoGain, CoefficientOneTakesEffectAtOnce) {
    CSmoothedStereoGain gain;
    gain.setGainTarget(0.5f);
    gain.setCoefficient(1.0f);
    Block b(4);
    gain.process(b.bus, 4);
    EXPECT_FLOAT_EQ(b.left[0], 0.5f);
    EXPECT_FLOAT_EQ(b.right[3], 0.5f);
}

TEST(SmoothedStereoGain, GlidesOnePoleWithoutOvershoot) {
    CSmoothedStereoGain gain;
    gain.setGainTarget(0.5f);
    Block b(100);
    gain.process(b.bus, 100);
    // The gain starts at 1 and its distance to 0.5 shrinks by 0.995 a frame, which gives about
    // 0.803 after 100 frames.
    const float expected = 0.5f + 0.5f * std::pow(0.995f, 100.0f);
    EXPECT_NEAR(gain.getGain(), expected, 1e-4f);
    EXPECT_NEAR(b.left[99], expected, 1e-4f); // left factor 1: the gain alone
    for (int i = 1; i < 100; ++i) {
        ASSERT_LT(b.left[i], b.left[i - 1]);
        ASSERT_GT(b.left[i], 0.5f);
    }
}

TEST(SmoothedStereoGain, NearlySettledBlocksAreScaledByTheTargetsExactly) {
    CSmoothedStereoGain gain;
    gain.setGainTarget(0.5f);
    // Single-frame blocks stop the glide as soon as it is within 0.001, after roughly 1240 frames.
    while (std::fabs(gain.getGain() - 0.5f) > 0.001f) {
        Block b(1);
        gain.process(b.bus, 1);
    }
    EXPECT_NE(gain.getGain(), 0.5f);
    const float before = gain.getGain();
    gain.setFactorTargets(1.0f, 1.0005f);
    Block b(8);
    gain.process(b.bus, 8);
    EXPECT_EQ(b.left[7], 0.5f);
    EXPECT_EQ(b.right[7], 0.5f * 1.0005f);
    // The block used the targets, yet the stored gain stays where the glide left it.
    EXPECT_EQ(gain.getGain(), before);
}

TEST(SmoothedStereoGain, FactorsScaleTheirChannels) {
    CSmoothedStereoGain gain;
    gain.setCoefficient(1.0f);
    gain.setFactorTargets(0.25f, 2.0f);
    Block b(3);
    gain.process(b.bus, 3);
    EXPECT_FLOAT_EQ(b.left[2], 0.25f);
    EXPECT_FLOAT_EQ(b.right[2], 2.0f);
}

TEST(SmoothedStereoGain, ProcessAllocatesNothing) {
    CSmoothedStereoGain gain;
    gain.setGainTarget(0.1f);
    // Made before the counter, so its own vectors are not counted. The 2400 frames cover both the
    // glide and the nearly settled state, reached in about the 29th block.
    Block b(48);
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 50; ++i) {
        gain.process(b.bus, 48);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
