// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How one level of a pop-up menu looks: its entries laid out in columns (checks, disabled and
// title entries, separators, arrows to sub-menus) and drawn with the toolkit's canvas. The X11
// pop-up draws its windows with it and the offscreen window draws the menu into its picture.

#include "gui/drawing/tovik_color.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/window/popup_menu_model.h"

#include <vector>

namespace Tovik {

class CDrawContext;

// Where the entries of one menu level stand, in the level's own pixels, and its whole size.
struct CPopupMenuLayout {
    struct Box {
        int left, top, right, bottom;
        CRect toRect() const { return CRect(left, top, right, bottom); }
    };
    std::vector<Box> boxes;
    int width = 0;
    int height = 0;

    // The entry under a point of the level, or -1.
    int itemAt(int x, int y) const;
};

class CPopupMenuPainter {
public:
    static constexpr int kBorder = 2;
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kCheckWidth = 18;
    static constexpr int kArrowWidth = 16;
    static constexpr int kTextInset = 4;
    static constexpr double kFontSize = 12.0;

    // Columns side by side, each as wide as its widest entry.
    static CPopupMenuLayout layout(const CPopupMenu& menu);
    // The level at the context's origin, the entry at highlight lit (-1: none).
    static void draw(CDrawContext& context, const CPopupMenu& menu, const CPopupMenuLayout& layout, int highlight);
    // Entries the pointer and the keys can enter: choices and sub-menus.
    static bool enterable(const CPopupMenuItem& item) { return item.selectable() || item.subMenu; }
};

} // namespace Tovik
