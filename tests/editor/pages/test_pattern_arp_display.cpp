// SPDX-License-Identifier: GPL-3.0-or-later
// The arpeggiator's pattern editor against the real instrument: a mouse gesture changes the
// steps the editor shows and the pad's arpeggiator alike, and the pad then plays exactly what an
// arpeggiator given that pattern directly plays.
#include "editor/pages/pattern_arp_display.h"

#include "engine/modulation/pattern_arp.h"
#include "framework/nubra/midi_event.h"
#include "tests/editor/pages/pages_test_support.h"

#include <functional>

namespace {

using namespace Tovik;
using PatternSteps = std::array<ArpStep, CPatternArp::kStepCount>;
using testing_support::click;
using testing_support::drag;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// The page's place for the editor.
const CRect kRect(22, 62, 458, 204);
// Half a bar is the first eight of sixteen steps. A case in the table must therefore change one of
// steps 0 to 7, or its edit would not be heard in the render.
constexpr int32_t kFrames = 44100;

// Declared ahead because the cases hold functions that take the fixture, while the fixture's
// parameterized child takes the cases.
class ArpGesture;

// The gesture drives the mouse; the expectation applies the same edit by hand to a copy of the
// pattern taken before the gesture. The name becomes part of the test's name.
struct ArpCase {
    const char* name;
    std::function<void(ArpGesture&)> gesture;
    std::function<void(PatternSteps&)> expect;
};

// Everything here is public because the case lambdas live outside the class and reach the display,
// the frame and the coordinate helpers through a reference.
class ArpGesture : public PagesTest::PageFixture {
public:
    ArpGesture() {
        display = new CPatternArpDisplay(kRect, &controller);
        frame->addView(display);
    }
    // Column i's centre, and the top of grid row r (0 at the top).
    double columnX(int32_t i) const {
        // Columns lie one pixel apart, so the pitch is the width plus 1. Grid and width are read
        // from the display on each call, so the result stays right after the pattern's length
        // changes.
        return display->getGrid().left + i * (display->getColumnWidth() + 1) + display->getColumnWidth() / 2;
    }
    // Rows map to octaves as 2 - r: in the cases below row 0 gives 2, row 1 gives 1 and row 3
    // gives -1. A click under the grid gives -2.
    double rowY(int32_t r, double into = 8) const {
        return display->getGrid().top + r * (display->getRowHeight() + 1) + into;
    }
    // Level 1 is the grid's top edge and level 0 its bottom, so 0.75 lies a quarter of the height
    // down.
    double levelY(float level) const { return display->getGrid().top + (1.0 - level) * display->getGrid().getHeight(); }
    // Copies every stored step, also those past the pad's current length, which have no column.
    PatternSteps shown() const {
        PatternSteps steps;
        for (int32_t i = 0; i < CPatternArp::kStepCount; ++i)
            steps[std::size_t(i)] = display->getStep(i);
        return steps;
    }

    // Holds a key on the first pad with its arpeggiator on and renders half a bar.
    static PagesTest::Audio playArpeggio(CJTV_Sampler& instrument, IEditorDataInterface& data) {
        loadSaw(instrument, 0);
        // The arpeggiator is switched on here, after any gesture, so the edits in the cases are
        // made while it is off.
        instrument.getParameters().getPadParameter(0, PadParam::kArpState)->setValue(1.0f);
        MidiEventRecord on;
        // Note-on in the high four bits and the pad's channel in the low four. No note-off
        // follows, so the key is still held when this returns; the play position test relies on
        // that.
        on.status = uint8_t(0x90 | data.getPadMidiChannel(0));
        on.data1 = 60;
        on.data2 = 100;
        std::vector<MidiEventRecord> events{on};
        instrument.parseMidiEvents(events);
        // Each run starts at position zero, which keeps the renders of separate instruments lined
        // up for a sample by sample comparison.
        double position = 0.0;
        return renderInstrument(instrument, position, kFrames);
    }

    CPatternArpDisplay* display = nullptr;
};

class PatternArpDisplayTest : public ArpGesture, public ::testing::WithParamInterface<ArpCase> {};

// Velocity and length are compared exactly, without a tolerance, so a case has to name the very
// number the gesture produces.
bool sameStep(const ArpStep& a, const ArpStep& b) {
    return a.index == b.index && a.on == b.on && a.semitoneOffset == b.semitoneOffset &&
           a.octaveOffset == b.octaveOffset && a.velocity == b.velocity && a.length == b.length;
}

TEST_P(PatternArpDisplayTest, AMouseGestureChangesWhatTheArpeggiatorPlays) {
    const ArpCase& c = GetParam();
    CPatternArp* arp = controller.getPatternArp(0);
    ASSERT_NE(arp, nullptr);
    // Starts as the full pattern before the gesture and then takes the case's edit. Comparing all
    // steps with it also catches a gesture that disturbs a neighbour.
    PatternSteps expected;
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i)
        expected[std::size_t(i)] = arp->getStep(i);
    c.expect(expected);

    c.gesture(*this);
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i) {
        EXPECT_TRUE(sameStep(display->getStep(i), expected[std::size_t(i)])) << "shown step " << i;
        EXPECT_TRUE(sameStep(arp->getStep(i), expected[std::size_t(i)])) << "played step " << i;
    }

    const PagesTest::Audio played = playArpeggio(*fixture.instrument, fixture.data());
    EditorTest::InstrumentFixture reference;
    // The reference gets the pattern straight from the array and never passes through the display,
    // so a match shows that the mouse route leads to the same sound.
    reference.data().getPad(0)->getPatternArp()->setSteps(expected.data(), CPatternArp::kStepCount);
    const PagesTest::Audio wanted = playArpeggio(*reference.instrument, reference.data());
    EditorTest::InstrumentFixture untouched;
    const PagesTest::Audio before = playArpeggio(*untouched.instrument, untouched.data());
    // Two silent renders would match as well, so the level is checked before the comparison.
    EXPECT_GT(played.peak(), 0.01f);
    EXPECT_LT(played.maxDifference(wanted), 1e-5f);
    // The third instrument keeps its initial pattern. Without this check, a gesture that never
    // reached the engine could pass when its expectation is inaudible.
    EXPECT_GT(played.maxDifference(before), 0.01f) << "the edit changed nothing audible";
}

const ArpCase kCases[] = {
    {"RightClickSwitchesAStepOff", [](ArpGesture& t) { click(t.frame, CPoint(t.columnX(1), t.rowY(0)), kRButton); },
     [](PatternSteps& s) { s[1].on = 0; }},
    {"LeftClickOnTheTopRowRaisesTheStepTwoOctaves",
     [](ArpGesture& t) { click(t.frame, CPoint(t.columnX(2), t.rowY(0))); },
     [](PatternSteps& s) { s[2].octaveOffset = 2; }},
    {"LeftClickOnAnOffStepInTheSecondRowSwitchesItOnAnOctaveUp",
     [](ArpGesture& t) {
         click(t.frame, CPoint(t.columnX(3), t.rowY(0)), kRButton);
         // Off and then on again leaves the step's switch as it started, so the octave is the one
         // difference expected.
         click(t.frame, CPoint(t.columnX(3), t.rowY(1)));
     },
     [](PatternSteps& s) { s[3].octaveOffset = 1; }},
    {"DraggingALabelUpByTwoRowsRaisesTheStepAnOctave",
     [](ArpGesture& t) {
         const double y = t.display->getColumn(3).label.top + 6;
         drag(t.frame, {CPoint(t.columnX(3), y), CPoint(t.columnX(3), y - 2 * t.display->getRowHeight() - 1)});
     },
     [](PatternSteps& s) { s[3].octaveOffset = 1; }},
    {"AtTheTopOctaveDraggingALabelUpAddsNoSemitones",
     [](ArpGesture& t) {
         click(t.frame, CPoint(t.columnX(6), t.rowY(0)));
         const double y = t.display->getColumn(6).label.top + 6;
         // The same 11 pixels add three semitones to step 5 in a later case. Here the click has
         // already put the step at octave 2, and the drag must add nothing.
         drag(t.frame, {CPoint(t.columnX(6), y), CPoint(t.columnX(6), y - 11)});
     },
     [](PatternSteps& s) { s[6].octaveOffset = 2; }},
    {"LeftClickBelowTheGridSwitchesAnOffStepOnTwoOctavesDown",
     [](ArpGesture& t) {
         click(t.frame, CPoint(t.columnX(1), t.rowY(0)), kRButton);
         click(t.frame, CPoint(t.columnX(1), t.display->getGrid().bottom + 8));
     },
     [](PatternSteps& s) { s[1].octaveOffset = -2; }},
    {"DraggingALabelUpALittleAddsSemitones",
     [](ArpGesture& t) {
         const double y = t.display->getColumn(5).label.top + 6;
         // Far less than the two rows that make an octave, so the travel counts as semitones: 11
         // pixels give 3.
         drag(t.frame, {CPoint(t.columnX(5), y), CPoint(t.columnX(5), y - 11)});
     },
     [](PatternSteps& s) { s[5].semitoneOffset = 3; }},
    {"AltDragDrawsALineOfLevels",
     [](ArpGesture& t) {
         // Two points are given, at columns 0 and 4. The levels between them lie on a straight
         // line, falling by (0.75 - 0.25) / 4 = 0.125 per column.
         drag(t.frame, {CPoint(t.columnX(0), t.levelY(0.75f)), CPoint(t.columnX(4), t.levelY(0.25f))}, kLButton | kAlt);
     },
     [](PatternSteps& s) {
         const float levels[] = {0.75f, 0.625f, 0.5f, 0.375f, 0.25f};
         for (int i = 0; i < 5; ++i)
             s[std::size_t(i)].velocity = levels[i];
     }},
    {"DraggingAMarkerRightLengthensTheStepOverOffStepsOnly",
     [](ArpGesture& t) {
         click(t.frame, CPoint(t.columnX(5), t.rowY(0)), kRButton);
         click(t.frame, CPoint(t.columnX(6), t.rowY(0)), kRButton);
         const double y = t.display->getColumn(4).marker.top + 4;
         press(t.frame, CPoint(t.columnX(4), y));
         // Five widths reach well past step 7, which is still on. The length therefore stops at 3,
         // covering steps 4, 5 and 6, however far the pointer goes.
         const double far = t.columnX(4) + 5 * t.display->getColumnWidth();
         move(t.frame, CPoint(far, y));
         release(t.frame, CPoint(far, y));
     },
     [](PatternSteps& s) {
         s[5].on = 0;
         s[6].on = 0;
         s[4].length = 3.0f;
     }},
    {"RightDragSwitchesARunOfStepsOffAndLeftPaintSwitchesThemOnAtItsRow",
     [](ArpGesture& t) {
         drag(t.frame, {CPoint(t.columnX(2), t.rowY(0)), CPoint(t.columnX(6), t.rowY(0))}, kRButton);
         // The left drag covers 3 to 5 of the 2 to 6 just switched off, so 2 and 6 stay off. Row 3
         // sets the painted steps to octave -1.
         drag(t.frame, {CPoint(t.columnX(3), t.rowY(3)), CPoint(t.columnX(5), t.rowY(3))});
     },
     [](PatternSteps& s) {
         for (int i = 2; i <= 6; ++i)
             s[std::size_t(i)].on = i >= 3 && i <= 5 ? 1 : 0;
         for (int i = 3; i <= 5; ++i)
             s[std::size_t(i)].octaveOffset = -1;
     }},
    {"DraggingALevelSetsItToTheHeightUnderThePointer",
     [](ArpGesture& t) {
         // The result is the end height itself, 0.25, and not the old level less the 0.65
         // travelled.
         drag(t.frame, {CPoint(t.columnX(7), t.levelY(0.9f)), CPoint(t.columnX(7), t.levelY(0.25f))});
     },
     [](PatternSteps& s) { s[7].velocity = 0.25f; }},
};

// GoogleTest builds the test names from these, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Gestures, PatternArpDisplayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArpCase>& info) { return std::string(info.param.name); });

using PatternArpDisplayBehaviour = ArpGesture;

// Records each gesture handed to the undo history.
class RecordingPatternUndo : public IPatternUndoRecorder {
public:
    // Both patterns and the name are kept as copies, because the recorder receives them by
    // reference and pointer and the checks run after the call.
    struct Step {
        int32_t pad;
        ArpPattern before, after;
        std::string name;
    };
    void recordArpPattern(int32_t pad, const ArpPattern& before, const ArpPattern& after, const char* name) override {
        arp.push_back({pad, before, after, name});
    }
    // Counted so that the test can show that arpeggiator gestures never end up as gate pattern
    // steps.
    void recordTGPattern(int32_t, const TranceGatePattern&, const TranceGatePattern&, const char*) override {
        ++gateSteps;
    }
    std::vector<Step> arp;
    int gateSteps = 0;
};

TEST_F(PatternArpDisplayBehaviour, EachGestureIsOneUndoStepOfThePatternBeforeAndAfter) {
    RecordingPatternUndo undo;
    display->setUndoRecorder(&undo);
    CPatternArp* arp = controller.getPatternArp(0);
    const PatternSteps original = shown();

    // A right drag over five columns switches them off in one gesture.
    press(frame, CPoint(columnX(2), rowY(0)), kRButton);
    // The pointer lands on columns 4 and 6. The press and both moves must still end as one record,
    // made at the release.
    move(frame, CPoint(columnX(4), rowY(0)), kRButton);
    move(frame, CPoint(columnX(6), rowY(0)), kRButton);
    EXPECT_TRUE(undo.arp.empty()) << "recorded before the release";
    release(frame, CPoint(columnX(6), rowY(0)));
    ASSERT_EQ(undo.arp.size(), 1u);
    EXPECT_EQ(undo.arp[0].name, "Arp. pattern edit");
    EXPECT_EQ(undo.arp[0].pad, 0);
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i) {
        EXPECT_TRUE(sameStep(undo.arp[0].before[std::size_t(i)], original[std::size_t(i)])) << i;
        EXPECT_TRUE(sameStep(undo.arp[0].after[std::size_t(i)], arp->getStep(i))) << i;
    }
    EXPECT_EQ(undo.arp[0].after[4].on, 0);

    // An immediate edit is a gesture too; a press beside every column is none.
    click(frame, CPoint(columnX(8), levelY(0.1f)), kMButton);
    EXPECT_EQ(undo.arp.size(), 2u);
    // One pixel inside the display's corner, which belongs to no column, so the count stays at 2.
    click(frame, CPoint(kRect.left + 1, kRect.top + 1));
    EXPECT_EQ(undo.arp.size(), 2u);
    EXPECT_EQ(undo.gateSteps, 0);
}

TEST_F(PatternArpDisplayBehaviour, ALongStepCoversTheColumnsItSoundsOverUpToThePatternsEnd) {
    CPatternArp* arp = controller.getPatternArp(0);
    ArpStep step = arp->getStep(14);
    // 2.5 steps would reach into a third column, but from step 14 a pattern of 16 has two left.
    // The width is thus two columns and the gap between them, 2w + 1.
    step.length = 2.5f;
    arp->setStep(14, step);
    // The step was set on the arpeggiator directly, so the display has to be told. It returns 1
    // for a message it handles and 0 for others.
    ASSERT_EQ(display->notify(nullptr, kNotifyArpPatternChanged), 1);
    EXPECT_EQ(display->getStepCount(), 16);
    const auto& column = display->getColumn(14);
    const double w = display->getColumnWidth();
    EXPECT_DOUBLE_EQ(column.hit.getWidth(), 2 * w + 1) << "shown with the two steps left";
    EXPECT_FALSE(display->getColumn(15).shown);
    EXPECT_DOUBLE_EQ(column.level.getWidth(), 2 * w + 1);
    EXPECT_EQ(display->notify(nullptr, "kNotifyTGPatternChanged"), 0);
    // A sender's own copy of the text is the same message.
    const std::string copy = kNotifyArpPatternChanged;
    EXPECT_EQ(display->notify(nullptr, copy.c_str()), 1);
}

TEST_F(PatternArpDisplayBehaviour, AShorterPatternShowsFewerColumnsAndLeavesTheStepsBeyondIt) {
    CPatternArp* arp = controller.getPatternArp(0);
    // Step 20 lies past the sixteen shown. It is marked here to prove later that neither the
    // shorter length nor an edit of a visible step touches it.
    ArpStep far = arp->getStep(20);
    far.semitoneOffset = 7;
    arp->setStep(20, far);
    padParameter(0, PadParam::kArpLength)->setValue(8.0f);
    EXPECT_EQ(display->getStepCount(), 8);
    EXPECT_TRUE(display->getColumn(7).shown);
    EXPECT_FALSE(display->getColumn(8).shown);
    // Eight columns have seven one-pixel gaps between them, hence (width - 7) / 8.
    EXPECT_NEAR(display->getColumnWidth(), (display->getGrid().getWidth() - 7) / 8, 1e-9);
    click(frame, CPoint(columnX(7), rowY(0)), kRButton);
    EXPECT_EQ(arp->getStep(7).on, 0);
    EXPECT_EQ(arp->getStep(20).semitoneOffset, 7);
}

TEST_F(PatternArpDisplayBehaviour, AMiddleClickOnAMarkerResetsLengthOctaveAndOffset) {
    CPatternArp* arp = controller.getPatternArp(0);
    arp->setStep(2, ArpStep{2, 1, 4, 1, 0.5f, 0.5f});
    // The marker's place is read from the display next, so the display must first lay itself out
    // for the new step.
    display->notify(nullptr, kNotifyArpPatternChanged);
    const CRect marker = display->getColumn(2).marker;
    click(frame, CPoint(marker.left + 2, marker.top + 2), kMButton);
    const ArpStep s = arp->getStep(2);
    EXPECT_EQ(s.length, 1.0f);
    EXPECT_EQ(s.octaveOffset, 0);
    EXPECT_EQ(s.semitoneOffset, 0);
    EXPECT_EQ(s.velocity, 0.5f) << "the level stays";
}

TEST_F(PatternArpDisplayBehaviour, TheEditorFollowsTheSelectedPad) {
    selectPad(1);
    ASSERT_EQ(controller.getCurrentPad(), 1);
    click(frame, CPoint(columnX(0), rowY(0)), kRButton);
    // The click must land in pad 1's pattern while the same step of pad 0 stays on.
    EXPECT_EQ(controller.getPatternArp(1)->getStep(0).on, 0);
    EXPECT_EQ(controller.getPatternArp(0)->getStep(0).on, 1);
    padParameter(0, PadParam::kArpLength)->setValue(4.0f);
    EXPECT_EQ(display->getStepCount(), 16) << "the old pad's length no longer counts";
    padParameter(1, PadParam::kArpLength)->setValue(4.0f);
    EXPECT_EQ(display->getStepCount(), 4);
}

TEST_F(PatternArpDisplayBehaviour, ThePlayingStepIsLitWhileAKeyIsHeld) {
    display->refreshPlayPosition();
    // -1 stands for nothing playing.
    EXPECT_EQ(display->getPlayPosition(), -1.0);
    // Painting first clears the dirty mark, so the mark checked further down comes from the new
    // play position.
    redraw();
    playArpeggio(*fixture.instrument, fixture.data()); // half a bar: step 8 plays next
    display->refreshPlayPosition();
    EXPECT_GE(display->getPlayPosition(), 7.0);
    EXPECT_LT(display->getPlayPosition(), 9.0);
    // The redraw request waits among the notices until they are delivered, so the dirty check has
    // to come after this.
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(display->isDirty()) << "the idle asks for the redraw";
    redraw();
    // The whole part of the position is the lit column. It is 8 at most, so the unlit column three
    // further on is still within the sixteen.
    const int32_t lit = int32_t(display->getPlayPosition());
    EXPECT_NE(testing_support::framePixel(*frame, int(columnX(lit)), int(rowY(0))),
              testing_support::framePixel(*frame, int(columnX(lit + 3)), int(rowY(0))));
    testing_support::dumpFramePng(*frame, "pattern_arp_display");
}

} // namespace
