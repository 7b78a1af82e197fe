// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/parameter_property.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;

namespace {

// Gives each test an editor opened on an offscreen window, where a menu's popup is recorded in
// shownMenus and its answer is taken from menuChoices. A test queues the answer first, then calls
// showPopup() or presses the menu, and reads positions and listener events right after. The
// destructor closes the editor in its body, before the members go, because the menus hold the
// address of listener, which is declared last and so destroyed first.
class OptionMenuTest : public ::testing::Test {
protected:
    OptionMenuTest() {
        editor.open(nullptr);
        frame = editor.getFrame();
        window = CHeadlessScope::lastWindow();
    }
    ~OptionMenuTest() override { editor.close(); }

    // The tag 7 is what the recorded events carry, as in "value:7". A title of "-" becomes a
    // separator that still takes a position, and an empty list gives a menu without entries.
    COptionMenu* add(std::initializer_list<const char*> titles, int32_t style = 0) {
        auto* menu = new COptionMenu(CRect(10, 10, 110, 30), &listener, 7, nullptr, nullptr, style);
        for (const char* t : titles) {
            menu->addEntry(t);
        }
        frame->addView(menu);
        return menu;
    }
    // The point (20, 20) lies inside the rectangle that add() gives its menus, 10 to 110 across
    // and 10 to 30 down.
    int pressMenu(COptionMenu* menu, int buttons = kLButton) { return press(menu, CPoint(20, 20), buttons); }
    // Index 0 is the oldest popup of the test. at() throws if fewer were shown, which fails the
    // test instead of reading past the end.
    const CPopupMenu& shown(size_t i = 0) const { return *window->shownMenus.at(i); }

    CHeadlessScope headless;
    // The order of these members matters: plugin takes the address of host and editor that of
    // plugin, so each must be built before the next and outlive it.
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 200};
    CFrame* frame = nullptr;
    testing_support::COffscreenPlatformFrame* window = nullptr;
    testing_support::CRecordingListener listener;
};

// All cases run on one menu, so an ignored value shows as the position left by the case before.
// 2.99 goes up to 3, then -0.5 and 4.0 lie outside 0..3 and leave 3. 3.98 goes up to 4, which is
// outside too, so the 0 set just before stays. Reordering the cases changes what they prove.
TEST_F(OptionMenuTest, SetValueRoundsUpNearWholeNumbersAndIgnoresPositionsOutside) {
    COptionMenu* menu = add({"A", "B", "C", "D"});
    const struct {
        float value;
        int32_t position;
    } cases[] = {{2.99f, 3}, {-0.5f, 3}, {4.0f, 3}, {1.2f, 1}, {0.0f, 0}, {3.98f, 0}};
    for (const auto& c : cases) {
        menu->setValue(c.value);
        EXPECT_EQ(menu->getCurrentPosition(), c.position) << c.value;
    }
}

TEST_F(OptionMenuTest, NumberingCountsSeparatorsAndAChoiceGivesThePosition) {
    COptionMenu* menu = add({"A", "-", "B"});
    menu->setNumbering(2);
    // The popup answers within the press itself, so the choice has to be queued beforehand.
    window->menuChoices.push_back(2);
    EXPECT_EQ(pressMenu(menu), kMouseEventHandledNoTracking);
    const CPopupMenu& popup = shown();
    ASSERT_EQ(popup.items.size(), 3u);
    EXPECT_EQ(popup.items[0].text, "1 A");
    EXPECT_TRUE(popup.items[1].separator);
    EXPECT_EQ(popup.items[2].text, "3 B");
    EXPECT_EQ(menu->getCurrentPosition(), 2);
    // Passing false leaves separators out of the count: B is at 2 among all entries but at 1 among
    // the real ones.
    EXPECT_EQ(menu->getCurrentPosition(false), 1);
    int32_t position = 0;
    EXPECT_EQ(menu->getLastResult(position), menu);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin:7", "value:7", "end:7"}));
}

// Numberings 3 and 4 pad to two and three digits, and 0 turns numbers off. The invalid 9 must
// follow 4, since it is the kept "001 Kick" that shows it was ignored.
TEST_F(OptionMenuTest, NumberingStylesAndInvalidValues) {
    COptionMenu* menu = add({"Kick"});
    const struct {
        int32_t numbering;
        const char* text;
    } cases[] = {{3, "01 Kick"}, {4, "001 Kick"}, {9, "001 Kick"}, {0, "Kick"}};
    for (const auto& c : cases) {
        menu->setNumbering(c.numbering);
        menu->showPopup();
        EXPECT_EQ(window->shownMenus.back()->items[0].text, c.text) << c.numbering;
    }
}

TEST_F(OptionMenuTest, AChoiceInASubMenuGoesToTheSubMenu) {
    COptionMenu* menu = add({"A", "B"});
    testing_support::CRecordingListener subListener;
    auto* sub = new COptionMenu(CRect(), &subListener, 9);
    sub->addEntry("X");
    sub->addEntry("Y");
    menu->addSubMenuEntry(sub, "More");
    // Gives up the test's own reference. The entry in the parent menu keeps the sub-menu alive,
    // and sub is still used below.
    sub->release();
    // The top menu takes 0..2, the sub-menu 3..4: Y is 4.
    window->menuChoices.push_back(4);
    EXPECT_TRUE(menu->showPopup());
    int32_t position = 0;
    // The result names the menu that owns the entry, with the position counted inside it: 4 less
    // the three entries of the top menu is 1.
    EXPECT_EQ(menu->getLastResult(position), sub);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(sub->getCurrentPosition(), 1);
    // The top menu's value stays untouched, so its listener hears only the begin and end around
    // the popup, while the value change goes to the sub-menu's listener under tag 9.
    EXPECT_EQ(menu->getCurrentPosition(), -1);
    EXPECT_EQ(subListener.events, std::vector<std::string>{"value:9"});
    EXPECT_EQ(listener.events, (std::vector<std::string>{"begin:7", "end:7"}));
    ASSERT_TRUE(shown().items[2].subMenu);
    EXPECT_EQ(shown().items[2].subMenu->items[1].text, "Y");
}

TEST_F(OptionMenuTest, CancelledOrEmptyMenusChooseNothing) {
    COptionMenu* empty = add({});
    EXPECT_FALSE(empty->showPopup());
    // A menu without entries is still handed to the window, so it counts as the first of the
    // popups totalled below.
    EXPECT_TRUE(shown().items.empty());
    COptionMenu* menu = add({"A"});
    // A choice of -1 stands for a popup closed without picking anything. No listener event may
    // follow, not even a begin and end pair.
    window->menuChoices.push_back(-1);
    EXPECT_FALSE(menu->showPopup());
    int32_t position = 0;
    EXPECT_EQ(menu->getLastResult(position), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(pressMenu(menu, kMButton), kMouseEventNotHandled);
    // The middle button opened nothing, so the count is still the empty menu and the cancelled
    // one. The right button then adds the third.
    EXPECT_EQ(window->shownMenus.size(), 2u);
    EXPECT_EQ(pressMenu(menu, kRButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(window->shownMenus.size(), 3u);
}

// With ten items to a column, 25 entries break before items 10 and 20 but not before item 0. At
// 255 entries the column setting no longer has an effect.
TEST_F(OptionMenuTest, ColumnsBreakEveryNItemsBelowTwoHundredFiftyFive) {
    const struct {
        int count;
        std::vector<size_t> breaks;
    } cases[] = {{25, {10, 20}}, {255, {}}};
    for (const auto& c : cases) {
        COptionMenu* menu = add({});
        for (int i = 0; i < c.count; ++i) {
            menu->addEntry(std::to_string(i).c_str());
        }
        menu->setItemsPerColumn(10);
        menu->showPopup();
        std::vector<size_t> breaks;
        const CPopupMenu& popup = *window->shownMenus.back();
        for (size_t i = 0; i < popup.items.size(); ++i) {
            if (popup.items[i].columnBreak) {
                breaks.push_back(i);
            }
        }
        EXPECT_EQ(breaks, c.breaks) << c.count;
    }
}

TEST_F(OptionMenuTest, CheckMarksShowOnlyInCheckStylesAndExclusiveChecksFollowTheValue) {
    const struct {
        int32_t style;
        bool shown;
    } cases[] = {{0, false}, {COptionMenu::kCheckStyle, true}, {COptionMenu::kMultipleCheckStyle, true}};
    for (const auto& c : cases) {
        COptionMenu* menu = add({"A", "B", "C"}, c.style);
        menu->setItemChecked(1, true);
        menu->showPopup();
        EXPECT_EQ(window->shownMenus.back()->items[1].checked, c.shown) << c.style;
    }
    // In this style a check follows the value: moving to position 2 clears the mark set by hand on
    // 0.
    COptionMenu* exclusive = add({"A", "B", "C"}, COptionMenu::kMultipleCheckStyle);
    exclusive->setItemChecked(0, true);
    exclusive->setValue(2.0f);
    EXPECT_FALSE(exclusive->isItemChecked(0));
    EXPECT_TRUE(exclusive->isItemChecked(2));
    // In this style selecting an entry flips its mark, so selecting the same one twice ends
    // unchecked.
    COptionMenu* toggling = add({"A", "B"}, COptionMenu::kCheckStyle);
    toggling->selectItem(1);
    EXPECT_TRUE(toggling->isItemChecked(1));
    toggling->selectItem(1);
    EXPECT_FALSE(toggling->isItemChecked(1));
}

TEST_F(OptionMenuTest, DisabledAndTitleItemsCannotBeChosen) {
    COptionMenu* menu = add({"Header"});
    menu->getItemAt(0)->setTitleItem(true);
    // Position -1 appends, which puts "Off" at 1 behind the header.
    menu->addEntry("Off", -1, CMenuItem::kDisabled);
    menu->showPopup();
    // A title cannot be chosen but keeps its normal look, so it is disabled without being grayed,
    // unlike the disabled entry after it.
    EXPECT_TRUE(shown().items[0].disabled);
    EXPECT_FALSE(shown().items[0].grayed);
    EXPECT_TRUE(shown().items[1].grayed);
}

TEST_F(OptionMenuTest, SelectItemSkipsSeparatorsWhenTheyAreNotCounted) {
    COptionMenu* menu = add({"A", "-", "B", "-", "C"});
    // Counting separators, position 1 is a separator and is refused. Without them, 2 means the
    // third real entry, C, which sits at 4, and 1 means B at 2.
    EXPECT_FALSE(menu->selectItem(1, true));
    EXPECT_TRUE(menu->selectItem(2, false));
    EXPECT_EQ(menu->getCurrentPosition(), 4);
    EXPECT_EQ(menu->getCurrentPosition(false), 2);
    EXPECT_TRUE(menu->selectItem(1, false));
    EXPECT_EQ(menu->getCurrentPosition(), 2);
}

TEST_F(OptionMenuTest, ItemsAreInsertedRemovedAndFoundByPosition) {
    COptionMenu* menu = add({"A", "C"});
    menu->addEntry("B", 1);
    EXPECT_STREQ(menu->getItemAt(1)->getTitle(), "B");
    EXPECT_STREQ(menu->getItemAt(-3)->getTitle(), "A");
    EXPECT_EQ(menu->getItemAt(3), nullptr);
    EXPECT_TRUE(menu->removeItemAt(0));
    EXPECT_FALSE(menu->removeItemAt(5));
    EXPECT_EQ(menu->getItemCount(), 2);
    EXPECT_FALSE(menu->setItemChecked(9, true));
    EXPECT_FALSE(menu->isItemChecked(9));
    COptionMenu* copy = static_cast<COptionMenu*>(menu->newCopy());
    // The copy shares the item objects instead of cloning them, so a change made to an item
    // through one menu shows in the other. The current position is not carried over and starts at
    // -1.
    EXPECT_EQ(copy->getItemAt(0), menu->getItemAt(0));
    EXPECT_EQ(copy->getCurrentPosition(), -1);
    copy->release();
    EXPECT_TRUE(menu->removeAllItems());
    EXPECT_EQ(menu->getItemCount(), 0);
}

TEST_F(OptionMenuTest, AListMenuFollowsItsPropertyBothWays) {
    Nubra::ParameterProperty property;
    testing_support::makeParameter(property, "Mode", 3, 0.0f, 3.0f, 0.0f);
    // Set before the menu exists, so the first check below shows that the constructor takes up the
    // property's present value.
    property.setValue(2.0f);
    const char* texts[] = {"Off", "-", "Low", "High"};
    auto* menu = new COptionMenu(CRect(10, 40, 110, 60), &property, texts, 4);
    frame->addView(menu);
    EXPECT_EQ(menu->getCurrentPosition(), 2);
    EXPECT_TRUE(menu->getItemAt(1)->isSeparator());
    property.setValue(3.0f);
    EXPECT_EQ(menu->getCurrentPosition(), 3);
    window->menuChoices.push_back(0);
    EXPECT_TRUE(menu->showPopup());
    EXPECT_FLOAT_EQ(property.getValue(), 0.0f);
    // The property is local and goes at the end of this body, before the fixture closes the frame,
    // so the menu tied to it has to be removed first.
    frame->removeView(menu, true);
}

// The menu must show the same entry as getValueInt() gives, whatever the reading. 2.99 is entry 3
// as a whole number but 2 when truncated, while 1.97 is not close enough to 2 and stays 1. Nearest
// takes 0.5 up to 1, and a switch gives 0 for 0.5 and 1 for 2.0. Each case has its own property
// and removes its menu before that property goes.
TEST_F(OptionMenuTest, APropertysMenuShowsTheEntryItsReadingPlays) {
    using ValueForm::Reading;
    const struct {
        Reading reading;
        float value;
        int32_t position;
    } cases[] = {
        {Reading::kWholeNumber, 2.99f, 3}, {Reading::kWholeNumber, 1.97f, 1}, {Reading::kNearest, 0.49f, 0},
        {Reading::kNearest, 0.5f, 1},      {Reading::kNearest, 2.6f, 3},      {Reading::kTruncated, 2.99f, 2},
        {Reading::kSwitch, 0.5f, 0},       {Reading::kSwitch, 2.0f, 1},
    };
    for (const auto& c : cases) {
        Nubra::ParameterProperty property;
        testing_support::makeParameter(property, "Mode", 3, 0.0f, 3.0f, 0.0f);
        property.setValueReading(c.reading);
        const char* texts[] = {"A", "B", "C", "D"};
        auto* menu = new COptionMenu(CRect(10, 40, 110, 60), &property, texts, 4);
        frame->addView(menu);
        property.setValue(c.value);
        EXPECT_EQ(menu->getCurrentPosition(), c.position) << c.value;
        EXPECT_EQ(menu->getCurrentPosition(), property.getValueInt()) << c.value;
        frame->removeView(menu, true);
    }
}

} // namespace
