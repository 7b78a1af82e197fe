// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/dynamics/stereo_gain_stage.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs short blocks through a stereo gain stage and reads back the scaled samples, the current
// gain and the peaks. Each Block owns two channel vectors and attaches them to a bus by pointer,
// so what the stage writes shows up in left and right. The vectors must therefore keep their
// storage while the bus is in use. The tests cover a gain gliding to a new target as well as a
// settled one.
struct Block {
    explicit Block(int n, float l = 1.0f, float r = 1.0f) : left(n, l), right(n, r) {
        bus.attach(left.data(), right.data(), n);
    }
    std::vector<float> left, right;
    AudioStereoBus bus;
};

TEST(StereoGainStage, NewStagePassesAudioAndReportsNoPeaks) {
    CStereoGainStage stage;
    Block b(16, 0.25f, -0.5f);
    stage.process(b.bus, 16);
    EXPECT_EQ(b.left[15], 0.25f);
    EXPECT_EQ(b.right[15], -0.5f);
    // Starting from -1 shows that getPeaks writes both outputs. The zeros show that plain process
    // does no metering.
    float l = -1.0f, r = -1.0f;
    stage.getPeaks(&l, &r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(StereoGainStage, GlidesOnePoleThenSettles) {
    CStereoGainStage stage;
    stage.setGainTarget(0.5f);
    Block b(100);
    stage.process(b.bus, 100);
    // The distance to the target shrinks by 0.995 a sample: 0.5 * 0.995^100 is about 0.303, so the
    // gain is near 0.803. The first sample already has one step, 0.9975.
    const float expected = 0.5f + 0.5f * std::pow(0.995f, 100.0f);
    EXPECT_NEAR(stage.getGainCurrent(), expected, 1e-4f);
    EXPECT_NEAR(b.left[99], expected, 1e-4f);
    EXPECT_NEAR(b.left[0], 1.0f - 0.5f * 0.005f, 1e-6f);
    for (int i = 0; i < 40; ++i) {
        Block more(100);
        stage.process(more.bus, 100);
    }
    // Settled: the target itself scales the block, the current value no longer moves.
    const float settled = stage.getGainCurrent();
    EXPECT_LT(std::fabs(settled - 0.5f), 1e-4f);
    Block last(8);
    stage.process(last.bus, 8);
    EXPECT_EQ(last.left[7], 0.5f);
    EXPECT_EQ(stage.getGainCurrent(), settled);
}

TEST(StereoGainStage, NegativeSwingsAreMetered) {
    CStereoGainStage stage;
    Block b(4, -0.75f, 0.5f);
    b.left[2] = -0.9f;
    stage.processMetered(b.bus, 4);
    float l = 0.0f, r = 0.0f;
    stage.getPeaks(&l, &r);
    EXPECT_FLOAT_EQ(l, 0.9f);
    EXPECT_FLOAT_EQ(r, 0.5f);
    stage.resetPeaks();
    stage.getPeaks(&l, &r);
    EXPECT_EQ(l, 0.0f);
}

TEST(StereoGainStage, MeteringRecordsScaledSamplesOnBothPaths) {
    CStereoGainStage stage;
    stage.setGainTarget(2.0f);
    // The gain rises from 1 toward 2 over a constant input, so the last sample is the loudest and
    // must equal the peak.
    Block gliding(4, 0.5f, -0.25f);
    stage.processMetered(gliding.bus, 4);
    float l = 0.0f, r = 0.0f;
    stage.getPeaks(&l, &r);
    EXPECT_FLOAT_EQ(l, gliding.left[3]);
    EXPECT_FLOAT_EQ(r, -gliding.right[3]);

    CStereoGainStage settled;
    Block b(4, 0.5f, -0.25f);
    b.right[1] = -0.3f;
    settled.processMetered(b.bus, 4);
    settled.getPeaks(&l, &r);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.3f);
}

TEST(StereoGainStage, ShapingBendsTheGainTowardItsBounds) {
    struct Case {
        float amount, lower, upper, gain;
    };
    // settled at 1: g + s * (upper - g) for s > 0, g + s * (g - lower) otherwise
    for (const Case& c : {Case{0.5f, 0.0f, 3.0f, 2.0f}, Case{-0.5f, 0.2f, 0.0f, 0.6f}}) {
        CStereoGainStage stage;
        stage.setShaping(c.amount, c.lower, c.upper);
        // With an input of ones the output is the gain itself: 1 + 0.5 * (3 - 1) = 2, then 1 - 0.5
        // * (1 - 0.2) = 0.6.
        Block b(4);
        stage.process(b.bus, 4);
        EXPECT_FLOAT_EQ(b.left[3], c.gain) << c.amount;
        EXPECT_FLOAT_EQ(b.right[0], c.gain) << c.amount;
    }
}

TEST(StereoGainStage, ProcessingAllocatesNothing) {
    CStereoGainStage stage;
    stage.setGainTarget(0.3f);
    Block b(48);
    // Counting starts once the stage and the block exist, so their own setup is left out.
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
        stage.processMetered(b.bus, 48);
        stage.process(b.bus, 48);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
