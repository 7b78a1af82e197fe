// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/trance_gate_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The buffer starts with a marker text, so a hook that writes nothing at all can't pass for one
// that writes an empty string. The last argument asks for no unit, yet formatPercent2 writes its
// percent sign anyway.
std::string format(void (*hook)(float, char*, int32_t, bool), float value) {
    char text[32] = "unchanged";
    hook(value, text, static_cast<int32_t>(sizeof text), false);
    return text;
}

// Matching is case-sensitive, so "1/16t" isn't found. Since a miss returns 0, callers can't tell
// an unknown name from the first entry.
TEST(TranceGateTables, FindsNamesExactlyAndFallsBackToTheFirstEntry) {
    EXPECT_EQ(findTGSpeedIndex("1/16T"), 11);
    EXPECT_EQ(findTGSpeedIndex("1/1D"), 23);
    EXPECT_EQ(findTGSpeedIndex("1/16t"), 0);
    EXPECT_EQ(findTGSpeedIndex(""), 0);
    EXPECT_EQ(findTGSpeedIndex(nullptr), 0);
    EXPECT_EQ(findTGDelayIndex("4/1"), 8);
    EXPECT_EQ(findTGDelayIndex("5/1"), 0);
    EXPECT_EQ(findTGFadeIndex("-4/1"), 16);
    EXPECT_EQ(findTGFadeIndex("1/16"), 1);
    EXPECT_EQ(findTGFadeIndex("off"), 0);
}

// A name listed twice would fail here, because a lookup can return just one of the two indexes.
TEST(TranceGateTables, EveryNameFindsItsOwnIndex) {
    for (int i = 0; i < kTGSpeedCount; ++i)
        EXPECT_EQ(findTGSpeedIndex(getTGSpeedNames()[i]), i);
    ASSERT_EQ(getTGDelayNameCount(), 9);
    for (int i = 0; i < getTGDelayNameCount(); ++i)
        EXPECT_EQ(findTGDelayIndex(getTGDelayNames()[i]), i);
    ASSERT_EQ(getTGFadeNameCount(), 17);
    for (int i = 0; i < getTGFadeNameCount(); ++i)
        EXPECT_EQ(findTGFadeIndex(getTGFadeNames()[i]), i);
}

TEST(TranceGateTables, FactorsAreFractionsOfABar) {
    struct Case {
        double (*factor)(int32_t);
        int32_t index;
        double expected;
    };
    // Index 3 is 1/16, and 19 is its dotted form, 1.5 / 16 = 3/32; index 8 is the triplet of
    // 1/128, 2/3 of it. Fade-outs have negative factors. An index out of range is clamped, unlike
    // in the formatters, which mostly write an empty text.
    const Case cases[] = {
        {getTGSpeedFactor, 0, 1.0 / 128}, {getTGSpeedFactor, 3, 1.0 / 16},  {getTGSpeedFactor, 8, 1.0 / 192},
        {getTGSpeedFactor, 15, 2.0 / 3},  {getTGSpeedFactor, 19, 3.0 / 32}, {getTGSpeedFactor, 23, 1.5},
        {getTGDelayFactor, 1, 0.0625},    {getTGDelayFactor, 8, 4.0},       {getTGFadeFactor, 8, 4.0},
        {getTGFadeFactor, 9, -0.0625},    {getTGFadeFactor, 16, -4.0},      {getTGSpeedFactor, 99, 1.5},
        {getTGDelayFactor, -1, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.factor(c.index), c.expected) << c.index;
}

TEST(TranceGateTables, FormatsParameterValues) {
    struct Case {
        void (*hook)(float, char*, int32_t, bool);
        float value;
        const char* expected;
    };
    // A value just below an index still picks it: 22.995 shows entry 23. The mode turns to stereo
    // only above 0.5. A fade past the last entry shows "Off", but a negative one shows nothing.
    const Case cases[] = {
        {formatTGSpeed, 22.995f, "1/1D"},
        {formatTGSpeed, 24.0f, ""},
        {formatTGSpeed, 0.0f, "1/128"},
        {formatTGSpeed, -2.0f, ""},
        {formatTGMode, 0.49f, "Mono"},
        {formatTGMode, 0.5f, "Mono"},
        {formatTGMode, 0.51f, "Stereo"},
        {formatTGDelay, 0.0f, "Off"},
        {formatTGDelay, 7.999f, "4/1"},
        {formatTGDelay, 9.0f, ""},
        {formatTGFade, 0.0f, "Off"},
        {formatTGFade, 1.0f, "in 1/16"},
        {formatTGFade, 8.0f, "in 4/1"},
        {formatTGFade, 9.0f, "out 1/16"},
        {formatTGFade, 16.0f, "out 4/1"},
        {formatTGFade, 17.0f, "Off"},
        {formatTGFade, -3.0f, ""},
        {formatPercent2, 0.5f, "50.00%"},
        {formatPercent2, 0.12345f, "12.35%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.hook, c.value), c.expected) << c.value;
}

TEST(TranceGateTables, FormattersStayInsideASmallBuffer) {
    char text[4] = {'x', 'x', 'x', 'x'};
    formatTGFade(16.0f, text, 4, false);
    // Three characters and the terminator fill the four bytes. The next call, with size 0, must
    // leave them as they are.
    EXPECT_EQ(std::string(text), "out");
    formatTGSpeed(0.0f, text, 0, false); // nothing written
    EXPECT_EQ(std::string(text), "out");
}

TEST(TranceGateTables, MarksShuffleSteps) {
    struct Case {
        int32_t step;
        int32_t speed;
        int32_t expected;
    };
    // At speed 3 the odd steps are shuffled, at speed 2 those with step % 4 == 2 (2, 6), at speed
    // 4 none. Negative steps are never shuffled, although the low bits of -1 and -2 would fit the
    // pattern.
    const Case cases[] = {{6, 2, 1}, {6, 3, 0}, {5, 3, 1},  {2, 2, 1}, {3, 2, 0},
                          {5, 4, 0}, {6, 4, 0}, {-1, 3, 0}, {-2, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(isTGShuffleStep(c.step, c.speed), c.expected) << c.step << " @ " << c.speed;
}

} // namespace
