// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/control.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CProbeControl;
using testing_support::Gesture;
using testing_support::move;
using testing_support::press;

namespace {

// Records the hint texts the frame was asked to show.
class CHintFrame : public CFrame {
public:
    using CFrame::CFrame;
    // The text becomes a std::string, so it must not be null. An empty text is recorded as an
    // entry of its own, which lets a test tell a cleared line from one that was never touched.
    void displayHintText(const char* text) override { hints.push_back(text); }
    std::vector<std::string> hints;
};

// Makes the editor build a CHintFrame, which is what allows the fixture to cast getFrame() down to
// that type.
class CHintEditor : public testing_support::CTestEditor {
public:
    using testing_support::CTestEditor::CTestEditor;
    CFrame* createFrame(const CRect& rect, void* parent, CTovikaneEditor* editor) override {
        return new CHintFrame(rect, parent, editor);
    }
};

// The parameter runs from 0 to 100 with a default of 25 and starts at 80, so a reset visibly moves
// it. The control's tag is 5 and the parameter's is 3, which keeps listener events and host
// gestures apart in the expectations.
class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        testing_support::makeParameter(property, "Cutoff", 3, 0.0f, 100.0f, 25.0f);
        property.setValue(80.0f);
        // The editor has to be open before getFrame() is asked for the frame that the control is
        // added to.
        editor.open(nullptr);
        frame = static_cast<CHintFrame*>(editor.getFrame());
        control = new CProbeControl(CRect(10, 10, 60, 30), &listener, 5);
        frame->addView(control);
        control->setParameterProperty(&property);
        // Drawing clears the dirty state that a new control starts with, so a test can put a later
        // dirty flag down to its own change.
        frame->draw(nullptr);
    }
    // The body of a destructor runs before the members are destroyed, so the frame is closed while
    // the property and the listener it was wired to still exist.
    ~ControlTest() override { editor.close(); }

    // Members are built in the order they are declared and destroyed in reverse. The headless
    // scope therefore surrounds everything else, and the host and plugin exist before the plugin
    // and editor that take their addresses.
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    CHintEditor editor{&plugin, 200, 100};
    testing_support::CRecordingListener listener;
    Nubra::ParameterProperty property;
    CHintFrame* frame = nullptr;
    CProbeControl* control = nullptr;
};

TEST_F(ControlTest, NewControlIsDirtyUntilDrawn) {
    auto* fresh = new CProbeControl(CRect(0, 0, 5, 5), nullptr, 1);
    EXPECT_TRUE(fresh->isDirty());
    frame->addView(fresh);
    frame->draw(nullptr);
    EXPECT_FALSE(fresh->isDirty());
}

// The dirty flag sits on the control and the rectangle count on the frame. Setting a value raises
// the first and leaves the second at zero.
TEST_F(ControlTest, SetValueMakesDirtyWithoutADirtyRectangle) {
    EXPECT_FALSE(control->isDirty());
    control->setValue(0.7f);
    EXPECT_TRUE(control->isDirty());
    EXPECT_EQ(frame->getDirtyRectCount(), 0);
}

// The control works in 0 to 1 and the property in its own range: a default of 25 in 0 to 100 gives
// (25 - 0) / (100 - 0) = 0.25. Both numbers are checked, then the begin, value, end order on the
// listener and on the host.
TEST_F(ControlTest, ResetGestureSetsTheNormalisedDefaultInOrder) {
    CPoint p(20, 20);
    // Control with left arrives as the middle button through the frame.
    EXPECT_EQ(press(frame, p, kLButton | kControl), kMouseEventHandledNoTracking);
    EXPECT_FLOAT_EQ(control->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(property.getValue(), 25.0f);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin:5", "value:5", "end:5"}));
    // An assertion rather than an expectation, because the lines below index three entries.
    ASSERT_EQ(host.gestures.size(), 3u);
    EXPECT_EQ(host.gestures[0], (Gesture{Gesture::kBegin, 3, 0.0f}));
    EXPECT_EQ(host.gestures[1].kind, Gesture::kPerform);
    EXPECT_FLOAT_EQ(host.gestures[1].value, 0.25f);
    EXPECT_EQ(host.gestures[2], (Gesture{Gesture::kEnd, 3, 0.0f}));
    EXPECT_EQ(frame->getFocusView(), control);
}

TEST_F(ControlTest, OnlyTheTwoResetButtonValuesQualify) {
    // The cast gives the list a single element type: the combined flags are already int, while a
    // bare enumerator would keep its enum type and the list could not be deduced.
    for (int buttons : {kLButton | kControl | kShift, int(kLButton), kMButton | kShift, kRButton | kControl}) {
        EXPECT_FALSE(control->checkDefaultValue(buttons)) << buttons;
    }
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(host.gestures.empty());
    EXPECT_FLOAT_EQ(property.getValue(), 80.0f);
    // The same control does reset for an accepted combination, so the refusals above come from the
    // button values and not from a control that cannot reset.
    EXPECT_TRUE(control->checkDefaultValue(kLButton | kControl));
}

// The listener still hears begin, value and end; what falls away is the host's side of the
// gesture.
TEST_F(ControlTest, GesturesOfANonAutomatableParameterStayInside) {
    property.setAutomatable(false);
    EXPECT_TRUE(control->checkDefaultValue(kMButton));
    EXPECT_TRUE(host.gestures.empty());
    EXPECT_EQ(listener.events.size(), 3u);
}

// The range is 0 to 1: 1.3 comes back as 1, -0.2 as 0, and 0.4 is already inside and stays.
TEST_F(ControlTest, BounceClampsIntoTheRange) {
    const float cases[][2] = {{1.3f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (const auto& c : cases) {
        control->setValue(c[0]);
        EXPECT_FLOAT_EQ(control->bounceValue(), c[1]);
    }
}

TEST_F(ControlTest, HoverShowsNameAndValueOrTheTextOfATextParameter) {
    move(frame, CPoint(20, 20), 0);
    ASSERT_FALSE(frame->hints.empty());
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // hint begins with the name.
    EXPECT_EQ(frame->hints.back().rfind("Cutoff: ", 0), 0u) << frame->hints.back();
    EXPECT_NE(frame->hints.back().find("80"), std::string::npos) << frame->hints.back();

    static char text[] = "Kick 01.wav";
    Nubra::ParameterProperty name;
    name.setUnitCode(Nubra::kUnitText);
    name.setFormatUserData(text);
    control->setParameterProperty(&name);
    control->updateHintText();
    EXPECT_EQ(frame->hints.back(), "Kick 01.wav");
}

// The hint line shows the value under the mouse whatever set it: a value typed into a field, a host's
// automation or a load sets the parameter and never moves the mouse, and the next idle shows it.
TEST_F(ControlTest, TheHintFollowsAValueSetWhileTheMouseIsOverTheControl) {
    move(frame, CPoint(20, 20), 0);
    ASSERT_FALSE(frame->hints.empty());
    const std::string shown = frame->hints.back();
    // The property is set and the mouse stays put, so a new text can reach the frame only through
    // the idle that follows.
    property.setValue(42.0f);
    frame->idle();
    ASSERT_FALSE(frame->hints.empty());
    EXPECT_NE(frame->hints.back(), shown);
    EXPECT_NE(frame->hints.back().find("42"), std::string::npos) << frame->hints.back();
    // An idle that finds the same value shows nothing again.
    const std::size_t count = frame->hints.size();
    frame->idle();
    EXPECT_EQ(frame->hints.size(), count);
}

// Once the mouse has left, or another view has put its own text in the line, or the control is gone,
// a change of its value leaves the line alone.
TEST_F(ControlTest, TheHintStopsFollowingAControlOnceTheLineShowsSomethingElse) {
    // The removal has to stand last. It takes the control away and clears the pointer, so an entry
    // after it would have nothing to hover over and the loop would stop there.
    const std::function<void()> leaves[] = {
        [&] { move(frame, CPoint(150, 80), 0); },
        [&] { frame->showHintText("Drop a sample here"); },
        [&] {
            frame->removeView(control, true);
            control = nullptr;
        },
    };
    float value = 10.0f;
    for (const auto& leave : leaves) {
        if (control == nullptr)
            break;
        move(frame, CPoint(20, 20), 0);
        leave();
        // Taken after leaving, so a text that the leaving itself puts in the line belongs to the
        // expected state.
        const std::vector<std::string> before = frame->hints;
        // The value goes to 17, 24 and 31 in turn. Each differs from the one before, so a hint
        // that still followed would have something new to show.
        property.setValue(value += 7.0f);
        frame->idle();
        EXPECT_EQ(frame->hints, before);
    }
}

// Entering and leaving with a button down records nothing. Leaving with none down clears the line,
// which shows up as one empty text.
TEST_F(ControlTest, HeldButtonsLeaveTheHintAlone) {
    CPoint p(20, 20);
    control->onMouseEntered(p, kLButton);
    control->onMouseExited(p, kLButton);
    EXPECT_TRUE(frame->hints.empty());
    control->onMouseExited(p, 0);
    EXPECT_EQ(frame->hints, (std::vector<std::string>{""}));
}

TEST_F(ControlTest, VisibilityParameterHidesAtOnceAndFollows) {
    Nubra::ParameterProperty shown;
    testing_support::makeParameter(shown, "Show", -1);
    control->setVisibilityProperty(&shown);
    // Binding applies the parameter's present state at once, without waiting for it to change.
    EXPECT_FALSE(control->isVisible());
    shown.setValue(1.0f);
    EXPECT_TRUE(control->isVisible());
    control->setVisibilityProperty(nullptr);
    // After unbinding, a value that hid the control before no longer reaches it.
    shown.setValue(0.0f);
    EXPECT_TRUE(control->isVisible());
}

TEST_F(ControlTest, InactiveControlShowsNoHint) {
    control->setActive(false);
    control->updateHintText();
    EXPECT_TRUE(frame->hints.empty());
}

} // namespace
