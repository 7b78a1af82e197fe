// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_mb_distortion.h"

#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using M = CFXMBDistortion::Parameter;

constexpr float kRate = 44100.0f;

TEST(MBDistortionEffect, CleanBandsSumFlatAtEveryFrequency) {
    for (double hz : {50.0, 400.0, 2000.0, 5000.0, 10000.0, 15000.0}) {
        CFXMBDistortion mb;
        setUp(mb, kRate, 256);
        // 22050 samples at 44100 Hz is half a second, so even the lowest tone, 50 Hz, runs through
        // 25 whole cycles before its level is compared.
        const Signal in = sine(22050, hz, kRate);
        const Signal out = run(mb, in, 256);
        const double gainDb = 20.0 * std::log10(rms(out.left, 11025) / rms(in.left, 11025));
        // 0.05 dB is a ratio of about 1.006, so the recombined bands may differ from the input by
        // roughly 0.6 percent in level, also where two bands overlap.
        EXPECT_NEAR(gainDb, 0.0, 0.05) << hz << " Hz";
    }
}

TEST(MBDistortionEffect, BandShapesFromTheLevel) {
    struct Case {
        float level, amount, hardness, compensation;
    };
    // The rows fit amount = level squared and hardness = 10 + 150 x amount: level 0.5 gives 0.25
    // and 10 + 37.5 = 47.5, level 1 gives 1 and 160.
    for (const Case& c :
         {Case{0.0f, 0.0f, 10.0f, 1.0f}, Case{0.5f, 0.25f, 47.5f, 0.5587f}, Case{1.0f, 1.0f, 160.0f, 0.28f}}) {
        const CFXMBDistortion::BandShape b = CFXMBDistortion::shapeFor(c.level);
        EXPECT_NEAR(b.amount, c.amount, 1e-4f);
        EXPECT_NEAR(b.hardness, c.hardness, 1e-3f);
        EXPECT_NEAR(b.compensation, c.compensation, 1e-4f);
        // At full-scale input the driven part sits at its ceiling, so the result is the clean
        // share plus the compensated share: for level 0.5 that is 0.75 + 0.25 x 0.5587 = 0.8897.
        // At level 0 the amount is 0 and the input passes unchanged.
        EXPECT_NEAR(CFXMBDistortion::shape(b, 1.0f),
                    c.level == 0.0f ? 1.0f : (1.0f - b.amount) + b.amount * b.compensation, 1e-5f);
    }
    // A full-level middle band drives hard: a small signal between the splits gains up to
    // 160 x 0.28, a loud one is clipped to full scale.
    for (float amplitude : {0.001f, 1.0f}) {
        CFXMBDistortion mb;
        setUp(mb, kRate, 256);
        set(mb, M::kLevel1 + 2, 1.0f);
        const Signal out = run(mb, sine(22050, 4472.0, kRate, amplitude), 256);
        // The quiet tone reaches only 0.001 x 160 = 0.16 inside the band, below the ceiling, so it
        // keeps most of the 44.8 gain and clears 20 easily. The loud one is driven far past the
        // ceiling.
        if (amplitude < 0.01f) {
            EXPECT_GT(peak(out.left, 11025) / amplitude, 20.0f);
        } else {
            EXPECT_LE(peak(out.left, 11025), 1.0f + 0.5f) << "the band is clipped, the others stay clean";
        }
    }
}

// The six switches as "m1 m2 m3 s1 s2 s3".
std::string switches(CFXMBDistortion& mb) {
    std::string s;
    // This relies on the parameter order: three mutes directly followed by three solos. The space
    // goes in after the last mute, the index just before kSolo1.
    for (int32_t i = M::kMute1; i < M::kSolo1 + 3; ++i) {
        s += mb.getParameter(i)->getValueBool() ? '1' : '0';
        if (i == M::kSolo1 - 1) {
            s += ' ';
        }
    }
    return s;
}

TEST(MBDistortionEffect, MuteAndSoloInterlock) {
    struct Step {
        int32_t parameter;
        float value;
        const char* after;
    };
    // Each solo mutes the bands that have none: soloing band 2 mutes 1 and 3, and soloing band 3
    // as well lifts its mute. Dropping one of two solos mutes that band again, and dropping the
    // last one clears all the mutes.
    const std::vector<Step> soloing = {
        {M::kSolo1 + 1, 1, "101 010"},
        {M::kSolo1 + 2, 1, "100 011"},
        {M::kSolo1 + 1, 0, "110 001"},
        {M::kSolo1 + 2, 0, "000 000"},
    };
    // A third solo leaves no band to mute, so the pattern collapses to all switches off instead of
    // showing three solos.
    const std::vector<Step> allThree = {
        {M::kSolo1, 1, "011 100"},
        {M::kSolo1 + 1, 1, "001 110"},
        {M::kSolo1 + 2, 1, "000 000"},
    };
    // Unmuting works as soloing while a solo is active: with band 2 soloed, lifting the mute of
    // band 3 turns its solo on.
    const std::vector<Step> muting = {
        {M::kMute1, 1, "100 000"},
        {M::kSolo1 + 1, 1, "101 010"},
        {M::kMute1 + 2, 0, "100 011"},
    };
    for (const std::vector<Step>* steps : {&soloing, &allThree, &muting}) {
        // The steps of one sequence build on each other, so only the start of a sequence gets a
        // new effect.
        CFXMBDistortion mb;
        for (const Step& s : *steps) {
            set(mb, s.parameter, s.value);
            EXPECT_EQ(switches(mb), s.after) << s.parameter << " := " << s.value;
        }
    }
}

TEST(MBDistortionEffect, AStateLoadRestoresTheWholeSwitchPattern) {
    CFXMBDistortion mb;
    set(mb, M::kSolo1 + 1, 1.0f);
    set(mb, M::kSolo1 + 2, 1.0f);
    ASSERT_EQ(switches(mb), "100 011");
    set(mb, M::kLowSplit, 6000.0f);
    set(mb, M::kHighSplit, 17000.0f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    mb.getState(&data, &size);
    // Copied so that the bytes loaded below no longer depend on the memory that getState points
    // to.
    const std::vector<uint8_t> stored(data, data + size);

    CFXMBDistortion other;
    set(other, M::kMute1 + 1, 1.0f);
    // Band 2 is muted here but not in the stored pattern, so the load has to clear a switch as
    // well as set three.
    other.setState(stored.data(), size);
    EXPECT_EQ(switches(other), "100 011");
    EXPECT_EQ(other.getParameter(M::kLowSplit)->getValue(), 6000.0f);
    EXPECT_EQ(other.getParameter(M::kHighSplit)->getValue(), 17000.0f);
    // The high split's minimum follows the loaded low split: 1.4 x 6000 = 8400.
    EXPECT_FLOAT_EQ(other.getParameter(M::kHighSplit)->getMin(), 8400.0f);
    // The interlock runs again after the load.
    set(other, M::kSolo1 + 1, 0.0f);
    EXPECT_EQ(switches(other), "110 001");
}

TEST(MBDistortionEffect, TheSplitConstraintActsOnEditsOnly) {
    CFXMBDistortion mb;
    set(mb, M::kLowSplit, 7000.0f);
    EXPECT_FLOAT_EQ(mb.getParameter(M::kHighSplit)->getMin(), 9800.0f);
    set(mb, M::kHighSplit, 9000.0f);
    // 9000 lies under the minimum of 1.4 x 7000 = 9800, so the edit is raised to 9800. Seen from
    // the other side, 9800 / 1.4 caps the low split at 7000.
    EXPECT_FLOAT_EQ(mb.getParameter(M::kHighSplit)->getValue(), 9800.0f);
    EXPECT_NEAR(mb.getParameter(M::kLowSplit)->getMax(), 7000.0f, 1e-2f);

    // Modulation moves the low split up to its maximum without touching the high split's range.
    mb.getModulationPair(M::kLowSplit)[0] = 1.0f;
    mb.onModulationChanged(M::kLowSplit, mb.getParameter(M::kLowSplit));
    EXPECT_FLOAT_EQ(mb.getParameter(M::kHighSplit)->getMin(), 9800.0f);
    EXPECT_FLOAT_EQ(mb.getParameter(M::kLowSplit)->getValue(), 7000.0f);
    // The low split already stands at its maximum, so a full positive modulation is held at 7000
    // and the stored value stays as it was.
    EXPECT_NEAR(mb.effectiveValue(M::kLowSplit), 7000.0f, 1e-2f);
}

TEST(MBDistortionEffect, AMutedBandIsHalvedAtHalfMix) {
    CFXMBDistortion mb;
    setUp(mb, kRate, 256);
    set(mb, M::kMix, 0.5f);
    set(mb, M::kMute1, 1.0f);
    mb.reset();
    const Signal in = sine(22050, 100.0, kRate);
    const Signal out = run(mb, in, 256);
    // With the low band muted the wet half adds almost nothing at 100 Hz, which leaves the dry
    // half. The tolerance covers what the other bands still pass.
    EXPECT_NEAR(rms(out.left, 11025) / rms(in.left, 11025), 0.5, 0.05);
}

} // namespace
