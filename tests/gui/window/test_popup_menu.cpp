// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/ios_option_menu.h"
#include "gui/window/offscreen_frame.h"
#include "gui/window/popup_menu_model.h"
#include "gui/window/popup_menu_painter.h"
#include "gui/window/popup_placement.h"
#include "gui/window/text_limits.h"
#include "tests/gui/window/recording_frame.h"
#include "tests/gui/window/test_option_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CRecordingFrame;
using testing_support::CTestMenu;

namespace {

// Follows a pop-up menu from its source to the user's choice. CPopupMenuModel::build turns an
// IOptionMenuSource tree into items with text, flags and identifiers, and resolve walks the same
// source to turn an identifier back into a menu and an index. Both must number the entries in the
// same order, or a choice would land on the wrong entry. CPopupPlacement then decides where the
// menu opens and CPopupMenuPainter how large it is, and the OffscreenPopupMenu tests run the path
// through a COffscreenFrame with queued choices. The sources are local CTestMenu objects linked by
// plain pointers, so results are compared by address.
TEST(PopupMenu, SubMenusTakeTheirRangesAfterTheirParentsDepthFirst) {
    CTestMenu top(5), first(3), nested(2), second(4);
    top.entries[0].sub = &first;
    first.entries[2].sub = &nested;
    top.entries[3].sub = &second;
    auto menu = CPopupMenuModel::build(top);
    ASSERT_NE(menu, nullptr);
    // top 0..4, first 5..7, nested 8..9, second 10..13.
    EXPECT_EQ(menu->items[1].identifier, 1);
    // An entry that opens a sub-menu cannot be chosen and gets -1, yet it uses up its number: the
    // entry after it is 1, not 0.
    EXPECT_EQ(menu->items[0].identifier, -1);
    EXPECT_EQ(menu->items[0].subMenu->items[1].identifier, 6);
    EXPECT_EQ(menu->items[0].subMenu->items[2].subMenu->items[0].identifier, 8);
    EXPECT_EQ(menu->items[3].subMenu->items[3].identifier, 13);

    struct Case {
        int identifier;
        IOptionMenuSource* menu;
        int index;
    };
    // An identifier less the start of its range is the index: 6 - 5 = 1 in first, 13 - 10 = 3 in
    // second. 14 is one past the last entry and, like -1, gives no menu.
    for (const Case& c :
         {Case{1, &top, 1}, Case{4, &top, 4}, Case{6, &first, 1}, Case{8, &nested, 0}, Case{9, &nested, 1},
          Case{10, &second, 0}, Case{13, &second, 3}, Case{14, nullptr, 0}, Case{-1, nullptr, 0}}) {
        const PlatformOptionMenuResult result = CPopupMenuModel::resolve(&top, c.identifier);
        EXPECT_EQ(result, (PlatformOptionMenuResult{c.menu, c.index})) << c.identifier;
    }
}

TEST(PopupMenu, NumberingStylesAndSeparatorsTakeAPosition) {
    struct Case {
        int style;
        int position;
        const char* text;
    };
    // Positions count from 0 and the text from 1, so position 4 shows 5. Styles 2, 3 and 4 pad to
    // one, two and three digits; 0 and 5 leave the title as it is.
    for (const Case& c : {Case{2, 4, "5 Snare"}, Case{3, 4, "05 Snare"}, Case{4, 4, "005 Snare"},
                          Case{3, 11, "12 Snare"}, Case{0, 4, "Snare"}, Case{5, 4, "Snare"}})
        EXPECT_EQ(CPopupMenuModel::entryText("Snare", c.style, c.position), c.text) << c.style;

    CTestMenu menu(4);
    menu.numbering = 3;
    // The separator shows no number but still counts, so the entry after it is "03" with
    // identifier 2, not "02" with 1.
    menu.entries[1].flags = CMenuEntryInfo::kSeparator;
    auto built = CPopupMenuModel::build(menu);
    ASSERT_EQ(built->items.size(), 4u);
    EXPECT_TRUE(built->items[1].separator);
    EXPECT_EQ(built->items[2].text, "03 Item 2");
    EXPECT_EQ(built->items[2].identifier, 2);
}

TEST(PopupMenu, ColumnsBreakAtMultiplesOfEntriesPerColumnBelow255Entries) {
    struct Case {
        int count;
        int perColumn;
        std::vector<int> breaks;
    };
    // Neither the first entry nor the end gets a break: 30 entries by 10 break at 10 and 20 only.
    // With 300 entries the setting is ignored, and 0 per column means a single column.
    for (const Case& c : {Case{30, 10, {10, 20}}, Case{300, 10, {}}, Case{254, 100, {100, 200}}, Case{30, 0, {}},
                          Case{5, 1, {1, 2, 3, 4}}}) {
        CTestMenu menu(c.count);
        menu.perColumn = c.perColumn;
        auto built = CPopupMenuModel::build(menu);
        std::vector<int> breaks;
        for (int i = 0; i < int(built->items.size()); ++i)
            if (built->items[std::size_t(i)].columnBreak)
                breaks.push_back(i);
        EXPECT_EQ(breaks, c.breaks) << c.count << "/" << c.perColumn;
    }
}

TEST(PopupMenu, FlagsShowDisabledTitlesAndChecksOnlyWithACheckStyle) {
    CTestMenu menu(3);
    menu.entries[0].flags = CMenuEntryInfo::kDisabled;
    menu.entries[1].flags = CMenuEntryInfo::kTitle;
    menu.entries[2].flags = CMenuEntryInfo::kChecked;
    // The flags stay the same while the style changes, so the check mark alone may differ between
    // the rounds.
    for (int style : {0, int(IOptionMenuSource::kCheckStyle), int(IOptionMenuSource::kMultipleCheckStyle)}) {
        menu.style = style;
        auto built = CPopupMenuModel::build(menu);
        EXPECT_TRUE(built->items[0].grayed);
        EXPECT_FALSE(built->items[0].selectable());
        // A title is disabled rather than grayed, a separate flag, but it cannot be chosen either.
        EXPECT_TRUE(built->items[1].disabled);
        EXPECT_FALSE(built->items[1].selectable());
        EXPECT_EQ(built->items[2].checked, style != 0) << style;
        EXPECT_TRUE(built->items[2].selectable());
    }
}

TEST(PopupMenu, LongTitlesAreCutOnAWholeCharacter) {
    std::string title;
    for (int i = 0; i < 300; ++i)
        title += "\xC3\xA9"; // é
    // Style 4 at position 0 puts "001 " in front, and those four characters count towards the
    // limit, so less of the title fits.
    const std::string text = CPopupMenuModel::entryText(title.c_str(), 4, 0);
    // The limit counts characters, not bytes: each é takes two bytes, so the text is longer in
    // bytes than the constant says.
    EXPECT_EQ(utf8CharacterCount(text), std::size_t(CPopupMenuModel::kMaxEntryCharacters));
    EXPECT_EQ(text.substr(0, 4), "001 ");
    // A cut in the middle of a character would leave the lead byte C3 at the end.
    EXPECT_EQ(text.back(), '\xA9'); // ends on the whole two-byte character
}

TEST(PopupMenu, AMenuThatContainsItselfStopsAtTheDepthLimit) {
    CTestMenu menu(2);
    // The menu is its own sub-menu, so without a limit build() would not come to an end.
    menu.entries[1].sub = &menu;
    auto built = CPopupMenuModel::build(menu);
    ASSERT_NE(built, nullptr);
    int depth = 0;
    // Walks down through the second entry and counts the menus that still have both; the first one
    // that is short of an entry ends the loop uncounted.
    for (const CPopupMenu* m = built.get(); m && m->items.size() == 2; m = m->items[1].subMenu.get())
        ++depth;
    EXPECT_EQ(depth, CPopupMenuModel::kMaxDepth); // the deepest menu lacks the entry that would nest again
    // Each level takes two numbers, 0 and 1 for the top and 2 and 3 for the next, so 3 is index 1
    // of the second level, which is the same source object. 5000 lies beyond the numbers of all
    // levels.
    EXPECT_EQ(CPopupMenuModel::resolve(&menu, 3), (PlatformOptionMenuResult{&menu, 1}));
    EXPECT_EQ(CPopupMenuModel::resolve(&menu, 5000), PlatformOptionMenuResult{});
}

TEST(PopupMenu, OpensBelowTheControlUnlessItsStyleOpensItOver) {
    CTestMenu menu(1);
    menu.frameRect = CRect(10, 20, 110, 38.6);
    // The frame's origin is already in screen pixels and is not scaled; only the control's
    // rectangle is. The bottom gives 200 + 38.6 = 238.6, cut to 238, and at scale 2 it gives 200 +
    // 77.2, cut to 277.
    EXPECT_EQ(CPopupMenuModel::popupPosition(menu, CPoint(300, 200), 1.0), CPoint(310, 238));
    EXPECT_EQ(CPopupMenuModel::popupPosition(menu, CPoint(300, 200), 2.0), CPoint(320, 277));
    menu.style = IOptionMenuSource::kPopupStyle;
    // With the pop-up style the menu starts at the control's top, 200 + 20, instead of its bottom.
    EXPECT_EQ(CPopupMenuModel::popupPosition(menu, CPoint(300, 200), 1.0), CPoint(310, 220));
}

TEST(OffscreenPopupMenu, ReturnsTheScriptedChoiceOrNothing) {
    CRecordingFrame frame;
    COffscreenFrame window(&frame, CRect(0, 0, 200, 300));
    window.setScreenPosition(CPoint(50, 60));
    CTestMenu top(5), sub(3);
    top.entries[0].sub = &sub;
    // Choices are used up in the order they are queued, one for each popup() call. The top menu
    // holds 0 to 4, so 6 is index 1 of the sub-menu.
    window.queueMenuChoice(6);
    window.queueMenuChoice(COffscreenFrame::kCancelMenu);
    IOSOptionMenu* popup = window.createPlatformOptionMenu();
    EXPECT_EQ(popup->popup(&top), (PlatformOptionMenuResult{&sub, 1}));
    // The window's screen position plus the left and bottom of the menu's default rectangle: 50 +
    // 10 and 60 + 38.
    EXPECT_EQ(window.lastMenu().position, CPoint(60, 98));
    ASSERT_NE(window.lastMenu().menu, nullptr);
    EXPECT_EQ(window.lastMenu().menu->items.size(), 5u);
    EXPECT_EQ(popup->popup(&top), PlatformOptionMenuResult{});
    EXPECT_EQ(popup->popup(&top), PlatformOptionMenuResult{}); // nothing queued: closed without choice
    popup->release();
}

TEST(PopupPlacement, FlipsAwayFromTheEdgeItWouldLeaveAndStaysWithinTheBounds) {
    const CRect bounds(0, 0, 400, 300);
    struct Case {
        const char* what;
        CRect control; // frame coordinates, the frame at the bounds' corner
        int style;
        CPoint expected;
    };
    const double w = 100, h = 80;
    // The menu is 100 by 80. Below a control ending at 268 it would reach 348, past 300, so it
    // goes to 250 - 80 = 170. From 330 it would reach 430, past 400, so it ends at 390 and starts
    // at 290. In the last row it fits neither below (370) nor above (-30), and is moved to 0.
    const Case cases[] = {
        {"room below and right: below, left edges together", CRect(10, 20, 60, 38), 0, CPoint(10, 38)},
        {"near the bottom: above the control", CRect(10, 250, 60, 268), 0, CPoint(10, 170)},
        {"near the right: ends at the control's right edge", CRect(330, 20, 390, 38), 0, CPoint(290, 38)},
        {"near both: above and ending at the right edge", CRect(330, 250, 390, 268), 0, CPoint(290, 170)},
        {"over the control, near the bottom: ends at its bottom", CRect(10, 250, 60, 268),
         IOptionMenuSource::kPopupStyle, CPoint(10, 188)},
        {"flipped still outside: pushed back in", CRect(350, 50, 390, 290), 0, CPoint(290, 0)},
    };
    for (const Case& c : cases) {
        testing_support::CTestMenu menu(1);
        menu.frameRect = c.control;
        menu.style = c.style;
        EXPECT_EQ(CPopupPlacement::forOptionMenu(menu, CPoint(0, 0), 1.0, w, h, bounds), c.expected) << c.what;
    }
    EXPECT_EQ(CPopupPlacement::place(CPoint(50, 50), CPoint(-20, -30), 500, 400, bounds), CPoint(0, 0))
        << "larger than the bounds: their top-left corner";

    // A sub-menu opens right of its parent at the item's top; at the right edge it opens to the
    // parent's left, and at the bottom it ends at the item's bottom.
    const CRect item(2, 42, 98, 62);
    // Across, 100 + 98 = 198 is the item's right edge. Down, 50 + 42 = 92 less the 2 passed as
    // third argument gives 90, so the first entry can line up with the item.
    EXPECT_EQ(CPopupPlacement::forSubMenu(CRect(100, 50, 200, 150), item, 2, w, h, bounds), CPoint(198, 90));
    // To the right it would reach 378 + 100 = 478, past 400, so it ends at the parent's left edge:
    // 280 - 100 = 180.
    EXPECT_EQ(CPopupPlacement::forSubMenu(CRect(280, 50, 380, 150), item, 2, w, h, bounds), CPoint(180, 90));
    // From 260 it would reach 340, past 300. It ends at the item's bottom plus the same 2, at 220
    // + 62 + 2 = 284, and so starts at 204.
    EXPECT_EQ(CPopupPlacement::forSubMenu(CRect(100, 220, 200, 300), item, 2, w, h, bounds), CPoint(198, 204));
}

// A window without a screen is its own: a menu opened near its bottom-right corner lies inside it,
// drawn over the frame's picture, and the scripted choice still comes back.
TEST(OffscreenPopupMenu, AMenuNearTheBottomRightCornerIsPlacedAndDrawnInsideTheWindow) {
    CRecordingFrame frame;
    COffscreenFrame window(&frame, CRect(0, 0, 320, 240));
    window.setScreenPosition(CPoint(500, 400));
    // Fills the window's picture first, so that the menu has something to be drawn over.
    window.paint();
    CTestMenu menu(6);
    menu.entries[5].title = "Full Length";
    // Only 11 pixels remain between the control's bottom, 229, and the window's, 240, so the menu
    // has to open upwards.
    menu.frameRect = CRect(250, 215, 310, 229);
    window.queueMenuChoice(4);
    IOSOptionMenu* popup = window.createPlatformOptionMenu();
    EXPECT_EQ(popup->popup(&menu), (PlatformOptionMenuResult{&menu, 4}));
    popup->release();

    const CRect shown = window.lastMenu().rect;
    const CRect inside(500, 400, 820, 640);
    CRect bounded = shown;
    // Clipping to the window must change nothing, which holds only for a rectangle that lies
    // inside. The check for an empty one follows because that could pass without any menu shown.
    bounded.bound(inside);
    EXPECT_EQ(bounded, shown) << "within the window";
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.bottom, 400 + 215) << "above the control it opens from";
    ASSERT_NE(window.lastMenu().menu, nullptr);
    // The layout is computed again from the recorded menu, so the rectangle must have the size the
    // painter works out for these entries.
    const CPopupMenuLayout layout = CPopupMenuPainter::layout(*window.lastMenu().menu);
    EXPECT_EQ(shown.getWidth(), layout.width);
    EXPECT_EQ(shown.getHeight(), layout.height);
    // The menu's light face covers its rectangle in the window's picture, its last entry too.
    const int x = int(shown.left - 500), y = int(shown.top - 400);
    const CPopupMenuLayout::Box& last = layout.boxes.back();
    // The mask drops the top byte, so only the colour is compared. One sample lies near the menu's
    // top right corner, the other near the bottom right of the last entry, so a menu drawn only in
    // part would fail.
    EXPECT_EQ(window.screen().pixel(x + layout.width - 4, y + 4) & 0xffffff, 0xf0f0f0u);
    EXPECT_EQ(window.screen().pixel(x + last.right - 3, y + last.bottom - 3) & 0xffffff, 0xf0f0f0u);
}

} // namespace
