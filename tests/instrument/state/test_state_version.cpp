// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/state_version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StateVersion, ParsesMissingAndBrokenPartsAsZero) {
    struct Case {
        const char* text;
        int32_t major, minor, patch;
    };
    // A broken part does not stop the parsing: "1.x.3" still yields its 3. A number too large for
    // 32 bits is held at 2147483647 instead of wrapping round.
    const Case cases[] = {{"1.5.8", 1, 5, 8},         {"2", 2, 0, 0},
                          {"1.x.3", 1, 0, 3},         {"", 0, 0, 0},
                          {"10.20.300", 10, 20, 300}, {"1.5.99999999999", 1, 5, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VersionNumbers v = parseVersionText(c.text);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.patch, c.patch);
    }
}

TEST(StateVersion, AcceptsWhatIsNotNewerThanTheProgram) {
    struct Case {
        const char* stored;
        bool accepted;
    };
    // A patch of several digits is scaled before it is compared with 8: 12 counts as 1.2 and
    // passes, while 85 counts as 8.5 and does not.
    const Case cases[] = {
        {"1.5.8", true},    {"1.4.9", true},  {"0.9.9", true},  {"1.5.7", true},   {"1.5.12", true}, // 1.2
        {"1.5.100", false},                                                                          // 10: above 8
        {"1.5.9", false},   {"1.6.0", false}, {"2.0.0", false}, {"1.5.85", false},                   // 8.5
        {"1.5.90", false},  {"1.5", true},    {"", true},       {"garbage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(isSupportedBankVersion(c.stored), c.accepted);
        EXPECT_EQ(isSupportedPadVersion(c.stored), c.accepted);
    }
    // A missing text is refused, unlike an empty one.
    EXPECT_FALSE(isSupportedBankVersion(nullptr));
}

TEST(StateVersion, NamesTheVersionToUpdateToOrSaysTheDataIsDamaged) {
    const std::string damaged = kDamagedStateText;
    struct Case {
        const char* stored;
        std::string text;
    };
    // The stored text is quoted only if it is printable; empty text, control characters and bytes
    // such as 0xff give the damage message.
    const Case cases[] = {
        {"1.6.0", "This version of Corvane does not support the version of the preset/bank.\n"
                  "Please update at least to version 1.6.0"},
        {"2.0.0 beta", "This version of Corvane does not support the version of the preset/bank.\n"
                       "Please update at least to version 2.0.0 beta"},
        {nullptr, damaged},
        {"", damaged},
        {"1.\x01\x7f", damaged},
        {"9\xff.0", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        EXPECT_EQ(versionErrorText(c.stored), c.text);
    }
    // All digits, so the length alone must cause the refusal.
    EXPECT_EQ(versionErrorText(std::string(200, '7').c_str()), damaged) << "no readable version is that long";
}

} // namespace
