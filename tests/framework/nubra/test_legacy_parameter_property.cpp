// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/legacy_parameter_property.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

using OLD_Nubra::CLegacyParameterProperty;

// Appends its tag to a string shared by several listeners, so one string shows who was told and in
// what order. It keeps a plain pointer, so the string has to outlive the listener.
struct LegacyLog : OLD_Nubra::ParameterChangeListener {
    LegacyLog(std::string* log, char tag) : log(log), tag(tag) {}
    void parameterChanged(OLD_Nubra::ParameterProperty*) override { *log += tag; }
    std::string* log;
    char tag;
};

// Measures on a live object because offsetof is guaranteed only for standard-layout types.
template <typename M> std::ptrdiff_t offsetIn(const CLegacyParameterProperty& p, const M& member) {
    return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&p);
}

TEST(LegacyParameterPropertyTest, LayoutMatchesTheOlderFramework) {
    if (sizeof(void*) != 8) {
        GTEST_SKIP() << "offsets below are those of the 64-bit builds";
    }
    // Each offset depends on the sizes of all members before it, so inserting, resizing or
    // reordering one shifts the rest. The three texts take 32 bytes each (40, 72, 104, then 136).
    CLegacyParameterProperty p;
    EXPECT_EQ(offsetIn(p, p.fourCharCode), 8);
    EXPECT_EQ(offsetIn(p, p.valueToText), 16);
    EXPECT_EQ(offsetIn(p, p.valueToTextEx), 24);
    EXPECT_EQ(offsetIn(p, p.formatter), 32);
    EXPECT_EQ(offsetIn(p, p.idText), 40);
    EXPECT_EQ(offsetIn(p, p.name), 72);
    EXPECT_EQ(offsetIn(p, p.shortName), 104);
    EXPECT_EQ(offsetIn(p, p.unitCode), 136);
    EXPECT_EQ(offsetIn(p, p.minimum), 140);
    EXPECT_EQ(offsetIn(p, p.value), 152);
    EXPECT_EQ(offsetIn(p, p.skew), 156);
    EXPECT_EQ(offsetIn(p, p.listeners), 160);
    EXPECT_EQ(offsetIn(p, p.automatable), 184);
    EXPECT_EQ(offsetIn(p, p.userData), 192);
    EXPECT_EQ(offsetIn(p, p.notificationsOn), 201);
}

// Sets the range to -10..10, so values in that range reach the formatter unclamped.
CLegacyParameterProperty* makeGain(CLegacyParameterProperty& p, int unitCode, float value) {
    ParameterTableEntry entry;
    entry.idText = "gain";
    entry.name = "Gain";
    entry.shortName = "G";
    entry.minimum = -10.0f;
    entry.maximum = 10.0f;
    entry.value = value;
    entry.unitCode = unitCode;
    p.initFromTableEntry(entry);
    return &p;
}

TEST(LegacyParameterPropertyTest, FormatsNameValueAndUnit) {
    struct Case {
        int code;
        float value;
        bool omitName;
        const char* expected;
    };
    // Code 3 gives 20*log10(0.5) = -6.02. Code 13 cuts toward zero here, so 2.99 shows as 2, while
    // the current class shows 3. Note 10 is A# in the lowest octave, 10/12 - 2 = -2. 1.25 is an
    // exact tie, which printf rounds to the even digit.
    const Case cases[] = {
        {3, 0.5f, false, "Gain: -6.02dB"}, {13, 2.99f, true, "2"},    {13, -2.99f, true, "-2"},
        {12, 10.0f, true, "A#-2"},         {0, 1.25f, true, "1.2ms"},
    };
    for (const auto& c : cases) {
        CLegacyParameterProperty p;
        makeGain(p, c.code, c.value);
        char text[64];
        OLD_Nubra::formatLegacyParameterValue(&p, text, sizeof(text), c.omitName, true, true);
        EXPECT_STREQ(text, c.expected) << c.code;
    }
    CLegacyParameterProperty note;
    // The maximum goes up before setValue, which clamps to the range. 61 is then 5 octaves and 1
    // semitone: C#, octave 5 - 2 = 3.
    note.maximum = 127.0f;
    note.unitCode = 12;
    note.setValue(61.0f);
    char text[64];
    OLD_Nubra::formatLegacyParameterValue(&note, text, sizeof(text), true, false, true);
    EXPECT_STREQ(text, "C#3");
    // A null property empties the buffer here, whereas Nubra::formatParameterValue leaves it
    // untouched.
    OLD_Nubra::formatLegacyParameterValue(nullptr, text, sizeof(text), true, false, true);
    EXPECT_STREQ(text, "");
}

// This interface passes no buffer size, so the text must fit whatever buffer the caller supplied.
struct FixedFormatter : OLD_Nubra::ILegacyValueFormatter {
    void formatValue(float, char* text, bool) override { std::strcpy(text, "formatter"); }
};
void hookText(float, char* text, bool) {
    std::strcpy(text, "hook");
}

// The order is the reverse of the current class, where the value-to-text hook wins over an
// installed formatter. Clearing the formatter lets the hook through.
TEST(LegacyParameterPropertyTest, FormatterComesBeforeTheValueToTextHook) {
    CLegacyParameterProperty p;
    FixedFormatter formatter;
    p.formatter = &formatter;
    p.valueToText = &hookText;
    p.unitCode = 20;
    char text[64];
    OLD_Nubra::formatLegacyParameterValue(&p, text, sizeof(text), true, false, true);
    EXPECT_STREQ(text, "formatter");
    p.formatter = nullptr;
    OLD_Nubra::formatLegacyParameterValue(&p, text, sizeof(text), true, false, true);
    EXPECT_STREQ(text, "hook");
}

TEST(LegacyParameterPropertyTest, CopiesAreBoundedAndTerminated) {
    CLegacyParameterProperty p;
    const std::string longName(300, 'n');
    p.setName(longName.c_str());
    EXPECT_EQ(std::string(p.getName()), longName) << "setters keep the whole text";
    char buffer[16];
    std::memset(buffer, 'z', sizeof(buffer));
    // A size of 10 means nine characters and a terminator at index 9; the 'z' at index 10 shows
    // that nothing was written beyond.
    p.copyName(buffer, 10);
    EXPECT_EQ(std::string(buffer), std::string(9, 'n'));
    EXPECT_EQ(buffer[10], 'z');
    p.setShortName("Short");
    p.copyShortName(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Short");
    char formatted[8];
    OLD_Nubra::formatLegacyParameterValue(&p, formatted, sizeof(formatted), false, true, true);
    EXPECT_EQ(std::strlen(formatted), 7u);
    p.unitCode = 3;
    char unit[4];
    p.copyUnit(unit);
    EXPECT_STREQ(unit, "dB");
}

// The gain is set up before any listener is added, so the log starts with the immediate call that
// addListener makes when its flag is true.
TEST(LegacyParameterPropertyTest, ValueModelFollowsTheCurrentClass) {
    CLegacyParameterProperty p;
    std::string log;
    LegacyLog a(&log, 'A'), b(&log, 'B');
    makeGain(p, 0, 0.0f);
    p.addListener(&a, true);
    p.addListener(&b, false);
    EXPECT_EQ(log, "A");
    log.clear();
    p.setValue(2.5f);
    // Halves go up, as floor(v + 0.5) does: 2.5 gives 3 and -2.5 gives -2, not -3.
    EXPECT_EQ(p.getValueInt(), 3);
    p.setValue(-2.5f);
    EXPECT_EQ(p.getValueInt(), -2);
    EXPECT_EQ(log, "BABA");
    log.clear();
    p.setValueExcept(&b, 20.0f);
    EXPECT_EQ(p.getValue(), 10.0f);
    EXPECT_EQ(log, "A");
    // -10 + 0.25 * 20 = -5, which the later setMin(0) then has to lift to 0, telling the listener
    // that is left.
    p.setNormalizedValueAll(0.25f);
    EXPECT_FLOAT_EQ(p.getValue(), -5.0f);
    p.removeListener(&a);
    log.clear();
    p.setMin(0.0f);
    EXPECT_EQ(p.getValue(), 0.0f);
    EXPECT_EQ(log, "B");
    p.notificationsOn = false;
    p.setValue(1.0f);
    EXPECT_EQ(log, "B");
    p.removeListener(&b);
}

TEST(LegacyParameterPropertyTest, ReadsTextByTheStoredUnitCode) {
    CLegacyParameterProperty p;
    p.maximum = 127.0f;
    p.unitCode = 12;
    p.setValueFromText("C#3");
    // A typed note is stored 0.02 above its number, hence 61.02 for note 61.
    EXPECT_NEAR(p.getValue(), 61.02f, 1e-5);
    char target[4] = {'z', 'z', 'z', 'z'};
    p.unitCode = 11;
    p.userData = target;
    // Three bytes hold "ty" and the terminator, so the fourth byte of the target is not needed.
    p.userDataSize = 3;
    p.setValueFromText("typed");
    EXPECT_STREQ(target, "ty");
}

} // namespace
