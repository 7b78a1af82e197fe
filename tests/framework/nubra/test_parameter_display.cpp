// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

using Nubra::ParameterProperty;

// Builds a fresh property per call and passes the value to formatValue without storing it, so a
// table row may use a value outside its range, such as -0.5 in 0..1. In the flags, 1 appends the
// unit, 2 puts the name in front and 4 drops the decimals.
std::string format(int unitCode, float min, float max, float value, int flags, const char* name = "") {
    ParameterProperty property;
    property.setUnitCode(unitCode);
    property.setMax(max);
    property.setMin(min);
    property.setName(name);
    char text[256];
    // Filling the buffer first keeps a call that writes nothing from passing as an empty text.
    std::memset(text, 'z', sizeof(text));
    property.formatValue(value, text, sizeof(text), flags);
    return text;
}

TEST(ParameterDisplayTest, BuiltInFormatsOfEveryUnitCode) {
    struct Case {
        int code;
        float min, max, value;
        int flags;
        const char* expected;
    };
    // Code 1 shows a plus sign when the range reaches below 0. Code 3 is 20*log10(value), so 2.0
    // gives 6.02, cut to "+ 6" by flag 4. Code 7 splits toward zero: -1.5 is -1 semitone and -50
    // cents. Code 12 takes 60.9 down to note 60, whereas code 13 shows 2.99 as 3. An unknown code
    // such as 99 falls back to one decimal and no unit, even with flag 1.
    const Case cases[] = {
        {0, 0, 100, 12.34f, 0, "12.3"},
        {0, 0, 100, 12.34f, 4, "12"},
        {0, 0, 100, 12.34f, 1, "12.3ms"},
        {1, -1, 1, 0.5f, 0, "+50.00"},
        {1, -1, 1, -0.25f, 0, "-25.00"},
        {1, -1, 1, 0.5f, 5, "+50%"},
        {1, 0, 1, 0.5f, 0, "50.00"},
        {1, 0, 0, 0.0f, 0, "0.00"}, // degenerate range: no division by zero
        {2, 0, 100, 42.0f, 1, "42.0%"},
        {3, 0, 2, 0.5f, 1, "-6.02dB"},
        {3, 0, 2, 1.0f, 0, "+0.00"},
        {3, 0, 2, 0.0f, 0, "-oo"},
        {3, 0, 2, 2.0f, 4, "+ 6"},
        {4, -60, 0, -6.0f, 1, "-6.0dB"},
        {5, 20, 20000, 440.0f, 1, "440.0Hz"},
        {6, -1, 1, 0.5f, 0, "+50.00%"},
        {6, -1, 1, -0.5f, 0, "-50.00%"},
        {6, -1, 1, -0.5f, 4, "-50%"},
        {6, 0, 1, -0.5f, 0, "0.00%"},
        {6, -1, 0, 0.5f, 0, "+0.00%"}, // maximum 0: no division by zero
        {7, -24, 24, 2.25f, 0, "+2 +25 cent"},
        {7, -24, 24, -1.5f, 0, "-1 -50 cent"},
        {7, -24, 24, 0.0f, 0, "0 0 cent"},
        {7, -1, 1, 0.0f, 0, "0 cent"}, // a fine tune: cents alone
        {7, -1, 1, 0.25f, 0, "+25 cent"},
        {7, -1, 1, -1.0f, 0, "-100 cent"},
        {8, 0, 1, 0.5f, 0, "Off"}, // a switch plays on above one half
        {8, 0, 1, 0.51f, 0, "On"},
        {8, 0, 1, 0.49f, 0, "Off"},
        {9, -1, 1, 0.0f, 0, "Center"},
        {9, -1, 1, 0.3f, 0, "Right 30"},
        {9, -1, 1, -0.3f, 0, "Left 30"},
        {9, -1, 0, -0.3f, 0, "Left  0"}, // maximum 0: no division by zero
        {10, 0, 10, 1.25f, 0, "1.2"},
        {11, 0, 10, 3.0f, 0, "3.0"},
        {12, 0, 127, 61.0f, 0, "C#3"},
        {12, 0, 127, 60.9f, 0, "C 3"},
        {12, 0, 127, 0.0f, 0, "C -2"},
        {13, -10, 10, 2.99f, 0, "3"},
        {13, -10, 10, -2.99f, 0, "-3"},
        {14, 1, 20, 4.0f, 0, " 1 : 4.00"},
        {14, 1, 20, 12.0f, 0, " 1 : inf"},
        {99, 0, 10, 2.0f, 1, "2.0"},
        {0, 0, 100, 12.34f, 2, "Delay: 12.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.code, c.min, c.max, c.value, c.flags, "Delay"), c.expected)
            << "code " << c.code << " value " << c.value << " flags " << c.flags;
    }
}

TEST(ParameterDisplayTest, ReadsTypedTextByUnitCode) {
    struct Case {
        int code;
        float min, max;
        const char* text;
        float expected;
    };
    // "C -1" is (-1 + 2) * 12 = 12 plus the 0.02 nudge, but a bare "60" gets no nudge. Code 3
    // inverts the decibels: 10^(-6/20) = 0.50119. Code 9 needs a leading number, so "Left 30"
    // reads as 0 while "30" gives 0.3. For code 14 "inf" means the maximum and "-inf" the minimum.
    const Case cases[] = {
        {12, 0, 127, "C#3", 61.02f},   {12, 0, 127, "c3", 60.02f},    {12, 0, 127, "60", 60.0f},
        {12, 0, 127, "5", 5.0f},       {12, 0, 127, "C -1", 12.02f},  {3, 0, 2, "-6", 0.50118723f},
        {9, -1, 1, "Left 30", 0.0f},   {9, -1, 1, "30", 0.3f},        {1, 0, 1, "50", 0.5f},
        {14, 1, 20, "1 : inf", 20.0f}, {14, 1, 20, "1 : -inf", 1.0f}, {14, 1, 20, "1:4", 4.0f},
        {14, 1, 20, "7", 7.0f},        {0, 0, 1000, "250ms", 250.0f}, {0, 0, 1000, "abc", 0.0f},
        {5, 20, 20000, "5", 20.0f}, // clamped
        {2, 0, 100, "42%", 42.0f},     {4, -60, 0, "-6 dB", -6.0f},   {6, -1, 1, "0.5", 0.5f},
        {7, -24, 24, "-3", -3.0f},     {7, -1, 1, "+25 cent", 0.25f}, // a fine tune reads its cents back
        {7, -1, 1, "0.5", 0.5f},       {8, 0, 1, "1", 1.0f},          {10, 0, 10, "2.5", 2.5f},
        {13, 0, 10, "7", 7.0f},        {99, 0, 10, "3", 3.0f},
    };
    for (const auto& c : cases) {
        ParameterProperty property;
        property.setUnitCode(c.code);
        property.setMax(c.max);
        property.setMin(c.min);
        property.setValueFromText(c.text);
        EXPECT_NEAR(property.getValue(), c.expected, 1e-5) << "code " << c.code << " text " << c.text;
    }
}

// What a person types takes '.' or ',' for the decimal mark, whatever locale the host set; the
// silence a gain shows ("-oo") reads back as silence.
void checkTypedDecimals() {
    struct Case {
        int code;
        float min, max;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 1, "0,25", 0.25f},   {0, 0, 1, "0.25", 0.25f},          {1, 0, 1, "12,5", 0.125f},
        {1, 0, 1, "12.5%", 0.125f}, {3, 0, 2, "-6,0 dB", 0.50118723f}, {3, 0, 2, "-6.0", 0.50118723f},
        {3, 0, 2, "-oo", 0.0f},     {3, 0, 2, " -oo dB", 0.0f},        {14, 1, 20, " 1 : 2,5", 2.5f},
        {14, 1, 20, "1:2.5", 2.5f}, {7, -24, 24, "-3,5", -3.5f},       {7, -1, 1, "+12,5 cent", 0.125f},
        {9, -1, 1, "30,5", 0.305f},
    };
    for (const auto& c : cases) {
        ParameterProperty property;
        property.setUnitCode(c.code);
        property.setMax(c.max);
        property.setMin(c.min);
        // Starts at the maximum, so the rows that expect 0 for "-oo" cannot pass on a new
        // property's initial value.
        property.setValue(c.max);
        property.setValueFromText(c.text);
        EXPECT_NEAR(property.getValue(), c.expected, 1e-5) << "code " << c.code << " text " << c.text;
    }
}

TEST(ParameterDisplayTest, TypedTextTakesEitherDecimalMarkUnderTheCLocale) {
    checkTypedDecimals();
}

TEST(ParameterDisplayTest, TypedTextTakesEitherDecimalMarkUnderAGermanLocale) {
    // A named object lives until the end of the test and so covers the check below; a temporary
    // would be gone after its own statement. Under such a locale the C library's own number
    // parsing expects a comma and would stop at the point in "0.25".
    const testing_support::CGermanLocaleScope german;
    if (!german.active())
        GTEST_SKIP() << testing_support::kNoGermanLocale;
    checkTypedDecimals();
}

// A typed note stands the menus' nudge above its number, so that every reading form a note may be
// read by takes the note typed, also from a value stored in single precision.
TEST(ParameterDisplayTest, ATypedNoteStandsTheMenuNudgeAboveItsNumber) {
    using ValueForm::Reading;
    // The lowest note, a middle one and the highest.
    for (const auto& [text, note] : {std::pair{"C -2", 0}, std::pair{"C 3", 60}, std::pair{"G 8", 127}}) {
        float value = -1.0f;
        // The result for "G 8" lies above the maximum of 127 that is passed in, so this function
        // does not clamp; the property's setters do.
        ASSERT_TRUE(Nubra::readParameterText(Nubra::kUnitNote, text, 0.0f, 127.0f, value)) << text;
        EXPECT_EQ(value, static_cast<float>(note + ValueForm::kMenuNudge)) << text;
        // The nudge is small enough that cutting 60.02 and rounding it to nearest both give 60.
        for (const Reading reading : {Reading::kWholeNumber, Reading::kMenuIndex, Reading::kMenuIndexRoundedDown,
                                      Reading::kTruncated, Reading::kNearest, Reading::kHalvesUp, Reading::kDivision})
            EXPECT_EQ(ValueForm::index(reading, value), note) << text << " read by form " << int(reading);
    }
}

TEST(ParameterDisplayTest, TypedTextOfUnitCode11IsCopiedBounded) {
    ParameterProperty property;
    property.setUnitCode(11);
    property.setMax(10.0f);
    // A start value other than 0 makes it visible that typing text under code 11 also sets the
    // value to 0.
    property.setValue(3.0f);
    char target[8];
    std::memset(target, 'z', sizeof(target));
    // The declared size of 6, not the array's 8, is the limit: five characters and a terminator,
    // with index 6 left alone.
    property.setFormatUserData(target, 6);
    property.setValueFromText("a long typed name");
    EXPECT_STREQ(target, "a lon");
    EXPECT_EQ(target[6], 'z');
    EXPECT_EQ(property.getValue(), 0.0f);
    // Null text must be accepted without a crash.
    property.setValueFromText(nullptr);
}

TEST(ParameterDisplayTest, FormattingNeverWritesPastTheGivenSize) {
    ParameterProperty property;
    property.setName("A rather long parameter name");
    property.setUnitCode(0);
    char text[12];
    std::memset(text, 'z', sizeof(text));
    // Flags 3 ask for name and unit, far more than 8 bytes hold, so the result is seven characters
    // of the name and a terminator.
    property.formatValue(123.45f, text, 8, 3);
    EXPECT_STREQ(text, "A rathe");
    EXPECT_EQ(text[8], 'z');
    property.formatValue(1.0f, text, 0, 0); // nothing at all
    // With size 0 not even a terminator may be written, so the 'A' of the previous text is still
    // there.
    EXPECT_EQ(text[0], 'A');
}

// Shows its arguments in the text: the value it was handed and, as a trailing "u", whether the
// unit was asked for. Unlike the legacy hook it receives the buffer size and must keep to it.
void writeHookText(float value, char* text, int32_t size, bool appendUnit) {
    std::snprintf(text, static_cast<size_t>(size), "hook %.0f%s", static_cast<double>(value), appendUnit ? "u" : "");
}

struct TenthsFormatter : Nubra::IValueFormatter {
    void formatValue(float value, char* text, int32_t size, bool) override {
        std::snprintf(text, static_cast<size_t>(size), "fmt %.1f", static_cast<double>(value));
    }
};

TEST(ParameterDisplayTest, OwnHooksComeFirstAndNameGoesBeforeThem) {
    ParameterProperty property;
    property.setName("Gain");
    property.setMax(10.0f);
    property.setValue(2.0f);
    TenthsFormatter formatter;
    property.setValueFormatter(&formatter);
    char text[64];
    property.formatValue(7.0f, text, sizeof(text), 1);
    // The 7.0 passed in is ignored on this path; the text comes from the stored 2.0.
    EXPECT_STREQ(text, "fmt 2.0") << "the formatter shows the current value";
    property.setValueToText(&writeHookText);
    // The formatter is still installed, so this also shows that the hook wins over it. The hook
    // does get the 7.0, and flags 7 add the name in front and ask for the unit.
    property.formatValue(7.0f, text, sizeof(text), 7);
    EXPECT_STREQ(text, "Gain: hook 7u");
}

TEST(ParameterDisplayTest, FreeFormattingFunctions) {
    ParameterProperty gain, time;
    gain.setName("Gain");
    gain.setUnitCode(3);
    gain.setMax(2.0f);
    gain.setValue(0.5f);
    time.setName("Time");
    time.setUnitCode(0);
    time.setMax(1000.0f);
    time.setValue(250.0f);
    char text[128] = "untouched";
    // Null leaves the buffer as it was, so a caller has to set its own text beforehand.
    Nubra::formatParameterValue(nullptr, text, sizeof(text), false, true, true);
    EXPECT_STREQ(text, "untouched");
    // The three switches are, in order: omit the name, append the unit, show decimals.
    Nubra::formatParameterValue(&gain, text, sizeof(text), false, true, false);
    EXPECT_STREQ(text, "Gain: -6dB");
    Nubra::formatParameterNameAndValue(&gain, &time, text, sizeof(text));
    EXPECT_STREQ(text, "Gain: -6.02dB / Time: 250.0ms");
    // With the first property missing the " / " separator goes too.
    Nubra::formatParameterNameAndValue(nullptr, &time, text, sizeof(text));
    EXPECT_STREQ(text, "Time: 250.0ms");
    // The value is not held to the property's own range of 0..1000: 2500 is shown as given, while
    // 20000 comes out as 10000.
    Nubra::formatValueWithParameterUnit(text, sizeof(text), 2500.0f, &time);
    EXPECT_STREQ(text, "2500.0ms");
    Nubra::formatValueWithParameterUnit(text, sizeof(text), 20000.0f, &time);
    EXPECT_STREQ(text, "10000.0ms");
}

TEST(ParameterDisplayTest, MidiNoteNames) {
    struct Case {
        int note;
        const char* name;
    };
    // Out-of-range notes are held to 0..127. The octave is note/12 - 2, so 23 is B (remainder 11)
    // in octave -1. Natural notes carry a space where the sharp sign would stand.
    for (const Case& c : {Case{0, "C -2"}, Case{60, "C 3"}, Case{61, "C#3"}, Case{127, "G 8"}, Case{-5, "C -2"},
                          Case{128, "G 8"}, Case{200, "G 8"}, Case{23, "B -1"}}) {
        char text[16];
        const int n = Nubra::getMidiNoteName(c.note, text, sizeof(text));
        EXPECT_STREQ(text, c.name) << c.note;
        // The return value is the length of the name without its terminator.
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.name)));
    }
    // Three bytes leave room for "C#", so the octave is what gets cut.
    char small[3];
    Nubra::getMidiNoteName(61, small, sizeof(small));
    EXPECT_STREQ(small, "C#");
}

} // namespace
