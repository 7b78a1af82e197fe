// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_reverb.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::decayTime;
using testing_support::render;
using testing_support::set;
using testing_support::Signal;

constexpr float kCoreRate = 44100.0f;

// First sample whose magnitude is above the threshold, or the length.
size_t onset(const std::vector<float>& v, float threshold = 1e-6f) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (std::fabs(v[i]) > threshold) {
            return i;
        }
    }
    return v.size();
}

CFXReverb* wetReverb(CFXReverb& reverb, float rate = kCoreRate) {
    reverb.setSampleRate(rate);
    set(reverb, CFXReverb::kMix, 1.0f);
    set(reverb, CFXReverb::kPreDelay, 0.0f);
    return &reverb;
}

// Combs of about 1,380 samples fed back with the room size g lose 20 log10(g) dB per trip:
// T60 = 3 x delay / -log10(g). The measured decay follows the time control.
TEST(DuduvIzor, DecayFollowsTheTimeControl) {
    double previous = 0.0;
    for (const float time : {0.0f, 0.5f, 1.0f}) {
        CFXReverb reverb;
        wetReverb(reverb);
        set(reverb, CFXReverb::kTime, time);
        set(reverb, CFXReverb::kDamp, 0.0f);
        set(reverb, CFXReverb::kMod, 0.0f);
        reverb.reset();
        const Signal out = render(reverb, testing_support::impulse(size_t(8 * kCoreRate)), 512);
        const double h = 0.7 * time;
        const double g = 0.28 * (5.0 * h / (1.0 + 4.0 * h)) + 0.7;
        const double expected = 3.0 * (1379.0 / kCoreRate) / -std::log10(g);
        const double measured = decayTime(out, kCoreRate);
        EXPECT_NEAR(measured, expected, 0.3 * expected) << "time " << time;
        EXPECT_GT(measured, previous);
        previous = measured;
    }
}

// With L and R the reverberation at width 1, width w gives (w/2 + 1/2) of the own side and
// (1 - w)/2 of the other.
TEST(DuduvIzor, WidthMatrix) {
    Signal in = testing_support::impulse(6000);
    in.right[0] = 0.0f;
    in.right[17] = 1.0f;
    CFXReverb reference;
    wetReverb(reference);
    const Signal base = render(reference, in);
    for (const float width : {0.0f, 0.5f, 2.0f}) {
        CFXReverb reverb;
        wetReverb(reverb);
        set(reverb, CFXReverb::kWidth, width);
        const Signal out = render(reverb, in);
        const float same = 0.5f * width + 0.5f, cross = 0.5f * (1.0f - width);
        for (size_t i = 0; i < in.size(); i += 7) {
            ASSERT_NEAR(out.left[i], same * base.left[i] + cross * base.right[i], 1e-5f) << width << " " << i;
            ASSERT_NEAR(out.right[i], same * base.right[i] + cross * base.left[i], 1e-5f) << width << " " << i;
        }
    }
}

TEST(DuduvIzor, MixPreDelayAndColour) {
    const Signal in = testing_support::sine(3000, 440.0, kCoreRate);
    {
        CFXReverb reverb;
        reverb.setSampleRate(kCoreRate);
        set(reverb, CFXReverb::kMix, 0.0f);
        const Signal out = render(reverb, in);
        EXPECT_EQ(out.left, in.left) << "mix 0 at 44.1 kHz: the dry signal alone";
    }
    CFXReverb reverb;
    wetReverb(reverb);
    set(reverb, CFXReverb::kMod, 0.0f);
    // Past the combs' first modulation update, so both runs see the same network.
    render(reverb, Signal(200));
    reverb.reset();
    const size_t direct = onset(render(reverb, testing_support::impulse(8000)).left);
    set(reverb, CFXReverb::kPreDelay, 50.0f);
    reverb.reset();
    // 2205 samples behind, plus the one every read of the delay line adds.
    EXPECT_EQ(onset(render(reverb, testing_support::impulse(8000)).left), direct + 2206);

    set(reverb, CFXReverb::kColor, 1.0f);
    reverb.reset();
    EXPECT_LT(testing_support::peak(render(reverb, testing_support::impulse(8000)).left), 1e-12f) << "colour 1 takes the whole input";
}

TEST(DuduvIzor, TailEndsAfterTheNetworkFallsSilent) {
    CFXReverb reverb;
    wetReverb(reverb);
    set(reverb, CFXReverb::kTime, 0.0f);
    set(reverb, CFXReverb::kPreDelay, 10.0f);
    render(reverb, testing_support::impulse(1000));
    EXPECT_TRUE(reverb.hasTail());
    int32_t blocks = 0;
    while (reverb.hasTail() && blocks < 10000) {
        render(reverb, Signal(64));
        ++blocks;
    }
    EXPECT_FALSE(reverb.hasTail());
    // The pre-delay, the network's longest path and 100 samples.
    EXPECT_EQ(reverb.getCore().tailThreshold(), 441 + 1700 + 100);
    reverb.clearTail();
    EXPECT_FALSE(reverb.hasTail());
}

// At other host rates the converters carry the signal to the core and back: the response
// keeps its decay and the pre-delay its length in milliseconds.
TEST(DuduvIzor, OtherHostRates) {
    for (const float rate : {48000.0f, 96000.0f, 32000.0f}) {
        CFXReverb reverb;
        wetReverb(reverb, rate);
        reverb.setBlockSize(256);
        set(reverb, CFXReverb::kMod, 0.0f);
        set(reverb, CFXReverb::kDamp, 0.0f);
        set(reverb, CFXReverb::kTime, 0.5f);
        reverb.reset();
        const Signal out = render(reverb, testing_support::impulse(size_t(6 * rate)), 256);
        ASSERT_TRUE(testing_support::allFinite(out));
        CFXReverb native;
        wetReverb(native);
        set(native, CFXReverb::kMod, 0.0f);
        set(native, CFXReverb::kDamp, 0.0f);
        set(native, CFXReverb::kTime, 0.5f);
        native.reset();
        const double expected = decayTime(render(native, testing_support::impulse(size_t(6 * kCoreRate)), 256), kCoreRate);
        EXPECT_NEAR(decayTime(out, rate), expected, 0.1 * expected) << rate;
    }
}

struct GateCase {
    float bpm;
    float division;
    int32_t samples;
};

class GatedTimes : public ::testing::TestWithParam<GateCase> {};

// The input waits 90 % of the note length, counted at 44.1 kHz.
TEST_P(GatedTimes, ReverberationStartsAfterTheNote) {
    const GateCase c = GetParam();
    CFXGatedReverb reference;
    reference.setSampleRate(kCoreRate);
    set(reference, CFXGatedReverb::kMix, 1.0f);
    CFXGatedReverb gated;
    gated.setSampleRate(kCoreRate);
    set(gated, CFXGatedReverb::kMix, 1.0f);
    set(gated, CFXGatedReverb::kTime, c.division);
    FXTransport transport;
    transport.tempo = c.bpm;
    // The reference waits 992 samples ("1/32" at 300 BPM), long enough for the combs'
    // modulated write-back delays to have settled as they have for the note under test.
    set(reference, CFXGatedReverb::kTime, 0.0f);
    FXTransport fast;
    fast.tempo = 300.0f;
    render(gated, Signal(1), 1, transport);
    render(reference, Signal(1), 1, fast);
    gated.reset();
    reference.reset();
    EXPECT_EQ(gated.getCore().targetDelay(), c.samples);
    const size_t n = size_t(c.samples) + 6000;
    const size_t start = onset(render(gated, testing_support::impulse(n), 128, transport).left);
    const size_t referenceStart = onset(render(reference, testing_support::impulse(n), 128, fast).left);
    const int32_t referenceDelay = reference.getCore().targetDelay();
    EXPECT_EQ(int32_t(start - referenceStart), std::min(c.samples, 44099) - std::min(referenceDelay, 44099));
}

INSTANTIATE_TEST_SUITE_P(Cases, GatedTimes,
                         ::testing::Values(GateCase{120.0f, 2.0f, 9922}, GateCase{120.0f, 3.0f, 19845},
                                           GateCase{95.0f, 9.0f, 4177}, GateCase{140.0f, 7.0f, 25515},
                                           GateCase{30.0f, 7.0f, 119070}));

TEST(GatedReverb, TimeDisplayAndTempoChange) {
    char text[16];
    const std::pair<float, const char*> names[] = {{0.0f, "1/32"},  {2.98f, "1/8"}, {3.0f, "1/4"}, {7.0f, "1/4D"},
                                                   {11.0f, "1/4T"}, {12.0f, ""},    {-1.0f, ""}};
    for (const auto& [value, name] : names) {
        CFXGatedReverb::formatGatedTime(value, text, sizeof(text), true);
        EXPECT_STREQ(text, name) << value;
    }
    CFXGatedReverb gated;
    set(gated, CFXGatedReverb::kTime, 2.0f);
    FXTransport transport;
    transport.tempo = 120.0f;
    render(gated, Signal(8), 8, transport);
    EXPECT_EQ(gated.getCore().targetDelay(), 9922);
    transport.tempo = 0.0f;
    render(gated, Signal(8), 8, transport);
    EXPECT_EQ(gated.getCore().targetDelay(), int32_t(60000.0 / 2 * 0.9 * 44.1)) << "0 BPM counts as 1";
}

// Below 44.1 kHz the core makes more samples than the block has; none lands past the bus.
TEST(GatedReverb, LowHostRatesStayInsideTheOutput) {
    for (const float rate : {22050.0f, 8000.0f, 48000.0f}) {
        CFXGatedReverb gated;
        gated.setSampleRate(rate);
        gated.setBlockSize(128);
        set(gated, CFXGatedReverb::kMix, 1.0f);
        constexpr int32_t kGuard = 4096;
        std::vector<float> inL(128, 0.5f), inR(128, -0.5f);
        std::vector<float> outL(128 + kGuard, 7.0f), outR(128 + kGuard, 7.0f);
        AudioStereoBus in, out;
        in.attach(inL.data(), inR.data(), 128);
        out.attach(outL.data(), outR.data(), 128);
        for (int block = 0; block < 50; ++block) {
            gated.process(in, out, FXTransport{}, 128);
        }
        for (int32_t i = 128; i < 128 + kGuard; ++i) {
            ASSERT_EQ(outL[size_t(i)], 7.0f) << rate << " " << i;
            ASSERT_EQ(outR[size_t(i)], 7.0f) << rate << " " << i;
        }
        for (int32_t i = 0; i < 128; ++i) {
            ASSERT_TRUE(std::isfinite(outL[size_t(i)]));
        }
    }
}

} // namespace

namespace {

// The combs' write-back delays sit at fixed points of one 2.33333 Hz cycle, spread by the
// phase offsets; without modulation every comb waits 10 samples and every all-pass 2.
TEST(ReverbCore, ModulatedWriteBackDelays) {
    CFXReverbCore core(44100);
    core.setModSpread(CFXReverb::kModSpread);
    core.setModDepth(1.0f);
    std::vector<float> l(100, 0.0f), r(100, 0.0f);
    core.process(l.data(), r.data(), l.data(), r.data(), 100);
    const double expected[CFXReverbCore::kNumCombs] = {30.0, 18.4, 48.9, 10.8, 42.4, 28.9, 19.3, 48.5};
    for (int i = 0; i < CFXReverbCore::kNumCombs; ++i) {
        EXPECT_NEAR(core.comb(0, i).extraDelay(), expected[i], 0.1) << i;
        EXPECT_EQ(core.comb(1, i).extraDelay(), core.comb(0, i).extraDelay()) << i;
    }
    core.setModDepth(0.0f);
    std::vector<float> more(200, 0.0f);
    core.process(more.data(), more.data(), more.data(), more.data(), 200);
    for (int i = 0; i < CFXReverbCore::kNumCombs; ++i) {
        EXPECT_EQ(core.comb(0, i).extraDelay(), 10.0) << i;
    }
    for (int k = 0; k < CFXReverbCore::kNumAllpasses; ++k) {
        EXPECT_EQ(core.allpass(0, k).extraDelay(), 2.0) << k;
    }
}

} // namespace
