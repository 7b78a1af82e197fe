// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_notice.h"
#include "editor/displays/loop_display.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "editor/displays/loop_display_container.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/editor/recording_preview_renderer.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/sine_sample.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Parameter values are fractions of this length, so 0.25 stands for 250 ms, and one millisecond is
// 44.1 frames.
constexpr int32_t kFrames = 44100; // one second: L = 1000 ms
// Per-pad ids of layer A's sample start and end and loop parameters; layer B adds 24.
enum : int32_t {
    kOffsetId = 63,
    kEndId = 64,
    kLoopOnId = 70,
    kLoopModeId = 71,
    kLoopStartId = 72,
    kLoopEndId = 73,
    kLoopLinkId = 77
};

// A sine of 100 Hz, offset so that its zero crossings fall between known frames.
ISample* makeSample() {
    // One cycle is 441 frames, so sign changes come about every 220.5 frames, or 5 ms. The caller
    // receives a reference and has to release it.
    return testing_support::makeSineSample(kFrames, 100.0, 0.5);
}

// Puts a CLoopDisplay inside a headless editor window and ties it to the pad controller of an
// instrument. Presses and drags go in through the frame, wheel steps directly to the display;
// tests then read the pad's parameters, the display's getters or what the recording renderer was
// asked to draw. Each test starts with pad 0 on show, a one-second sample in both its layers,
// layer A's loop switched on and one draw done.
class LoopDisplayTest : public ::testing::Test {
protected:
    LoopDisplayTest() {
        // Loaded before the views are built and released last in the destructor, after the editor
        // is closed and the tiles are let go.
        loadSharedBitmaps();
        // The pad keeps its own reference to each sample.
        sample = makeSample();
        fixture.data().getPad(0)->setSample(0, sample);
        sample->release();
        ISample* layerB = makeSample();
        fixture.data().getPad(0)->setSample(1, layerB);
        layerB->release();
        // One tile per pad, so that pads can be selected.
        for (int32_t pad = 0; pad < controller().getPadCount(); ++pad) {
            tiles.push_back(new EditorTest::RecordingTile(pad));
            controller().registerPadView(pad, tiles.back(), nullptr);
        }
        controller().markViewsReady();
        findZero.fourCharCode = CLoopDisplay::kFindZeroCode;
        editor.open(nullptr);
        frame = editor.getFrame();
        container = new CLoopDisplayContainer(CRect(0, 0, 620, 215), frame, &controller(), &renderer, &findZero);
        frame->addView(container);
        display = container->getLoopDisplay();
        display->padChanged(0);
        param(kLoopOnId)->setValue(1.0f);
        frame->draw(nullptr);
    }
    ~LoopDisplayTest() override {
        editor.close();
        controller().releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
        releaseSharedBitmaps();
    }
    CDrumPadController& controller() { return fixture.controller(); }
    // Looks the id up on the pad that is selected at the time of the call, so after selectPad(5)
    // the same id reaches pad 5.
    Nubra::ParameterProperty* param(int32_t id) { return controller().getCurrentPadParameter(id); }
    // Follows the present zoom and scroll; at zoom 1 the wave is 619 wide, so 250 ms maps to x =
    // 154.75.
    double xOf(double ms) const { return display->timeToX(ms); }
    // Markers are grabbed with the left button alone; modifiers act while moving.
    void grabAndMove(CPoint from, CPoint to, int buttons = kLButton) {
        press(frame, from, kLButton);
        move(frame, to, buttons);
        release(frame, to, 0);
        frame->draw(nullptr);
    }
    // A point on a marker's line, half way down.
    CPoint onMarker(int32_t marker) const { return CPoint(xOf(display->getMarkerTime(marker)), 100.0); }

    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    // The order of these members matters: the plugin is given the host's address and the editor
    // the plugin's, so each must be built before, and destroyed after, the one that uses it.
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 640, 240};
    // Not owned: the constructor gives up its reference as soon as the pad has the sample, so this
    // pointer holds only while pad 0 keeps that sample in layer A.
    ISample* sample = nullptr;
    Nubra::ParameterProperty findZero;
    testing_support::CRecordingPreviewRenderer renderer;
    CFrame* frame = nullptr;
    CLoopDisplayContainer* container = nullptr;
    CLoopDisplay* display = nullptr;
    std::vector<EditorTest::RecordingTile*> tiles;
};

// The loop start's name stands clear of the waveform, wherever the loop starts: in the strip above
// the wave (as the sample start's, whose few units over the wave's top the triangles share), and
// beside the sample start's name, never over it.
TEST_F(LoopDisplayTest, TheLoopStartsNameStandsAboveTheWaveBesideTheSampleStarts) {
    struct Case {
        float offset, loopStart;
    };
    // The pairs cover both names at one spot, starts 20 ms or about 12 pixels apart, a loop that
    // starts before the sample start, and both near the right edge, where 0.99 leaves about 6
    // pixels for text.
    const Case cases[] = {{0.0f, 0.0f}, {0.0f, 0.02f}, {0.1f, 0.05f}, {0.0f, 0.5f}, {0.5f, 0.99f}, {0.98f, 0.99f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " / " + std::to_string(c.loopStart));
        param(kOffsetId)->setValue(c.offset);
        param(kLoopStartId)->setValue(c.loopStart);
        display->setDirty(true);
        frame->draw(nullptr);
        const CRect name = display->getMarkerLabel(CLoopDisplay::kLoopStartMarker);
        const CRect start = display->getMarkerLabel(CLoopDisplay::kSampleStartMarker);
        const CRect& box = display->getViewSize();
        // An empty rectangle could pass the position checks below without any name being shown.
        ASSERT_FALSE(name.isEmpty());
        EXPECT_LE(name.bottom, display->getWaveRect().top + 2.0) << "the name lies over the wave";
        EXPECT_GE(name.left, box.left);
        EXPECT_LE(name.right, box.right);
        EXPECT_TRUE(name.right <= start.left || name.left >= start.right) << "over the sample start's name";
    }
}

TEST_F(LoopDisplayTest, ContainerLaysOutDisplayScrollBarAndZoomButton) {
    EXPECT_EQ(display->getViewSize(), CRect(0, 0, 620, 197));
    EXPECT_EQ(container->getScrollBar()->getViewSize(), CRect(2, 197, 589, 209));
    EXPECT_EQ(container->getScrollBar()->getTag(), 110);
    EXPECT_EQ(container->getZoomButton()->getViewSize(), CRect(595, 199, 619, 206));
    EXPECT_EQ(container->getZoomButton()->getTag(), CZoomButton::kTag);
    EXPECT_DOUBLE_EQ(display->getLength(), 1000.0);
    EXPECT_EQ(display->getWaveRect(), CRect(0, 10, 619, 187));
    // The waveform comes from the preview renderer, for the whole sample at zoom 1.
    EXPECT_EQ(renderer.mode, 1);
    EXPECT_EQ(renderer.rect, display->getWaveRect());
    EXPECT_DOUBLE_EQ(renderer.viewStart, 0.0);
    EXPECT_DOUBLE_EQ(renderer.span, 1000.0);
}

TEST_F(LoopDisplayTest, MarkerDragSetsThePadsSampleStartWithinItsEnd) {
    param(kEndId)->setValue(0.6f);
    frame->draw(nullptr);
    // The wave starts at x = 0 and is 619 wide, so 0.25 * 619 is the pixel of 250 ms.
    grabAndMove(onMarker(CLoopDisplay::kSampleStartMarker), CPoint(0.25 * 619.0, 100.0));
    EXPECT_NEAR(param(kOffsetId)->getValue(), 0.25f, 1e-4);
    // Dragged past the end, the start stops on it.
    grabAndMove(onMarker(CLoopDisplay::kSampleStartMarker), CPoint(0.9 * 619.0, 100.0));
    EXPECT_FLOAT_EQ(param(kOffsetId)->getValue(), 0.6f);
    // And the end cannot pass the start.
    grabAndMove(onMarker(CLoopDisplay::kSampleEndMarker), CPoint(10.0, 180.0));
    EXPECT_FLOAT_EQ(param(kEndId)->getValue(), 0.6f);
}

TEST_F(LoopDisplayTest, LoopMarkersSnappedToZeroCrossingsChangeThePadsLoop) {
    struct Case {
        const char* what;
        bool findZero;
        int buttons;
        double toMs;
    };
    const Case cases[] = {
        {"switch on", true, kLButton, 612.3},
        {"control held", false, kLButton | kControl, 803.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Off in the second case, so that the control key alone is what makes the marker snap.
        findZero.setValue(c.findZero ? 1.0f : 0.0f);
        // Puts the loop back, since the case before has moved its end.
        param(kLoopStartId)->setValue(0.1f);
        param(kLoopEndId)->setValue(0.5f);
        frame->draw(nullptr);
        const CPoint to(xOf(c.toMs), 100.0);
        grabAndMove(onMarker(CLoopDisplay::kLoopEndMarker), to, c.buttons);
        const double ms = param(kLoopEndId)->getValue() * 1000.0;
        const int32_t frameIndex = int32_t(std::lround(ms * 44.1));
        // The end lies on a sign change of the sample, near where the mouse let go.
        float** data = sample->getData();
        // A crossing is named by the frame before the sign change, the same rule
        // zeroCrossingFrame() follows.
        EXPECT_NE(data[0][frameIndex] >= 0.0f, data[0][frameIndex + 1] >= 0.0f) << ms;
        // Crossings are 220.5 frames apart, so the nearest is at most about 110 frames away,
        // inside the 200 frames (4.5 ms) allowed.
        EXPECT_NEAR(ms, display->xToTime(to.x), 200 / 44.1);
        // The voice engine's own loop follows the parameter.
        EXPECT_FLOAT_EQ(display->getMarkerTime(CLoopDisplay::kLoopEndMarker), float(ms));
    }
    // Relies on the last case having turned the switch off.
    EXPECT_FLOAT_EQ(display->storedFindZero(), 0.0f) << "the switch is kept in the editor state";
}

TEST_F(LoopDisplayTest, ZeroCrossingSnapWithoutACrossingKeepsTheFrame) {
    // A sample of constant sign has no crossing within the reach: the frame under the time.
    auto* flat = new CWavSample(nullptr);
    float** data = allocateChannelData(1000, true);
    for (int32_t i = 0; i < 1000; ++i)
        data[0][i] = 0.5f;
    flat->setData(data);
    flat->setFrameCount(1000);
    flat->setChannels(1);
    // At 1000 Hz one frame lasts 1 ms, so the times and reaches below read directly as frame
    // numbers.
    flat->setSampleRate(1000.0f);
    EXPECT_EQ(zeroCrossingFrame(flat, 300.0, 50.0, ZeroSearch::nearestFirst), 300);
    // One crossing within the reach is found from either side, the nearer first.
    data[0][320] = -0.5f;
    // Frames 319 and 320 differ in sign and the earlier one is returned. The write through data
    // takes effect because the sample works on that same buffer.
    EXPECT_EQ(zeroCrossingFrame(flat, 300.0, 50.0, ZeroSearch::nearestFirst), 319);
    data[0][290] = -0.5f;
    // The crossing at 290 is 10 frames back and the one at 319 is 19 ahead, so the backward one
    // wins.
    EXPECT_EQ(zeroCrossingFrame(flat, 300.0, 50.0, ZeroSearch::nearestFirst), 290)
        << "290 and 291 differ: ten frames back";
    // A reach below 40 frames is 40; the crossing at 319 is then outside it for a time of 270.
    EXPECT_EQ(zeroCrossingFrame(flat, 250.0, 10.0, ZeroSearch::nearestFirst), 289);
    flat->release();
}

TEST_F(LoopDisplayTest, LoopEndsKeepAMillisecondApartUnlessLinked) {
    param(kLoopStartId)->setValue(0.2f);
    param(kLoopEndId)->setValue(0.4f);
    frame->draw(nullptr);
    // Letting go at 399.8 ms would leave 0.2 ms before the end at 400, so the start is held at
    // 399.
    grabAndMove(onMarker(CLoopDisplay::kLoopStartMarker), CPoint(xOf(399.8), 30.0));
    EXPECT_NEAR(param(kLoopStartId)->getValue() * 1000.0, 399.0, 1e-3);
    grabAndMove(onMarker(CLoopDisplay::kLoopEndMarker), CPoint(xOf(100.0), 150.0));
    EXPECT_NEAR(param(kLoopEndId)->getValue() * 1000.0, 400.0, 1e-3) << "stops a millisecond after the start";

    param(kLoopLinkId)->setValue(1.0f);
    param(kLoopStartId)->setValue(0.2f);
    frame->draw(nullptr);
    // With the link on the gap is not kept, and a start pulled towards 600 ms comes to lie on the
    // end.
    grabAndMove(onMarker(CLoopDisplay::kLoopStartMarker), CPoint(xOf(600.0), 30.0));
    EXPECT_FLOAT_EQ(param(kLoopStartId)->getValue(), param(kLoopEndId)->getValue()) << "linked ends may meet";
}

TEST_F(LoopDisplayTest, TheLockMovesTheWholeLoopAndKeepsItsLength) {
    param(kLoopLinkId)->setValue(1.0f);
    param(kLoopStartId)->setValue(0.5f);
    param(kLoopEndId)->setValue(0.7f);
    frame->draw(nullptr);
    const double mid = (xOf(500.0) + xOf(700.0)) / 2.0;
    // The lock handle sits 20 px below the top of the waveform, centred over the loop.
    const CPoint lock(mid, 10.0 + 22.0);
    // Half the width is 500 ms, which would put the loop at 1000 to 1200 ms. It stops when its end
    // reaches 1000, so the start lands at 800 and the length of 200 ms survives.
    grabAndMove(lock, CPoint(mid + 0.5 * 619.0, lock.y));
    EXPECT_FLOAT_EQ(param(kLoopEndId)->getValue(), 1.0f);
    EXPECT_NEAR(param(kLoopStartId)->getValue(), 0.8f, 1e-5);
    frame->draw(nullptr);
    const double now = (xOf(800.0) + xOf(1000.0)) / 2.0;
    // A pull of a whole second to the left runs into the other limit: the start stops at 0 and the
    // end follows at 200 ms.
    grabAndMove(CPoint(now, lock.y), CPoint(now - 619.0, lock.y));
    EXPECT_FLOAT_EQ(param(kLoopStartId)->getValue(), 0.0f);
    EXPECT_NEAR(param(kLoopEndId)->getValue(), 0.2f, 1e-5);
}

TEST_F(LoopDisplayTest, ZoomStepsKeepTheTimeUnderTheMouseAndStopAtTheirLimits) {
    const CPoint anchor(300.0, 100.0);
    const double before = display->xToTime(anchor.x);
    display->onWheel(anchor, 1.0f, 0);
    // Zoom is the fraction of the sample in view, and each wheel step multiplies it by 0.9. Pixel
    // 300 stands for about 484.7 ms, so the view must now start at about 48.5 ms to keep that time
    // there.
    EXPECT_FLOAT_EQ(display->getZoom(), 0.9f);
    EXPECT_NEAR(display->xToTime(anchor.x), before, 1e-3);
    EXPECT_NEAR(container->getScrollBar()->getValue(), display->getScroll(), 1e-6);
    // 0.9^200 is far below the minimum, so most of these steps have to be held at the limit; the
    // loop back out does the same at 1.
    for (int i = 0; i < 200; ++i)
        display->onWheel(anchor, 1.0f, 0);
    EXPECT_FLOAT_EQ(display->getZoom(), CLoopDisplay::kMinZoom);
    for (int i = 0; i < 200; ++i)
        display->onWheel(anchor, -1.0f, 0);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    EXPECT_FLOAT_EQ(display->getScroll(), 0.0f);

    // The zoom button shows the whole sample again.
    display->onWheel(anchor, 1.0f, 0);
    display->onWheel(anchor, 1.0f, 0);
    CPoint button(600, 202);
    press(frame, button, kLButton);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    EXPECT_DOUBLE_EQ(display->getViewOffset(), 0.0);
    EXPECT_EQ(container->getZoomButton()->getFlashLevel(), 255);
}

TEST_F(LoopDisplayTest, ZoomAndScrollArePerPadAndAPadLoadResetsOnlyTheCurrentPad) {
    display->onWheel(CPoint(400, 100), 1.0f, 0);
    display->onWheel(CPoint(400, 100), 1.0f, 0);
    const float zoom = display->getZoom();
    controller().selectPad(1);
    EXPECT_EQ(display->getPad(), 1);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    controller().selectPad(0);
    EXPECT_EQ(display->getPad(), 0);
    EXPECT_FLOAT_EQ(display->getZoom(), zoom);
    // Pad 3 is not the one on show, so the end of its load leaves the view alone.
    display->padLoadEnd(3);
    EXPECT_FLOAT_EQ(display->getZoom(), zoom);
    display->padLoadEnd(0);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
}

TEST_F(LoopDisplayTest, WaveformDragScrollsAZoomedView) {
    // Zooming at x = 0 keeps time 0 at the left edge, so the drag begins from an offset of 0.
    // Seven steps leave 0.9^7, about 0.478, of the sample in view.
    for (int i = 0; i < 7; ++i)
        display->onWheel(CPoint(0, 100), 1.0f, 0);
    const double offset = display->getViewOffset();
    EXPECT_DOUBLE_EQ(offset, 0.0);
    // Somewhere with no marker: drag the waveform to the left, the view moves right in time.
    const CPoint from(450.0, 60.0);
    grabAndMove(from, CPoint(from.x - 100.0, 60.0));
    const double span = display->getZoom() * 1000.0;
    // 100 of 619 pixels over a span of about 478 ms is a shift of about 77 ms.
    EXPECT_NEAR(display->getViewOffset(), 100.0 / 619.0 * span, 1e-3);
    EXPECT_NEAR(renderer.viewStart, display->getViewOffset(), 1e-9);
}

TEST_F(LoopDisplayTest, AltDragLandsOnRulerTicks) {
    param(kOffsetId)->setValue(0.0f);
    frame->draw(nullptr);
    // The 1/4 tick at the instrument's tempo: index 3 after the origin, 1/1 and 1/2.
    const double tick = display->getRulerTickTime(3);
    ASSERT_GT(tick, 0.0);
    // Six pixels at zoom 1 are about 9.7 ms: near enough for alt to pull the marker onto the tick,
    // and far enough for the plain drag below to land more than 5 ms past it.
    grabAndMove(onMarker(CLoopDisplay::kSampleStartMarker), CPoint(xOf(tick) + 6.0, 100.0), kLButton | kAlt);
    EXPECT_NEAR(param(kOffsetId)->getValue() * 1000.0, tick, 1e-3);
    // Without alt the same drag lands under the mouse.
    param(kOffsetId)->setValue(0.0f);
    frame->draw(nullptr);
    grabAndMove(onMarker(CLoopDisplay::kSampleStartMarker), CPoint(xOf(tick) + 6.0, 100.0));
    EXPECT_GT(param(kOffsetId)->getValue() * 1000.0, tick + 5.0);
}

TEST_F(LoopDisplayTest, CopiedLoopSettingsPasteOntoTheOtherLayer) {
    auto* window = CHeadlessScope::lastWindow();
    param(kLoopModeId)->setValue(2.0f);
    param(kLoopStartId)->setValue(0.3f);
    param(kLoopEndId)->setValue(0.45f);
    // The headless window answers the next context menu from this queue, so each choice goes in
    // before the press that opens the menu.
    window->menuChoices.push_back(0); // copy loop settings
    CPoint at(300, 100);
    press(frame, at, kRButton);
    ASSERT_TRUE(CLoopDisplay::hasCopiedLoopSettings());

    controller().setCurrentSample(0, 1);
    // Makes the display take up the layer the controller has just been switched to.
    display->padDataChanged();
    EXPECT_EQ(display->getLayer(), 1);
    window->menuChoices.push_back(1); // paste loop settings
    press(frame, at, kRButton);
    EXPECT_FLOAT_EQ(param(kLoopModeId + 24)->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(param(kLoopStartId + 24)->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(param(kLoopEndId + 24)->getValue(), 0.45f);
    // The on switch travels with the paste: the fixture set it to 1 for layer A, while nothing
    // here set it for layer B.
    EXPECT_FLOAT_EQ(param(kLoopOnId + 24)->getValue(), 1.0f);

    // The third entry switches the instrument-wide sample-loop flag.
    const bool ignored = controller().isIgnoreSampleLoopInfo();
    window->menuChoices.push_back(3);
    press(frame, at, kRButton);
    EXPECT_NE(controller().isIgnoreSampleLoopInfo(), ignored);
    EXPECT_TRUE(display->getContextMenu()->getItemAt(3)->isChecked() == ignored);
}

TEST_F(LoopDisplayTest, HoverShowsTheMarkerAndTheCustomControlFindsItsParameter) {
    param(kLoopStartId)->setValue(0.25f);
    frame->draw(nullptr);
    CPoint over = onMarker(CLoopDisplay::kLoopStartMarker);
    move(frame, over, 0);
    EXPECT_EQ(display->getHoveredMarker(), CLoopDisplay::kLoopStartMarker);
    EXPECT_EQ(CHeadlessScope::lastWindow()->cursor, 2);
    EXPECT_EQ(display->getParameterAt(over), param(kLoopStartId));
    CPoint away(450, 60);
    move(frame, away, 0);
    EXPECT_EQ(display->getHoveredMarker(), -1);
    EXPECT_EQ(display->getParameterAt(away), nullptr);
    EXPECT_EQ(CHeadlessScope::lastWindow()->cursor, 0);
    testing_support::dumpFramePng(*frame, "loop_display");
}

TEST_F(LoopDisplayTest, TimerShowsTheSoundingVoiceAndItsLoop) {
    display->playStateMoved();
    EXPECT_FLOAT_EQ(display->getPlayPosition(), 0.0f);
    EXPECT_FALSE(display->hasVoiceLoop()) << "no ghost loop while the pad is silent";

    // The pad's drum note, then one block of the real instrument.
    std::array<std::vector<float>, 32> channels;
    std::array<float*, 32> pointers{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i].assign(512, 0.0f);
        pointers[i] = channels[i].data();
    }
    ProcessData data(nullptr, 0, pointers.data(), 16, 44);
    std::vector<MidiEventRecord> events(1);
    // A MIDI note-on on the first channel: note 48 at velocity 100.
    events[0].status = 0x90;
    events[0].data1 = 48;
    events[0].data2 = 100;
    fixture.instrument->parseMidiEvents(events);
    // The note is handed in before the block is processed, so the voice is already sounding when
    // the display next asks for its position.
    fixture.instrument->process(data);
    display->playStateMoved();
    EXPECT_GT(display->getPlayPosition(), 0.0f);
    EXPECT_TRUE(display->hasVoiceLoop());
    EXPECT_TRUE(display->isDirty());
}

TEST_F(LoopDisplayTest, ALayerWithoutASampleShowsOneMillisecond) {
    controller().selectPad(5);
    ASSERT_EQ(display->getPad(), 5);
    EXPECT_DOUBLE_EQ(display->getLength(), 1.0);
    // Copy and paste need a sample.
    CHeadlessScope::lastWindow()->menuChoices.push_back(-1);
    press(frame, CPoint(300, 100), kRButton);
    COptionMenu* menu = display->getContextMenu();
    EXPECT_NE(menu->getItemAt(0)->getFlags() & CMenuItem::kDisabled, 0);
    EXPECT_NE(menu->getItemAt(1)->getFlags() & CMenuItem::kDisabled, 0);
    // Markers still map their values onto that axis.
    controller().getCurrentPadParameter(kLoopEndId)->setValue(0.5f);
    EXPECT_DOUBLE_EQ(display->getMarkerTime(CLoopDisplay::kLoopEndMarker), 0.5);
}

TEST_F(LoopDisplayTest, AutomationFromAnotherThreadWaitsForTheIdle) {
    frame->draw(nullptr);
    ASSERT_FALSE(display->isDirty());
    std::thread automation([&] {
        param(kLoopEndId)->setValue(0.8f);
        param(78)->setValue(1.0f); // reverse
    });
    // Joined before the check, so the result does not depend on timing.
    automation.join();
    EXPECT_FALSE(display->isDirty()) << "nothing of the view is touched off its thread";
    // Runs the waiting notices on this thread, the one the view belongs to, and only now is the
    // display marked dirty.
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(display->isDirty());
}

TEST_F(LoopDisplayTest, ShiftDragZoomsAtThePressPointOneStepPerTenPixels) {
    const CPoint grab(300, 100);
    press(frame, grab, kLButton | kShift);
    const double anchored = display->xToTime(grab.x);
    struct Step {
        double y;
        float zoom;
    };
    // The press was at y = 100. At 95 the mouse has moved too little for a step; 85 gives one,
    // 0.9; 70 is 15 pixels further and gives another, 0.81. The way back to 95 covers 25 pixels in
    // a single move and still undoes only one step.
    for (const Step& s : {Step{95.0, 1.0f}, Step{85.0, 0.9f}, Step{70.0, 0.81f}, Step{95.0, 0.9f}}) {
        // The mouse also goes sideways to 310, while the time that must stay put is the one under
        // the press point at 300.
        move(frame, CPoint(310, s.y), kLButton | kShift);
        EXPECT_NEAR(display->getZoom(), s.zoom, 1e-6) << s.y;
        EXPECT_NEAR(display->xToTime(grab.x), anchored, 1e-3) << s.y;
    }
    release(frame, grab, 0);
}

// The ruler names its ticks as far as their names stand apart: however long the sample, and so
// however close the short notes' ticks come to the origin, no two labels touch, the origin's and
// the longest note's in view are always named, and where the ticks stand far apart each is named.
TEST_F(LoopDisplayTest, RulerLabelsThatWouldRunTogetherAreLeftOut) {
    struct Case {
        double seconds;
        bool everyTickNamed;
    };
    // At 0.25 s a millisecond is about 2.5 pixels wide; at 30 s one pixel covers about 48 ms, so
    // the short notes' ticks crowd together at the origin.
    const Case cases[] = {{0.25, true}, {1.0, false}, {3.0, false}, {10.0, false}, {30.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s");
        // Takes the place of the fixture's sample in layer A, so the `sample` member must not be
        // used after this.
        ISample* longer = testing_support::makeSineSample(int32_t(c.seconds * 44100.0), 100.0);
        fixture.data().getPad(0)->setSample(0, longer);
        longer->release();
        display->padChanged(0);
        param(kOffsetId)->setValue(0.0f);
        display->setDirty(true);
        frame->draw(nullptr);

        std::vector<std::string> texts;
        for (int32_t i = 0; i < display->rulerLabelCount(); ++i)
            texts.push_back(display->rulerLabel(i).text);
        std::string shown;
        for (const std::string& t : texts)
            shown += "\"" + t + "\" ";
        SCOPED_TRACE("shown: " + shown);
        for (int32_t i = 0; i < display->rulerLabelCount(); ++i)
            for (int32_t j = i + 1; j < display->rulerLabelCount(); ++j) {
                const CRect& a = display->rulerLabel(i).box;
                const CRect& b = display->rulerLabel(j).box;
                EXPECT_TRUE(a.right <= b.left || b.right <= a.left)
                    << texts[size_t(i)] << " runs into " << texts[size_t(j)];
            }
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "0");
        // Ticks 1 .. kRulerPositions - 1 run from the longest note to the shortest.
        const CRect& wave = display->getWaveRect();
        int32_t inView = 0;
        double longest = -1.0;
        for (int32_t tick = 1; tick < CLoopDisplay::kRulerPositions; ++tick) {
            const double x = xOf(display->getRulerTickTime(tick));
            if (x < wave.left - 1.0 || x > wave.right + 1.0)
                continue;
            ++inView;
            // As the ticks run from the longest note to the shortest, the first one that passes
            // the range check is the longest in view.
            if (longest < 0.0)
                longest = x;
        }
        ASSERT_GT(inView, 0);
        ASSERT_GE(texts.size(), 2u);
        const CRect& named = display->rulerLabel(1).box;
        EXPECT_TRUE(named.left - 1.0 <= longest && longest <= named.right + 1.0)
            << "the longest note in view, at " << longest << ", is not named";
        if (c.everyTickNamed) {
            // One label for the origin and one for each tick in view.
            EXPECT_EQ(int32_t(texts.size()), 1 + inView);
        }
    }
}

TEST_F(LoopDisplayTest, TempoChangesRedrawTheRuler) {
    frame->draw(nullptr);
    ASSERT_FALSE(display->isDirty());
    // This text has its own buffer, at an address other than the constant's. notify() has to
    // compare pointers, so only the editor's own constant below makes the ruler redraw.
    const std::string sameText = "notifyBPMChanged";
    display->notify(nullptr, sameText.c_str());
    EXPECT_FALSE(display->isDirty()) << "messages are told apart by identity";
    display->notify(nullptr, CJTV_SamplerEditor::kBPMChangedMessage);
    EXPECT_TRUE(display->isDirty());
}

} // namespace
