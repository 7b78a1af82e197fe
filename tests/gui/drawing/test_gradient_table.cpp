// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/gradient_table.h"

#include <gtest/gtest.h>

namespace {

// Checks the 256-entry colour tables built for two- and three-colour gradients: where the blend
// starts and ends, how it rounds and how master alpha enters. The tests fill a table with
// setTwoColor or setThreeColor and then read entries by index. Each test colour has one full
// channel and is opaque, so expected values can be worked out by hand.
const agg::rgba8 kRed(255, 0, 0, 255);
const agg::rgba8 kGreen(0, 255, 0, 255);
const agg::rgba8 kBlue(0, 0, 255, 255);

bool same(const agg::rgba8& a, const agg::rgba8& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(GradientTable, ProfileSetsTheBlendBand) {
    struct Case {
        double profile;
        int lastFirst; // last entry that is still c1
        int firstLast; // first entry that is c2
    };
    const Case cases[] = {
        {1.0, 1, 255},   // blends over 1…254
        {0.5, 64, 191},  // k = 63: start 65, end 191
        {0.0, 128, 129}, // hard edge between 128 and 129
        {-0.5, 191, 192} // k = −63: start 191, end 192
    };
    for (const auto& c : cases) {
        CGradientTable t;
        t.setTwoColor(kRed, kBlue, c.profile, 1.0);
        for (int i = 0; i <= c.lastFirst; ++i)
            EXPECT_TRUE(same(t[i], kRed)) << "profile " << c.profile << " entry " << i;
        // Pins the end of the band: the entry just before it must not have reached c2 yet.
        EXPECT_FALSE(same(t[c.firstLast - 1], kBlue)) << "profile " << c.profile;
        for (int i = c.firstLast; i < 256; ++i)
            EXPECT_TRUE(same(t[i], kBlue)) << "profile " << c.profile << " entry " << i;
    }
}

TEST(GradientTable, BlendRoundsTowardMinusInfinity) {
    CGradientTable t;
    t.setTwoColor(kRed, kBlue, 1.0, 1.0);
    // Entry 128: t = 128, red 255 + floor(−255 × 128 / 256) = 127, blue floor(255 × 128 / 256) = 127.
    EXPECT_EQ(t[128].r, 127);
    EXPECT_EQ(t[128].b, 127);
    // Entry 254: t = 255.
    EXPECT_EQ(t[254].r, 0);
    // 255 × 255 / 256 is 254.004, so blue rounds down to 254 while red's negative step rounds down
    // to -255 and reaches 0 already.
    EXPECT_EQ(t[254].b, 254);
    EXPECT_TRUE(same(CGradientTable::blend(kRed, kBlue, 256), kBlue));
    EXPECT_TRUE(same(CGradientTable::blend(kRed, kBlue, 0), kRed));
}

TEST(GradientTable, MasterAlphaScalesEveryEntryOnce) {
    CGradientTable t;
    t.setTwoColor(kRed, kBlue, 1.0, 0.5);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(t[i].a, 127) << i;
    // Refills the same table: 127 again, not 63, shows that alpha is not applied on top of earlier
    // contents.
    t.setThreeColor(kRed, kGreen, kBlue, 0.5);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(t[i].a, 127) << i;
}

TEST(GradientTable, ThreeColoursMeetInTheMiddle) {
    CGradientTable t;
    t.setThreeColor(kRed, kGreen, kBlue, 1.0);
    EXPECT_TRUE(same(t[0], kRed));
    EXPECT_TRUE(same(t[127], kGreen));
    EXPECT_TRUE(same(t[128], kGreen));
    EXPECT_TRUE(same(t[255], kBlue));
    // Entry 64: t = trunc(64 / 127 × 256 + 0.5) = 129.
    EXPECT_EQ(t[64].r, 255 + ((-255 * 129) >> 8));
    EXPECT_EQ(t[64].g, (255 * 129) >> 8);
}

TEST(GradientTable, ExtremeProfilesStayWithinTheTable) {
    // Scaled to table entries, 1e12 no longer fits a 32-bit int.
    for (double profile : {1e12, -1e12, 2.0}) {
        CGradientTable t;
        t.setTwoColor(kRed, kBlue, profile, 1.0);
        EXPECT_LE(t[255].b, 255);
    }
}

} // namespace
