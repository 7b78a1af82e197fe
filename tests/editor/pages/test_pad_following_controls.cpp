// SPDX-License-Identifier: GPL-3.0-or-later
// The pad-following controls in a headless frame against the real instrument: each binds to
// the selected pad's parameter of its id at once, moves to the new pad's object on a pad change
// and no longer hears the old one, and edits only the pad it follows.
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/pad_following_curve.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Tovik;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Makes controls that are bound to a parameter id rather than to one pad's parameter, and checks
// that changing the selected pad moves them to the new pad's object. The base fixture starts on
// pad 5; tests then select another pad and look at the binding, the shown value and the
// parameters' listener counts. A table of factories runs the same two checks over the different
// kinds of control, while derived fixtures hold one curve display or one modifier field for closer
// tests. The selected pad is shared state in the controller, so a test that loops puts it back to
// 5 before the next round.
enum : int32_t {
    kAttackTime = PadParam::kVCOAttackTime,
    kVcaOn = PadParam::kAmpEnvEnabled,
    kFilterType = PadParam::kFilterType,
    kVelocityCurve = PadParam::kVelocityCurve,
    kGuiModifier1 = PadParam::kGuiMod1
};
// Twelve entries, so the last index is 11, which is the figure expected below when the filter type
// is at full scale. Changing the list means checking that number too.
constexpr const char* kFilterTypes[] = {"LP24", "LP12", "BP",   "HP",   "Notch",   "LP6",
                                        "HP6",  "BP6",  "Peak", "Comb", "Formant", "Off"};

class PadFollowingTest : public ::testing::Test {
protected:
    // Runs once the page member is built and before the constructor of a derived fixture, so
    // controls made there bind to pad 5.
    PadFollowingTest() { controller().selectPad(5); }
    CDrumPadController& controller() { return page.controller(); }
    Nubra::ParameterProperty* param(int32_t pad, int32_t id) { return page.padParameter(pad, id); }
    // Writes straight to the given pad's parameter, whichever pad is selected; this is how a test
    // changes a pad that no control should be following.
    void setNormalized(int32_t pad, int32_t id, float normalized) { param(pad, id)->setNormalizedValueAll(normalized); }

    PadPageTest::PadPageFixture page;
};

// One way to make each control and read what it shows, as a normalised value.
struct ControlCase {
    const char* name;
    int32_t id;
    // Hands over a new control that is in no frame yet. The caller must either add it to the frame
    // or release it.
    std::function<CControl*(CDrumPadController*)> make;
};

// What a control shows: the switch keeps its state apart from the control value.
float shown(CControl* control) {
    if (auto* button = dynamic_cast<CListeningSwitch*>(control))
        return button->getState() ? 1.0f : 0.0f;
    // For the menu this is the index of the entry and not a fraction, so a full-scale filter type
    // reads 11 here where the other kinds read 1.
    return control->getValue();
}

const ControlCase kControls[] = {
    {"knob", kAttackTime,
     [](CDrumPadController* c) {
         CListeningAnimKnob::CInfo info;
         info.size = CRect(0, 0, 30, 30);
         info.subPixmaps = 1;
         info.heightOfOneImage = 30;
         info.parameterId = kAttackTime;
         info.controller = c;
         return static_cast<CControl*>(new CListeningAnimKnob(info));
     }},
    {"field", kAttackTime,
     [](CDrumPadController* c) {
         CListeningTextEdit::CInfo info;
         info.size = CRect(0, 40, 60, 52);
         info.parameterId = kAttackTime;
         info.controller = c;
         return static_cast<CControl*>(new CListeningTextEdit(info));
     }},
    {"menu", kFilterType,
     [](CDrumPadController* c) {
         return static_cast<CControl*>(new CListeningOptionMenu(CRect(0, 60, 80, 72), kFilterType, kFilterTypes,
                                                                int32_t(std::size(kFilterTypes)), c));
     }},
    {"switch", kVcaOn,
     [](CDrumPadController* c) {
         // No bitmap is needed, as the tests read the state of the switch and not its picture.
         return static_cast<CControl*>(new CListeningSwitch(CRect(0, 80, 20, 90), kVcaOn, nullptr, 10, false, c));
     }},
    {"curve", kVelocityCurve,
     [](CDrumPadController* c) {
         return static_cast<CControl*>(new CListeningCurveDisplay(CRect(100, 0, 180, 60), kVelocityCurve, c));
     }},
};

TEST_F(PadFollowingTest, EachControlFollowsTheSelectedPad) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        CControl* control = c.make(&controller());
        page.frame->addView(control);
        // Bound when made, to the pad selected then.
        EXPECT_EQ(control->getParameterProperty(), param(5, c.id));
        setNormalized(5, c.id, 1.0f);
        // Full scale selects the last of the twelve menu entries, index 11; every other control
        // shows 1.
        EXPECT_FLOAT_EQ(shown(control), c.id == kFilterType ? 11.0f : 1.0f);

        controller().selectPad(2);
        EXPECT_EQ(control->getParameterProperty(), param(2, c.id));
        setNormalized(2, c.id, 0.0f);
        // Read with pad 2 at the bottom of its range and pad 5 at the top, so a control still
        // showing pad 5 would differ.
        const float onPadTwo = shown(control);
        // The old pad no longer reaches the control.
        setNormalized(5, c.id, 1.0f);
        EXPECT_FLOAT_EQ(shown(control), onPadTwo);
        // This test never selects pad 7, so its count is that of a parameter without a following
        // control. An equal count on pad 5 means that the control took its listener off when it
        // moved.
        EXPECT_EQ(param(5, c.id)->listenerCount(), param(7, c.id)->listenerCount());

        page.frame->removeView(control, true);
        // The next control binds to the pad selected when it is made, and the first check expects
        // pad 5.
        controller().selectPad(5);
    }
}

TEST_F(PadFollowingTest, ACopyIsNotRegisteredAndDestroyedControlsLetGo) {
    // Counted before any control exists, so each round must come back to exactly this number.
    const int32_t before = param(5, kAttackTime)->listenerCount();
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        CControl* control = c.make(&controller());
        CView* copy = control->newCopy();
        EXPECT_STREQ(copy->getClassName(), control->getClassName());
        // Neither view was added to a frame, so the test holds both references and has to release
        // them itself. The copy goes first, while the original is still alive.
        copy->release();
        control->release();
        // Neither the copy nor the destroyed control hears pad changes any more.
        controller().selectPad(1);
        // Leaving pad 5 and coming back would make a control that is still registered bind to pad
        // 5 again, which would lift the count above the one taken at the start.
        controller().selectPad(5);
        EXPECT_EQ(param(5, kAttackTime)->listenerCount(), before);
    }
}

TEST_F(PadFollowingTest, EditsReachOnlyTheFollowedPad) {
    auto* button = new CListeningSwitch(CRect(0, 0, 20, 20), kVcaOn, nullptr, 10, false, &controller());
    page.frame->addView(button);
    // The switch was made on pad 5 and must have moved by the time of the click, or the edit would
    // land there.
    controller().selectPad(3);
    const float padFive = param(5, kVcaOn)->getValue();
    const bool wasOn = param(3, kVcaOn)->getValueBool();
    CPoint inside(5, 5);
    // Sent through the frame, so the switch is found by position: 5, 5 lies inside its 20 by 20
    // rect.
    click(page.frame, inside);
    EXPECT_NE(param(3, kVcaOn)->getValueBool(), wasOn);
    EXPECT_EQ(param(5, kVcaOn)->getValue(), padFive);
}

TEST_F(PadFollowingTest, OptionMenuShowsTheEntryOfThePlainValue) {
    // Only the first four names are passed, so the valid entries are 0 to 3 although the parameter
    // goes further.
    auto* menu = new CListeningOptionMenu(CRect(0, 0, 80, 12), kFilterType, kFilterTypes, 4, &controller());
    page.frame->addView(menu);
    EXPECT_EQ(menu->getStyle(), 1024);
    struct Case {
        float value;
        int32_t entry;
    } const cases[] = {{2.98f, 3}, {1.0f, 1}, {0.0f, 0}, {7.0f, 0}}; // beyond the last entry: unchanged
    // The order matters: 7 lies past the four entries and leaves the position at 0, set by the
    // case before it. The value 2.98 gives entry 3, so it is rounded to the nearest; cutting it
    // off would give 2.
    for (const Case& c : cases) {
        param(5, kFilterType)->setValue(c.value);
        EXPECT_EQ(menu->getCurrentPosition(), c.entry) << c.value;
    }
    // Choosing an entry writes its index on the followed pad, inside one gesture.
    controller().selectPad(4);
    // Queued before the press, because the headless window answers the menu while the press is
    // being handled.
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(2);
    CPoint inside(5, 5);
    press(page.frame, inside, kLButton);
    EXPECT_EQ(param(4, kFilterType)->getValue(), 2.0f);
}

class CurveDisplayTest : public PadFollowingTest {
protected:
    CurveDisplayTest() {
        curve = new CListeningCurveDisplay(CRect(0, 0, 100, 100), kVelocityCurve, &controller());
        page.frame->addView(curve);
        // Drawn once so that the handle has its place before a test reads or presses it.
        page.frame->draw(nullptr);
    }
    // Belongs to the frame after addView; the fixture only points to it.
    CListeningCurveDisplay* curve = nullptr;
};

TEST_F(CurveDisplayTest, TheHandleSitsOnTheCurveAndOnlyItTakesTheDrag) {
    // A straight curve has its handle in the middle of the diagonal over the scale's figures.
    EXPECT_DOUBLE_EQ(curve->getHandleRect().getWidth(), 9.0);
    // The handle is 9 wide, so adding 4.5 to its left and top gives its centre. That centre is at
    // 45 and not 50 in the 100 high view because the diagonal stands above the figures.
    EXPECT_DOUBLE_EQ(curve->getHandleRect().left + 4.5, 50.0);
    EXPECT_DOUBLE_EQ(curve->getHandleRect().top + 4.5, 45.0);
    // Level with the handle but well left of it, as the handle spans 45.5 to 54.5.
    CPoint beside(10, 45);
    EXPECT_EQ(press(curve, beside, kLButton), kMouseEventNotHandled);
    CPoint onHandle(50, 45);
    // Shift makes the curve refuse the press even on the handle.
    EXPECT_EQ(press(curve, onHandle, kLButton | kShift), kMouseEventNotHandled);
}

TEST_F(CurveDisplayTest, DraggingDownRaisesTheValueAndSnapsToTheMiddle) {
    Nubra::ParameterProperty* p = param(5, kVelocityCurve);
    CPoint onHandle(50, 45);
    // An assertion that stops the test, since the moves below mean nothing unless the press
    // started a drag.
    ASSERT_EQ(press(curve, onHandle, kLButton), kMouseEventHandled);
    move(curve, CPoint(50, 65), kLButton);
    // The drag starts at 0.5 and each unit downwards adds 0.005, so 20 units from 45 to 65 give
    // 0.6.
    EXPECT_NEAR(p->getValueNormalized(), 0.5 + 20 * 0.005, 1e-4);
    EXPECT_FLOAT_EQ(curve->getCurveValue(), p->getValue());
    CPoint nearMiddle(50, 47); // 0.51: within the snap of the middle
    move(curve, nearMiddle, kLButton);
    EXPECT_FLOAT_EQ(p->getValueNormalized(), 0.5f);
    // 355 units below the press would give 0.5 + 1.775 = 2.275, so the value is held at 1.
    CPoint far(50, 400);
    move(curve, far, kLButton);
    EXPECT_FLOAT_EQ(p->getValueNormalized(), 1.0f);
    release(curve, far, 0);
    // The handle now sits where the bent curve passes.
    page.frame->draw(nullptr);
    EXPECT_NE(curve->getHandleRect().top + 4.5, 45.0);
}

// The scale's figures ("0", "64", "127") and the curve drawn in a colour of its own, at either bend
// and straight: no pixel of the curve lies in the box of a figure's letters.
TEST_F(CurveDisplayTest, TheCurveLeavesTheScaleFiguresClear) {
    using testing_support::framePixel;
    using testing_support::Rgba;
    // Pure green sets the curve apart from the figures by colour: it fails the figure test through
    // its red of 0 and its green above 229.
    curve->setCurveColour(CColor{0, 255, 0, 255});
    Nubra::ParameterProperty* p = param(5, kVelocityCurve);
    const CRect r = curve->getViewSize();
    for (const float bend : {0.0f, 0.5f, 1.0f}) {
        p->setNormalizedValueAll(bend);
        // Marks the frame dirty so that the new bend is in the pixels before they are read.
        page.frame->setDirty(true);
        page.frame->draw(nullptr);
        const auto isFigure = [](const Rgba& c) { return c.r > 120 && c.b < 80 && c.g < 230; };
        const auto isCurve = [](const Rgba& c) { return c.g > 150 && c.r < 100 && c.b < 100; };
        // The figures' boxes: columns of their ink, split where a gap of more than four runs.
        std::vector<CRect> boxes;
        // Columns form the outer loop because boxes are split by horizontal gaps; going row by row
        // would jump back to the left and mix up the figures.
        for (int x = int(r.left); x < int(r.right); ++x)
            for (int y = int(r.top); y < int(r.bottom); ++y) {
                if (!isFigure(framePixel(*page.frame, x, y)))
                    continue;
                // The right edge is one past the last inked column. Ink in column 10 gives a right
                // edge of 11, so column 15 still joins the box and column 16 starts a new one.
                if (boxes.empty() || x > boxes.back().right + 4)
                    boxes.push_back(CRect(x, y, x + 1, y + 1));
                CRect& box = boxes.back();
                // Grows the box to take in this pixel. The type is spelled out because the edges
                // are doubles and the loop counters ints, which std::min and std::max cannot
                // deduce together.
                box = CRect(std::min<double>(box.left, x), std::min<double>(box.top, y), std::max<double>(box.right, x + 1),
                            std::max<double>(box.bottom, y + 1));
            }
        // Also guards the loop below, which would pass without checking a pixel if no figure were
        // found.
        EXPECT_EQ(boxes.size(), 3u) << "bend " << bend;
        for (const CRect& box : boxes)
            for (int y = int(box.top); y < int(box.bottom); ++y)
                for (int x = int(box.left); x < int(box.right); ++x)
                    EXPECT_FALSE(isCurve(framePixel(*page.frame, x, y)))
                        << "curve at " << x << "," << y << " in a figure's box, bend " << bend;
    }
}

TEST_F(CurveDisplayTest, AMiddleClickAnywhereResetsTheParameter) {
    Nubra::ParameterProperty* p = param(5, kVelocityCurve);
    // Moved to the top first, so that the reset has something to undo.
    p->setValue(p->getMax());
    // Far from the handle: the middle button resets from anywhere in the view, while the left one
    // needs the handle.
    CPoint corner(2, 2);
    EXPECT_EQ(press(curve, corner, kMButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(p->getValue(), p->getDefault());
}

class GuiModifierFieldTest : public PadFollowingTest {
protected:
    GuiModifierFieldTest() {
        CListeningTextEdit::CInfo info;
        info.size = CRect(0, 0, 100, 12);
        info.parameterId = CDrumPadController::kGuiModifierCodes[0];
        info.controller = &controller();
        // The field has two parameters: the name from the info, shown at rest, and the modifier's
        // value, which takes over while it moves.
        field = new CGuiDialListeningTextEdit(info, kGuiModifier1);
        page.frame->addView(field);
    }
    Nubra::ParameterProperty* nameOf(int32_t pad) {
        // The name can only be fetched for the selected pad, so the pad is switched for the lookup
        // and then set back to 5. The field follows along both ways.
        controller().selectPad(pad);
        Nubra::ParameterProperty* name = controller().getCurrentPadParameter(CDrumPadController::kGuiModifierCodes[0]);
        controller().selectPad(5);
        return name;
    }
    CGuiDialListeningTextEdit* field = nullptr;
};

TEST_F(GuiModifierFieldTest, ShowsTheValueWhileItMovesThenTheNameAgain) {
    Nubra::ParameterProperty* name = controller().getCurrentPadParameter(CDrumPadController::kGuiModifierCodes[0]);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(field->getParameterProperty(), name);
    EXPECT_FALSE(field->isShowingValue());

    param(5, kGuiModifier1)->setNormalizedValueAll(0.75f);
    EXPECT_TRUE(field->isShowingValue());
    EXPECT_EQ(field->getParameterProperty(), param(5, kGuiModifier1));
    field->onTimer(300);
    param(5, kGuiModifier1)->setNormalizedValueAll(0.5f); // a further move restarts the wait
    field->onTimer(300);
    EXPECT_TRUE(field->isShowingValue());
    // The wait counts from the last move: the value is still shown after 300 and gone after 300 +
    // 250 = 550. Without the restart, the 600 already passed above would have ended it earlier.
    field->onTimer(250);
    EXPECT_FALSE(field->isShowingValue());
    EXPECT_EQ(field->getParameterProperty(), name);

    // A click returns to the name at once.
    param(5, kGuiModifier1)->setNormalizedValueAll(0.25f);
    CPoint inside(5, 5);
    press(field, inside, kLButton);
    EXPECT_FALSE(field->isShowingValue());
    EXPECT_EQ(field->getParameterProperty(), name);
}

TEST_F(GuiModifierFieldTest, FollowsThePadsModifier) {
    // Fetched before pad 2 is selected, because nameOf leaves pad 5 selected.
    Nubra::ParameterProperty* nameTwo = nameOf(2);
    controller().selectPad(2);
    EXPECT_EQ(field->getParameterProperty(), nameTwo);
    // Pad 5 is no longer followed, so its modifier must not bring up the value; the same move on
    // pad 2 must.
    param(5, kGuiModifier1)->setNormalizedValueAll(0.9f);
    EXPECT_FALSE(field->isShowingValue());
    param(2, kGuiModifier1)->setNormalizedValueAll(0.9f);
    EXPECT_TRUE(field->isShowingValue());
}

TEST_F(PadFollowingTest, KnobWithValueFieldIsSteppedForListParameters) {
    auto* container = new CViewContainer(CRect(0, 0, 400, 200), page.frame);
    page.frame->addView(container);
    struct Case {
        int32_t id;
        bool stepped;
    } const cases[] = {{kAttackTime, false}, {kFilterType, true}};
    for (const Case& c : cases) {
        // Both start as null in each round, so the assertions show that the call filled them in.
        CListeningAnimKnob* knob = nullptr;
        CListeningTextEdit* field = nullptr;
        addKnobWithValueField(container, CPoint(10, 10), CRect(0, 60, 60, 72), c.id, 10, &controller(), &knob, &field);
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(knob->isStepped(), c.stepped) << c.id;
        EXPECT_EQ(knob->getParameterProperty(), param(5, c.id));
        EXPECT_EQ(field->getParameterProperty(), param(5, c.id));
        // The knob is given only its corner point, while the field takes its rect exactly as
        // passed.
        EXPECT_EQ(knob->getViewSize().left, 10.0);
        EXPECT_EQ(field->getViewSize(), CRect(0, 60, 60, 72));
    }
}

} // namespace
