// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/preferences/pad_id_renumbering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks how replacePadNumberInId rewrites the pad number in a parameter id. The pad index counts
// from zero and the number in the text from one, so index 11 turns kPad3 into kPad12. An id
// without "kPad" comes back unchanged, and "kPad" with no digits gains a number. A second test
// feeds an overlong id and a null one.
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
    // The eight extra bytes keep their '#' fill unless the call writes past kPadIdBufferSize.
    char out[kPadIdBufferSize + 8];
    std::memset(out, '#', sizeof out);
    replacePadNumberInId(out, longId.c_str(), 9);
    EXPECT_EQ(std::strlen(out), kPadIdBufferSize - 1);
    EXPECT_EQ(std::string(out, 6), "kPad10");
    EXPECT_EQ(out[kPadIdBufferSize], '#');
    replacePadNumberInId(out, nullptr, 0);
    EXPECT_STREQ(out, "");
}
