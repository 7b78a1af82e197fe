// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/string_helpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the std::string helpers for formatting, appending, comparing and stripping text, with
// each test building its own strings. The expected values record where the helpers differ from
// plain std::string: comparison and copying end at the first NUL, and lowering leaves high bytes
// alone.
TEST(StringHelpers, FormatStringFollowsPrintf) {
    EXPECT_EQ(formatString("kPad%iLFO1Shape", 3), "kPad3LFO1Shape");
    EXPECT_EQ(formatString("%s/%s", "a", "b"), "a/b");
    EXPECT_EQ(formatString("%s", ""), "");
}

TEST(StringHelpers, LongTextsAreFormattedWhole) {
    const std::string big(40000, 'x');
    // 40000 characters plus the two angle brackets; a fixed-size formatting buffer would cut the
    // text short.
    EXPECT_EQ(formatString("<%s>", big.c_str()).size(), 40002u);
    std::string s = "a";
    appendFormat(s, "%s%i", big.c_str(), 7);
    EXPECT_EQ(s.size(), 40002u);
    EXPECT_EQ(s.back(), '7');
}

TEST(StringHelpers, AppendIntWritesDecimal) {
    std::string s = "FX";
    appendInt(s, -5);
    EXPECT_EQ(s, "FX-5");
}

TEST(StringHelpers, EqualityStopsAtTheFirstNul) {
    // The explicit length 4 keeps the NUL and the byte behind it, so a and b differ only after the
    // NUL.
    const std::string a("ab\0x", 4);
    const std::string b("ab\0y", 4);
    EXPECT_TRUE(stringEquals(a, b));
    EXPECT_TRUE(stringEqualsText(a, "ab"));
    EXPECT_FALSE(stringDiffersFromText(a, "ab"));
    EXPECT_TRUE(stringDiffersFromText(a, "abc"));
    // initStringCopy builds the string in raw storage, so nothing destroys it automatically and
    // destroy_at has to.
    alignas(std::string) unsigned char raw[sizeof(std::string)];
    auto* copy = reinterpret_cast<std::string*>(raw);
    initStringCopy(copy, a);
    EXPECT_EQ(*copy, "ab");
    std::destroy_at(copy);
}

TEST(StringHelpers, EndsWithIsFalseForEmptyText) {
    // An empty C string still has a NUL at index 0, which must not count as its last character.
    EXPECT_FALSE(stringEndsWith("", '\0'));
    EXPECT_FALSE(stringEndsWith("", 'a'));
    EXPECT_TRUE(stringEndsWith("dir/", '/'));
}

TEST(StringHelpers, LoweringAndRemoval) {
    struct Case {
        const char* in;
        const char* vowelsRemoved;
    };
    // Uppercase vowels stay: "Auto Pan" loses u, o and a but keeps A. The Latin-1 bytes E4, FC and
    // F6 are dropped along with the plain vowels.
    const Case cases[] = {
        {"Filter Cutoff", "Fltr Ctff"},
        {"AEIOU", "AEIOU"},
        {"Auto Pan", "At Pn"},
        {"G\xE4nse \xFC\xF6", "Gns "},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        removeVowels(s);
        EXPECT_EQ(s, c.vowelsRemoved) << c.in;
    }
    std::string s = "Kick DRUM \xC9";
    stringToLower(s);
    EXPECT_EQ(s, "kick drum \xC9");
    s = "1,000.5 Hz";
    removeChar(s, ',');
    EXPECT_EQ(s, "1000.5 Hz");
}

TEST(StringHelpers, ListAddTakesTheTextLiterally) {
    std::vector<std::string> list;
    stringListAddFormat(list, "100%s done");
    stringListAddFormat(list, "b");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "100%s done");
    EXPECT_EQ(list[1], "b");
}

} // namespace
