// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/os_window.h"

#include "framework/nubra/interface_gate.h"

#include "gui/window/x11_error_trap.h"
#include "gui/window/x11_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Tovik {

namespace {

// Runs one native X11 tool window on a display connection of its own, from creation to teardown.
// open builds the window inside a Native holder and starts the poll timer; each tick reaches
// processEvents, which forwards keys to the host window and reacts to close requests and to the
// window's destruction. Every way an open window ends passes through windowGone, which stops the
// timer, tells the callback and drops the connection. A non-null m_native is the shared sign that
// a window exists.
constexpr long kEventMask = KeyPressMask | KeyReleaseMask | StructureNotifyMask | ExposureMask;
// The system menu's grey behind the sibling's editor until it paints.
constexpr unsigned long kBackgroundPixel = 0xf0f0f0;
// _NET_ACTIVE_WINDOW's source indication: a normal application.
constexpr long kActivationFromApplication = 1;

// A process-wide running number: each holder's name is its own even where addresses repeat.
int g_holderCount = 0;

// The pointer carries an X11 id and no address, so it must never be dereferenced.
Window windowOf(void* handle) {
    return Window(reinterpret_cast<std::uintptr_t>(handle));
}

void* handleOf(Window window) {
    return reinterpret_cast<void*>(std::uintptr_t(window));
}

// Xlib reads format 32 data as an array of long, also where long has 64 bits; Atom has that width,
// so its address can be passed directly.
void setAtomProperty(Display* display, Window window, const char* property, const char* value) {
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

} // namespace

struct COSWindow::Native {
    Display* display = nullptr;
    Window window = 0;
    Window keyTarget = 0;
    Atom protocols = 0;
    Atom deleteWindow = 0;

    // open holds this object in a unique_ptr, so its early returns after connecting close the
    // connection as well.
    ~Native() { CX11OwnConnections::close(display); }
    void forwardKey(XKeyEvent key) {
        // The host's own shortcuts work while the tool window has the keyboard; Alt chords stay
        // with the window manager, as system keys do.
        if ((key.state & Mod1Mask) != 0)
            return;
        CX11ErrorTrap trap(display); // the host may have closed its window meanwhile
        XEvent event{};
        // The event type is part of the copied key event, so this also makes the union a press or
        // a release.
        event.xkey = key;
        event.xkey.window = keyTarget;
        event.xkey.send_event = True;
        XSendEvent(display, keyTarget, True, key.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        trap.failed();
    }
};

COSWindow::COSWindow() {
    // For a holder at 0x7f001234abcd with two made before it, the name is COSWindow_1234ABCD_3:
    // the low 32 bits of the address, then the count.
    ++g_holderCount;
    char name[48];
    std::snprintf(name, sizeof name, kClassNameFormat,
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) & 0xffffffffu), g_holderCount);
    m_className = name;
}

COSWindow::~COSWindow() {
    windowGone(true);
}

void* COSWindow::open(int x, int y, int width, int height, const char* title, IOSWindowEventCallback* callback,
                      void* keyTarget) {
    m_callback = callback;
    if (m_native != nullptr)
        return handleOf(m_native->window);
    if (width <= 0 || height <= 0 || keyTarget == nullptr)
        return nullptr;
    auto native = std::make_unique<Native>();
    native->display = CFrameX11::openDisplay();
    if (native->display == nullptr)
        return nullptr;
    CX11OwnConnections::adopt(native->display);
    Display* display = native->display;
    native->keyTarget = windowOf(keyTarget);
    {
        CX11ErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        attributes.event_mask = kEventMask;
        attributes.background_pixel = kBackgroundPixel;
        const Window window =
            XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
        // Xlib hands out the window id without waiting for the server, so a non-zero id proves
        // nothing; a refusal shows only through the trap.
        if (window == 0 || trap.failed())
            return nullptr;
        native->window = window;

        // A fixed client size: a captioned window with a close box, not resizable.
        XSizeHints* size = XAllocSizeHints();
        size->flags = PMinSize | PMaxSize;
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
        // XClassHint takes writable char pointers, hence a terminated copy of the name that lives
        // until the properties are set.
        std::vector<char> className(m_className.begin(), m_className.end());
        className.push_back(0);
        XClassHint classHint{className.data(), className.data()};
        const char* text = title != nullptr ? title : "";
        Xutf8SetWMProperties(display, window, text, text, nullptr, 0, size, nullptr, &classHint);
        XFree(size);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        setAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY");
        XSetTransientForHint(display, window, native->keyTarget);
        native->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        native->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // With WM_DELETE_WINDOW announced, the window manager sends a message for the close box;
        // without it, it would typically cut the client's connection.
        XSetWMProtocols(display, window, &native->deleteWindow, 1);
        // Mapped after the properties are set, because the window manager reads type, hints and
        // owner when the window appears.
        XMapWindow(display, window);
        if (trap.failed()) {
            XDestroyWindow(display, window);
            return nullptr;
        }
    }
    m_native = std::move(native);
    // A window of its own: its events are pumped whatever the editor that opened it is doing.
    const Nubra::CInterfaceGateScope ungated(Nubra::CInterfaceGate::kNone);
    startTimer(this, kEventPollMs, false);
    return handleOf(m_native->window);
}

void COSWindow::show() {
    if (m_native == nullptr)
        return;
    Display* display = m_native->display;
    XMapRaised(display, m_native->window);
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = m_native->window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = kActivationFromApplication;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &activate);
    // Zero width and height reach to the window's far edges, and the last argument asks for Expose
    // events, so the cleared area can be painted again.
    XClearArea(display, m_native->window, 0, 0, 0, 0, True);
    XFlush(display);
}

void COSWindow::close() {
    windowGone(true);
}

void* COSWindow::getWindow() const {
    return m_native != nullptr ? handleOf(m_native->window) : nullptr;
}

void COSWindow::windowGone(bool destroy) {
    // m_closing stops re-entry: a callback that calls close from windowClosed returns here at
    // once. The callback must not delete this object, whose members are still used after it
    // returns.
    if (m_native == nullptr || m_closing)
        return;
    m_closing = true;
    stopTimer(this);
    // The owner closes its content while the window still stands, then the window goes.
    if (m_callback != nullptr)
        m_callback->windowClosed();
    // Skipped when the server has already reported the destruction, since the id is then no longer
    // valid.
    if (destroy) {
        CX11ErrorTrap trap(m_native->display);
        XDestroyWindow(m_native->display, m_native->window);
        trap.failed();
    }
    // Reset last, so getWindow still answers during windowClosed; the trap above ends before its
    // connection closes.
    m_native.reset();
    m_closing = false;
}

int COSWindow::processEvents() {
    if (m_native == nullptr)
        return 0;
    // One round trip first: whatever the server sent before it is in the queue now.
    XSync(m_native->display, False);
    int handled = 0;
    // Handling an event can end the window and its connection, so m_native is tested again before
    // each XPending.
    while (m_native != nullptr && XPending(m_native->display) > 0) {
        XEvent event;
        XNextEvent(m_native->display, &event);
        ++handled;
        switch (event.type) {
        case ClientMessage:
            // WM_PROTOCOLS is shared by several protocols, so the first data word must name the
            // delete request too.
            if (event.xclient.message_type == m_native->protocols &&
                Atom(event.xclient.data.l[0]) == m_native->deleteWindow)
                windowGone(true);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == m_native->window)
                windowGone(false);
            break;
        case KeyPress:
        case KeyRelease:
            m_native->forwardKey(event.xkey);
            break;
        default:
            break;
        }
    }
    return handled;
}

void COSWindow::onTimer(int /*elapsedMs*/) {
    processEvents();
}

} // namespace Tovik
