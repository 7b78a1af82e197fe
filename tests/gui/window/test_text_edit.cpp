// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/ios_text_edit.h"
#include "gui/window/offscreen_frame.h"
#include "gui/window/text_limits.h"
#include "tests/gui/window/recording_frame.h"
#include "tests/gui/window/test_text_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tovik;
using testing_support::CRecordingFrame;
using testing_support::CTestField;

namespace {

// Checks where a text edit is placed over its field, how it takes keys and clicks, and how it
// ends. Input enters through an offscreen window or straight through the edit's own key methods.
// The results are read from the edit's text, from what the field recorded in its callbacks and
// from the calls that got through to the frame. The edit belongs to whoever asked for it, and may
// be deleted during its own callback or after its window has gone.
TEST(TextEditPlacement, ShrinksAroundTheFontHeightAndScales) {
    struct Case {
        CRect rect;
        CPoint inset;
        double fontSize;
        double scale;
        int align;
        CRect placed;
        double fontHeight;
        int placedAlign;
    };
    // A font of 12 takes a height of 15, so in a field 30 high the edit starts at (30 - 15) / 2 =
    // 7.5. The inset of 2 leaves 2 to 32, which gives 2 + 7.5 = 9.5. Scale 2 doubles the finished
    // rectangle, 7.5 to 15, but leaves the font height at 12.
    const Case cases[] = {
        {CRect(0, 0, 100, 30), {}, 12, 1, 0, CRect(0, 7.5, 100, 22.5), 12, 0},    // 15 high, centred
        {CRect(0, 0, 100, 10), {}, 12, 1, 2, CRect(0, 0, 100, 10), 10, 2},        // too low: keeps 10
        {CRect(0, 0, 100, 34), {2, 2}, 12, 1, 1, CRect(2, 9.5, 98, 24.5), 12, 1}, // inset first
        {CRect(0, 0, 100, 30), {}, 12, 2, 7, CRect(0, 15, 200, 45), 12, 1},       // host pixels; odd alignment centres
    };
    for (const Case& c : cases) {
        CTestField field;
        field.rect = c.rect;
        field.inset = c.inset;
        field.fontSize = c.fontSize;
        field.scale = c.scale;
        field.align = c.align;
        const CTextEditPlacement placement = CTextEditPlacement::compute(field);
        EXPECT_EQ(placement.rect, c.placed) << c.rect.getHeight();
        EXPECT_DOUBLE_EQ(placement.fontHeight, c.fontHeight);
        EXPECT_EQ(placement.align, c.placedAlign);
    }
}

// The window is given the frame's address, so the frame is declared first and destroyed last.
// TearDown deletes whatever edit points to, so a test that deletes the edit itself must store a
// new one or nullptr there.
struct TextEditOnFrame : ::testing::Test {
    CRecordingFrame frame;
    COffscreenFrame window{&frame, CRect(0, 0, 200, 100)};
    CTestField field;
    IOSTextEdit* edit = nullptr;
    void SetUp() override { edit = window.createPlatformTextEdit(&field); }
    void TearDown() override { delete edit; }
};

TEST_F(TextEditOnFrame, OpensWithTheFieldTextAllSelectedAndTypingReplacesIt) {
    EXPECT_STREQ(edit->getText(), "120 Hz");
    window.typeText("440");
    EXPECT_STREQ(edit->getText(), "440");
    // The caret moves between the second 4 and the 0, Backspace removes that 4, and the 9 goes in
    // its place: 440, 40, 490.
    window.pressKey(VKEY_LEFT, 0);
    window.pressKey(VKEY_BACK, 0);
    window.typeText("9");
    EXPECT_STREQ(edit->getText(), "490");
    EXPECT_TRUE(frame.calls.empty()); // the keys went to the edit, not to the frame
}

TEST_F(TextEditOnFrame, ReturnCommitsAndAClickElsewhereEndsWithoutCommit) {
    window.pressKey(VKEY_RETURN, 0);
    EXPECT_EQ(field.finished, std::vector<int>{1});
    // The first edit has already reported its end, so the click needs a fresh one, which TearDown
    // then deletes.
    delete edit;
    edit = window.createPlatformTextEdit(&field);
    field.finished.clear();
    // The point lies outside the field's rectangle (10 to 110 across, 10 to 40 down) but inside
    // the window. The press ends the edit and still reaches the frame as a "down".
    window.pressButton(CPoint(150, 80), kLButton);
    EXPECT_EQ(field.finished, std::vector<int>{0});
    EXPECT_EQ(frame.names(), std::vector<std::string>{"down"});
}

TEST_F(TextEditOnFrame, EscapeAndTheOtherKeysStayInTheEdit) {
    window.pressKey(VKEY_ESCAPE, 0);
    window.pressKey(VKEY_UP, 0);
    // Escape does not count as an end without commit: the field hears nothing, and the edit stays
    // open with its text.
    EXPECT_TRUE(field.finished.empty());
    EXPECT_STREQ(edit->getText(), "120 Hz");
}

TEST_F(TextEditOnFrame, TabGoesToTheFieldWithItsShiftBit) {
    // Control is held as well, but only the shift bit is passed on to the field.
    window.pressKey(VKEY_TAB, kModifierShift | kModifierControl);
    window.pressKey(VKEY_TAB, 0);
    ASSERT_EQ(field.forwarded.size(), 2u);
    EXPECT_EQ(field.forwarded[0], (CKeyCode{0, VKEY_TAB, kModifierShift}));
    EXPECT_EQ(field.forwarded[1], (CKeyCode{0, VKEY_TAB, 0}));
    EXPECT_STREQ(edit->getText(), "120 Hz"); // an unhandled Tab changes nothing
    EXPECT_TRUE(field.finished.empty());
}

TEST_F(TextEditOnFrame, TextNeverGrowsPast255Characters) {
    // The opening text is selected and so replaced, which leaves room for exactly 255 of the 300
    // characters; the rest are dropped.
    window.typeText(std::string(300, 'x'));
    EXPECT_EQ(std::string(edit->getText()).size(), 255u);
    window.typeText("y");
    EXPECT_EQ(std::string(edit->getText()), std::string(255, 'x'));
}

TEST(TextEditLimits, LongTextsAreCutOnWholeCharacters) {
    CRecordingFrame frame;
    COffscreenFrame window(&frame, CRect(0, 0, 200, 100));
    CTestField field;
    // The text must be set before the edit is created, because the edit takes it over as it opens.
    for (int i = 0; i < 300; ++i)
        field.text += "\xE2\x82\xAC"; // €
    IOSTextEdit* edit = window.createPlatformTextEdit(&field);
    EXPECT_EQ(utf8CharacterCount(edit->getText()), 255u);
    std::string longer;
    for (int i = 0; i < 1100; ++i)
        longer += "\xC3\xA9";
    // Setting the text has a higher limit than opening or typing: 1023 characters instead of 255.
    // At two bytes each that makes 2046 bytes, so the limit counts characters, not bytes.
    EXPECT_TRUE(edit->setText(longer.c_str()));
    const std::string now = edit->getText();
    EXPECT_EQ(utf8CharacterCount(now), 1023u);
    EXPECT_EQ(now.size(), 2046u);
    delete edit;
}

TEST_F(TextEditOnFrame, PassesOnlyTheEditKeysFromTheField) {
    struct Case {
        std::uint8_t code;
        int result;
    };
    // A result of 1 means the edit takes the key, -1 that it leaves it. Tab and Backspace are left
    // here, although the edit acts on both when they come through the window.
    for (const Case& c : {Case{VKEY_LEFT, 1}, Case{VKEY_ESCAPE, 1}, Case{VKEY_PAGEDOWN, 1}, Case{VKEY_CLEAR, 1},
                          Case{VKEY_TAB, -1}, Case{VKEY_BACK, -1}, Case{VKEY_F1, -1}, Case{VKEY_NONE, -1}}) {
        EXPECT_EQ(edit->onKeyDown(CKeyCode{0, c.code, 0}), c.result) << int(c.code);
        EXPECT_EQ(edit->onKeyUp(CKeyCode{0, c.code, 0}), c.result) << int(c.code);
    }
    EXPECT_TRUE(field.finished.empty());
    EXPECT_EQ(edit->onKeyDown(CKeyCode{0, VKEY_RETURN, 0}), 1);
    EXPECT_EQ(field.finished, std::vector<int>{1});
}

TEST_F(TextEditOnFrame, FieldDeletingTheEditWhileItEndsIsSafe) {
    std::size_t liveDuringCallback = 0;
    field.onFinished = [&](bool) {
        // The field reads the text and deletes the edit from inside the edit's key handling.
        EXPECT_STREQ(edit->getText(), "7");
        delete edit;
        // Clearing the pointer keeps TearDown from deleting the edit a second time.
        edit = nullptr;
        liveDuringCallback = window.liveTextEdits();
    };
    window.typeText("7");
    window.pressKey(VKEY_RETURN, 0);
    EXPECT_EQ(liveDuringCallback, 1u); // the control outlived the deletion inside its handler
    EXPECT_EQ(window.liveTextEdits(), 0u);
    EXPECT_EQ(window.focusedTextEdit(), nullptr);
    window.pressKey(VKEY_RETURN, 0); // reaches the frame now
    EXPECT_EQ(field.finished, std::vector<int>{1});
    EXPECT_EQ(frame.names(), std::vector<std::string>{"keyDown"});
}

TEST(TextEditLifetime, AnEditThatOutlivesItsWindowStaysUsable) {
    CTestField field;
    IOSTextEdit* edit = nullptr;
    {
        CRecordingFrame frame;
        COffscreenFrame window(&frame, CRect(0, 0, 200, 100));
        edit = window.createPlatformTextEdit(&field);
    }
    EXPECT_STREQ(edit->getText(), "120 Hz");
    EXPECT_EQ(edit->onKeyDown(CKeyCode{0, VKEY_RETURN, 0}), 1);
    // Return is still reported as taken, yet the field is not told of a commit.
    EXPECT_TRUE(field.finished.empty()); // closed with its window: no calls back
    delete edit;
}

} // namespace
