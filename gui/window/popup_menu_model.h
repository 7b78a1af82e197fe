// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pop-up menu that a window shows for an option menu, built once per showing: every menu
// reserves one identifier per entry position (separators included) before its sub-menus take
// theirs, depth first, so an identifier maps back to one (menu, position). Entry texts carry the
// menu's numbering, and long menus break into columns. Shared by every platform's pop-up.

#include "gui/window/ios_option_menu.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovik {

struct CPopupMenu;

struct CPopupMenuItem {
    std::string text; // UTF-8
    int identifier = -1;
    bool separator = false;
    bool columnBreak = false;
    bool grayed = false;   // disabled entry
    bool disabled = false; // title entry: shown, not selectable
    bool checked = false;
    std::unique_ptr<CPopupMenu> subMenu;

    bool selectable() const { return !separator && !grayed && !disabled && !subMenu; }
};

struct CPopupMenu {
    std::vector<CPopupMenuItem> items;
};

class CPopupMenuModel {
public:
    // Menus nested deeper than this (a menu that contains itself) cannot be built.
    static constexpr int kMaxDepth = 32;
    // Entry texts are cut to this many characters.
    static constexpr int kMaxEntryCharacters = 247;
    // Menus with at least this many entries get no column breaks.
    static constexpr int kNoColumnsFrom = 255;

    // Null when the menu cannot be built.
    static std::unique_ptr<CPopupMenu> build(IOptionMenuSource& menu);
    // The (menu, position) of an identifier of the menu built for this option menu.
    static PlatformOptionMenuResult resolve(IOptionMenuSource* menu, int identifier);
    // The text of the entry at a position under the menu's numbering style.
    static std::string entryText(const char* title, int numberingStyle, int position);
    // Where the menu asks to open, in screen pixels: below the control unless its style opens it
    // over it (CPopupPlacement keeps it within the screen).
    static CPoint popupPosition(const IOptionMenuSource& menu, const CPoint& framePosition, double guiScale);
};

} // namespace Tovik
