// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/scratch_display.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "editor/displays/loop_display.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/editor/recording_preview_renderer.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/sine_sample.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Drives the scratch display with synthetic mouse and wheel input in a headless frame and compares
// marker times, bound properties and the pad's parameters with values worked out by hand. The
// fixture fills two layers of pad 0, opens an editor, adds the container and sets a known start,
// pre-delay and range. The tests turn marker times into pixels with the display's own timeToX,
// send gestures to the frame and read the outcome back from the same parameters the display edits.
constexpr int32_t kFrames = 44100; // L = 1000 ms
// Adding kLayerStep to an id gives the same setting on the second layer, so the start is 114 on
// layer 0 and 118 on layer 1.
enum : int32_t { kStartId = 114, kPreDelayId = 115, kMinimumId = 116, kMaximumId = 117, kLayerStep = 4 };

class ScratchDisplayTest : public ::testing::Test {
protected:
    ScratchDisplayTest() {
        loadSharedBitmaps();
        // The pad keeps its own reference to each sample.
        for (int32_t layer = 0; layer < 2; ++layer) {
            ISample* sample = testing_support::makeSineSample(kFrames, layer == 0 ? 100.0 : 50.0, 0.5);
            fixture.data().getPad(0)->setSample(layer, sample);
            sample->release();
        }
        editor.open(nullptr);
        frame = editor.getFrame();
        container = new CScratchDisplayContainer(CRect(0, 0, 620, 217), frame, &controller(), &renderer);
        frame->addView(container);
        display = container->getScratchDisplay();
        display->padChanged(0);
        // Baseline for the expected values: 1000 ms of sample and 40 ms of pre-delay make 1040 ms,
        // and the start lies at 0.2 * 1040 = 208 ms. The minimum is a share of the way from the
        // start back to zero, 208 * (1 - 0.5) = 104 ms. The maximum is a share of the way on to
        // the end, 208 + 0.5 * 832 = 624 ms.
        param(kPreDelayId)->setValue(40.0f);
        param(kStartId)->setValue(0.2f);
        param(kMinimumId)->setValue(0.5f);
        param(kMaximumId)->setValue(0.5f);
        frame->draw(nullptr);
    }
    ~ScratchDisplayTest() override {
        // Closing here, in the destructor's body, happens while the renderer, the plugin and the
        // instrument fixture still exist; members are destroyed only afterwards, in reverse order
        // of declaration.
        editor.close();
        releaseSharedBitmaps();
    }
    CDrumPadController& controller() { return fixture.controller(); }
    Nubra::ParameterProperty* param(int32_t id) { return controller().getCurrentPadParameter(id); }
    CPoint onMarker(int32_t marker) const { return CPoint(display->timeToX(display->getMarkerTime(marker)), 90.0); }
    // The press is a plain left button and the release carries none, so a modifier passed in
    // buttons counts for the move alone.
    void grabAndMove(CPoint from, CPoint to, int buttons = kLButton) {
        press(frame, from, kLButton);
        move(frame, to, buttons);
        release(frame, to, 0);
        frame->draw(nullptr);
    }

    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 640, 240};
    testing_support::CRecordingPreviewRenderer renderer;
    CFrame* frame = nullptr;
    CScratchDisplayContainer* container = nullptr;
    CScratchDisplay* display = nullptr;
};

TEST_F(ScratchDisplayTest, MarkersSitOnTheSampleExtendedByThePreDelay) {
    EXPECT_EQ(display->getViewSize(), CRect(0, 0, 620, 197));
    EXPECT_DOUBLE_EQ(display->getTotalLength(), 1040.0);
    EXPECT_NEAR(display->getMarkerTime(CScratchDisplay::kStartMarker), 208.0, 1e-3);
    EXPECT_NEAR(display->getMarkerTime(CScratchDisplay::kMinimumMarker), 104.0, 1e-3);
    EXPECT_NEAR(display->getMarkerTime(CScratchDisplay::kMaximumMarker), 624.0, 1e-3);
    EXPECT_DOUBLE_EQ(renderer.lead, 40.0);
    EXPECT_DOUBLE_EQ(renderer.span, 1040.0);
    // With no reach either side the range collapses onto the start.
    param(kMinimumId)->setValue(0.0f);
    param(kMaximumId)->setValue(0.0f);
    EXPECT_DOUBLE_EQ(display->getMarkerTime(CScratchDisplay::kMinimumMarker),
                     display->getMarkerTime(CScratchDisplay::kStartMarker));
    EXPECT_DOUBLE_EQ(display->getMarkerTime(CScratchDisplay::kMaximumMarker),
                     display->getMarkerTime(CScratchDisplay::kStartMarker));
    // Three markers on one spot count as an ordered range.
    EXPECT_FALSE(display->isRangeInverted());
}

TEST_F(ScratchDisplayTest, DraggingTheMarkersSetsStartMinimumAndMaximum) {
    CPoint to(0.5 * 619.0, 90.0);
    grabAndMove(onMarker(CScratchDisplay::kStartMarker), to);
    EXPECT_NEAR(param(kStartId)->getValue(), display->xToTime(to.x) / 1040.0, 1e-5);

    // Read again because the first drag moved the start, and both ends of the range are measured
    // from it. A target at a quarter of s should give a minimum of 1 - 0.25 = 0.75.
    const double s = display->getMarkerTime(CScratchDisplay::kStartMarker);
    CPoint minTo(display->timeToX(s / 4.0), 15.0);
    grabAndMove(onMarker(CScratchDisplay::kMinimumMarker), minTo);
    EXPECT_NEAR(param(kMinimumId)->getValue(), 1.0 - display->xToTime(minTo.x) / s, 1e-5);

    // With the start near 520 ms, 900 ms gives a maximum of about 380 / 520 = 0.73.
    CPoint maxTo(display->timeToX(900.0), 90.0);
    grabAndMove(onMarker(CScratchDisplay::kMaximumMarker), maxTo);
    EXPECT_NEAR(param(kMaximumId)->getValue(), (display->xToTime(maxTo.x) - s) / (1040.0 - s), 1e-5);
}

TEST_F(ScratchDisplayTest, TheMinimumDraggedBeforeTimeZeroLengthensThePreDelay) {
    const CPoint to(-50.0, 90.0);
    // Converted before the drag, since a longer pre-delay changes the total length and with it the
    // scale of the axis.
    const double t = display->xToTime(to.x);
    // Half the distance before zero becomes the pre-delay, so only a time below -80 ms can raise
    // it above the 40 ms already set. Here t is about -84 ms, which gives 42 ms.
    ASSERT_LT(t, -80.0);
    grabAndMove(onMarker(CScratchDisplay::kMinimumMarker), to);
    EXPECT_FLOAT_EQ(param(kMinimumId)->getValue(), 1.0f);
    EXPECT_NEAR(param(kPreDelayId)->getValue(), -t / 2.0, 1e-3);
}

TEST_F(ScratchDisplayTest, SnapTakesTheFirstCrossingFromTheLeft) {
    // Frames 500 .. 515 of a rising edge: one crossing at 507 and one at 512 within the reach.
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(1000, true);
    for (int32_t i = 0; i < 1000; ++i)
        data[0][i] = 1.0f;
    // The sign changes between frames 507 and 508 and again between 511 and 512. The search
    // answers with the last frame before a change, hence 507 and 511.
    data[0][508] = data[0][509] = data[0][510] = data[0][511] = -1.0f;
    sample->setData(data);
    sample->setFrameCount(1000);
    sample->setChannels(1);
    sample->setSampleRate(1000.0f);
    // At 1000 Hz one frame lasts 1 ms, so a reach of 50 is the same number in frames and in
    // milliseconds.
    EXPECT_EQ(zeroCrossingFrame(sample, 511.0, 50.0, ZeroSearch::upward), 507);
    EXPECT_EQ(zeroCrossingFrame(sample, 511.0, 50.0, ZeroSearch::nearestFirst), 511);
    EXPECT_EQ(zeroCrossingFrame(sample, 700.0, 50.0, ZeroSearch::upward), 700) << "none within the reach";
    sample->release();

    // On the pad's sample the start lands on a crossing with control held.
    grabAndMove(onMarker(CScratchDisplay::kStartMarker), CPoint(300.3, 90.0), kLButton | kControl);
    // The parameter is a share of the 1040 ms, and 44.1 frames make a millisecond.
    const double frame = param(kStartId)->getValue() * 1040.0 * 44.1;
    const ISample* padSample = controller().getCurrentPadSample(0);
    const int32_t i = int32_t(std::lround(frame));
    // Frame i and its successor must lie on opposite sides of zero, with zero itself counted as
    // positive.
    EXPECT_NE(padSample->getData()[0][i] >= 0.0f, padSample->getData()[0][i + 1] >= 0.0f) << frame;
}

TEST_F(ScratchDisplayTest, ZoomKeepsTheAnchorAndAPadLoadLeavesIt) {
    const CPoint anchor(250.0, 90.0);
    const double before = display->xToTime(anchor.x);
    display->onWheel(anchor, 1.0f, 0);
    display->onWheel(anchor, 1.0f, 0);
    // One wheel step multiplies the zoom by 0.9, so two give 0.81.
    EXPECT_NEAR(display->getZoom(), 0.81f, 1e-6);
    EXPECT_NEAR(display->xToTime(anchor.x), before, 1e-3);
    // The bar's handle covers the visible share of the sample.
    const double expected = display->getWaveRect().getWidth() * 1000.0 / (1040.0 * display->getZoom());
    EXPECT_NEAR(container->getScrollBar()->getScrollSize().getWidth(), expected, 1e-6);
    display->padLoadEnd(0);
    EXPECT_NEAR(display->getZoom(), 0.81f, 1e-6);
    // This point lies below the display, which ends at 197, in the container's bottom strip. The
    // zoom is reset by the press; no release is sent.
    CPoint button(600, 202);
    press(frame, button, kLButton);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
}

TEST_F(ScratchDisplayTest, FollowsTheShownLayer) {
    EXPECT_EQ(display->getBoundProperty(CScratchDisplay::kStart), param(kStartId));
    controller().setCurrentSample(0, 1);
    display->padDataChanged();
    EXPECT_EQ(display->getLayer(), 1);
    EXPECT_EQ(display->getBoundProperty(CScratchDisplay::kStart), param(kStartId + kLayerStep));
    EXPECT_EQ(display->getBoundProperty(CScratchDisplay::kPreDelay), param(kPreDelayId + kLayerStep));
    // The enable property is checked by its own id, which is outside the run from 114 that moves
    // by kLayerStep.
    EXPECT_EQ(display->getBoundProperty(CScratchDisplay::kEnable), param(112));
}

TEST_F(ScratchDisplayTest, HoverShowsAMarkerAndTheOverlayFindsItsParameter) {
    CPoint over = onMarker(CScratchDisplay::kMaximumMarker);
    move(frame, over, 0);
    EXPECT_EQ(display->getHoveredMarker(), CScratchDisplay::kMaximumMarker);
    EXPECT_EQ(display->getParameterAt(over), param(kMaximumId));
    frame->draw(nullptr);
    testing_support::dumpFramePng(*frame, "scratch_display");
}

} // namespace
