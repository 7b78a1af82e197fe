// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/stereo_signal_helpers.h"

#include "framework/nubra/audio_buses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StereoSignalHelpers, CopyAndAdd) {
    std::vector<float> sl = {1, 2, 3}, sr = {4, 5, 6}, dl(3, 0.0f), dr(3, 0.0f);
    AudioStereoBus source, destination;
    source.attach(sl.data(), sr.data(), 3);
    destination.attach(dl.data(), dr.data(), 3);
    copyStereoSamples(destination, source, 3);
    EXPECT_EQ(dl, sl);
    EXPECT_EQ(dr, sr);
    addSamples(dl.data(), sr.data(), 2);
    EXPECT_EQ(dl, (std::vector<float>{5, 7, 3}));
    copyStereoSamples(destination, source, 0);
}

TEST(StereoSignalHelpers, MixRaisesPeaksToTheLargestMagnitude) {
    std::vector<float> sl = {-0.8f, 0.3f, 0.1f}, sr = {0.2f, -0.1f, 0.0f}, dl(3, 1.0f), dr(3, 1.0f);
    AudioStereoBus source, destination;
    source.attach(sl.data(), sr.data(), 3);
    destination.attach(dl.data(), dr.data(), 3);
    float peakLeft = 0.5f, peakRight = 0.9f;
    mixStereoWithPeaks(destination, source, 3, &peakLeft, &peakRight);
    EXPECT_FLOAT_EQ(peakLeft, 0.8f);
    EXPECT_FLOAT_EQ(peakRight, 0.9f);
    EXPECT_FLOAT_EQ(dl[0], 0.2f);
    EXPECT_FLOAT_EQ(dr[1], 0.9f);
    // without both peak pointers only the add is done
    mixStereoWithPeaks(destination, source, 3, &peakLeft, nullptr);
    EXPECT_FLOAT_EQ(dl[0], -0.6f);
    EXPECT_FLOAT_EQ(peakLeft, 0.8f);
}

} // namespace
