// SPDX-License-Identifier: GPL-3.0-or-later
// The arpeggiator and trance-gate page on the real instrument and its editor: the lock buttons
// keep a pad's patterns and settings over a pad data load, pattern edits become undo steps that
// restore the pattern, and the preset lists save, load and step through files in a temporary
// content folder.
#include "editor/pages/arp_tg_page.h"

#include "editor/browser/preset_browser.h"
#include "editor/pages/pattern_arp_display.h"
#include "editor/pages/trance_gate_display.h"
#include "editor/undo/editor_undo.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_history.h"
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_default_presets.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/settings/settings_group_store.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/pages/pages_test_support.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;

// Drives the page by clicks and direct calls and reads the results back from the pattern engines,
// the controller, the undo history and the disk. The base fixture joins one instrument, its
// controller and its undo session to a page in a headless frame. Small marks written into a pad's
// two patterns let a test tell which pattern is in place after a load, an undo or a pad change.
// The lock and preset list tests run one body over a table of cases, and the preset ones choose
// the gate or arpeggiator half through their helper methods.
constexpr int32_t kArpSpeed = PadParam::kArpSpeed;
constexpr int32_t kTGSpeed = PadParam::kTGSpeed;

// Members are built in the order they are declared and destroyed in reverse, so the instrument
// stands before everything that refers to it. The page and the frame are plain pointers filled in
// by the constructor.
class ArpTGPageTest : public ::testing::Test {
public:
    // Content location and timer source are set before the page exists, so that its preset lists
    // and timers start on the test's own. The page comes last because it takes the frame, the
    // controller and the undo object.
    ArpTGPageTest() {
        setContentLocation(content.c_str());
        setTimerTickSource(&ticks);
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        controller().markViewsReady();
        for (int32_t p = 0; p < controller().getPadCount(); ++p) {
            tiles.push_back(new EditorTest::RecordingTile(p));
            controller().registerPadView(p, tiles.back(), nullptr);
        }
        page = new CArpTGPage(CRect(0, 0, 980, 260), frame, &controller(), &undo());
        frame->addView(page);
    }
    // The editor closes while controller and tiles still exist. The controller then drops its pad
    // views, and after that the fixture gives up its own reference to each tile. The timer source
    // is put back because the current one is a member about to be destroyed.
    ~ArpTGPageTest() override {
        editor.close();
        controller().releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
        releaseSharedBitmaps();
        setTimerTickSource(defaultTimerTickSource());
    }

    CDrumPadController& controller() { return fixture.controller(); }
    // The page records its edits through this object, and history() is where the tests see them
    // arrive as steps.
    CEditorUndo& undo() { return fixture.editor()->getUndoSession()->getUndo(); }
    CUndoHistory& history() { return *fixture.editor()->getUndoHistory(); }
    Nubra::ParameterProperty* parameter(int32_t pad, int32_t row) {
        return fixture.instrument->getParameters().getPadParameter(pad, row);
    }
    // A mark in each pattern: the first arpeggiator step's semitone offset and the first gate
    // step's level.
    void markPatterns(int32_t pad, int32_t mark) {
        CPatternArp* arp = controller().getPatternArp(pad);
        // The step is a copy, so the change takes effect with setStep; the gate's pattern below is
        // written back in the same way.
        ArpStep step = arp->getStep(0);
        step.semitoneOffset = int8_t(mark);
        arp->setStep(0, step);
        CTranceGate* gate = controller().getTranceGate(pad);
        TranceGatePattern pattern = gate->getEditPattern();
        // Mark 7 becomes level 0.7, which gateMark turns back into 7.
        pattern.lanes[0][0].level = float(mark) / 10.0f;
        gate->setPattern(pattern);
    }
    int32_t arpMark(int32_t pad) { return controller().getPatternArp(pad)->getStep(0).semitoneOffset; }
    int32_t gateMark(int32_t pad) {
        // The added half rounds to the nearest mark: 0.7 times 10 plus 0.5 is about 7.5 and is cut
        // to 7. Without it, a product slightly below 7 would read as 6.
        return int32_t(controller().getTranceGate(pad)->getEditPattern().lanes[0][0].level * 10.0f + 0.5f);
    }

    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    // Built from the fixture's temporary folder, so it must stay declared below the fixture.
    std::string content = fixture.machine.temp / "content";
    CPumpedTickSource ticks{true};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editorWindow{&plugin, 1000, 300};
    testing_support::CTestEditor& editor = editorWindow;
    CFrame* frame = nullptr;
    CArpTGPage* page = nullptr;
    std::vector<EditorTest::RecordingTile*> tiles;
};

// The middle of a lock button's clickable area, in page (and frame) coordinates.
const CPoint kArpLockPoint(453, 18);
const CPoint kTGLockPoint(938, 18);

// One row of the lock table: which halves are locked before the load. The name becomes the end of
// the test's name.
struct LockCase {
    const char* name;
    bool lockArp;
    bool lockGate;
};

class LockButtons : public ArpTGPageTest, public ::testing::WithParamInterface<LockCase> {};

// The stored data holds mark 3 and speeds 5 and 4, while the pad is then changed to mark 7 and
// speeds 20 and 16. After the load each half shows which side won. With the arpeggiator alone
// locked, it keeps 7 and 20 while the gate goes back to 3 and 4.
TEST_P(LockButtons, ALockedHalfKeepsThePadsPatternAndSettingsOverAPadDataLoad) {
    const LockCase& c = GetParam();
    markPatterns(0, 3);
    parameter(0, kArpSpeed)->setValue(5.0f);
    parameter(0, kTGSpeed)->setValue(4.0f);
    CSettingsGroupStore stored;
    fixture.instrument->savePadData(0, stored);

    markPatterns(0, 7);
    parameter(0, kArpSpeed)->setValue(20.0f);
    parameter(0, kTGSpeed)->setValue(16.0f);
    // The locks are set after the save and the changes, so what they hold is the changed state and
    // not the stored one.
    if (c.lockArp)
        click(frame, kArpLockPoint);
    if (c.lockGate)
        click(frame, kTGLockPoint);
    EXPECT_EQ(controller().isArpLocked(0), c.lockArp);
    EXPECT_EQ(controller().isTGLocked(0), c.lockGate);

    fixture.instrument->loadPadData(0, stored);
    EXPECT_EQ(arpMark(0), c.lockArp ? 7 : 3);
    EXPECT_EQ(gateMark(0), c.lockGate ? 7 : 3);
    EXPECT_EQ(parameter(0, kArpSpeed)->getValueInt(), c.lockArp ? 20 : 5);
    EXPECT_EQ(parameter(0, kTGSpeed)->getValueInt(), c.lockGate ? 16 : 4);
}

// The names go into test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ArpTGPage, LockButtons,
                         ::testing::Values(LockCase{"NoLock", false, false}, LockCase{"Arpeggiator", true, false},
                                           LockCase{"TranceGate", false, true}, LockCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pad 0 gets the arpeggiator lock and pad 1 the gate lock. Going back and forth shows that the
// buttons take their values from the selected pad, and that a click leaves the other pad's lock
// alone.
TEST_F(ArpTGPageTest, TheLockButtonsShowTheSelectedPadsLocksAndAClickTogglesOnlyThatPad) {
    click(frame, kArpLockPoint);
    EXPECT_TRUE(controller().isArpLocked(0));
    EXPECT_FLOAT_EQ(page->getArpLockButton()->getValue(), 1.0f);
    controller().selectPad(1);
    EXPECT_FALSE(controller().isArpLocked(1));
    EXPECT_FLOAT_EQ(page->getArpLockButton()->getValue(), 0.0f);
    click(frame, kTGLockPoint);
    EXPECT_TRUE(controller().isTGLocked(1));
    EXPECT_FALSE(controller().isTGLocked(0));
    controller().selectPad(0);
    EXPECT_FLOAT_EQ(page->getArpLockButton()->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(page->getTGLockButton()->getValue(), 0.0f);
    click(frame, kArpLockPoint);
    EXPECT_FALSE(controller().isArpLocked(0));
}

TEST_F(ArpTGPageTest, APatternEditOnThePageIsOneUndoStepThatRestoresThePattern) {
    CPatternArpDisplay* display = page->getArpDisplay();
    CPatternArp* arp = controller().getPatternArp(0);
    ASSERT_EQ(arp->getStep(1).on, 1);
    // The middle of the second column: one column width and a gap of 1 are skipped, then half a
    // width added. With columns 20 wide that is 21 + 10 = 31 from the grid's left edge.
    const double x = display->getGrid().left + (display->getColumnWidth() + 1) + display->getColumnWidth() / 2;
    const double y = display->getGrid().top + 8;
    // Compared as a difference, so steps recorded during setup do not matter.
    const int32_t stepsBefore = history().getStepCount();
    click(frame, CPoint(x, y), kRButton);
    ASSERT_EQ(arp->getStep(1).on, 0) << "the right click did not reach the arpeggiator editor";
    ASSERT_EQ(history().getStepCount(), stepsBefore + 1);
    EXPECT_STREQ(history().getStepName(history().getPosition()), kArpPatternEditStep);

    // Undoing to the current position takes back the step at that position too. The position then
    // lies one lower, which is why the redo below asks for the position plus one.
    history().undoTo(history().getPosition());
    EXPECT_EQ(arp->getStep(1).on, 1);
    history().redoAt(history().getPosition() + 1);
    EXPECT_EQ(arp->getStep(1).on, 0);
}

TEST_F(ArpTGPageTest, AGateEditOnThePageIsOneUndoStepThatRestoresThePattern) {
    CTranceGate* gate = controller().getTranceGate(0);
    // A copy from before the click, since the gate's own pattern is about to change.
    TranceGatePattern original = gate->getEditPattern();
    // Mark the gate's pattern through the undo adapter's path: press and release on the first
    // step's bar with the right button, which switches a step.
    CTranceGateDisplay* display = page->getTranceGateDisplay();
    const CRect& cell = display->getCell(0).cell;
    const int32_t stepsBefore = history().getStepCount();
    click(frame, CPoint(cell.left + cell.getWidth() / 2, cell.top + cell.getHeight() / 2), kRButton);
    const TranceGatePattern edited = gate->getEditPattern();
    // Checked first, because a click that missed the bar would otherwise show up as a puzzling
    // step count.
    ASSERT_NE(edited.lanes[0][0].on, original.lanes[0][0].on) << "the click did not reach the gate editor";
    ASSERT_EQ(history().getStepCount(), stepsBefore + 1);
    EXPECT_STREQ(history().getStepName(history().getPosition()), kTGPatternEditStep);
    history().undoTo(history().getPosition());
    EXPECT_EQ(gate->getEditPattern().lanes[0][0].on, original.lanes[0][0].on);
}

// Setting a field's text by code tells nobody, so each change is followed by the valueChanged call
// that passes the name on to the controller. Pad 1 keeps the default name, and the field swaps
// names as the selection moves.
TEST_F(ArpTGPageTest, TypingANameStoresItAsThePadsPresetNameOfThatKind) {
    page->getTGNameField()->setText("Stutter");
    page->valueChanged(page->getTGNameField());
    page->getArpNameField()->setText("Climb");
    page->valueChanged(page->getArpNameField());
    EXPECT_STREQ(controller().getTGPresetName(0), "Stutter");
    EXPECT_STREQ(controller().getArpPresetName(0), "Climb");
    EXPECT_STREQ(controller().getTGPresetName(1), CDrumPadController::kDefaultPresetName);
    controller().selectPad(1);
    EXPECT_STREQ(page->getTGNameField()->getText(), controller().getTGPresetName(1));
    controller().selectPad(0);
    EXPECT_STREQ(page->getTGNameField()->getText(), "Stutter");
}

// The marks are written straight into the engine, so the display lags behind until a notice is
// delivered. A notice naming pad 1 changes nothing while pad 0 is shown; one naming pad 0 takes
// effect at delivery and not before.
TEST_F(ArpTGPageTest, AChangedPatternNoticeIsTakenOverAtTheNextIdleForTheCurrentPadOnly) {
    markPatterns(0, 5);
    int32_t other = 1;
    page->onPresetChanged(kArpPresetChange, &other);
    Nubra::deliverInterfaceNotices();
    EXPECT_NE(page->getArpDisplay()->getStep(0).semitoneOffset, 5) << "a notice for another pad was taken";
    int32_t current = 0;
    page->onPresetChanged(kArpPresetChange, &current);
    EXPECT_NE(page->getArpDisplay()->getStep(0).semitoneOffset, 5) << "applied before the idle";
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(page->getArpDisplay()->getStep(0).semitoneOffset, 5);
    // A null pad pointer is taken as meant for the shown pad: mark 5 appears as level 0.5.
    page->onPresetChanged(kTranceGatePresetChange, nullptr);
    Nubra::deliverInterfaceNotices();
    EXPECT_NEAR(page->getTranceGateDisplay()->getCell(0).step.level, 0.5f, 1e-6f);
}

TEST_F(ArpTGPageTest, TheShuffleLinkButtonSetsTheControllersLink) {
    // The button is clicked in its middle twice, on and then off again.
    const CRect& r = page->getShuffleLinkButton()->getViewSize();
    click(frame, CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2));
    EXPECT_TRUE(controller().isShuffleLink());
    click(frame, CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2));
    EXPECT_FALSE(controller().isShuffleLink());
}

TEST_F(ArpTGPageTest, TheGateModeMenuSwitchesTheGateEditorAndTheStereoWidthControls) {
    ASSERT_FALSE(page->getTranceGateDisplay()->isStereo());
    EXPECT_FALSE(page->isStereoWidthActive());
    const CRect r = page->getTGModeMenu()->getViewSize();
    // The choice is queued before the click, because the menu opens and takes its answer while the
    // click is handled.
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(1);
    click(frame, CPoint(r.left + 5, r.top + 5));
    EXPECT_EQ(parameter(0, CArpTGPage::kTGModeParameter)->getValueInt(), 1);
    EXPECT_TRUE(page->getTranceGateDisplay()->isStereo());
    EXPECT_TRUE(page->isStereoWidthActive());

    // Pad 1's gate is mono: its page shows the width inactive; back on pad 0 it is active again.
    controller().selectPad(1);
    EXPECT_FALSE(page->isStereoWidthActive());
    controller().selectPad(0);
    EXPECT_TRUE(page->isStereoWidthActive());
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(0);
    click(frame, CPoint(r.left + 5, r.top + 5));
    EXPECT_FALSE(page->isStereoWidthActive());
}

TEST_F(ArpTGPageTest, WithTheShuffleLinkOnTheShuffleKnobSetsEveryPad) {
    constexpr int32_t kShuffle = CArpTGPage::kShuffleParameter;
    CControl* knob = page->findBoundControl(kShuffle);
    ASSERT_NE(knob, nullptr);
    for (bool linked : {false, true}) {
        controller().setShuffleLink(linked);
        // Back to zero in each round, so that a value found on pad 2 comes from this round's call.
        for (int32_t pad = 0; pad < 3; ++pad)
            parameter(pad, kShuffle)->setValue(0.0f);
        // The parameter is set directly and the page is then told that its knob changed, as if it
        // had been turned. Unlinked, pad 0 holds 0.25 and pad 2 stays at 0; linked, pad 2 follows
        // to 0.75.
        parameter(0, kShuffle)->setValue(linked ? 0.75f : 0.25f);
        page->valueChanged(knob);
        EXPECT_FLOAT_EQ(parameter(2, kShuffle)->getValue(), linked ? 0.75f : 0.0f) << linked;
    }
}

TEST_F(ArpTGPageTest, TheControlsFollowTheSelectedPadAndTheFadeMenuNamesItsDirections) {
    for (int32_t pad : {0, 3}) {
        controller().selectPad(pad);
        for (int32_t row :
             {PadParam::kArpState, PadParam::kArpSpeed, PadParam::kArpGate, PadParam::kArpShuffle, PadParam::kArpMode,
              PadParam::kArpOctaves, PadParam::kArpLength, PadParam::kTGEnabled, PadParam::kTGSpeed, PadParam::kTGMode,
              PadParam::kTGLength, PadParam::kTGMix, PadParam::kTGContour, PadParam::kTGWidth, PadParam::kTGGate,
              PadParam::kTGDecay, PadParam::kTGDelay, PadParam::kTGFadeIn})
            EXPECT_EQ(page->findBoundControl(row)->getParameterProperty(), parameter(pad, row)) << row;
    }
    auto* fade = static_cast<COptionMenu*>(page->findBoundControl(PadParam::kTGFadeIn));
    // Off comes first, then eight fade-in lengths at 1 to 8 and eight fade-out lengths at 9 to 16.
    ASSERT_EQ(fade->getItemCount(), 17);
    EXPECT_STREQ(fade->getItemAt(0)->getTitle(), "Off");
    EXPECT_STREQ(fade->getItemAt(1)->getTitle(), "in 1/16");
    EXPECT_STREQ(fade->getItemAt(9)->getTitle(), "out 1/16");
    EXPECT_STREQ(fade->getItemAt(16)->getTitle(), "out 4/1");
}

// A frame that keeps the hints shown in it.
class HintFrame : public CFrame {
public:
    HintFrame() : CFrame(CRect(0, 0, 1000, 300), nullptr, nullptr) {}
    // A null text is kept as an empty string, since a std::string must not be built from a null
    // pointer.
    void displayHintText(const char* text) override { hints.emplace_back(text != nullptr ? text : ""); }
    std::vector<std::string> hints;
};

TEST(ArpTGLockButton, HoveringNamesTheLockInTheHintArea) {
    struct Case {
        int32_t tag;
        const char* hint;
    };
    const Case cases[] = {{CArpTGPage::kArpLockTag, CArpTGLockButton::kArpHint},
                          {CArpTGPage::kTGLockTag, CArpTGLockButton::kTGHint}};
    for (const Case& c : cases) {
        auto* frame = new HintFrame;
        // The two cases differ in the tag alone, so the tag decides which hint appears.
        auto* lock = new CArpTGLockButton(CRect(420, -6, 486, 92), nullptr, c.tag, nullptr, 49, true, 2.0f);
        frame->addView(lock);
        move(lock, CPoint(450, 20), 0);
        // Reading the last hint of an empty list would be undefined, so the test stops here if
        // none came.
        ASSERT_FALSE(frame->hints.empty());
        EXPECT_EQ(frame->hints.back(), c.hint);
        testing_support::closeFrame(frame); // the views hold the frame: they go first
    }
}

// --- Preset lists ------------------------------------------------------------------------------

struct ListCase {
    const char* name;
    bool tranceGate;
    // Written without the dot, which file() adds.
    const char* extension;
    // The parameter used to see that a load brings back settings along with the pattern.
    int32_t speedRow;
    const char* loadStep; // the name of a load's undo step
};

// Lets one test body serve both preset lists: each helper looks at the case's tranceGate flag and
// goes to the matching half of the page or controller. A test that calls page or controller
// directly for one half would skip the other case.
class PresetLists : public ArpTGPageTest, public ::testing::WithParamInterface<ListCase> {
public:
    CPadPresetList& list() { return GetParam().tranceGate ? page->getTGPresetList() : page->getArpPresetList(); }
    int32_t mark(int32_t pad) { return GetParam().tranceGate ? gateMark(pad) : arpMark(pad); }
    std::string presetName(int32_t pad) {
        return GetParam().tranceGate ? controller().getTGPresetName(pad) : controller().getArpPresetName(pad);
    }
    std::string presetPath(int32_t pad) {
        // One byte longer than the longest path for the closing zero, and cleared so that it reads
        // as empty if nothing is written.
        char buffer[CDrumPadController::kPresetPathLength + 1] = {};
        if (GetParam().tranceGate)
            controller().getTGPresetPath(pad, buffer);
        else
            controller().getArpPresetPath(pad, buffer);
        return buffer;
    }
    // Reads the field on the page, while presetName() reads the controller; tests compare both, as
    // either could be out of date.
    std::string shownName() {
        return GetParam().tranceGate ? page->getTGNameField()->getText() : page->getArpNameField()->getText();
    }
    std::string folder() { return list().getPresetFolder(); }
    CPresetNameBar& nameBar() { return GetParam().tranceGate ? page->getTGNameBar() : page->getArpNameBar(); }
    CPresetBrowser& bar() { return *nameBar().getBar(); }
    // The page lies at the frame's origin.
    void clickOn(const CRect& button) { click(frame, CPoint(button.getCenter().x, button.getCenter().y)); }
    // For "Pulse" in the gate list this gives the folder followed by "Pulse.tgPreset". No
    // separator is added because the preset folder ends with one.
    std::string file(const std::string& name) { return folder() + name + "." + GetParam().extension; }
};

TEST_P(PresetLists, SaveAsWritesTheFileWithItsExtensionAndMarksIt) {
    const ListCase& c = GetParam();
    EXPECT_EQ(list().getPresetFolder(), content + "/Presets/" + (c.tranceGate ? "TranceGate/" : "Arpeggiator/"));
    ASSERT_TRUE(list().savePresetAs("Pulse"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file("Pulse")));
    ASSERT_EQ(list().getPresetCount(), 1);
    EXPECT_EQ(list().getCurrentIndex(), 0);
    EXPECT_EQ(presetName(0), "Pulse");
    EXPECT_EQ(shownName(), "Pulse");
    // The pad stores the path relative to the preset folder, not the full one.
    EXPECT_EQ(presetPath(0), std::string("Pulse.") + c.extension);

    // Another pad and back: the pad's preset is marked again.
    controller().selectPad(1);
    // An index of -1 means that no entry belongs to the selected pad.
    EXPECT_EQ(list().getCurrentIndex(), -1);
    controller().selectPad(0);
    ASSERT_GE(list().getCurrentIndex(), 0);
    EXPECT_EQ(list().getPresetEntry(list().getCurrentIndex())->name, "Pulse");

    // A name ending in another extension keeps it and gets the kind's after it.
    EXPECT_NE(list().writePresetFile("Notes.txt", true), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder() + "Notes.txt." + c.extension));
    EXPECT_EQ(presetPath(0), std::string("Notes.txt.") + c.extension);
}

TEST_P(PresetLists, LoadingAnEntryBringsBackItsPatternAndName) {
    markPatterns(0, 4);
    ASSERT_TRUE(list().savePresetAs("Four"));
    markPatterns(0, 9);
    // Both names are overwritten so that the same lines work for either case; the one belonging to
    // the other half has no effect on the checks.
    controller().setTGPresetName(0, "Other");
    controller().setArpPresetName(0, "Other");
    list().loadPreset(0);
    EXPECT_EQ(mark(0), 4);
    EXPECT_EQ(presetName(0), "Four");
    EXPECT_EQ(shownName(), "Four");
    EXPECT_EQ(list().getCurrentIndex(), 0);
}

// The three saves give A, B and C the marks 1, 2 and 3, so the pattern shows which file was
// loaded. The last save leaves C current at index 2.
TEST_P(PresetLists, TheArrowsStepThroughTheListAndWrapRound) {
    markPatterns(0, 1);
    ASSERT_TRUE(list().savePresetAs("A"));
    markPatterns(0, 2);
    ASSERT_TRUE(list().savePresetAs("B"));
    markPatterns(0, 3);
    ASSERT_TRUE(list().savePresetAs("C"));
    ASSERT_EQ(list().getPresetCount(), 3);
    EXPECT_EQ(list().getCurrentIndex(), 2);

    struct Step {
        bool next;
        int32_t index;
        int32_t mark;
    };
    // From index 2, next wraps to 0; later, previous from 0 wraps to 2 and next returns to 0.
    const Step walk[] = {{true, 0, 1}, {true, 1, 2}, {false, 0, 1}, {false, 2, 3}, {true, 0, 1}};
    for (const Step& s : walk) {
        if (s.next)
            list().loadNextPreset();
        else
            list().loadPreviousPreset();
        EXPECT_EQ(list().getCurrentIndex(), s.index);
        EXPECT_EQ(mark(0), s.mark);
        EXPECT_EQ(shownName(), list().getPresetEntry(s.index)->name);
    }
}

TEST_P(PresetLists, ThePresetBarsArrowsStepThroughThePresetsAndShowTheirNames) {
    for (int32_t mark : {1, 2, 3}) {
        markPatterns(0, mark);
        // Mark 1 is saved as "A", 2 as "B" and 3 as "C".
        ASSERT_TRUE(list().savePresetAs(std::string(1, char('A' + mark - 1)).c_str()));
    }
    // A bar that has not been laid out would have an empty arrow area, and the clicks below would
    // miss it.
    ASSERT_GT(bar().getNextRect().getWidth(), 0.0);
    struct Step {
        bool next;
        const char* name;
        int32_t mark;
    };
    // From the last saved preset, round the end and back.
    const Step walk[] = {{true, "A", 1}, {true, "B", 2}, {false, "A", 1}, {false, "C", 3}};
    for (const Step& s : walk) {
        clickOn(s.next ? bar().getNextRect() : bar().getPreviousRect());
        EXPECT_EQ(mark(0), s.mark) << s.name;
        EXPECT_EQ(presetName(0), s.name);
        EXPECT_EQ(shownName(), s.name);
    }
}

// "Four" is saved with mark 4 and speed 3, then the pad moves on to mark 9, speed 7 and the name
// "Other". Undo must bring back all three together, and redo must load all three again.
TEST_P(PresetLists, ALoadFromTheBarIsOneUndoStepBackToTheEarlierPatternAndName) {
    const ListCase& c = GetParam();
    markPatterns(0, 4);
    parameter(0, c.speedRow)->setValue(3.0f);
    ASSERT_TRUE(list().savePresetAs("Four"));
    markPatterns(0, 9);
    parameter(0, c.speedRow)->setValue(7.0f);
    controller().setTGPresetName(0, "Other");
    controller().setArpPresetName(0, "Other");
    // The names were set on the controller without the page knowing, so the fields have to be read
    // anew.
    page->refreshPresetNames();

    const int32_t steps = history().getStepCount();
    // The list holds a single preset, so the next arrow wraps round to that same entry and loads
    // it again.
    clickOn(bar().getNextRect());
    ASSERT_EQ(mark(0), 4);
    ASSERT_EQ(history().getStepCount(), steps + 1);
    EXPECT_STREQ(history().getStepName(history().getPosition()), c.loadStep);

    history().undoTo(history().getPosition());
    EXPECT_EQ(mark(0), 9);
    EXPECT_EQ(parameter(0, c.speedRow)->getValue(), 7.0f);
    EXPECT_EQ(presetName(0), "Other");
    EXPECT_EQ(shownName(), "Other");
    history().redoAt(history().getPosition() + 1);
    EXPECT_EQ(mark(0), 4);
    EXPECT_EQ(parameter(0, c.speedRow)->getValue(), 3.0f);
    EXPECT_EQ(presetName(0), "Four");
    EXPECT_EQ(shownName(), "Four");
}

TEST_P(PresetLists, TheBarsMenuSavesUnderTheShownNameAndRenamesTheCurrentFile) {
    testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
    markPatterns(0, 5);
    controller().setTGPresetName(0, "Fresh");
    controller().setArpPresetName(0, "Fresh");
    // The menu saves under the name shown, so the fields must show "Fresh" before it opens.
    page->refreshPresetNames();
    window->menuChoices.push_back(0); // "Save Preset"
    clickOn(bar().getMenuRect());
    ASSERT_TRUE(std::filesystem::is_regular_file(file("Fresh")));
    ASSERT_GE(list().getCurrentIndex(), 0);
    EXPECT_EQ(list().getPresetEntry(list().getCurrentIndex())->name, "Fresh");

    window->menuChoices.push_back(4); // "Rename Preset", counted with the separators
    clickOn(bar().getMenuRect());
    // The rename entry opens a text edit over the page, which the test has to find before it can
    // type the new name.
    testing_support::CScriptedTextEdit* edit = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(edit, nullptr);
    edit->type("Renamed", true);
    EXPECT_TRUE(std::filesystem::is_regular_file(file("Renamed")));
    // The old file must be gone, which tells a rename from a second save.
    EXPECT_FALSE(std::filesystem::exists(file("Fresh")));
    EXPECT_EQ(presetName(0), "Renamed");
    EXPECT_EQ(shownName(), "Renamed");
}

TEST_P(PresetLists, ATypedNameIsStoredAsThePadsPresetNameInOneUndoStep) {
    // What the name field does when a typed name is committed: its gesture, the name, its page.
    Nubra::ParameterProperty& name = nameBar().getProperty();
    Tovik_TextEdit* field = GetParam().tranceGate ? page->getTGNameField() : page->getArpNameField();
    const int32_t steps = history().getStepCount();
    // The two changes up to endEdit, the property's text and the controller's stored name, are
    // gathered into one step by this bracket.
    EXPECT_TRUE(undo().beginEdit(&name));
    name.setValueFromText("Typed");
    page->valueChanged(field);
    undo().endEdit(&name);
    EXPECT_EQ(history().getStepCount(), steps + 1);
    EXPECT_EQ(presetName(0), "Typed");
    EXPECT_EQ(shownName(), "Typed");
    EXPECT_STREQ(nameBar().getName(), "Typed");
}

TEST_P(PresetLists, DefaultPresetsInTheFolderAreHiddenButThoseOfSubFoldersAreListed) {
    std::filesystem::create_directories(folder() + "Kits");
    // The content is no valid preset; listing goes by place, name and extension, so a letter is
    // enough.
    std::ofstream(file("Default Preset")) << "x";
    std::ofstream(folder() + "Kits/Default Preset Two." + GetParam().extension) << "x";
    std::ofstream(folder() + "Readme.txt") << "x";
    list().rescan();
    // One of the three files counts: the first is a default in the folder itself and the text file
    // has another extension.
    ASSERT_EQ(list().getPresetCount(), 1);
    EXPECT_EQ(list().getPresetEntry(0)->name, "Default Preset Two");
}

TEST_P(PresetLists, AnEntryOfASubFolderIsStoredRelativeAndMarkedAgainAfterAPadChange) {
    std::filesystem::create_directories(folder() + "Kits");
    markPatterns(0, 6);
    // The sub-folder was created above, and the rescan that follows puts the new file into the
    // list.
    ASSERT_NE(list().writePresetFile("Kits/Deep", true), 0);
    list().rescan();
    ASSERT_EQ(list().getPresetCount(), 1);
    controller().selectPad(1);
    list().loadPreset(0);
    EXPECT_EQ(mark(1), 6);
    EXPECT_EQ(presetPath(1), std::string("Kits/Deep.") + GetParam().extension);
    // Leaving pad 1 and coming back makes the list find the entry again from the stored relative
    // path, "Kits/Deep" with its extension.
    controller().selectPad(0);
    controller().selectPad(1);
    EXPECT_EQ(list().getCurrentIndex(), 0);
}

// Saving "Eight" first gives the list a current entry, so the index of -1 shows that loading the
// default clears it. The pad's path still names the default file, although the list does not offer
// it.
TEST_P(PresetLists, DefaultSettingsLoadTheDefaultAndNameItDefault) {
    markPatterns(0, 8);
    ASSERT_TRUE(list().savePresetAs("Eight"));
    list().loadDefault();
    EXPECT_EQ(list().getCurrentIndex(), -1);
    EXPECT_EQ(presetName(0), "Default");
    EXPECT_EQ(shownName(), "Default");
    EXPECT_EQ(presetPath(0), std::string("Default Preset.") + GetParam().extension);
    EXPECT_NE(mark(0), 8) << "the default did not replace the pattern";
}

// Each row ties a list to its file extension, its speed parameter and the name its loads get in
// the undo history. These must agree with the flag, or the helpers would look at one half and
// compare it with the other's values.
INSTANTIATE_TEST_SUITE_P(ArpTGPage, PresetLists,
                         ::testing::Values(ListCase{"TranceGate", true, "tgPreset", kTGSpeed, "load TG preset"},
                                           ListCase{"Arpeggiator", false, "arpPreset", kArpSpeed, "load Arp. preset"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
