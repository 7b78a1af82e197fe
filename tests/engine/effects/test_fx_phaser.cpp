// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_phaser.h"

#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using testing_support::render;
using testing_support::set;
using testing_support::Signal;

// The sines are generated at this rate and the expected phases convert hertz with it, so a test
// that uses it for one must use it for the other.
constexpr float kRate = 48000.0f;

// Phase of one section (z^-1 - a) / (1 - a z^-1) at the angular frequency w, unwrapped into
// (-pi, 0].
double sectionPhase(double a, double w) {
    // For w strictly between 0 and pi the section's phase lies between -pi and 0, inside the range
    // std::arg returns, so no wrap correction is needed. The caller multiplies by the section
    // count afterwards; taking the argument of the whole chain would wrap.
    const std::complex<double> z1 = std::polar(1.0, -w);
    return std::arg((z1 - a) / (1.0 - a * z1));
}

struct NotchCase {
    float coefficient;
    int32_t stages;
};

class PhaserNotches : public ::testing::TestWithParam<NotchCase> {};

// Low and high bounds equal freeze the coefficient. With mix 0.5 and no feedback the output is
// (x + A x) / 2 for the chain A of 2 x stages sections: its gain at w is |cos(N phase(w) / 2)|,
// with notches where N phase(w) is an odd multiple of -pi.
TEST_P(PhaserNotches, ResponseAtAFrozenCoefficient) {
    const NotchCase c = GetParam();
    // Each stage stands for two sections: 2 stages give n = 4, 12 give n = 24.
    const int32_t n = 2 * c.stages;
    CFXPhaser phaser;
    phaser.setSampleRate(kRate);
    set(phaser, CFXPhaser::kLow, c.coefficient);
    set(phaser, CFXPhaser::kHigh, c.coefficient);
    set(phaser, CFXPhaser::kStages, float(c.stages));
    set(phaser, CFXPhaser::kFeedback, 0.0f);
    set(phaser, CFXPhaser::kMix, 0.5f);

    // The first notch, by bisection on the falling phase.
    double lo = 1e-6, hi = test_signals::kPi - 1e-6;
    // lo keeps a total phase above -pi and hi one at or below it. With coefficient 0 each section
    // is a plain one-sample delay of phase -w, so for n = 24 the search ends at w = pi / 24, which
    // is 1000 Hz at 48 kHz.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (n * sectionPhase(c.coefficient, mid) > -test_signals::kPi ? lo : hi) = mid;
    }
    std::vector<double> frequencies = {lo * kRate / (2 * test_signals::kPi), 200.0, 1500.0, 5000.0, 11000.0};
    for (const double hz : frequencies) {
        phaser.reset();
        const Signal out = render(phaser, testing_support::sine(12000, hz, kRate, 0.5f));
        const double expected =
            std::fabs(std::cos(n * sectionPhase(c.coefficient, 2 * test_signals::kPi * hz / kRate) / 2.0));
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), so the quotient is the gain. The
        // tolerance is absolute because the first frequency sits on the notch, where the expected
        // gain is practically 0.
        EXPECT_NEAR(test_signals::rms(out.left, 4000) / (0.5 / std::sqrt(2.0)), expected, 0.02) << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhaserNotches,
                         ::testing::Values(NotchCase{0.5f, 2}, NotchCase{0.3f, 4}, NotchCase{0.7f, 1},
                                           NotchCase{0.0f, 12}));

// Records each channel's coefficient over the given number of samples.
void sweep(CFXPhaser& phaser, size_t samples, std::vector<float>& left, std::vector<float>& right) {
    // One entry is appended per block of 20 samples, so 48000 samples give 2400 entries. The
    // vectors are not cleared here; a caller that reuses them must do so.
    for (size_t i = 0; i < samples; i += 20) {
        render(phaser, Signal(20), 20);
        left.push_back(phaser.channel(0).coefficient());
        right.push_back(phaser.channel(1).coefficient());
    }
}

TEST(Phaser, CoefficientSweepsTheCurveBetweenTheBounds) {
    CFXPhaser phaser;
    phaser.setSampleRate(kRate);
    set(phaser, CFXPhaser::kSpeed, 5.0f);
    set(phaser, CFXPhaser::kDepth, 1.0f);
    set(phaser, CFXPhaser::kLow, 0.0f);
    set(phaser, CFXPhaser::kHigh, 0.9f);
    std::vector<float> left, right;
    sweep(phaser, size_t(kRate), left, right);
    // These are iterators into left, so the vector must not change while they are in use.
    const auto [lowest, highest] = std::minmax_element(left.begin(), left.end());
    // Depth 1 is applied as 0.99; the curve runs from s = 0.05 to 0.95.
    const auto curve = [](double s) { return 0.9 * (1.0 - 0.99 * (std::exp(s) - 1.0) / (std::exp(1.0) - 1.0)); };
    // The curve falls as s rises, so the lowest coefficient belongs to s = 0.95 (about 0.078) and
    // the highest to s = 0.05 (about 0.873).
    EXPECT_NEAR(*lowest, curve(0.95), 0.003);
    EXPECT_NEAR(*highest, curve(0.05), 0.003);
    // Five sweeps a second: five maxima.
    int32_t peaks = 0;
    for (size_t i = 1; i + 1 < left.size(); ++i) {
        // Strictly above the entry before but only at least equal to the one after, so a flat top
        // of equal entries counts once. The 0.8 floor ignores ripples away from the top, which
        // lies near 0.873.
        peaks += left[i] > left[i - 1] && left[i] >= left[i + 1] && left[i] > 0.8f;
    }
    // One peak of slack, since a maximum on the first or last entry is not counted.
    EXPECT_NEAR(peaks, 5, 1);
}

TEST(Phaser, SpreadSetsTheChannelsHalfACycleApart) {
    CFXPhaser phaser;
    phaser.setSampleRate(kRate);
    set(phaser, CFXPhaser::kSpeed, 2.0f);
    set(phaser, CFXPhaser::kSpread, 1.0f);
    std::vector<float> left, right;
    sweep(phaser, size_t(kRate), left, right);
    const size_t top = size_t(std::max_element(left.begin(), left.end()) - left.begin());
    // Both vectors are filled in step, so the same index means the same moment: the right channel
    // must be at its lowest where the left is at its highest.
    EXPECT_NEAR(right[top], *std::min_element(right.begin(), right.end()), 0.01f);

    set(phaser, CFXPhaser::kSpread, 0.0f);
    set(phaser, CFXPhaser::kPhase, 90.0f);
    // 90 degrees is a quarter of a cycle; with the spread at 0 both channels get the same offset.
    EXPECT_DOUBLE_EQ(phaser.getLfoPhaseOffset(0), 0.25);
    EXPECT_DOUBLE_EQ(phaser.getLfoPhaseOffset(1), 0.25);
    // Entries from the first sweep, taken half a cycle apart, would make the comparison below
    // fail.
    left.clear();
    right.clear();
    sweep(phaser, 4800, left, right);
    EXPECT_EQ(left, right);
}

TEST(Phaser, StagesFeedbackAndSync) {
    CFXPhaser phaser;
    phaser.setSampleRate(44100.0f);
    for (const auto& [stages, sections] : {std::pair{1.0f, 2}, std::pair{12.0f, 24}, std::pair{5.0f, 10}}) {
        set(phaser, CFXPhaser::kStages, stages);
        render(phaser, Signal(1));
        EXPECT_EQ(phaser.channel(0).sections(), sections);
    }
    set(phaser, CFXPhaser::kSync, 1.0f);
    FXTransport transport;
    transport.tempo = 120.0f;
    render(phaser, Signal(1), 1, transport);
    // At 120 BPM a beat lasts 0.5 s, so 0.5 Hz is one cycle in four beats.
    EXPECT_NEAR(phaser.getLfoRate(), 0.5, 1e-9);
    set(phaser, CFXPhaser::kSpeedSynced, 0.0f);
    // A quarter of a beat at 120 BPM is 0.125 s, or 5512.5 samples at 44.1 kHz. The period is cut
    // to 5512 whole samples, so the rate is slightly above 8 Hz, and the tight tolerance tells the
    // two apart.
    EXPECT_NEAR(phaser.getLfoRate(), 44100.0 / 5512.0, 1e-9);
    // A beat has no finite length at tempo 0; the rate must still be positive and the output
    // finite.
    transport.tempo = 0.0f;
    const Signal out = render(phaser, testing_support::sine(2000, 700.0, 44100.0), 64, transport);
    EXPECT_TRUE(testing_support::allFinite(out));
    EXPECT_GT(phaser.getLfoRate(), 0.0);
}

TEST(Phaser, GainGlidesAndDryPathsPassTheInput) {
    const Signal in = testing_support::sine(2000, 440.0, kRate);
    {
        CFXPhaser phaser;
        set(phaser, CFXPhaser::kMix, 0.0f);
        const Signal out = render(phaser, in);
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_NEAR(out.left[i], in.left[i], 1e-6f);
        }
        set(phaser, CFXPhaser::kGain, 0.5f);
        // A constant input of 1 makes the output the gain itself. It closes 0.5 % of the remaining
        // distance per sample, from 1 towards 0.5: 0.9975 at sample 0, about 0.801 at 100 and
        // 0.503 at 1000.
        const Signal glided = render(phaser, Signal(in.size(), 1.0f));
        for (const size_t n : {size_t(0), size_t(100), size_t(1000)}) {
            EXPECT_NEAR(glided.left[n], 0.5 + 0.5 * std::pow(1.0 - 0.005, double(n + 1)), 1e-4) << n;
        }
    }
    {
        CFXPhaser phaser;
        phaser.setBypass(true);
        const Signal out = render(phaser, in);
        // Bypass must return the input bit for bit, whereas the mix of 0 above is allowed a small
        // tolerance.
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
    }
}

} // namespace
