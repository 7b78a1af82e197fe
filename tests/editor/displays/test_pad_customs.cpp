// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's customs lists and their container in a headless frame against the real instrument:
// the stored rows round-trip and move to the reading pad, GUI-modifier rows follow their names,
// edit mode reorders and removes rows by the mouse, the overlay's customise mode reaches only
// the user's lists, drops always append, and the scroll bar fades with the mouse.
#include "editor/displays/drum_pad_custom_container.h"
#include "editor/displays/pad_customs_db.h"

#include "editor/main/customisation_overlay.h"
#include "editor/main/drum_pad_controller.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/settings_group_store.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/anim_knob.h"
#include "gui/views/data_browser_view.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// In this suite, the row whose label comes from getPadGuiModifierName(pad, 1) rather than from its
// own parameter's name.
constexpr int32_t kGuiMod2Row = 178;
// The container's place in the frame; its rows start one unit further in.
const CRect kContainerRect(10, 20, 10 + 148, 20 + 111);
// Containers made with another size but the same top left corner can still use this origin; one
// placed elsewhere can't be reached through inRows.
const CPoint kRowsOrigin(11, 21);

// Each test gets a fresh page, overlay and pumped clock. The lists belong to the controller inside
// page, while the containers are views in its frame, so a container has to let go of its lists
// before it is removed.
class PadCustomsTest : public testing::Test {
protected:
    PadCustomsTest() {
        // Set before the overlay and any container exist, so fade timers started later advance by
        // ticks.pump() and not by real time.
        setTimerTickSource(&ticks);
        overlay = new CCustomisationOverlay(CRect(0, 0, 1280, 912), &controller(),
                                            &page.instrument.instrument->getParameters().getCustomControlsVisible());
        // The controller keeps this pointer, which is why the destructor sets it to null before
        // the overlay is released.
        controller().setCustomisationOverlay(overlay);
    }
    ~PadCustomsTest() override {
        for (CDrumPadCustomContainer* container : containers) {
            // The lists outlive the container, so they are detached while it still exists;
            // removeView with true then gives the container up.
            container->detachLists();
            page.frame->removeView(container, true);
        }
        controller().setCustomisationOverlay(nullptr);
        overlay->release();
        // The default source goes back in while ticks is still alive, since members are destroyed
        // after this body has run.
        setTimerTickSource(defaultTimerTickSource());
    }

    CDrumPadController& controller() { return page.controller(); }
    CPadCustomsDB& list(int32_t pad) { return *dynamic_cast<CPadCustomsDB*>(controller().getPadCustomsDB(pad)); }
    CPadCustomsDB& second(int32_t pad) {
        return *dynamic_cast<CPadCustomsDB*>(controller().getSecondPadCustomsDB(pad));
    }
    Nubra::ParameterProperty* parameter(int32_t pad, int32_t row) { return page.padParameter(pad, row); }
    // The container is also recorded for the destructor. A test that removes one itself must take
    // it out of containers, or it would be detached and removed a second time.
    CDrumPadCustomContainer* makeContainer(int32_t pad, const CRect& where = kContainerRect) {
        auto* container = new CDrumPadCustomContainer(where, page.frame, &list(pad), overlay, &controller(), pad);
        page.frame->addView(container);
        containers.push_back(container);
        return container;
    }
    // The rows of a list as the local row numbers of their pad's parameters.
    std::vector<int32_t> rowsOf(CPadCustomsDB& db, int32_t pad) {
        // Rows are matched by property pointer, so this also proves which pad they are bound to: a
        // row bound to another pad's parameter matches nothing and leaves the result shorter than
        // the list.
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < db.getRowCount(); ++r) {
            for (int32_t local = 0; local < kPadParameterCount; ++local) {
                if (parameter(pad, local) == db.getRowProperty(r)) {
                    rows.push_back(local);
                    break;
                }
            }
        }
        return rows;
    }
    // Appends without clearing, so loops that refill a list call clear() first unless the leftover
    // rows are part of the check.
    void fill(int32_t pad, std::initializer_list<int32_t> rows) {
        for (int32_t row : rows)
            list(pad).appendRow(parameter(pad, row), nullptr);
    }
    // Turns a point in the row area into frame coordinates. Rows are 28 px high, so inRows(60, 28
    // + 14) is the middle of row 1 and gives (71, 63).
    static CPoint inRows(double x, double y) { return CPoint(kRowsOrigin.x + x, kRowsOrigin.y + y); }
    void redraw() { page.frame->idle(); }

    // Declared first and so destroyed last: the frame, controller and instrument outlive the other
    // members.
    PadPageTest::PadPageFixture page{1280, 912};
    CPumpedTickSource ticks{true};
    CCustomisationOverlay* overlay = nullptr;
    std::vector<CDrumPadCustomContainer*> containers;
};

TEST_F(PadCustomsTest, TheControllerMakesTwoListsPerPad) {
    for (int32_t pad = 0; pad < controller().getPadCount(); ++pad) {
        EXPECT_EQ(list(pad).getPadIndex(), pad);
        EXPECT_EQ(second(pad).getPadIndex(), pad);
        EXPECT_NE(&list(pad), &second(pad));
    }
}

TEST_F(PadCustomsTest, StoredRowsComeBackWithTheirLabelsAndMoveToTheReadingPad) {
    // The order 5, 1, 40 is deliberately not ascending, so a round trip that sorted the rows would
    // fail.
    fill(2, {5, 1, 40});
    list(2).appendRow(parameter(2, kGuiMod2Row), nullptr);
    CSettingsGroupStore group;
    list(2).writeState(group);
    // Three rows from fill plus the modifier row.
    EXPECT_EQ(group.getInt("NUM_ROWS"), 4);
    EXPECT_STREQ(group.getString("CNTRL 0"), parameter(2, 5)->getId());
    // The key's spelling is part of the stored format and has to match exactly, or saved labels
    // would not be found. Its index is the row's place in the list, so 2 stands for parameter 40.
    EXPECT_STREQ(group.getString("CNTRL_LABLE_2"), parameter(2, 40)->getName());
    // Changing the store and not the list shows that readState takes the label from the group and
    // doesn't rebuild it from the parameter's name.
    group.setString("CNTRL_LABLE_1", "Mine");

    // The list still holds its four rows here; four and not eight afterwards means that reading
    // replaces the contents.
    list(2).readState(group);
    EXPECT_EQ(rowsOf(list(2), 2), (std::vector<int32_t>{5, 1, 40, kGuiMod2Row}));
    EXPECT_STREQ(list(2).getRow(1)->label, "Mine");

    // Read by pad 9's list, the same rows bind to pad 9's parameters.
    list(9).readState(group);
    EXPECT_EQ(rowsOf(list(9), 9), (std::vector<int32_t>{5, 1, 40, kGuiMod2Row}));
    EXPECT_STREQ(list(9).getRow(1)->label, "Mine");
}

TEST_F(PadCustomsTest, UnreadableRowsAreSkippedAndLabelsAreCut) {
    struct Case {
        const char* what;
        // A leading "#" marks a number: "#4" is stored as the int 4, while other text is stored as
        // a string.
        std::vector<std::pair<std::string, std::string>> keys; // name, text ("#n" an int)
        std::vector<int32_t> rows;
        std::vector<std::string> labels;
    };
    const std::string longLabel(100, 'x');
    const std::string id3 = parameter(0, 3)->getId();
    const std::string id7 = parameter(0, 7)->getId();
    // NUM_ROWS decides how many indexes are read, so with 0 a present "CNTRL 0" is ignored. In the
    // third case index 1 has no id and index 2 an unknown one, so indexes 0 and 3 close up into
    // list rows 0 and 1. Row 0 has no stored label and takes its parameter's name; "Seven" stays
    // with parameter 7. The 100 character label is cut to 63.
    const Case cases[] = {
        {"empty group", {}, {}, {}},
        {"no rows", {{"NUM_ROWS", "#0"}, {"CNTRL 0", id3}}, {}, {}},
        {"absent and unknown ids",
         {{"NUM_ROWS", "#4"},
          {"CNTRL 0", id3},
          {"CNTRL 2", "kPad1NoSuchThing"},
          {"CNTRL 3", id7},
          {"CNTRL_LABLE_3", "Seven"}},
         {3, 7},
         {parameter(0, 3)->getName(), "Seven"}},
        {"long label",
         {{"NUM_ROWS", "#1"}, {"CNTRL 0", id7}, {"CNTRL_LABLE_0", longLabel}},
         {7},
         {std::string(63, 'x')}},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore group;
        for (const auto& [name, text] : c.keys) {
            if (text[0] == '#')
                group.setInt(name.c_str(), std::stoi(text.substr(1)));
            else
                group.setString(name.c_str(), text.c_str());
        }
        // A leftover row makes even the empty group a real check, because its expected result is
        // an empty list.
        fill(0, {11}); // whatever was there goes
        list(0).readState(group);
        EXPECT_EQ(rowsOf(list(0), 0), c.rows) << c.what;
        // Bounded by both counts, so a list that came out too short fails the check above without
        // this loop asking for a row that isn't there.
        for (std::size_t i = 0; i < c.labels.size() && i < std::size_t(list(0).getRowCount()); ++i)
            EXPECT_EQ(list(0).getRow(int32_t(i))->label, c.labels[i]) << c.what;
    }
}

TEST_F(PadCustomsTest, AGuiModifierRowShowsAndFollowsTheModifierName) {
    Nubra::ParameterProperty* name = page.instrument.data().getPadGuiModifierName(1, 1);
    ASSERT_NE(name, nullptr);
    // Named before the row is appended, so the first check covers the label taken on appending and
    // the later rename covers the following of changes.
    name->setValueFromText("Snap");
    list(1).appendRow(parameter(1, kGuiMod2Row), nullptr);
    list(1).appendRow(parameter(1, 5), nullptr);
    EXPECT_STREQ(list(1).getRow(0)->label, "Snap");
    name->setValueFromText("Crack");
    EXPECT_STREQ(list(1).getRow(0)->label, "Crack");
    EXPECT_STREQ(list(1).getRow(1)->label, parameter(1, 5)->getName());

    // A typed label of that row renames the modifier itself.
    CDrumPadCustomContainer* container = makeContainer(1);
    // Typed text becomes a label in edit mode; outside it the same field would set the parameter's
    // value.
    list(1).setEditMode(true);
    list(1).cellTextChanged(0, 0, "Body", container);
    EXPECT_STREQ(name->getName(), "Body");
    EXPECT_STREQ(list(1).getRow(0)->label, "Body");
    // The contrast to row 0: an ordinary row keeps the typed text as its own label.
    list(1).cellTextChanged(1, 0, "Level", container);
    EXPECT_STREQ(list(1).getRow(1)->label, "Level");
}

TEST_F(PadCustomsTest, EditModeDragsReorderTheRows) {
    struct Case {
        const char* what;
        CPoint pressAt;            // in the row area
        std::vector<CPoint> moves; // the last one is where the button is let go
        std::vector<int32_t> order;
    };
    // With 28 px rows, the first case presses row 3 and lets go at y 32, 4 px into row 1, so 13
    // lands before 11. The second lets go at y 76, 20 px into row 2, so 10 and 12 change places.
    // Four rows end at y 112, so 122 is past the last. A move of exactly 5 px, from 42 to 47, is
    // still no drag. The column is 147 px wide, so x 140 lies in its last 13.
    const Case cases[] = {
        {"onto the upper part of a row: before it", {60, 3 * 28 + 14}, {{60, 60}, {60, 28 + 4}}, {10, 13, 11, 12}},
        {"lower in a row: the two swap", {60, 14}, {{60, 40}, {60, 2 * 28 + 20}}, {12, 11, 10, 13}},
        {"below the last row: to the end", {60, 14}, {{60, 60}, {60, 4 * 28 + 10}}, {11, 12, 13, 10}},
        {"above the first row: to the front", {60, 2 * 28 + 14}, {{60, 30}, {60, -5}}, {12, 10, 11, 13}},
        {"exactly 5 px away: no drag", {60, 28 + 14}, {{60, 28 + 19}, {60, 28 + 19}}, {10, 11, 12, 13}},
        {"in the column's last 13 px: no drag", {140, 14}, {{140, 70}, {140, 2 * 28 + 20}}, {10, 11, 12, 13}},
    };
    // Taller than the default so that all four rows fit and the point 10 px below the last row is
    // still inside the container.
    CDrumPadCustomContainer* container = makeContainer(0, CRect(10, 20, 10 + 148, 20 + 200));
    // This also puts the container's list into edit mode, without which a press would reach the
    // knob and not start a reorder.
    container->setDropHighlight(true);
    for (const Case& c : cases) {
        list(0).clear();
        fill(0, {10, 11, 12, 13});
        // The list was refilled behind the container's back, so the layout is brought up to date
        // before points are aimed at rows.
        container->recalculateLayout(true);
        EXPECT_EQ(press(page.frame, inRows(c.pressAt.x, c.pressAt.y)), kMouseEventHandled) << c.what;
        for (const CPoint& at : c.moves)
            move(page.frame, inRows(at.x, at.y));
        release(page.frame, inRows(c.moves.back().x, c.moves.back().y), kLButton);
        EXPECT_EQ(rowsOf(list(0), 0), c.order) << c.what;
        // Also holds for the cases that never became a drag: letting go must clear an armed press
        // too.
        EXPECT_FALSE(list(0).isReorderDragActive()) << c.what;
    }
    page.frame->invalidate();
    redraw(); // the reordered rows draw
    testing_support::dumpFramePng(*page.frame, "pad_customs_edit_mode");
}

TEST_F(PadCustomsTest, TheDeleteSquareRemovesOnlyItsRowInEditMode) {
    fill(0, {20, 21, 22});
    CDrumPadCustomContainer* container = makeContainer(0);
    redraw();
    // The same point is pressed in both modes. Here it is tracked as a knob gesture and the row
    // stays.
    EXPECT_EQ(press(page.frame, inRows(10, 28 + 10)), kMouseEventHandled); // normal mode: the row's knob
    release(page.frame, inRows(10, 28 + 10), kLButton);
    EXPECT_EQ(list(0).getRowCount(), 3);
    container->setDropHighlight(true);
    // The row goes on the press itself, so there is nothing left to track and no release follows.
    EXPECT_EQ(press(page.frame, inRows(10, 28 + 10)), kMouseEventHandledNoTracking);
    EXPECT_EQ(rowsOf(list(0), 0), (std::vector<int32_t>{20, 22}));
    // Outside the square the press arms a drag instead.
    EXPECT_EQ(press(page.frame, inRows(30, 10)), kMouseEventHandled);
    release(page.frame, inRows(30, 10), kLButton);
    EXPECT_EQ(rowsOf(list(0), 0), (std::vector<int32_t>{20, 22}));
}

// The rows are saved with the pad and their edits record no undo step: the instance's edited mark
// is how its host hears of them. A press that moves nothing leaves it unset.
TEST_F(PadCustomsTest, EditsOfTheRowsMarkTheSavedStateEdited) {
    struct Case {
        const char* what;
        bool editMode;
        std::function<void()> gesture;
        bool marks;
    };
    // An ASSERT inside this lambda leaves just the lambda; the test goes on and the check of the
    // edited mark still runs.
    auto typeAfterDoubleClick = [this](const char* text) {
        ASSERT_EQ(press(page.frame, inRows(80, 14), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
        testing_support::CScriptedTextEdit* edit = testing_support::CScriptedTextEdit::open();
        ASSERT_NE(edit, nullptr);
        edit->type(text, true);
    };
    // Two moves, halfway and then the end point. From 14 to 76 they fall at 45 and 76; from 42 to
    // 47 at 44.5 and 47, which never exceeds the 5 px that start a drag.
    auto drag = [this](double fromY, double toY) {
        press(page.frame, inRows(60, fromY));
        move(page.frame, inRows(60, (fromY + toY) / 2));
        move(page.frame, inRows(60, toY));
        release(page.frame, inRows(60, toY), kLButton);
    };
    const Case cases[] = {
        {"the delete square", true, [this] { press(page.frame, inRows(10, 28 + 10)); }, true},
        {"a row dragged lower", true, [&] { drag(14, 2 * 28 + 20); }, true},
        {"a label typed", true, [&] { typeAfterDoubleClick("Hit"); }, true},
        {"a value typed", false, [&] { typeAfterDoubleClick("0.25"); }, true},
        {"a press that moves 5 px", true, [&] { drag(28 + 14, 28 + 19); }, false},
    };
    CDrumPadCustomContainer* container = makeContainer(0, CRect(10, 20, 10 + 148, 20 + 200));
    CJTV_Sampler& instance = *page.instrument.instrument;
    for (const Case& c : cases) {
        list(0).clear();
        fill(0, {10, 11, 12, 13});
        container->setDropHighlight(c.editMode);
        container->recalculateLayout(true);
        redraw();
        // Taking the mark also clears it, so whatever the refill and layout set is dropped and the
        // next call reports the gesture alone.
        instance.takeStateEdited();
        c.gesture();
        EXPECT_EQ(instance.takeStateEdited(), c.marks) << c.what;
    }
}

TEST_F(PadCustomsTest, AKnobDragIsOneGestureEvenWhenReleasedOutsideTheRows) {
    fill(3, {30});
    Nubra::ParameterProperty* target = parameter(3, 30);
    // Starting halfway leaves room for the upward drag to raise the value.
    target->setNormalizedValueAll(0.5f);
    makeContainer(3);
    redraw();
    // Drops anything recorded during setup, so that front() and back() belong to this drag.
    page.host.gestures.clear();
    ASSERT_EQ(press(page.frame, inRows(12, 10)), kMouseEventHandled);
    // Both moves already lie above the row area; they still count because the handled press
    // started tracking.
    move(page.frame, inRows(12, -20));
    move(page.frame, inRows(12, -60));
    release(page.frame, CPoint(600, 600), kLButton); // far outside the container
    EXPECT_GT(target->getValueNormalized(), 0.5f);
    ASSERT_FALSE(page.host.gestures.empty());
    EXPECT_EQ(page.host.gestures.front().kind, testing_support::Gesture::kBegin);
    EXPECT_EQ(page.host.gestures.back().kind, testing_support::Gesture::kEnd);
    // The finished gesture must not leave the focus on a knob that is no longer in the frame.
    EXPECT_NE(page.frame->getFocusView(), list(3).getRow(0)->knob);
    // The rows outlive the window: between gestures a knob holds no frame it could reach.
    EXPECT_EQ(list(3).getRow(0)->knob->getFrame(), nullptr);
}

TEST_F(PadCustomsTest, ADoubleClickEditsTheValueOrInEditModeTheLabel) {
    fill(4, {0});
    CDrumPadCustomContainer* container = makeContainer(4);
    redraw();
    ASSERT_EQ(press(page.frame, inRows(80, 14), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
    testing_support::CScriptedTextEdit* edit = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(edit, nullptr);
    // The normal field size; slim mode uses a smaller one, 40 by 9.
    const CRect field = container->getTextField()->getViewSize();
    EXPECT_EQ(field.getWidth(), 59);
    EXPECT_EQ(field.getHeight(), 10);
    // The second argument commits the text, and outside edit mode that sets the parameter.
    edit->type("0.25", true);
    EXPECT_FLOAT_EQ(parameter(4, 0)->getValue(), 0.25f);

    container->setDropHighlight(true);
    ASSERT_EQ(press(page.frame, inRows(80, 14), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
    edit = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(edit, nullptr);
    // The field opens with the current label, which is still the parameter's name because this row
    // was never renamed.
    EXPECT_EQ(edit->text, parameter(4, 0)->getName());
    edit->type("Hit", true);
    EXPECT_STREQ(list(4).getRow(0)->label, "Hit");
}

TEST_F(PadCustomsTest, TheOverlaysCustomiseModeEditsOnlyTheUsersLists) {
    CDrumPadCustomContainer* first = makeContainer(0);
    // Starts at x 200, clear of the first container's right edge at 158, and shows another pad, so
    // one press is seen to reach several lists.
    CDrumPadCustomContainer* other = makeContainer(5, CRect(200, 20, 348, 131));
    const CPoint button = CCustomisationOverlay::layoutOfEdition().customiseHit.getCenter();
    CPoint p = button;
    // Sent straight to the overlay and not through the frame, so the views lying in the frame play
    // no part in who gets the press.
    ASSERT_EQ(press(overlay, p, kLButton), 1);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kCustomise);
    for (int32_t pad : {0, 5}) {
        EXPECT_TRUE(list(pad).isEditMode()) << pad;
        EXPECT_FALSE(second(pad).isEditMode()) << pad;
    }
    EXPECT_TRUE(first->isEditMode());
    EXPECT_TRUE(other->isEditMode());
    // A second press on the same button leaves customise mode again.
    p = button;
    press(overlay, p, kLButton);
    EXPECT_FALSE(list(0).isEditMode());
    EXPECT_FALSE(other->isEditMode());
}

TEST_F(PadCustomsTest, DroppedParametersAreAppendedWhereverTheyLand) {
    fill(6, {1, 2});
    CDrumPadCustomContainer* container = makeContainer(6);
    container->addParameterAt(CPoint(20, 5), 7);                   // over the first row
    container->insertParameterAt(CPoint(20, 30), parameter(6, 8)); // over the second
    // Valid rows run from 0 to kPadParameterCount - 1, so this is the first value past the end and
    // must add nothing.
    container->addParameterAt(CPoint(20, 5), kPadParameterCount);  // no such row
    EXPECT_EQ(rowsOf(list(6), 6), (std::vector<int32_t>{1, 2, 7, 8}));

    // A parameter that goes (its effect leaves the chain) leaves every row it stands in, and the
    // list listens to it no more.
    container->insertParameterAt(CPoint(), parameter(6, 1));
    // Parameter 1 now stands in the list twice, as 1, 2, 7, 8, 1; one call has to take out both.
    container->removeParameter(parameter(6, 1));
    EXPECT_EQ(rowsOf(list(6), 6), (std::vector<int32_t>{2, 7, 8}));
    // Draws the removal away first, so a dirty row view afterwards could come only from the
    // parameter change below.
    redraw();
    parameter(6, 1)->setNormalizedValueAll(0.3f);
    EXPECT_FALSE(container->getRowView()->isDirty());
}

TEST_F(PadCustomsTest, TheOverlayLearnsTheRowUnderThePointInTheShownList) {
    fill(7, {3, 4});
    // The two lists of the pad hold different parameters, so each answer below tells which list
    // was asked.
    second(7).appendRow(parameter(7, 9), nullptr);
    CDrumPadCustomContainer* container = makeContainer(7);
    CPoint local;
    // getParameterAt wants a point local to the container, while inRows gives frame coordinates. y
    // 33 falls in row 1, which holds parameter 4.
    container->convertPoint(local, inRows(30, 28 + 5));
    EXPECT_EQ(container->getParameterAt(local), parameter(7, 4));
    // y 89 would be row 3, but the list has two rows, so the answer is null.
    container->convertPoint(local, inRows(30, 3 * 28 + 5));
    EXPECT_EQ(container->getParameterAt(local), nullptr);
    container->showList(true);
    EXPECT_TRUE(container->isSecondListShown());
    container->convertPoint(local, inRows(30, 5));
    EXPECT_EQ(container->getParameterAt(local), parameter(7, 9));
    container->clearSecondList();
    EXPECT_EQ(second(7).getRowCount(), 0);
    // The same point as before the clearing, now over an empty list.
    EXPECT_EQ(container->getParameterAt(local), nullptr);
}

TEST_F(PadCustomsTest, TheScrollBarFadesInOnlyWhenTheRowsDoNotFit) {
    struct Case {
        const char* what;
        int32_t rows;
        bool shown;
    };
    // The container is 111 px high: two rows take 56 px and fit, six take 168 px and don't.
    const Case cases[] = {{"rows fit", 2, false}, {"rows overflow", 6, true}};
    for (const Case& c : cases) {
        list(8).clear();
        for (int32_t i = 0; i < c.rows; ++i)
            list(8).appendRow(parameter(8, i), nullptr);
        // Parks the mouse away from the container before it is made, so the bar starts hidden in
        // each round.
        move(page.frame, CPoint(700, 700), 0);
        CDrumPadCustomContainer* container = makeContainer(8);
        redraw();
        EXPECT_EQ(container->getScrollbarAlpha(), 0) << c.what;
        EXPECT_EQ(container->getWheelEnabled(), c.shown) << c.what;
        // In steps of 30 while the mouse is over the rows, up to fully shown.
        int32_t last = 0;
        // Nine steps reach the top, 240 being followed by 255 instead of 270; the remaining rounds
        // show that the value then holds.
        for (int i = 0; i < 12; ++i) {
            move(page.frame, inRows(60, 20 + i), 0);
            redraw();
            const int32_t alpha = container->getScrollbarAlpha();
            EXPECT_TRUE(alpha == 255 || alpha % 30 == 0) << c.what << " " << alpha;
            EXPECT_GE(alpha, last) << c.what;
            last = alpha;
        }
        EXPECT_EQ(last, c.shown ? 255 : 0) << c.what;
        // The timer runs while the mouse is over the rows even if they fit and the bar stays
        // hidden.
        EXPECT_TRUE(container->isFadeTimerRunning()) << c.what;
        // In steps of 10 once it has left, driven by the timer, which then stops.
        move(page.frame, CPoint(700, 700), 0);
        // From 255, steps of 10 get to 5 after 25 pumps and to 0 on the next, so 40 is enough and
        // also ends the loop if the timer never stops.
        for (int i = 0; i < 40 && container->isFadeTimerRunning(); ++i) {
            ticks.pump();
            redraw();
            const int32_t alpha = container->getScrollbarAlpha();
            // Zero is allowed separately because the last step, from 5 to 0, is shorter than 10.
            EXPECT_TRUE(alpha == 0 || (last - alpha) % 10 == 0) << c.what << " " << alpha;
            EXPECT_LE(alpha, last) << c.what;
            last = alpha;
        }
        EXPECT_EQ(container->getScrollbarAlpha(), 0) << c.what;
        EXPECT_FALSE(container->isFadeTimerRunning()) << c.what;
        // Taken out of the window with the bar shown, it stops fading there.
        move(page.frame, inRows(60, 20), 0);
        redraw();
        // With false the container survives its removal, so its timer can still be asked about and
        // it can be put back.
        page.frame->removeView(container, false);
        EXPECT_FALSE(container->isFadeTimerRunning()) << c.what;
        page.frame->addView(container);
        // The container is the last one recorded. Dropping it here keeps the destructor from
        // touching it after the removal below.
        containers.pop_back();
        container->detachLists();
        page.frame->removeView(container, true);
    }
}

TEST_F(PadCustomsTest, SlimLayoutNarrowsTheColumnAndTheValueField) {
    fill(9, {0});
    CDrumPadCustomContainer* container = makeContainer(9, CRect(10, 20, 10 + 56, 20 + 111));
    container->setSlimMode(true);
    // Both lists get the slim width, though only the first is shown. The 90 px come from the mode
    // and not from the container, which is 56 wide.
    EXPECT_EQ(list(9).getColumnWidth(0, container), 90);
    EXPECT_EQ(second(9).getColumnWidth(0, container), 90);
    EXPECT_EQ(container->getVerticalScrollbar()->getViewSize().left, 46);
    EXPECT_EQ(container->getVerticalScrollbar()->getViewSize().getWidth(), 6);
    redraw();
    ASSERT_EQ(press(page.frame, inRows(30, 14), kLButton | kDoubleClick), kMouseEventHandledNoTracking);
    const CRect field = container->getTextField()->getViewSize();
    EXPECT_EQ(field.getWidth(), 40);
    EXPECT_EQ(field.getHeight(), 9);
    container->setSlimMode(false);
    // The container is still 56 px wide, yet the normal column and bar position return, so these
    // too follow the mode.
    EXPECT_EQ(list(9).getColumnWidth(0, container), 147);
    EXPECT_EQ(container->getVerticalScrollbar()->getViewSize().left, 134);
}

} // namespace

namespace {

// The user's lists travel in the instance's state; the hosted instrument's never do.
TEST(PadCustomsState, TheUsersListsTravelInTheInstanceState) {
    using Tovik::CDrumPadController;
    using Tovik::CPadCustomsDB;
    auto listOf = [](EditorTest::InstrumentFixture& fixture, int32_t pad, bool second) {
        Tovik::IPadCustomsList* list =
            second ? fixture.controller().getSecondPadCustomsDB(pad) : fixture.controller().getPadCustomsDB(pad);
        return dynamic_cast<CPadCustomsDB*>(list);
    };
    // Looks the parameter up in the given instance, so comparing pointers shows whether a row is
    // bound to that instance's own parameter.
    auto parameterOf = [](EditorTest::InstrumentFixture& fixture, int32_t pad, int32_t row) {
        return fixture.data().getPadParameter(padParameterId(pad, row));
    };
    std::vector<uint8_t> chunk;
    {
        // The inner scope destroys this instance before the second is made, so the chunk is all
        // that passes between them.
        EditorTest::InstrumentFixture from{EditorTest::InstrumentFixture::Editor::made};
        listOf(from, 2, false)->appendRow(parameterOf(from, 2, 5), nullptr);
        listOf(from, 2, false)->appendRow(parameterOf(from, 2, 40), nullptr);
        listOf(from, 2, true)->appendRow(parameterOf(from, 2, 9), nullptr);
        // The label is changed by writing the list to a store, editing the text and reading it
        // back, which leaves the two rows as they were.
        CSettingsGroupStore labels;
        listOf(from, 2, false)->writeState(labels);
        labels.setString("CNTRL_LABLE_1", "Mine");
        listOf(from, 2, false)->readState(labels);
        chunk = from.chunk();
    }
    EditorTest::InstrumentFixture to{EditorTest::InstrumentFixture::Editor::made};
    to.load(chunk);
    CPadCustomsDB* list = listOf(to, 2, false);
    ASSERT_EQ(list->getRowCount(), 2);
    EXPECT_EQ(list->getRowProperty(0), parameterOf(to, 2, 5));
    EXPECT_EQ(list->getRowProperty(1), parameterOf(to, 2, 40));
    EXPECT_STREQ(list->getRow(1)->label, "Mine");
    // This list held a row when the chunk was taken, so an empty one here shows that it was not
    // saved.
    EXPECT_EQ(listOf(to, 2, true)->getRowCount(), 0);
    // The neighbouring pad stays empty, so the rows came back to the pad they were saved from.
    EXPECT_EQ(listOf(to, 3, false)->getRowCount(), 0);
}

} // namespace
