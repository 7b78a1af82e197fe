// SPDX-License-Identifier: GPL-3.0-or-later
// The effect editors' own views inside their real editors: the range sliders, the dynamics
// meters fed from the effects' published values, the multiband picture, the delay's time menus
// and the sync switch of the phaser.
#include "tests/editor/effects/fx_editor_fixture.h"

#include "editor/effects/fx_compressor_editor.h"
#include "editor/effects/fx_delay_editor.h"
#include "editor/effects/fx_distortion_editors.h"
#include "editor/effects/fx_dynamics_views.h"
#include "editor/effects/fx_freq_sliders.h"
#include "editor/effects/fx_limiter_matrix_crusher_editors.h"
#include "editor/effects/fx_mb_display.h"
#include "editor/effects/fx_modulation_editors.h"
#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_delay.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_mb_distortion.h"
#include "engine/effects/fx_phaser.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "tests/engine/effects/effect_test_support.h"

#include <cmath>
#include <string>

namespace {

using namespace Tovik;
using Kind = testing_support::Gesture::Kind;
using testing_support::click;
using testing_support::drag;
using testing_support::EditorFixture;
using testing_support::Owned;
using testing_support::pixelSteps;
using testing_support::press;
using testing_support::release;

using testing_support::childOf;

// Adds nothing to the fixture: it only gives these tests a suite name of their own, apart from the
// band picture's suite further down.
class EditorViewsTest : public EditorFixture {};

// Both ends of the band sit on an axis where x = 10 + 165 * sqrt(f / 22050), and every expected
// number below comes from that formula. The effect is owned by the test and outlives the calls
// made on its editor.
TEST_F(EditorViewsTest, TheToneBandStartsAtTheDefaultsAndADragIsOneGestureWithinTheOtherEnd) {
    Owned<CFXAA_Room> room;
    CFXGenericEditor* editor = open(*room);
    ASSERT_NE(editor, nullptr);
    auto* slider = childOf<CRoomFreqSlider>(editor);
    ASSERT_NE(slider, nullptr);
    // 5 Hz and 16000 Hz on the square-root axis of a 165-pixel slider at x 10.
    EXPECT_NEAR(slider->getShownBand().left, 10 + 2.49, 0.05);
    EXPECT_NEAR(slider->getShownBand().right, 10 + 140.55, 0.05);

    Nubra::ParameterProperty* low = room->getParameter(CFXAA_Room::kLowEq);
    low->hostIndex = 3;
    // Puts the upper end at 10 + 99.4, which leaves room for the first drag to 82.5 and sets the
    // stop for the second.
    room->getParameter(CFXAA_Room::kHighEq)->setValue(8000.0f);
    // The shown band eases towards a new value over several redraws, so it is left to settle
    // before the mouse is used. The limit of 40 keeps the test from hanging if the slider never
    // becomes clean.
    for (int i = 0; i < 40 && slider->isDirty(); ++i)
        redraw();
    const double y = 163;
    // The lower end is drawn at about 10 + 2.5. A press 7 pixels beside it must miss, while the
    // drag below starts 6 pixels beside it and must catch it, so the reach ends between the two.
    press(frame, CPoint(10 + 2.5 + 7, y));
    EXPECT_EQ(slider->getDraggedProperty(), nullptr) << "7 pixels away is out of reach";
    release(frame, CPoint(10 + 9.5, y));
    drag(frame, pixelSteps(CPoint(10 + 2.5 + 6, y), CPoint(10 + 82.5, y)));
    // The value follows the pointer itself, without keeping the 6-pixel offset of the grab: 82.5
    // is half of 165, and 22050 * 0.5 * 0.5 = 5512.5.
    EXPECT_FLOAT_EQ(low->getValue(), 5512.5f);
    const std::vector<Kind> kinds = host.kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), testing_support::Gesture::kBegin), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), testing_support::Gesture::kEnd), 1);

    drag(frame, pixelSteps(CPoint(10 + 82.5, y), CPoint(300, y)));
    // The upper end is at 99.39 pixels, so the lower one stops at 95.39, which is about 7369 Hz.
    // One pixel is worth some 155 Hz there, so the tolerance of 20 Hz is a small fraction of a
    // pixel.
    const float stop = 22050.0f * std::pow(float((165 * std::sqrt(8000.0 / 22050) - 4) / 165), 2.0f);
    EXPECT_NEAR(low->getValue(), stop, 20.0f) << "stops 4 pixels short of the upper end";
    // The grab uses the target band, which already matches the parameter, because the shown band
    // may still be easing after the last drag. The pointer leaves the slider on the left, where
    // the axis would reach 0 Hz, yet the value ends at 5 Hz.
    drag(frame, pixelSteps(CPoint(slider->getTargetBand().left, y), CPoint(-50, y)));
    EXPECT_FLOAT_EQ(low->getValue(), 5.0f) << "the parameter's own range holds below the slider's";
}

// The slider keeps two bands: the target jumps with the parameter at once, and the shown one
// catches up by redraws. The target can therefore be read before any redraw has run.
TEST_F(EditorViewsTest, ABandMovedFromElsewhereEasesAndThenSettles) {
    Owned<CFXAA_Reverb> reverb;
    CFXGenericEditor* editor = open(*reverb);
    ASSERT_NE(editor, nullptr);
    auto* slider = childOf<CReverbFreqSlider>(editor);
    ASSERT_NE(slider, nullptr);
    reverb->getParameter(CFXAA_Reverb::kHighEq)->setValue(2000.0f);
    const double target = slider->getTargetBand().right;
    redraw();
    EXPECT_GT(slider->getShownBand().right, target + 1) << "moves part of the way per redraw";
    // The slider stays dirty as long as the easing goes on, which is what asks for the next
    // redraw. It must become clean in the end, with the shown end within half a pixel of the
    // target.
    for (int i = 0; i < 40 && slider->isDirty(); ++i)
        redraw();
    EXPECT_FALSE(slider->isDirty());
    EXPECT_NEAR(slider->getShownBand().right, target, 0.5);
}

// Here x = 8 + 169 * value with no square root, so 0.2 lies at 33.8 and 0.9 at 152.1 from the
// slider's left edge.
TEST_F(EditorViewsTest, ThePhaserSweepIsLinearAndItsUpperEndWinsANarrowPress) {
    Owned<CFXPhaser> phaser;
    CFXGenericEditor* editor = open(*phaser);
    ASSERT_NE(editor, nullptr);
    auto* slider = childOf<CPhaserColorSlider>(editor);
    ASSERT_NE(slider, nullptr);
    phaser->getParameter(CFXPhaser::kLow)->setValue(0.2f);
    phaser->getParameter(CFXPhaser::kHigh)->setValue(0.9f);
    EXPECT_NEAR(slider->getTargetBand().left, 8 + 33.8, 0.01);
    EXPECT_NEAR(slider->getTargetBand().right, 8 + 152.1, 0.01);
    phaser->getParameter(CFXPhaser::kHigh)->setValue(0.22f);
    // With the ends at 0.2 and 0.22 the press at 0.21 lands midway, about 1.7 pixels from each.
    // Distance cannot decide, so this pins the rule for a tie: the upper end is taken.
    press(frame, CPoint(8 + 0.21 * 169, 124));
    EXPECT_EQ(slider->getDraggedProperty(), phaser->getParameter(CFXPhaser::kHigh));
    release(frame, CPoint(8 + 0.21 * 169, 124));
}

// The meters are fed by polling: the effect publishes its gain and peaks while it renders, and the
// editor's timer copies them into the views. Calling onTimer by hand makes each tick explicit.
TEST_F(EditorViewsTest, TheCompressorsTimerShowsThePublishedGainAndPeaksOnlyWhileShown) {
    Owned<CFXCompressor> compressor;
    testing_support::setUp(*compressor, 44100.0f, 64);
    // The threshold lies 20 dB below the 0.5 peak of the tone rendered next, so the published gain
    // is sure to drop below 1.
    compressor->getParameter(CFXCompressor::kThreshold)->setValue(0.05f);
    auto* editor = dynamic_cast<CFXCompressorEditor*>(open(*compressor));
    ASSERT_NE(editor, nullptr);
    testing_support::render(*compressor, testing_support::sine(4410, 440.0, 44100.0, 0.5f));
    editor->onTimer(30);
    EXPECT_FLOAT_EQ(editor->getGainReductionView()->getValue(), compressor->getMeterGain());
    EXPECT_LT(editor->getGainReductionView()->getValue(), 1.0f);
    EXPECT_GT(editor->getThresholdView()->getLeftPeak(), 0.3f);

    editor->onTimer(30); // no signal since the last tick: the peak falls 40 percent of the way
    // From a peak of 0.5, a fall of 40 percent leaves 0.3, which is inside the bound; a peak that
    // had not fallen would be outside it.
    EXPECT_NEAR(editor->getThresholdView()->getLeftPeak(), 0.0f, 0.35f);

    // The new tone gives the effect fresh peaks to publish, so a timer that still ran after the
    // close would move the view away from the value it had shown.
    testing_support::render(*compressor, testing_support::sine(4410, 440.0, 44100.0, 0.5f));
    const float shownBefore = editor->getThresholdView()->getLeftPeak();
    compressor->closeEditor();
    editor->onTimer(30);
    EXPECT_FLOAT_EQ(editor->getThresholdView()->getLeftPeak(), shownBefore);
}

// The 169 pixels from x 8 to x 177 span 48 dB. The right edge is 0 dB, a linear 1.0, and the left
// edge is -48 dB, which is 10 to the power -2.4 or about 0.004.
TEST_F(EditorViewsTest, TheThresholdDragRunsFromMinus48ToZeroDecibelsInOneGesture) {
    Owned<CFXCompressor> compressor;
    auto* editor = dynamic_cast<CFXCompressorEditor*>(open(*compressor));
    ASSERT_NE(editor, nullptr);
    Nubra::ParameterProperty* threshold = compressor->getParameter(CFXCompressor::kThreshold);
    threshold->hostIndex = 2;
    drag(frame, pixelSteps(CPoint(8, 46), CPoint(177, 46)));
    EXPECT_FLOAT_EQ(threshold->getValue(), 1.0f);
    drag(frame, pixelSteps(CPoint(177, 46), CPoint(8, 46)));
    EXPECT_NEAR(threshold->getValue(), std::pow(10.0f, -2.4f), 1e-6f);
    // Each drag must be one begin and one end however many pixel steps it has, so two drags give
    // two of each.
    const std::vector<Kind> kinds = host.kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), testing_support::Gesture::kBegin), 2);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), testing_support::Gesture::kEnd), 2);
    click(frame, CPoint(100, 46), kRButton);
    EXPECT_EQ(host.kinds().size(), kinds.size()) << "another button only shows the hint";
}

TEST_F(EditorViewsTest, MeterBarsFollowTheFortyEightDecibelScale) {
    struct Case {
        float gain;
        double fraction;
    };
    // A gain of 0.5 is 6.02 dB down, so the bar covers 12.04 of the 96 pixels and starts at 83.96.
    // A gain of 0.001 is 60 dB down, past the scale, and is held at the full width.
    const Case cases[] = {{1.0f, 0.0}, {0.5f, 6.0206 / 48}, {0.001f, 1.0}};
    CGainReductionView view(CRect(0, 0, 96, 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        view.setValue(c.gain);
        EXPECT_NEAR(view.barLeft(), 96 - 96 * c.fraction, 0.01);
    }
    // meterFraction gives the depth below 0 dB as a share of 48 dB: 0.5 gives 0.125 and 0.25 gives
    // 0.251, hence the subtraction from 1.
    EXPECT_NEAR(1 - meterFraction(0.5f), 0.875, 0.001);
    EXPECT_NEAR(1 - meterFraction(0.25f), 0.75, 0.001);
}

TEST_F(EditorViewsTest, TheRatioCurveTakesTheTopRatioAsFiftyFiveToOne) {
    Owned<CFXCompressor> compressor;
    CFXGenericEditor* editor = open(*compressor);
    ASSERT_NE(editor, nullptr);
    auto* ratio = childOf<CRatioDisplay>(editor);
    ASSERT_NE(ratio, nullptr);
    // The slope above the knee is 1 / ratio, except at the top setting of 10, which is drawn as 55
    // to 1 and so almost flat.
    compressor->getParameter(CFXCompressor::kRatio)->setValue(2.0f);
    EXPECT_FLOAT_EQ(ratio->getSlope(), 0.5f);
    compressor->getParameter(CFXCompressor::kRatio)->setValue(10.0f);
    EXPECT_FLOAT_EQ(ratio->getSlope(), 1.0f / 55.0f);
    // Zero has no finite level in decibels, so the knee has to be held at the display's span. The
    // redraw that follows draws the curve in this extreme state.
    compressor->getParameter(CFXCompressor::kThreshold)->setValue(0.0f);
    EXPECT_NEAR(ratio->getKneeDepth(), CRatioDisplay::kSpanDb, 0.01) << "the lowest threshold stays on the axis";
    redraw();
}

TEST_F(EditorViewsTest, AHiddenLimiterEditorLeavesItsMeterAlone) {
    Owned<CFXLimiter> limiter;
    testing_support::setUp(*limiter, 44100.0f, 64);
    limiter->getParameter(CFXLimiter::kInputGain)->setValue(3.9f);
    auto* editor = dynamic_cast<CFXLimiterEditor*>(open(*limiter));
    ASSERT_NE(editor, nullptr);
    testing_support::render(*limiter, testing_support::sine(4410, 440.0, 44100.0, 0.9f));
    // Closed before the first timer tick, so the view still holds its initial value and any copy
    // of the limiter's gain would show as a change.
    limiter->closeEditor();
    const float before = editor->getGainReductionView()->getValue();
    editor->onTimer(30);
    EXPECT_FLOAT_EQ(editor->getGainReductionView()->getValue(), before);
    // The same editor object serves again after reopening, and the next tick brings the meter up
    // to the gain published while it was hidden.
    limiter->openEditor(link.get(), nullptr);
    editor->onTimer(30);
    EXPECT_FLOAT_EQ(editor->getGainReductionView()->getValue(), limiter->getMeterGain());
    // Makes sure the limiter really was reducing; with a gain of 1 the comparisons above could
    // pass without any meter being fed.
    EXPECT_LT(limiter->getMeterGain(), 1.0f);
    limiter->closeEditor(); // as the chain does before an effect goes
}

TEST_F(EditorViewsTest, TheBandPictureStartsFromTheEffectsSplitsAndTheEffectKeepsItsOwnRanges) {
    Owned<CFXMBDistortion> distortion;
    auto* editor = dynamic_cast<CFXMBDistortionEditor*>(open(*distortion));
    ASSERT_NE(editor, nullptr);
    CMBDisplay* display = editor->getBandDisplay();
    // Split 1 at its default of 2000 Hz on the 180-pixel picture at x 3.
    EXPECT_NEAR(display->getBand(0).right, 3 + 54.2, 0.05);
    // The pointer goes to the picture's right edge, which stands for 22050 Hz, but the parameter
    // stays at or below 7500 Hz, about x 108. The line must be placed from the value the parameter
    // accepted, not from the pointer, or the picture and the sound would disagree.
    drag(frame, pixelSteps(CPoint(display->getBand(0).right, 50), CPoint(183, 50)));
    EXPECT_LE(distortion->getParameter(CFXMBDistortion::kLowSplit)->getValue(), 7500.0f);
    EXPECT_NEAR(display->getBand(0).right,
                display->xOf(distortion->getParameter(CFXMBDistortion::kLowSplit)->getValue()), 0.01);
}

// The picture on free parameters, so that its own rules show beside the effect's ranges.
class BandPictureTest : public EditorFixture {
protected:
    BandPictureTest() {
        const int32_t ids[5] = {0, 1, 3, 5, 7};
        for (int i = 0; i < 5; ++i) {
            // The splits get the whole axis from 0 to 22050 Hz and the gains -24 to 24 dB, so a
            // stop seen in these tests comes from the picture and not from a narrower parameter.
            testing_support::makeParameter(properties[i], "p", -1, i < 2 ? 0.0f : -24.0f, i < 2 ? 22050.0f : 24.0f);
            properties[i].fourCharCode = ids[i];
        }
        // On the picture's square-root axis the splits start at x 57.2 and x 111.4.
        properties[0].setValue(2000.0f);
        properties[1].setValue(8000.0f);
        display = new CMBDisplay(CRect(3, 28, 183, 106), &properties[0], &properties[1],
                                 {&properties[2], &properties[3], &properties[4]});
        frame->addView(display);
    }
    // The picture goes before the parameters it listens to.
    ~BandPictureTest() override { frame->removeView(display, true); }
    // The first two are the splits, the other three the gains of bands 0 to 2, so band 2's gain is
    // properties[4].
    Nubra::ParameterProperty properties[5];
    CMBDisplay* display = nullptr;
};

TEST_F(BandPictureTest, SplitLinesStopFourPixelsFromEachOther) {
    const double x2 = display->getBand(1).right;
    drag(frame, pixelSteps(CPoint(display->getBand(0).right, 50), CPoint(183, 50)));
    EXPECT_NEAR(display->getBand(0).right, x2 - 4, 0.01);
    const double x1 = display->getBand(0).right;
    // The lines are now only 4 pixels apart. Pressing 1 pixel right of the second keeps the grab
    // nearer to it than to the first; as it already stands at the minimum distance, the drag to
    // the left must leave it where it is.
    drag(frame, pixelSteps(CPoint(display->getBand(1).right + 1, 50), CPoint(3, 50)));
    EXPECT_NEAR(display->getBand(1).right, x1 + 4, 0.01);
}

TEST_F(BandPictureTest, GainHandlesCatchZeroAndStopAtTwentyFourDecibels) {
    struct Case {
        double y;
        float gain;
    };
    // The middle of the 78-pixel picture at y 28 is 0 dB.
    for (const Case c : {Case{28 + 39 - 2, 0.0f}, Case{-40, 24.0f}, Case{28 + 78, -24.0f}, Case{28 + 19.5, 12.0f}}) {
        SCOPED_TRACE(c.y);
        // Read anew for each case, because the handle moves with the gain the case before has set.
        const CPoint handle = display->getHandle(2).getCenter();
        drag(frame, {handle, CPoint(handle.x, c.y)});
        EXPECT_FLOAT_EQ(properties[4].getValue(), c.gain);
    }
    // The last case left the handle at y 47.5, and the split lines are far to the left, so this
    // point inside the picture hits nothing and the press is declined.
    CPoint empty(170, 100);
    EXPECT_EQ(press(display, empty, kLButton), kMouseEventNotHandled);
}

TEST_F(EditorViewsTest, TheDelayShowsExactlyOneTimeMenuFollowingTheType) {
    Owned<CFXDelay> delay;
    auto* editor = dynamic_cast<CFXDelayEditor*>(open(*delay));
    ASSERT_NE(editor, nullptr);
    Nubra::ParameterProperty* type = delay->getParameter(CFXDelay::kType);
    struct Case {
        float type;
        bool pattern;
    };
    // The type is a float, so the pattern type is recognised with a small tolerance: 6.99 still
    // counts as 7 while 6.97 does not. The menus switch on the value change itself, with no redraw
    // or timer between.
    for (const Case c : {Case{7.0f, true}, Case{6.99f, true}, Case{6.97f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.type);
        type->setValue(c.type);
        EXPECT_EQ(editor->getRatioMenu()->isVisible(), c.pattern);
        EXPECT_EQ(editor->getNoteValueMenu()->isVisible(), !c.pattern);
    }
    type->setValue(7.0f);
    // Closing and reopening must not bring the other menu back: the visible one still has to match
    // the type.
    delay->closeEditor();
    delay->openEditor(link.get(), nullptr);
    EXPECT_FALSE(editor->getNoteValueMenu()->isVisible());
    EXPECT_TRUE(editor->getRatioMenu()->isVisible());
    EXPECT_EQ(editor->getRatioMenu()->getItemCount(), 12);
    EXPECT_STREQ(editor->getRatioMenu()->getItemAt(11)->getTitle(), "5-5+1ms");
}

TEST_F(EditorViewsTest, TheFeedbackResetIsMomentary) {
    Owned<CFXDelay> delay;
    CFXGenericEditor* editor = open(*delay);
    ASSERT_NE(editor, nullptr);
    Nubra::ParameterProperty* reset = delay->getParameter(CFXDelay::kFeedbackReset);
    // Press and release are sent apart so that the value can be read while the button is held: 1
    // while down, back to 0 once up.
    press(frame, CPoint(152, 214));
    EXPECT_FLOAT_EQ(reset->getValue(), 1.0f);
    release(frame, CPoint(152, 214));
    EXPECT_FLOAT_EQ(reset->getValue(), 0.0f);
}

// A value typed into a knob's field reaches the hint line the mouse left on the field, at the next
// idle, as the knob shows it.
TEST_F(EditorViewsTest, AValueTypedIntoTheFeedbackFieldReachesTheHintLine) {
    Owned<CFXDelay> delay;
    CFXGenericEditor* editor = open(*delay);
    ASSERT_NE(editor, nullptr);
    Nubra::ParameterProperty* feedback = delay->getParameter(CFXDelay::kFeedback);
    // Matches on the bound parameter and on taking the mouse, since the field has to receive both
    // the hover and the double click below.
    auto* field = testing_support::findView<Tovik_TextEdit>(
        editor, [&](Tovik_TextEdit& f) { return f.getParameterProperty() == feedback && f.getMouseEnabled(); });
    ASSERT_NE(field, nullptr);
    CPoint at = field->getViewSize().getCenter();
    field->localToFrame(at);
    redraw();
    // A move without buttons makes the field the frame's hint control, and it stays so while the
    // value is typed.
    testing_support::move(frame, at, 0);
    ASSERT_EQ(frame->getHintControl(), field);
    const std::string before = field->getHintText();
    ASSERT_EQ(press(frame, at, kLButton | kDoubleClick), kMouseEventHandledNoTracking);
    testing_support::CScriptedTextEdit* edit = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(edit, nullptr);
    edit->type("42", true);
    // The field shows percent while the parameter runs in fractions, so typing 42 stores 0.42 and
    // the hint then reads 42.00.
    ASSERT_FLOAT_EQ(feedback->getValue(), 0.42f);
    frame->idle();
    EXPECT_NE(std::string(field->getHintText()), before);
    EXPECT_NE(std::string(field->getHintText()).find("42.00"), std::string::npos) << field->getHintText();
}

TEST_F(EditorViewsTest, ThePhaserSyncSwitchRebindsTheSpeedControlsAndEnablesThePhase) {
    Owned<CFXPhaser> phaser;
    auto* editor = dynamic_cast<CFXPhaserEditor*>(open(*phaser));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->getPhaseKnob()->getActive());
    EXPECT_FALSE(editor->getSpeedKnob()->isStepped());
    EXPECT_EQ(editor->getSpeedField()->getParameterProperty(), phaser->getParameter(CFXPhaser::kSpeed));

    // Clicks the sync switch. The speed knob and its field must both move to the synced parameter,
    // since a control left behind would edit a speed that is not in use.
    click(frame, CPoint(80, 46));
    ASSERT_GT(phaser->getParameter(CFXPhaser::kSync)->getValue(), 0.5f);
    EXPECT_TRUE(editor->getSpeedKnob()->isStepped());
    EXPECT_EQ(editor->getSpeedKnob()->getParameterProperty(), phaser->getParameter(CFXPhaser::kSpeedSynced));
    EXPECT_EQ(editor->getSpeedField()->getParameterProperty(), phaser->getParameter(CFXPhaser::kSpeedSynced));
    EXPECT_TRUE(editor->getPhaseKnob()->getActive());

    // This time the parameter is set directly, without the mouse, so the rebinding has to follow
    // the value and not the click, and it has to work in both directions.
    phaser->getParameter(CFXPhaser::kSync)->setValue(0.0f);
    EXPECT_FALSE(editor->getSpeedKnob()->isStepped());
    EXPECT_EQ(editor->getSpeedKnob()->getParameterProperty(), phaser->getParameter(CFXPhaser::kSpeed));
    EXPECT_FALSE(editor->getPhaseKnob()->getActive());
}

} // namespace
