// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks conversion between UTF-8 and UTF-16, fixed-capacity strings, text lookup and quoting, and
// simple float buffer arithmetic. One table of UTF-8 inputs with their expected UTF-16 serves both
// directions: every row is decoded, and the rows without a replacement character are also encoded
// back. Tests that write into a caller's buffer fill it with a marker first, so a missing
// terminator or a write past the stated capacity shows up.
struct WideCase {
    const char* name;
    std::string utf8;
    std::u16string wide;
};

// UTF-8 in, UTF-16 out; the ill-formed rows show that one bad byte costs one U+FFFD and
// that the bytes after it survive.
const std::vector<WideCase>& wideCases() {
    // The number of U+FFFD depends on where a sequence goes wrong. E2 82 is a valid start that was
    // cut off, so both bytes together give one. In C0 AF, ED A0 80 and F4 90 80 80 the second byte
    // cannot follow the first, so each byte gives its own: two, three and four.
    static const std::vector<WideCase> cases = {
        {"empty", "", u""},
        {"ascii", "Pad 1 Gain", u"Pad 1 Gain"},
        {"two byte", "\xC3\xA9", u"\u00E9"},
        {"three byte", "\xE2\x82\xAC", u"\u20AC"},
        {"four byte becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"stray continuation before a letter",
         "\x80"
         "a",
         u"\uFFFDa"},
        {"latin-1 byte before letters", "\xE9t\xE9", u"\uFFFDt\uFFFD"},
        {"cut three-byte sequence before a letter", "\xE2\x82z", u"\uFFFDz"},
        {"sequence cut by the end", "ab\xE2\x82", u"ab\uFFFD"},
        {"overlong slash", "\xC0\xAF/", u"\uFFFD\uFFFD/"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"mixed", "x\xC3\xA9y\xF0\x9F\x8E\xB5z", u"x\u00E9y\U0001F3B5z"},
    };
    return cases;
}

TEST(CoreTextConversion, Utf8ToWideTable) {
    for (const auto& c : wideCases()) {
        // This overload allocates the result, which must go back through freeConvertedText; the
        // call further down writes into the caller's array and returns that array.
        char16_t* allocated = Core::utf8ToWide(c.utf8.c_str());
        ASSERT_NE(allocated, nullptr) << c.name;
        EXPECT_EQ(std::u16string(allocated), c.wide) << c.name;
        freeConvertedText(allocated);

        // A new table row has to fit into these 64 units together with its terminator.
        char16_t given[64];
        std::fill(std::begin(given), std::end(given), u'#');
        EXPECT_EQ(utf8ToWide(c.utf8.c_str(), given), given) << c.name;
        EXPECT_EQ(std::u16string(given), c.wide) << c.name;
        EXPECT_EQ(Core::toWide(c.utf8), c.wide) << c.name;
    }
}

TEST(CoreTextConversion, WellFormedTextsRoundTrip) {
    for (const auto& c : wideCases()) {
        // U+FFFD no longer tells which bytes it replaced, so these rows cannot give back their
        // input.
        if (c.wide.find(u'\uFFFD') != std::u16string::npos) {
            continue;
        }
        char* back = wideToUtf8(c.wide.c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back), c.utf8) << c.name;
        freeConvertedText(back);
        EXPECT_EQ(Core::toUtf8(c.wide), c.utf8) << c.name;
    }
}

TEST(CoreTextConversion, UnpairedSurrogatesBecomeReplacement) {
    // D800 is a high surrogate followed by a letter, DC00 a low one without a high one before it.
    // Each becomes EF BF BD, and the b between them survives.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    // The literal is split because "\xBDb" would be read as one longer hex escape.
    EXPECT_EQ(Core::toUtf8(lone), "a\xEF\xBF\xBD"
                                  "b\xEF\xBF\xBD");
}

TEST(CoreTextConversion, WideToUtf8OfEmptyTextIsOneTerminator) {
    char out[4] = {'x', 'x', 'x', 'x'};
    wideToUtf8(u"", out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 'x');
}

TEST(CoreTextConversion, GivenBuffersAreNeverOverrun) {
    // Room for 3 units and a terminator: the pair that would need units 3 and 4 is left out whole.
    char16_t wide[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    // Capacity 4 counts the terminator. Here a, b and U+00E9 take three units, which leaves no
    // room for the surrogate pair.
    Core::utf8ToWide("ab\xC3\xA9\xF0\x9F\x98\x80", wide, 4, -1);
    EXPECT_EQ(std::u16string(wide), u"ab\u00E9");
    // After "abc" one unit is left and the terminator needs it; half a pair must not be written
    // there.
    Core::utf8ToWide("abc\xF0\x9F\x98\x80", wide, 4, -1);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // Index 4 lies just past the stated capacity, so the marker has to be intact.
    EXPECT_EQ(wide[4], u'#');

    char narrow[5] = {'#', '#', '#', '#', '#'};
    wideToUtf8(u"a\u20AC", narrow, 4); // 1 + 3 bytes need 5 with the terminator
    EXPECT_STREQ(narrow, "a");
    EXPECT_EQ(narrow[4], '#');
}

TEST(CoreTextConversion, LengthLimitsTheInput) {
    char16_t out[8];
    // The 8 is the room in the output; the final 3 is how many input bytes are read.
    Core::utf8ToWide("abcdef", out, 8, 3);
    EXPECT_EQ(std::u16string(out), u"abc");
    Core::utf8ToWide(nullptr, out, 8, -1);
    EXPECT_EQ(out[0], 0);
}

TEST(CoreString, AssignCutsToCapacityAndTerminates) {
    Core::CStringBufferd<64> s;
    EXPECT_STREQ(s.text(), "");
    // Of 70 characters 63 fit into a capacity of 64, and index 63 holds the terminator.
    const std::string seventy(70, 'k');
    s.assign(seventy.c_str());
    EXPECT_EQ(std::strlen(s.text()), 63u);
    EXPECT_EQ(s.text()[63], 0);

    s.assign("short");
    EXPECT_STREQ(s.text(), "short");
    for (int i = 5; i < 64; ++i) {
        ASSERT_EQ(s.text()[i], 0) << "rest of the buffer is zero-filled";
    }
}

TEST(CoreString, CompareLooksAtCapacityMinusOneCharacters) {
    char buffer[4];
    Core::CString s(buffer, 4);
    s.assign("abc");
    EXPECT_EQ(s.compare("abc"), 0);
    // With capacity 4 just three characters are compared, so the longer "abcdef" counts as equal.
    EXPECT_EQ(s.compare("abcdef"), 0);
    // The sign runs opposite to strcmp(own text, argument): the result is negative when the
    // argument sorts before the stored text.
    EXPECT_LT(s.compare("abb"), 0);
    EXPECT_GT(s.compare("abd"), 0);
    EXPECT_LT(s.compare("ab"), 0);
}

TEST(CoreString, CopyToZeroFillsTheDestination) {
    Core::CStringBufferd<8> s;
    s.assign("hey");
    char dest[8];
    std::memset(dest, '#', sizeof dest);
    s.copyTo(dest);
    EXPECT_STREQ(dest, "hey");
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(dest[i], 0);
    }
    Core::CStringBufferd<8> copy(s);
    EXPECT_STREQ(copy.text(), "hey");
    // The copy must point at its own buffer; sharing the source's would tie the two objects
    // together.
    EXPECT_NE(copy.text(), s.text());
}

TEST(CoreText, IndexOfStringFindsExactEntries) {
    const char* table[] = {"Sine", "Saw", "saw", "Square"};
    // Matching is case-sensitive, so "saw" passes over "Saw" at index 1.
    EXPECT_EQ(Core::indexOfString("saw", table, 4), 2);
    EXPECT_EQ(Core::indexOfString("Square", table, 4), 3);
    EXPECT_EQ(Core::indexOfString("Square", table, 3), -1);
    EXPECT_EQ(Core::indexOfString("Sine", nullptr, 0), -1) << "count 0 reads no table";
    // A negative count behaves like an empty table.
    EXPECT_EQ(Core::indexOfString("Sine", table, -2), -1);
}

TEST(CoreText, ToLowerCopyLowersAsciiOnly) {
    EXPECT_EQ(Core::toLowerCopy("Kick DRUM \xC3\x89"), "kick drum \xC3\x89");
}

TEST(CoreBuffers, AddAndScale) {
    float dst[3] = {1, 2, 3};
    const float src[3] = {10, 20, 30};
    Core::addBuffer(dst, src, 3);
    EXPECT_FLOAT_EQ(dst[2], 33.0f);
    const float gain = 0.5f;
    // The gain is passed by pointer, and the count 2 leaves the third sample at 33: 11 becomes 5.5
    // and 22 becomes 11.
    Core::scaleBuffer(&gain, dst, 2);
    EXPECT_FLOAT_EQ(dst[0], 5.5f);
    EXPECT_FLOAT_EQ(dst[1], 11.0f);
    EXPECT_FLOAT_EQ(dst[2], 33.0f);
}

} // namespace

// A name in a message can neither move a terminal's cursor nor seem to end early; everything
// else, UTF-8 beyond the C1 controls included, shows as it is.
TEST(CoreText, QuotedNameEscapesControlCharacters) {
    struct Case {
        std::string name;
        const char* shown;
    };
    // C2 9B encodes U+009B, a C1 control that some terminals take as the start of a command, so it
    // is escaped. C2 A0 lies just past that range and stays, as does a lone C2 at the end. The
    // explicit length 7 keeps the NUL inside its name.
    const Case cases[] = {
        {"kit/snare.wav", "\"kit/snare.wav\""},
        {"", "\"\""},
        {"a\x1b[2Jb", "\"a\\x1b[2Jb\""},
        {"line\nnext\ttab\rback", "\"line\\nnext\\ttab\\rback\""},
        {std::string("nul\0end", 7), "\"nul\\x00end\""},
        {"del\x7f", "\"del\\x7f\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"csi\xc2\x9b"
         "2J",
         "\"csi\\u009b2J\""},
        {"caf\xc3\xa9 \xc2\xa0nbsp", "\"caf\xc3\xa9 \xc2\xa0nbsp\""},
        {"cut\xc2", "\"cut\xc2\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core::quotedName(c.name), c.shown) << c.shown;
    }
}
