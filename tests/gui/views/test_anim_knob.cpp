// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/anim_knob.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::drag;
using testing_support::Gesture;
using testing_support::move;
using testing_support::pixelSteps;
using testing_support::press;
using testing_support::release;
using testing_support::Rgba;

namespace {

// A strip of count images of 40 x 40; image red is red, image green is green, the rest black.
CBitmap* makeStrip(int count, int red, int green, int width = 40, int imageHeight = 40) {
    // Later rectangles cover earlier ones, so black has to be painted first. Image n occupies the
    // rows from n × imageHeight up to (n + 1) × imageHeight: with images 40 high, image 50 starts
    // at row 2000. The caller owns the returned reference.
    auto* strip = new CBitmap;
    strip->setSize(uint32_t(width), uint32_t(count * imageHeight));
    CDrawContext* c = strip->getDrawContext();
    c->setFillColor(CColor{0, 0, 0, 255});
    c->drawRect(CRect(0, 0, width, count * imageHeight), 1);
    c->setFillColor(CColor{255, 0, 0, 255});
    c->drawRect(CRect(0, red * imageHeight, width, (red + 1) * imageHeight), 1);
    c->setFillColor(CColor{0, 255, 0, 255});
    c->drawRect(CRect(0, green * imageHeight, width, (green + 1) * imageHeight), 1);
    return strip;
}

class AnimatedKnobTest : public ::testing::Test {
protected:
    AnimatedKnobTest() {
        // The default of 0.25 differs from the value of 0 set next, so a reset can be told apart
        // from a knob that simply never moved.
        testing_support::makeParameter(property, "Gain", 8, 0.0f, 1.0f, 0.25f);
        property.setValue(0.0f);
        editor.open(nullptr);
        frame = editor.getFrame();
        // With 101 images, value × 100 is the image number: 0.5 shows red image 50 and 0.51 shows
        // green image 51.
        strip = makeStrip(101, 50, 51);
    }
    ~AnimatedKnobTest() override {
        editor.close();
        strip->release();
    }
    // Overwrites the size, property, background and strip layout in the info, so a test can only
    // choose the other settings beforehand. Tests that need another strip or no property call
    // create() themselves. The view exists only after create().
    Tovik_AnimKnob* add(Tovik_AnimKnob::CInfo& info) {
        info.size = CRect(20, 20, 60, 60);
        info.property = &property;
        info.background = strip;
        info.subPixmaps = 101;
        info.heightOfOneImage = 40;
        info.create();
        frame->addView(info.view);
        return static_cast<Tovik_AnimKnob*>(info.view);
    }
    // A drag down the knob's column whose first move is onto the press point itself.
    void dragKnob(double fromY, double toY, int buttons) {
        std::vector<CPoint> path = pixelSteps(CPoint(40, fromY), CPoint(40, toY));
        path.insert(path.begin(), path.front());
        drag(frame, path, buttons);
    }
    Rgba centre() {
        frame->draw(nullptr);
        return testing_support::framePixel(*frame, 40, 40);
    }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 100, 100};
    Nubra::ParameterProperty property;
    CFrame* frame = nullptr;
    CBitmap* strip = nullptr;
};

TEST_F(AnimatedKnobTest, VerticalDragCoversTheRangeInTwoHundredPixelsOrTwoThousandFine) {
    Tovik_AnimKnob::CInfo info;
    add(info);
    // Moving up raises the value. 100 pixels of the 200 for the whole range give 0.5, and with
    // shift the 200 pixels further down are only a tenth of 2000, giving 0.1.
    dragKnob(40, -60, kLButton);
    EXPECT_FLOAT_EQ(property.getValue(), 0.5f);
    // Half way up the strip shows its red image 50.
    EXPECT_EQ(centre(), (Rgba{255, 0, 0, 255}));
    property.setValue(0.0f);
    // Removes the first drag's gestures, so that front() is the begin of the drag that follows.
    host.gestures.clear();
    dragKnob(40, -160, kLButton);
    EXPECT_FLOAT_EQ(property.getValue(), 1.0f);
    EXPECT_EQ(centre(), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(host.gestures.front(), (Gesture{Gesture::kBegin, 8, 0.0f}));
    // The end carries 0 although the knob stands at 1, so the final value has to be taken from the
    // last perform.
    EXPECT_EQ(host.gestures.back(), (Gesture{Gesture::kEnd, 8, 0.0f}));
    property.setValue(0.0f);
    dragKnob(40, -160, kLButton | kShift);
    EXPECT_NEAR(property.getValue(), 0.1f, 1e-4);
}

TEST_F(AnimatedKnobTest, SnapZoneHoldsTheCentreForTwiceItsWidth) {
    property.setValue(0.8f);
    Tovik_AnimKnob::CInfo info;
    info.snapOn = true;
    auto* knob = add(info);
    CPoint p(40, 40);
    press(frame, p, kLButton);
    // The drag starts at 0.83, past the zone's width, and reaches the zone's top after 60 pixels.
    const auto at = [&](double dy) {
        move(frame, CPoint(40, 40 + dy), kLButton);
        return knob->getValue();
    };
    // The raw position falls by 1/200 per pixel from 0.83. Above 0.53 the knob shows the raw
    // position less 0.03, from 0.53 to 0.47 it shows 0.5, and below that the raw position plus
    // 0.03. After 40 pixels 0.63 gives 0.6, after 72 pixels 0.47 still gives 0.5, and after 80
    // pixels 0.43 gives 0.46. Both edges of the zone thus join without a jump.
    EXPECT_NEAR(at(40), 0.6f, 1e-4);
    EXPECT_NEAR(at(58), 0.51f, 1e-4);
    EXPECT_FLOAT_EQ(at(60), 0.5f);
    EXPECT_FLOAT_EQ(at(72), 0.5f);
    EXPECT_NEAR(at(74), 0.49f, 1e-4);
    EXPECT_NEAR(at(80), 0.46f, 1e-4);
    release(frame, p, 0);
}

TEST_F(AnimatedKnobTest, SteppedKnobSendsWholePlainValues) {
    property.setMin(1.0f);
    property.setMax(5.0f);
    property.setValue(1.0f);
    Tovik_AnimKnob::CInfo info;
    info.stepped = true;
    info.stepCount = 5;
    auto* knob = add(info);
    std::vector<float> seen;
    CPoint p(40, 40);
    press(frame, p, kLButton);
    for (int y = 40; y >= -160; --y) {
        move(frame, CPoint(40, y), kLButton);
        // Records only changes, so the final list shows both the order of the values and that no
        // fraction was sent on the way.
        if (seen.empty() || seen.back() != property.getValue())
            seen.push_back(property.getValue());
        // Five steps have four gaps between them, so the knob's own value has to be a multiple of
        // 0.25.
        EXPECT_FLOAT_EQ(knob->getValue() * 4, std::round(knob->getValue() * 4));
    }
    release(frame, p, 0);
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(AnimatedKnobTest, SteppedKnobShowsTheStepItsPropertysReadingPlays) {
    using ValueForm::Reading;
    property.setMin(1.0f);
    property.setMax(5.0f);
    Tovik_AnimKnob::CInfo info;
    info.stepped = true;
    info.stepCount = 5;
    auto* knob = add(info);
    const struct {
        // kWholeNumber forgives a small shortfall, taking 2.99 as 3, but cuts 2.6 down to 2.
        // kTruncated cuts even 3.99 down to 3, and kNearest rounds 2.5 up to 3. Subtracting the
        // minimum of 1 gives the step.
        Reading reading;
        float value;
        float step; // counted from the minimum
    } cases[] = {{Reading::kWholeNumber, 2.99f, 2},
                 {Reading::kWholeNumber, 2.6f, 1},
                 {Reading::kTruncated, 3.99f, 2},
                 {Reading::kNearest, 2.5f, 2},
                 {Reading::kNearest, 2.49f, 1}};
    for (const auto& c : cases) {
        // Set before the value, because the knob takes its step from the reading in force when the
        // value arrives.
        property.setValueReading(c.reading);
        property.setValue(c.value);
        EXPECT_FLOAT_EQ(knob->getValue() * 4, c.step) << c.value;
    }
}

TEST_F(AnimatedKnobTest, StepCountBelowTwoLeavesTheKnobContinuous) {
    for (int count : {0, 1}) {
        property.setValue(0.0f);
        Tovik_AnimKnob::CInfo info;
        info.stepped = true;
        info.stepCount = count;
        auto* knob = add(info);
        EXPECT_FALSE(knob->isStepped());
        dragKnob(40, -10, kLButton);
        EXPECT_NEAR(property.getValue(), 0.25f, 1e-4) << count;
        EXPECT_NEAR(knob->getValue(), 0.25f, 1e-4);
        // The next round puts its knob in the same place, and the presses have to reach that one
        // alone.
        frame->removeView(knob);
    }
}

TEST_F(AnimatedKnobTest, NeighbouringImagesCrossFade) {
    property.setValue(0.5f);
    Tovik_AnimKnob::CInfo info;
    add(info);
    EXPECT_EQ(centre(), (Rgba{255, 0, 0, 255}));
    // 0.505 × 100 is 50.5, so red image 50 and green image 51 each contribute half, about 127.
    property.setValue(0.505f);
    const Rgba mixed = centre();
    EXPECT_NEAR(mixed.r, 127, 2);
    EXPECT_NEAR(mixed.g, 127, 2);
    EXPECT_EQ(mixed.b, 0);
    testing_support::dumpFramePng(*frame, "anim_knob_crossfade");
}

TEST_F(AnimatedKnobTest, ShortStripIsCutNotReadPast) {
    // Red is the last of the three images, so at value 1 the picture ends exactly where the strip
    // does, while the view asks for 40 x 40 pixels.
    CBitmap* narrow = makeStrip(3, 2, 1, 10, 10);
    Tovik_AnimKnob::CInfo info;
    info.size = CRect(20, 20, 60, 60);
    info.background = narrow;
    info.subPixmaps = 3;
    info.heightOfOneImage = 10;
    info.create();
    frame->addView(info.view);
    auto* knob = static_cast<Tovik_AnimKnob*>(info.view);
    knob->setValue(1.0f);
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::framePixel(*frame, 25, 25), (Rgba{255, 0, 0, 255}));
    // Outside the strip's 10 x 10 the knob's buffer stays empty.
    EXPECT_EQ(testing_support::countDiffering(*frame, 31, 20, 60, 60, {0, 0, 0, 0}), 0);
    EXPECT_EQ(testing_support::countDiffering(*frame, 20, 31, 60, 60, {0, 0, 0, 0}), 0);
    narrow->release();
}

// A box taller than one picture shows the value's picture alone, not the next ones under it.
TEST_F(AnimatedKnobTest, ABoxTallerThanAPictureShowsOnePicture) {
    // Green lies directly below the red image shown. Copying the full 20 rows of the box would
    // bring it into the area that has to stay empty.
    CBitmap* small = makeStrip(3, 0, 1, 10, 10);
    Tovik_AnimKnob::CInfo info;
    info.size = CRect(20, 20, 40, 40);
    info.background = small;
    info.subPixmaps = 3;
    info.heightOfOneImage = 10;
    info.create();
    frame->addView(info.view);
    static_cast<Tovik_AnimKnob*>(info.view)->setValue(0.0f);
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::framePixel(*frame, 25, 25), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(testing_support::countDiffering(*frame, 20, 31, 40, 40, {0, 0, 0, 0}), 0);
    small->release();
}

TEST_F(AnimatedKnobTest, CircularHitIgnoresTheCorners) {
    Tovik_AnimKnob::CInfo info;
    auto* knob = add(info);
    // The circle has its centre at (40, 40) and a radius of 20. The point 19 pixels above it is
    // inside, while (22, 22) is about 25.5 pixels away and so outside, although the view's
    // rectangle contains it.
    EXPECT_TRUE(knob->hitTest(CPoint(40, 40)));
    EXPECT_TRUE(knob->hitTest(CPoint(40, 21)));
    EXPECT_FALSE(knob->hitTest(CPoint(22, 22)));
    CPoint corner(22, 22);
    EXPECT_EQ(press(frame, corner, kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(host.gestures.empty());
}

TEST_F(AnimatedKnobTest, SpringBackResetsAtReleaseEvenOutside) {
    Tovik_AnimKnob::CInfo info;
    info.resetOnRelease = true;
    add(info);
    press(frame, CPoint(40, 40), kLButton);
    // 340 pixels up is more than the whole range, so the value has to stop at 1. The point is also
    // far outside the view, and the release still has to reach the knob.
    CPoint far(40, -300);
    move(frame, far, kLButton);
    EXPECT_FLOAT_EQ(property.getValue(), 1.0f);
    release(frame, far, 0);
    EXPECT_FLOAT_EQ(property.getValue(), 0.25f);
    // Guards the index below: size() is unsigned, and subtracting 2 from a shorter list would wrap
    // around.
    ASSERT_GE(host.gestures.size(), 3u);
    // The default has to be sent before the gesture ends, so that the host receives it as part of
    // the same edit.
    EXPECT_FLOAT_EQ(host.gestures[host.gestures.size() - 2].value, 0.25f);
    EXPECT_EQ(host.gestures.back().kind, Gesture::kEnd);
}

TEST_F(AnimatedKnobTest, InactiveKnobDrawsFaintlyAndIgnoresTheWheel) {
    property.setValue(0.5f);
    Tovik_AnimKnob::CInfo info;
    auto* knob = add(info);
    knob->setActive(false);
    const Rgba faint = centre();
    EXPECT_NEAR(faint.r, 60, 2);
    EXPECT_FALSE(frame->onWheel(CPoint(40, 40), 1.0f, 0));
    knob->setActive(true);
    EXPECT_TRUE(frame->onWheel(CPoint(40, 40), 1.0f, 0));
    // One wheel step adds 0.1. Had the inactive knob taken the first turn as well, the value would
    // be 0.7.
    EXPECT_NEAR(property.getValue(), 0.6f, 1e-5);
    EXPECT_EQ(host.kinds(), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kPerform, Gesture::kEnd}));
}

TEST_F(AnimatedKnobTest, HostChangeJumpsTheValueAndEasesTheDrawing) {
    Tovik_AnimKnob::CInfo info;
    info.easing = true;
    auto* knob = add(info);
    // Settles the shown value at 0, so that the easing below has a known start.
    frame->draw(nullptr);
    property.setValue(0.8f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(knob->getShownValue(), 0.0f);
    frame->draw(nullptr);
    // Each draw covers half of the remaining distance: 0 to 0.4, then to 0.6, then to 0.7.
    EXPECT_FLOAT_EQ(knob->getShownValue(), 0.4f);
    frame->draw(nullptr);
    EXPECT_FLOAT_EQ(knob->getShownValue(), 0.6f);
    // The loop ends early only on exact equality, and a limit of 20 draws keeps a knob that never
    // arrives from hanging the test.
    for (int i = 0; i < 20 && knob->getShownValue() != 0.8f; ++i)
        frame->draw(nullptr);
    EXPECT_FLOAT_EQ(knob->getShownValue(), 0.8f);
    // Once the value is reached no further redraw may be pending, or the knob would keep the frame
    // drawing forever.
    EXPECT_FALSE(knob->isDirty());
}

TEST_F(AnimatedKnobTest, ResetGestureGoesToTheDefaultWithoutEasing) {
    property.setValue(0.9f);
    Tovik_AnimKnob::CInfo info;
    info.easing = true;
    auto* knob = add(info);
    // The result without tracking means that the click is complete in itself and no drag follows
    // from it.
    EXPECT_EQ(press(frame, CPoint(40, 40), kLButton | kControl), kMouseEventHandledNoTracking);
    // A linked knob resets to its parameter's default.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(knob->getShownValue(), 0.25f);
    EXPECT_FLOAT_EQ(property.getValue(), 0.25f);
}

} // namespace

TEST(KnobStepCount, OnlyIntegerParametersAreStepped) {
    struct Case {
        int32_t unitCode;
        float minimum, maximum;
        int32_t steps;
    };
    // An integer range counts both of its ends, maximum - minimum + 1: 0 to 11 gives 12 and -24 to
    // 24 gives 49. The other units give 0 even over the same range of 0 to 1, and a step count of
    // 0 leaves a knob continuous.
    const Case cases[] = {{Nubra::kUnitInteger, 0.0f, 11.0f, 12},   {Nubra::kUnitInteger, 0.0f, 1.0f, 2},
                          {Nubra::kUnitInteger, -24.0f, 24.0f, 49}, {Nubra::kUnitPercentOfRange, 0.0f, 1.0f, 0},
                          {Nubra::kUnitOnOff, 0.0f, 1.0f, 0},       {Nubra::kUnitText, 0.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        Nubra::ParameterProperty property;
        property.setUnitCode(c.unitCode);
        property.setMin(c.minimum);
        property.setMax(c.maximum);
        EXPECT_EQ(Tovik::knobStepCount(&property), c.steps) << c.unitCode << " " << c.maximum;
    }
    EXPECT_EQ(Tovik::knobStepCount(nullptr), 0);
}
