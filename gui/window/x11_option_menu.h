// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The X11 frame's pop-up menu: the option menu's entries (numbered, in columns, with checks,
// disabled and title entries, sub-menus opening to the side) drawn with the toolkit's canvas in
// override-redirect windows on the root, each placed within the screen (flipped above or to the
// left of what it opens from where it would leave it). popup() runs a modal loop with the
// pointer and keyboard grabbed until an entry is chosen or the menu is dismissed (Escape, a click
// outside); meanwhile the frame window keeps painting. Interface thread only.

#include "gui/window/ios_option_menu.h"
#include "gui/window/popup_menu_model.h"
#include "gui/window/popup_menu_painter.h"
#include "gui/window/x11_canvas_window.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace Tovik {

class CFrameX11;

class COptionMenuX11 : public IOSOptionMenu {
public:
    static constexpr int kBorder = CPopupMenuPainter::kBorder;
    static constexpr int kItemHeight = CPopupMenuPainter::kItemHeight;

    explicit COptionMenuX11(CFrameX11* frame) : m_frame(frame) {}
    PlatformOptionMenuResult popup(IOptionMenuSource* optionMenu) override;

private:
    struct Level {
        CPopupMenu* menu = nullptr;
        CPopupMenuLayout layout;
        int highlight = -1;
        std::unique_ptr<CX11CanvasWindow> surface;
    };

    // The chosen identifier, or -1.
    int run(CPopupMenu& menu, const IOptionMenuSource& source, const CPoint& framePosition, double scale);
    // The screen the menus stay within, in root window pixels.
    CRect screenBounds() const;
    void openLevel(CPopupMenu& menu, CPopupMenuLayout layout, const CPoint& at);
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
