// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/pattern_32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The block size sets only the length of the stage buffers; process accepts longer calls and
// splits them.
std::unique_ptr<CPattern_32> makePattern(int block = 512) {
    auto p = std::make_unique<CPattern_32>();
    EXPECT_TRUE(p->allocateStageBuffers(block));
    return p;
}

TEST(Pattern32, PlacesTapsByScaleAndSampleRate) {
    auto p = makePattern();
    EXPECT_EQ(p->tapCount(), 6);
    // The ring needs one frame more than the longest tap's offset, so that the frame written now
    // and the one read 5843 back are both held.
    EXPECT_EQ(p->ringFramesInUse(), 5843 + 1);
    // 4 ms at 44.1 kHz are 176.4 frames; half of that is 88.2, stored as 88.
    EXPECT_EQ(p->tapOffset(0, 0), 88);   // 4 ms at scale 0.5
    EXPECT_EQ(p->tapOffset(1, 5), 5843); // the longest tap
}

TEST(Pattern32, FirstTapSoundsAtItsFrameWithItsGainAndPan) {
    auto p = makePattern();
    std::vector<float> inL(200, 0.0f), inR(200, 0.0f), outL(200), outR(200);
    inL[0] = 1.0f;
    p->process(inL.data(), inR.data(), outL.data(), outR.data(), 200);
    // The direct sound comes out at frame 0 with its own gain and is not diffused, which is why
    // the frames up to the first tap must be exactly zero.
    EXPECT_FLOAT_EQ(outL[0], p->directGain());
    for (int i = 1; i < 88; ++i)
        EXPECT_EQ(outL[i], 0.0f) << i;
    // Stage 1's all-pass passes -g = 0.6 of the impulse at once.
    const float g = p->tapGain(0, 0), pan = p->tapPan(0, 0);
    EXPECT_NEAR(outL[88], 0.6f * (1.0f - pan) * g, 1e-6f);
    EXPECT_NEAR(outR[88], 0.6f * pan * g, 1e-6f);
    EXPECT_NE(outL[88], 0.0f);
}

// On both sides the even taps are positive and the odd ones negative.
TEST(Pattern32, ConsecutiveTapsAlternateInSign) {
    auto p = makePattern();
    for (int j = 0; j < p->tapCount(); ++j) {
        EXPECT_EQ(p->tapGain(0, j) > 0.0f, j % 2 == 0) << j;
        EXPECT_EQ(p->tapGain(1, j) > 0.0f, j % 2 == 0) << j;
    }
}

TEST(Pattern32, WidthMovesPansTowardsTheCentreOrTheSides) {
    auto p = makePattern();
    p->setWidth(0.0f);
    // At width 0 each pan collapses to 0.5, equal shares for left and right.
    for (int j = 0; j < p->tapCount(); ++j)
        EXPECT_FLOAT_EQ(p->tapPan(0, j), 0.5f);
    p->setPattern(1);
    p->setWidth(0.5f); // w = 1
    // Pans are not held between 0 and 1. As the left share is 1 - pan, a pan of 1.5 gives the left
    // output -0.5 of the tap, in opposite phase to the right.
    EXPECT_FLOAT_EQ(p->tapPan(1, 0), 1.5f);
    p->setWidth(1.0f); // w = 2
    EXPECT_FLOAT_EQ(p->tapPan(1, 0), 1.0f);
}

TEST(Pattern32, LaterTapsTakeLaterDiffusionStages) {
    auto p = makePattern();
    p->setPattern(2);
    ASSERT_EQ(p->tapCount(), 7);
    const int expected[7] = {1, 1, 2, 2, 3, 3, 3};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(p->sourceStage(j), expected[j]) << j;
    // A pattern number past the last one still leaves seven taps, as pattern 2 has.
    p->setPattern(9);
    EXPECT_EQ(p->tapCount(), 7);
}

TEST(Pattern32, AllpassLengthsFollowTheSampleRate) {
    auto p = makePattern();
    const int at44[6] = {480, 400, 320, 240, 160, 80};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p->allpass(k).length(), at44[k]);
        EXPECT_FLOAT_EQ(p->allpass(k).coefficient(), -0.6f);
    }
    // Half of the default rate halves each length. The lengths at 44.1 kHz are all even, so the
    // division below is exact.
    p->setSampleRate(22050.0f);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(p->allpass(k).length(), at44[k] / 2);
}

TEST(Pattern32, SlopeBelowTheLogarithmsDomainStillGivesFiniteGains) {
    auto p = makePattern();
    // The logarithm of 0 is minus infinity and that of a negative number is NaN; either one would
    // spread into the tap gains.
    for (float slope : {0.0f, 0.005f, 0.01f, -1.0f}) {
        p->setSlope(slope);
        for (int j = 0; j < p->tapCount(); ++j) {
            EXPECT_TRUE(std::isfinite(p->tapGain(0, j))) << slope;
            EXPECT_TRUE(std::isfinite(p->tapGain(1, j))) << slope;
        }
    }
}

TEST(Pattern32, HighSampleRatesKeepEveryTapInsideTheRing) {
    auto p = makePattern(4096);
    // Pattern 2, full size and 96 kHz together push the tap offsets up towards the ring's
    // capacity.
    p->setPattern(2);
    p->setSize(1.0f);
    p->setSampleRate(96000.0f);
    EXPECT_LE(p->ringFramesInUse(), CPattern_32::kRingFrames);
    for (int j = 0; j < p->tapCount(); ++j)
        EXPECT_LT(p->tapOffset(0, j), p->ringFramesInUse());
    std::vector<float> l(4096, 0.25f), r(4096, -0.25f);
    // Input and output are the same buffers, so this also runs in place, and each block is fed the
    // one before it.
    for (int block = 0; block < 20; ++block)
        p->process(l.data(), r.data(), l.data(), r.data(), 4096);
    EXPECT_TRUE(std::isfinite(l[100]));
}

TEST(Pattern32, PendingReflectionsSoundOutAndClearRemovesThem) {
    for (bool clearFirst : {false, true}) {
        auto p = makePattern();
        std::vector<float> burst(512, 0.5f), zero(512, 0.0f), l(512), r(512);
        p->process(burst.data(), burst.data(), l.data(), r.data(), 512);
        if (clearFirst)
            p->clear();
        double energy = 0.0;
        // Twelve blocks are 6144 frames, more than the longest tap's 5843, so each pending
        // reflection has had its turn.
        for (int block = 0; block < 12; ++block) {
            p->process(zero.data(), zero.data(), l.data(), r.data(), 512);
            for (int i = 0; i < 512; ++i)
                energy += double(l[i]) * l[i] + double(r[i]) * r[i];
        }
        // Only the all-passes' denormal guard (1e-19) is left after clear.
        if (clearFirst) {
            EXPECT_LT(energy, 1e-30);
        } else {
            EXPECT_GT(energy, 1e-3);
        }
        // After the longest tap and the all-passes have drained, silence.
        for (int block = 0; block < 100; ++block)
            p->process(zero.data(), zero.data(), l.data(), r.data(), 512);
        EXPECT_NEAR(l[511], 0.0f, 1e-6f);
    }
}

TEST(Pattern32, BlocksLongerThanTheStageBuffersArePiecedTogether) {
    auto whole = makePattern(1024);
    auto pieces = makePattern(100);
    std::vector<float> in(1000), a(1000), b(1000), c(1000), d(1000);
    for (int i = 0; i < 1000; ++i)
        in[i] = std::sin(0.05f * i);
    whole->process(in.data(), in.data(), a.data(), b.data(), 1000);
    pieces->process(in.data(), in.data(), c.data(), d.data(), 1000);
    // Ten pieces of 100 have to equal a single pass exactly, so ring position and all-pass state
    // must carry over between pieces without depending on where the split falls.
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
}

} // namespace
