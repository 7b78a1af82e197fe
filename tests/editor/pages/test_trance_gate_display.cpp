// SPDX-License-Identifier: GPL-3.0-or-later
// The trance gate's pattern editor against the real instrument: a mouse gesture changes the
// steps the editor shows and the pad's gate alike, and the pad then sounds exactly as a gate given
// that pattern directly; the drawn curve and the hints follow the gate's settings.
#include "editor/pages/trance_gate_display.h"

#include "engine/modulation/trance_gate.h"
#include "framework/nubra/midi_event.h"
#include "gui/views/option_menu.h"
#include "tests/editor/pages/pages_test_support.h"

#include <functional>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::drag;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// The page's place for the editor.
const CRect kRect(508, 62, 944, 170);
// All renders that are compared share this length and tempo, so a difference between them comes
// from the pattern.
constexpr int32_t kFrames = 8192;
constexpr float kTempo = 300.0f;

// Puts the editor into the frame and turns steps and levels into mouse points. The points are
// derived from the display's own geometry, so the gestures still hit their steps when the layout
// changes.
class GateGesture : public PagesTest::PageFixture {
public:
    GateGesture() {
        display = new CTranceGateDisplay(kRect, &controller);
        frame->addView(display);
    }
    // The middle of a step's column. Columns are one pixel apart, so with a width of 20 step 2 has
    // its middle at left + 2 * 21 + 10 = left + 52.
    double columnX(int32_t i) const {
        return display->getGrid().left + i * (display->getColumnWidth() + 1) + display->getColumnWidth() / 2;
    }
    // The height of a level in a lane's rectangle.
    double levelY(float level, int32_t lane = 0) const {
        // Level 1 is the top of the lane and 0 the bottom. In a lane from 80 to 180 a level of
        // 0.25 lies at 80 + 0.75 * 100 = 155.
        const CRect r = display->getLaneRect(lane);
        return r.top + (1.0 - level) * r.getHeight();
    }
    // A point on the step's link box.
    CPoint linkBox(int32_t cell) const {
        // The box is read from the cell at the time of the call, so a point taken before an edit
        // may be out of date after it.
        const CRect& box = display->getCell(cell).linkBox;
        return CPoint(box.left + 5, box.top + 4);
    }
    // The gate of the first pad, the one these tests edit and play.
    static CTranceGate& gateOf(IEditorDataInterface& data) { return data.getPad(0)->getVoiceHandler().getTranceGate(); }

    // A held key on the first pad through its gate at its fastest speed and a fast tempo, so
    // that the sixteen steps pass before the short built-in sample has ended.
    static PagesTest::Audio playGated(CJTV_Sampler& instrument, IEditorDataInterface& data) {
        loadSaw(instrument, 0);
        instrument.getParameters().getPadParameter(0, PadParam::kTGEnabled)->setValue(1.0f);
        instrument.getParameters().getPadParameter(0, PadParam::kTGSpeed)->setValue(0.0f);
        MidiEventRecord on;
        // A note-on for the channel the first pad listens to. No note-off follows, so the key
        // stays held for the whole render.
        on.status = uint8_t(0x90 | data.getPadMidiChannel(0));
        on.data1 = 60;
        on.data2 = 100;
        std::vector<MidiEventRecord> events{on};
        instrument.parseMidiEvents(events);
        // The song position starts at 0 in every call, so the gates of two instruments run through
        // their steps in the same places.
        double position = 0.0;
        return renderInstrument(instrument, position, kFrames, kTempo);
    }

    CTranceGateDisplay* display = nullptr;
};

// A step of the left lane at a level; a step of its own is its own chain, at its own level.
void setLevel(TranceGatePattern& p, int32_t i, float level) {
    // The chain level goes along with the level because `sameStep` compares both.
    p.lanes[0][std::size_t(i)].level = level;
    p.lanes[0][std::size_t(i)].linkLevel = level;
}

// One gesture and what it should do to the pattern. `expect` states the changes alone; steps it
// leaves untouched are checked against the pattern from before the gesture.
struct GateCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(GateGesture&)> gesture;
    // Changes the expected pattern; the display is at hand for its geometry.
    std::function<void(GateGesture&, TranceGatePattern&)> expect;
};

class TranceGateDisplayTest : public GateGesture, public ::testing::WithParamInterface<GateCase> {};

// Levels are compared exactly, without a tolerance, so an expected level has to be worked out the
// way the editor does it or be a fraction that a float holds exactly.
bool sameStep(const TranceGateStep& a, const TranceGateStep& b) {
    return a.on == b.on && a.level == b.level && a.link == b.link && a.linkLevel == b.linkLevel &&
           a.secondLevel == b.secondLevel;
}

TEST_P(TranceGateDisplayTest, AMouseGestureChangesWhatTheGateLetsThrough) {
    const GateCase& c = GetParam();
    CTranceGate& gate = gateOf(fixture.data());
    // A copy taken before the gesture; the gate's own pattern changes underneath it.
    TranceGatePattern expected = gate.getEditPattern();
    // The gesture runs first, because it may switch the editor to stereo and the expectation may
    // ask the display for its geometry.
    c.gesture(*this);
    c.expect(*this, expected);
    // With one lane shown, an edit has to reach both lanes of the gate, so the expected right lane
    // is made a copy of the left.
    if (!display->isStereo())
        expected.copyLeftToRight();

    const int32_t lanes = display->isStereo() ? 2 : 1;
    for (int32_t lane = 0; lane < lanes; ++lane)
        for (int32_t i = 0; i < display->getStepCount(); ++i) {
            const TranceGateStep& want = expected.lanes[std::size_t(lane)][std::size_t(i)];
            // Cells are numbered with 128 per lane, so step 2 of the right lane is cell 130.
            const TranceGateStep& got = display->getCell(lane * 128 + i).step;
            EXPECT_TRUE(sameStep(got, want))
                << "shown " << lane << "/" << i << ": on " << int(got.on) << "/" << int(want.on) << " level "
                << got.level << "/" << want.level << " link " << got.link << "/" << want.link << " chain "
                << got.linkLevel << "/" << want.linkLevel;
            // This is the pattern the gate plays, which is kept apart from the edit pattern that
            // `expected` was copied from.
            EXPECT_TRUE(sameStep(gate.getPattern().lanes[std::size_t(lane)][std::size_t(i)], want))
                << "played " << lane << "/" << i;
        }

    // A gesture may have changed the mode, so both comparison instruments get the same one.
    // Otherwise the renders could differ for a reason other than the steps.
    const int32_t mode = gate.getMode();
    const PagesTest::Audio played = playGated(*fixture.instrument, fixture.data());
    EditorTest::InstrumentFixture reference;
    reference.instrument->getParameters().getPadParameter(0, PadParam::kTGMode)->setValue(float(mode));
    // The reference gets the pattern directly and never sees the mouse, so a match shows that the
    // gesture did the same as setting the pattern.
    gateOf(reference.data()).setPattern(expected);
    const PagesTest::Audio wanted = playGated(*reference.instrument, reference.data());
    EditorTest::InstrumentFixture untouched;
    untouched.instrument->getParameters().getPadParameter(0, PadParam::kTGMode)->setValue(float(mode));
    const PagesTest::Audio before = playGated(*untouched.instrument, untouched.data());
    // Two silent renders would match as well, so the played one must be heard first.
    EXPECT_GT(played.peak(), 0.01f);
    EXPECT_LT(played.maxDifference(wanted), 1e-5f);
    // Compared with an instrument whose pattern was left alone, the render must differ, which
    // rules out an edit that is shown but has no effect on the sound.
    EXPECT_GT(played.maxDifference(before), 1e-3f) << "the edit changed nothing audible";
}

const GateCase kCases[] = {
    {"RightClickSwitchesAStepOff",
     [](GateGesture& t) { click(t.frame, CPoint(t.columnX(2), t.levelY(0.5f)), kRButton); },
     [](GateGesture&, TranceGatePattern& p) { p.lanes[0][2].on = 0; }},
    {"LeftClickOnAnOffStepSwitchesItOnAtTheClickedHeight",
     [](GateGesture& t) {
         // The right click switches the step off, so that the left click afterwards meets an off
         // step and takes its level from the height clicked.
         click(t.frame, CPoint(t.columnX(3), t.levelY(0.5f)), kRButton);
         click(t.frame, CPoint(t.columnX(3), t.levelY(0.25f)));
     },
     [](GateGesture&, TranceGatePattern& p) { setLevel(p, 3, 0.25f); }},
    {"DraggingAHandleDownLowersTheStepByTheLaneHeight",
     [](GateGesture& t) {
         const CRect handle = t.display->getCell(1).handle;
         // One pixel inside the handle, so the press takes hold of it. The step starts at level 1,
         // and a way of half the lane height brings it to 0.5.
         const double y = handle.top + 1;
         drag(t.frame, {CPoint(t.columnX(1), y), CPoint(t.columnX(1), y + t.display->getLaneHeight() / 2)});
     },
     [](GateGesture&, TranceGatePattern& p) { setLevel(p, 1, 0.5f); }},
    {"DraggingAcrossStepsSetsThemAlongALine",
     [](GateGesture& t) {
         // Just two points are given, for steps 4 and 8. The three steps between them have to be
         // filled in by the editor.
         drag(t.frame, {CPoint(t.columnX(4), t.levelY(0.5f)), CPoint(t.columnX(8), t.levelY(0.25f))});
     },
     [](GateGesture&, TranceGatePattern& p) {
         // From 0.5 to 0.25 over four gaps is 0.0625 less per step. These values are exact in a
         // float, as the exact comparison needs.
         const float levels[] = {0.5f, 0.4375f, 0.375f, 0.3125f, 0.25f};
         for (int i = 0; i < 5; ++i)
             setLevel(p, 4 + i, levels[i]);
     }},
    {"RightClickOnALinkBoxTiesAStepToTheNextAtTheFirstOnesLevel",
     [](GateGesture& t) {
         click(t.frame, CPoint(t.columnX(5), t.levelY(0.5f)), kRButton); // off
         click(t.frame, CPoint(t.columnX(5), t.levelY(0.5f)));           // on again at half level
         const CPoint box = t.linkBox(5);
         click(t.frame, box, kRButton);
     },
     [](GateGesture&, TranceGatePattern& p) {
         // Step 6 keeps its own level and takes 0.5 as its chain level, because the link makes it
         // follow the step before it.
         p.lanes[0][5].level = 0.5f;
         p.lanes[0][5].link = 1;
         p.lanes[0][5].linkLevel = 0.5f;
         p.lanes[0][6].linkLevel = 0.5f;
     }},
    {"AltDragDrawsALineOfLevelsAndClearsLinks",
     [](GateGesture& t) {
         const CPoint box = t.linkBox(9);
         // Sets a link on step 9 first, so that the line drawn over it has one to clear.
         click(t.frame, box, kRButton);
         drag(t.frame, {CPoint(t.columnX(8), t.levelY(0.75f)), CPoint(t.columnX(12), t.levelY(0.25f))},
              kLButton | kAlt);
     },
     [](GateGesture& t, TranceGatePattern& p) {
         const CRect lane = t.display->getLaneRect(0);
         // The levels are worked back from the mouse positions instead of being written as 0.75
         // and 0.25. The way through pixels can round them slightly, and the steps are compared
         // exactly.
         const float from = float(1.0 - (t.levelY(0.75f) - lane.top) / t.display->getLaneHeight());
         const float to = float(1.0 - (t.levelY(0.25f) - lane.top) / t.display->getLaneHeight());
         for (int i = 8; i <= 12; ++i)
             p.lanes[0][std::size_t(i)].level = std::clamp(from + (to - from) * float(i - 8) / 4.0f, 0.0f, 1.0f);
         // Each link was cleared by the line, and the chain levels follow their own steps again.
         for (int i = 8; i <= 13; ++i)
             p.lanes[0][std::size_t(i)].linkLevel = p.lanes[0][std::size_t(i)].level;
     }},
    {"RightDragSwitchesARunOfStepsOff",
     [](GateGesture& t) {
         // Steps 11 and 12 get no mouse point of their own and must still go off with the two
         // ends.
         drag(t.frame, {CPoint(t.columnX(10), t.levelY(0.5f)), CPoint(t.columnX(13), t.levelY(0.5f))}, kRButton);
     },
     [](GateGesture&, TranceGatePattern& p) {
         for (int i = 10; i <= 13; ++i)
             p.lanes[0][std::size_t(i)].on = 0;
     }},
    {"InStereoTheLowerHalfEditsTheRightLane",
     [](GateGesture& t) {
         // A menu that stands outside the frame and is tied to the mode parameter. Handing it to
         // `valueChanged` acts as a choice in the page's mode menu, and the parameter is set first
         // so that the display finds the new value.
         COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1, nullptr, nullptr, 0);
         Nubra::ParameterProperty* mode = t.padParameter(0, PadParam::kTGMode);
         menu.setParameterProperty(mode);
         mode->setValue(1.0f);
         t.display->valueChanged(&menu);
         // A failure here leaves the gesture alone; the checks of the test still run.
         ASSERT_TRUE(t.display->isStereo());
         t.render(256); // the audio thread takes the new mode up with its next block
         click(t.frame, CPoint(t.columnX(2), t.levelY(0.5f, 1)), kRButton);
     },
     [](GateGesture&, TranceGatePattern& p) { p.lanes[1][2].on = 0; }},
};

INSTANTIATE_TEST_SUITE_P(Gestures, TranceGateDisplayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

using TranceGateDisplayBehaviour = GateGesture;

// Keeps copies of what the editor hands over. Entries with the same index in the four lists belong
// to one recorded step, and arp patterns are merely counted, since none should come from this
// editor.
class RecordingGateUndo : public IPatternUndoRecorder {
public:
    void recordArpPattern(int32_t, const ArpPattern&, const ArpPattern&, const char*) override { ++arpSteps; }
    void recordTGPattern(int32_t pad, const TranceGatePattern& before, const TranceGatePattern& after,
                         const char* name) override {
        pads.push_back(pad);
        befores.push_back(before);
        afters.push_back(after);
        names.push_back(name);
    }
    std::vector<int32_t> pads;
    std::vector<TranceGatePattern> befores, afters;
    std::vector<std::string> names;
    int arpSteps = 0;
};

TEST_F(TranceGateDisplayBehaviour, EachGestureIsOneUndoStepOfThePatternBeforeAndAfter) {
    RecordingGateUndo undo;
    display->setUndoRecorder(&undo);
    CTranceGate& gate = gateOf(fixture.data());
    const TranceGatePattern original = gate.getEditPattern();
    // Pressing on step 3 and moving to step 5 changes three steps, yet the whole gesture must end
    // up as a single record once the button is released.
    press(frame, CPoint(columnX(3), levelY(0.5f)), kRButton);
    move(frame, CPoint(columnX(5), levelY(0.5f)), kRButton);
    EXPECT_TRUE(undo.names.empty()) << "recorded before the release";
    release(frame, CPoint(columnX(5), levelY(0.5f)));
    ASSERT_EQ(undo.names.size(), 1u);
    EXPECT_EQ(undo.names[0], "TG pattern edit");
    EXPECT_EQ(undo.pads[0], 0);
    for (int32_t i = 0; i < 16; ++i) {
        // The recorded states must be the pattern from before the press and the one the gate holds
        // after the release, not a state from the middle of the drag.
        EXPECT_TRUE(sameStep(undo.befores[0].lanes[0][std::size_t(i)], original.lanes[0][std::size_t(i)])) << i;
        EXPECT_TRUE(sameStep(undo.afters[0].lanes[0][std::size_t(i)], gate.getEditPattern().lanes[0][std::size_t(i)]))
            << i;
    }
    // The mouse went from step 3 straight to 5, so step 4 shows that the run was filled in.
    EXPECT_EQ(undo.afters[0].lanes[0][4].on, 0);
    // A press that hits no step is no gesture.
    click(frame, CPoint(display->getGrid().left - 3, levelY(0.5f)));
    // The click landed 3 pixels left of the grid, so the count stays at the one step from before.
    EXPECT_EQ(undo.names.size(), 1u);
    EXPECT_EQ(undo.arpSteps, 0);
}

TEST_F(TranceGateDisplayBehaviour, SwitchingToStereoCopiesTheLeftLaneIntoTheRight) {
    ASSERT_FALSE(display->isStereo());
    // Made while there is one lane, so the right lane can show this gap later only if the left one
    // is copied into it.
    click(frame, CPoint(columnX(7), levelY(0.5f)), kRButton);
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1, nullptr, nullptr, 0);
    Nubra::ParameterProperty* mode = padParameter(0, PadParam::kTGMode);
    menu.setParameterProperty(mode);
    mode->setValue(1.0f);
    display->valueChanged(&menu);
    ASSERT_TRUE(display->isStereo());
    EXPECT_EQ(display->getCell(128 + 7).step.on, 0);
    // Step 6 was never touched and must still be on, so the copy went step by step and did not
    // blank the lane.
    EXPECT_EQ(display->getCell(128 + 6).step.on, 1);
    EXPECT_EQ(gateOf(fixture.data()).getEditPattern().lanes[1][7].on, 0);
    // The lower half is the right lane now.
    EXPECT_LT(display->getLaneRect(1).top - display->getLaneRect(0).bottom, 2.0);
}

TEST_F(TranceGateDisplayBehaviour, HoveringAHandleOrALinkBoxShowsItsHint) {
    CTranceGate& gate = gateOf(fixture.data());
    // Editing, applying and notifying belong together in this order: the change goes to the edit
    // pattern, the gate takes it over, and the display then reads it again.
    gate.editPattern().lanes[0][2].level = 0.5f;
    gate.applyPattern();
    display->notify(nullptr, kNotifyTGPatternChanged);
    // Read after the message, because the handle sits at the height of the new level.
    const CRect handle = display->getCell(2).handle;
    move(frame, CPoint(columnX(2), handle.top + 1), 0);
    EXPECT_EQ(display->getHint(), "Level: 50.00%");
    const CPoint box = linkBox(2);
    move(frame, box, kRButton);
    EXPECT_EQ(display->getHint(), "Link: Disabled");
    click(frame, box, kRButton);
    // The mouse is moved once more after the click, so that the hint is made from the link's new
    // state.
    move(frame, box, kRButton);
    EXPECT_EQ(display->getHint(), "Link: Enabled");
}

TEST_F(TranceGateDisplayBehaviour, AStepWhoseNextStepIsOffHasNoLinkAndNoLinkBox) {
    const CPoint box = linkBox(6);
    click(frame, box, kRButton);
    // The link must be there first, or its absence further down would prove nothing.
    ASSERT_EQ(display->getCell(6).step.link, 1);
    click(frame, CPoint(columnX(7), levelY(0.5f)), kRButton); // the next step goes off
    EXPECT_EQ(display->getCell(6).step.link, 0);
    EXPECT_FALSE(display->getCell(6).linkBoxFlag);
    // The gate's played pattern has to lose the link too, not just the cell on the screen.
    EXPECT_EQ(gateOf(fixture.data()).getPattern().lanes[0][6].link, 0);
}

TEST_F(TranceGateDisplayBehaviour, ShuffledStepsStartLaterAtTheShuffleSpeeds) {
    // The gate has no shuffle of its own here: it follows the arp's shuffle parameter.
    padParameter(0, PadParam::kArpShuffle)->setValue(1.0f);
    const double w = display->getColumnWidth();
    // Speed 3 delays step 1 and leaves step 2 in place, and speed 2 does the reverse. For a column
    // width of 20 the shifts are 0.375 * 20 / 2 = 3.75 and 0.75 * 20 / 2 = 7.5 pixels.
    const struct {
        float speed;
        int32_t shuffled;
        int32_t straight;
        double shift;
    } cases[] = {{3.0f, 1, 2, 0.375 * w / 2}, {2.0f, 2, 1, 0.75 * w / 2}};
    for (const auto& c : cases) {
        padParameter(0, PadParam::kTGSpeed)->setValue(c.speed);
        const double left = display->getGrid().left;
        const double pitch = w + 1;
        EXPECT_NEAR(display->getCell(c.shuffled).bar.left, left + c.shuffled * pitch + c.shift, 1e-9) << c.speed;
        EXPECT_NEAR(display->getCell(c.straight).bar.left, left + c.straight * pitch, 1e-9) << c.speed;
    }
}

TEST_F(TranceGateDisplayBehaviour, TheCurveIsDrawnOnlyWhenContourOrDecayShapeTheGate) {
    // With no decay, a full contour gives strength 0 and no curve, while a contour of 0.9 already
    // gives 0.5. With a decay of 0.1 the strength is 1 even at full contour.
    const struct {
        float decay;
        float contour;
        float strength;
        bool drawn;
    } cases[] = {{0.0f, 1.0f, 0.0f, false}, {0.1f, 1.0f, 1.0f, true}, {0.0f, 0.9f, 0.5f, true}};
    for (const auto& c : cases) {
        padParameter(0, PadParam::kTGDecay)->setValue(c.decay);
        padParameter(0, PadParam::kTGContour)->setValue(c.contour);
        EXPECT_NEAR(display->getCurveStrength(), c.strength, 1e-6) << c.decay << "/" << c.contour;
        // The curve is checked after a redraw, and marking the display dirty makes sure that it is
        // really drawn again with the new settings.
        display->setDirty(true);
        redraw();
        const std::vector<CPoint>& curve = display->getCurve(0);
        EXPECT_EQ(!curve.empty(), c.drawn) << c.decay << "/" << c.contour;
        for (const CPoint& p : curve) {
            // The tiny margin allows for rounding, so a point lying exactly on the border passes.
            EXPECT_GE(p.x, display->getGrid().left - 1e-9);
            EXPECT_LE(p.x, display->getGrid().right + 1e-9);
            EXPECT_GE(p.y, display->getGrid().top - 1e-9);
            EXPECT_LE(p.y, display->getGrid().top + display->getLaneHeight() + 1e-9);
        }
    }
    // One cycle of the pattern spans the grid: the curve ends close to its right edge.
    ASSERT_FALSE(display->getCurve(0).empty());
    // The last case left a curve to look at. Its final point may fall short of the right edge by
    // no more than about one column.
    EXPECT_GT(display->getCurve(0).back().x, display->getGrid().right - display->getColumnWidth() - 2);
    testing_support::dumpFramePng(*frame, "trance_gate_display");
}

TEST_F(TranceGateDisplayBehaviour, AnUndoneEditReachesTheEditorThroughItsMessage) {
    CTranceGate& gate = gateOf(fixture.data());
    gate.editPattern().lanes[0][4].on = 0;
    gate.applyPattern();
    // Applying the edit to the gate does not reach the display by itself; the cell shows the old
    // state until the message comes.
    EXPECT_EQ(display->getCell(4).step.on, 1);
    EXPECT_EQ(display->notify(nullptr, kNotifyTGPatternChanged), 1);
    EXPECT_EQ(display->getCell(4).step.on, 0);
    // The result tells whether the message was taken up: 1 for the gate's own, 0 for the arp's.
    EXPECT_EQ(display->notify(nullptr, "kNotifyArpPatternChanged"), 0);
}

TEST_F(TranceGateDisplayBehaviour, ThePlayingStepIsStoredForTheNextRedraw) {
    display->refreshPlayPosition();
    EXPECT_EQ(display->getPlayingStep(), -1) << "the gate is off";
    // Switches the gate on and plays a held note, so there is a current step to pick up
    // afterwards.
    playGated(*fixture.instrument, fixture.data());
    display->refreshPlayPosition();
    EXPECT_GE(display->getPlayingStep(), 0);
    // Fetching the step and asking for the redraw are separate: the step is stored first, then the
    // timer marks the display dirty, and drawing clears the mark.
    ticks.pump();
    EXPECT_TRUE(display->isDirty()) << "the timer asks for the redraw";
    redraw();
    EXPECT_FALSE(display->isDirty());
}

} // namespace
