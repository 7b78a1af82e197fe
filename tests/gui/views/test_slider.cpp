// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/slider.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::Gesture;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// The sliders share one parameter with the range 0..1 and the default 0.7, and one opaque yellow
// handle of 20 x 20 that is easy to find in the drawn pixels.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        testing_support::makeParameter(property, "Level", 2, 0.0f, 1.0f, 0.7f);
        property.setValue(0.0f);
        editor.open(nullptr);
        frame = editor.getFrame();
        handle = new CBitmap;
        handle->setSize(20, 20);
        CDrawContext* c = handle->getDrawContext();
        c->setFillColor(CColor{255, 255, 0, 255});
        c->drawRect(CRect(0, 0, 20, 20), 1);
    }
    ~SliderTest() override {
        // The editor closes first, because its sliders use the handle and the property. The
        // fixture then gives up its own reference to the bitmap.
        editor.close();
        handle->release();
    }
    Tovik_Slider* add(int32_t orientation, const CRect& size, bool inverted = false) {
        Tovik_Slider::CInfo info;
        info.size = size;
        info.property = &property;
        info.handle = handle;
        info.orientation = orientation;
        info.inverted = inverted;
        // Taken from the fixture, so a test has to set snapOn before it calls add().
        info.snapOn = snapOn;
        info.snapWidth = 0.05f;
        info.create();
        frame->addView(info.view);
        return static_cast<Tovik_Slider*>(info.view);
    }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 200};
    Nubra::ParameterProperty property;
    CFrame* frame = nullptr;
    CBitmap* handle = nullptr;
    bool snapOn = false;
};

// The travel is that of the handle's centre: half a handle in from either end, 10..90. A click at
// 70 gives (70 - 10) / 80 = 0.75, and clicks beyond the travel are clamped.
TEST_F(SliderTest, TrackClicksSetTheValueWithinTheTravel) {
    auto* slider = add(Tovik_Slider::kHorizontal, CRect(0, 0, 100, 20));
    EXPECT_EQ(slider->getTravel(), CRect(10, 0, 90, 0));
    struct Case {
        double x;
        float value;
    };
    for (const Case& c : {Case{70, 0.75f}, Case{50, 0.5f}, Case{5, 0.0f}, Case{99, 1.0f}}) {
        // Moves the handle away from the click, since a click on the handle would catch it instead
        // of setting a value. At 0.99 it covers about 79..99, which is clear of 5, 50 and 70 but
        // not of 99, so that case starts from 0.
        property.setValue(0.99f);
        if (c.x > 90)
            property.setValue(0.0f);
        click(frame, CPoint(c.x, 10));
        EXPECT_NEAR(property.getValue(), c.value, 1e-5) << c.x;
    }
    EXPECT_EQ(host.kinds().front(), Gesture::kBegin);
    EXPECT_EQ(host.kinds().back(), Gesture::kEnd);
}

// At 0.5 the handle covers 40..60, so 55 catches it 5 off its centre. A jump to the pointer would
// give 45 / 80 = 0.5625; the value stays 0.5 instead, and the move of 20 adds 20 / 80 = 0.25.
TEST_F(SliderTest, CatchingTheHandleOffCentreKeepsTheOffset) {
    property.setValue(0.5f);
    add(Tovik_Slider::kHorizontal, CRect(0, 0, 100, 20));
    press(frame, CPoint(55, 10), kLButton);
    EXPECT_FLOAT_EQ(property.getValue(), 0.5f);
    CPoint moved(75, 10);
    move(frame, moved, kLButton);
    EXPECT_NEAR(property.getValue(), 0.75f, 1e-5);
    release(frame, moved, 0);
}

// Inversion lies between slider and parameter: a parameter value of 0.25 is 0.75 on the slider.
// The handle's centre is then at 10 + 0.75 * 100 = 85 and its top at 75, so the area above 70
// stays untouched.
TEST_F(SliderTest, InvertedVerticalSendsOneAtTheTop) {
    auto* slider = add(Tovik_Slider::kVertical, CRect(0, 0, 20, 120), true);
    EXPECT_EQ(slider->getTravel(), CRect(0, 10, 0, 110));
    click(frame, CPoint(10, 2));
    EXPECT_FLOAT_EQ(property.getValue(), 1.0f);
    click(frame, CPoint(10, 118));
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
    property.setValue(0.25f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    frame->draw(nullptr);
    // The handle sits three quarters of the way down.
    EXPECT_EQ(testing_support::framePixel(*frame, 10, 85), (testing_support::Rgba{255, 255, 0, 255}));
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 20, 70, {0, 0, 0, 0}), 0);
}

// The width of 0.05 applies to either side of 0.5, which is 4 units of the 80-long travel: 46..54,
// ends included. Outside the zone the value is the plain position, not squeezed: 45.9 gives 35.9 /
// 80 = 0.44875.
TEST_F(SliderTest, SnapZoneHoldsItsCentre) {
    snapOn = true;
    add(Tovik_Slider::kHorizontal, CRect(0, 0, 100, 20));
    struct Case {
        double x;
        float value;
    };
    for (const Case& c : {Case{46, 0.5f}, Case{54, 0.5f}, Case{46.01, 0.5f}, Case{45.9, 0.44875f}, Case{54.8, 0.56f},
                          Case{30, 0.25f}}) {
        property.setValue(0.0f);
        click(frame, CPoint(c.x, 10));
        EXPECT_NEAR(property.getValue(), c.value, 1e-4) << c.x;
    }
}

TEST_F(SliderTest, OtherButtonsAreTakenAndIgnoredAndResetNeedsAParameter) {
    auto* slider = add(Tovik_Slider::kHorizontal, CRect(0, 0, 100, 20));
    EXPECT_EQ(click(frame, CPoint(50, 10), kRButton), kMouseEventHandled);
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
    EXPECT_TRUE(host.gestures.empty());
    EXPECT_EQ(click(frame, CPoint(50, 10), kMButton), kMouseEventHandledNoTracking);
    EXPECT_FLOAT_EQ(property.getValue(), 0.7f);
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kEnd}));
    (void)slider;
    Tovik_Slider::CInfo bare;
    bare.size = CRect(0, 50, 100, 70);
    bare.handle = handle;
    bare.create();
    frame->addView(bare.view);
    host.gestures.clear();
    EXPECT_EQ(click(frame, CPoint(50, 60), kLButton | kControl), kMouseEventHandledNoTracking);
    EXPECT_TRUE(host.gestures.empty());
}

// A notch is a tenth of the range and shift makes it a hundredth: 0.5 - 0.1 = 0.4, then 0.4 +
// 0.01. Outside the slider no view takes the wheel, and the frame returns false.
TEST_F(SliderTest, WheelMovesAgainstItsSign) {
    property.setValue(0.5f);
    add(Tovik_Slider::kHorizontal, CRect(0, 0, 100, 20));
    EXPECT_TRUE(frame->onWheel(CPoint(50, 10), 1.0f, 0));
    EXPECT_NEAR(property.getValue(), 0.4f, 1e-5);
    frame->onWheel(CPoint(50, 10), -1.0f, kShift);
    EXPECT_NEAR(property.getValue(), 0.41f, 1e-5);
    EXPECT_FALSE(frame->onWheel(CPoint(150, 150), 1.0f, 0));
}

// With no travel left, the position formula would divide by a width of 0. The value must come out
// as 0; a NaN would fail the comparison as well.
TEST_F(SliderTest, HandleAsWideAsTheViewNeverDividesByZero) {
    auto* slider = add(Tovik_Slider::kHorizontal, CRect(0, 0, 20, 20));
    EXPECT_EQ(slider->getTravel().getWidth(), 0.0);
    click(frame, CPoint(15, 10));
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
}

} // namespace
