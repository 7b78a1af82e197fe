// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PatternArpTables, FindsAndNamesRatesAndModes) {
    EXPECT_EQ(findArpSpeedIndex("1/16D"), 13);
    EXPECT_EQ(findArpSpeedIndex("1/16T"), 22);
    EXPECT_EQ(findArpSpeedIndex("1/16"), 4);
    EXPECT_EQ(findArpSpeedIndex("1/3"), -1);
    EXPECT_EQ(findArpSpeedIndex(nullptr), -1);
    EXPECT_EQ(getArpSpeedNameCount(), 27);
    for (int i = 0; i < getArpSpeedNameCount(); ++i)
        EXPECT_EQ(findArpSpeedIndex(getArpSpeedNames()[i]), i);
    EXPECT_STREQ(getArpSpeedName(-1), "1/256");
    EXPECT_STREQ(getArpSpeedName(40), "1/1T");
    EXPECT_EQ(findArpModeIndex("Alternate2"), 3);
    EXPECT_EQ(findArpModeIndex("poly"), -1);
    EXPECT_STREQ(getArpModeName(9), "Poly");
    EXPECT_STREQ(getArpModeName(-3), "Up");
}

TEST(PatternArpTables, RateFactorsAreFractionsOfABar) {
    const std::pair<int, double> cases[] = {{0, 1.0 / 256}, {4, 1.0 / 16}, {8, 1.0},        {9, 3.0 / 512},
                                            {13, 3.0 / 32}, {17, 1.5},     {18, 1.0 / 384}, {26, 2.0 / 3}};
    for (const auto& [index, factor] : cases)
        EXPECT_DOUBLE_EQ(getArpSpeedFactor(index), factor) << index;
}

TEST(PatternArpTables, FormatsParameterValues) {
    char text[16];
    formatArpSpeed(3.99f, text, sizeof text, false);
    EXPECT_STREQ(text, "1/16");
    formatArpSpeed(99.0f, text, sizeof text, false);
    EXPECT_STREQ(text, "1/1T");
    formatArpSpeed(-5.0f, text, sizeof text, false);
    EXPECT_STREQ(text, "1/256");
    formatArpMode(5.985f, text, sizeof text, false);
    EXPECT_STREQ(text, "Poly");
    formatArpMode(2.0f, text, 4, false);
    EXPECT_STREQ(text, "Alt");
}

TEST(PatternArpTables, ShufflesEveryThirdThirtySecondAndOddSixteenths) {
    struct Case {
        int step;
        int speed;
        int expected;
    };
    const Case cases[] = {{2, 3, 1}, {3, 3, 0}, {6, 3, 1}, {3, 4, 1}, {4, 4, 0}, {1, 5, 0}, {2, 5, 0}, {-1, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(isArpShuffleStep(c.step, c.speed), c.expected) << c.step << " @ " << c.speed;
    EXPECT_DOUBLE_EQ(arpShuffleOffset(3, 1.0f), 0.75);
    EXPECT_DOUBLE_EQ(arpShuffleOffset(4, 1.0f), 0.375);
    EXPECT_DOUBLE_EQ(arpShuffleOffset(4, 0.5f), 0.1875);
}

} // namespace
