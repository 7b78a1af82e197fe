// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/string_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using List = std::vector<std::string>;

// Checks the ordering, sorting, prefix comparison, duplication, replacement and shortening of
// strings, largely through tables of inputs and expected results. The comparators are first tested
// word by word for the rules std::sort depends on, then used on a large shuffled list. The small
// helper here reduces an int to -1, 0 or 1, so a check can ask for the direction of a difference
// and not its size.
int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(StringLists, NaturalCompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Digit runs compare by value, so 2 comes before 10 and 007 equals 7, and letter case is
    // ignored. A digit sorts before any other character tried here, even a space: "x 1" comes
    // after "x1" although a space has the lower character code.
    const Case cases[] = {
        {"track2", "track10", -1},
        {"Track01", "track1", 0},
        {"a", "a1", -1},
        {"10", "9", 1},
        {"", "a", -1},
        {"", "", 0},
        {"file007", "file7", 0},
        {"file9", "file10", -1},
        {"A", "a", 0},
        {"x 1", "x1", 1},
        {"x1", "xa", -1},
        {"00", "0", 0},
        {"kick 2 soft", "kick 2 hard", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(naturalCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the result; a one-sided rule would give the sort
        // contradictory answers.
        EXPECT_EQ(naturalCompare(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
}

TEST(StringLists, SortModes) {
    List natural = {"x10", "x9", "X1"};
    sortStringList(natural, kSortNaturalAscending);
    EXPECT_EQ(natural, (List{"X1", "x9", "x10"}));
    sortStringList(natural, kSortNaturalDescending);
    EXPECT_EQ(natural, (List{"x10", "x9", "X1"}));

    List plain = {"b", "ab", "\xE9t\xE9", "abc", "a"};
    sortStringList(plain, kSortPlainAscending);
    // Byte E9 read as a signed char is -23, which is below 'a' at 97.
    EXPECT_EQ(plain, (List{"\xE9t\xE9", "a", "ab", "abc", "b"})) << "high bytes sort first";
    // Mode 7 gives plain descending order, the exact reverse of the list above.
    sortStringList(plain, 7);
    EXPECT_EQ(plain, (List{"b", "abc", "ab", "a", "\xE9t\xE9"}));
}

TEST(StringLists, ComparatorsAreStrictWeakOrderings) {
    // Prefixes and their extensions mixed: a prefix-based "less" is not transitive on these.
    const List words = {"ab", "abc", "abd", "a", "", "Ab", "ab1", "ab01", "ab10", "ab2", "x", "\xC3\xA9"};
    // std::sort has undefined behaviour with a comparator that breaks these rules. Each comparator
    // is run over every triple of the 12 words, 1728 in all.
    for (auto less : {&lessPlain, &greaterPlain, &lessNatural, &greaterNatural}) {
        for (const auto& a : words) {
            EXPECT_FALSE(less(a, a)) << a;
            for (const auto& b : words) {
                if (less(a, b)) {
                    EXPECT_FALSE(less(b, a)) << a << " " << b;
                }
                for (const auto& c : words) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c;
                    }
                    // Two words are equivalent when neither sorts before the other, as "ab1" and
                    // "ab01" in natural order. Equivalence must carry over from a-b and b-c to
                    // a-c, which std::sort also relies on.
                    const bool ab = !less(a, b) && !less(b, a);
                    const bool bc = !less(b, c) && !less(c, b);
                    if (ab && bc) {
                        EXPECT_TRUE(!less(a, c) && !less(c, a)) << "equivalence of " << a << " " << b << " " << c;
                    }
                }
            }
        }
    }
}

TEST(StringLists, SortsLargeShuffledListsSafely) {
    List list;
    for (int i = 0; i < 2000; ++i) {
        // At most 97 numbers times two endings give 194 different texts, so the 2000 entries hold
        // many duplicates and the sort has to cope with long runs of equal items.
        list.push_back("Kick " + std::to_string(i % 97) + (i % 3 ? "a" : ""));
    }
    // The fixed seed gives the same random sequence on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::shuffle(list.begin(), list.end(), random);
    sortStringList(list, kSortNaturalAscending);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), lessNatural));
    sortStringList(list, kSortPlainAscending);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), lessPlain));
}

TEST(StringLists, CompareTextPrefix) {
    // The comparison stops where the first text ends, so 0 means that the first is a prefix of the
    // second, not that the two are equal.
    EXPECT_EQ(compareTextPrefix("ab", "abc"), 0);
    // At index 2 'c' (99) meets the terminator (0), and the raw difference is returned.
    EXPECT_EQ(compareTextPrefix("abc", "ab"), 99);
    EXPECT_EQ(compareTextPrefix("", "anything"), 0);
    EXPECT_EQ(compareTextPrefix("a", nullptr), 0);
    EXPECT_LT(compareTextPrefix("\xE9", "a"), 0) << "bytes of 0x80 and above count as negative";
    EXPECT_EQ(sign(compareTextPrefix("abd", "abc")), 1);
}

TEST(StringLists, DuplicateAndFree) {
    // The caller owns the copy and hands it back through freeDuplicatedText. Null passes through
    // both functions.
    char* copy = duplicateText("Bitcrusher");
    EXPECT_STREQ(copy, "Bitcrusher");
    freeDuplicatedText(copy);
    freeDuplicatedText(nullptr);
    EXPECT_EQ(duplicateText(nullptr), nullptr);
}

TEST(StringLists, ReplaceAllTable) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    // An empty search text changes nothing. In the "aaa" row each original a becomes "ba" once, so
    // inserted text is not searched again.
    const Case cases[] = {
        {"Pad 1 Gain", " ", "_", "Pad_1_Gain"},
        {"Corvane Kit", "Corvane", "Orv", "Orv Kit"},
        {"same", "a", "a", "same"},
        {"empty search", "", "x", "empty search"},
        {"a-b", "-", "--", "a--b"}, // the search occurs in the replacement: still ends
        {"aaa", "a", "ba", "bababa"},
        {"", "x", "y", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        replaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.search;
    }
}

TEST(StringLists, ShortenToLengthTable) {
    struct Case {
        const char* text;
        int length;
        const char* result;
    };
    // Removal stops once the length is reached: "Pad 1 Gain" has 10 characters and needs 6, so two
    // spaces and two a's go while the i stays.
    const Case cases[] = {
        {"Filter Cutoff", 8, "FltrCtff"},
        {"Pad 1 Gain", 6, "Pd1Gin"},
        {"Pad 1 Gain", 24, "Pad 1 Gain"},
        {"Rhythm", 3, "Rhythm"}, // nothing removable: stays longer
        {"", 0, ""},
        {"aeiou", 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        shortenToLength(text, c.length);
        EXPECT_EQ(text, c.result) << c.text << " to " << c.length;
    }
}

} // namespace
