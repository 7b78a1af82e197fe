// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_preview_renderer.h"

#include "editor/main/drum_pad_controller.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tovik;
using test_views::CHeadlessScope;
using Column = CPadPreviewRenderer::Column;

constexpr int16_t kHalfScale = 16384;
// 100 columns and 40 pixels: half scale is 10 pixels off the centre line.
const CRect kStrip(0, 0, 100, 40);

class PadPreviewRendererTest : public testing::Test {
protected:
    PadPreviewRendererTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        CHeadlessScope::setClock(10000);
        // One second: half a second at +half scale, then half a second at -half scale.
        std::vector<int16_t> frames(44100, kHalfScale);
        std::fill(frames.begin() + 22050, frames.end(), int16_t(-kHalfScale));
        path = fixture.machine.temp / "step.wav";
        PadAreaTest::writeWav(path, frames);
    }

    void loadStep() {
        ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), *controller.getPad(0), 0, path));
        controller.invalidatePadPreviews(0);
    }
    // A draw a while after the last, so that it renders when it needs to.
    void drawLater(CPadPreviewRenderer& renderer, float start, float span, float leadIn = 0.0f,
                   const CRect& rect = kStrip) {
        CHeadlessScope::advanceClock(100);
        renderer.drawPreview(nullptr, rect, start, span, leadIn);
    }

    CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    std::string path;
};

TEST_F(PadPreviewRendererTest, TheSampleBandHoldsEachColumnsMinimumAndMaximum) {
    loadStep();
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    drawLater(renderer, 0.0f, 1000.0f);
    const std::vector<Column>& columns = renderer.getSampleColumns();
    ASSERT_EQ(columns.size(), 100u);
    // Positive samples lie above the centre line (negative offsets on screen).
    EXPECT_NEAR(columns[10].lower, -10.0f, 0.01f);
    EXPECT_NEAR(columns[10].upper, -10.0f, 0.01f);
    EXPECT_NEAR(columns[80].lower, 10.0f, 0.01f);
    // The column over the step holds both levels.
    EXPECT_NEAR(columns[50].lower, 10.0f, 0.01f);
    EXPECT_NEAR(columns[50].upper, -10.0f, 0.01f);
    // The last, partial column repeats the one before it.
    EXPECT_EQ(columns[99], columns[98]);
}

TEST_F(PadPreviewRendererTest, AReversedLayerShowsTheSampleFromItsEnd) {
    loadStep();
    controller.getCurrentPadParameter(CPadPreviewRenderer::kReverseParameter[0])->setValue(1.0f);
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    drawLater(renderer, 0.0f, 1000.0f);
    EXPECT_NEAR(renderer.getSampleColumns()[10].lower, 10.0f, 0.01f);
    EXPECT_NEAR(renderer.getSampleColumns()[80].lower, -10.0f, 0.01f);
}

TEST_F(PadPreviewRendererTest, ALeadInAndTimeOutsideTheSampleAreFlat) {
    loadStep();
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    struct Case {
        float start, span, leadIn;
        int flatColumn, loudColumn;
    };
    const Case cases[] = {
        {0.0f, 1000.0f, 250.0f, 20, 30},  // the first quarter is the lead-in
        {-500.0f, 1000.0f, 0.0f, -1, 80}, // a negative start reads as 0
        {500.0f, 1000.0f, 0.0f, 60, 20},  // past the sample's end
    };
    for (const Case& c : cases) {
        drawLater(renderer, c.start, c.span, c.leadIn);
        const std::vector<Column>& columns = renderer.getSampleColumns();
        if (c.flatColumn >= 0) {
            EXPECT_EQ(columns[std::size_t(c.flatColumn)], Column{}) << c.start << " " << c.leadIn;
        }
        EXPECT_NEAR(std::abs(columns[std::size_t(c.loudColumn)].lower), 10.0f, 0.01f) << c.start << " " << c.leadIn;
    }
}

TEST_F(PadPreviewRendererTest, FewerFramesThanColumnsDrawOneInterpolatedLine) {
    // Ten frames rising from 0 to full scale over a view of 20 frames.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 10; ++i)
        ramp.push_back(int16_t(i * 3276));
    PadAreaTest::writeWav(path, ramp);
    loadStep();
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    drawLater(renderer, 0.0f, 20.0f / 44.1f);
    const std::vector<Column>& columns = renderer.getSampleColumns();
    for (const Column& column : columns)
        EXPECT_EQ(column.lower, column.upper);
    // About five columns per frame: the line rises between the frames, not in steps.
    for (std::size_t i = 8; i < 45; ++i)
        EXPECT_LT(columns[i + 1].lower, columns[i].lower) << i;
    // The sample band is drawn one frame late, as the voice filter delays the sound.
    EXPECT_NEAR(columns[45].lower, -20.0f * 8.0f * 3276.0f / 32768.0f, 0.1f);
    EXPECT_EQ(columns[70], Column{});
}

TEST_F(PadPreviewRendererTest, RendersAtMostEvery50MillisecondsAndOnlyWhenSomethingChanged) {
    loadStep();
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    drawLater(renderer, 0.0f, 1000.0f);
    ASSERT_EQ(renderer.getRenderCount(), 1);
    // A parameter change within 50 ms of the last render waits; the old bitmaps are copied.
    controller.invalidatePadPreviews(0);
    CHeadlessScope::advanceClock(20);
    renderer.drawPreview(nullptr, kStrip, 0.0f, 1000.0f, 0.0f);
    EXPECT_TRUE(renderer.isRenderPending());
    EXPECT_EQ(renderer.getRenderCount(), 1);
    CHeadlessScope::advanceClock(40);
    renderer.drawPreview(nullptr, kStrip, 0.0f, 1000.0f, 0.0f);
    EXPECT_FALSE(renderer.isRenderPending());
    EXPECT_EQ(renderer.getRenderCount(), 2);
    // Nothing changed: no render.
    drawLater(renderer, 0.0f, 1000.0f);
    EXPECT_EQ(renderer.getRenderCount(), 2);
    EXPECT_FALSE(renderer.isRenderPending());
    // A new time window renders.
    drawLater(renderer, 10.0f, 1000.0f);
    EXPECT_EQ(renderer.getRenderCount(), 3);
    // A wider rectangle than any before renders again.
    drawLater(renderer, 0.0f, 1000.0f, 0.0f, CRect(0, 0, 150, 40));
    EXPECT_EQ(renderer.getRenderCount(), 4);
    EXPECT_EQ(renderer.getSampleColumns().size(), 150u);
}

TEST_F(PadPreviewRendererTest, ALayerWithoutSampleIsAFlatLine) {
    // The first pad starts with the built-in sample: take it out.
    controller.getPad(0)->getVoiceHandler().releaseLayerSample(0);
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    drawLater(renderer, 0.0f, 1000.0f);
    for (const Column& column : renderer.getSampleColumns())
        EXPECT_EQ(column, Column{});
}

TEST_F(PadPreviewRendererTest, TheVoiceBandPlaysThePadUntilItsVoiceEnds) {
    loadStep();
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    controller.notifyPadDataChanged();
    EXPECT_EQ(renderer.getLayerLength(0), 44100);
    renderer.setDisplayMode(CPadPreviewRenderer::kBothBands);
    drawLater(renderer, 0.0f, 2000.0f);
    // The voice ends with its amplitude envelope, well before the two seconds in view; the
    // rest of the band is flat.
    const int32_t frames = renderer.getVoiceFrames();
    EXPECT_GT(frames, 4410);
    EXPECT_LT(frames, 44100);
    const std::vector<Column>& voice = renderer.getVoiceColumns();
    const int32_t lastColumn = frames / 882;
    EXPECT_LT(voice[1].upper, -1.0f);
    for (std::size_t i = std::size_t(lastColumn) + 2; i < 100; ++i)
        EXPECT_EQ(voice[i], Column{}) << i;
}

TEST_F(PadPreviewRendererTest, TheBandsAreDrawnIntoTheDisplaysRectangle) {
    loadStep();
    test_views::CRecordingHost host;
    test_views::CTestPlugin plugin{&host};
    test_views::CTestEditor editor{&plugin, 200, 100};
    editor.open(nullptr);
    CFrame* frame = editor.getFrame();
    CDrawContext* context = frame->createDrawContext();
    context->clearWithColor(CColor{0, 0, 0, 255});
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    const CRect where(50, 30, 150, 70);
    CHeadlessScope::advanceClock(100);
    renderer.drawPreview(context, where, 0.0f, 1000.0f, 0.0f);
    // Over the first half the band lies 10 pixels above the centre line, over the second below.
    EXPECT_GT(test_views::framePixel(*frame, 60, 40).r, 100);
    EXPECT_EQ(test_views::framePixel(*frame, 60, 60).r, 0);
    EXPECT_GT(test_views::framePixel(*frame, 130, 60).r, 100);
    EXPECT_EQ(test_views::framePixel(*frame, 130, 40).r, 0);
    // Nothing outside the rectangle.
    EXPECT_EQ(test_views::countDiffering(*frame, 0, 0, 50, 100, {0, 0, 0, 0}), 0);
    EXPECT_EQ(test_views::countDiffering(*frame, 151, 0, 200, 100, {0, 0, 0, 0}), 0);
    context->release();
    editor.close();
}

TEST_F(PadPreviewRendererTest, ARendererFixedToALayerDrawsThatLayerWhateverIsShown) {
    ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), *controller.getPad(0), 1, path));
    controller.getPad(0)->getVoiceHandler().releaseLayerSample(0);
    CPadPreviewRenderer fixedB(&controller, 1);
    CPadPreviewRenderer following(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    for (CPadPreviewRenderer* renderer : {&fixedB, &following}) {
        renderer->setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
        drawLater(*renderer, 0.0f, 1000.0f);
    }
    // Layer A is shown and empty; the fixed renderer still draws B.
    EXPECT_NEAR(fixedB.getSampleColumns()[10].lower, -10.0f, 0.01f);
    EXPECT_EQ(following.getSampleColumns()[10], Column{});
    // Each keeps its own stale flag.
    EXPECT_FALSE(controller.isPadPreviewStale(0, 2));
    EXPECT_FALSE(controller.isPadPreviewStale(0, 0));
    controller.setCurrentSample(0, 1);
    drawLater(following, 0.0f, 1000.0f);
    EXPECT_NEAR(following.getSampleColumns()[10].lower, -10.0f, 0.01f);
}

} // namespace
