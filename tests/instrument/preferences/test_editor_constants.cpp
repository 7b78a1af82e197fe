// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/preferences/editor_colours.h"
#include "instrument/preferences/pad_id_renumbering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(PadIdRenumbering, MovesAnIdToAnotherPad) {
    struct Case {
        const char* id;
        int32_t padIndex;
        const char* result;
    };
    const Case cases[] = {{"kPad3SampleAOffset", 11, "kPad12SampleAOffset"},
                          {"kPad12LFO1Shape", 0, "kPad1LFO1Shape"},
                          {"kPad16Velocity Curve", 15, "kPad16Velocity Curve"},
                          {"PADCUSTIMVISIBLE", 4, "PADCUSTIMVISIBLE"},
                          {"MMX_kPad2Amount", 2, "MMX_kPad3Amount"},
                          {"kPadMode", 0, "kPad1Mode"},
                          {"", 3, ""}};
    for (const Case& c : cases) {
        char out[kPadIdBufferSize];
        replacePadNumberInId(out, c.id, c.padIndex);
        EXPECT_STREQ(out, c.result) << c.id;
    }
}

TEST(PadIdRenumbering, StaysWithinTheDestination) {
    const std::string longId = "kPad3" + std::string(300, 'x');
    char out[kPadIdBufferSize + 8];
    std::memset(out, '#', sizeof out);
    replacePadNumberInId(out, longId.c_str(), 9);
    EXPECT_EQ(std::strlen(out), kPadIdBufferSize - 1);
    EXPECT_EQ(std::string(out, 6), "kPad10");
    EXPECT_EQ(out[kPadIdBufferSize], '#');
    replacePadNumberInId(out, nullptr, 0);
    EXPECT_STREQ(out, "");
}

TEST(EditorColours, BrowserNodesTakeTheLastMatchingFlag) {
    EXPECT_EQ(browserNodeColour(0), kColorAmber);
    EXPECT_EQ(browserNodeColour(0x200), kColorSteelBlue);
    EXPECT_EQ(browserNodeColour(0x200 | 0x40), kColorMauve);
    EXPECT_EQ(browserNodeColour(0x200 | 0x40 | 0x80), kColorSage);
    EXPECT_EQ(browserNodeColour(0x40 | 0x80), kColorSage);
    EXPECT_EQ(kColorLavender130, (EditorColour{161, 163, 193, 130}));
}

TEST(EditorColours, PadPaletteHasSixteenColoursAndGuardsItsIndex) {
    EXPECT_EQ(padColour(1), (EditorColour{166, 0, 0, 180}));
    EXPECT_EQ(padColour(13), (EditorColour{166, 166, 166, 180}));
    EXPECT_EQ(padColour(14), (EditorColour{0, 0, 0, 255}));
    EXPECT_EQ(padColour(15), (EditorColour{0, 0, 0, 0}));
    EXPECT_EQ(padColour(16), padColourPalette[0]);
    EXPECT_EQ(padColour(-1), padColourPalette[0]);
}
