// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/iir_filter_designer.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using test_signals::kPi;

// Holds the coefficients of a chain of second-order sections and measures its response. The -7
// filler makes a slot that design leaves unwritten stand out. a0 is taken as 1, and a1 and a2 are
// added in the denominator.
struct Cascade {
    std::vector<double> b0, b1, b2, a1, a2;
    explicit Cascade(int n) : b0(n, -7), b1(n, -7), b2(n, -7), a1(n, -7), a2(n, -7) {}
    double magnitudeDb(double hz, double fs) const {
        // z1 is one sample of delay at the given frequency: 1 at DC and -1 at Nyquist.
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / fs);
        std::complex<double> h = 1.0;
        for (size_t i = 0; i < b0.size(); ++i)
            h *= (b0[i] + b1[i] * z1 + b2[i] * z1 * z1) / (1.0 + a1[i] * z1 + a2[i] * z1 * z1);
        return 20.0 * std::log10(std::abs(h));
    }
};

Cascade designWith(CIIRFilterDesigner& d) {
    // The arrays are sized from sectionCount, so all settings must be made before this call.
    Cascade c(d.sectionCount());
    d.design(c.b0.data(), c.b1.data(), c.b2.data(), c.a1.data(), c.a2.data());
    return c;
}

Cascade designed(std::uint32_t kind, int prototype, int order, double hz, double fs = 44100.0) {
    CIIRFilterDesigner d;
    d.setSampleRate(fs);
    d.setPrototype(prototype);
    d.setOrder(order);
    d.setFrequency(hz);
    d.setKind(kind);
    return designWith(d);
}

TEST(IIRFilterDesigner, DefaultsGiveTheSecondOrderButterworthLowPass) {
    CIIRFilterDesigner d;
    // The default edges lie half an octave either side of 1000 Hz: 1000 / sqrt(2) and 1000 *
    // sqrt(2).
    EXPECT_DOUBLE_EQ(d.lowerEdge(), 707.1067811865474);
    EXPECT_DOUBLE_EQ(d.upperEdge(), 1414.2135623730949);
    const Cascade c = designWith(d);
    ASSERT_EQ(c.b0.size(), 1u);
    // The numerator sums to about 0.018416, as does 1 + a1 + a2, which gives the 0 dB at DC
    // checked below.
    EXPECT_NEAR(c.b0[0], 0.004603998475024603, 1e-15);
    EXPECT_NEAR(c.b1[0], 0.009207996950049206, 1e-15);
    EXPECT_NEAR(c.b2[0], 0.004603998475024603, 1e-15);
    EXPECT_NEAR(c.a1[0], -1.7990964094846682, 1e-14);
    EXPECT_NEAR(c.a2[0], 0.8175124033847581, 1e-14);
    EXPECT_NEAR(c.magnitudeDb(0.0, 44100.0), 0.0, 1e-9);
    // -3.0103 dB is half power, 20 * log10(1 / sqrt(2)).
    EXPECT_NEAR(c.magnitudeDb(1000.0, 44100.0), -3.0103, 1e-3);
}

TEST(IIRFilterDesigner, ButterworthOrdersAreFlatAtDcAndMinus3DbAtTheCutoff) {
    for (int order = 1; order <= 8; ++order) {
        SCOPED_TRACE(order);
        const Cascade lp = designed(CIIRFilterDesigner::kLowPass, 1, order, 2000.0);
        const Cascade hp = designed(CIIRFilterDesigner::kHighPass, 1, order, 2000.0);
        // Two poles fit in a section and an odd one takes its own, so order 5 needs 3 sections.
        EXPECT_EQ(lp.b0.size(), size_t((order + 1) / 2));
        EXPECT_NEAR(lp.magnitudeDb(0.0, 44100.0), 0.0, 1e-9);
        EXPECT_NEAR(lp.magnitudeDb(2000.0, 44100.0), -3.0103, 1e-3);
        EXPECT_NEAR(hp.magnitudeDb(22050.0, 44100.0), 0.0, 1e-9);
        EXPECT_NEAR(hp.magnitudeDb(2000.0, 44100.0), -3.0103, 1e-3);
        // The section left over in an odd order comes last and is first order, so its second-order
        // terms are zero.
        if (order % 2) {
            EXPECT_EQ(lp.b2.back(), 0.0);
            EXPECT_EQ(lp.a2.back(), 0.0);
        }
    }
    const Cascade first = designed(CIIRFilterDesigner::kLowPass, 1, 1, 1000.0);
    // A first-order low pass has its zero at Nyquist, which makes b0 and b1 equal.
    EXPECT_NEAR(first.b0[0], first.b1[0], 1e-15);
}

TEST(IIRFilterDesigner, ChebyshevOneSitsAtItsRippleFloorForEvenOrders) {
    for (int order : {2, 3, 4, 5}) {
        SCOPED_TRACE(order);
        const double edge = order % 2 ? 0.0 : -3.0103;
        const Cascade lp = designed(CIIRFilterDesigner::kLowPass, 2, order, 3000.0);
        const Cascade hp = designed(CIIRFilterDesigner::kHighPass, 2, order, 3000.0);
        EXPECT_NEAR(lp.magnitudeDb(0.0, 44100.0), edge, 1e-3);
        EXPECT_NEAR(hp.magnitudeDb(22050.0, 44100.0), edge, 1e-3);
        EXPECT_NEAR(lp.magnitudeDb(3000.0, 44100.0), -3.0103, 1e-3);
        EXPECT_LT(lp.magnitudeDb(12000.0, 44100.0), -20.0);
    }
}

TEST(IIRFilterDesigner, ChebyshevTwoHoldsItsStopBand) {
    for (int order : {3, 4, 6}) {
        SCOPED_TRACE(order);
        const Cascade lp = designed(CIIRFilterDesigner::kLowPass, 3, order, 1000.0);
        // The set frequency is the -3 dB point and not the start of the stop band. Order 3, the
        // slowest here, gets down to -60 dB just short of 6000 Hz, where the loop below begins.
        EXPECT_NEAR(lp.magnitudeDb(1000.0, 44100.0), -3.0103, 1e-3);
        EXPECT_NEAR(lp.magnitudeDb(0.0, 44100.0), 0.0, 1e-6);
        for (double hz = 6000.0; hz < 22050.0; hz += 500.0)
            EXPECT_LT(lp.magnitudeDb(hz, 44100.0), -60.0 + 1e-6) << hz;
    }
}

TEST(IIRFilterDesigner, BandPassIsUnityAtTheCentreAndMinus3DbAtTheEdges) {
    for (int order : {1, 2, 3}) {
        SCOPED_TRACE(order);
        CIIRFilterDesigner d;
        d.setOrder(order);
        d.setFrequency(2000.0);
        d.setKind(CIIRFilterDesigner::kBandPass);
        const Cascade c = designWith(d);
        // The band transform doubles the order, so each prototype order costs one full section.
        ASSERT_EQ(c.b0.size(), size_t(order));
        const double fs = 44100.0;
        auto warp = [&](double f) { return std::tan(kPi * f / fs); };
        // The bilinear transform bends the frequency axis, so the centre is the geometric mean of
        // the edges after warping, mapped back to Hz. For 2000 Hz it comes out near 2003 Hz.
        const double centre = fs / kPi * std::atan(std::sqrt(warp(d.lowerEdge()) * warp(d.upperEdge())));
        EXPECT_NEAR(c.magnitudeDb(centre, fs), 0.0, 1e-9);
        EXPECT_NEAR(c.magnitudeDb(d.lowerEdge(), fs), -3.0103, 1e-3);
        EXPECT_NEAR(c.magnitudeDb(d.upperEdge(), fs), -3.0103, 1e-3);
    }
}

TEST(IIRFilterDesigner, BandStopRejectsItsCentre) {
    CIIRFilterDesigner d;
    d.setOrder(2);
    d.setFrequency(3000.0);
    d.setKind(CIIRFilterDesigner::kBandStop);
    const Cascade c = designWith(d);
    const double fs = 44100.0;
    const double centre =
        fs / kPi * std::atan(std::sqrt(std::tan(kPi * d.lowerEdge() / fs) * std::tan(kPi * d.upperEdge() / fs)));
    EXPECT_NEAR(c.magnitudeDb(0.0, fs), 0.0, 1e-9);
    // The zeros sit on the centre, so the level there is set by rounding. A bound is tested, and
    // it also accepts minus infinity.
    EXPECT_LT(c.magnitudeDb(centre, fs), -100.0);
    EXPECT_NEAR(c.magnitudeDb(d.lowerEdge(), fs), -3.0103, 1e-3);
}

// The default gain is -12.04 dB: shelves reach it on their gain side, 0 dB on the other and the
// mid gain of -6.02 dB at their frequency.
TEST(IIRFilterDesigner, ShelvesReachTheirGainAndPassTheMidGainAtTheFrequency) {
    const double fs = 44100.0;
    for (int prototype : {1, 2, 3}) {
        for (int order : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "prototype " << prototype << " order " << order);
            const Cascade low = designed(CIIRFilterDesigner::kLowShelf, prototype, order, 1000.0);
            const Cascade high = designed(CIIRFilterDesigner::kHighShelf, prototype, order, 1000.0);
            // For prototype 3 with an even order the flat side does not return to 0 dB but keeps 5
            // percent of the gain in dB, about -0.602 dB.
            const double floorDb = (prototype == 3 && order % 2 == 0) ? 0.05 * -12.041199826559248 : 0.0;
            EXPECT_NEAR(low.magnitudeDb(22050.0, fs), floorDb, 1e-6);
            EXPECT_NEAR(low.magnitudeDb(1000.0, fs), -6.0206, 0.05);
            EXPECT_NEAR(high.magnitudeDb(1000.0, fs), -6.0206, 0.05);
            // The levels at the far ends are pinned down for prototype 1 alone.
            if (prototype == 1) {
                EXPECT_NEAR(low.magnitudeDb(0.0, fs), -12.0412, 1e-3);
                EXPECT_NEAR(high.magnitudeDb(22050.0, fs), -12.0412, 0.1);
                EXPECT_NEAR(high.magnitudeDb(0.0, fs), 0.0, 1e-6);
            }
        }
    }
}

TEST(IIRFilterDesigner, PeakReachesItsGainInsideTheBand) {
    CIIRFilterDesigner d;
    d.setOrder(2);
    d.setFrequency(2000.0);
    d.setKind(CIIRFilterDesigner::kPeak);
    const Cascade c = designWith(d);
    ASSERT_EQ(c.b0.size(), 2u);
    EXPECT_NEAR(c.magnitudeDb(0.0, 44100.0), 0.0, 1e-9);
    // The tolerance is wide because the true centre lies slightly above 2000 Hz after warping.
    EXPECT_NEAR(c.magnitudeDb(2000.0, 44100.0), -12.0412, 0.05);
    // At a band edge the peak passes half its gain in dB.
    EXPECT_NEAR(c.magnitudeDb(d.lowerEdge(), 44100.0), -6.0206, 0.1);
}

TEST(IIRFilterDesigner, FlatKindWritesUnityIntoEverySection) {
    CIIRFilterDesigner d;
    d.setOrder(5);
    d.setKind(CIIRFilterDesigner::kFlat);
    const Cascade c = designWith(d);
    // Order 5 still reports 3 sections, and each must be overwritten with a pass-through, since
    // the filler would otherwise remain.
    ASSERT_EQ(c.b0.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.b0[i], 1.0);
        EXPECT_EQ(c.b1[i], 0.0);
        EXPECT_EQ(c.b2[i], 0.0);
        EXPECT_EQ(c.a1[i], 0.0);
        EXPECT_EQ(c.a2[i], 0.0);
    }
}

TEST(IIRFilterDesigner, LimitsTheFrequencyBelowNyquist) {
    const Cascade over = designed(CIIRFilterDesigner::kLowPass, 1, 2, 30000.0);
    // The limit is 0.4995 of the sample rate, 22027.95 Hz. Both designs must then match exactly.
    const Cascade limit = designed(CIIRFilterDesigner::kLowPass, 1, 2, 0.4995 * 44100.0);
    EXPECT_EQ(over.b0[0], limit.b0[0]);
    EXPECT_EQ(over.a1[0], limit.a1[0]);
}

TEST(IIRFilterDesigner, IgnoresInvalidSettingsAndRefusesOrdersBeyondItsSlots) {
    CIIRFilterDesigner d;
    // Each of these four values is out of range and leaves the default in place, so the result is
    // the default low pass again.
    d.setSampleRate(0.0);
    d.setOrder(0);
    d.setOrder(27);
    d.setKind(8);
    const Cascade c = designWith(d);
    ASSERT_EQ(c.b0.size(), 1u);
    EXPECT_NEAR(c.b0[0], 0.004603998475024603, 1e-15);

    // 26 is the highest order accepted and fills 13 sections.
    d.setOrder(26);
    EXPECT_EQ(d.sectionCount(), 13);
    const Cascade big = designWith(d);
    EXPECT_NEAR(big.magnitudeDb(1000.0, 44100.0), -3.0103, 1e-3);
}

TEST(AnaloguePrototype, ButterworthPolesLieOnTheUnitCircle) {
    CAnaloguePrototype p;
    p.setOrder(5);
    CAnaloguePrototype::Complex poles[13], zeros[13];
    p.getPolesZeros(poles, zeros);
    EXPECT_FALSE(p.redesignPending());
    // Of each conjugate pair just the pole with positive imaginary part is returned, so order 5
    // gives three. The last has theta = pi / 2, the real pole at -1.
    for (int i = 0; i < 3; ++i) {
        const double theta = (2 * i + 1) * kPi / 10.0;
        EXPECT_NEAR(poles[i].real(), -std::sin(theta), 1e-12);
        EXPECT_NEAR(poles[i].imag(), std::cos(theta), 1e-12);
        // A Butterworth low pass has no finite zeros; infinity marks them.
        EXPECT_TRUE(std::isinf(zeros[i].real()));
    }
    // An order that is too high is ignored and the previous one stays.
    p.setOrder(40);
    EXPECT_EQ(p.order(), 5);
}

TEST(AnaloguePrototype, UnknownPrototypeComputesNothing) {
    CAnaloguePrototype p;
    CAnaloguePrototype::Complex poles[13], zeros[13];
    p.getPolesZeros(poles, zeros);
    const CAnaloguePrototype::Complex before = poles[0];
    p.setPrototype(7);
    // A changed order would move the poles, so an unchanged poles[0] shows that nothing was
    // computed. The redesign stays pending.
    p.setOrder(4);
    p.getPolesZeros(poles, zeros);
    EXPECT_TRUE(p.redesignPending());
    EXPECT_EQ(poles[0], before);
}

} // namespace
