// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/vibrato.h"

#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DSP::FX::CVibrato;

TEST(Vibrato, DepthTargetFollowsTheSquaredDepth) {
    CVibrato v;
    v.setParameter(CVibrato::kDepth, 1.0f);
    EXPECT_FLOAT_EQ(v.getDepthTarget(), 1102.5f);
    // A quarter of 1102.5 would be 275.625, which this comparison would reject, so the target is
    // not a plain product with the squared depth.
    v.setParameter(CVibrato::kDepth, 0.5f);
    EXPECT_FLOAT_EQ(v.getDepthTarget(), 275.5f);
    // Depths above 1 count as 1.
    v.setParameter(CVibrato::kDepth, 3.0f);
    EXPECT_FLOAT_EQ(v.getDepthTarget(), 1102.5f);
    // At such a high rate the depth in samples would outgrow its limit, so the target stops at
    // kMaxDepth. The depth is set again after the rate.
    v.setSampleRate(10e6f);
    v.setParameter(CVibrato::kDepth, 1.0f);
    EXPECT_FLOAT_EQ(v.getDepthTarget(), CVibrato::kMaxDepth);
}

// The factor falls from 1 at a stopped sweep to 0.1 at 16000 Hz; at 5 Hz it has lost less than a
// fifth.
TEST(Vibrato, RateFactorNarrowsFastSweeps) {
    CVibrato v;
    v.setParameter(CVibrato::kRate, 0.0f);
    EXPECT_FLOAT_EQ(v.getRateFactor(), 1.0f);
    v.setParameter(CVibrato::kRate, 16000.0f);
    EXPECT_FLOAT_EQ(v.getRateFactor(), 0.1f);
    v.setParameter(CVibrato::kRate, 5.0f);
    EXPECT_GT(v.getRateFactor(), 0.8f);
    EXPECT_LT(v.getRateFactor(), 1.0f);
}

// With the rate at 0 the sweep fades out and both modes settle on a one-sample delay.
TEST(Vibrato, StoppedRateConvergesOnTheInputDelayedByOneSample) {
    for (bool dual : {false, true}) {
        CVibrato v;
        v.setParameter(CVibrato::kDepth, 0.3f);
        v.setParameter(CVibrato::kRate, 0.0f);
        float previous = 0.0f;
        float l = 0.0f, r = 0.0f;
        for (int n = 0; n < 200000; ++n) {
            // The input moves by up to 0.001 per sample, so where it is steepest the 1e-4
            // tolerance catches a delay that is off by little more than a tenth of a sample. The
            // checked stretch spans almost 10 radians and so includes such places.
            const float x = static_cast<float>(std::sin(0.001 * n));
            if (dual) {
                v.processSampleDual(x, -x, &l, &r);
            } else {
                v.processSampleSingle(x, -x, &l, &r);
            }
            if (n > 190000) {
                ASSERT_NEAR(l, previous, 1e-4) << dual;
                // The right channel gets the negated input, so swapped or mixed channels fail
                // here.
                ASSERT_NEAR(r, -previous, 1e-4) << dual;
            }
            previous = x;
        }
        EXPECT_LT(v.getGate(), 1e-3f);
        EXPECT_NE(std::fpclassify(v.getGate()), FP_SUBNORMAL);
        EXPECT_NE(std::fpclassify(l), FP_SUBNORMAL);
    }
}

// A swing far beyond the line still reads inside it, at the longest delay the ring holds.
TEST(Vibrato, LongestDelayStaysInsideTheLine) {
    CVibrato v;
    v.setSampleRate(3e6f);
    v.setParameter(CVibrato::kRate, 50.0f);
    v.setParameter(CVibrato::kDepth, 1.0f);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 85000; ++n) {
        // Each input sample holds its own index, exact in a float at this size, so n minus the
        // output is the delay in samples.
        const float x = static_cast<float>(n);
        v.processSampleSingle(x, x, &l, &r);
        // By sample 70000 more than 65535 inputs have been written, so the longest delay reads
        // real input and not the cleared start.
        if (n >= 70000) {
            ASSERT_EQ(l, static_cast<float>(n - 65535)) << n;
            ASSERT_EQ(r, l);
        }
    }
}

TEST(Vibrato, ResetClearsTheLines) {
    CVibrato v;
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 100; ++n) {
        v.processSampleDual(1.0f, 1.0f, &l, &r);
    }
    // An exact 1 shows that the lines are filled with ones before the reset, so the zeros below
    // prove something.
    EXPECT_EQ(l, 1.0f);
    v.reset();
    v.processSampleDual(0.0f, 0.0f, &l, &r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(Vibrato, ProcessingAllocatesNothing) {
    CVibrato v;
    v.setParameter(CVibrato::kDepth, 0.7f);
    float l = 0.0f, r = 0.0f;
    testing_support::CAllocationCounter counter;
    for (int n = 0; n < 4096; ++n) {
        v.processSampleSingle(0.5f, 0.5f, &l, &r);
        v.processSampleDual(0.5f, 0.5f, &l, &r);
    }
    // The parameter change and the reset are counted too, so neither may allocate.
    v.setParameter(CVibrato::kPhase, 0.95f);
    v.reset();
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
