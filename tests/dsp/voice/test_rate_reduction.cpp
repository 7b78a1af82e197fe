// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/rate_reduction.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using DSP::FX::CRateReduction;

// Covers the reducer's two controls, depth for the number of quantisation levels and rate for the
// phase step that decides when a new input is held. A new reducer has to return its input bit for
// bit. Quantising to 16002 levels would already turn 1e-6 into 0, so full depth and full rate must
// leave the samples alone.
TEST(RateReduction, NewReducerIsTransparent) {
    CRateReduction r;
    EXPECT_FLOAT_EQ(r.getLevels(), 16002.0f);
    EXPECT_FLOAT_EQ(r.getStep(), 1.0f);
    std::vector<float> left = {0.123456f, -0.7f, 0.999f, 1e-6f}, right = {-0.3f, 0.2f, 0.0f, -1.0f};
    const std::vector<float> l0 = left, r0 = right;
    AudioStereoBus bus;
    bus.attach(left.data(), right.data(), 4);
    r.process(bus, 4);
    EXPECT_EQ(left, l0);
    EXPECT_EQ(right, r0);
}

TEST(RateReduction, DepthMapsToQuantisationLevels) {
    struct Case {
        float depth, levels;
    };
    // The curve is steep: half depth leaves about 34 levels, not about 8000.
    for (const Case& c : {Case{1.0f, 16002.0f}, Case{0.0f, 2.0f}, Case{0.5f, 33.8725f}}) {
        CRateReduction r;
        r.setDepth(c.depth);
        EXPECT_NEAR(r.getLevels(), c.levels, 0.01f) << c.depth;
    }
}

TEST(RateReduction, ZeroDepthTruncatesTowardZeroOnHalves) {
    CRateReduction r;
    r.setDepth(0.0f);
    struct Case {
        float in, out;
    };
    // With two levels the result is trunc(2 * v) / 2: 0.99 gives 1.98, then 1, then 0.5. Rounding
    // down instead would turn -0.3 into -0.5.
    for (const Case& c : {Case{0.3f, 0.0f}, Case{0.5f, 0.5f}, Case{0.99f, 0.5f}, Case{-0.3f, 0.0f}, Case{-0.7f, -0.5f},
                          Case{1.2f, 1.0f}}) {
        float v = c.in;
        r.processSampleMono(&v);
        EXPECT_FLOAT_EQ(v, c.out) << c.in;
    }
}

TEST(RateReduction, ZeroRateHoldsEachSampleForAbout83Samples) {
    CRateReduction r;
    r.setRate(0.0f);
    EXPECT_NEAR(r.getStep(), 0.012037f, 1e-5f);
    r.reset();
    std::vector<float> out;
    for (int n = 1; n <= 200; ++n) {
        float l = static_cast<float>(n), rr = -static_cast<float>(n);
        r.processSampleStereo(&l, &rr);
        out.push_back(l);
        EXPECT_EQ(rr, -l);
    }
    // 83 steps of 0.012037 reach only 0.9991, so the cleared hold sounds until sample 84 takes the
    // phase past 1. The remainder is kept, which brings the next capture at 167, where the sum
    // passes 2.
    for (int n = 1; n <= 83; ++n) {
        ASSERT_EQ(out[n - 1], 0.0f) << n;
    }
    EXPECT_EQ(out[83], 84.0f);
    EXPECT_EQ(out[150], 84.0f);
    EXPECT_EQ(out[166], 167.0f);
}

TEST(RateReduction, MonoContinuesTheStereoPhaseWithTheLeftHold) {
    CRateReduction stereo, mixed;
    for (CRateReduction* r : {&stereo, &mixed}) {
        r->setRate(0.5f);
        r->reset();
    }
    for (int n = 1; n <= 200; ++n) {
        // The left input is the sample's own number, so the output tells which sample is held. The
        // constant 1000 on the right would show up if the mono path took the wrong hold.
        float l = static_cast<float>(n), r = 1000.0f;
        stereo.processSampleStereo(&l, &r);
        float m = static_cast<float>(n), mr = 1000.0f;
        if (n <= 40) {
            mixed.processSampleStereo(&m, &mr);
        } else {
            mixed.processSampleMono(&m);
        }
        ASSERT_EQ(m, l) << n;
    }
}

TEST(RateReduction, ProcessAllocatesNothing) {
    CRateReduction r;
    r.setDepth(0.3f);
    r.setRate(0.2f);
    float left[48] = {}, right[48] = {};
    AudioStereoBus bus;
    bus.attach(left, right, 48);
    testing_support::CAllocationCounter counter;
    r.process(bus, 48);
    r.processSampleMono(left);
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
