// SPDX-License-Identifier: GPL-3.0-or-later
// A host's editor window on an X server of its own connection (Xvfb in CI), for the editor tests
// whose frames must own a native window: while the scope lives, new frames open native windows.
// Without an X server nothing is made and valid() is false, so the tests can skip.
#pragma once

// GoogleTest goes before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "gui/views/frame.h"
#include "gui/window/x11_error_trap.h"
#include "gui/window/x11_frame.h"
#include "tests/support/gui/x11_display_lock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>

namespace testing_support {

class CNativeHostWindow {
public:
    CNativeHostWindow() {
        m_display = Tovik::CFrameX11::openDisplay();
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 800, 600, 0, 0, 0);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
        m_previousFactory = Tovik::CFrame::getPlatformFrameFactory();
        Tovik::CFrame::useNativeWindows();
    }
    ~CNativeHostWindow() {
        if (m_display == nullptr)
            return;
        Tovik::CFrame::setPlatformFrameFactory(m_previousFactory);
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    CNativeHostWindow(const CNativeHostWindow&) = delete;
    CNativeHostWindow& operator=(const CNativeHostWindow&) = delete;

    bool valid() const { return m_display != nullptr; }
    Display* display() const { return m_display; }
    // The window id as the plug-in formats carry it.
    void* handle() const { return reinterpret_cast<void*>(std::uintptr_t(m_window)); }

    static Window idOf(void* handle) { return Window(reinterpret_cast<std::uintptr_t>(handle)); }
    bool exists(void* handle) {
        Tovik::CX11ErrorTrap trap(m_display);
        XWindowAttributes attributes;
        const Status got = XGetWindowAttributes(m_display, idOf(handle), &attributes);
        return !trap.failed() && got != 0;
    }
    // The client size of a window, width and height.
    std::pair<unsigned, unsigned> sizeOf(void* handle) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(m_display, idOf(handle), &root, &x, &y, &width, &height, &border, &depth);
        return {width, height};
    }
    std::string titleOf(void* handle) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, idOf(handle), XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(m_display, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }
    // What a window manager sends when the user presses a window's close box.
    void pressCloseBox(void* handle) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = idOf(handle);
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        XSendEvent(m_display, idOf(handle), False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    testing_support::CDisplayLock m_lock;
    Display* m_display = nullptr;
    Window m_window = 0;
    Tovik::CFrame::PlatformFrameFactory m_previousFactory = nullptr;
};

} // namespace testing_support
