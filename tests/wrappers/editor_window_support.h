// SPDX-License-Identifier: GPL-3.0-or-later
// What the wrapper suites need to open an editor as a Linux host does: a small editor that fills
// its window with one colour, and a host's top-level X11 window on a connection of its own whose
// child windows and pixels the tests read back. Needs an X server (Xvfb in CI); without one the
// window is not made and the tests skip.
#pragma once

// GoogleTest goes before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "framework/nubra/nubra_os.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/window/x11_frame.h"
#include "tests/support/gui/x11_display_lock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace EditorWindowTest {

inline constexpr int32_t kEditorWidth = 320;
inline constexpr int32_t kEditorHeight = 200;
// Opaque orange, as the frame stores it.
inline const Tovik::CColor kEditorColour{255, 128, 0, 255};

// An editor of the size above whose frame is drawn in one colour.
class CFilledEditor : public Tovik::CTovikaneEditor {
public:
    explicit CFilledEditor(Nubra::NubraOS* plugin) : CTovikaneEditor(plugin) {
        setEditorSize(kEditorWidth, kEditorHeight);
    }
    void createViews(Tovik::CFrame* frame) override {
        frame->setBackgroundColor(kEditorColour);
        ++viewsCreated;
    }
    int viewsCreated = 0;
};

// The host's editor window: a top-level window on the host's own display connection.
class CHostWindow {
public:
    explicit CHostWindow(unsigned width = 800, unsigned height = 600) {
        m_display = Tovik::CFrameX11::openDisplay();
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, width, height, 0, 0, 0);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~CHostWindow() {
        if (m_display) {
            if (m_window)
                XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    bool valid() const { return m_display != nullptr; }
    // Shows or hides the window, as a host shows and hides a plug-in window it keeps.
    void setMapped(bool mapped) const {
        if (mapped)
            XMapWindow(m_display, m_window);
        else
            XUnmapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    // Destroys the window, and every window in it, as a host tearing down at a crash or a forced
    // close does before it closes the plug-in's editor.
    void destroy() {
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
        m_window = 0;
    }
    // The window id as the plug-in formats carry it.
    void* handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_window)); }

    std::vector<Window> children() const {
        XSync(m_display, False);
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(m_display, m_window, &root, &parent, &list, &count)) {
            result.assign(list, list + count);
            if (list)
                XFree(list);
        }
        return result;
    }

    // The size of a child window; zero when it is gone.
    XWindowAttributes attributes(Window child) const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, child, &attributes);
        return attributes;
    }

    // A left click at a point of the child window, sent as the server would deliver it.
    void click(Window child, int x, int y) const {
        XEvent event{};
        event.xbutton.type = ButtonPress;
        event.xbutton.display = m_display;
        event.xbutton.window = child;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(m_display, child, False, ButtonPressMask, &event);
        event.xbutton.type = ButtonRelease;
        event.xbutton.state = Button1Mask;
        XSendEvent(m_display, child, False, ButtonReleaseMask, &event);
        XFlush(m_display);
    }

    // The pixel values of a part of the child window, row by row; empty when it is not shown.
    std::vector<unsigned long> pixels(Window child, int x, int y, int width, int height) const {
        std::vector<unsigned long> values;
        XImage* image = XGetImage(m_display, child, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return values;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                values.push_back(XGetPixel(image, column, row));
        XDestroyImage(image);
        return values;
    }

    // How many pixels of the child window have the editor's colour.
    long countEditorPixels(Window child) const {
        return countPixels(
            child, [](unsigned r, unsigned g, unsigned b) { return r > 0xf0 && g > 0x70 && g < 0x90 && b < 0x10; });
    }
    // How many pixels of the child window are not black.
    long countLitPixels(Window child) const {
        return countPixels(child, [](unsigned r, unsigned g, unsigned b) { return r + g + b > 0; });
    }

    // The pixels of the child that are shown: inside the host's window and on the screen.
    long visiblePixels(Window child) const {
        const XWindowAttributes a = visiblePart(child);
        return a.width > 0 && a.height > 0 ? long(a.width) * a.height : 0;
    }

private:
    XWindowAttributes visiblePart(Window child) const {
        XWindowAttributes a = attributes(child);
        const XWindowAttributes host = attributes(m_window);
        const Screen* screen = DefaultScreenOfDisplay(m_display);
        a.width = std::min({a.width, host.width - a.x, WidthOfScreen(screen) - host.x - a.x});
        a.height = std::min({a.height, host.height - a.y, HeightOfScreen(screen) - host.y - a.y});
        return a;
    }

    // Reads the part of the child that is shown (an image of any other part is refused).
    template <class Test> long countPixels(Window child, Test test) const {
        const XWindowAttributes a = visiblePart(child);
        if (a.width <= 0 || a.height <= 0)
            return 0;
        XImage* image = XGetImage(m_display, child, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        long count = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                if (test(unsigned(pixel >> 16) & 0xff, unsigned(pixel >> 8) & 0xff, unsigned(pixel) & 0xff))
                    ++count;
            }
        }
        XDestroyImage(image);
        return count;
    }

    Display* m_display = nullptr;
    Window m_window = 0;
};

// The X error handler in place for the whole process, read without changing it.
inline XErrorHandler currentErrorHandler() {
    const XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    return current;
}

// A host's own X error handler for as long as it lives; counts what reaches it.
class CHostErrorHandler {
public:
    CHostErrorHandler() : m_before(XSetErrorHandler(&CHostErrorHandler::record)) { s_errors = 0; }
    ~CHostErrorHandler() { XSetErrorHandler(m_before); }
    CHostErrorHandler(const CHostErrorHandler&) = delete;
    CHostErrorHandler& operator=(const CHostErrorHandler&) = delete;
    static XErrorHandler handler() { return &CHostErrorHandler::record; }
    static int errors() { return s_errors; }

private:
    static int record(Display*, XErrorEvent*) {
        ++s_errors;
        return 0;
    }
    static inline int s_errors = 0;
    XErrorHandler m_before;
};

// The ways a host tears its window down before it closes the editor.
struct WindowGoneFirstCase {
    const char* what;
    int idlesBetween; // the host's idle calls after the window went, before the close
    bool ownHandler;  // the host put an X error handler of its own in place
};
inline constexpr WindowGoneFirstCase kWindowGoneFirstCases[] = {
    {"closed at once", 0, false},
    {"closed after idles", 20, false},
    {"a host with its own error handler", 20, true},
};

// One format's part in the cases above: open() opens the editor in the host's window, idleUntil()
// gives the host's idle until a condition holds (and says whether it did), idle() gives it a
// number of times, close() closes the editor, editorOpen() reads whether it is still open.
struct WindowGoneFirstHost {
    std::function<void(void* window)> open;
    std::function<bool(const std::function<bool()>& done)> idleUntil;
    std::function<void(int times)> idle;
    std::function<void()> close;
    std::function<bool()> editorOpen;
};

// Runs every way above: the editor is drawn in a host window, the window destroyed, the editor
// closed; none of it ends the host or reaches its handler, and the handler in place before is in
// place after.
inline void closeEachAfterItsWindowWentFirst(const WindowGoneFirstHost& format) {
    for (const WindowGoneFirstCase& c : kWindowGoneFirstCases) {
        SCOPED_TRACE(c.what);
        std::optional<CHostErrorHandler> hostHandler;
        if (c.ownHandler)
            hostHandler.emplace();
        const XErrorHandler before = currentErrorHandler();
        CHostWindow hostWindow;
        ASSERT_NO_FATAL_FAILURE(format.open(hostWindow.handle()));
        const std::vector<Window> children = hostWindow.children();
        ASSERT_EQ(children.size(), 1u);
        EXPECT_TRUE(format.idleUntil([&] { return hostWindow.countEditorPixels(children[0]) > 0; }));
        hostWindow.destroy();
        format.idle(c.idlesBetween);
        format.close();
        EXPECT_FALSE(format.editorOpen());
        EXPECT_EQ(currentErrorHandler(), before);
        if (c.ownHandler) {
            EXPECT_EQ(CHostErrorHandler::errors(), 0);
        }
    }
}

} // namespace EditorWindowTest
