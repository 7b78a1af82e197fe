// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/truncated_text.h"

#include "framework/nubra/parameter_property.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Tovik::CTruncatedText;

TEST(TruncatedText, ShortensBlanksThenVowelsThenEvenlySpacedLetters) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string fortyFive(45, 'x');
    const std::string digits(60, '7');
    const Case cases[] = {
        {fortyFive, fortyFive},                                  // at the limit: unchanged
        {"a b" + std::string(43, 'x'), "ab" + std::string(43, 'x')}, // 46: the first blank goes
        {"a b c" + std::string(42, 'x'), "abc" + std::string(42, 'x')},
        // Blanks before any vowel, "a" before "e", upper-case vowels survive.
        {"Ae ae" + std::string(42, 'X'), "Aee" + std::string(42, 'X')},
        {digits, digits}, // nothing that may be removed
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTruncatedText::shorten(c.text, 45), c.expected) << c.text;
}

TEST(TruncatedText, TheLetterPassStartsAtItsStepAndRestartsAfterEachDeletion) {
    // 55 letters without blanks or lower-case vowels: step 55 / 11 = 5.
    std::string text;
    for (int i = 0; i < 55; ++i)
        text += char('B' + i % 20);
    const std::string shortened = CTruncatedText::shorten(text, 45);
    EXPECT_EQ(shortened.size(), 45u);
    // The first letter removed is the one at index 5; each later one at index 6 of the shortened
    // text, where the sequence restarts.
    EXPECT_EQ(shortened.substr(0, 5), text.substr(0, 5));
    EXPECT_EQ(shortened[5], text[6]);
    EXPECT_EQ(shortened[6], text[16]);
    // 20 letters, two too many: step 6 removes "G", then the restarted sequence removes "I".
    EXPECT_EQ(CTruncatedText::shorten("ABCDEFGHIJKLMNOPQRST", 18), "ABCDEFHJKLMNOPQRST");
    // Digits at every tested position (13, 27): the pass moves on by step + 1 and removes none.
    const std::string mixed = "123456789012345678901234567890ABCDEFGHIJ";
    EXPECT_EQ(CTruncatedText::shorten(mixed, 38), mixed);
}

TEST(TruncatedText, FollowsTheHintPropertyAndShortensItsText) {
    Nubra::ParameterProperty hint;
    hint.setUnitCode(11);
    char text[256] = "Filter Cutoff Frequency of the current pad layer A";
    hint.setFormatUserData(text);
    Tovik::Tovik_TextEdit::CInfo info;
    info.size = Tovik::CRect(203, 867, 503, 888);
    info.maxLength = 45;
    CTruncatedText field(info);
    field.setParameterProperty(&hint);
    field.parameterChanged(&hint);
    EXPECT_STREQ(field.getText(), CTruncatedText::shorten(text, 45).c_str());
    EXPECT_LE(std::strlen(field.getText()), 45u);
    EXPECT_TRUE(field.isTypeOf("CTruncatedText"));
    EXPECT_TRUE(field.isTypeOf("CParamDisplay"));

    // A property that is not a text changes the value, never the text.
    Nubra::ParameterProperty level;
    field.setParameterProperty(&level);
    const std::string before = field.getText();
    level.setValue(0.75f);
    field.parameterChanged(&level);
    EXPECT_EQ(field.getText(), before);
    EXPECT_FLOAT_EQ(field.getValue(), 0.75f);
    field.setParameterProperty(nullptr);
}

} // namespace
