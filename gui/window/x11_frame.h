// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame window on X11: a child of the host's editor window (the X11 window id the VST3 view
// or the VST2 editor hands over), on its own display connection. It turns button, motion, leave,
// key and wheel events into the frame's input by the shared rules, paints exposures by copying
// the exposed part of the frame's offscreen bitmap (stretched to host pixels) with XPutImage,
// sets cursors and sends the keys the frame leaves to the host's window, and takes drops by XDND.
// It follows the mapping of the windows it sits in and whether it is covered, so the frame draws
// nothing while it cannot be seen. Its events are handled by processEvents, which the editor calls
// from the host's run loop or idle (connectionNumber is the descriptor to watch). User-interface
// thread only.

#include "gui/window/drop_target.h"
#include "gui/window/frame_input_dispatcher.h"
#include "gui/window/iframe.h"
#include "gui/window/screen_image.h"
#include "gui/window/text_edit_host.h"
#include "gui/window/x11_host_key_forwarder.h"
#include "gui/window/x11_xdnd_target.h"

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <vector>

namespace Tovik {

class COptionMenuX11;

class CFrameX11 : public IFrame, private IFrameWindowPort {
public:
    // Null when no display can be opened or the window cannot be made.
    static CFrameX11* create(IFrameEvents* frame, const CRect& size, Window parent);
    // A connection to the display DISPLAY names, or null.
    static Display* openDisplay();
    static constexpr int kOpenAttempts = 20;
    ~CFrameX11() override;

    int getPosition(CPoint& position) const override;
    int setSize(const CRect& size) override;
    int getSize(CRect& size) const override;
    int getCurrentMouseLocation(CPoint& where) const override;
    int getCurrentMouseButtons(int& buttons) const override;
    int setCursor(int type) override;
    int invalidRect(const CRect& rect) override;
    IOSTextEdit* createPlatformTextEdit(ITextEditCallback* callback) override;
    IOSOptionMenu* createPlatformOptionMenu() override;
    void* getPlatformWindow() const override;
    int redraw() override;
    // False while the window, or a window it sits in, is unmapped (a host hiding its editor
    // window), and while something covers it whole.
    bool isShown() const override { return m_viewable && !m_obscured; }

    // Handles every event waiting on the connection; returns how many.
    int processEvents() override;
    int connectionNumber() const;
    int getEventDescriptor() const override { return connectionNumber(); }
    Display* display() const { return m_display; }
    IFrameEvents* events() const { return m_frame; }
    Window window() const { return m_window; }
    // Exposures painted so far (for tests and diagnostics).
    int paintCount() const { return m_paints; }
    CTextEditControl* focusedTextEdit() const { return m_textEdits.focused(); }
    // The pop-up menu open without waiting: it takes the connection's events first, until it
    // closes. One at a time: the one open before closes without a choice (null: just that).
    void setOpenMenu(COptionMenuX11* menu);
    void menuClosed(COptionMenuX11* menu) {
        if (m_openMenu == menu)
            m_openMenu = nullptr;
    }
    // Handles one event of this connection (the pop-up menu's loop passes the frame's on).
    void dispatch(XEvent& event) {
        handle(event);
        m_textEdits.collectClosed();
    }

    // Presses closer than this in time (ms) and space (pixels) make a double click.
    static constexpr unsigned long kDoubleClickTime = 400;
    static constexpr int kDoubleClickDistance = 4;

private:
    CFrameX11(IFrameEvents* frame, const CRect& size, Display* display, Window parent);
    bool open();
    void handle(XEvent& event);
    void paint(int x, int y, int width, int height);
    // Listens to the mapping of every window up to the root and asks the server whether the
    // window is viewable now; again after a reparenting, since the chain is then another.
    void watchAncestors();
    void updateViewable();
    bool isAncestor(Window window) const;
    // An open text edit has the keyboard, as a native edit would.
    bool hasFocus() const override { return m_focus && !m_textEdits.focused(); }
    void takeFocus() override;
    void setMouseCapture(bool) override {} // the server's implicit grab holds the pointer while pressed
    void forwardKeyToHost(unsigned long platformKey, bool down) override;
    bool isDoubleClick(const XButtonEvent& press);
    std::shared_ptr<CTextEditControl> makeTextEdit(ITextEditCallback* callback);

    IFrameEvents* m_frame;
    CRect m_viewRect;
    CRect m_hostRect;
    Display* m_display;
    Window m_parent;
    Window m_window = 0;
    GC m_gc = nullptr;
    bool m_canPaint = false;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    // The exposed area gathered until the last exposure of a series.
    int m_exposeLeft = 0, m_exposeTop = 0, m_exposeRight = 0, m_exposeBottom = 0;
    bool m_focus = false;
    bool m_viewable = true;
    bool m_obscured = false;
    std::vector<Window> m_ancestors;
    int m_paints = 0;
    CScreenImage m_screen;
    std::map<int, Cursor> m_cursors;
    // The key being handled.
    XKeyEvent m_lastKey{};
    // The press a second one may pair with.
    unsigned m_lastButton = 0;
    Time m_lastPressTime = 0;
    int m_lastPressX = 0, m_lastPressY = 0;
    CFrameInputDispatcher m_input;
    CTextEditHost m_textEdits{[this](ITextEditCallback* callback) { return makeTextEdit(callback); }};
    CDropTarget m_dropTarget;
    std::unique_ptr<CXdndTarget> m_xdnd;
    std::unique_ptr<CX11HostKeyForwarder> m_hostKeys;
    COptionMenuX11* m_openMenu = nullptr;
};

} // namespace Tovik
