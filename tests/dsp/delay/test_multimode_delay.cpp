// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/multimode_delay.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using DSP::DELAY::CMultimodeDelay;

// One millionth of full scale, which is -120 dB.
constexpr float kAudible = 1e-6f;

struct Signal {
    std::vector<float> l, r;
    explicit Signal(size_t n, float v = 0.0f) : l(n, v), r(n, v) {}
};

// Runs the whole signal through the delay in blocks and returns its output.
Signal run(CMultimodeDelay& d, Signal& in, int block = 64) {
    // The filler 7 makes any output frame that the delay leaves unwritten stand out as an echo or
    // a failed comparison.
    Signal out(in.l.size(), 7.0f);
    for (size_t done = 0; done < in.l.size(); done += block) {
        // The last block takes what is left: 400 samples in blocks of 64 make six full blocks and
        // one of 16. The delay keeps its state, so a second run carries on where the first one
        // ended.
        const int n = int(std::min<size_t>(block, in.l.size() - done));
        AudioStereoBus i, o;
        i.attach(in.l.data() + done, in.r.data() + done, n);
        o.attach(out.l.data() + done, out.r.data() + done, n);
        d.process(i, o, n);
    }
    return out;
}

// Turns off rate reduction and vibrato depth so that echoes land on exact samples. The mode is
// passed on unchecked, which lets the tests hand in unknown ones.
std::unique_ptr<CMultimodeDelay> makeDelay(int mode, float ms, float feedback) {
    auto d = std::make_unique<CMultimodeDelay>();
    d->setRateReduction(0.0f);
    d->setVibratoDepth(0.0f);
    d->setDelayTime(ms);
    d->setFeedback(feedback);
    d->setMode(mode);
    return d;
}

// Samples that carry an echo, in order; the band filter's short smear after each stays below.
std::vector<int> echoes(const std::vector<float>& v) {
    std::vector<int> at;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > 0.05f)
            at.push_back(int(i));
    return at;
}

TEST(MultimodeDelay, ConstructsWithItsDefaults) {
    CMultimodeDelay d;
    // The default length is 100 ms at 44.1 kHz.
    EXPECT_EQ(d.getDelayLength(), 4410);
    EXPECT_EQ(d.getMemorySize(), 4 * 441000 + 100) << "sized for the longest time at 44.1 kHz";
    EXPECT_EQ(d.getMode(), CMultimodeDelay::kPingPong);
    // Each coefficient is the cut divided by half the rate, here 22000 and 1 over 22050.
    EXPECT_FLOAT_EQ(d.bandFilter(0).k1, 22000.0f / 22050.0f);
    EXPECT_FLOAT_EQ(d.bandFilter(1).k2, 1.0f / 22050.0f);
    // With b0 at 1 and the other b terms equal to the a terms, numerator and denominator cancel
    // and the filter passes its input unchanged.
    for (int i = 0; i < 4; ++i) {
        const CRbjBiquad& f = d.resonanceFilter(i);
        EXPECT_FLOAT_EQ(f.b0(), 1.0f);
        EXPECT_FLOAT_EQ(f.b1(), f.a1());
        EXPECT_FLOAT_EQ(f.b2(), f.a2());
    }
    EXPECT_TRUE(d.isTailActive());
    const char* const* names = CMultimodeDelay::getRatioModeNames();
    EXPECT_STREQ(names[0], "1-3");
    EXPECT_STREQ(names[8], "2-2+1ms");
    EXPECT_STREQ(names[11], "5-5+1ms");
}

TEST(MultimodeDelay, DelayLengthFollowsTimeAndSampleRate) {
    CMultimodeDelay d;
    d.setDelayTime(0.0f);
    // 0 ms still takes one sample, the shortest length there is.
    EXPECT_EQ(d.getDelayLength(), 1);
    d.setDelayTime(500.0f);
    d.setSampleRate(48000.0f);
    // The length follows the time: 500 ms is 22050 samples at the starting rate and 24000 after
    // the change.
    EXPECT_EQ(d.getDelayLength(), 24000);
    EXPECT_GE(d.getMemorySize(), 4 * 24000 + 100);
    EXPECT_NEAR(d.bandFilter(0).k1, 22000.0f / 24000.0f, 1e-6f);
}

// A cut past half the rate acts at half the rate, whichever comes first, the cut or the rate; a
// later higher rate brings back the cut as asked, not the coefficient it was limited to.
TEST(MultimodeDelay, ACutPastHalfTheRateActsAtHalfTheRate) {
    for (bool cutFirst : {true, false}) {
        SCOPED_TRACE(cutFirst ? "cut, then rate" : "rate, then cut");
        CMultimodeDelay d;
        if (cutFirst)
            d.setLowCut(22000.0f);
        d.setSampleRate(22050.0f);
        if (!cutFirst)
            d.setLowCut(22000.0f);
        for (int side = 0; side < 2; ++side) {
            // Half of 22050 is 11025, so 22000 / 11025 would give nearly 2. The coefficient stops
            // at 1.
            EXPECT_EQ(d.bandFilter(side).k1, 1.0f);
            EXPECT_EQ(d.bandFilter(side).k2, 1.0f);
        }
        // Half the rate is now 44100 and the same cuts give about 0.499. Had the limited value
        // been kept, the cut would have come back too low.
        d.setSampleRate(88200.0f);
        EXPECT_NEAR(d.bandFilter(0).k1, 22000.0f / 44100.0f, 1e-6f);
        EXPECT_NEAR(d.bandFilter(1).k2, 22000.0f / 44100.0f, 1e-6f);
    }
}

// The band filter sits inside the feedback loop: where it amplified (a cut past half the rate),
// echoes at a feedback of one half ran away instead of dying out.
TEST(MultimodeDelay, EchoesDieAwayAtEveryRateWithTheCutsAtTheirHighest) {
    struct Case {
        float rate;
        float lowCut;
    };
    const Case cases[] = {{8000.0f, 1.0f},  {22050.0f, 1.0f}, {32000.0f, 1.0f},
                          {44100.0f, 1.0f}, {96000.0f, 1.0f}, {8000.0f, 22000.0f}};
    for (const Case& c : cases) {
        // Both orders run because the coefficients are worked out when a cut is set and again when
        // the rate changes, and either path could miss the limit.
        for (bool cutFirst : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.rate << " Hz, low cut " << c.lowCut << (cutFirst ? ", cut first" : ""));
            auto d = makeDelay(CMultimodeDelay::kPingPong, 50.0f, 0.5f);
            if (cutFirst) {
                d->setHighCut(22000.0f);
                d->setLowCut(c.lowCut);
            }
            d->setSampleRate(c.rate);
            if (!cutFirst) {
                d->setHighCut(22000.0f);
                d->setLowCut(c.lowCut);
            }
            // The burst lasts 20 ms, shorter than the 50 ms delay, so its echoes do not pile up on
            // each other.
            const std::vector<float> burst = test_signals::noise(size_t(c.rate * 0.02f), 7, 0.5f);
            Signal in(size_t(c.rate * 2.0f));
            std::copy(burst.begin(), burst.end(), in.l.begin());
            std::copy(burst.begin(), burst.end(), in.r.begin());
            const Signal out = run(*d, in, 256);
            float loudest = 0.0f, last = 0.0f;
            for (size_t i = 0; i < out.l.size(); ++i) {
                ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << i;
                const float m = std::max(std::fabs(out.l[i]), std::fabs(out.r[i]));
                loudest = std::max(loudest, m);
                // The signal is two seconds long, so the last quarter is the final half second.
                if (i >= out.l.size() * 3 / 4)
                    last = std::max(last, m);
            }
            // The burst peaks just under one half; an echo is the burst filtered, never louder.
            EXPECT_LE(loudest, 0.55f);
            // The last half second is thirty echoes later: one half to the thirtieth power.
            EXPECT_LT(last, 1e-4f);
        }
    }
}

TEST(MultimodeDelay, PatternsSetTheirLeftAndRightLengths) {
    CMultimodeDelay d;
    d.setSampleRate(48000.0f);
    struct Case {
        int pattern, left, right;
    };
    const int a = 1000;
    // Patterns 0 to 7 are pairs of multiples of the base length. From 8 on, the right side is the
    // left plus 1 ms, which is 48 samples at this rate. Pattern 30 is held at the last one, 11,
    // and a negative one gives no lengths at all.
    for (const Case c : {Case{0, a, 3 * a}, Case{7, 7 * a, 8 * a}, Case{8, 2 * a, 2 * a + 48},
                         Case{11, 5 * a, 5 * a + 48}, Case{30, 5 * a, 5 * a + 48}, Case{-1, 0, 0}}) {
        d.setRatioMode(c.pattern, a);
        EXPECT_EQ(d.getPatternLeftLength(), c.left) << c.pattern;
        EXPECT_EQ(d.getPatternRightLength(), c.right) << c.pattern;
    }
    d.setRatioMode(0, 0);
    EXPECT_EQ(d.getPatternLeftLength(), 1) << "a base length below 1 counts as 1";
    EXPECT_EQ(d.getPatternRightLength(), 3);
    const int memory = d.getMemorySize();
    // The right side asks for 8 * 1000000 samples, while half of the 1920100 floats is 960050.
    d.setRatioMode(7, 1000000);
    EXPECT_EQ(d.getPatternRightLength(), memory / 2) << "cut to the half of the memory each line owns";
    EXPECT_EQ(d.getMemorySize(), memory) << "patterns never grow the memory";
}

TEST(MultimodeDelay, TimesAreCutToTheLongestAndNeverGrowTheMemory) {
    CMultimodeDelay d;
    d.setSampleRate(48000.0f);
    const int memory = d.getMemorySize();
    EXPECT_EQ(memory, 4 * 480000 + 100);
    // 1e30 ms is far beyond the range of an int, so the time has to be cut before it is turned
    // into a sample count.
    for (float ms : {9999.0f, 10000.0f, 60000.0f, 1e30f}) {
        d.setDelayTime(ms);
        EXPECT_LE(d.getDelayLength(), 480000) << ms;
        EXPECT_EQ(d.getMemorySize(), memory) << ms;
    }
    // NaN compares false with everything and could slip past a plain limit; it has to end up as
    // the shortest length.
    d.setDelayTime(std::nanf(""));
    EXPECT_EQ(d.getDelayLength(), 1);
}

TEST(MultimodeDelay, ResonanceWeightsTheHighAndLowBands) {
    CMultimodeDelay d;
    d.setHighCut(18000.0f);
    d.setLowCut(55.0f);
    // The resonance is set last, with both cuts already in place. Filters 0 and 1 then share one
    // gain, and 2 and 3 share another.
    d.setResonance(10.0f);
    EXPECT_NEAR(d.resonanceFilter(0).gain(), 24.55f, 1e-4f);
    EXPECT_NEAR(d.resonanceFilter(1).gain(), 24.55f, 1e-4f);
    EXPECT_NEAR(d.resonanceFilter(2).gain(), 5.0f, 1e-5f);
    EXPECT_NEAR(d.resonanceFilter(3).gain(), 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.resonanceFilter(0).q(), 0.2f);
}

TEST(MultimodeDelay, RateReductionZeroIsTransparent) {
    CMultimodeDelay d;
    d.setRateReduction(0.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(d.rateReducer(i).getLevels(), 16002.0f);
        EXPECT_FLOAT_EQ(d.rateReducer(i).getStep(), 1.0f);
    }
}

// Every mode on an impulse: which output sounds at which sample. The vibrato's read at delay 0
// adds one sample to every line echo.
TEST(MultimodeDelay, EveryModeEchoesAnImpulseAtItsExactDelay) {
    const int L = 441; // 10 ms
    struct Case {
        const char* what;
        int mode;
        bool left, right; // where the impulse goes in
        std::vector<int> outL, outR;
    };
    // The extra sample is added once on the way out and not on every trip round the loop, so the
    // second echo is at 2L + 1 and not 2L + 2. In crossover, a left impulse comes out right at
    // 442, left at 883 and right at 1324. The late right echo of ping-pong LR is at 3L + 2, which
    // is L + 1 for the direct path plus 2L + 1.
    const Case cases[] = {
        {"mono sums both", 0, true, true, {L + 1, 2 * L + 1, 3 * L + 1}, {L + 1, 2 * L + 1, 3 * L + 1}},
        {"stereo left", 1, true, false, {L + 1, 2 * L + 1, 3 * L + 1}, {}},
        {"stereo right", 1, false, true, {}, {L + 1, 2 * L + 1, 3 * L + 1}},
        {"crossover left", 2, true, false, {2 * L + 1}, {L + 1, 3 * L + 1}},
        {"crossover right", 2, false, true, {L + 1, 3 * L + 1}, {2 * L + 1}},
        {"ping-pong", 3, true, true, {2 * L + 1}, {L + 1, 3 * L + 1}},
        {"mono left ignores right", 4, false, true, {}, {}},
        {"mono left", 4, true, false, {L + 1, 2 * L + 1, 3 * L + 1}, {L + 1, 2 * L + 1, 3 * L + 1}},
        {"mono right", 5, false, true, {L + 1, 2 * L + 1, 3 * L + 1}, {L + 1, 2 * L + 1, 3 * L + 1}},
        {"ping-pong LR left", 6, true, false, {2 * L + 1}, {}},
        {"ping-pong LR right", 6, false, true, {}, {L + 1, 3 * L + 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At a feedback of 0.3 the echoes run at about 1, 0.3 and 0.09, so the third still clears
        // the 0.05 threshold of echoes.
        auto d = makeDelay(c.mode, 10.0f, 0.3f);
        ASSERT_EQ(d->getDelayLength(), L);
        // 1423 samples hold the third echo at 1324 and end well before a fourth at 1765.
        Signal in(3 * L + 100);
        in.l[0] = c.left ? 1.0f : 0.0f;
        in.r[0] = c.right ? 1.0f : 0.0f;
        const Signal out = run(*d, in);
        EXPECT_EQ(echoes(out.l), c.outL);
        EXPECT_EQ(echoes(out.r), c.outR);
    }
}

TEST(MultimodeDelay, PingPongLRPassesTheRightInputAfterLPlusOneSamplesUnfiltered) {
    auto d = makeDelay(6, 10.0f, 0.0f);
    d->setResonance(20.0f);
    d->setVibratoDepth(1.0f);
    Signal in(600);
    in.r[3] = 1.0f;
    const Signal out = run(*d, in);
    // Resonance and vibrato are both turned up, yet the impulse comes out at exactly 1.0, so the
    // direct path of the right input goes through neither. It entered at 3 and leaves at 3 + 441 +
    // 1 = 445.
    EXPECT_FLOAT_EQ(out.r[3 + 441 + 1], 1.0f);
}

TEST(MultimodeDelay, PatternModeEchoesEachSideAtItsPatternLength) {
    auto d = makeDelay(7, 10.0f, 0.5f);
    d->setRatioMode(0, 100); // 100 and 300 samples
    Signal in(800);
    in.l[0] = in.r[0] = 1.0f;
    const Signal out = run(*d, in);
    // The left side halves on each pass: 1, 0.5, 0.25, 0.125 and 0.0625 pass the threshold, and
    // the next one, 0.03, does not.
    EXPECT_EQ(echoes(out.l), (std::vector<int>{101, 201, 301, 401, 501}));
    EXPECT_EQ(echoes(out.r).front(), 301);
    // The right side repeats every 300 samples, at 301 and 601; the next would be at 901, after
    // the end of the signal.
    EXPECT_EQ(echoes(out.r).size(), 2u);
}

TEST(MultimodeDelay, EveryPatternEchoesAnImpulseAfterItsTwoLengths) {
    const int a = 40, ms = 44; // one millisecond at 44.1 kHz
    const int lengths[CMultimodeDelay::kPatternCount][2] = {
        {a, 3 * a},          {2 * a, 3 * a},      {2 * a, 5 * a},      {3 * a, 4 * a},
        {3 * a, 5 * a},      {3 * a, 6 * a},      {4 * a, 5 * a},      {7 * a, 8 * a},
        {2 * a, 2 * a + ms}, {3 * a, 3 * a + ms}, {4 * a, 4 * a + ms}, {5 * a, 5 * a + ms},
    };
    for (int p = 0; p < CMultimodeDelay::kPatternCount; ++p) {
        SCOPED_TRACE(p);
        // Feedback 0 leaves a single echo per side. The longest pattern length is 8 * 40 = 320, so
        // each echo fits into the 400 samples.
        auto d = makeDelay(7, 10.0f, 0.0f);
        d->setRatioMode(p, a);
        Signal in(400);
        in.l[0] = in.r[0] = 1.0f;
        const Signal out = run(*d, in);
        EXPECT_EQ(echoes(out.l), std::vector<int>{lengths[p][0] + 1});
        EXPECT_EQ(echoes(out.r), std::vector<int>{lengths[p][1] + 1});
    }
}

TEST(MultimodeDelay, PatternModeWithoutLengthsIsSilent) {
    // No ratio mode has been set yet, so both pattern lengths are still 0. The outputs must
    // nevertheless be written, or the filler 7 from run would remain.
    auto d = makeDelay(7, 10.0f, 0.5f);
    Signal in(256, 1.0f);
    const Signal out = run(*d, in);
    for (size_t i = 0; i < out.l.size(); ++i) {
        ASSERT_EQ(out.l[i], 0.0f);
        ASSERT_EQ(out.r[i], 0.0f);
    }
    d->setRatioMode(-1, 100); // a negative mode gives lengths 0 again
    const Signal again = run(*d, in);
    EXPECT_EQ(again.l[100], 0.0f);
}

TEST(MultimodeDelay, UnknownModeClearsItsOutputs) {
    // 8 is the first number past the known modes. Returning early is not enough, since the outputs
    // would keep their filler.
    for (int mode : {8, 99, -1}) {
        auto d = makeDelay(mode, 10.0f, 0.5f);
        Signal in(128, 0.5f);
        const Signal out = run(*d, in);
        EXPECT_EQ(out.l[17], 0.0f) << mode;
        EXPECT_EQ(out.r[127], 0.0f) << mode;
    }
}

TEST(MultimodeDelay, BlocksLongerThanTheScratchAreProcessedInPieces) {
    for (int mode : {0, 3}) {
        auto whole = makeDelay(mode, 5.0f, 0.6f);
        auto pieces = makeDelay(mode, 5.0f, 0.6f);
        // The calls of 1000 are cut into fifteen pieces of 64 and one of 40, so the boundaries
        // drift away from those of the 64-sample calls. The results must still match exactly.
        whole->setBlockSize(64);
        pieces->setBlockSize(64);
        Signal in(2000);
        for (int i = 0; i < 2000; ++i)
            in.l[i] = in.r[i] = std::sin(0.03f * i) * (i < 300 ? 1.0f : 0.0f);
        const Signal a = run(*whole, in, 1000);
        const Signal b = run(*pieces, in, 64);
        EXPECT_EQ(a.l, b.l) << mode;
        EXPECT_EQ(a.r, b.r) << mode;
    }
}

TEST(MultimodeDelay, PingPongLRAtItsLongestDelayStaysInsideItsRing) {
    auto d = makeDelay(6, 8000.0f, 0.0f); // L = 352800, the plain ring's length
    ASSERT_EQ(d->getDelayLength(), CMultimodeDelay::kPlainDelayLength);
    Signal in(CMultimodeDelay::kPlainDelayLength + 512);
    in.r[5] = 1.0f;
    const Signal out = run(*d, in, 512);
    // At shorter times this path takes L + 1 samples. Here L already fills the ring, so the delay
    // stops at the ring's length and the echo comes at 5 + L.
    EXPECT_EQ(echoes(out.r), (std::vector<int>{5 + CMultimodeDelay::kPlainDelayLength}));
}

TEST(MultimodeDelay, ModesZeroToFiveClipTheFeedbackAndSixAndSevenDoNot) {
    for (int mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        auto d = makeDelay(mode, 2.0f, 0.0f);
        d->setRatioMode(1, 40);
        Signal in(400);
        // The impulse is far above full scale and feedback is 0, so the limit in modes 0 to 5
        // already acts on the first echo.
        in.l[0] = in.r[0] = 10.0f;
        const Signal out = run(*d, in);
        float peak = 0.0f;
        for (size_t i = 0; i < out.l.size(); ++i)
            peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
        if (mode <= 5)
            EXPECT_LE(peak, 2.0f);
        else
            EXPECT_GT(peak, 5.0f);
    }
}

TEST(MultimodeDelay, FeedbackNeverRunsAwayToInfinityOrNan) {
    for (int mode = 0; mode <= 7; ++mode) {
        for (float fb : {4.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " feedback " << fb);
            auto d = makeDelay(mode, 1.0f, fb);
            d->setRatioMode(2, 20);
            d->setResonance(10.0f);
            Signal in(20000);
            for (int i = 0; i < 20000; ++i)
                in.l[i] = in.r[i] = std::sin(0.2f * i);
            // Bad samples on one side each: a NaN on the left and an infinity on the right.
            in.l[50] = std::numeric_limits<float>::quiet_NaN();
            in.r[60] = std::numeric_limits<float>::infinity();
            const Signal out = run(*d, in, 256);
            // The longest loop here is 100 samples, the right side of pattern 2, so by frame 1000
            // a value stuck in the loop would have come round again and again and would still show
            // up.
            for (int i = 1000; i < 20000; ++i) {
                ASSERT_TRUE(std::isfinite(out.l[i])) << i;
                ASSERT_TRUE(std::isfinite(out.r[i])) << i;
            }
        }
    }
}

TEST(MultimodeDelay, SilenceAfterABurstAtHighFeedbackStaysCleanAndEndsTheTail) {
    for (int mode : {0, 3, 6, 7}) {
        SCOPED_TRACE(mode);
        auto d = makeDelay(mode, 10.0f, 0.9f);
        d->setRatioMode(4, 100);
        d->setLowCut(80.0f); // the 1 Hz default lets sub-audio energy linger for many seconds
        Signal burst(512);
        for (int i = 0; i < 512; ++i)
            burst.l[i] = burst.r[i] = std::sin(0.05f * i);
        run(*d, burst, 512);
        // Ten seconds are about 1000 trips at 10 ms and more than 800 on the longer pattern line
        // of 500 samples, enough for a feedback of 0.9 to fade far below the audible limit.
        Signal quiet(44100 * 10);
        const Signal out = run(*d, quiet, 512);
        for (size_t i = 0; i < out.l.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.l[i]));
            // Subnormal numbers are very slow on many processors, so a fading tail must drop to
            // zero instead of lingering among them.
            ASSERT_NE(std::fpclassify(out.l[i]), FP_SUBNORMAL);
            ASSERT_NE(std::fpclassify(out.r[i]), FP_SUBNORMAL);
        }
        EXPECT_LT(std::fabs(out.l.back()), kAudible);
        EXPECT_FALSE(d->isTailActive());
        // Marks the tail as active again without any new input.
        d->resumeTail();
        EXPECT_TRUE(d->isTailActive());
    }
}

TEST(MultimodeDelay, ClearSilencesTheEchoesButKeepsThePositions) {
    auto d = makeDelay(1, 10.0f, 0.9f);
    // 100 samples are fewer than the 441 of the delay, so the impulse is still inside the line
    // when clear runs. Otherwise it would come out at sample 342 of the quiet run.
    Signal in(100);
    in.l[0] = 1.0f;
    run(*d, in);
    d->clear();
    Signal quiet(1000);
    const Signal out = run(*d, quiet);
    EXPECT_TRUE(echoes(out.l).empty());
}

TEST(MultimodeDelay, GrowingTheMemoryTakesTheOwnersLock) {
    LockHandle lock;
    Core::createCriticalSection(&lock);
    CMultimodeDelay d;
    // The delay gets a pointer to the lock, which the test creates and deletes. It has to be set
    // before the rate change that grows the memory.
    d.setLock(&lock);
    Core::enterCriticalSection(&lock); // recursive: the swap may enter again
    d.setSampleRate(88200.0f);
    Core::leaveCriticalSection(&lock);
    // Ten seconds at 88.2 kHz are 882000 samples, twice what the memory was first sized for.
    EXPECT_GE(d.getMemorySize(), 4 * 882000 + 100);
    Core::deleteCriticalSection(&lock);
}

TEST(MultimodeDelay, EveryModeRendersWithoutAllocating) {
    auto d = makeDelay(0, 20.0f, 0.5f);
    d->setRatioMode(5, 100);
    d->setRateReduction(0.3f);
    Signal in(1024, 0.2f), out(1024);
    AudioStereoBus i, o;
    i.attach(in.l.data(), in.r.data(), 1024);
    o.attach(out.l.data(), out.r.data(), 1024);
    // All signals, buses and settings are ready before counting starts, which leaves the mode
    // changes and the processing to be counted.
    testing_support::CAllocationCounter counter;
    // Runs up to 8 so that the unknown mode, which only clears its outputs, is covered as well.
    for (int mode = 0; mode <= 8; ++mode) {
        d->setMode(mode);
        d->process(i, o, 1024);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
