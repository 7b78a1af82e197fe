// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/bitmap.h"
#include "gui/views/knob.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// A knob of radius 50 at the origin, range 0..1.
class KnobTest : public ::testing::Test {
protected:
    KnobTest() {
        frame = new CFrame(CRect(0, 0, 200, 200), nullptr, nullptr);
        // The tag 9 is what the listener's entries end in, such as "begin:9".
        knob = new CKnob(CRect(0, 0, 100, 100), &listener, 9, nullptr);
        frame->addView(knob);
    }
    ~KnobTest() override { testing_support::closeFrame(frame); }
    // Leaves the knob at the given value, so a test that needs another one must set it again
    // afterwards.
    CPoint handleAt(float value) {
        knob->setValue(value);
        CPoint p;
        knob->valueToPoint(p);
        return p;
    }

    CHeadlessScope headless;
    testing_support::CRecordingListener listener;
    CFrame* frame;
    CKnob* knob;
};

TEST_F(KnobTest, DefaultAnglesPutMinimumAtHalfPastSevenAndMaximumAtHalfPastFour) {
    const CPoint minimum = handleAt(0.0f);
    EXPECT_LT(minimum.x, 50);
    EXPECT_GT(minimum.y, 50);
    // Points carry a half pixel offset, so the centre is 50.5. Equal distances left of and below
    // it put the handle on the diagonal.
    EXPECT_NEAR(minimum.x - 50.5, -(minimum.y - 50.5), 1e-3);
    const CPoint maximum = handleAt(1.0f);
    EXPECT_GT(maximum.x, 50);
    EXPECT_NEAR(maximum.y, minimum.y, 1e-3);
    const CPoint middle = handleAt(0.5f);
    EXPECT_NEAR(middle.x, 50.5, 1e-3);
    // The middle value points straight up, 3 pixels in from the top edge plus the same half pixel.
    EXPECT_NEAR(middle.y, 0.5 + 3, 1e-3);
}

TEST_F(KnobTest, PointsMapBackToValuesAndTheDeadZoneToTheNearerEnd) {
    for (float v : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f}) {
        const CPoint p = handleAt(v);
        // Takes the half pixel offset off again, so that the value comes back unchanged.
        EXPECT_NEAR(knob->pointToValue(CPoint(p.x - 0.5, p.y - 0.5)), v, 1e-3) << v;
    }
    // Both points lie in the gap at the bottom, 5 pixels either side of the centre: left reads as
    // the minimum, right as the maximum.
    EXPECT_FLOAT_EQ(knob->pointToValue(CPoint(45, 95)), 0.0f);
    EXPECT_FLOAT_EQ(knob->pointToValue(CPoint(55, 95)), 1.0f);
}

TEST_F(KnobTest, CircularDragThroughTheDeadZoneKeepsTheMaximum) {
    EXPECT_EQ(press(frame, CPoint(90, 50), kLButton), kMouseEventHandled);
    CPoint nearMax(85, 85);
    move(frame, nearMax, kLButton);
    EXPECT_GT(knob->getValue(), 0.9f);
    CPoint pastMax(15, 85);
    // Jumps across the gap to the minimum's side. The value must stop at 1 and not leap to 0.
    move(frame, pastMax, kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    release(frame, pastMax, 0);
    EXPECT_EQ(listener.events.front(), "begin:9");
    EXPECT_EQ(listener.events.back(), "end:9");
}

TEST_F(KnobTest, LinearDragWithAltAndFineShift) {
    struct Case {
        int buttons;
        float expected;
    };
    for (const Case& c : {Case{kLButton | kAlt, 0.5f}, Case{kLButton | kAlt | kShift, 0.05f}}) {
        // Each case starts from 0, so the expected value is the drag's own change: 50 right and 50
        // up gives 0.5, and a tenth of that with Shift.
        knob->setValue(0.0f);
        press(knob, CPoint(50, 50), c.buttons);
        CPoint moved(100, 0);
        move(knob, moved, c.buttons);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5) << c.buttons;
        release(knob, moved, 0);
    }
}

TEST_F(KnobTest, WheelAndArrowKeysStepByTheWheelIncrement) {
    knob->setValue(0.5f);
    frame->draw(nullptr);
    EXPECT_TRUE(knob->onWheel(CPoint(1, 1), 1.0f, 0));
    // One wheel step is 0.1, and with Shift 0.01, so 0.5 goes to 0.6 and then to 0.59. The arrow
    // key below adds the full step again: 0.69.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
    knob->onWheel(CPoint(1, 1), -1.0f, kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.59f);
    // Each wheel step is a complete edit of its own, with begin and end around the value.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"begin:9", "value:9", "end:9", "begin:9", "value:9", "end:9"}));
    CKeyCode up;
    up.virt = VKEY_UP;
    // An edit gesture gives the knob the focus; without it the arrows are not its.
    EXPECT_EQ(frame->getFocusView(), knob);
    frame->setFocusView(nullptr);
    EXPECT_EQ(knob->onKeyDown(up), -1);
    frame->setFocusView(knob);
    EXPECT_EQ(knob->onKeyDown(up), 1);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.69f);
    CKeyCode tab;
    tab.virt = VKEY_TAB;
    // Tab is declined even with the focus, which leaves it to the frame for moving the focus on.
    EXPECT_EQ(knob->onKeyDown(tab), -1);
    knob->setMouseEnabled(false);
    EXPECT_FALSE(knob->onWheel(CPoint(1, 1), 1.0f, 0));
}

TEST(AnimKnobTest, StripImagesFollowTheValue) {
    auto* strip = new CBitmap;
    strip->setSize(20, 1280);
    auto* knob = new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 0, 10, 20.0, strip);
    // The strip is 1280 high and an image 20, which gives 64 images, numbered 0 to 63.
    EXPECT_EQ(knob->getNumSubPixmaps(), 64);
    struct Case {
        float value;
        bool inverse;
        double offset;
    };
    const Case cases[] = {
        {0.999f, false, 62 * 20.0}, {1.0f, false, 63 * 20.0}, {-0.1f, false, 0.0},
        {0.0f, true, 63 * 20.0},    {1.0f, true, 0.0},        {1.5f, false, 63 * 20.0},
    };
    // The position is cut down, not rounded: 0.999 times 63 is 62.9 and picks image 62, so the
    // last image appears at full value. Values outside 0 to 1 are held at the ends, and inversion
    // counts from the other end.
    for (const Case& c : cases) {
        knob->setInverseBitmap(c.inverse);
        EXPECT_DOUBLE_EQ(knob->imageOffsetFor(c.value), c.offset) << c.value << " " << c.inverse;
    }
    // The knob was not added to a frame, so the test gives back both references itself.
    knob->release();
    strip->release();
}

} // namespace
