// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation matrix list in a headless frame against the real instrument: sources and
// targets chosen from its pop-ups, amounts dragged, typed and reset, slots switched and the
// matrix bypassed all reach the pad's compiled matrix; the list follows the selected pad.
#include "editor/pages/mod_matrix_list.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/modulation/mod_handler.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "gui/window/popup_menu_model.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Tovik;

namespace {

// Searches depth first and returns the identifier of the first item whose whole text matches, or
// -1. An item that opens a submenu is searched through but never matched by its own text.
int findIdentifier(const CPopupMenu& menu, const char* text) {
    for (const CPopupMenuItem& item : menu.items) {
        if (item.subMenu) {
            // Returns only on a hit, so a submenu without the text does not stop the search of the
            // items after it.
            if (int id = findIdentifier(*item.subMenu, text); id >= 0)
                return id;
        } else if (item.text == text) {
            return item.identifier;
        }
    }
    return -1;
}

// Puts the list in the frame of the pad page fixture and keeps its data source at hand. The tests
// call that source's cell methods directly, with the row and column given, so no cell positions
// have to be worked out.
class ModMatrixListTest : public ::testing::Test {
protected:
    ModMatrixListTest() {
        list = new CModPageListView(CRect(0, 0, 300, 200), page.frame, &page.controller());
        page.frame->addView(list);
        // A first draw leaves the list clean.
        page.frame->draw(nullptr);
        db = list->getMatrixDB();
    }
    // Fetched anew on each call, because selecting a pad changes which handler is current.
    CModHandler* handler() { return page.controller().getCurrentPadModHandler(); }
    CCompiledMatrix* compiled() { return handler()->getCurrentMatrix(); }
    // The compiled row of a slot, or null when the matrix does not run it.
    const CompiledSlot* compiledRow(int32_t slot) {
        if (compiled() == nullptr)
            return nullptr;
        // The place of a compiled row is not its slot number: slots that do not run are left out,
        // so the row is searched by the slot index it carries.
        for (int32_t i = 0; i < compiled()->getNumSlots(); ++i)
            if (compiled()->getCompiledSlots()[i].slotIndex == slot)
                return &compiled()->getCompiledSlots()[i];
        return nullptr;
    }
    // Picks the first item of the first group through the cell's pop-up, as a click does.
    void choose(int32_t row, bool source) {
        CModHandler* h = handler();
        const char* name = source ? h->getSourceNameInGroup(0, 0) : h->getTargetNameInGroup(0, 0);
        // This menu is built just to learn the identifier of the wanted item. The mouse press
        // below opens its own menu, which takes the queued identifier as its answer.
        COptionMenu* menu = db->buildPopup(row, source, page.frame, CRect(0, 0, 10, 10));
        ASSERT_NE(menu, nullptr);
        std::unique_ptr<CPopupMenu> built = CPopupMenuModel::build(*menu);
        const int id = findIdentifier(*built, name);
        // A failed assertion leaves this helper only and not the test that called it, so the
        // test's own checks still run afterwards.
        ASSERT_GE(id, 0) << name;
        // Queued before the press, because the menu is answered while the press is handled.
        testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(id);
        db->onCellMouseDown(CPoint(5, 5), kLButton, row,
                            source ? CModMatrixDB::kSourceColumn : CModMatrixDB::kTargetColumn, list);
    }

    PadPageTest::PadPageFixture page;
    CModPageListView* list = nullptr;
    CModMatrixDB* db = nullptr;
};

TEST_F(ModMatrixListTest, ChosenSourceAndTargetCompileIntoTheMatrix) {
    ASSERT_NE(handler(), nullptr);
    EXPECT_EQ(db->getHandler(), handler());
    const int32_t rows = db->getNumRows(list);
    // The extra row is the empty one at the end, where a new slot is started.
    EXPECT_EQ(rows, handler()->getSlotCount() + 1);
    choose(0, true);
    choose(0, false);
    EXPECT_STREQ(handler()->getSlotSourceId(0), handler()->getSourceIdInGroup(0, 0));
    EXPECT_STREQ(handler()->getSlotTargetId(0), handler()->getTargetIdInGroup(0, 0));
    const CompiledSlot* row = compiledRow(0);
    ASSERT_NE(row, nullptr);
    // The compiled row holds the source itself, while the slot is known by an identifier. The
    // position in the group is first turned into an overall source index to compare the two.
    EXPECT_EQ(row->source, handler()->getSource(handler()->getSourceIndexInGroup(0, 0)));

    // Switching the slot off takes it out of the compiled matrix.
    db->onCellMouseDown(CPoint(5, 5), kLButton, 0, CModMatrixDB::kEnableColumn, list);
    // The slot stays in the handler with its source and target and just stops being compiled.
    EXPECT_FALSE(handler()->isSlotEnabled(0));
    EXPECT_EQ(compiledRow(0), nullptr);
}

// The source menu names the LFOs as a person reads them: the percent sign once, never the
// escaped form a format string would take.
TEST_F(ModMatrixListTest, SourceMenuNamesTheLfosWithOnePercentSign) {
    // Dismisses the menu without choosing; the window still keeps it in its list, where its texts
    // can be read.
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(-1);
    db->onCellMouseDown(CPoint(5, 5), kLButton, 0, CModMatrixDB::kSourceColumn, list);
    ASSERT_FALSE(testing_support::CHeadlessScope::lastWindow()->shownMenus.empty());
    const CPopupMenu& shown = *testing_support::CHeadlessScope::lastWindow()->shownMenus.back();
    std::vector<std::string> texts;
    // A std::function and not a plain lambda, because the body calls itself for the submenus
    // through the captured name.
    const std::function<void(const CPopupMenu&)> collect = [&](const CPopupMenu& menu) {
        for (const CPopupMenuItem& item : menu.items) {
            texts.push_back(item.text);
            if (item.subMenu)
                collect(*item.subMenu);
        }
    };
    collect(shown);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("%%"), std::string::npos) << text;
    for (const char* lfo : {"LFO% 1", "LFO% 2"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [lfo](const std::string& text) {
            return text.find(lfo) != std::string::npos;
        })) << lfo;

    // The row shows the same name once chosen.
    const int id = findIdentifier(shown, "LFO% 1 ");
    // The name ends in a space and findIdentifier compares whole texts, so the space is part of
    // the search. The check above looks for a part of the text and does without it.
    ASSERT_GE(id, 0);
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(id);
    db->onCellMouseDown(CPoint(5, 5), kLButton, 0, CModMatrixDB::kSourceColumn, list);
    EXPECT_STREQ(handler()->getSlotSourceName(0), "LFO% 1 ");
}

TEST_F(ModMatrixListTest, ChoosingASourceInTheEmptyRowAddsASlot) {
    const int32_t count = handler()->getSlotCount();
    // Slots are numbered from 0, so the row with the number count is the empty one after the last
    // slot.
    choose(count, true);
    EXPECT_EQ(handler()->getSlotCount(), count + 1);
    // One row for the added slot and one for the new empty row after it.
    EXPECT_EQ(db->getNumRows(list), count + 2);
}

TEST_F(ModMatrixListTest, AmountsAreDraggedTypedAndReset) {
    choose(0, true);
    choose(0, false);
    // The amount runs from -1 to 1, but a drag works on a 0 to 1 scale where 0.5 is zero. A plain
    // drag moves 0.01 per pixel and one with shift 1/840, so 84 pixels give 0.6 on that scale, an
    // amount of 0.2.
    struct Drag {
        int buttons;
        double dx;
        float expected;
    } const drags[] = {
        {kLButton, 50.0, 1.0f},   // 2 * (0.5 + 50 * 0.01) - 1
        {kLButton, -20.0, -0.4f}, // 2 * (0.5 - 0.2) - 1
        {kLButton | kShift, 84.0, 2.0f * (0.5f + 84.0f / 840.0f) - 1.0f},
    };
    for (const Drag& d : drags) {
        // Each drag starts from zero, the middle of the scale, so the expected values do not
        // depend on the case before.
        handler()->setSlotStrength(0, 0.0f);
        CPoint from(100, 5), to(100 + d.dx, 5);
        db->onCellMouseDown(from, d.buttons, 0, CModMatrixDB::kAmountColumn, list);
        db->onCellMouseMoved(to, d.buttons, 0, CModMatrixDB::kAmountColumn, list);
        db->onCellMouseUp(to, 0, 0, CModMatrixDB::kAmountColumn, list);
        EXPECT_NEAR(handler()->getSlotStrength(0), d.expected, 1e-4) << d.dx;
        ASSERT_NE(compiledRow(0), nullptr);
        // The compiled row has an amount of its own, read with load(), which must follow the drag
        // together with the handler's value.
        EXPECT_NEAR(compiledRow(0)->amount.load(), d.expected, 1e-4) << d.dx;
    }
    // Typed amounts are percentages and are held within the range, so 150 becomes 1. The last two
    // texts are not usable numbers and must leave the -0.25 of the case before them, so the order
    // of the cases matters.
    struct Typed {
        const char* text;
        float expected;
    } const typed[] = {{"150", 1.0f}, {"-25", -0.25f}, {"abc", -0.25f}, {"nan", -0.25f}};
    for (const Typed& t : typed) {
        db->cellTextChanged(0, CModMatrixDB::kAmountColumn, t.text, list);
        EXPECT_FLOAT_EQ(handler()->getSlotStrength(0), t.expected) << t.text;
    }
    // The amount is -0.25 at this point, so a middle click that did nothing would be noticed.
    db->onCellMouseDown(CPoint(100, 5), kMButton, 0, CModMatrixDB::kAmountColumn, list);
    EXPECT_EQ(handler()->getSlotStrength(0), 0.0f);
}

// A typed amount takes '.' or ',' for the decimal mark, whatever locale the host set.
TEST_F(ModMatrixListTest, TypedAmountsTakeEitherDecimalMarkUnderAnyLocale) {
    choose(0, true);
    choose(0, false);
    // Each text gives another value than the one before it, so a rejected text would leave the old
    // amount and fail. The percent sign may be typed or left out.
    struct Typed {
        const char* text;
        float expected;
    } const typed[] = {{"12,5", 0.125f}, {"-37.5", -0.375f}, {"0,5%", 0.005f}};
    const auto check = [&](const char* locale) {
        for (const Typed& t : typed) {
            db->cellTextChanged(0, CModMatrixDB::kAmountColumn, t.text, list);
            EXPECT_FLOAT_EQ(handler()->getSlotStrength(0), t.expected) << t.text << " under " << locale;
        }
    };
    // Run before the German locale is tried, so this half is checked even where that locale is
    // missing and the test is skipped.
    check("the C locale");
    const testing_support::CGermanLocaleScope german;
    if (!german.active())
        GTEST_SKIP() << testing_support::kNoGermanLocale;
    check("a German locale");
}

TEST_F(ModMatrixListTest, TheHeaderSwitchBypassesTheMatrix) {
    choose(0, true);
    choose(0, false);
    ASSERT_TRUE(handler()->isSlotEnabled(0));
    db->onHeaderMouseDown(CPoint(5, 5), kLButton, CModMatrixDB::kEnableColumn, list);
    EXPECT_TRUE(handler()->isBypassed());
    // While bypassed, the handler reports the slot as off although its own switch was not touched.
    // The second press brings it back without the slot being set again.
    EXPECT_FALSE(handler()->isSlotEnabled(0));
    db->onHeaderMouseDown(CPoint(5, 5), kLButton, CModMatrixDB::kEnableColumn, list);
    EXPECT_FALSE(handler()->isBypassed());
    EXPECT_TRUE(handler()->isSlotEnabled(0));
    // Of the two header cells pressed here, the source column's has no action and leaves the event
    // to others.
    EXPECT_EQ(db->onHeaderMouseDown(CPoint(50, 5), kLButton, CModMatrixDB::kSourceColumn, list), kMouseEventNotHandled);
}

TEST_F(ModMatrixListTest, FollowsTheSelectedPadAndHearsAmountChangesFromElsewhere) {
    page.controller().selectPad(4);
    EXPECT_EQ(db->getHandler(), page.controller().getCurrentPadModHandler());
    // The comparison above would also pass if neither side had followed the selection; the pad
    // index rules that out.
    EXPECT_EQ(db->getHandler()->getPadIndex(), 4);
    page.frame->draw(nullptr);
    // The draw has cleared the dirty state, so what is seen below can only come from the amount
    // change.
    EXPECT_FALSE(list->isDirty());
    // Changes the property itself and not a cell, so the list has to hear of it by listening to
    // the slot's amount.
    handler()->getSlotAmountProperty(12)->setValue(0.5f);
    EXPECT_TRUE(list->isDirty());
}

TEST_F(ModMatrixListTest, LongNamesLoseSpacesThenVowels) {
    // The first name is short enough and keeps its space. The second fits once its spaces are
    // gone, at 16 characters. The third still has 19 without them and loses its small vowels too,
    // while the capital E stays.
    struct Case {
        const char* name;
        const char* shown;
    } const cases[] = {
        {"LFO 1", "LFO 1"},
        {"Velocity To Pitch A", "VelocityToPitchA"},
        {"Modulation Envelope B", "MdltnEnvlpB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CModMatrixDB::shortenName(c.name), c.shown) << c.name;
}

} // namespace
