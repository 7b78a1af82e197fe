// SPDX-License-Identifier: GPL-3.0-or-later
// The distortion and the bit-crusher: transfer curves, quantisation and hold, non-finite input
// and tails.
#include "engine/effects/distortion_table.h"
#include "engine/effects/fx_bitcrusher.h"
#include "engine/effects/fx_distortion.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace {

using namespace testing_support;
using D = CFXDistortion::Parameter;
using B = CFXBitcrusher::Parameter;

// Drives the distortion and the bit-crusher with constants, sines, ramps and impulses and compares
// the output with values worked out in the tests. curve supplies the reference for the
// distortion's lookup table, both through the rendered output and for a single table entry. Tail
// checks feed one effect several runs in a row, because the count of silent samples carries over
// from run to run.
constexpr float kRate = 44100.0f;

// The shaping curve at u, computed here from its definition.
double curve(double u) {
    // Pass magnitudes only: the formula is not symmetric and its denominator crosses zero just
    // below u = 0, so callers negate the result for negative input. It gives 0 at 0 and 0.28 * 161
    // / 161 = 0.28 at 1.
    return 0.28 * (160.0 + u) * u / (u * u + 1.0 + 159.0 * u);
}

TEST(DistortionEffect, TransferCurvesOfTheThreeAlgorithms) {
    struct Case {
        const char* what;
        float algorithm, level, symmetry, input;
        double expected;
        double tolerance;
    };
    // The low-cut takes 20/22050 of the first sample away; the first output shows the curve.
    const double h = 1.0 - (20.0 / 22050.0 + 1e-12);
    // The Digital cases mirror a table lookup without interpolation. An input of 0.5 becomes 0.5 *
    // h * 32000 = 15985.49, is cut to entry 15985, and curve(15985 / 32001) is about 0.278. Clip
    // at level 0.5 is still linear for a small input: 0.05 * h * 5.90625 is about 0.295. The
    // expected value for Logic at level 1, about 0.251, does not contain the input level.
    const Case cases[] = {
        {"Digital, level 0: clean", 0, 0.0f, 0.0f, 0.5f, 0.5, 1e-6},
        {"Digital, level 1 at 0.5", 0, 1.0f, 0.0f, 0.5f, curve(std::trunc(0.5 * h * 32000.0) / 32001.0), 1e-5},
        {"Digital, level 1 at -0.5", 0, 1.0f, 0.0f, -0.5f, -curve(std::trunc(0.5 * h * 32000.0) / 32001.0), 1e-5},
        {"Clip, level 1", 1, 1.0f, 0.0f, 0.9f, 0.125, 1e-6},
        {"Clip, level 0.5", 1, 0.5f, 0.0f, 0.05f, 0.05 * h * 5.90625, 1e-5},
        {"Logic, level 1, symmetry 0", 2, 1.0f, 0.0f, 0.5f, 0.0630957261 * 3.98107195, 1e-5},
        {"Logic, level 0: the mix is 0", 2, 0.0f, 0.7f, 0.5f, 0.5, 1e-6},
        {"Logic, symmetry 1, negative half", 2, 1.0f, 1.0f, -0.5f, 0.0, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh effect, because h describes the low-cut only for the first
        // sample after its memory was empty.
        CFXDistortion d;
        setUp(d, kRate, 64);
        set(d, D::kAlgorithm, c.algorithm);
        set(d, D::kLevel, c.level);
        set(d, D::kSymmetry, c.symmetry);
        const Signal out = run(d, Signal(1, c.input), 64);
        EXPECT_NEAR(out.left[0], c.expected, c.tolerance);
    }
}

TEST(DistortionEffect, ClipAtFullLevelStaysWithinAnEighth) {
    CFXDistortion d;
    setUp(d, kRate, 256);
    set(d, D::kAlgorithm, 1.0f);
    set(d, D::kLevel, 1.0f);
    const Signal out = run(d, sine(8192, 220.0, kRate, 1.0f), 256);
    EXPECT_LE(peak(out.left), 0.125f + 1e-6f);
    // The lower bound proves that the curve reaches its ceiling; silence alone would satisfy the
    // upper one.
    EXPECT_GT(peak(out.left), 0.12f);
}

TEST(DistortionEffect, AlgorithmNamesAndValuesMatch) {
    char text[32];
    const char* names[] = {"Digital", "Clip Distortion", "Logic", "Index Error"};
    for (int i = 0; i < 4; ++i) {
        CFXDistortion::formatAlgorithm(float(i), text, sizeof text, false);
        EXPECT_STREQ(text, names[i]);
    }
    CFXDistortion d;
    for (int i = 0; i < 3; ++i) {
        set(d, D::kAlgorithm, float(i) - 0.01f);
        d.applyPendingChanges();
        // The values written are -0.01, 0.99 and 1.99, and they must select 0, 1 and 2. Cutting
        // 0.99 down would select 0.
        EXPECT_EQ(d.getSettings().algorithm, i);
    }
}

TEST(DistortionEffect, ANonFiniteInputNeverSticksInItsFilters) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CFXDistortion d;
        setUp(d, kRate, 64);
        set(d, D::kLevel, 1.0f);
        set(d, D::kClipFilter, 2000.0f);
        run(d, Signal(64, bad), 64);
        // A NaN in a recursive filter's memory feeds into each later output. The same effect
        // therefore gets a normal sine after the bad block, and its whole output is checked.
        const Signal out = run(d, sine(256, 300.0, kRate), 64);
        for (float v : out.left) {
            ASSERT_TRUE(std::isfinite(v)) << bad;
        }
    }
    // The table lookup itself takes anything.
    const float* t = DistortionTable::table();
    // Converting NaN or 1e30 to an integer index is undefined in C++, so the range has to be
    // settled before the conversion. NaN gives 0, and larger magnitudes give the last entry with
    // the input's sign.
    EXPECT_EQ(DistortionTable::shape(t, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(DistortionTable::shape(t, 1e30f), t[DistortionTable::kLastIndex]);
    EXPECT_EQ(DistortionTable::shape(t, -1e30f), -t[DistortionTable::kLastIndex]);
}

TEST(DistortionEffect, TheShapingTableIsBuiltOnceForEveryThread) {
    std::vector<std::thread> threads;
    std::vector<const float*> seen(8);
    for (size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot of a vector that is already full size, so no lock
        // is needed.
        threads.emplace_back(
            [&seen, i] { seen[i] = CFXDistortion().getSettings().level == 0.0f ? DistortionTable::table() : nullptr; });
    }
    // Joining makes the threads' writes visible to the checks below, and a std::thread destroyed
    // while still joinable would end the program.
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(std::set<const float*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NEAR(seen[0][16000], curve(16000.0 / 32001.0), 1e-7);
}

TEST(DistortionEffect, TailEndsAfterTenSilentSamples) {
    CFXDistortion d;
    setUp(d, kRate, 64);
    run(d, Signal(64, 0.3f), 64);
    EXPECT_TRUE(d.hasTail());
    // Nine silent samples and then one more reach the limit of ten across two runs, so samples are
    // counted, not blocks. The final impulse restarts the count, and the three zeros after it are
    // too few to end the tail.
    run(d, Signal(9), 64);
    EXPECT_TRUE(d.hasTail());
    run(d, Signal(1), 64);
    EXPECT_FALSE(d.hasTail());
    run(d, impulse(4), 64);
    EXPECT_TRUE(d.hasTail());
}

TEST(BitcrusherEffect, QuantisesTowardZero) {
    struct Case {
        float bits, input, output;
    };
    // Bits 0: two levels per unit.
    for (const Case& c : {Case{0.0f, 0.49f, 0.0f}, Case{0.0f, -0.49f, 0.0f}, Case{0.0f, 0.5f, 0.5f},
                          Case{0.0f, 0.99f, 0.5f}, Case{0.0f, -0.75f, -0.5f}, Case{1.0f, 0.123456f, 0.123456f}}) {
        CFXBitcrusher b;
        setUp(b, kRate, 64);
        set(b, B::kBits, c.bits);
        set(b, B::kRate, 44100.0f);
        const Signal out = run(b, Signal(4, c.input), 64);
        // At two levels per unit, -0.75 becomes -1.5, is cut to -1 and gives -0.5; rounding down
        // would give -1. At bits 1 the input must pass unquantised, since 16002 levels would turn
        // 0.123456 into 0.12342.
        EXPECT_FLOAT_EQ(out.left[3], c.output) << c.bits << " " << c.input;
    }
    EXPECT_NEAR(CFXBitcrusher::levelsFor(0.5f), 34.0f, 0.5f);
    EXPECT_NEAR(CFXBitcrusher::levelsFor(0.9f), 284.0f, 1.0f);
    EXPECT_NEAR(CFXBitcrusher::levelsFor(1.0f), 16002.0f, 1e-3f);
}

TEST(BitcrusherEffect, HoldsSamplesForTheRate) {
    struct Case {
        float rate;
        std::set<size_t> runs;
    };
    // Two lengths are listed where the hold time is not a whole number of samples, so neighbouring
    // runs differ by one. The same lengths are expected at both sample rates.
    for (const Case& c : {Case{100.0f, {98, 99}}, Case{24000.0f, {12, 13}}, Case{44100.0f, {1}}}) {
        CFXBitcrusher b;
        for (float sampleRate : {44100.0f, 96000.0f}) {
            setUp(b, sampleRate, 256);
            set(b, B::kRate, c.rate);
            Signal ramp(20000);
            for (size_t i = 0; i < ramp.size(); ++i) {
                // The ramp rises on every sample, so equal neighbours in the output can only come
                // from holding.
                ramp.left[i] = ramp.right[i] = float(i + 1) * 1e-5f;
            }
            const Signal out = run(b, ramp, 256);
            std::set<size_t> lengths;
            size_t start = 1000;
            // Counting starts at the first change after frame 1000, since frame 1000 may lie in
            // the middle of a run. The run cut off by the end of the buffer is never recorded.
            while (start < out.size() && out.left[start] == out.left[start - 1]) {
                ++start;
            }
            for (size_t i = start + 1; i < out.size(); ++i) {
                if (out.left[i] != out.left[i - 1]) {
                    lengths.insert(i - start);
                    start = i;
                }
            }
            EXPECT_EQ(lengths, c.runs) << c.rate << " Hz at " << sampleRate;
        }
    }
}

TEST(BitcrusherEffect, MixZeroIsTheInputAndTheTailFollowsTheLastSample) {
    CFXBitcrusher b;
    setUp(b, kRate, 64);
    set(b, B::kBits, 0.0f);
    set(b, B::kRate, 100.0f);
    set(b, B::kMix, 0.0f);
    const Signal in = sine(640, 300.0, kRate);
    EXPECT_EQ(run(b, in, 64).left, in.left);
    EXPECT_TRUE(b.hasTail());
    run(b, Signal(1), 64);
    EXPECT_FALSE(b.hasTail());
    // The impulse sits on the last of the two samples, which is the one that decides the tail.
    run(b, impulse(2, 1), 64);
    EXPECT_TRUE(b.hasTail());
}

} // namespace
