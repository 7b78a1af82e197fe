// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// COSWindow: the holder of one captioned native tool window of a given client size, in which a
// sibling library shows its own editor. On X11 it is a top-level window on a display connection
// of its own, transient for the editor's host window; keys typed into it go on to that window,
// and the owner hears through IOSWindowEventCallback when the window goes, by a close request
// from the window manager too. Its owner embeds it and must not move while a window exists.
// Interface thread only; the shared GUI timer pumps the window's events while it is open.

#include "gui/drawing/timer_object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovik {

class IOSWindowEventCallback {
public:
    // Not called by COSWindow: the owner opens its content itself once the window exists.
    virtual void windowCreated() = 0;
    // The window is being destroyed: by close, by the holder's destructor or by the user.
    virtual void windowClosed() = 0;

protected:
    ~IOSWindowEventCallback() = default;
};

class COSWindow : private CTimerObject {
public:
    static constexpr const char* kClassNameFormat = "COSWindow_%08X_%i";
    static constexpr int kEventPollMs = 20;

    COSWindow();
    ~COSWindow() override;
    COSWindow(const COSWindow&) = delete;
    COSWindow& operator=(const COSWindow&) = delete;

    // Makes the window with a client area of width x height, titled title, and returns it (an
    // X11 window id in the pointer). An open window is returned as it is; only the callback is
    // replaced. Null, with nothing made and nothing thrown, when no display can be reached, the
    // size is empty or there is no key target (a headless editor has no window to own a tool
    // window). x and y are a wish only: the window manager places the window.
    void* open(int x, int y, int width, int height, const char* title, IOSWindowEventCallback* callback,
               void* keyTarget);
    // Maps and raises the window and asks the window manager to activate it.
    void show();
    // Destroys an open window; the callback hears windowClosed before the handle is cleared.
    void close();
    // The open window, null when there is none.
    void* getWindow() const;
    // The name under which its windows are made (their class hint).
    const std::string& getClassName() const { return m_className; }

    // Handles every event waiting for the window; returns how many. The shared timer calls it.
    int processEvents();

private:
    struct Native;

    void onTimer(int elapsedMs) override;
    // Forgets the window, telling the callback once; destroys it on the server when asked.
    void windowGone(bool destroy);

    std::string m_className;
    IOSWindowEventCallback* m_callback = nullptr;
    std::unique_ptr<Native> m_native;
    bool m_closing = false;
};

} // namespace Tovik
