// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/stereo_signal_helpers.h"

#include "framework/nubra/audio_buses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks copying, adding, peak search and mixing with peaks on short stereo buffers whose results
// can be worked out by hand. Sources and destinations are plain vectors attached to buses, so the
// effect of a call is read straight from the vectors.
TEST(StereoSignalHelpers, CopyAndAdd) {
    std::vector<float> sl = {1, 2, 3}, sr = {4, 5, 6}, dl(3, 0.0f), dr(3, 0.0f);
    AudioStereoBus source, destination;
    source.attach(sl.data(), sr.data(), 3);
    destination.attach(dl.data(), dr.data(), 3);
    copyStereoSamples(destination, source, 3);
    EXPECT_EQ(dl, sl);
    EXPECT_EQ(dr, sr);
    addSamples(dl.data(), sr.data(), 2);
    // Only two frames are added, 1 + 4 and 2 + 5; the third keeps its copied 3.
    EXPECT_EQ(dl, (std::vector<float>{5, 7, 3}));
    copyStereoSamples(destination, source, 0);
}

TEST(StereoSignalHelpers, MixRaisesPeaksToTheLargestMagnitude) {
    std::vector<float> sl = {-0.8f, 0.3f, 0.1f}, sr = {0.2f, -0.1f, 0.0f}, dl(3, 1.0f), dr(3, 1.0f);
    AudioStereoBus source, destination;
    source.attach(sl.data(), sr.data(), 3);
    destination.attach(dl.data(), dr.data(), 3);
    // The peaks are running values: the left one rises from 0.5 to 0.8 because of the sample -0.8,
    // while the right one stays at 0.9 since its source only reaches 0.2.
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

TEST(StereoSignalHelpers, PeaksAndSumsAreTheSerialOnesAtEveryLengthAndPosition) {
    // The largest magnitude at each position of each length, four-sample steps and the rest
    // alike; a sample that is not a number never becomes the peak.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int count = 0; count <= 11; ++count) {
        // The lower bound of 1 lets the empty length run once, where both peaks must stay 0.
        for (int at = 0; at < std::max(count, 1); ++at) {
            SCOPED_TRACE(testing::Message() << count << " samples, peak at " << at);
            std::vector<float> sl(12), sr(12), dl(12, 0.25f), dr(12, -0.25f);
            for (int i = 0; i < 12; ++i) {
                sl[i] = (i % 2 ? -0.1f : 0.1f) * static_cast<float>(i % 3 + 1);
                sr[i] = -sl[i];
            }
            if (count > 0) {
                // The filler never exceeds 0.3 in magnitude, so the planted sample is the one
                // peak; being negative on the left, it is found only if the sign is dropped.
                sl[at] = -0.95f;
                sr[at] = 0.9f;
                // The NaN follows the peak and wraps around at the end. With a single sample it
                // replaces the peak itself, and the expected right peak is 0.
                sr[(at + 1) % count] = nan;
            }
            float expectLeft = 0.0f, expectRight = 0.0f;
            for (int i = 0; i < count; ++i) {
                // The argument order matters: std::max returns its first argument when the
                // comparison with NaN is false, so the peak so far survives.
                expectLeft = std::max(expectLeft, std::fabs(sl[i]));
                expectRight = std::max(expectRight, std::fabs(sr[i]));
            }
            EXPECT_EQ(peakOf(sl.data(), count), expectLeft);
            AudioStereoBus source, destination;
            source.attach(sl.data(), sr.data(), 12);
            destination.attach(dl.data(), dr.data(), 12);
            float peakLeft = 0.0f, peakRight = 0.0f;
            mixStereoWithPeaks(destination, source, count, &peakLeft, &peakRight);
            EXPECT_EQ(peakLeft, expectLeft);
            EXPECT_EQ(peakRight, expectRight);
            for (int i = 0; i < 12; ++i) {
                // The buffers hold 12 frames and count stops at 11, so there is at least one frame
                // that would show a write past the end.
                EXPECT_EQ(dl[i], i < count ? 0.25f + sl[i] : 0.25f) << i;
                // NaN compares unequal even to itself, so the mixed frame that received it is left
                // out.
                if (!std::isnan(sr[i]) || i >= count) {
                    EXPECT_EQ(dr[i], i < count ? -0.25f + sr[i] : -0.25f) << i;
                }
            }
        }
    }
}

} // namespace
