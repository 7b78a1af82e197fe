// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/editor_palette.h"

#include <gtest/gtest.h>

using namespace Tovik;
using namespace Tovik::EditorPalette;

// Flags combine by fixed precedence: 0x80 beats 0x40, which beats 0x200, and no flag at all gives
// amber. So 0x200 | 0x40 | 0x80 ends as sage.
TEST(EditorPaletteColours, BrowserNodesTakeTheLastMatchingFlag) {
    EXPECT_EQ(browserNodeColour(0), kColorAmber);
    EXPECT_EQ(browserNodeColour(0x200), kColorSteelBlue);
    EXPECT_EQ(browserNodeColour(0x200 | 0x40), kColorMauve);
    EXPECT_EQ(browserNodeColour(0x200 | 0x40 | 0x80), kColorSage);
    EXPECT_EQ(browserNodeColour(0x40 | 0x80), kColorSage);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(kColorLavender130, (CColor{161, 163, 193, 130}));
}

// Valid indexes run from 0 to 15; 16 and -1, just past either end, fall back to entry 0.
TEST(EditorPaletteColours, PadPaletteHasSixteenColoursAndGuardsItsIndex) {
    EXPECT_EQ(padColour(1), (CColor{166, 0, 0, 180}));
    EXPECT_EQ(padColour(13), (CColor{166, 166, 166, 180}));
    EXPECT_EQ(padColour(14), (CColor{0, 0, 0, 255}));
    EXPECT_EQ(padColour(15), (CColor{0, 0, 0, 0}));
    EXPECT_EQ(padColour(16), padColourPalette[0]);
    EXPECT_EQ(padColour(-1), padColourPalette[0]);
}

// The channel values are spelled out again here, so changing a constant fails until this table
// changes too.
TEST(EditorPaletteColours, TheStoredNamesKeepTheirValues) {
    struct Case {
        CColor colour;
        CColor expected;
    };
    const Case cases[] = {{kColorAmber, {255, 194, 29, 255}},       {kColorAmberDark, {125, 100, 30, 225}},
                          {kColorLavender20, {161, 163, 193, 20}},  {kColorLavender200, {161, 163, 193, 200}},
                          {kColorRose, {193, 163, 161, 225}},       {kColorGold, {255, 198, 33, 255}},
                          {kColorPaleYellow, {255, 253, 133, 255}}, {kColorSlate, {72, 75, 96, 255}}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, c.expected);
}

TEST(EditorPaletteColours, ListRowsAlternateFromAnEvenFirstRow) {
    EXPECT_EQ(listRow(0), kListEvenRow);
    EXPECT_EQ(listRow(1), kListOddRow);
    // In C++ -1 % 2 is -1, so a parity test written as row % 2 == 1 would take this row for even.
    EXPECT_EQ(listRow(-1), kListOddRow);
}
