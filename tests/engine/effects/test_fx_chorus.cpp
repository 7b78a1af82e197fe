// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_chorus.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::render;
using testing_support::set;
using testing_support::Signal;

// Lets the voices' glides reach their targets.
void settle(CFXChorus& chorus, size_t frames = 40000) {
    render(chorus, Signal(frames));
}

// Sample indexes at which the channel's wet impulse response is above half height.
std::vector<size_t> echoes(const std::vector<float>& v) {
    std::vector<size_t> at;
    for (size_t i = 0; i < v.size(); ++i) {
        if (std::fabs(v[i]) > 0.5f) {
            at.push_back(i);
        }
    }
    return at;
}

struct FixedDelayCase {
    float sampleRate;
    float timeMs;
    float offsetMs;
    int32_t stages;
};

class ChorusFixedDelay : public ::testing::TestWithParam<FixedDelayCase> {};

// With depth 0 each voice is a plain delay of offset + time + 2 samples; voice j sits j
// offsets behind voice 0, the left voices on the even multiples.
TEST_P(ChorusFixedDelay, VoicesSitAtTheirOffsets) {
    const FixedDelayCase c = GetParam();
    CFXChorus chorus;
    chorus.setSampleRate(c.sampleRate);
    set(chorus, CFXChorus::kTime, c.timeMs);
    set(chorus, CFXChorus::kOffset, c.offsetMs);
    set(chorus, CFXChorus::kStages, float(c.stages));
    set(chorus, CFXChorus::kDepth, 0.0f);
    set(chorus, CFXChorus::kMix, 1.0f);
    chorus.reset();
    settle(chorus);
    const Signal out = render(chorus, testing_support::impulse(20000), 37);

    const float time = std::max(0.1f, std::trunc(c.timeMs * c.sampleRate * 0.001f));
    std::vector<size_t> left, right;
    for (int32_t k = 0; k < c.stages; ++k) {
        left.push_back(size_t(std::trunc(float(2 * k) * c.offsetMs * c.sampleRate * 0.001f) + time + 2));
        right.push_back(size_t(std::trunc(float(2 * k + 1) * c.offsetMs * c.sampleRate * 0.001f) + time + 2));
    }
    EXPECT_EQ(echoes(out.left), left);
    EXPECT_EQ(echoes(out.right), right);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChorusFixedDelay,
                         ::testing::Values(FixedDelayCase{44100.0f, 1.0f, 8.0f, 1},
                                           FixedDelayCase{48000.0f, 5.0f, 3.5f, 2},
                                           FixedDelayCase{96000.0f, 10.0f, 10.0f, 4},
                                           FixedDelayCase{44100.0f, 0.01f, 2.0f, 3}));

struct SweepCase {
    float rateHz;
    float depth;
    float timeMs;
};

class ChorusSweep : public ::testing::TestWithParam<SweepCase> {};

// The delay swings between time and time x (1 + depth) (plus the two samples of the read), at
// the LFO rate.
TEST_P(ChorusSweep, DepthAndRate) {
    const SweepCase c = GetParam();
    constexpr float kRate = 48000.0f;
    CFXChorus chorus;
    chorus.setSampleRate(kRate);
    set(chorus, CFXChorus::kTime, c.timeMs);
    set(chorus, CFXChorus::kStages, 1.0f);
    set(chorus, CFXChorus::kSpeed, c.rateHz);
    set(chorus, CFXChorus::kDepth, c.depth);
    chorus.reset();
    settle(chorus, 60000);

    const float time = std::trunc(c.timeMs * kRate * 0.001f);
    const float middle = time * (1.0f + 0.5f * c.depth) + 2.37f;
    const size_t seconds = 4;
    float lowest = 1e9f, highest = 0.0f;
    int32_t rises = 0;
    bool below = false;
    for (size_t i = 0; i < seconds * size_t(kRate); ++i) {
        render(chorus, Signal(1), 1);
        const float d = chorus.voiceDelay(0);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
        if (below && d > middle) {
            ++rises;
        }
        below = d <= middle;
    }
    EXPECT_NEAR(lowest, time + 2.0f, 0.01f * time + 0.1f);
    EXPECT_NEAR(highest, time * (1.0f + c.depth) + 2.0f, 0.01f * time + 0.1f);
    EXPECT_NEAR(float(rises), c.rateHz * float(seconds), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChorusSweep,
                         ::testing::Values(SweepCase{2.0f, 0.5f, 10.0f}, SweepCase{5.0f, 0.2f, 4.0f},
                                           SweepCase{0.5f, 0.6f, 8.0f}));

// At rates far above the line's reach the longest voice is held inside the line and never
// reads the sample it has just written.
TEST(Chorus, LongestDelayStaysInsideTheLine) {
    CFXChorus chorus;
    chorus.setSampleRate(384000.0f);
    set(chorus, CFXChorus::kStages, 4.0f);
    set(chorus, CFXChorus::kOffset, 10.0f);
    set(chorus, CFXChorus::kTime, 10.0f);
    set(chorus, CFXChorus::kDepth, 0.6f);
    set(chorus, CFXChorus::kMix, 1.0f);
    chorus.reset();
    settle(chorus, 100000);
    Signal in(4000);
    in.right[100] = 1.0f;
    const Signal out = render(chorus, in, 1);
    EXPECT_LE(chorus.voiceDelay(7), float(CChorusVoice::kLineLength - 2));
    // Voice 1, the shortest right voice, is 3840 + samples behind.
    EXPECT_EQ(testing_support::peak(out.right, 0, 3000), 0.0f);
}

TEST(Chorus, DryPathsPassTheInput) {
    const Signal in = testing_support::sine(4000, 440.0, 44100.0);
    {
        CFXChorus chorus;
        set(chorus, CFXChorus::kMix, 0.0f);
        chorus.reset();
        const Signal out = render(chorus, in);
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_NEAR(out.left[i], in.left[i], 1e-6f) << i;
            ASSERT_NEAR(out.right[i], in.right[i], 1e-6f) << i;
        }
    }
    {
        CFXChorus chorus;
        chorus.setBypass(true);
        const Signal out = render(chorus, in);
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
    }
}

// A reset while the mix glides takes the mix to its target at once.
TEST(Chorus, ResetEndsTheMixGlide) {
    CFXChorus chorus;
    set(chorus, CFXChorus::kMix, 1.0f);
    set(chorus, CFXChorus::kDepth, 0.0f);
    chorus.reset();
    const Signal in = testing_support::impulse(10);
    const Signal out = render(chorus, in);
    EXPECT_EQ(out.left[0], 0.0f) << "no dry share left";
}

// Freezing stages keeps their lines: raising the count again resumes the old contents.
TEST(Chorus, InactiveStagesStandStill) {
    CFXChorus chorus;
    set(chorus, CFXChorus::kStages, 4.0f);
    set(chorus, CFXChorus::kOffset, 1.0f);
    set(chorus, CFXChorus::kTime, 1.0f);
    set(chorus, CFXChorus::kDepth, 0.0f);
    set(chorus, CFXChorus::kMix, 1.0f);
    chorus.reset();
    settle(chorus);
    Signal in = testing_support::impulse(50);
    render(chorus, in, 50);
    set(chorus, CFXChorus::kStages, 1.0f);
    render(chorus, Signal(1000));
    set(chorus, CFXChorus::kStages, 4.0f);
    const Signal out = render(chorus, Signal(1000));
    // The last left voice (6 ms behind at 44.1 kHz) had 50 samples of its line filled when it
    // stopped; its echo is still to come.
    EXPECT_GT(testing_support::peak(out.left), 0.5f);
}

} // namespace
