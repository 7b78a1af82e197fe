// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/ring_modulator.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using DSP::FX::CFXRingMod;

// The gain applied to a constant input of 1 over n samples.
std::vector<float> gains(CFXRingMod& ring, int n) {
    // The input is 1, so each output sample is itself the gain, and the modulator's state carries
    // on from one call to the next on the same object.
    std::vector<float> g(n);
    for (float& v : g) {
        const float one = 1.0f;
        float right = 0.0f;
        ring.processSampleStereo(&one, &one, &v, &right);
        // Both inputs are equal, so exact equality shows that one gain serves both channels.
        EXPECT_EQ(right, v);
    }
    return g;
}

TEST(RingModulator, FullAmountSwingsTheGainBetweenZeroAndOne) {
    CFXRingMod ring;
    ring.setParameter(CFXRingMod::kFrequency, 100.0f);
    ring.setParameter(CFXRingMod::kAmount, 1.0f);
    gains(ring, 20000); // let the amount settle
    // One second at 100 Hz covers 100 carrier cycles, enough samples for some to land within 1e-3
    // of both extremes.
    const std::vector<float> g = gains(ring, 44100);
    EXPECT_NEAR(*std::min_element(g.begin(), g.end()), 0.0f, 1e-3f);
    EXPECT_NEAR(*std::max_element(g.begin(), g.end()), 1.0f, 1e-3f);
}

TEST(RingModulator, AmountGlidesWithTheGainCoefficient) {
    CFXRingMod ring;
    ring.setParameter(CFXRingMod::kAmount, 1.0f);
    ring.resetCarrier();
    // carrier x starts at sin(w), near 0: the gain is about 1 - amount / 2
    const std::vector<float> g = gains(ring, 100);
    // The amount closes 0.5 percent of its remaining distance per sample. After 100 samples it is
    // 1 - 0.6058 = 0.394; the carrier is then at sin(2 pi * 4.535) = -0.219, so the expected gain
    // is 1 - 0.197 * 0.781 = 0.846.
    const float amount = 1.0f - std::pow(0.995f, 100.0f);
    EXPECT_NEAR(g[99], 1.0f - 0.5f * amount * (1.0f + std::sin(100.0f * 2.0f * 3.14159265f * 2000.0f / 44100.0f)),
                0.01f);
}

TEST(RingModulator, NegativeAmountActsAsNone) {
    CFXRingMod ring;
    ring.setParameter(CFXRingMod::kAmount, -1.0f);
    for (float v : gains(ring, 1000)) {
        ASSERT_FLOAT_EQ(v, 1.0f);
    }
}

TEST(RingModulator, ZeroFrequencyIsStoredAsTheMinimumAndFadesOut) {
    CFXRingMod ring;
    ring.setParameter(CFXRingMod::kFrequency, 0.0f);
    EXPECT_FLOAT_EQ(ring.getFrequency(), 0.01f);
    ring.setParameter(CFXRingMod::kFrequency, 1e6f);
    EXPECT_FLOAT_EQ(ring.getFrequency(), 16000.0f);
    // The frequency goes back to 0 after the upper limit was checked, because the fade below
    // depends on the last value set.
    ring.setParameter(CFXRingMod::kFrequency, 0.0f);
    ring.setParameter(CFXRingMod::kAmount, 1.0f);
    const std::vector<float> g = gains(ring, 100000);
    EXPECT_LT(ring.getGate(), 1e-4f);
    EXPECT_NE(std::fpclassify(ring.getGate()), FP_SUBNORMAL); // the guard keeps the fade normal
    // The amount is 1 here, so a gain back at 1 comes from the closed gate and not from a missing
    // effect.
    EXPECT_NEAR(g.back(), 1.0f, 1e-3f);
    ring.reset(); // the gate jumps to its target
    EXPECT_EQ(ring.getGate(), 0.0f);
}

TEST(RingModulator, MonoFormHasNoGateAndAllowsNegativeAmounts) {
    CFXRingMod ring;
    ring.setParameter(CFXRingMod::kFrequency, 0.0f); // would fade the stereo form
    ring.setParameter(CFXRingMod::kAmount, -1.0f);
    const float one = 1.0f;
    float out = 0.0f;
    // After 5000 samples at 0.01 Hz the carrier phase is only about 0.007 radians, which keeps the
    // gain inside the 0.01 tolerance.
    for (int i = 0; i < 5000; ++i) {
        ring.processSample(&one, &out);
    }
    // carrier near sin(tiny) ~ 0 at 0.01 Hz: gain 1 - s * amount stays near 1 but not gated
    EXPECT_NEAR(out, 1.0f, 0.01f);
    ring.setParameter(CFXRingMod::kFrequency, 100.0f);
    float lo = 10.0f, hi = -10.0f;
    for (int i = 0; i < 44100; ++i) {
        ring.processSample(&one, &out);
        lo = std::min(lo, out);
        hi = std::max(hi, out);
    }
    // With the amount at -1 the gain 1 - s * amount becomes 1 + s, so it runs from 0 to 2 instead
    // of staying at 1 as in the stereo form.
    EXPECT_NEAR(lo, 0.0f, 1e-3f);
    EXPECT_NEAR(hi, 2.0f, 1e-3f);
}

TEST(RingModulator, BlockProcessingGoesThroughTheStereoForm) {
    CFXRingMod a, b;
    for (CFXRingMod* r : {&a, &b}) {
        r->setParameter(CFXRingMod::kAmount, 0.7f);
    }
    std::vector<float> l(48, 0.5f), r(48, -0.5f);
    AudioStereoBus bus;
    bus.attach(l.data(), r.data(), 48);
    // The counter starts after the vectors exist and the bus is attached, so that only the block
    // call is measured.
    testing_support::CAllocationCounter counter;
    a.processBlockStereoInPlace(bus, 48);
    EXPECT_EQ(counter.count(), 0);
    for (int i = 0; i < 48; ++i) {
        float x = 0.5f, y = -0.5f;
        b.processSampleStereoInPlace(&x, &y);
        // Both objects start from the same state and settings, so the block form has to match bit
        // for bit, the glide of the amount included.
        ASSERT_EQ(l[i], x);
        ASSERT_EQ(r[i], y);
    }
    EXPECT_EQ(a.query(), 0);
}

} // namespace
