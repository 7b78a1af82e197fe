// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The X11 frame's pop-up menu: the option menu's entries (numbered, in columns, with checks,
// disabled and title entries, sub-menus opening to the side) drawn with the toolkit's canvas in
// override-redirect windows on the root, each placed within the screen (flipped above or to the
// left of what it opens from where it would leave it). It holds the pointer and keyboard grabbed
// until an entry is chosen or the menu is dismissed (Escape, a click outside). Shown without
// waiting, it lives on the frame's connection: the frame hands it its events from the host's own
// loop, which goes on running, and it tells its choice when it closes. popup() waits for the choice
// in a loop of its own instead. Meanwhile the frame window keeps painting. Interface thread only.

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
    ~COptionMenuX11() override;
    PlatformOptionMenuResult popup(IOptionMenuSource* optionMenu) override;
    void popupAsync(IOptionMenuSource* optionMenu, OptionMenuClosed onClosed) override;
    void dismiss() override;

    // An event of the frame's connection while the menu is open: true when the menu took it
    // (its own windows' and every input event), false when it is the frame's.
    bool handle(XEvent& event);
    // Closes without a choice, and tells so.
    void cancel();
    // The frame goes first: the windows go with its connection, and nobody is told.
    void frameGone();
    bool isOpen() const { return !m_levels.empty(); }

private:
    struct Level {
        CPopupMenu* menu = nullptr;
        CPopupMenuLayout layout;
        int highlight = -1;
        std::unique_ptr<CX11CanvasWindow> surface;
    };

    // Builds the menu and opens its first level with the grabs; false when nothing shows.
    bool open(IOptionMenuSource* optionMenu);
    // Takes the windows down and lets go of the grabs.
    void close();
    // Closes with the chosen identifier (-1: none) and tells whoever waits for it.
    void finish(int identifier);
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
    IOptionMenuSource* m_source = nullptr;
    std::unique_ptr<CPopupMenu> m_menu;
    // Set while a waiting popup() runs its loop: the choice goes here.
    int* m_waitingChoice = nullptr;
    OptionMenuClosed m_onClosed;
};

} // namespace Tovik
