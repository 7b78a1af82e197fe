// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/simple_resampler.h"

#include "framework/nubra/audio_buses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DSP::Resample::CSimpleResampler;

TEST(SimpleResampler, UpsamplingInterpolatesAndHoldsTheLastSample) {
    CSimpleResampler r;
    const float in[4] = {1, 2, 4, 8};
    float out[8] = {};
    int state = 0;
    r.resampleUp(in, 4, out, &state, 8);
    // Four samples into eight gives a step of 0.5. Position 0.5 lies between 1 and 2 and gives
    // 1.5; position 2.5 lies between 4 and 8 and gives 6. Position 3.5 has no right neighbour, so
    // the last 8 is repeated.
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{1, 1.5f, 2, 3, 4, 6, 8, 8}));
    EXPECT_EQ(state, 0);
}

TEST(SimpleResampler, DownsamplingStepsThroughTheInput) {
    CSimpleResampler r;
    const float in[6] = {0, 1, 2, 3, 4, 5};
    float out[4] = {};
    int state = 0;
    r.resampleDown(in, 6, out, &state, 4);
    // The step is 6 / 4 = 1.5, and since each input equals its index, the output lists the read
    // positions themselves.
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 1.5f, 3, 4.5f}));
}

TEST(SimpleResampler, ProcessResamplesBothChannels) {
    CSimpleResampler r;
    float inL[2] = {0, 2}, inR[2] = {4, 8};
    // The 9s are filler that every output slot must replace.
    float outL[4] = {9, 9, 9, 9}, outR[4] = {9, 9, 9, 9};
    AudioStereoBus in, out;
    in.attach(inL, inR, 2);
    out.attach(outL, outR, 4);
    r.process(in, 2, out, 4);
    EXPECT_EQ(std::vector<float>(outL, outL + 4), (std::vector<float>{0, 1, 2, 2}));
    EXPECT_EQ(std::vector<float>(outR, outR + 4), (std::vector<float>{4, 6, 8, 8}));
    r.process(out, 4, in, 2);
    EXPECT_EQ(inL[1], 2.0f);
    EXPECT_EQ(inR[1], 8.0f);
}

TEST(SimpleResampler, EmptyCountsWriteNothingAndReadNothing) {
    CSimpleResampler r;
    float out[2] = {7, 7};
    int state = 0;
    // With an output count of 0 the filler 7 stays, and the null input must not be read.
    r.resampleUp(nullptr, 0, out, &state, 0);
    EXPECT_EQ(out[0], 7.0f);
    r.resampleUp(nullptr, 0, out, &state, 2); // no input: silence
    EXPECT_EQ(out[1], 0.0f);
}

} // namespace
