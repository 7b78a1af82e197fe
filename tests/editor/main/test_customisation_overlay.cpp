// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/customisation_overlay.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/vu_slider.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/custom_control.h"
#include "gui/views/text_edit.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::RecordingTile;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// A control that takes part and says which parameter lies under it.
class PlainControl : public CView, public ICustomControl {
public:
    // getParameterAt ignores its point and answers this parameter for the whole rectangle, so a
    // test only has to press inside the control. The pointer is borrowed and may be null, as in
    // the registration test, which looks at reference counts alone.
    PlainControl(const CRect& size, Nubra::ParameterProperty* parameter, int32_t type = kSingleControl)
        : CView(size), parameter(parameter), type(type) {}
    Nubra::ParameterProperty* getParameterAt(const CPoint&) override { return parameter; }
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return type; }
    Nubra::ParameterProperty* parameter;
    int32_t type;
};

// A pad's customs container: records what the overlay asks of it.
class RecordingContainer : public CViewContainer, public ICustomsContainer {
public:
    RecordingContainer(const CRect& size, CFrame* frame) : CViewContainer(size, frame) {}
    CView* getContainerView() override { return this; }
    void setDropHighlight(bool on) override { calls.push_back(on ? "highlight" : "plain"); }
    // The id is read at once, so the parameter must be non-null and carry an id. The entry goes
    // into the same list as the mode and mouse calls, which lets a test check the order across all
    // of them.
    void removeParameter(Nubra::ParameterProperty* parameter) override {
        calls.push_back(std::string("remove:") + parameter->getId());
    }
    // The point is written down as it arrives, cut to whole numbers. The container test presses at
    // (340, 640) on a container whose left edge is 330 and expects "down:340:640", so containers
    // are handed frame coordinates and not their own.
    int onMouseDown(CPoint& where, const int&) override {
        calls.push_back("down:" + std::to_string(int(where.x)) + ":" + std::to_string(int(where.y)));
        return 1;
    }
    int onMouseMoved(CPoint& where, const int&) override {
        calls.push_back("moved:" + std::to_string(int(where.x)) + ":" + std::to_string(int(where.y)));
        return 1;
    }
    std::vector<std::string> calls;
};

// A view that stays usable under the overlay (the page bar, the pads' scroll bar).
class RecordingTarget : public CView {
public:
    explicit RecordingTarget(const CRect& size) : CView(size) {}
    int onMouseDown(CPoint& where, const int&) override { return record("down", where, 1); }
    int onMouseMoved(CPoint& where, const int&) override { return record("moved", where, 1); }
    int onMouseUp(CPoint& where, const int&) override { return record("up", where, 1); }
    // Hands back the result it was given, so each handler sets its own return value while sharing
    // one list. A press, a move and a release therefore stand in the order they came.
    int record(const char* what, const CPoint& where, int result) {
        calls.push_back(std::string(what) + ":" + std::to_string(int(where.x)) + ":" + std::to_string(int(where.y)));
        return result;
    }
    std::vector<std::string> calls;
};

// Tells when it is deleted.
class WatchedOverlay : public CCustomisationOverlay {
public:
    // The flag is held by reference and written in the destructor, so it must outlive the overlay.
    // A test can read it after the overlay is gone, when the overlay itself may no longer be
    // touched.
    WatchedOverlay(bool& deleted, CDrumPadController* controller)
        : CCustomisationOverlay(CRect(0, 0, 1280, 912), controller, nullptr), deleted(deleted) {}
    ~WatchedOverlay() override { deleted = true; }
    bool& deleted;
};

// Sets up an editor with one pad scope beneath the overlay, both tied to the same controller.
// Tests send their mouse events straight to the overlay and read the outcome from the instrument's
// assignment list, the recording views or the drawn frame. The overlay starts in mode kOff, so a
// test enters a mode by pressing a button first.
class CustomisationOverlayTest : public testing::Test {
protected:
    CustomisationOverlayTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        // The instance whose saved state the edits change, linked as the instrument's editor links it.
        controller.setEditedInstance(fixture.instrument.get());
        // The shared pictures are loaded before any view is made and given back in the destructor
        // after the window has closed, so they are there for as long as something may draw with
        // them.
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        // Created before the scope because the scope's constructor takes it, yet added to the
        // frame after the scope so that it lies on top. It has the size of the editor and so
        // covers all of it.
        overlay = new CCustomisationOverlay(CRect(0, 0, 1280, 912), &controller, displayCustoms());
        // A pad scope under the overlay, registered as the tiles register it.
        const int32_t pad = 2;
        const auto p = [&](int32_t local) { return parameter(pad, local); };
        scope = new CDrumPadScope(CRect(400, 100, 549, 222), frame, &controller, p(CDrumPadScope::kGainParameter),
                                  p(CDrumPadScope::kOffsetParameter), p(CDrumPadScope::kSampleEndParameter),
                                  p(CDrumPadScope::kRandomOffsetParameter), p(CDrumPadScope::kScratchParameter),
                                  p(CDrumPadScope::kSampleDelayParameter), pad, 0, &fixture.data(), overlay);
        scope->setParameter(p(CDrumPadScope::kReverseParameter));
        frame->addView(scope);
        frame->addView(overlay);
        controller.setCustomisationOverlay(overlay);
    }
    // The order matters. The controller first forgets the overlay, so it keeps no pointer to it
    // while the window closes. Then the controller lets go of its tiles, and last the test gives
    // back the reference each tile was created with.
    ~CustomisationOverlayTest() override {
        controller.setCustomisationOverlay(nullptr);
        editor.close();
        controller.releasePadViews();
        for (RecordingTile* tile : tiles)
            tile->release();
        releaseSharedBitmaps();
    }

    Nubra::ParameterProperty* parameter(int32_t pad, int32_t local) {
        // Takes a pad counted from zero and an index local to that pad, and joins the two into the
        // id under which the instrument's data holds the parameter.
        return fixture.data().getPadParameter(padParameterId(pad, local));
    }
    Nubra::ParameterProperty* displayCustoms() {
        return &fixture.instrument->getParameters().getCustomControlsVisible();
    }
    CMidiCCAssignmentList& assignments() { return *fixture.data().getMidiCCAssignmentList(); }
    static CPoint centreOf(const CRect& r) { return r.getCenter(); }
    // The gain field of the scope, in frame coordinates.
    CPoint gainField() const {
        // The field's rectangle is relative to the scope while the overlay expects frame
        // coordinates, so the scope's origin is added. A field centred at (20, 10) in the scope at
        // (400, 100) would be pressed at (420, 110).
        const CRect& field = scope->getGainField()->getViewSize();
        return CPoint(scope->getViewSize().left + field.getCenter().x, scope->getViewSize().top + field.getCenter().y);
    }
    // Must be called in mode kOff, since a press on either button in another mode leads back to
    // kOff. The two presses answer differently: 1 for the mode button, 3 for a press that picks a
    // parameter. A failed ASSERT here ends this helper alone, and the test that called it runs on.
    void chooseGainInLearnMode() {
        ASSERT_EQ(press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().learnHit)), 1);
        ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kLearn);
        ASSERT_EQ(press(overlay, gainField()), 3);
        ASSERT_TRUE(overlay->isAssignmentPending());
    }
    // Sends the values one after another as reports of a single controller. The overlay judges the
    // sequence, so the order of the list counts.
    void moveController(int32_t number, std::initializer_list<float> values) {
        for (float value : values)
            overlay->onIncomingController(number, value);
    }

    // Members are built from top to bottom and destroyed in reverse. The controller is constructed
    // from the fixture's instrument, the plugin takes the host's address and the editor takes the
    // plugin's, so each must stay below what it uses.
    CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1280, 912};
    CFrame* frame = nullptr;
    CCustomisationOverlay* overlay = nullptr;
    CDrumPadScope* scope = nullptr;
    // Holds the reference each tile was created with. The destructor gives it back, so a test that
    // makes tiles has to put them in here.
    std::vector<RecordingTile*> tiles;
};

TEST_F(CustomisationOverlayTest, LearningAControllerAssignsItToTheChosenParameterOfItsPad) {
    chooseGainInLearnMode();
    EXPECT_EQ(overlay->getTarget(), parameter(2, CDrumPadScope::kGainParameter));
    EXPECT_EQ(overlay->getTargetPad(), 2);
    // The return to the minimum completes the gesture and stores the assignment without any key
    // being pressed. The list then holds one entry, for pad index 2, the pad the scope was built
    // with.
    moveController(7, {0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(overlay->isAssignmentPending());
    ASSERT_EQ(assignments().size(), 1);
    EXPECT_EQ(assignments().getController(0), 7);
    EXPECT_EQ(assignments().getPadNumber(0), 2);
}

// A learnt controller is saved with the instrument and records no undo step: the instance's
// edited mark is how its host hears of it. Learning a pair it has already changes nothing.
TEST_F(CustomisationOverlayTest, ALearntControllerMarksTheSavedStateEditedOnlyWhenItIsNew) {
    // Asking for the mark also clears it. This call throws away whatever the setup left, so the
    // answers in the loop speak for the learning alone.
    fixture.instrument->takeStateEdited();
    chooseGainInLearnMode();
    // The first pass uses the choice already made. Accepting it ended the pending assignment but
    // left the overlay in learn mode, so the second pass only picks the gain field again. It then
    // repeats the same gesture: the list stays at one entry and the mark, cleared by the first
    // reading, stays down.
    for (const bool fresh : {true, false}) {
        if (!fresh) {
            ASSERT_EQ(press(overlay, gainField()), 3);
            ASSERT_TRUE(overlay->isAssignmentPending());
        }
        moveController(7, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(assignments().size(), 1);
        EXPECT_EQ(fixture.instrument->takeStateEdited(), fresh) << (fresh ? "learnt" : "learnt again");
    }
}

TEST_F(CustomisationOverlayTest, ControllerZeroCanBeLearntAndIsShownByName) {
    chooseGainInLearnMode();
    // A single value in the middle of the range completes no gesture, so the assignment waits for
    // Return below. The value is shown on a scale to 127 and cut down: 0.5 times 127 is 63.5,
    // which gives 63. Number 0 is a real controller, as "none yet" is -1.
    overlay->onIncomingController(0, 0.5f);
    EXPECT_EQ(overlay->getControllerNumber(), 0);
    EXPECT_EQ(overlay->getControllerValue(), 63);
    frame->invalidate();
    frame->idle();
    // The panel is drawn over the darkened editor.
    testing_support::dumpFramePng(*frame, "learn_panel");
    EXPECT_GT(testing_support::countDiffering(*frame, 500, 250, 900, 450, {0, 0, 0, 0}), 1000);
    // Return confirms the controller heard last, without the minimum, maximum, minimum gesture.
    // The key counts as used, hence 1.
    CKeyCode enter;
    enter.virt = VKEY_RETURN;
    EXPECT_EQ(overlay->onKeyDown(enter), 1);
    ASSERT_EQ(assignments().size(), 1);
    EXPECT_EQ(assignments().getController(0), 0);
}

// The chosen parameter's name is written in the accent colour over the chain-link picture: the
// picture beside its letters stays far from that colour, so the name reads.
TEST_F(CustomisationOverlayTest, TheLearnPanelsParameterNameReadsOverThePicture) {
    chooseGainInLearnMode();
    frame->invalidate();
    frame->idle();
    testing_support::dumpFramePng(*frame, "learn_panel_name");
    const CRect& p = CCustomisationOverlay::layoutOfEdition().panel;
    // The name's box and the picture's, as the panel places them.
    const CRect box(p.left + 5, p.top + 64, p.left + 5 + 393, p.top + 64 + 22);
    // The picture spans columns 107 to 287 and rows 11 to 188 from the panel's corner, and the
    // name's box spans rows 64 to 86. The name therefore lies fully within the picture's height,
    // and the scan below covers the box's rows across the picture's columns. If the panel's layout
    // changes, these offsets must change with it.
    const CRect picture(p.left + 107, p.top + 11, p.left + 107 + 180, p.top + 11 + 177);
    const double width = testing_support::textWidth(*frame, overlay->getTarget()->getName(), defaultFontDesc(), 22, 1);
    // The name is centred in its box, 201.5 to the right of the panel's left edge, and gets 3
    // pixels of margin on each side for soft letter edges. A name 100 wide would take the columns
    // from 148.5 to 254.5, leaving 107 to 148 and 255 to 286 as the picture beside it.
    const double letterLeft = box.getCenter().x - width / 2 - 3, letterRight = box.getCenter().x + width / 2 + 3;
    // Adds up the distances of the three channels and ignores alpha. A pixel off by 40 in each
    // channel sums to 120 and counts as the accent colour, while one off by 60 in each sums to 180
    // and does not.
    const auto nearAccent = [](const testing_support::Rgba& c) {
        return std::abs(c.r - EditorPalette::kAccent.red) + std::abs(c.g - EditorPalette::kAccent.green) +
                   std::abs(c.b - EditorPalette::kAccent.blue) <
               150;
    };
    int beside = 0, letters = 0;
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(picture.left); x < int(picture.right); ++x) {
            const bool inLetters = x >= letterLeft && x < letterRight;
            if (nearAccent(testing_support::framePixel(*frame, x, y)))
                ++(inLetters ? letters : beside);
        }
    // Without this check the next one would also pass on a panel where no name was drawn at all.
    EXPECT_GT(letters, 0) << "the name is drawn in the accent colour";
    EXPECT_EQ(beside, 0) << "the picture around the name shows in the name's own colour";
}

TEST_F(CustomisationOverlayTest, OnlyMinimumMaximumMinimumOfOneControllerAccepts) {
    struct Move {
        int32_t number;
        float value;
    };
    struct Case {
        std::vector<Move> moves;
        bool committed;
        int32_t shown;
    };
    // In the first case 0.5 and 0.7 lie between the ends and neither help nor spoil the run 0, 1,
    // 0. The second begins at the maximum, so it has only reached minimum and maximum when it
    // stops; the third adds the closing minimum and is accepted. In the fourth, controller 6
    // cannot finish what controller 5 began, and the panel now shows 6. After an accepted run the
    // number is back at -1.
    const Case cases[] = {
        {{{3, 0.0f}, {3, 0.5f}, {3, 1.0f}, {3, 0.7f}, {3, 0.0f}}, true, -1},
        {{{3, 1.0f}, {3, 0.0f}, {3, 1.0f}}, false, 3},
        {{{3, 1.0f}, {3, 0.0f}, {3, 1.0f}, {3, 0.0f}}, true, -1},
        {{{5, 0.0f}, {5, 1.0f}, {6, 0.0f}}, false, 6},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of one can only mean that this case was accepted.
        assignments().clear();
        press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().learnHit));
        // Learn mode outlasts a case. The first case enters it with one press, while in later ones
        // that press leaves the mode, and a second is needed to come back.
        if (overlay->getMode() != CCustomisationOverlay::kLearn)
            press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().learnHit));
        ASSERT_EQ(press(overlay, gainField()), 3);
        for (const Move& move : c.moves)
            overlay->onIncomingController(move.number, move.value);
        EXPECT_EQ(assignments().size() == 1, c.committed) << c.moves.size();
        EXPECT_EQ(overlay->isAssignmentPending(), !c.committed) << c.moves.size();
        EXPECT_EQ(overlay->getControllerNumber(), c.shown) << c.moves.size();
        // Ends an assignment the case left waiting, so the next one starts with no controller and
        // no half-finished run. After an accepted case nothing is pending and the key has no
        // effect.
        CKeyCode escape;
        escape.virt = VKEY_ESCAPE;
        overlay->onKeyDown(escape);
    }
}

TEST_F(CustomisationOverlayTest, EscapeAndAPressOutsideThePanelCancelAndReturnWaitsForAController) {
    chooseGainInLearnMode();
    CKeyCode key;
    key.virt = VKEY_RETURN;
    // No controller yet: the panel stays.
    EXPECT_EQ(overlay->onKeyDown(key), 1);
    EXPECT_TRUE(overlay->isAssignmentPending());
    key.virt = VKEY_ESCAPE;
    EXPECT_EQ(overlay->onKeyDown(key), 1);
    EXPECT_FALSE(overlay->isAssignmentPending());
    EXPECT_EQ(assignments().size(), 0);

    // Escape dropped the assignment but not the mode, so a parameter can be picked again without
    // pressing the learn button.
    ASSERT_EQ(press(overlay, gainField()), 3);
    EXPECT_TRUE(overlay->isAssignmentPending());
    // The result 3 is the same as for a press that picks a parameter, so the return value does not
    // tell the two apart. Only the pending state shows that this press cancelled.
    EXPECT_EQ(press(overlay, CPoint(100, 100)), 3);
    EXPECT_FALSE(overlay->isAssignmentPending());
    // Keys outside a pending assignment are not the overlay's.
    EXPECT_EQ(overlay->onKeyDown(key), -1);
}

TEST_F(CustomisationOverlayTest, ModeButtonsSwitchOnlyOnAPlainLeftClickInsideTheirHitAreas) {
    const CCustomisationOverlay::Layout& layout = CCustomisationOverlay::layoutOfEdition();
    // Inside the drawn button but outside its hit area: not the overlay's in mode 0.
    EXPECT_FALSE(overlay->hitTest(CPoint(layout.learnButton.left + 3, layout.learnButton.top + 3)));
    EXPECT_TRUE(overlay->hitTest(centreOf(layout.learnHit)));
    EXPECT_FALSE(overlay->hitTest(CPoint(100, 500)));
    // The left button is among the flags in both cases. It is the added double click or Shift that
    // makes the overlay leave the mode alone.
    for (int buttons : {kLButton | kDoubleClick, kLButton | kShift}) {
        press(overlay, centreOf(layout.customiseHit), buttons);
        EXPECT_EQ(overlay->getMode(), CCustomisationOverlay::kOff) << buttons;
    }
    // Switched off first, so that the check below proves that entering customise mode turns the
    // pads' customs on. Leaving the mode does not turn them off again, as the last line shows.
    displayCustoms()->setValue(0.0f);
    EXPECT_EQ(press(overlay, centreOf(layout.customiseHit)), 1);
    EXPECT_EQ(overlay->getMode(), CCustomisationOverlay::kCustomise);
    EXPECT_TRUE(displayCustoms()->getValueBool());
    // The same point was refused in mode 0. Once a mode is on, the overlay claims the editor's
    // area, not just its two buttons.
    EXPECT_TRUE(overlay->hitTest(CPoint(100, 500)));
    // From either mode, either button goes back to mode 0.
    EXPECT_EQ(press(overlay, centreOf(layout.learnHit)), 1);
    // The learn button pressed in customise mode does not change over to learn mode. Getting from
    // one mode to the other takes two presses.
    EXPECT_EQ(overlay->getMode(), CCustomisationOverlay::kOff);
    EXPECT_TRUE(displayCustoms()->getValueBool());
}

TEST_F(CustomisationOverlayTest, ADraggedParameterIsDroppedOntoThePadUnderThePointer) {
    for (int32_t pad = 0; pad < 4; ++pad) {
        tiles.push_back(new RecordingTile(pad));
        controller.registerPadView(pad, tiles.back(), nullptr);
    }
    auto* knob = new PlainControl(CRect(50, 700, 80, 730), parameter(0, PadParam::kVCOReleaseCurve));
    frame->addView(knob);
    // Each registration holds a reference to the overlay, so the test must undo it at the end, or
    // the overlay would outlive its window.
    overlay->registerCustomControl(knob, ICustomControl::kHighlightAlways);
    press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().customiseHit));
    EXPECT_EQ(press(overlay, CPoint(60, 710)), 1);
    EXPECT_TRUE(overlay->isDragging());
    // The pointer is at (221, 161), and the drop point is taken 11 to the left and above it, at
    // (210, 150). The tiles start at (10, 50) and are 160 wide, so tile 1 begins at x 170 and gets
    // the point as (40, 100) of its own. The knob's parameter belongs to pad 0, and the drop on
    // pad 1 is still accepted.
    CPoint over(10 + 160 + 40 + 11, 50 + 100 + 11);
    move(overlay, over, kLButton);
    // Draws a frame in mid-drag, so the painting of the dragged parameter runs as well.
    frame->invalidate();
    frame->idle();
    release(overlay, over, kLButton);
    EXPECT_FALSE(overlay->isDragging());
    // Tile 1, at the point in its own coordinates, the parameter by its local index.
    EXPECT_EQ(tiles[1]->customs, std::vector<std::string>{"add:40:100:10"});
    EXPECT_TRUE(tiles[0]->customs.empty());
    EXPECT_TRUE(fixture.instrument->takeStateEdited()) << "the pad's customs are saved with it";
    overlay->unregisterCustomControl(knob);
}

TEST_F(CustomisationOverlayTest, AParameterIdNamesItsPad) {
    struct Case {
        const char* id;
        int32_t pad;
    };
    // After "kPad" the number counts from one and may have two digits, so kPad3 gives 2 and kPad12
    // gives 11, also behind the "#FX#" prefix. After "_PAD" it counts from zero, so PAD3 stays 3.
    // An id without a number, or a null one, gives -1.
    const Case cases[] = {{"kPad3SampleAGain", 2}, {"#FX#kPad12FX1Mix", 11},
                          {"MMX_PAD3_ROW1", 3},    {"PADCUSTIMVISIBLE", -1},
                          {"kPadX", -1},           {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CCustomisationOverlay::padOfParameterId(c.id), c.pad) << (c.id ? c.id : "null");
}

TEST(CustomisationOverlayLife, UnregisteringGivesBackOneReferencePerRecordAndTheLastDeletesIt) {
    bool deleted = false;
    auto* overlay = new WatchedOverlay(deleted, nullptr);
    PlainControl a(CRect(0, 0, 10, 10), nullptr), b(CRect(0, 0, 10, 10), nullptr);
    // The same control under two types makes two records. With the creator's own reference that is
    // 1 + 2 + 1 = 4. Unregistering takes only the control and removes both of its records at once,
    // which leaves 2.
    overlay->registerCustomControl(&a, 1);
    overlay->registerCustomControl(&a, 2);
    overlay->registerCustomControl(&b, 1);
    EXPECT_EQ(overlay->getNbReference(), 4);
    overlay->unregisterCustomControl(&a);
    EXPECT_EQ(overlay->getNbReference(), 2);
    EXPECT_EQ(overlay->registrationCount(), 1u);
    // A control that stands in no record gives nothing back.
    overlay->unregisterCustomControl(&a);
    EXPECT_EQ(overlay->getNbReference(), 2);
    // The creator lets go; the last registration keeps it alive until it goes.
    overlay->release();
    EXPECT_FALSE(deleted);
    // Drops the last reference, so the overlay deletes itself inside this call. From here on only
    // the flag may be read.
    overlay->unregisterCustomControl(&b);
    EXPECT_TRUE(deleted);
}

TEST_F(CustomisationOverlayTest, AParameterOfNoPadIsShownWithoutAPadAndNeverAssigned) {
    auto* control = new PlainControl(CRect(50, 700, 80, 730), displayCustoms());
    frame->addView(control);
    overlay->registerCustomControl(control, ICustomControl::kHighlightAlways);
    press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().learnHit));
    EXPECT_EQ(press(overlay, CPoint(60, 710)), 3);
    ASSERT_TRUE(overlay->isAssignmentPending());
    EXPECT_EQ(overlay->getTargetPad(), CCustomisationOverlay::kNoPad);
    // The complete gesture, followed by Return, would store an assignment for a pad's parameter.
    // With kNoPad neither does, and the panel stays open. The redraw afterwards paints the panel
    // in that state.
    moveController(9, {0.0f, 1.0f, 0.0f});
    CKeyCode enter;
    enter.virt = VKEY_RETURN;
    overlay->onKeyDown(enter);
    frame->invalidate();
    frame->idle();
    EXPECT_TRUE(overlay->isAssignmentPending());
    EXPECT_EQ(assignments().size(), 0);
    overlay->unregisterCustomControl(control);
}

TEST_F(CustomisationOverlayTest, CustomiseModeGreysThePadAreaAndShowsItsControlsInColour) {
    // A green panel in the greyed area, and a registered control on it.
    auto* panel = new CViewContainer(CRect(400, 650, 600, 750), frame);
    panel->setBackgroundColor(CColor{0, 200, 0, 255});
    frame->addView(panel, scope);
    auto* control = new PlainControl(CRect(450, 680, 480, 710), parameter(0, PadParam::kVCOReleaseCurve));
    // Given the scope as its neighbour, as the panel is, so both are placed with the scope beneath
    // the overlay and not appended on top of it. Only then does the greying cover them.
    frame->addView(control, scope);
    overlay->registerCustomControl(control, ICustomControl::kHighlightAlways);
    const auto redraw = [&] {
        frame->invalidate();
        frame->idle();
    };
    redraw();
    const testing_support::Rgba before = testing_support::framePixel(*frame, 420, 660);
    EXPECT_GT(before.g, 150);
    press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().customiseHit));
    // The fade follows the clock and is drawn step by step, so the clock is moved on ten times by
    // 60 with a frame after each. The last frame shows the finished state.
    for (int i = 0; i < 10; ++i) {
        CTestClock::advance(60);
        redraw();
    }
    // Grey: the channels close in on one another.
    const testing_support::Rgba grey = testing_support::framePixel(*frame, 420, 660);
    // In colour the panel's green leads its red by 200. A gap below 60 means that most of the
    // colour has gone.
    EXPECT_LT(grey.g - grey.r, 60);
    // The registered control is drawn again on top, in colour.
    const testing_support::Rgba lit = testing_support::framePixel(*frame, 465, 695);
    // The panel beneath has no red at all, so this much red can only be the control as the overlay
    // shows it.
    EXPECT_GT(lit.r, 200);
    // Back in mode 0 the greying fades out again.
    press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().customiseHit));
    for (int i = 0; i < 10; ++i) {
        CTestClock::advance(60);
        redraw();
    }
    // The pixel must match exactly, so no remainder of the greying may stay behind once the fade
    // has run out.
    EXPECT_EQ(testing_support::framePixel(*frame, 420, 660), before);
    overlay->unregisterCustomControl(control);
}

TEST_F(CustomisationOverlayTest, CustomsContainersTakePressesInCustomiseModeAndFollowTheMode) {
    auto* container = new RecordingContainer(CRect(330, 620, 500, 860), frame);
    frame->addView(container, scope);
    // Puts the container in the slot of pad 5. Removing one of that pad's parameters reaches the
    // container through this slot.
    overlay->setCustomContainer(5, container);
    const CCustomisationOverlay::Layout& layout = CCustomisationOverlay::layoutOfEdition();
    press(overlay, centreOf(layout.customiseHit));
    EXPECT_EQ(press(overlay, CPoint(340, 640)), 1);
    CPoint moved(350, 650);
    move(overlay, moved, kLButton);
    overlay->removeParameterAssignments(parameter(5, PadParam::kVCOReleaseCurve));
    press(overlay, centreOf(layout.learnHit));
    // One list checks all the steps in order: entering the mode highlights the container, the
    // press and the move are passed on, the removal names the parameter, and leaving the mode
    // takes the highlight away. No release was sent, so the container is still the view that moves
    // go to.
    EXPECT_EQ(container->calls,
              (std::vector<std::string>{"highlight", "down:340:640", "moved:350:650",
                                        std::string("remove:") + parameter(5, PadParam::kVCOReleaseCurve)->getId(),
                                        "plain"}));
    // A container that goes is forgotten, also as the view moves went to.
    overlay->setCustomContainer(5, nullptr);
    container->calls.clear();
    EXPECT_EQ(move(overlay, moved, kLButton), 2);
    EXPECT_TRUE(container->calls.empty());
    // Slots outside the pads are ignored.
    overlay->setCustomContainer(16, container);
    // Valid slots run from 0 to 15. Had either index been stored as some pad's container, the mode
    // and removal calls could reach it.
    overlay->setCustomContainer(-1, container);
    overlay->removeParameterAssignments(parameter(5, PadParam::kVCOReleaseCurve));
    EXPECT_TRUE(container->calls.empty());
}

TEST_F(CustomisationOverlayTest, TargetViewsStayUsableUnderTheOverlayInBothModes) {
    auto* bar = new RecordingTarget(CRect(20, 880, 300, 900));
    frame->addView(bar, scope);
    overlay->addTargetView(bar);
    const CCustomisationOverlay::Layout& layout = CCustomisationOverlay::layoutOfEdition();
    // The first press enters a mode from kOff and the press at the end of the pass returns there,
    // so the second pass starts from kOff too and really enters learn mode.
    for (const CRect& button : {layout.customiseHit, layout.learnHit}) {
        press(overlay, centreOf(button));
        bar->calls.clear();
        EXPECT_EQ(press(overlay, CPoint(40, 890)), 1);
        CPoint moved(60, 891);
        move(overlay, moved, kLButton);
        release(overlay, moved, kLButton);
        // The bar gets the whole gesture in frame coordinates: a press at (40, 890) arrives as it
        // is, although the bar begins at x 20.
        EXPECT_EQ(bar->calls, (std::vector<std::string>{"down:40:890", "moved:60:891", "up:60:891"}));
        // Elsewhere the press is swallowed and reaches nothing.
        EXPECT_EQ(press(overlay, CPoint(700, 700)), 1);
        press(overlay, centreOf(button));
    }
}

TEST_F(CustomisationOverlayTest, ThePadsLevelFaderIsLearntByItsHandle) {
    Nubra::ParameterProperty* level = parameter(1, PadParam::kMasterVolume);
    auto* fader = new CVUSliderCombi(CRect(700, 300, 750, 530), level, nullptr, overlay);
    frame->addView(fader, scope);
    // Counted after the fader was built, as the fader registers itself with the overlay it is
    // given. The scope's registrations are in the number too, so the check at the end compares
    // with this and not with a fixed value.
    const std::size_t registered = overlay->registrationCount();
    press(overlay, centreOf(CCustomisationOverlay::layoutOfEdition().learnHit));
    // Beside the handle there is no parameter to learn.
    EXPECT_EQ(press(overlay, CPoint(702, fader->getHandleRect().top - 40)), 3);
    // The press beside the handle also answered 3, so only the pending state shows that nothing
    // was picked.
    EXPECT_FALSE(overlay->isAssignmentPending());
    EXPECT_EQ(press(overlay, fader->getHandleRect().getCenter()), 3);
    EXPECT_EQ(overlay->getTarget(), level);
    EXPECT_EQ(overlay->getTargetPad(), 1);
    // Removing the fader with true also gives up the frame's reference. The fader goes and takes
    // its one record out of the overlay, so nothing is left there pointing to a deleted view.
    frame->removeView(fader, true);
    EXPECT_EQ(overlay->registrationCount(), registered - 1);
}

} // namespace
