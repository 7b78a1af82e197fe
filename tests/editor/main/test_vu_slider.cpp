// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/vu_slider.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sample_voice_preview.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// Puts one slider for the first pad's master volume in a headless window, beside a whole
// instrument. Tests either play the instrument and pass its peaks on, or call setLevels directly.
// Time comes from the test clock, so the meters' fall can be computed exactly.
class VUSliderTest : public testing::Test {
protected:
    VUSliderTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        // The clock gets a known time and the shared bitmaps are loaded before the slider exists,
        // since the meters are drawn from them.
        CTestClock::set(5000);
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        slider = new CVUSliderCombi(CRect(20, 10, 70, 240), level(), &readout, nullptr);
        // From here the slider lives in the frame. The fixture keeps a plain pointer and does not
        // delete it.
        frame->addView(slider);
    }
    // The window goes first, because its views may still be using the shared bitmaps.
    ~VUSliderTest() override {
        editor.close();
        releaseSharedBitmaps();
    }

    Nubra::ParameterProperty* level() {
        return fixture.data().getPadParameter(padParameterId(0, PadParam::kMasterVolume));
    }
    // One block of the instrument, its pad peaks handed to the slider as the tile does.
    void playBlock() {
        // The vectors own the samples and are not resized after their addresses are taken, so the
        // pointers stay valid while the instrument writes its 512 samples.
        std::array<std::vector<float>, 32> channels;
        std::array<float*, 32> pointers{};
        for (std::size_t i = 0; i < channels.size(); ++i) {
            channels[i].assign(512, 0.0f);
            pointers[i] = channels[i].data();
        }
        ProcessData data(nullptr, 0, pointers.data(), 16, 512);
        fixture.instrument->process(data);
        float left = 0.0f, right = 0.0f;
        fixture.data().takePadPeakLevels(0, &left, &right);
        // 512 samples last about 11.6 ms at 44.1 kHz, so 12 ms keeps the clock roughly in step
        // with the sound. It advances before setLevels, which works out the fall from the time
        // that has passed.
        CTestClock::advance(12);
        slider->setLevels(left, right);
    }
    // Counts the pixels of the left meter that are not fully transparent black, so a meter with no
    // step lit gives 0.
    int litMeter() {
        const CRect& m = slider->getMeter(0).rect;
        return testing_support::countDiffering(*frame, int(m.left), int(m.top), int(m.right), int(m.bottom),
                                               {0, 0, 0, 0});
    }
    void redraw() {
        // The whole frame is marked first, so that the idle draws everything and leaves the views
        // no longer dirty.
        frame->invalidate();
        frame->idle();
    }

    CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 260};
    CFrame* frame = nullptr;
    // This is destroyed before the editor, while the slider was given its address. The destructor
    // body therefore has to close the editor, and the slider with it, before the members go.
    Nubra::ParameterProperty readout;
    CVUSliderCombi* slider = nullptr;
};

TEST_F(VUSliderTest, TheMetersFollowAPlayingPadAndFallWhenItStops) {
    ASSERT_NE(getSharedBitmap(CVUSliderCombi::kMeterBitmap), nullptr);
    // A block without a note comes first, to show that a silent pad leaves the meter at its floor
    // with nothing lit.
    playBlock();
    EXPECT_EQ(slider->getMeter(0).level, CVUSliderCombi::kFloorDb);
    redraw();
    EXPECT_EQ(litMeter(), 0);

    // The first pad plays its built-in sample.
    controller.sendNoteOn(
        fixture.instrument->CEditorPadAccess::getPad(0)->getVoiceHandler().getPadVoiceData().rootNoteA, 1.0f);
    for (int i = 0; i < 4; ++i)
        playBlock();
    const float playing = slider->getMeter(0).level;
    EXPECT_GT(playing, -30.0f);
    EXPECT_GT(slider->getMeter(1).level, -30.0f);
    redraw();
    EXPECT_GT(litMeter(), 10);

    controller.sendNoteOff(60);
    // 200 blocks are 2.4 seconds on the clock. At 60 dB a second that is enough for a fall of 144
    // dB, so 20 dB leaves ample time for the note to die away.
    for (int i = 0; i < 200; ++i)
        playBlock();
    EXPECT_LT(slider->getMeter(0).level, playing - 20.0f);
}

TEST_F(VUSliderTest, LevelsFallBy60DbASecondAndPeaksHoldASecondFirst) {
    slider->setLevels(1.0f, 1.0f);
    EXPECT_NEAR(slider->getMeter(0).level, 0.0f, 0.01f);
    // Silence half a second later: the level falls by 30 dB, the peak holds.
    CTestClock::advance(500);
    slider->setLevels(0.0f, 0.0f);
    EXPECT_NEAR(slider->getMeter(0).level, -30.0f, 0.01f);
    EXPECT_NEAR(slider->getMeter(0).peak, 0.0f, 0.01f);
    CTestClock::advance(600);
    slider->setLevels(0.0f, 0.0f);
    // 1100 ms after the peak its hold is over, and the whole 600 ms since the last call counts:
    // 0.6 s at 60 dB a second is 36 dB, of which the peak falls 0.8, or 28.8 dB.
    EXPECT_NEAR(slider->getMeter(0).peak, -0.8f * 36.0f, 0.01f);
    // Full scale is clamped at the ceiling; silence reads as the floor.
    slider->setLevels(4.0f, 0.0f);
    // A gain of 4 is about +12 dB, above the ceiling. The clock has not moved since the last call,
    // so a rise takes effect at once.
    EXPECT_EQ(slider->getMeter(0).level, CVUSliderCombi::kCeilingDb);
}

TEST_F(VUSliderTest, LevelsRedrawTheMeterOnlyWhenTheyLightAnotherStep) {
    // Drawing first clears the dirty mark, so that any mark found later comes from setLevels.
    redraw();
    for (int i = 0; i < 3; ++i) {
        CTestClock::advance(12);
        slider->setLevels(0.0f, 0.0f);
        EXPECT_FALSE(slider->isDirty()) << i;
    }
    slider->setLevels(0.5f, 0.0f);
    EXPECT_TRUE(slider->isDirty());
}

TEST_F(VUSliderTest, TheTrackMapsGainBothWaysWithUnityAtTheKnee) {
    const double h = CVUSliderCombi::kTallMeter;
    const float knee = CVUSliderCombi::kTallKnee;
    // Position 0 is the top of the track and h its bottom. Below the knee the gain is the square
    // of the share of the way left: halfway down that part, 0.5 * 0.5 = 0.25.
    const struct {
        float gain;
        double position;
    } cases[] = {{2.0f, 0.0}, {1.0f, (1 - knee) * h}, {0.0f, h}, {0.25f, (1 - knee) * h + knee * h * 0.5}};
    for (const auto& c : cases) {
        EXPECT_NEAR(CVUSliderCombi::trackPosition(c.gain, h, knee), c.position, 1e-3) << c.gain;
        EXPECT_NEAR(CVUSliderCombi::gainAt(c.position, h, knee), c.gain, 1e-3) << c.gain;
    }
}

TEST_F(VUSliderTest, DraggingTheHandleSetsTheLevelAndAMiddleClickResetsIt) {
    const CRect handle = slider->getHandleRect();
    CPoint at = handle.getCenter();
    EXPECT_EQ(press(slider, at, kLButton), 1);
    // Forty pixels down at full speed, then the same with shift at a tenth of it.
    CPoint down(at.x, at.y + 40);
    move(slider, down, kLButton);
    const float full = level()->getValue();
    EXPECT_LT(full, 0.8f);
    release(slider, down, kLButton);
    // One gesture from the press to the release.
    ASSERT_GE(host.gestures.size(), 3u);
    EXPECT_EQ(host.gestures.front().kind, testing_support::Gesture::kBegin);
    EXPECT_EQ(host.gestures.back().kind, testing_support::Gesture::kEnd);

    // The handle moved with the first drag, so its place is asked for again before the next press.
    CPoint again = slider->getHandleRect().getCenter();
    press(slider, again, kLButton | kShift);
    CPoint fine(again.x, again.y + 40);
    move(slider, fine, kLButton | kShift);
    // At a tenth of the speed the forty pixels count as four, so the level drops, but by less than
    // 0.1.
    EXPECT_GT(level()->getValue(), full - 0.1f);
    EXPECT_LT(level()->getValue(), full);
    release(slider, fine, kLButton);

    CPoint middle = slider->getHandleRect().getCenter();
    // The middle click answers 3 where the press that starts a drag answered 1, and the reset
    // happens on the press alone: no release is sent.
    EXPECT_EQ(press(slider, middle, kMButton), 3);
    EXPECT_FLOAT_EQ(level()->getValue(), 1.0f);
    // The handle follows the parameter.
    level()->setValue(2.0f);
    // A gain of 2 puts the handle at the top of its track, its centre 19 pixels below the slider's
    // own top at 10.
    EXPECT_NEAR(slider->getHandleRect().getCenter().y, 10 + 19, 0.5);
    EXPECT_EQ(slider->getParameterAt(slider->getHandleRect().getCenter()), level());
    // The point is inside the slider, one pixel from its left edge, but away from the handle, so
    // it names no parameter.
    EXPECT_EQ(slider->getParameterAt(CPoint(21, 200)), nullptr);
}

} // namespace
