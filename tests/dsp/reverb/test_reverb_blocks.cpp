// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/reverb/allpass_32.h"
#include "dsp/reverb/comb_32.h"
#include "dsp/reverb/delay_32.h"
#include "dsp/reverb/sine_lfo_32.h"
#include "dsp/reverb/stereo_mod_delay_32.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs the reverb's building blocks one at a time: delay, all-pass, comb, sine oscillator and
// stereo modulated delay. Most tests send in a single impulse and check when it comes out and how
// strong it is. The helper below finds that arrival by comparing with exactly zero, so a block
// that leaks even a tiny value early fails, and -1 stands for an all-zero buffer. Buffers are
// often processed in place, with the same pointer as input and output.
int firstNonZero(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return int(i);
    return -1;
}

TEST(Delay32, DelaysByItsLengthAndAtLeastOneSample) {
    struct Case {
        int length, expectedDelay;
    };
    // Length 0 still delays by one sample, the same as length 1; from there on the delay equals
    // the length.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{48000, 48000}}) {
        SCOPED_TRACE(c.length);
        CDelay_32 d(50000);
        d.setLength(c.length);
        std::vector<float> x = test_signals::impulse(c.expectedDelay + 5);
        d.process(x.data(), x.data(), int(x.size()));
        EXPECT_EQ(firstNonZero(x), c.expectedDelay);
        EXPECT_EQ(x[c.expectedDelay], 1.0f);
    }
    CDelay_32 d(100);
    // A length beyond the capacity given to the constructor is cut to that capacity, here 500 to
    // 100.
    d.setLength(500);
    EXPECT_EQ(d.length(), 100);
}

TEST(Allpass32, LimitsItsLength) {
    CAllpass_32 a;
    // The two ends differ: a small positive length is raised to 10, but a negative one becomes the
    // maximum of 1000, not the minimum.
    for (auto [in, out] : {std::pair{5, 10}, {5000, 1000}, {-1, 1000}, {300, 300}}) {
        a.setLength(in);
        EXPECT_EQ(a.length(), out) << in;
    }
    a.setCoefficient(-3.0f);
    EXPECT_EQ(a.coefficient(), -1.0f);
}

TEST(Allpass32, ImpulseGivesMinusGAtOnceThenOneMinusGSquaredAfterItsLength) {
    CAllpass_32 a;
    a.setLength(50);
    std::vector<float> x = test_signals::impulse(120);
    a.process(x.data(), x.data(), 120);
    // The coefficient g is -0.5 here without being set: -g = 0.5 at once, 1 - g * g = 0.75 after
    // 50 samples, then g * 0.75 = -0.375 after 100.
    EXPECT_FLOAT_EQ(x[0], 0.5f);
    EXPECT_FLOAT_EQ(x[50], 0.75f);
    EXPECT_NEAR(x[100], -0.5f * 0.75f, 1e-6f);
    EXPECT_EQ(x[25], 0.0f);
    EXPECT_FALSE(a.isCleared());
    a.clear();
    EXPECT_TRUE(a.isCleared());
}

TEST(Allpass32, ShrinkingBelowThePositionRestartsAtTheBufferStart) {
    CAllpass_32 a;
    a.setLength(1000);
    std::vector<float> x(999, 0.0f);
    a.process(x.data(), x.data(), 999); // one sample before the wrap
    // The position stands at 999, far past the new length of 10. It has to restart, or the second
    // peak would not follow the first by 10 samples.
    a.setLength(10);
    std::vector<float> y = test_signals::impulse(40);
    a.process(y.data(), y.data(), 40);
    EXPECT_FLOAT_EQ(y[0], 0.5f);
    EXPECT_FLOAT_EQ(y[10], 0.75f);
}

TEST(Comb32, RoundsTheInputOffsetToWholeLengths) {
    CComb_32 c(15000);
    c.setLength(300);
    // 1000 / 300 is 3.33, so three whole lengths remain: 3 * 300 = 900.
    c.setInputOffset(1000, nullptr);
    EXPECT_EQ(c.inputOffset(), 900);
}

TEST(Comb32, FeedsShortCombsMoreQuietly) {
    CComb_32 c(15000);
    c.setLength(1500);
    c.setInputBias(0.0f); // base gain 0.9^0 + 0 = 1
    c.setShortCompensation(0.4f, 10000);
    // A comb of 1500 is shorter than the reference of 10000 and is fed less than the base gain.
    // Against a reference of 1000 it counts as long and keeps the full gain of 1.
    EXPECT_NEAR(c.inputGain(), 0.745f, 1e-6f);
    c.setShortCompensation(0.4f, 1000);
    EXPECT_FLOAT_EQ(c.inputGain(), 1.0f);
}

TEST(Comb32, RecirculatesItsRingInputWithTheDecayPerLength) {
    CComb_32 c(15000);
    std::vector<float> ring(100, 0.0f);
    ring[0] = 1.0f;
    c.attachRing(ring.data(), 100);
    c.setLength(50);
    c.setDecay(0.0f, 0.99);
    c.setInputBias(0.0f);
    EXPECT_FLOAT_EQ(c.feedback(), -float(std::pow(0.99, 50)));
    std::vector<float> acc(160, 0.0f);
    c.process(acc.data(), 160);
    EXPECT_EQ(firstNonZero(acc), 50);
    // 0.99^50 is about 0.605, so the feedback is about -0.605. The first echo already carries it
    // once, and the second, at 100, carries it twice and turns positive at about 0.366.
    EXPECT_NEAR(acc[50], c.feedback(), 1e-6f);
    EXPECT_NEAR(acc[100], c.feedback() * c.feedback(), 1e-6f);
    EXPECT_NEAR(acc[75], 0.0f, 1e-12f);
}

TEST(Comb32, ReadsItsRingBackwardsFromTheWritePosition) {
    CComb_32 c(15000);
    std::vector<float> ring(100, 0.0f);
    c.attachRing(ring.data(), 100);
    c.setLength(10);
    c.setDecay(0.0f, 0.5);
    c.setInputBias(0.0f);
    // The engine writes backwards; a sample written 20 steps before position 40 sits at 60.
    c.setInputOffset(20, ring.data() + 40);
    ring[60] = 1.0f;
    std::vector<float> acc(20, 0.0f);
    c.process(acc.data(), 20);
    EXPECT_EQ(firstNonZero(acc), 10);
}

TEST(SineLfo32, RestartsAtItsStartPhaseAfterEveryChange) {
    CSineLFO_32 lfo;
    lfo.init(48000.0, 5.0, 0.7);
    // Pi is rounded to float on purpose of matching: with a double pi the phase would be off by
    // about 1.8e-9 after 99 steps, too much for the 1e-9 tolerance.
    const double w = 2.0 * 5.0 * double(3.1415927f) / 48000.0;
    for (int n = 0; n < 100; ++n)
        EXPECT_NEAR(lfo.step(), std::sin(0.7 + n * w), 1e-9);
    lfo.setFrequency(9.0);
    EXPECT_NEAR(lfo.step(), std::sin(0.7), 1e-12);
    lfo.step();
    lfo.setSampleRate(0.5); // refused, but still restarts
    EXPECT_EQ(lfo.sampleRate, 48000.0);
    EXPECT_NEAR(lfo.step(), std::sin(0.7), 1e-12);
}

TEST(StereoModDelay32, RatesDepthsAndFeedbackDelaysFollowTheirFormulas) {
    CStereoModDelay_32 d;
    d.setRates(1.0f, 0.0f);
    EXPECT_EQ(d.periodLeft(), 2205);
    EXPECT_EQ(d.periodRight(), 882000);
    d.setDepths(1.0f, 0.5f);
    EXPECT_EQ(d.depthLeft(), 2205);
    // Depth counts as its square: 2205 * 0.5 * 0.5 = 551.25, cut to 551.
    EXPECT_EQ(d.depthRight(), 551);
    d.setFeedbackDelays(1000.0f, 10.0f);
    // At 44100 Hz 1000 ms would be 44100 samples, which is limited to 34000, while 10 ms gives
    // 441.
    EXPECT_EQ(d.feedbackDelayLeft(), 34000);
    EXPECT_EQ(d.feedbackDelayRight(), 441);
    d.setFeedbackDelays(-5.0f, 0.0f);
    EXPECT_EQ(d.feedbackDelayLeft(), 0);
}

TEST(StereoModDelay32, FeedsEachChannelBackFromTheOther) {
    CStereoModDelay_32 d;
    d.setDepths(0.0f, 0.0f);
    d.setFeedbackDelays(10.0f, 10.0f); // 441 samples
    d.setDamping(0.0f, 0.999);
    const float gain = float(std::pow(0.999, 441));
    EXPECT_FLOAT_EQ(d.feedbackGainLeft(), gain);
    std::vector<float> inL = test_signals::impulse(1000), inR(1000, 0.0f), outL(1000), outR(1000);
    d.process(inL.data(), inR.data(), outL.data(), outR.data(), 1000);
    // The tap lags the newest sample by one; the cross feedback adds the feedback delay.
    EXPECT_EQ(firstNonZero(outL), 1);
    EXPECT_FLOAT_EQ(outL[1], 1.0f);
    // The impulse leaves the left at 1 and reaches the right 441 + 1 samples later, at 443, with
    // its sign flipped. The way back flips it again, so the left gets +gain * gain at 885.
    EXPECT_EQ(firstNonZero(outR), 441 + 2);
    EXPECT_FLOAT_EQ(outR[443], -gain);
    EXPECT_NEAR(outL[443 + 442], gain * gain, 1e-6f);
}

TEST(StereoModDelay32, SweptTapsStayInsideTheRingAtHighRates) {
    CStereoModDelay_32 d;
    // Set before the rate goes up: 700 ms is 30870 samples at 44.1 kHz but would be 134400 at 192
    // kHz, so the limit has to hold after the change of rate too.
    d.setFeedbackDelays(700.0f, 700.0f);
    d.setSampleRate(192000.0f);
    d.setRates(1.0f, 1.0f);
    d.setDepths(1.0f, 1.0f);
    EXPECT_LE(d.feedbackDelayLeft(), CStereoModDelay_32::kRingLength);
    d.setDamping(0.3f, 0.9999);
    std::vector<float> l(4096), r(4096);
    for (int block = 0; block < 100; ++block) {
        for (int i = 0; i < 4096; ++i)
            l[i] = r[i] = std::sin(0.01f * (block * 4096 + i));
        d.process(l.data(), r.data(), l.data(), r.data(), 4096);
    }
    for (float v : l)
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace
