// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/modulation/modulation_oscillator.h"

#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using test_signals::kTwoPi;

// One tick advances the phase by rate / sampleRate cycles, so tests pick pairs with round steps,
// such as 100 / 40000 = 0.0025. Offset, sync and serial stepping keep their defaults until a test
// changes them.
CModulationOscillator makeOscillator(int waveform, double rate, double sampleRate) {
    CModulationOscillator osc;
    osc.setSampleRate(sampleRate);
    osc.setRate(rate);
    osc.setWaveform(waveform);
    return osc;
}

// The oscillator is taken by reference and keeps its position, so successive calls continue the
// wave. Some tests discard the result and call this just to move the phase.
std::vector<double> ticks(CModulationOscillator& osc, int count) {
    std::vector<double> out(count);
    for (double& v : out) {
        v = osc.tick();
    }
    return out;
}

TEST(ModulationOscillator, IsSilentUntilAWaveformIsSelected) {
    CModulationOscillator osc;
    EXPECT_EQ(osc.getWaveform(), CModulationOscillator::kNone);
    for (double v : ticks(osc, 16)) {
        EXPECT_EQ(v, 0.0);
    }
    // A number that matches no waveform must be as silent as kNone.
    osc.setWaveform(42);
    EXPECT_EQ(osc.tick(), 0.0);
}

TEST(ModulationOscillator, SineStartsAtZeroAndFollowsTheRotation) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kSine, 100.0, 48000.0);
    const double w = kTwoPi * 100.0 / 48000.0;
    for (int n = 1; n <= 1000; ++n) {
        ASSERT_NEAR(osc.tick(), std::sin(w * n), 1e-9) << n;
    }
}

// Every deterministic waveform repeats after sampleRate / rate ticks and stays in its range.
TEST(ModulationOscillator, WaveformsHaveTheirPeriodAndRange) {
    struct Case {
        int waveform;
        double low, high;
    };
    const Case cases[] = {
        {CModulationOscillator::kSine, -1.0, 1.0},       {CModulationOscillator::kTriangle, -1.0, 1.0},
        {CModulationOscillator::kFallingSaw, -1.0, 1.0}, {CModulationOscillator::kDoubleSine, -0.880074, 0.880074},
        {CModulationOscillator::kFoldedSine, 0.0, 1.0},  {CModulationOscillator::kSquare, -1.0, 1.0},
    };
    // A step of 1 / 512 is a power of two, so accumulated phases carry no rounding error and
    // cycles can be compared without drift.
    constexpr int kPeriod = 512; // 100 Hz at 51.2 kHz: exact increments
    for (const Case& c : cases) {
        CModulationOscillator osc = makeOscillator(c.waveform, 100.0, 51200.0);
        const std::vector<double> v = ticks(osc, 3 * kPeriod);
        double lo = 1e9, hi = -1e9;
        // Stopping after two of the three recorded cycles keeps i + kPeriod inside the vector.
        for (int i = 0; i < kPeriod * 2; ++i) {
            ASSERT_NEAR(v[i + kPeriod], v[i], 2e-6) << "waveform " << c.waveform << " at " << i;
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
        // The shape reaches both ends of its range and no further.
        EXPECT_NEAR(lo, c.low, 0.01) << c.waveform;
        EXPECT_NEAR(hi, c.high, 0.01) << c.waveform;
        EXPECT_GE(lo, c.low - 1e-6) << c.waveform;
        EXPECT_LE(hi, c.high + 1e-6) << c.waveform;
    }
}

TEST(ModulationOscillator, SquareFlipsAtHalfCycle) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kSquare, 2756.25, 11025.0);
    // The step is 2756.25 / 11025 = 0.25, so the ticks land on phases 0.25, 0.5, 0.75 and 1. Phase
    // 0.5 already belongs to the negative half, and phase 1 wraps to the positive one.
    EXPECT_EQ(ticks(osc, 4), (std::vector<double>{1.0, -1.0, -1.0, 1.0}));
}

TEST(ModulationOscillator, TriangleAndSawStartFromZero) {
    CModulationOscillator tri = makeOscillator(CModulationOscillator::kTriangle, 100.0, 40000.0); // step 0.01
    // A tick advances before it returns, so the first value is one step away from the start: 4 *
    // 0.0025 for the triangle, and 2 * 0.0025 below the top for the saw.
    EXPECT_NEAR(tri.tick(), 0.01, 1e-12);
    CModulationOscillator saw = makeOscillator(CModulationOscillator::kFallingSaw, 100.0, 40000.0); // 0.0025
    EXPECT_NEAR(saw.tick(), 1.0 - 2.0 * 0.0025, 1e-12);
}

TEST(ModulationOscillator, PhaseOffsetShiftsTheStartOfEachWaveform) {
    const double w = kTwoPi * 100.0 / 40000.0;
    CModulationOscillator sine = makeOscillator(CModulationOscillator::kSine, 100.0, 40000.0);
    sine.setPhaseOffset(0.25);
    // A quarter cycle is added to the first step: sin(w + pi / 2) = cos(w).
    EXPECT_NEAR(sine.tick(), std::cos(w), 1e-9);

    CModulationOscillator tri = makeOscillator(CModulationOscillator::kTriangle, 100.0, 40000.0);
    tri.setPhaseOffset(0.25); // the top, falling
    EXPECT_NEAR(tri.tick(), 0.99, 1e-12);

    CModulationOscillator saw = makeOscillator(CModulationOscillator::kFallingSaw, 100.0, 40000.0);
    saw.setPhaseOffset(0.5);
    EXPECT_NEAR(saw.tick(), 1.0 - 2.0 * 0.5025, 1e-12);

    CModulationOscillator square = makeOscillator(CModulationOscillator::kSquare, 100.0, 40000.0);
    square.setPhaseOffset(0.5);
    EXPECT_EQ(square.tick(), -1.0);

    // The octave of the double sines moves by twice the offset.
    CModulationOscillator twin = makeOscillator(CModulationOscillator::kDoubleSine, 100.0, 40000.0);
    twin.setPhaseOffset(0.25);
    // The fundamental becomes cos(w). The octave has moved by half a cycle, so sin(2w + pi) =
    // -sin(2w) is what joins it, and the sum is halved.
    EXPECT_NEAR(twin.tick(), (std::cos(w) - std::sin(2.0 * w)) * 0.5, 1e-9);
    CModulationOscillator folded = makeOscillator(CModulationOscillator::kFoldedSine, 100.0, 40000.0);
    folded.setPhaseOffset(0.25);
    EXPECT_NEAR(folded.tick(), std::cos(w), 1e-9);
    // The new offset replaces 0.25 and is not added to it. One tick has already passed, so the
    // next one is at 2w: sin(2w + 3 * pi / 2) = -cos(2w), which the fold turns positive and
    // halves.
    folded.setPhaseOffset(0.75);                               // half a cycle further: the negative half, folded
    EXPECT_NEAR(folded.tick(), 0.5 * std::cos(2.0 * w), 1e-7); // the shift works in single precision
}

TEST(ModulationOscillator, PhaseOffsetLeavesTheRandomWaveformsAlone) {
    for (int waveform : {CModulationOscillator::kSteppedRandom, CModulationOscillator::kRampedRandom}) {
        CModulationOscillator plain = makeOscillator(waveform, 300.0, 8000.0);
        CModulationOscillator shifted = makeOscillator(waveform, 300.0, 8000.0);
        shifted.setPhaseOffset(0.4);
        // An offset applied to the accumulator would move the draws to other ticks. With an
        // increment of 4 * 300 / 8000 = 0.15, the run covers about 75 draws, so such a shift would
        // show.
        EXPECT_EQ(ticks(plain, 500), ticks(shifted, 500)) << waveform;
    }
}

TEST(ModulationOscillator, RestartReturnsToTheStartWithTheOffsetApplied) {
    for (int waveform = 0; waveform <= CModulationOscillator::kSquare; ++waveform) {
        if (waveform == CModulationOscillator::kSteppedRandom || waveform == CModulationOscillator::kRampedRandom) {
            continue; // their values continue the random sequence
        }
        CModulationOscillator osc = makeOscillator(waveform, 37.0, 44100.0);
        osc.setPhaseOffset(0.3);
        const std::vector<double> first = ticks(osc, 300);
        // A cycle is about 1192 ticks long, so after 423 the oscillator is well away from its
        // start, and the second run can match the first only if restart() works.
        ticks(osc, 123);
        osc.restart();
        const std::vector<double> second = ticks(osc, 300);
        for (int i = 0; i < 300; ++i) {
            ASSERT_NEAR(second[i], first[i], 1e-9) << "waveform " << waveform << " at " << i;
        }
    }
}

TEST(ModulationOscillator, RestartIfSyncedOnlyRestartsASyncedOscillator) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kFallingSaw, 100.0, 40000.0);
    ticks(osc, 10);
    osc.restartIfSynced();
    // Without a sync division the call changes nothing: this is the eleventh tick, at phase
    // 0.0275, giving 0.945.
    EXPECT_NEAR(osc.tick(), 1.0 - 2.0 * 11 * 0.0025, 1e-12);
    // Setting a division also changes the rate, here to 2 Hz at the default tempo. The first tick
    // after the restart is therefore at phase 0.00005, giving 0.9999; without a restart the value
    // would be below 0.945.
    osc.setSyncDivision(6);
    osc.restartIfSynced();
    EXPECT_GT(osc.tick(), 0.99);
}

TEST(ModulationOscillator, SyncDivisionFollowsTheTempoAndKeepsTheLastRate) {
    CModulationOscillator osc;
    osc.setSyncDivision(6);
    // No tempo has been set, so this relies on a starting tempo of 120: one beat is half a second.
    EXPECT_DOUBLE_EQ(osc.getRate(), 2.0);
    osc.setTempo(60.0);
    EXPECT_DOUBLE_EQ(osc.getRate(), 1.0);
    // Division 0 ends the sync but leaves the last derived rate in force. From here on the tempo
    // has no effect, and setRate() decides.
    osc.setSyncDivision(0);
    EXPECT_DOUBLE_EQ(osc.getRate(), 1.0);
    osc.setTempo(120.0);
    EXPECT_DOUBLE_EQ(osc.getRate(), 1.0);
    osc.setRate(3.0);
    EXPECT_DOUBLE_EQ(osc.getRate(), 3.0);
}

TEST(ModulationOscillator, DefaultSyncRateCoversThreeGroupsOfEight) {
    struct Case {
        unsigned division;
        double hz;
    };
    // Divisions 1 to 8 are the plain lengths, 9 to 16 the same ones at 1.5 times the rate, and 17
    // to 24 at two thirds, written as the nearest float. Thus 6, 14 and 22 share one base of 2 Hz
    // at 120. Numbers outside 1 to 24 fall back to 1 Hz.
    const Case cases[] = {{1, 2.0 / 16},
                          {2, 1.0 / 6},
                          {6, 2.0},
                          {8, 8.0},
                          {9, 2.0 / 16 * 1.5},
                          {14, 3.0},
                          {17, 2.0 / 16 * 0.6666666865348816},
                          {22, 2.0 * 0.6666666865348816},
                          {0, 1.0},
                          {25, 1.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CModulationOscillator::defaultSyncRate(c.division, 120.0), c.hz, 1e-12) << c.division;
    }
}

TEST(ModulationOscillator, InstalledSyncFunctionReplacesTheDefault) {
    CModulationOscillator osc;
    osc.setSyncFunction([](unsigned division, double bpm) { return division + bpm / 1000.0; });
    osc.setSyncDivision(3);
    // The installed function receives the division and the current tempo: 3 + 120 / 1000 = 3.12.
    EXPECT_DOUBLE_EQ(osc.getRate(), 3.12);
}

TEST(ModulationOscillator, ZeroOrTinyTempoKeepsASaneRate) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kSine, 1.0, 44100.0);
    osc.setSyncDivision(6);
    for (double bpm : {0.0, 1e-30, -5.0}) {
        // Zero, a positive value too small to use and a negative one all have to end at the lower
        // limit, so the derived rate stays above zero.
        osc.setTempo(bpm);
        EXPECT_DOUBLE_EQ(osc.getTempo(), CModulationOscillator::kMinTempo);
        EXPECT_GT(osc.getRate(), 0.0);
    }
    osc.setTempo(1e30);
    EXPECT_DOUBLE_EQ(osc.getTempo(), CModulationOscillator::kMaxTempo);
    for (double v : ticks(osc, 100)) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(ModulationOscillator, ZeroSampleRateIsIgnored) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kTriangle, 5.0, 44100.0);
    // The rate divides the phase step, so a zero is dropped and the previous value kept.
    osc.setSampleRate(0.0);
    EXPECT_DOUBLE_EQ(osc.getSampleRate(), 44100.0);
    EXPECT_TRUE(std::isfinite(osc.tick()));
}

TEST(ModulationOscillator, RandomWaveformsDrawTheSeededSequence) {
    // increment 0.25: a new stepped value on every fourth tick
    CModulationOscillator stepped = makeOscillator(CModulationOscillator::kSteppedRandom, 100.0, 1600.0);
    const std::vector<double> v = ticks(stepped, 8);
    // The value is 0 until the first draw on the fourth tick, then is held for four ticks. The
    // increment is 4 * 100 / 1600 = 0.25.
    EXPECT_EQ(v, (std::vector<double>{0, 0, 0, 0.244375, 0.244375, 0.244375, 0.244375, -0.776}));

    CModulationOscillator ramped = makeOscillator(CModulationOscillator::kRampedRandom, 100.0, 1600.0);
    const std::vector<double> r = ticks(ramped, 12);
    // The ramp reaches each value one quarter cycle after drawing it.
    EXPECT_DOUBLE_EQ(r[3], 0.0);
    EXPECT_DOUBLE_EQ(r[5], 0.244375 * 0.5);
    EXPECT_DOUBLE_EQ(r[7], 0.244375);
    // Two of four ticks from the first target to the second: 0.244375 - 1.020375 / 2 = -0.2658125.
    EXPECT_DOUBLE_EQ(r[9], 0.244375 + (-0.776 - 0.244375) * 0.5);
    EXPECT_DOUBLE_EQ(r[11], -0.776);
}

TEST(ModulationOscillator, TwoOscillatorsShareOneRandomSequence) {
    CModulationOscillator a = makeOscillator(CModulationOscillator::kSteppedRandom, 50.0, 44100.0);
    CModulationOscillator b = makeOscillator(CModulationOscillator::kSteppedRandom, 50.0, 44100.0);
    // Each oscillator needs its own random state with the same seed. With a shared one, the run
    // evaluated second would continue where the other stopped. The 5000 ticks cover about 22
    // draws.
    EXPECT_EQ(ticks(a, 5000), ticks(b, 5000));
}

// A reader of the last value takes a slice's ticks at once: the sines as one rotation by the
// slice's angles, which may differ from the single rotations by rounding only. Ten minutes of
// 1 ms slices at 48 kHz (five of 48 samples and one of 16 per block), with a restart and phase
// moves on the way, must stay within 1e-8 of the single ticks, far below the single precision
// the matrix reads; ticks after a run continue from where it left the state.
TEST(ModulationOscillator, ManyTicksOfTheSinesStayWithinRoundingOfSingleTicks) {
    constexpr double kTolerance = 1e-8;
    constexpr long kTenMinutes = 48000L * 600;
    struct Case {
        int waveform;
        double rate;
    };
    const Case cases[] = {{CModulationOscillator::kSine, 0.05},
                          {CModulationOscillator::kSine, 40.0},
                          {CModulationOscillator::kDoubleSine, 7.3},
                          {CModulationOscillator::kFoldedSine, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waveform " << c.waveform << " rate " << c.rate);
        CModulationOscillator run = makeOscillator(c.waveform, c.rate, 48000.0);
        CModulationOscillator serial = makeOscillator(c.waveform, c.rate, 48000.0);
        // This makes tickMany() on the reference step one tick at a time, so both oscillators can
        // be driven by identical calls.
        serial.setSerialSteps(true);
        double worst = 0.0;
        long done = 0;
        for (long slice = 0; done < kTenMinutes; ++slice) {
            // The offset and the restart reach both oscillators at the same slice boundary, so
            // that any difference comes from the stepping alone.
            if (slice == 1000) {
                run.setPhaseOffset(0.3);
                serial.setPhaseOffset(0.3);
            }
            if (slice == 2000) {
                run.restart();
                serial.restart();
            }
            // Six slices make a block of 5 * 48 + 16 = 256 ticks. The two lengths also make the
            // rotation angle for a run change from slice to slice.
            const int n = slice % 6 == 5 ? 16 : 48;
            // tickMany() returns the value of its last tick. The largest error is collected and
            // checked once, instead of asserting on each of some 675,000 slices.
            worst = std::max(worst, std::fabs(run.tickMany(n) - serial.tickMany(n)));
            done += n;
        }
        EXPECT_LE(worst, kTolerance);
        // Agreement of the returned values is not enough: single ticks after the runs show that
        // the stored state was advanced as well.
        for (int i = 0; i < 100; ++i)
            ASSERT_NEAR(run.tick(), serial.tick(), kTolerance) << i;
    }
}

// The waveforms stepped by accumulators take their ticks one by one: bit for bit, as do the
// sines when asked for serial steps.
TEST(ModulationOscillator, ManyTicksOfTheOtherWaveformsAreTheirSingleTicks) {
    for (int waveform = 0; waveform <= CModulationOscillator::kSquare; ++waveform) {
        const bool sine = waveform == CModulationOscillator::kSine || waveform == CModulationOscillator::kDoubleSine ||
                          waveform == CModulationOscillator::kFoldedSine;
        CModulationOscillator run = makeOscillator(waveform, 3.7, 48000.0);
        CModulationOscillator single = makeOscillator(waveform, 3.7, 48000.0);
        // Only the sines need the request. The others run with it off, which checks that they step
        // singly by default.
        run.setSerialSteps(sine);
        run.setPhaseOffset(0.3);
        single.setPhaseOffset(0.3);
        for (int slice = 0; slice < 4000; ++slice) {
            const int n = slice % 6 == 5 ? 16 : 48;
            double last = 0.0;
            for (int i = 0; i < n; ++i)
                last = single.tick();
            // The comparison is exact, so a rounding difference in a single slice fails the test.
            ASSERT_EQ(run.tickMany(n), last) << "waveform " << waveform << " slice " << slice;
        }
    }
}

TEST(ModulationOscillator, TickAllocatesNothing) {
    CModulationOscillator osc = makeOscillator(CModulationOscillator::kSine, 3.0, 48000.0);
    // The counter starts after the oscillator is built, so construction does not count. Waveform
    // changes and phase moves do, as they must be free of allocation too.
    testing_support::CAllocationCounter counter;
    for (int waveform = 0; waveform < 8; ++waveform) {
        osc.setWaveform(waveform);
        osc.setPhaseOffset(0.1 * waveform);
        for (int i = 0; i < 256; ++i) {
            osc.tick();
        }
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST(NoteLength, ConvertsIndicesToMilliseconds) {
    // Each index halves the length, 2000 * 2^(3 - index) ms at 120: index 3 is a whole note, 5 a
    // quarter, and 11 is 7.8125 ms.
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 1), 8000.0f);
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 3), 2000.0f);
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 5), 500.0f);
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 11), 2000.0f / 256.0f);
    // Indices 12 and 0 lie outside the table and are taken as a whole note.
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 12), 2000.0f);
    EXPECT_FLOAT_EQ(noteLengthToMs(120.0f, 0), 2000.0f);
    // A tempo of exactly 0 gives length 0 instead of a division by zero.
    EXPECT_EQ(noteLengthToMs(0.0f, 3), 0.0f);
}

TEST(NoteLength, ConvertsToSamplesWithoutOverflow) {
    EXPECT_EQ(noteLengthToSamples(120.0f, 3, 44100.0f), 88200);
    EXPECT_EQ(noteLengthToSamples(120.0f, 5, 48000.0f), 24000);
    EXPECT_EQ(noteLengthToSamples(0.0f, 3, 44100.0f), 0);
    // A tiny tempo is taken as the slowest one the system supports.
    EXPECT_EQ(noteLengthToSamples(1e-30f, 1, 48000.0f), noteLengthToSamples(10.0f, 1, 48000.0f));
    EXPECT_GT(noteLengthToSamples(1e-30f, 1, 48000.0f), 0);
}

} // namespace
