// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The X11 frame's pop-up menu: the option menu's entries (numbered, in columns, with checks,
// disabled and title entries, sub-menus opening to the side) drawn with the toolkit's canvas in
// override-redirect windows. popup() runs a modal loop with the pointer and keyboard grabbed
// until an entry is chosen or the menu is dismissed (Escape, a click outside); meanwhile the
// frame window keeps painting. User-interface thread only.

#include "gui/window/ios_option_menu.h"
#include "gui/window/popup_menu_model.h"
#include "gui/window/x11_canvas_window.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace Tovik {

class CFrameX11;

class COptionMenuX11 : public IOSOptionMenu {
public:
    static constexpr int kBorder = 2;
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kCheckWidth = 18;
    static constexpr int kArrowWidth = 16;
    static constexpr int kTextInset = 4;
    static constexpr double kFontSize = 12.0;

    explicit COptionMenuX11(CFrameX11* frame) : m_frame(frame) {}
    PlatformOptionMenuResult popup(IOptionMenuSource* optionMenu) override;

private:
    struct ItemBox {
        int left, top, right, bottom;
    };
    struct Level {
        CPopupMenu* menu = nullptr;
        std::vector<ItemBox> boxes;
        int highlight = -1;
        std::unique_ptr<CX11CanvasWindow> surface;
    };

    // The chosen identifier, or -1.
    int run(CPopupMenu& menu, const CPoint& position);
    void openLevel(CPopupMenu& menu, int x, int y);
    void closeLevelsAfter(std::size_t level);
    void draw(Level& level);
    int itemAt(const Level& level, int rootX, int rootY) const;
    int levelAt(int rootX, int rootY) const;
    bool isMenuWindow(Window window) const;
    void highlight(std::size_t level, int item);
    void openSubMenu(std::size_t level);
    void step(int direction);
    // Returns the identifier chosen by activating the highlighted item, -1 when none, or -2
    // when it opened a sub-menu.
    int activate(std::size_t level, int item);

    CFrameX11* m_frame;
    std::vector<Level> m_levels;
};

} // namespace Tovik
