// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/rbj_biquad.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using test_signals::kPi;

// Evaluates the transfer function on the unit circle from the coefficients alone, so the filter's
// state is neither read nor changed. The leading 1.0 in the denominator means the coefficients are
// expected already divided by a0. An exact zero of the numerator gives minus infinity.
double magnitudeDb(const CRbjBiquad& f, double hz, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / fs);
    const std::complex<double> num = double(f.b0()) + double(f.b1()) * z1 + double(f.b2()) * z1 * z1;
    const std::complex<double> den = 1.0 + double(f.a1()) * z1 + double(f.a2()) * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}

TEST(RbjBiquad, ConstructsWithZeroCoefficientsAndDefaultRate) {
    CRbjBiquad f;
    EXPECT_EQ(f.b0(), 0.0f);
    EXPECT_EQ(f.b1(), 0.0f);
    EXPECT_EQ(f.b2(), 0.0f);
    EXPECT_EQ(f.a1(), 0.0f);
    EXPECT_EQ(f.a2(), 0.0f);
    EXPECT_EQ(f.sampleRate(), 44100.0f);
}

// Gains at DC, the cut-off and Nyquist against the cookbook's closed forms.
TEST(RbjBiquad, MatchesKnownGainsAtDcCutoffAndNyquist) {
    struct Case {
        int type;
        float q, gain;
        double dc, atCutoff, nyquist;
    };
    // A low or high pass has a gain equal to its Q at the cut-off, so Q = 0.7071 gives -3.01 dB.
    const double sqrtHalfDb = 20.0 * std::log10(std::sqrt(0.5));
    // A value of -300 marks a zero of the response, not a level to match. At the centre the skirt
    // form of the band-pass peaks at Q, so 2 gives 6.02 dB, while a shelf has half its decibels
    // there, 3 of 6.
    const Case cases[] = {
        {CRbjBiquad::kLowPass, 0.70710678f, 0.0f, 0.0, sqrtHalfDb, -300.0},
        {CRbjBiquad::kHighPass, 0.70710678f, 0.0f, -300.0, sqrtHalfDb, 0.0},
        {CRbjBiquad::kBandPassSkirt, 2.0f, 0.0f, -300.0, 20.0 * std::log10(2.0), -300.0},
        {CRbjBiquad::kBandPassPeak, 2.0f, 0.0f, -300.0, 0.0, -300.0},
        {CRbjBiquad::kNotch, 1.0f, 0.0f, 0.0, -300.0, 0.0},
        {CRbjBiquad::kAllPass, 1.0f, 0.0f, 0.0, 0.0, 0.0},
        {CRbjBiquad::kPeaking, 1.0f, 6.0f, 0.0, 6.0, 0.0},
        {CRbjBiquad::kLowShelf, 0.70710678f, 6.0f, 6.0, 3.0, 0.0},
        {CRbjBiquad::kHighShelf, 0.70710678f, 6.0f, 0.0, 3.0, 6.0},
    };
    const double fs = 44100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CRbjBiquad f;
        // No sample rate is set, so fs above has to equal the filter's default of 44100.
        f.design(c.type, 1000.0f, c.q, c.gain, 0);
        auto expectDb = [](double got, double want) {
            // Single-precision coefficients rarely cancel completely, so a zero only has to fall
            // below -60 dB; minus infinity passes too.
            if (want <= -300.0)
                EXPECT_LT(got, -60.0);
            else
                EXPECT_NEAR(got, want, 0.02);
        };
        expectDb(magnitudeDb(f, 0.0, fs), c.dc);
        expectDb(magnitudeDb(f, 1000.0, fs), c.atCutoff);
        expectDb(magnitudeDb(f, fs / 2.0, fs), c.nyquist);
    }
}

TEST(RbjBiquad, LimitsFrequencyToFiveAnd22000Hz) {
    CRbjBiquad high, limit, low, five;
    high.design(CRbjBiquad::kLowPass, 30000.0f, 0.7f, 0.0f, 0);
    limit.design(CRbjBiquad::kLowPass, 22000.0f, 0.7f, 0.0f, 0);
    low.design(CRbjBiquad::kLowPass, 1.0f, 0.7f, 0.0f, 0);
    five.design(CRbjBiquad::kLowPass, 5.0f, 0.7f, 0.0f, 0);
    // Exact equality holds because the frequency is limited before the coefficients are computed,
    // so both designs start from the same number.
    EXPECT_EQ(high.b0(), limit.b0());
    EXPECT_EQ(high.a1(), limit.a1());
    EXPECT_EQ(low.b0(), five.b0());
    EXPECT_EQ(low.a2(), five.a2());
}

TEST(RbjBiquad, KeepsTheCutoffBelowNyquistOfLowSampleRates) {
    CRbjBiquad f;
    f.setSampleRate(32000);
    // 22000 Hz passes the fixed upper limit but lies above this rate's Nyquist of 16000 Hz.
    // Unlimited, sin(w0) would be negative and a2 would come out near 4.9, an unstable filter.
    f.design(CRbjBiquad::kLowPass, 22000.0f, 0.7f, 0.0f, 0);
    EXPECT_TRUE(std::isfinite(f.b0()));
    // Designed just below 16 kHz: the response still falls towards Nyquist.
    EXPECT_LT(magnitudeDb(f, 15990.0, 32000.0), 20.0);
    // a2 is the product of the two poles, so a magnitude below 1 is needed for stability.
    EXPECT_GT(std::fabs(f.a2()), 0.0f);
    EXPECT_LT(std::fabs(f.a2()), 1.0f);
}

TEST(RbjBiquad, ZeroQAndZeroSampleRateGiveFiniteCoefficients) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        CRbjBiquad f;
        f.design(type, 1000.0f, 0.0f, 6.0f, 0);
        // Changing the rate redesigns from the stored settings, so the zero Q and the zero rate,
        // both divisors in the design formulas, are in play together when the coefficients are
        // read.
        f.setSampleRate(0);
        for (float c : {f.b0(), f.b1(), f.b2(), f.a1(), f.a2()})
            EXPECT_TRUE(std::isfinite(c));
    }
}

TEST(RbjBiquad, PeakingAtZeroDbIsTheIdentity) {
    CRbjBiquad f;
    // At 0 dB the amplitude factor is 1, which makes the numerator equal to the denominator: the
    // poles cancel the zeros.
    f.design(CRbjBiquad::kPeaking, 2500.0f, 0.8f, 0.0f, 0);
    EXPECT_FLOAT_EQ(f.b0(), 1.0f);
    EXPECT_FLOAT_EQ(f.b1(), f.a1());
    EXPECT_FLOAT_EQ(f.b2(), f.a2());
}

TEST(RbjBiquad, ShelvesIgnoreTheBandwidthFlag) {
    for (int type : {CRbjBiquad::kLowShelf, CRbjBiquad::kHighShelf}) {
        CRbjBiquad q, bw;
        q.design(type, 800.0f, 0.9f, -4.0f, 0);
        bw.design(type, 800.0f, 0.9f, -4.0f, 1);
        EXPECT_EQ(q.b0(), bw.b0());
        EXPECT_EQ(q.b1(), bw.b1());
        EXPECT_EQ(q.b2(), bw.b2());
        EXPECT_EQ(q.a1(), bw.a1());
        EXPECT_EQ(q.a2(), bw.a2());
    }
}

TEST(RbjBiquad, BandwidthModePeakingReachesItsGainAtTheCentre) {
    // The reverb core's fixed bands.
    CRbjBiquad low, high;
    // The final 1 makes the third argument a bandwidth instead of a Q. The width must not alter
    // the gain at the centre itself.
    low.design(CRbjBiquad::kPeaking, 250.0f, 0.2f, -5.0f, 1);
    high.design(CRbjBiquad::kPeaking, 14000.0f, 0.6f, 5.0f, 1);
    EXPECT_NEAR(magnitudeDb(low, 250.0, 44100.0), -5.0, 0.01);
    EXPECT_NEAR(magnitudeDb(high, 14000.0, 44100.0), 5.0, 0.01);
}

TEST(RbjBiquad, SettersRedesignFromAllStoredSettings) {
    CRbjBiquad a, b;
    a.design(CRbjBiquad::kPeaking, 1000.0f, 1.0f, 3.0f, 0);
    // Each setter changes one value and must recompute from the rest; a setter that fell back to a
    // default would make the exact comparison with the single design() call fail.
    a.setGain(9.0f);
    a.setQ(2.0f);
    a.setSampleRate(48000);
    b.setSampleRate(48000);
    b.design(CRbjBiquad::kPeaking, 1000.0f, 2.0f, 9.0f, 0);
    EXPECT_EQ(a.b0(), b.b0());
    EXPECT_EQ(a.a2(), b.a2());
    a.setType(CRbjBiquad::kLowShelf);
    b.design(CRbjBiquad::kLowShelf, 1000.0f, 2.0f, 9.0f, 0);
    EXPECT_EQ(a.b1(), b.b1());
}

TEST(RbjBiquad, ChannelsShareCoefficientsButNotStateAndResetClearsState) {
    CRbjBiquad f;
    f.design(CRbjBiquad::kLowPass, 1000.0f, 0.7f, 0.0f, 0);
    // From a cleared state the first output is b0 times the input, as the other terms are still
    // zero.
    const float y0 = f.filterSample(0, 1.0f, 0.0);
    EXPECT_FLOAT_EQ(y0, f.b0());
    // Channel 1 would give a non-zero output here if it saw channel 0's impulse.
    EXPECT_FLOAT_EQ(f.filterSample(1, 0.0f, 0.0), 0.0f);
    f.reset();
    EXPECT_EQ(f.state(0).x1, 0.0f);
    EXPECT_EQ(f.state(0).y1, 0.0f);
    EXPECT_FLOAT_EQ(f.b0(), y0);
}

TEST(RbjBiquad, DenormalGuardKeepsSilentStateAboveTheDenormalRange) {
    CRbjBiquad f;
    f.design(CRbjBiquad::kLowPass, 1000.0f, 0.7f, 0.0f, 0);
    float y = f.filterSample(0, 1.0f, CRbjBiquad::kDenormalDelay);
    // The impulse response decays exponentially, so this many silent samples would carry an
    // unguarded state down through the subnormal range.
    for (int i = 0; i < 200000; ++i)
        y = f.filterSample(0, 0.0f, CRbjBiquad::kDenormalDelay);
    EXPECT_TRUE(y == 0.0f || std::fpclassify(y) == FP_NORMAL);
}

} // namespace
