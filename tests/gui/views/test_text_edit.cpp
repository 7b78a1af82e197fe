// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/text_edit.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CScriptedTextEdit;
using testing_support::Gesture;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// The fixture offers one parameter with the range 0..1 and the default 0.5. CScriptedTextEdit
// takes the place of the platform's edit control, and its open() returns the one now open, or
// null.
class TextEditTest : public ::testing::Test {
protected:
    TextEditTest() {
        testing_support::makeParameter(property, "Tune", 6, 0.0f, 1.0f, 0.5f);
        property.setValue(0.0f);
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~TextEditTest() override { editor.close(); }

    Tovik_TextEdit* makeField(bool draggable = true) {
        Tovik_TextEdit::CInfo info;
        info.size = CRect(20, 20, 120, 40);
        info.property = &property;
        info.draggable = draggable;
        info.create();
        auto* field = static_cast<Tovik_TextEdit*>(info.view);
        frame->addView(field);
        frame->draw(nullptr);
        return field;
    }
    // The field's column of the frame, where every press and move of these tests falls.
    static CPoint column(double y) { return CPoint(50, y); }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 100};
    Nubra::ParameterProperty property;
    CFrame* frame = nullptr;
};

// 200 pixels upward cover the whole range, one pixel being 0.005. Shift or the right button makes
// it a tenth, so the same path ends at 0.1.
TEST_F(TextEditTest, DragOfTwoHundredPixelsCoversTheRangeAndFineModeATenth) {
    struct Case {
        int buttons;
        float expected;
    };
    for (const Case& c : {Case{kLButton, 1.0f}, Case{kLButton | kShift, 0.1f}, Case{kRButton, 0.1f}}) {
        property.setValue(0.0f);
        host.gestures.clear();
        auto* field = makeField();
        press(frame, column(30), c.buttons);
        for (int y = 30; y >= -170; y -= 20)
            move(frame, column(y), c.buttons);
        release(frame, column(-170));
        EXPECT_NEAR(property.getValue(), c.expected, 1e-4) << c.buttons;
        ASSERT_GE(host.gestures.size(), 3u);
        EXPECT_EQ(host.gestures.front().kind, Gesture::kBegin);
        EXPECT_EQ(host.gestures.back().kind, Gesture::kEnd);
        // The entry before the closing one is the last value sent, so the host has been told the
        // final value and not just an earlier step.
        EXPECT_NEAR(host.gestures[host.gestures.size() - 2].value, c.expected, 1e-4);
        // Removed so that the next round's press reaches the new field and not this one.
        frame->removeView(field);
    }
}

// Every move is measured in the mode that held before it. The pixel to -71 adds 1 / 200 = 0.005,
// the next 200 pixels add 200 / 2000 = 0.1, and the 20 pixels on which shift is let go still count
// as fine and add 0.01.
TEST_F(TextEditTest, ShiftInTheMiddleContinuesFromTheCurrentValue) {
    makeField();
    press(frame, column(30), kLButton);
    move(frame, column(-70), kLButton);
    EXPECT_NEAR(property.getValue(), 0.5f, 1e-4);
    // The pixel on which shift goes down still counts at full speed; from there a tenth.
    move(frame, column(-71), kLButton | kShift);
    EXPECT_NEAR(property.getValue(), 0.505f, 1e-4);
    move(frame, column(-271), kLButton | kShift);
    EXPECT_NEAR(property.getValue(), 0.605f, 1e-4);
    move(frame, column(-291), kLButton);
    EXPECT_NEAR(property.getValue(), 0.615f, 1e-4);
    release(frame, column(-291));
}

// The range of 48 over 200 pixels is 0.24 a pixel. The parameter gets rounded values, but the drag
// must add up unrounded: steps rounded one by one would each be 0 and never leave the start, while
// ten pixels together make 2.4.
TEST_F(TextEditTest, WholeNumberParameterReceivesWholeValues) {
    property.setMin(-24.0f);
    property.setMax(24.0f);
    property.setUnitCode(Nubra::kUnitInteger);
    property.setValue(0.0f);
    makeField();
    press(frame, column(30), kLButton);
    for (int y = 29; y >= 20; --y) {
        move(frame, column(y), kLButton);
        const float v = property.getValue();
        EXPECT_FLOAT_EQ(v, std::round(v)) << y;
    }
    EXPECT_GT(property.getValue(), 0.0f);
    release(frame, column(20));
}

// A reset is a complete gesture of begin, perform and end within the press. It returns without
// tracking, so no drag can follow it.
TEST_F(TextEditTest, ResetGesturesDoNotDragButFineDragWithControlDoes) {
    property.setValue(0.9f);
    auto* field = makeField();
    EXPECT_EQ(press(frame, column(30), kMButton), kMouseEventHandledNoTracking);
    EXPECT_FLOAT_EQ(property.getValue(), 0.5f);
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kPerform, Gesture::kEnd}));
    property.setValue(0.9f);
    EXPECT_EQ(press(frame, column(30), kLButton | kControl), kMouseEventHandledNoTracking);
    EXPECT_FLOAT_EQ(property.getValue(), 0.5f);
    // The frame turns any left click with control into the reset button; a field asked directly
    // with shift as well drags in fine mode.
    const int fine = kLButton | kControl | kShift;
    // Through the frame this is one more reset, which leaves 0.5. The direct press below starts
    // from there, and 20 pixels in fine mode add 20 / 2000 = 0.01.
    EXPECT_EQ(press(frame, column(30), fine), kMouseEventHandledNoTracking);
    EXPECT_EQ(press(field, column(30), fine), kMouseEventHandled);
    move(field, column(10), fine);
    EXPECT_NEAR(property.getValue(), 0.51f, 1e-4);
    release(field, column(10), 0);
}

TEST_F(TextEditTest, DoubleClickOpensTheEditAndReturnCommitsTypedText) {
    auto* field = makeField();
    EXPECT_EQ(press(frame, column(30), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
    ASSERT_NE(CScriptedTextEdit::open(), nullptr);
    EXPECT_EQ(CScriptedTextEdit::open()->text, field->getText());
    EXPECT_EQ(frame->getFocusView(), field);
    // Drops what the double click may have recorded, so the kinds checked below belong to the
    // commit.
    host.gestures.clear();
    CScriptedTextEdit::open()->type("0.25", true);
    EXPECT_EQ(CScriptedTextEdit::open(), nullptr);
    EXPECT_FALSE(field->isEditing());
    float typed = -1.0f;
    // The expected value comes from the parameter text reader itself, so the test follows the
    // unit's reading of the text. The later check against 0 makes sure that something was really
    // set.
    ASSERT_TRUE(Nubra::readParameterText(property.getUnitCode(), "0.25", 0.0f, 1.0f, typed));
    EXPECT_FLOAT_EQ(property.getValue(), typed);
    EXPECT_NE(property.getValue(), 0.0f);
    EXPECT_EQ(host.kinds().front(), Gesture::kBegin);
    EXPECT_EQ(host.kinds().back(), Gesture::kEnd);
}

// A note takes its name or its note number; a text that names no note leaves the note as it was.
TEST_F(TextEditTest, TypedTextOfANoteTakesNamesAndNoteNumbersAndRefusesTheRest) {
    // A start value that none of the accepted texts produces, so a refusal can be told from a
    // successful entry.
    constexpr float kKept = 100.0f;
    struct Case {
        const char* text;
        float note; // kKept: refused
    };
    // Octaves count from -2, so a note is (octave + 2) * 12 plus its place in the octave: C3 is 60
    // and G 8 is 120 + 7 = 127. Flats may cross the octave, as Cb3 is 59, and -5 is clamped to 0.
    // A missing octave, trailing text or a double flat is refused.
    const Case cases[] = {
        {"60", 60.0f},  {"48", 48.0f},  {"5", 5.0f},      {"-5", 0.0f},     {"C 3", 60.0f},
        {"C3", 60.0f},  {"c#3", 61.0f}, {"Db3", 61.0f},   {"D 7", 110.0f},  {"C -2", 0.0f},
        {"C-1", 12.0f}, {"Cb3", 59.0f}, {"G 8", 127.0f},  {" A 4 ", 81.0f}, {"C", kKept},
        {"H3", kKept},  {"C3x", kKept}, {"60 Hz", kKept}, {"#3", kKept},    {"Dbb3", kKept},
    };
    property.setMin(0.0f);
    property.setMax(127.0f);
    property.setUnitCode(Nubra::kUnitNote);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        property.setValue(kKept);
        auto* field = makeField();
        ASSERT_EQ(press(frame, column(30), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
        ASSERT_NE(CScriptedTextEdit::open(), nullptr);
        CScriptedTextEdit::open()->type(c.text, true);
        EXPECT_EQ(property.getValueInt(), static_cast<int32_t>(c.note));
        frame->removeView(field);
    }
}

// Committing the text that was already there is no change, so not even an empty gesture is sent.
// Giving up the edit leaves the value alone and puts the old text back.
TEST_F(TextEditTest, UnchangedOrUncommittedTextChangesNothing) {
    auto* field = makeField();
    const std::string before = field->getText();
    press(frame, column(30), kLButton | kDoubleClick);
    CScriptedTextEdit::open()->type(before, true);
    EXPECT_TRUE(host.gestures.empty());
    press(frame, column(30), kLButton | kDoubleClick);
    CScriptedTextEdit::open()->type("0.8", false);
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
    // The host still sees the gesture around the discarded change.
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kEnd}));
    EXPECT_EQ(field->getText(), before);
}

TEST_F(TextEditTest, TextParameterIsCutToTheMaximumLength) {
    // Static storage keeps the buffer alive beyond the test body, through the fixture's teardown.
    static char text[] = "A very long sample name";
    property.setUnitCode(Nubra::kUnitText);
    property.setFormatUserData(text, sizeof(text));
    Tovik_TextEdit::CInfo info;
    info.size = CRect(20, 20, 120, 40);
    info.property = &property;
    info.maxLength = 6;
    info.create();
    frame->addView(info.view);
    press(frame, column(30), kLButton | kDoubleClick);
    ASSERT_NE(CScriptedTextEdit::open(), nullptr);
    // The limit of 6 counts the space: the edit opens with the first six characters.
    EXPECT_EQ(CScriptedTextEdit::open()->text, "A very");
    frame->setFocusView(nullptr);
}

// 300 is cut to 254, and a field created without a length gets 200. With the mouse disabled, even
// a point inside the rectangle misses the field.
TEST_F(TextEditTest, MaximumLengthIsCappedAndNonEditableFieldsGetNoMouse) {
    Tovik_TextEdit::CInfo info;
    info.size = CRect(0, 0, 10, 10);
    info.maxLength = 300;
    info.mouseEnabled = false;
    info.create();
    auto* field = static_cast<Tovik_TextEdit*>(info.view);
    EXPECT_EQ(field->getMaxLength(), 254);
    EXPECT_FALSE(field->getMouseEnabled());
    EXPECT_FALSE(field->hitTest(CPoint(5, 5)));
    // Neither field of this test joins a frame, so each is released by hand.
    field->release();
    Tovik_TextEdit::CInfo defaults;
    defaults.create();
    EXPECT_EQ(static_cast<Tovik_TextEdit*>(defaults.view)->getMaxLength(), 200);
    defaults.view->release();
}

// Without an open edit the field declines the key with -1. Once the double click has given it the
// focus, the frame passes the key on through the field to the edit, which records it.
TEST_F(TextEditTest, KeysGoToTheOpenEditAndTabIsForwarded) {
    auto* field = makeField();
    CKeyCode key;
    key.virt = VKEY_LEFT;
    EXPECT_EQ(field->onKeyDown(key), -1);
    press(frame, column(30), kLButton | kDoubleClick);
    EXPECT_EQ(frame->onKeyDown(key), 1);
    EXPECT_EQ(CScriptedTextEdit::open()->keys, (std::vector<uint8_t>{VKEY_LEFT}));
    CKeyCode tab;
    tab.virt = VKEY_TAB;
    EXPECT_EQ(field->forwardKeyDown(tab), 0);
    frame->setFocusView(nullptr);
}

TEST_F(TextEditTest, CallbackReportsFrameRectanglesAndScale) {
    // Set before the field is made. The text rectangle still comes back unscaled, and scaleRect()
    // multiplies all four edges by 2.
    editor.setScaleFactor(2.0);
    auto* field = makeField();
    CRect r;
    EXPECT_EQ(field->getTextRect(r), CRect(20, 20, 120, 40));
    CRect scaled(1, 2, 3, 4);
    field->scaleRect(scaled);
    EXPECT_EQ(scaled, CRect(2, 4, 6, 8));
    // The colour is multiplied by its alpha and made opaque: 128 / 255 is about 0.502, so 200, 100
    // and 50 become 100, 50 and 25.
    field->setFontColor(CColor{200, 100, 50, 128});
    EXPECT_EQ(field->getFontColor(), (CColor{100, 50, 25, 255}));
}

TEST_F(TextEditTest, FieldDrawsItsValueText) {
    makeField();
    // makeField() has already drawn once, so the frame is marked dirty to be painted again.
    frame->setDirty(true);
    frame->draw(nullptr);
    // More than a few changed pixels inside the field show that text was drawn, without tying the
    // test to a font. The strip to its right must stay empty.
    EXPECT_GT(testing_support::countDiffering(*frame, 20, 20, 120, 40, {0, 0, 0, 0}), 10);
    EXPECT_EQ(testing_support::countDiffering(*frame, 130, 0, 200, 100, {0, 0, 0, 0}), 0);
}

} // namespace
