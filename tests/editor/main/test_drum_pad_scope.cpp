// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_scope.h"

#include "content/samples/sample.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/mini_dial.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/voice/sample_voice_preview.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/labels.h"
#include "gui/views/text_edit.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;
using testing_support::release;

// Drives a pad layer's waveform scope in a headless frame, with a real instrument fixture behind
// it, and judges it by rendered pixels, parameter values and sample memory. A fixture opens an
// editor frame, writes a step-shaped wave file and builds scopes wired to a pad's parameters; the
// tests then load a sample, send mouse presses and redraw. Drawing happens in the redraw helper,
// so a pixel check needs a redraw after the last change, while parameter and text checks read the
// new state directly. One test needs no fixture, as it checks the mini dial's pointer geometry
// through a static function.
constexpr int16_t kHalfScale = 16384;

// Gives each test its own instrument, controller and open frame, plus the step file on disk. No
// scope exists until a test calls addScope, and no sample is loaded until loadInto.
class DrumPadScopeTest : public testing::Test {
protected:
    // The controller is built from the fixture's sample store and property manager, so the fixture
    // member has to be declared before it.
    DrumPadScopeTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        loadSharedBitmaps();
        // The layer letter would cover the waveform's middle.
        letterMode = getDisplaySampleSlot();
        // The letter setting is read and written through free functions and so is not tied to this
        // object; the earlier value is kept in letterMode and put back by the destructor, so that
        // other tests see it unchanged.
        setDisplaySampleSlot(CDrumPadScope::kLetterOff);
        editor.open(nullptr);
        frame = editor.getFrame();
        // Positive for the first half, negative for the second.
        std::vector<int16_t> frames(4410, kHalfScale);
        // 2205 frames at +16384 are followed by 2205 at -16384, which is +0.5 and -0.5 of full
        // scale. The two halves differ in sign, so a mirrored or inverted waveform can be told
        // from the original.
        std::fill(frames.begin() + 2205, frames.end(), int16_t(-kHalfScale));
        path = fixture.machine.temp / "step.wav";
        PadAreaTest::writeWav(path, frames);
    }
    // The editor closes first, taking its frame down while the shared bitmaps are still loaded;
    // the bitmaps are released after it.
    ~DrumPadScopeTest() override {
        editor.close();
        releaseSharedBitmaps();
        setDisplaySampleSlot(letterMode);
    }

    Nubra::ParameterProperty* parameter(int32_t pad, int32_t local) {
        return fixture.data().getPadParameter(padParameterId(pad, local));
    }
    // A scope of a pad layer, placed in the frame as a tile would place it.
    CDrumPadScope* addScope(int32_t pad, int32_t layer, const CPoint& at) {
        // Layer 0 gives an offset of 0 and layer 1 one whole row offset, which leads from a layer
        // A parameter to its layer B twin. The scratch parameter below is passed without it, so
        // both layers of a pad share that one.
        const int32_t b = layer * kPadLayerBRowOffset;
        auto* scope = new CDrumPadScope(
            CRect(at.x, at.y, at.x + 149, at.y + 122), frame, &controller,
            parameter(pad, CDrumPadScope::kGainParameter + b), parameter(pad, CDrumPadScope::kOffsetParameter + b),
            parameter(pad, CDrumPadScope::kSampleEndParameter + b),
            parameter(pad, CDrumPadScope::kRandomOffsetParameter + b), parameter(pad, CDrumPadScope::kScratchParameter),
            parameter(pad, CDrumPadScope::kSampleDelayParameter + b), pad, layer, &fixture.data(), nullptr);
        // The reverse parameter is not among the constructor's arguments; it becomes the scope's
        // own parameter here, before the scope joins the frame.
        scope->setParameter(parameter(pad, CDrumPadScope::kReverseParameter + b));
        frame->addView(scope);
        return scope;
    }
    // Returns void because ASSERT_TRUE can only be used in a function without a result. A failed
    // load leaves this helper early and is recorded as a failure, but the calling test goes on.
    // Passing a null scope loads the layer without showing it anywhere.
    void loadInto(int32_t pad, int32_t layer, CDrumPadScope* scope) {
        ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), *controller.getPad(pad), layer, path));
        if (scope != nullptr)
            scope->setSample(fixture.data().getPadSample(pad, layer));
    }
    // Marking the whole frame dirty and then running one idle pass makes one paint. The fading
    // test counts on this, as it measures the fade in calls of this helper.
    void redraw() {
        frame->invalidate();
        frame->idle();
    }
    // Lit pixels of a part of the scope's waveform area, in frame coordinates.
    int litIn(CDrumPadScope* scope, double x1, double y1, double x2, double y2) {
        // The scope's rectangle is in frame coordinates and the waveform area is relative to the
        // scope, so the two origins are added. The arguments are fractions of the area: x from 0.1
        // to 0.9 on an area 140 wide covers 14 to 126.
        const CRect& s = scope->getViewSize();
        const CRect& a = scope->getWaveformArea();
        return testing_support::countDiffering(
            *frame, int(s.left + a.left + x1 * a.getWidth()), int(s.top + a.top + y1 * a.getHeight()),
            int(s.left + a.left + x2 * a.getWidth()), int(s.top + a.top + y2 * a.getHeight()), {0, 0, 0, 0});
    }
    // A point of a button of the scope, in its parent's coordinates.
    static CPoint centreOf(CDrumPadScope* scope, const CRect& button) {
        // The button's rectangle is relative to the scope, while a press on the scope takes a
        // point in its parent's coordinates, so the scope's own corner is added.
        return CPoint(scope->getViewSize().left + button.getCenter().x,
                      scope->getViewSize().top + button.getCenter().y);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The headless scope therefore surrounds all the others, the controller can use the
    // fixture, the plugin can point to the host and the editor to the plugin.
    CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 300};
    // Borrowed from the editor; it is set once the editor has been opened and must not be used
    // after it is closed.
    CFrame* frame = nullptr;
    std::string path;
    int32_t letterMode = 0;
};

TEST_F(DrumPadScopeTest, DrawsTheLoadedSampleAndAnEmptyLineWithout) {
    CDrumPadScope* scope = addScope(3, 0, CPoint(10, 10));
    redraw();
    // No sample: one line across the middle, nothing above or below it.
    EXPECT_GT(litIn(scope, 0.1, 0.45, 0.9, 0.55), 0);
    EXPECT_EQ(litIn(scope, 0.1, 0.05, 0.9, 0.4), 0);
    EXPECT_EQ(litIn(scope, 0.1, 0.6, 0.9, 0.95), 0);

    loadInto(3, 0, scope);
    redraw();
    testing_support::dumpFramePng(*frame, "scope_sample");
    // Half scale: the first half of the sample a quarter of the height above the centre line,
    // the second as far below it.
    EXPECT_GT(litIn(scope, 0.05, 0.15, 0.45, 0.35), 0);
    EXPECT_EQ(litIn(scope, 0.05, 0.65, 0.45, 0.85), 0);
    // With the centre at 0.5 and half the height for full scale, -0.5 lies at 0.5 + 0.25 = 0.75,
    // inside the band from 0.65 to 0.85. The columns from 0.45 to 0.55 are left out, since the
    // step between the halves falls there.
    EXPECT_GT(litIn(scope, 0.55, 0.65, 0.9, 0.85), 0);
    EXPECT_EQ(litIn(scope, 0.55, 0.15, 0.9, 0.35), 0);
}

// The offset's text names the sample it reads in; a new sample or none renames it at once.
TEST_F(DrumPadScopeTest, TheOffsetReadoutFollowsTheScopesSample) {
    CDrumPadScope* scope = addScope(3, 0, CPoint(10, 10));
    // Copies the text afresh on each call, so the checks see what the readout says at that moment.
    const auto readout = [scope] { return std::string(scope->getOffsetReadout()->getText()); };
    EXPECT_NE(readout().find("No Sample"), std::string::npos) << readout();
    loadInto(3, 0, scope);
    EXPECT_EQ(readout().find("No Sample"), std::string::npos) << readout();
    controller.getPad(3)->getVoiceHandler().releaseLayerSample(0);
    scope->setSample(nullptr);
    EXPECT_NE(readout().find("No Sample"), std::string::npos) << readout();
}

// The delay dial's caption stands left of the dial, clear of it and of the offset readout, in
// every layout with room for it; the slim layout hides it.
TEST_F(DrumPadScopeTest, TheDelayDialsCaptionStandsBesideItWhereTheLayoutHasRoom) {
    struct Case {
        const char* name;
        bool slim, expanded, captionShown;
    };
    const Case cases[] = {
        {"normal", false, false, true}, {"expanded", false, true, true}, {"slim", true, false, false}};
    for (const Case& c : cases) {
        CDrumPadScope* scope = addScope(3, 0, CPoint(10, 10));
        scope->setSlimMode(c.slim);
        scope->setExpandedMode(c.expanded);
        // The rectangle stays the same; the call comes after both mode switches so that a layout
        // it sets off already sees them.
        scope->setViewSize(scope->getViewSize());
        scope->setVisible(true);
        CTextLabel* caption = scope->getDelayLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->isVisible(), c.captionShown) << c.name;
        EXPECT_STREQ(caption->getText(), CDrumPadScope::kDelayCaption);
        if (c.captionShown) {
            const CMiniDial* dial = testing_support::childOf<CMiniDial>(scope);
            ASSERT_NE(dial, nullptr);
            const CRect& label = caption->getViewSize();
            const CRect& knob = dial->getViewSize();
            // Together with the next check this allows a gap of 0 up to just under 4 pixels. With
            // the knob at 100, the caption's right edge may lie above 96 and up to 100.
            EXPECT_LE(label.right, knob.left) << c.name;
            EXPECT_LT(knob.left - label.right, 4) << c.name;
            EXPECT_TRUE(label.top >= knob.top && label.bottom <= knob.bottom) << c.name;
            EXPECT_LE(scope->getOffsetReadout()->getViewSize().right, label.left) << c.name;
        }
        // Taking the scope out again leaves the next case with a frame in which its own scope
        // stands alone.
        frame->removeView(scope, true);
    }
}

// A long sample's offset text steps its font down rather than run under the delay dial or its
// caption.
TEST_F(DrumPadScopeTest, ALongSamplesOffsetTextStaysInItsReadoutBesideTheDelayCaption) {
    const std::string longPath = fixture.machine.temp / "long.wav";
    // 44100 * 30 is 1,323,000 frames, or 30 seconds at 44.1 kHz. An offset of 0.875 then reads
    // 26250.00 ms, a text long enough to crowd the readout.
    PadAreaTest::writeConstantWav(longPath, kHalfScale, 44100 * 30);
    CDrumPadScope* scope = addScope(3, 0, CPoint(10, 10));
    ASSERT_TRUE(PadAreaTest::loadLayer(*controller.getSampleStore(), *controller.getPad(3), 0, longPath));
    scope->setSample(fixture.data().getPadSample(3, 0));
    parameter(3, CDrumPadScope::kOffsetParameter)->setValue(0.875f);
    redraw();
    const auto texts = testing_support::shownTexts(*frame, *scope);
    // The readout is found by its view and not by its text, because the text is what is being
    // examined. The assertion after it keeps a missing entry from being dereferenced.
    const auto readout = std::find_if(texts.begin(), texts.end(), [&](const testing_support::ShownText& t) {
        return t.view == scope->getOffsetReadout();
    });
    ASSERT_NE(readout, texts.end());
    // The sample text has 29 characters, so the shown one must have at least 29. This proves that
    // the text was fitted by its font and not by being shortened.
    EXPECT_GT(readout->text.size(), std::strlen("Offset A: 26250.00ms / 87.50%") - 1) << readout->text;
    // The message behind EXPECT_TRUE is evaluated only when the check fails, so front() is not
    // called on an empty list.
    for (const auto& faults : {testing_support::clippedTexts(texts), testing_support::overlappingTexts(texts),
                               testing_support::textsOverControls(*scope, texts)})
        EXPECT_TRUE(faults.empty()) << readout->text << ": " << faults.front();
}

TEST_F(DrumPadScopeTest, TheReverseButtonMirrorsTheWaveformWithOneEditOfItsParameter) {
    CDrumPadScope* scope = addScope(3, 0, CPoint(10, 10));
    loadInto(3, 0, scope);
    Nubra::ParameterProperty* reverse = parameter(3, CDrumPadScope::kReverseParameter);
    ASSERT_FALSE(reverse->getValueBool());
    EXPECT_EQ(press(scope, centreOf(scope, scope->getReverseButtonRect())), 1);
    EXPECT_TRUE(reverse->getValueBool());
    EXPECT_TRUE(scope->isReversed());
    redraw();
    // Reversed in time, the negative half comes first: the upper band on the left is now empty and
    // the lower one lit, the opposite of the unreversed picture.
    EXPECT_EQ(litIn(scope, 0.1, 0.15, 0.45, 0.35), 0);
    EXPECT_GT(litIn(scope, 0.1, 0.65, 0.45, 0.85), 0);
    // The parameter changed from elsewhere is followed too.
    reverse->setValue(0.0f);
    EXPECT_FALSE(scope->isReversed());
}

TEST_F(DrumPadScopeTest, TheInvertButtonFlipsItsOwnPadAndLayerOnRelease) {
    // Pad 0 is selected; the scopes belong to pad 2.
    CDrumPadScope* scopeA = addScope(2, 0, CPoint(10, 10));
    CDrumPadScope* scopeB = addScope(2, 1, CPoint(200, 10));
    loadInto(2, 0, scopeA);
    loadInto(2, 1, scopeB);
    // Fills the same layer of the selected pad, without a scope. Its first frame must survive the
    // click, which shows that the button acts on the scope's pad and not on the selection.
    loadInto(0, 1, nullptr);
    // Asks for the layer's sample on each call, because inverting puts another buffer in its place
    // and a pointer kept from before would show the old one.
    const auto firstFrame = [&](int32_t pad, int32_t layer) {
        return fixture.data().getPadSample(pad, layer)->getData()[0][0];
    };
    ISample* before = fixture.data().getPadSample(2, 1);
    // This pointer is kept across the click on purpose: it still leads to the buffer that was
    // loaded before the inversion.
    const float* playing = before->getData()[0];
    const float original = playing[0];
    // A value near zero would equal its own negative and make the sign checks below empty; the
    // file's half scale gives about 0.5.
    ASSERT_GT(original, 0.4f);

    const CPoint invert = centreOf(scopeB, scopeB->getInvertButtonRect());
    EXPECT_EQ(press(scopeB, invert), 1);
    // A press alone changes nothing.
    EXPECT_FLOAT_EQ(firstFrame(2, 1), original);
    // The release lands at (0, 0), outside the scope at x 200, and still flips the layer. What
    // counts is that the press began on the button.
    EXPECT_EQ(release(scopeB, CPoint(0, 0), kLButton), 1);
    EXPECT_FLOAT_EQ(firstFrame(2, 1), -original);
    EXPECT_FLOAT_EQ(firstFrame(2, 0), original);
    EXPECT_FLOAT_EQ(firstFrame(0, 1), original);
    // The memory a voice may be reading was left as it was: the layer got a copy.
    EXPECT_FLOAT_EQ(playing[0], original);
}

TEST_F(DrumPadScopeTest, IndicatorsFlashOnAVisibleScopeAndFadeOverRedraws) {
    CDrumPadScope* shown = addScope(1, 0, CPoint(10, 10));
    CDrumPadScope* hidden = addScope(1, 1, CPoint(200, 10));
    // Hidden before the colours are set, since the scope's visibility at the time of that call
    // decides whether it takes a flash.
    hidden->setVisible(false);
    shown->setIndicatorColours(CDrumPadScope::kGreen, CDrumPadScope::kRed);
    hidden->setIndicatorColours(CDrumPadScope::kGreen, CDrumPadScope::kRed);
    EXPECT_EQ(shown->getLeftFlash(), (CColor{0, 255, 0, 255}));
    EXPECT_EQ(shown->getRightFlash(), (CColor{255, 0, 0, 255}));
    EXPECT_EQ(hidden->getLeftFlash().alpha, 0);
    redraw();
    const CRect& s = shown->getViewSize();
    const CRect& a = shown->getWaveformArea();
    const testing_support::Rgba left =
        testing_support::framePixel(*frame, int(s.left + a.left + 10), int(s.top + a.top + 10));
    const testing_support::Rgba right =
        testing_support::framePixel(*frame, int(s.left + a.right - 10), int(s.top + a.top + 10));
    EXPECT_GT(left.g, 200);
    EXPECT_LT(left.r, 50);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.g, 50);
    // One redraw has taken the alpha from 255 to 223. The colour checks above therefore look at a
    // flash that is still nearly opaque.
    EXPECT_EQ(shown->getLeftFlash().alpha, 223);
    for (int i = 0; i < 60; ++i)
        redraw();
    EXPECT_LT(shown->getLeftFlash().alpha, 2);
    // A half that was not asked to change keeps its state.
    shown->setIndicatorColours(CDrumPadScope::kKeep, CDrumPadScope::kGreen);
    EXPECT_LT(shown->getLeftFlash().alpha, 2);
    EXPECT_EQ(shown->getRightFlash(), (CColor{0, 255, 0, 255}));
}

TEST_F(DrumPadScopeTest, ARightClickGoesToTheTileAndTheOffsetControlSetsTheStartWithinTheSampleEnd) {
    CDrumPadScope* scope = addScope(4, 0, CPoint(10, 10));
    // The result is 2 here, against 1 for the left presses that the scope takes itself.
    EXPECT_EQ(press(scope, CPoint(60, 60), kRButton), 2);

    Nubra::ParameterProperty* offset = parameter(4, CDrumPadScope::kOffsetParameter);
    Nubra::ParameterProperty* end = parameter(4, CDrumPadScope::kSampleEndParameter);
    end->setNormalizedValueAll(0.75f);
    CMiniOffsetControl* control = scope->getOffsetControl();
    ASSERT_FLOAT_EQ(control->getSampleEnd(), end->getValue());
    // The control sits inside the scope, so its presses use the scope's coordinates and the area's
    // own edges serve without the scope's position in the frame.
    const CRect& area = scope->getWaveformArea();
    struct Case {
        double x;
        float expected;
    };
    // The last column asks for the full length and is held at the sample end of 0.75; a point 20
    // pixels left of the area is held at 0; the middle gives 0.5. The middle comes last because
    // the modified press below expects 0.5 to remain.
    const Case cases[] = {{area.right - 1, end->getValue()},
                          {area.left - 20, 0.0f},
                          {area.left + (area.right - 1 - area.left) * 0.5, 0.5f}};
    for (const Case& c : cases) {
        CPoint p(c.x, area.top + 10);
        EXPECT_EQ(press(control, p, kLButton), 1);
        release(control, p, kLButton);
        EXPECT_NEAR(offset->getValueNormalized(), c.expected, 0.01f) << c.x;
    }
    // A modified press is taken and changes nothing.
    EXPECT_EQ(press(control, CPoint(area.left + 5, area.top + 10), kLButton | kShift), 1);
    // Without the modifier, a press 5 pixels from the left edge would have moved the start close
    // to 0, so an unchanged 0.5 shows that it was ignored.
    EXPECT_NEAR(offset->getValueNormalized(), 0.5f, 0.01f);
}

TEST(MiniDial, ThePointerSweepsFromDownLeftOverTheTopToDownRight) {
    const CRect dial(0, 0, 12, 12);
    struct Case {
        float value;
        double dx, dy; // direction from the centre, screen y down
    };
    const Case cases[] = {{0.5f, 0.0, -1.0}, {0.0f, -0.7071, 0.7071}, {1.0f, 0.7071, 0.7071}};
    for (const Case& c : cases) {
        const CPoint end = CMiniDial::pointerEnd(dial, c.value);
        // Removes the pointer's origin at (6.5, 7) for a 12 by 12 dial, leaving a vector of length
        // 3. Value 0.5 ends at (6.5, 4), straight up; value 0 ends near (4.38, 9.12). The whole
        // sweep is 270 degrees.
        const double x = end.x - 0.5 - 3.0 - 3.0, y = end.y - 0.5 - 3.5 - 3.0;
        EXPECT_NEAR(x / 3.0, c.dx, 0.01) << c.value;
        EXPECT_NEAR(y / 3.0, c.dy, 0.01) << c.value;
    }
}

TEST_F(DrumPadScopeTest, TheProgressLineFollowsThePlayingVoiceAndGoesWhenItEnds) {
    CDrumPadScope* scope = addScope(0, 0, CPoint(10, 10));
    loadInto(0, 0, scope);
    CMiniOffsetControl* control = scope->getOffsetControl();
    control->followProgress();
    EXPECT_EQ(control->getProgress(), 0.0f);
    // Renders the given number of 512-frame blocks through the whole instrument. The buffers live
    // in this call, since the process data refers to them by pointer.
    const auto playBlocks = [&](int blocks) {
        std::array<std::vector<float>, 32> channels;
        std::array<float*, 32> pointers{};
        for (std::size_t i = 0; i < channels.size(); ++i) {
            channels[i].assign(512, 0.0f);
            pointers[i] = channels[i].data();
        }
        for (int b = 0; b < blocks; ++b) {
            ProcessData data(nullptr, 0, pointers.data(), 16, 512);
            fixture.instrument->process(data);
        }
    };
    // Playing the layer's root note keeps the sample at its own pitch, so progress advances at the
    // normal rate.
    controller.sendNoteOn(controller.getPad(0)->getVoiceHandler().getPadVoiceData().rootNoteA, 1.0f);
    playBlocks(2);
    control->followProgress();
    const float early = control->getProgress();
    EXPECT_GT(early, 0.0f);
    // Four blocks so far make 2048 output frames, still under half of the 4410 in the sample, so
    // the voice is sounding at both readings.
    playBlocks(2);
    control->followProgress();
    EXPECT_GT(control->getProgress(), early);
    // The 0.1 s sample has long ended.
    controller.sendNoteOff(60);
    // 40 blocks are 20480 frames, more than four times the sample's length.
    playBlocks(40);
    control->followProgress();
    EXPECT_EQ(control->getProgress(), 0.0f);
}

} // namespace
