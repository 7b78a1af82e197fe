// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_mod_master.h"

#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

namespace {

using testing_support::render;
using testing_support::set;
using testing_support::Signal;

constexpr float kRate = 48000.0f;

// Amplitude of the component at hz in v[from, from + n).
double amplitudeAt(const std::vector<float>& v, size_t from, size_t n, double hz) {
    // Correlates the window with one complex exponential. A real sine of amplitude A yields A/2 at
    // the positive frequency, hence the factor 2 / n. The caller must keep from + n within v.
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i) {
        sum += double(v[from + i]) * std::polar(1.0, -2.0 * test_signals::kPi * hz * double(i) / kRate);
    }
    return 2.0 * std::abs(sum) / double(n);
}

struct SidebandCase {
    float frequency; // the Freq. control
    double input;    // Hz
};

class RingModSidebands : public ::testing::TestWithParam<SidebandCase> {};

// x (1 - m (1 + sin c) / 2) keeps x at 1 - m/2 and puts m/4 into each of x +- c, for the
// carrier c = 16000 f^3 + 0.01 Hz.
TEST_P(RingModSidebands, CarrierAndLevels) {
    const SidebandCase c = GetParam();
    CFXModMaster effect;
    effect.setSampleRate(kRate);
    set(effect, CFXModMaster::kMode, 0.0f);
    set(effect, CFXModMaster::kFrequency, c.frequency);
    set(effect, CFXModMaster::kStrength, 1.0f);
    set(effect, CFXModMaster::kMix, 1.0f);
    // The render lasts 72000 samples: the first 24000 are skipped as settling time and the
    // remaining 48000 are measured. A window of one second separates components that lie whole
    // hertz apart.
    const Signal out = render(effect, testing_support::sine(size_t(1.5 * kRate), c.input, kRate, 0.5f), 48);
    // For f = 0.5 this is 16000 x 0.125 + 0.01 = 2000.01 Hz, so an input of 5000 Hz gets sidebands
    // at 7000.01 and 2999.99 Hz.
    const double carrier = 16000.0 * std::pow(double(c.frequency), 3.0) + 0.01;
    EXPECT_NEAR(effect.ringModulator().getFrequency(), carrier, 1e-3);
    const size_t from = size_t(0.5 * kRate), n = size_t(kRate);
    // The input amplitude is 0.5 and m is 1, so 0.5 x 1/2 = 0.25 stays at the input frequency and
    // 0.5 x 1/4 = 0.125 goes to each sideband.
    EXPECT_NEAR(amplitudeAt(out.left, from, n, c.input), 0.25, 0.01);
    EXPECT_NEAR(amplitudeAt(out.left, from, n, c.input + carrier), 0.125, 0.01);
    EXPECT_NEAR(amplitudeAt(out.left, from, n, std::fabs(c.input - carrier)), 0.125, 0.01);
    EXPECT_LT(amplitudeAt(out.left, from, n, c.input + 2 * carrier), 0.01) << "no further sidebands";
}

// The carriers are about 2000, 250 and 432 Hz. The highest frequency probed, 5000 + 2 x 2000.01,
// is well below the 24000 Hz limit, so no aliasing blurs the levels.
INSTANTIATE_TEST_SUITE_P(Cases, RingModSidebands,
                         ::testing::Values(SidebandCase{0.5f, 5000.0}, SidebandCase{0.25f, 1000.0},
                                           SidebandCase{0.3f, 3000.0}));

// The block's LFO value over a second of one-sample blocks.
std::pair<float, float> lfoRange(CFXModMaster& effect) {
    // The start values lie far outside the LFO's range, so the first block replaces both. The
    // effect keeps its phase between calls, but at 5 Hz a second holds five full cycles, so the
    // starting point does not change the extremes.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < int(kRate); ++i) {
        render(effect, Signal(1), 1);
        lowest = std::min(lowest, effect.getLfoValue());
        highest = std::max(highest, effect.getLfoValue());
    }
    return {lowest, highest};
}

TEST(MultiMod, LfoOffsetAndRampUp) {
    CFXModMaster effect;
    effect.setSampleRate(kRate);
    set(effect, CFXModMaster::kLfoRate, 5.0f);
    set(effect, CFXModMaster::kLfoOffset, 1.0f);
    auto [lowest, highest] = lfoRange(effect);
    // The two bounds describe a swing of 0.09 either side of 0.405, so with this offset the LFO
    // stays above zero.
    EXPECT_NEAR(lowest, 0.315f, 0.002f);
    EXPECT_NEAR(highest, 0.495f, 0.002f);

    set(effect, CFXModMaster::kLfoShape, 3.0f);
    std::tie(lowest, highest) = lfoRange(effect);
    // Negation swaps the bounds: the former highest value, 0.495, becomes the lowest, -0.495.
    EXPECT_NEAR(lowest, -0.495f, 0.002f) << "the ramp and its offset negated";
    EXPECT_NEAR(highest, -0.315f, 0.002f);
}

// Two effects whose LFOs stand at different points agree once a retrigger restarted both at
// the same sample; a note that does not retrigger keeps them apart.
TEST(MultiMod, NotesRetriggerTheLfo) {
    struct Case {
        float mode;
        bool firstAligns;
        bool secondRestarts;
    };
    // Mode 0 ignores notes, mode 1 restarts on the first note but not on the second, and mode 2
    // restarts on both.
    for (const Case c : {Case{0.0f, false, false}, Case{1.0f, true, false}, Case{2.0f, true, true}}) {
        CFXModMaster a, b;
        for (CFXModMaster* e : {&a, &b}) {
            e->setSampleRate(kRate);
            set(*e, CFXModMaster::kLfoRate, 7.0f);
            set(*e, CFXModMaster::kLfoShape, 1.0f);
            set(*e, CFXModMaster::kLfoRetrigger, c.mode);
        }
        // At 7 Hz a cycle is about 6857 samples, so the 777 samples between the two renders put
        // the LFOs about 0.11 of a cycle apart.
        render(a, Signal(1000));
        render(b, Signal(1777));
        a.noteEvent(1, 60, 1.0f, 10);
        b.noteEvent(1, 60, 1.0f, 10);
        render(a, Signal(64), 64);
        render(b, Signal(64), 64);
        EXPECT_EQ(a.getLfoValue() == b.getLfoValue(), c.firstAligns) << c.mode;
        // Only one effect gets the second note, so a restart shows up as the two LFO values
        // parting again.
        a.noteEvent(1, 62, 1.0f, 5);
        render(a, Signal(64), 64);
        render(b, Signal(64), 64);
        // Without a first alignment the values differ already, and a difference would say nothing
        // about the second note.
        if (c.firstAligns) {
            EXPECT_EQ(a.getLfoValue() != b.getLfoValue(), c.secondRestarts) << c.mode;
        }
        // -1 means that no restart is pending, which must hold in each mode once the block has
        // been rendered.
        EXPECT_EQ(a.getRetriggerCountdown(), -1);
    }
}

TEST(MultiMod, SyncedRateAndItsDisplay) {
    CFXModMaster effect;
    set(effect, CFXModMaster::kLfoRate, 3.0f);
    char text[32];
    Nubra::ParameterProperty* rate = effect.getParameter(CFXModMaster::kLfoRate);
    // The formatter takes the sync switch as an untyped pointer and needs it to choose between
    // hertz and a note length; given null it writes "Error".
    void* sync = effect.getParameter(CFXModMaster::kLfoSync);
    CFXModMaster::formatModLfoRate(rate, 3.0f, text, sizeof(text), true, sync);
    EXPECT_STREQ(text, "3.00Hz");
    CFXModMaster::formatModLfoRate(rate, 0.5f, text, sizeof(text), false, sync);
    EXPECT_STREQ(text, "0.500");
    CFXModMaster::formatModLfoRate(rate, 3.0f, text, sizeof(text), true, nullptr);
    EXPECT_STREQ(text, "Error");

    set(effect, CFXModMaster::kLfoSync, 1.0f);
    CFXModMaster::formatModLfoRate(rate, 3.0f, text, sizeof(text), true, sync);
    EXPECT_STREQ(text, "1/8T");
    CFXModMaster::formatModLfoRate(rate, 100.0f, text, sizeof(text), true, sync);
    EXPECT_STREQ(text, "1/16D");
    FXTransport transport;
    transport.tempo = 120.0f;
    render(effect, Signal(64), 64, transport);
    // 120 BPM is 2 beats a second and an eighth triplet fits three times into a beat, giving 6 Hz.
    // The tempo comes with the rendered block, so the rate is read after it.
    EXPECT_NEAR(effect.getLfoRate(), 6.0, 1e-6) << "2 beats x 1.5 at 120 BPM";
}

TEST(MultiMod, AutoPanMovesTheSignalBetweenChannels) {
    CFXModMaster effect;
    effect.setSampleRate(kRate);
    set(effect, CFXModMaster::kMode, 1.0f);
    set(effect, CFXModMaster::kFrequency, 0.5f);
    set(effect, CFXModMaster::kStrength, 1.0f);
    // A constant input of 1 makes each output sample equal to its channel's gain.
    const Signal out = render(effect, Signal(size_t(kRate), 1.0f));
    float quietest = 1.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // The pan only turns one side down while the other keeps full gain. ASSERT stops at the
        // first wrong sample instead of reporting thousands.
        ASSERT_NEAR(std::max(out.left[i], out.right[i]), 1.0f, 1e-6f) << i;
        quietest = std::min(quietest, std::min(out.left[i], out.right[i]));
    }
    EXPECT_LT(quietest, 0.05f);
    // The pan rate is 100 f^3 + 0.01, so 0.5 gives 12.51 Hz, enough for several full sweeps in the
    // second rendered above.
    EXPECT_NEAR(effect.getPanRate(), 100.0f * 0.125f + 0.01f, 1e-3f);

    // Frequency 0: the pan stops and fades out.
    set(effect, CFXModMaster::kFrequency, 0.0f);
    const Signal still = render(effect, Signal(size_t(2 * kRate), 1.0f));
    // The formula alone would leave a 0.01 Hz drift at frequency 0. The target must therefore be
    // exactly 0, and both channels return to full gain.
    EXPECT_EQ(effect.getPanTarget(), 0.0f);
    EXPECT_NEAR(still.left.back(), 1.0f, 0.01f);
    EXPECT_NEAR(still.right.back(), 1.0f, 0.01f);
}

TEST(MultiMod, DryPathsPassTheInput) {
    const Signal in = testing_support::sine(4000, 300.0, kRate);
    for (const float mode : {0.0f, 1.0f, 2.0f, 3.0f}) {
        CFXModMaster effect;
        set(effect, CFXModMaster::kMode, mode);
        set(effect, CFXModMaster::kMix, 0.0f);
        const Signal out = render(effect, in);
        // Compared without tolerance: at zero mix each mode has to return the input samples bit
        // for bit.
        EXPECT_EQ(out.left, in.left) << mode;
        EXPECT_EQ(out.right, in.right) << mode;
    }
    CFXModMaster effect;
    effect.setBypass(true);
    EXPECT_EQ(render(effect, in).left, in.left);
}

} // namespace
