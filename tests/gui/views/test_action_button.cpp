// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/action_button.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::Gesture;
using testing_support::press;
using testing_support::release;
using testing_support::Rgba;

namespace {

// Off is pure red and on is pure green, so during a fade the green channel directly tells how much
// of the on image is showing: 128 means half.
constexpr Rgba kOff{255, 0, 0, 255};
constexpr Rgba kOn{0, 255, 0, 255};

// A 10 x 40 strip: red off image above, green on image below.
CBitmap* makeStrip() {
    // The caller receives the reference that comes with new and has to release it, as the
    // fixture's destructor does.
    auto* bitmap = new CBitmap;
    bitmap->setSize(10, 40);
    CDrawContext* c = bitmap->getDrawContext();
    c->setFillColor(CColor{255, 0, 0, 255});
    c->drawRect(CRect(0, 0, 10, 20), 1);
    c->setFillColor(CColor{0, 255, 0, 255});
    c->drawRect(CRect(0, 20, 10, 40), 1);
    return bitmap;
}

class ActionButtonTest : public ::testing::Test {
protected:
    ActionButtonTest() {
        testing_support::makeParameter(property, "Lock", 2);
        editor.open(nullptr);
        frame = editor.getFrame();
        strip = makeStrip();
    }
    ~ActionButtonTest() override {
        // Closing comes first, while the listener and the property still exist. Both are declared
        // after the editor and are therefore destroyed before it, yet buttons on its frame may be
        // linked to them.
        editor.close();
        strip->release();
    }
    Tovik_ActionButton* add(Tovik_ActionButton* button) {
        frame->addView(button);
        return button;
    }
    Rgba shown() {
        // Fades move on when the frame is drawn, so a pixel read without drawing first would show
        // the previous state.
        frame->draw(nullptr);
        return testing_support::framePixel(*frame, 25, 15);
    }

    // A point on the image of every button of these tests, where they are pressed.
    static inline const CPoint kOnImage{25, 15};

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 100, 60};
    testing_support::CRecordingListener listener;
    Nubra::ParameterProperty property;
    CFrame* frame = nullptr;
    CBitmap* strip = nullptr;
};

TEST_F(ActionButtonTest, HalfTheBitmapIsOneStateAndTheImageRectTakesClicks) {
    // The height of one state is passed as 0, so the button takes half of the strip's 40 rows. Its
    // image then covers 10 x 20 pixels at the view's top left corner, although the view itself is
    // 60 x 40.
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 80, 50), &listener, 1, strip, 0, false, 1.0f));
    EXPECT_EQ(button->getStateHeight(), 20);
    EXPECT_EQ(button->getImageRect(), CRect(20, 10, 30, 30));
    // x = 35 lies inside the view, whose right edge is 80, but beyond the image's edge at 30.
    CPoint outside(35, 15);
    press(frame, outside, kLButton);
    EXPECT_FALSE(button->getState());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(ActionButtonTest, ToggleFollowsItsParameterFromTheFirstDraw) {
    // Set before the button exists, so the button has to fetch the value when it is linked; no
    // change notice will arrive later.
    property.setValue(1.0f);
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &property, strip, 20, true, 1.0f));
    EXPECT_TRUE(button->getState());
    EXPECT_EQ(shown(), kOn);
    EXPECT_FALSE(button->isDirty());
    press(frame, kOnImage);
    EXPECT_FALSE(button->getState());
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
    release(frame, kOnImage);
    ASSERT_EQ(host.kinds(),
              (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kPerform, Gesture::kPerform, Gesture::kEnd}));
    // Index 2 is the last value sent before the gesture ends, and so the one the host is left
    // with.
    EXPECT_FLOAT_EQ(host.gestures[2].value, 0.0f);
    CTestClock::advance(400);
    EXPECT_EQ(shown(), kOff);
}

TEST_F(ActionButtonTest, MomentaryFadesInWhilePressedAndOutAfterRelease) {
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &listener, 4, strip, 20, true, 1.0f));
    button->setButtonMode(Tovik_ActionButton::kMomentary);
    // Lets any fade from the button's creation run out, so that the pictures below come from the
    // press alone.
    CTestClock::advance(1000);
    EXPECT_EQ(shown(), kOff);
    press(frame, kOnImage);
    EXPECT_TRUE(button->getState());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"value:4"}));
    // No time passes between the press and this draw, yet the on image is already half visible.
    // The fade in therefore needs only 180 more to finish, while the fade out below takes 180 to
    // reach half and 360 in all.
    const Rgba half = shown();
    EXPECT_NEAR(half.g, 128, 3);
    EXPECT_NEAR(half.r, 127, 3);
    EXPECT_TRUE(button->isDirty());
    CTestClock::advance(180);
    EXPECT_EQ(shown(), kOn);
    EXPECT_FALSE(button->isDirty());
    release(frame, kOnImage);
    EXPECT_FALSE(button->getState());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"value:4", "value:4"}));
    CTestClock::advance(180);
    EXPECT_NEAR(shown().g, 128, 3);
    CTestClock::advance(180);
    EXPECT_EQ(shown(), kOff);
}

TEST_F(ActionButtonTest, MiddleClickChangesNothingButReleaseEndsTheGesture) {
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &property, strip, 20, false, 1.0f));
    press(frame, kOnImage, kMButton);
    EXPECT_FALSE(button->getState());
    EXPECT_TRUE(host.gestures.empty());
    release(frame, kOnImage);
    // The end arrives without a begin, because the release does not ask which button was pressed.
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kEnd}));
}

TEST_F(ActionButtonTest, SwappedImagesShowTheLowerOneWhenOff) {
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &listener, 1, strip, 20, false, 1.0f));
    button->swapImages = true;
    // swapImages is a plain field, and writing it does not ask for a redraw.
    button->setDirty(true);
    EXPECT_EQ(shown(), kOn);
    press(frame, kOnImage);
    EXPECT_EQ(shown(), kOff);
}

TEST_F(ActionButtonTest, ParameterChangesStateWithoutTellingTheListener) {
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &property, strip, 20, false, 1.0f));
    button->setListener(&listener);
    property.setValue(1.0f);
    EXPECT_TRUE(button->getState());
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(shown(), kOn);
    // The button must not be used after this. The change that follows has no expectation of its
    // own: it exercises a parameter whose button has left the frame.
    frame->removeView(button);
    property.setValue(0.0f);
}

TEST_F(ActionButtonTest, ListenerButtonFadesItsOnImageOutAtFirstDraw) {
    // Puts the clock far beyond the length of a fade, so that the first draw already shows the end
    // of it.
    CTestClock::set(10000);
    auto* button = add(new Tovik_ActionButton(CRect(20, 10, 30, 30), &listener, 1, strip, 20, true, 1.0f));
    EXPECT_FLOAT_EQ(button->getAlpha(), 255.0f);
    EXPECT_EQ(shown(), kOff);
    EXPECT_FLOAT_EQ(button->getAlpha(), 0.0f);
}

} // namespace
