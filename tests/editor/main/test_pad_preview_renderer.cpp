// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_preview_renderer.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using Column = CPadPreviewRenderer::Column;

constexpr int16_t kHalfScale = 16384;
// 100 columns and 40 pixels: half scale is 10 pixels off the centre line.
const CRect kStrip(0, 0, 100, 40);

class PadPreviewRendererTest : public testing::Test {
protected:
    PadPreviewRendererTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        CTestClock::set(10000);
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
        CTestClock::advance(100);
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
    CTestClock::advance(20);
    renderer.drawPreview(nullptr, kStrip, 0.0f, 1000.0f, 0.0f);
    EXPECT_TRUE(renderer.isRenderPending());
    EXPECT_EQ(renderer.getRenderCount(), 1);
    CTestClock::advance(40);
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
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 100};
    editor.open(nullptr);
    CFrame* frame = editor.getFrame();
    CDrawContext* context = frame->createDrawContext();
    context->clearWithColor(CColor{0, 0, 0, 255});
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kSampleBandOnly);
    const CRect where(50, 30, 150, 70);
    CTestClock::advance(100);
    renderer.drawPreview(context, where, 0.0f, 1000.0f, 0.0f);
    // Over the first half the band lies 10 pixels above the centre line, over the second below.
    EXPECT_GT(testing_support::framePixel(*frame, 60, 40).r, 100);
    EXPECT_EQ(testing_support::framePixel(*frame, 60, 60).r, 0);
    EXPECT_GT(testing_support::framePixel(*frame, 130, 60).r, 100);
    EXPECT_EQ(testing_support::framePixel(*frame, 130, 40).r, 0);
    // Nothing outside the rectangle.
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 50, 100, {0, 0, 0, 0}), 0);
    EXPECT_EQ(testing_support::countDiffering(*frame, 151, 0, 200, 100, {0, 0, 0, 0}), 0);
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

// A second of a decaying 220 Hz tone over a step: pitch, filter, loop and envelope all show in it.
std::vector<int16_t> toneOverStep() {
    std::vector<int16_t> frames(44100);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double t = double(i) / 44100.0;
        const double v = 0.5 * std::sin(2.0 * test_signals::kPi * 220.0 * t) * (1.0 - t) + (i < 22050 ? 0.2 : -0.2);
        frames[i] = int16_t(std::lround(v * 32767.0));
    }
    return frames;
}

// What a voice band drew: the sums of its column bounds and eight of its columns.
struct VoiceBand {
    double lowerSum, upperSum;
    Column columns[8];
};

void expectBand(const CPadPreviewRenderer& renderer, int width, const int (&at)[8], const VoiceBand& expected) {
    const std::vector<Column>& columns = renderer.getVoiceColumns();
    ASSERT_GE(columns.size(), std::size_t(width));
    double lower = 0.0, upper = 0.0;
    for (std::size_t i = 0; i < std::size_t(width); ++i) {
        lower += columns[i].lower;
        upper += columns[i].upper;
    }
    EXPECT_DOUBLE_EQ(lower, expected.lowerSum);
    EXPECT_DOUBLE_EQ(upper, expected.upperSum);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(columns[std::size_t(at[i])].lower, expected.columns[i].lower) << "column " << at[i];
        EXPECT_FLOAT_EQ(columns[std::size_t(at[i])].upper, expected.columns[i].upper) << "column " << at[i];
    }
}

// Recorded renders of fixed pad set-ups, one for each way the preview takes the pad's values
// (voice parameters and stage times, root note, the loop window unlinked and linked, chord
// settings, a second layer at a set tempo) and one of the values it leaves to the playing
// voices: a change in what the preview plays shows here.
TEST(PadPreviewRendererSetUps, EachPadSetUpDrawsItsRecordedVoiceBand) {
    using namespace PadParam;
    struct Setting {
        int id;
        float value;
    };
    struct PadSetUp {
        const char* name;
        std::vector<Setting> settings;
        bool layerB;
        float tempo;
        int32_t frames, lengthA, lengthB;
        VoiceBand wide, close;
    };
    // clang-format off
    const PadSetUp setUps[] = {
        {"as it starts", {}, false, 0.0f, 17663, 44100, 0,
         {248.68009407073259, -782.01158568263054, {{1.11404407f, -2.5551846f}, {2.7412436f, -7.37533092f}, {3.89253187f, -11.3669624f}, {3.37290549f, -11.3516655f}, {1.56769514f, -6.6422534f}, {}, {}, {}}},
         {-1156.582839101553, -1156.582839101553, {{-3.23431754f, -3.23431754f}, {-5.34808064f, -5.34808064f}, {-6.47944927f, -6.47944927f}, {-6.28419209f, -6.28419209f}, {-4.81505585f, -4.81505585f}, {1.83990252f, 1.83990252f}, {-4.86146832f, -4.86146832f}, {-0.952042878f, -0.952042878f}}}},
        {"shaped", {{kVCOAttackTime, 20.0f}, {kVCODecayTime, 300.0f}, {kFilterFreq, 0.4f}, {kFilterReso, 0.5f},
                    {kFilterType, 3.0f}, {kFilterEnv, 50.0f}, {kPitchRange, 7.0f}, {kPitchPointLevel, 0.5f},
                    {kSampleAFineTune, 0.3f}, {kSampleATranspose, -5.0f}, {kSampleARootNote, 48.0f},
                    {kSampleAGain, -3.0f}, {kSampleAPan, 0.4f}, {kSampleALoFi, 0.3f}, {kRetriggerSpeed, 120.0f},
                    {kMasterPan, -0.3f}}, false, 0.0f, 17664, 44100, 0,
         {38.037920912262052, -38.067274743691087, {{0.0334734768f, -0.0556199402f}, {0.212456703f, -0.267801732f}, {0.207838744f, -0.433832347f}, {0.517571449f, -0.650532007f}, {0.582640171f, -0.5701226f}, {}, {}, {}}},
         {-3.8264054937753826, -3.8264054937753826, {{-0.140467241f, -0.140467241f}, {-0.125373244f, -0.125373244f}, {-0.0896287113f, -0.0896287113f}, {0.0163438749f, 0.0163438749f}, {0.0925844982f, 0.0925844982f}, {0.14547424f, 0.14547424f}, {-0.221873522f, -0.221873522f}, {0.204738617f, 0.204738617f}}}},
        {"looped", {{kSampleALoopEnable, 1.0f}, {kSampleALoopStart, 0.2f}, {kSampleALoopEnd, 0.6f},
                    {kSampleALoopMCFade, 4.0f}, {kSampleALoopXFade, 0.3f}, {kSampleASEnd, 0.9f},
                    {kSampleAOffset, 0.1f}, {kVCOSustainTime, 1200.0f}}, false, 0.0f, 61764, 35280, 0,
         {1344.8224530890584, -2836.0445908121765, {{0.91522038f, -2.36769772f}, {2.17877889f, -6.80152988f}, {2.94386864f, -10.429635f}, {2.37311935f, -10.3518782f}, {1.60222173f, -9.62492752f}, {3.37290549f, -11.3516655f}, {3.60240483f, -11.6245003f}, {3.87279892f, -11.8515577f}}},
         {-1144.7872575921938, -1144.7872575921938, {{-3.09762669f, -3.09762669f}, {-4.97717381f, -4.97717381f}, {-5.98324871f, -5.98324871f}, {-5.81074047f, -5.81074047f}, {-4.50568247f, -4.50568247f}, {1.40513766f, 1.40513766f}, {-4.55287981f, -4.55287981f}, {-1.0849489f, -1.0849489f}}}},
        {"linked loop", {{kSampleALoopEnable, 1.0f}, {kSampleALoopStart, 0.2f}, {kSampleALoopEnd, 0.4f},
                         {kSampleALoopLink, 1.0f}, {kSampleALoopLinkPos, 0.7f}, {kVCOSustainTime, 1200.0f}},
         false, 0.0f, 61764, 44100, 0,
         {2024.9449988007545, -968.35883623920381, {{1.11404407f, -2.5551846f}, {2.7412436f, -7.37533092f}, {3.89253187f, -11.3669624f}, {3.37290549f, -11.3516655f}, {2.60200787f, -10.6247139f}, {8.37366867f, -0.35218361f}, {6.60237408f, 1.37516403f}, {6.87520981f, 1.14810634f}}},
         {-1156.582839101553, -1156.582839101553, {{-3.23431754f, -3.23431754f}, {-5.34808064f, -5.34808064f}, {-6.47944927f, -6.47944927f}, {-6.28419209f, -6.28419209f}, {-4.81505585f, -4.81505585f}, {1.83990252f, 1.83990252f}, {-4.86146832f, -4.86146832f}, {-0.952042878f, -0.952042878f}}}},
        {"chords", {{kChorderEnabledAll, 1.0f}, {kChorderGlobalVolume, 0.8f}, {kChorderEnabled1, 1.0f},
                    {kChorderOffset1, 7.0f}, {kChorderDetune1, 0.2f}, {kChorderVolume1, 0.7f},
                    {kChorderPanorama1, -0.5f}, {kChorderEnabled2, 1.0f}, {kChorderOffset2, -12.0f},
                    {kChorderVolume2, 0.5f}}, false, 0.0f, 17663, 44100, 0,
         {75.436762269586325, -957.10604214668274, {{-0.280287296f, -2.87096262f}, {1.22008622f, -8.77617836f}, {4.54715872f, -12.3735638f}, {1.81067705f, -13.0373402f}, {1.52431238f, -7.96396637f}, {}, {}, {}}},
         {-1854.2221583425999, -1854.2221583425999, {{-3.63956833f, -3.63956833f}, {-4.6590085f, -4.6590085f}, {-6.38572645f, -6.38572645f}, {-8.27823257f, -8.27823257f}, {-9.23272324f, -9.23272324f}, {-1.95107961f, -1.95107961f}, {-7.57273293f, -7.57273293f}, {1.14485621f, 1.14485621f}}}},
        {"two layers in time", {{kSampleBRootNote, 72.0f}, {kSampleCrossFade, 0.3f}, {kAmpEnvSync, 1.0f}},
         true, 100.0f, 22602, 44100, 44100,
         {73.953478308161721, -1233.3504612743855, {{-0.911782622f, -3.12868214f}, {2.30638361f, -3.38036418f}, {4.42288828f, -8.54972076f}, {4.43049383f, -18.7793198f}, {-6.63905811f, -18.0155029f}, {}, {}, {}}},
         {-1484.4940473537426, -1484.4940473537426, {{-3.84665442f, -3.84665442f}, {-6.00020218f, -6.00020218f}, {-7.50924349f, -7.50924349f}, {-8.11736202f, -8.11736202f}, {-7.79795074f, -7.79795074f}, {-3.94712305f, -3.94712305f}, {-3.09840918f, -3.09840918f}, {1.73192048f, 1.73192048f}}}},
        // Scratch, random start offsets and pitch flip play in the voices only; the modulation
        // envelope and the LFOs act around them. The band is the untouched pad's.
        {"what plays only", {{kScratchEnable, 1.0f}, {kSampleARandomOffst, 0.5f}, {kPitchFlip, 1.0f},
                             {kModEnvAttackTime, 500.0f}, {kLFO1Rate, 3.0f}}, false, 0.0f, 17663, 44100, 0,
         {248.68009407073259, -782.01158568263054, {{1.11404407f, -2.5551846f}, {2.7412436f, -7.37533092f}, {3.89253187f, -11.3669624f}, {3.37290549f, -11.3516655f}, {1.56769514f, -6.6422534f}, {}, {}, {}}},
         {-1156.582839101553, -1156.582839101553, {{-3.23431754f, -3.23431754f}, {-5.34808064f, -5.34808064f}, {-6.47944927f, -6.47944927f}, {-6.28419209f, -6.28419209f}, {-4.81505585f, -4.81505585f}, {1.83990252f, 1.83990252f}, {-4.86146832f, -4.86146832f}, {-0.952042878f, -0.952042878f}}}},
    };
    // clang-format on
    // 1.5 s over 400 columns: each column the bounds of its frames; 10 ms from 100 ms over 500
    // columns: one line through the frames.
    const int at[8] = {10, 30, 50, 70, 90, 150, 250, 350};
    for (const PadSetUp& s : setUps) {
        SCOPED_TRACE(s.name);
        CHeadlessScope headless;
        EditorTest::InstrumentFixture fixture;
        CDrumPadController controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                                      fixture.instrument.get());
        CTestClock::set(10000);
        const std::string path = fixture.machine.temp / "tone.wav";
        PadAreaTest::writeWav(path, toneOverStep());
        CSamplerPad& pad = *controller.getPad(0);
        ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), pad, 0, path));
        if (s.layerB) {
            ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), pad, 1, path));
        }
        for (const Setting& setting : s.settings)
            controller.getCurrentPadParameter(setting.id)->setValue(setting.value);
        if (s.tempo > 0.0f)
            pad.setTempo(s.tempo);
        // The pad's voices take the values up, as at a block.
        pad.getVoiceHandler().applyBoundParameters();
        controller.invalidatePadPreviews(0);
        CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
        renderer.setDisplayMode(CPadPreviewRenderer::kBothBands);
        CTestClock::advance(100);
        renderer.drawPreview(nullptr, CRect(0, 0, 400, 40), 0.0f, 1500.0f, 0.0f);
        EXPECT_EQ(renderer.getVoiceFrames(), s.frames);
        EXPECT_EQ(renderer.getLayerLength(0), s.lengthA);
        EXPECT_EQ(renderer.getLayerLength(1), s.lengthB);
        expectBand(renderer, 400, at, s.wide);
        CTestClock::advance(100);
        renderer.drawPreview(nullptr, CRect(0, 0, 500, 40), 100.0f, 10.0f, 0.0f);
        expectBand(renderer, 500, at, s.close);
    }
}

// The audio thread takes up the pad's changes, follows the host's tempo, applies modulation and
// plays notes while the interface thread changes the pad and draws it: the drawing reads nothing
// the audio thread writes (ThreadSanitizer checks it in its build).
TEST_F(PadPreviewRendererTest, DrawsThePadWhileTheAudioThreadPlaysIt) {
    using namespace PadParam;
    constexpr int kBlock = 256;
    constexpr int kDraws = 24;
    loadStep();
    CSamplerPad& pad = *controller.getPad(0);
    CVoiceHandler& handler = pad.getVoiceHandler();
    Nubra::ParameterProperty* loopStart = controller.getCurrentPadParameter(kSampleALoopStart);
    CPadPreviewRenderer renderer(&controller, CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(CPadPreviewRenderer::kBothBands);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        for (int block = 0; !stop.load(); ++block) {
            AudioStereoBus out;
            out.attach(left.data(), right.data(), kBlock);
            // As the instrument's block: under the audio lock.
            handler.lockAudio();
            pad.setTempo(block % 2 == 0 ? 100.0f : 140.0f);
            handler.setModulation(kSampleALoopStart, 0, block % 3 == 0 ? 0.25f : 0.0f);
            handler.applyParameter(kSampleALoopStart, loopStart, 1);
            if (block % 8 == 0)
                handler.noteOn(60, 1.0f, 0);
            else if (block % 8 == 4)
                handler.noteOff(60, 0);
            handler.process(out, nullptr, kBlock);
            handler.unlockAudio();
            blocks.fetch_add(1);
        }
    });
    // The first draw comes after the first block.
    while (blocks.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < kDraws; ++i) {
        controller.getCurrentPadParameter(kSampleARootNote)->setValue(float(48 + i % 24));
        controller.getCurrentPadParameter(kSampleALoopEnable)->setValue(float(i % 2));
        loopStart->setValue(0.05f * float(i % 10));
        controller.getCurrentPadParameter(kChorderEnabledAll)->setValue(float(i % 3 == 0));
        controller.invalidatePadPreviews(0);
        drawLater(renderer, 0.0f, 300.0f);
    }
    const std::vector<Column> drawnWhilePlaying = renderer.getVoiceColumns();
    stop.store(true);
    audio.join();
    EXPECT_EQ(renderer.getRenderCount(), kDraws);
    // The same pad drawn once the audio thread has stopped draws the same band.
    controller.invalidatePadPreviews(0);
    drawLater(renderer, 0.0f, 300.0f);
    EXPECT_EQ(renderer.getVoiceColumns(), drawnWhilePlaying);
}

} // namespace
