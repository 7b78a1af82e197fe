// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_state_ids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModStateIds, RewritesExactlyThePadDigitsPresent) {
    struct Case {
        const char* id;
        int padIndex;
        const char* expected;
    };
    // The whole run of digits after kPad is replaced, whatever its length: with index 0, kPad123
    // becomes kPad1. Digits elsewhere, as in FX3k, stay. Without digits nothing changes, and a
    // second kPad in the same id is left alone.
    const Case cases[] = {
        {"PPTARGET:kPad3VCAAttackTime", 0, "PPTARGET:kPad1VCAAttackTime"},
        {"#FX#kPad12FX3kHighBoost", 1, "#FX#kPad2FX3kHighBoost"},
        {"#FX#kPad2FX0kDecay", 11, "#FX#kPad12FX0kDecay"},
        {"kPad123Tune", 0, "kPad1Tune"},
        {"kPad05Tune", 6, "kPad7Tune"},
        {"kPadTune", 3, "kPadTune"},
        {"xkPad", 3, "xkPad"},
        {"kPad7Link:kPad7", 2, "kPad3Link:kPad7"},
        {"gStatic", 5, "gStatic"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        char out[kModIdBufferSize];
        rewritePadId(c.id, c.padIndex, out);
        EXPECT_STREQ(out, c.expected) << c.id;
    }
    const std::string longId = "kPad1" + std::string(300, 'x');
    char out[kModIdBufferSize];
    // Index 9 makes the id one character longer. The expected text is capped one short of the
    // buffer size, which leaves room for the terminating zero.
    rewritePadId(longId.c_str(), 9, out);
    EXPECT_EQ(std::string(out), ("kPad10" + std::string(300, 'x')).substr(0, kModIdBufferSize - 1));
}

// Current ids that start with an older id must pass through unchanged.
TEST(ModStateIds, ReplacesOnlyWholeOlderTargetIds) {
    EXPECT_STREQ(replaceLegacyTargetId("Offset"), "Offset A");
    EXPECT_STREQ(replaceLegacyTargetId("Rnd.Offst"), "Rnd.Offst A");
    EXPECT_STREQ(replaceLegacyTargetId("Arp. Shuffle"), "Arp./TG Shuffle");
    EXPECT_STREQ(replaceLegacyTargetId("Offset B"), "Offset B");
    EXPECT_STREQ(replaceLegacyTargetId("Offset A"), "Offset A");
}

} // namespace
