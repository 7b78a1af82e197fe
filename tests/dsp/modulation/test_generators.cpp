// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/generators.h"
#include "dsp/modulation/lfo.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace DSP::Generators;

using test_signals::kPi;
using test_signals::kTwoPi;

TEST(SineOsc, TicksTheSineFromPhaseZero) {
    CSineOSC osc;
    osc.setFrequency(1000.0);
    // The count starts at 1 because a tick advances the phase before returning: the first value is
    // sin(w), not 0.
    for (int n = 1; n <= 400; ++n) {
        ASSERT_NEAR(osc.tickFloat(), std::sin(kTwoPi * 1000.0 / 44100.0 * n), 2e-4) << n;
    }
}

TEST(SineOsc, FillMatchesTicking) {
    CSineOSC a, b;
    float block[16];
    a.fillFloat(block, 16);
    for (float v : block) {
        ASSERT_EQ(v, b.tickFloat());
    }
    // Both oscillators have made 16 float ticks by now, so the double path must continue from the
    // state that the float path left.
    double blockD[4];
    a.fillDouble(blockD, 4);
    EXPECT_EQ(blockD[0], b.tickDouble());
}

TEST(SineOsc, DoublePathMatchesTheSine) {
    CSineOSC osc;
    osc.setSampleRate(48000.0);
    osc.setFrequency(440.0);
    // The expected angle is rounded to float like the oscillator's own step. Unrounded, it could
    // differ by about 1.9e-9 a tick, or 7.5e-7 after 400 ticks, most of the tolerance.
    const double w = static_cast<float>(kTwoPi * 440.0 / 48000.0);
    for (int n = 1; n <= 400; ++n) {
        ASSERT_NEAR(osc.tickDouble(), std::sin(w * n), 1e-6) << n;
    }
}

TEST(SineOsc, PhaseAndRestartAtPhaseMoveTheState) {
    CSineOSC osc;
    osc.setFrequency(100.0);
    const double w = static_cast<float>(kTwoPi * 100.0 / 44100.0);
    // Phases are in cycles: a quarter turns the next value from sin(w) into cos(w), and the half
    // below adds pi.
    osc.setPhase(0.25);
    EXPECT_NEAR(osc.tickFloat(), std::cos(w), 1e-5);
    osc.reset();
    osc.restartAtPhase(0.5);
    EXPECT_NEAR(osc.tickFloat(), std::sin(w + kPi), 1e-5);
}

TEST(Generators, FrequencyStaysBelowNyquist) {
    CSineOSC sine;
    sine.setFrequency(30000.0);
    // The limit is 10 Hz under Nyquist: 44100 / 2 - 10 = 22040.
    EXPECT_DOUBLE_EQ(sine.getFrequency(), 22040.0);
    CDoubleSineOSC twin;
    twin.setFrequency(30000.0);
    EXPECT_DOUBLE_EQ(twin.getFrequency(), 22040.0);
}

TEST(Generators, ShapesStayInTheirRanges) {
    struct Case {
        const char* name;
        std::unique_ptr<GeneratorBase> generator;
        float low, high;
    };
    Case cases[] = {
        {"triangle", std::make_unique<CTriangleOSC>(), -1.0f, 1.0f},
        {"saw", std::make_unique<CSawOSC>(), -1.0f, 1.0f},
        {"double sine", std::make_unique<CDoubleSineOSC>(), -0.8801f, 0.8801f},
        {"folded sine", std::make_unique<CDoubleAbsSineOSC>(), 0.0f, 1.0f},
        {"random steps", std::make_unique<CRandomSqrOsc>(), -1.0f, 1.0f},
        {"random ramps", std::make_unique<CRandomSqrTri>(), -1.0f, 1.0f},
    };
    for (Case& c : cases) {
        c.generator->setFrequency(50.0);
        // Both starting values lie outside every range in the table, so the first tick replaces
        // them.
        float lo = 2.0f, hi = -2.0f;
        // At 50 Hz and the default rate this covers about 22 cycles, or some 90 draws of the
        // random shapes, enough to come within 0.1 of both ends.
        for (int i = 0; i < 20000; ++i) {
            const float v = c.generator->tickFloat();
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_GE(lo, c.low - 1e-5f) << c.name;
        EXPECT_LE(hi, c.high + 1e-5f) << c.name;
        EXPECT_LT(lo, c.low + 0.1f) << c.name;
        EXPECT_GT(hi, c.high - 0.1f) << c.name;
    }
}

TEST(Generators, TriangleAndSawRunTheirDirections) {
    CTriangleOSC tri;
    tri.setSampleRate(40000.0);
    // The triangle travels 4 units per cycle, hence 4 * 100 / 40000 = 0.01 a tick.
    tri.setFrequency(100.0); // step 0.01
    EXPECT_NEAR(tri.tickFloat(), 0.01f, 1e-7);
    tri.reset();
    tri.setPhase(0.25); // the top of the cycle, falling
    EXPECT_NEAR(tri.tickFloat(), 0.99f, 1e-6);

    CSawOSC saw;
    saw.setSampleRate(40000.0);
    saw.setFrequency(100.0);
    EXPECT_NEAR(saw.tickFloat(), 1.0f - 2.0f * 0.0025f, 1e-7);
    // There is no reset here, unlike for the triangle, so the earlier tick still counts: 0.0025 +
    // 0.5 + 0.0025 = 0.505, which gives -0.01.
    saw.setPhase(0.5);
    EXPECT_NEAR(saw.tickFloat(), 1.0f - 2.0f * (0.5f + 0.0025f + 0.0025f), 1e-6); // relative to the phase
}

TEST(Generators, RandomShapesDrawTheirSeededSequences) {
    CRandomSqrOsc steps;
    steps.setSampleRate(400.0);
    steps.setFrequency(25.0); // increment 0.25
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) {
        v.push_back(steps.tickFloat());
    }
    // Four increments of 0.25 complete a quarter cycle, so draws fall on indices 3 and 7 and are
    // held in between.
    EXPECT_EQ(v[3], 0.244375f);
    EXPECT_EQ(v[7], -0.776f);

    CRandomSqrTri ramps;
    ramps.setSampleRate(400.0);
    ramps.setFrequency(25.0);
    std::vector<float> r;
    for (int i = 0; i < 12; ++i) {
        r.push_back(ramps.tickFloat());
    }
    // Each target is reached one quarter cycle after it is drawn.
    EXPECT_FLOAT_EQ(r[3], 0.0f);
    // Two of the four ticks towards the first target have passed, so the ramp is halfway from 0.
    EXPECT_FLOAT_EQ(r[5], -0.905625f * 0.5f);
    EXPECT_FLOAT_EQ(r[7], -0.905625f);
    EXPECT_FLOAT_EQ(r[11], 0.4395625f);
}

TEST(Generators, ReseededRandomShapesShareOneSequence) {
    CRandomSqrOsc steps;
    CRandomSqrTri ramps;
    for (GeneratorBase* g : std::initializer_list<GeneratorBase*>{&steps, &ramps}) {
        g->setSampleRate(400.0);
        g->setFrequency(25.0); // increment 0.25: every fourth tick draws
        // Seven ticks leave both generators between draws. For the ramps, reseed() must clear that
        // fraction as well as the sequence, or ramp[7] would already be on its way to the second
        // target.
        for (int i = 0; i < 7; ++i) {
            g->tickFloat();
        }
        g->reseed();
    }
    std::vector<float> held, ramp;
    for (int i = 0; i < 400; ++i) {
        held.push_back(steps.tickFloat());
        ramp.push_back(ramps.tickFloat());
    }
    EXPECT_EQ(held[3], -0.905625f);
    // The ramp arrives four ticks after the steps jump: ramp[7] equals held[3], ramp[11] equals
    // held[7]. The bound keeps k + 4 inside the vector.
    for (int k = 3; k + 4 < 400; k += 4) {
        ASSERT_NEAR(ramp[k + 4], held[k], 1e-6f) << k;
    }
}

TEST(Lfo, RestartsEveryPeriod) {
    LFO lfo;
    lfo.setSampleRate(200.0);
    lfo.setRate(1.0);
    EXPECT_EQ(lfo.getPeriod(), 200);
    std::vector<float> v(600);
    for (float& x : v) {
        x = lfo.tick();
    }
    for (int i = 0; i < 400; ++i) {
        // Exact equality requires a true restart at each period; a free-running phase could drift
        // by rounding.
        ASSERT_EQ(v[i + 200], v[i]) << i;
    }
    // The tolerance allows for being a tick off the peak, which costs about 0.0005.
    EXPECT_NEAR(v[50], 1.0f, 1e-3); // a quarter cycle in
}

TEST(Lfo, SyncDivisionSetsRateAndPeriod) {
    LFO lfo;
    lfo.setSampleRate(200.0);
    lfo.setSyncDivision(6);
    lfo.setTempo(120.0);
    // The rate is derived from the stored division and tempo, so this call comes after both
    // setters. Division 6 is one beat: 2 Hz at 120, or 100 ticks at 200 Hz.
    lfo.applySyncRate();
    EXPECT_DOUBLE_EQ(lfo.getRate(), 2.0);
    EXPECT_EQ(lfo.getPeriod(), 100);
}

TEST(Lfo, ZeroRateOrTempoNeverDividesByZero) {
    LFO lfo;
    lfo.setRate(0.0);
    // A rate of 0 has no finite period, so the largest int stands for it. At the other end, 1e9 Hz
    // would give less than one sample and is held at 1.
    EXPECT_EQ(lfo.getPeriod(), INT_MAX);
    lfo.setRate(1e9);
    EXPECT_EQ(lfo.getPeriod(), 1);
    lfo.setSyncDivision(1);
    lfo.setTempo(0.0);
    lfo.applySyncRate();
    EXPECT_GT(lfo.getRate(), 0.0);
    EXPECT_GT(lfo.getPeriod(), 0);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(std::isfinite(lfo.tick()));
    }
}

TEST(Lfo, EveryWaveformDrawsOneCyclePerPeriod) {
    for (int waveform = 0; waveform <= 7; ++waveform) {
        LFO lfo;
        lfo.setSampleRate(256.0);
        lfo.setWaveform(waveform);
        lfo.setRate(1.0);
        lfo.reseed();
        std::vector<float> v(512);
        for (float& x : v) {
            x = lfo.tick();
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_LE(std::fabs(x), 1.0f + 1e-5f);
        }
        if (waveform < 5) { // the random shapes draw new values each cycle
            for (int i = 0; i < 256; ++i) {
                ASSERT_NEAR(v[i + 256], v[i], 1e-6) << waveform << " at " << i;
            }
        }
    }
}

} // namespace
