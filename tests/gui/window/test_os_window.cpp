// SPDX-License-Identifier: GPL-3.0-or-later
// The native tool window against a real X server (Xvfb in CI): a top-level window on a
// connection of its own stands in for the host's editor window and reads the tool window back.
// GoogleTest goes before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "gui/window/os_window.h"
#include "gui/window/x11_error_trap.h"
#include "gui/window/x11_frame.h"
#include "tests/support/gui/x11_display_lock.h"
#include "tests/support/wait_until.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Tovik;

namespace {

// Opens COSWindow tool windows on an X server and checks them over a second connection, so the
// assertions see what the server holds and not only what the object reports. The OSWindowTest
// fixture supplies that connection and a mapped host window, which the tests pass to open() as the
// owner. Events are sent from the host connection, synchronised with XSync, and take effect when
// the test calls processEvents(). RecordingCallback counts the notifications and notes which
// handle the holder still returned while it was reporting the close. The OSWindow tests at the end
// need no server, since they cover failing opens and class names.
struct RecordingCallback : IOSWindowEventCallback {
    void windowCreated() override { ++created; }
    void windowClosed() override {
        ++closed;
        // Read during the notification itself, because after the close getWindow() returns null.
        // Without a holder the field stays null.
        windowAtClose = holder != nullptr ? holder->getWindow() : nullptr;
    }
    int created = 0;
    int closed = 0;
    COSWindow* holder = nullptr;
    void* windowAtClose = nullptr;
};

// The handle is an X window id stored in a pointer-sized value and does not point to memory, so it
// must not be dereferenced. hostHandle() does the reverse conversion.
Window idOf(void* handle) {
    return Window(reinterpret_cast<std::uintptr_t>(handle));
}

// Sets or clears an environment variable for one scope.
class ScopedDisplayVariable {
public:
    explicit ScopedDisplayVariable(const char* value) {
        // The old value is copied into a string, since the pointer from getenv may no longer be
        // valid once setenv or unsetenv has run.
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        value != nullptr ? setenv("DISPLAY", value, 1) : unsetenv("DISPLAY");
    }
    ~ScopedDisplayVariable() { m_old ? setenv("DISPLAY", m_old->c_str(), 1) : unsetenv("DISPLAY"); }

private:
    // Empty means that DISPLAY was not set at all; the destructor then unsets it again, which
    // differs from setting it to an empty string.
    std::optional<std::string> m_old;
};

// displayLock is a member, so it lives from before SetUp() until after TearDown() has closed the
// connection.
struct OSWindowTest : ::testing::Test {
    testing_support::CDisplayLock displayLock;
    Display* host = nullptr;
    Window hostWindow = 0;
    RecordingCallback callback;

    void SetUp() override {
        host = CFrameX11::openDisplay();
        // GTEST_SKIP returns from SetUp() at once and the test body is not run, but TearDown()
        // still is, which is why it checks host for null.
        if (!host)
            GTEST_SKIP()
                << "no X server could be reached (DISPLAY unset or unreachable); the tool window is not tested";
        hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 320, 200, 0, 0, 0);
        // The keys that the tool window passes on are sent as key events, and X delivers those to
        // this connection only if it has selected them on the window.
        XSelectInput(host, hostWindow, KeyPressMask | KeyReleaseMask);
        XMapWindow(host, hostWindow);
        // The host window must exist on the server before another connection can name it as owner,
        // and requests of this connection may still be in its buffer until the sync.
        XSync(host, False);
    }
    void TearDown() override {
        if (host) {
            XDestroyWindow(host, hostWindow);
            XCloseDisplay(host);
        }
    }
    void* hostHandle() const { return reinterpret_cast<void*>(std::uintptr_t(hostWindow)); }

    // Asking about a destroyed window raises a BadWindow error, and Xlib's default handler would
    // end the process. The trap turns that into a plain false.
    bool exists(Window window) {
        CX11ErrorTrap trap(host);
        XWindowAttributes attributes;
        const Status got = XGetWindowAttributes(host, window, &attributes);
        return !trap.failed() && got != 0;
    }
    // Returns an empty string when the property is missing or is not of type UTF8_STRING. The
    // length 1024 counts 32-bit units, so up to 4096 bytes are read.
    std::string utf8Property(Window window, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(host, window, XInternAtom(host, name, False), 0, 1024, False,
                               XInternAtom(host, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }
    // Returns 0 when the property is missing or has another type. Of a list of atoms only the
    // first is read, because the requested length is one unit.
    Atom atomProperty(Window window, const char* name) {
        Atom type = 0, value = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(host, window, XInternAtom(host, name, False), 0, 1, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands back format 32 data as an array of longs, also where a long has 64 bits,
            // so reading it as an Atom fits.
            if (count == 1)
                value = *reinterpret_cast<Atom*>(data);
            XFree(data);
        }
        return value;
    }
    // What a window manager sends when the user presses the close box.
    void pressCloseBox(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(host, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(host, "WM_DELETE_WINDOW", False));
        // With an empty event mask X sends the event to the client that created the window,
        // whatever that client selected. This is how it gets to the tool window's own connection.
        XSendEvent(host, window, False, NoEventMask, &event);
        // Makes sure the server has handled the request, so a following processEvents() can find
        // the event.
        XSync(host, False);
    }
};

TEST_F(OSWindowTest, OpensACaptionedToolWindowOfTheClientSizeOwnedByTheHostWindow) {
    COSWindow window;
    void* handle = window.open(100, 200, 400, 300, "JTV Vellox XL \xc3\xa4", &callback, hostHandle());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.getWindow(), handle);
    window.show();
    XSync(host, False);
    const Window id = idOf(handle);

    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ASSERT_TRUE(XGetGeometry(host, id, &root, &x, &y, &width, &height, &border, &depth));
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    EXPECT_EQ(utf8Property(id, "_NET_WM_NAME"), "JTV Vellox XL \xc3\xa4");
    // A window manager maps a top-level window only once it has framed it, after the request.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        XWindowAttributes attributes;
        // IsViewable requires the ancestors to be mapped as well, so a window inside a window
        // manager's frame counts only once the frame is mapped too.
        return XGetWindowAttributes(host, id, &attributes) && attributes.map_state == IsViewable;
    })) << "the tool window is never shown";

    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(host, id, &owner));
    EXPECT_EQ(owner, hostWindow);
    EXPECT_EQ(atomProperty(id, "_NET_WM_WINDOW_TYPE"), XInternAtom(host, "_NET_WM_WINDOW_TYPE_UTILITY", False));
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(host, id, &hint));
    // Both strings of the hint are allocated by Xlib and have to be freed one by one, after the
    // comparison has copied the class.
    EXPECT_EQ(std::string(hint.res_class), window.getClassName());
    XFree(hint.res_name);
    XFree(hint.res_class);
    // Neither resizable nor without its close request.
    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(host, id, &size, &supplied));
    // Equal minimum and maximum sizes are the way to tell a window manager that the window has a
    // fixed size.
    EXPECT_EQ(size.min_width, 400);
    EXPECT_EQ(size.max_width, 400);
    EXPECT_EQ(size.min_height, 300);
    EXPECT_EQ(size.max_height, 300);
    Atom* protocols = nullptr;
    int protocolCount = 0;
    ASSERT_TRUE(XGetWMProtocols(host, id, &protocols, &protocolCount));
    ASSERT_EQ(protocolCount, 1);
    EXPECT_EQ(protocols[0], XInternAtom(host, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    // The holder never reports a creation: its owner opens the window's content itself.
    EXPECT_EQ(callback.created, 0);
}

TEST_F(OSWindowTest, OpeningAnOpenWindowKeepsItAndReplacesOnlyTheCallback) {
    COSWindow window;
    void* first = window.open(100, 200, 120, 80, "first", &callback, hostHandle());
    ASSERT_NE(first, nullptr);
    RecordingCallback second;
    // Size, title and even the null owner are ignored because a window is already open. On a
    // closed holder a null owner makes open() fail.
    EXPECT_EQ(window.open(0, 0, 500, 400, "second", &second, nullptr), first);
    XSync(host, False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(host, idOf(first), &root, &x, &y, &width, &height, &border, &depth);
    EXPECT_EQ(width, 120u);
    EXPECT_EQ(height, 80u);
    EXPECT_EQ(utf8Property(idOf(first), "_NET_WM_NAME"), "first");
    // Closed explicitly because second is declared after window and so is destroyed first; the
    // window's destructor would otherwise report the close to a dead object.
    window.close();
    EXPECT_EQ(callback.closed, 0);
    EXPECT_EQ(second.closed, 1);
}

TEST_F(OSWindowTest, EveryWayOfClosingDestroysTheWindowAndTellsTheOwnerOnce) {
    enum class Way { kClose, kCloseBox, kDestructor };
    for (Way way : {Way::kClose, Way::kCloseBox, Way::kDestructor}) {
        SCOPED_TRACE(int(way));
        // Declared before the window so that it is still alive when the destructor case reports to
        // it.
        RecordingCallback told;
        auto window = std::make_unique<COSWindow>();
        told.holder = window.get();
        void* handle = window->open(100, 200, 64, 48, "Tambra", &told, hostHandle());
        ASSERT_NE(handle, nullptr);
        switch (way) {
        case Way::kClose:
            window->close();
            break;
        case Way::kCloseBox:
            pressCloseBox(idOf(handle));
            // The close request only waits in the queue until here; the window is closed while the
            // events are processed.
            window->processEvents();
            break;
        case Way::kDestructor:
            window.reset();
            break;
        }
        EXPECT_EQ(told.closed, 1);
        // The owner is told while the window still stands, so it can take its content out.
        EXPECT_EQ(told.windowAtClose, handle);
        // Asked over the host connection, so the window must really be gone from the server and
        // not merely forgotten by its holder.
        EXPECT_FALSE(exists(idOf(handle)));
        // Null only in the destructor case. In the other two, a second close, an empty event pass
        // and the destruction of a closed holder must all stay silent, so the count below is still
        // 1.
        if (window) {
            EXPECT_EQ(window->getWindow(), nullptr);
            window->close();
            window->processEvents();
            window.reset();
        }
        EXPECT_EQ(told.closed, 1);
    }
}

TEST_F(OSWindowTest, AWindowClosedByTheUserCanBeOpenedAgain) {
    COSWindow window;
    void* first = window.open(100, 200, 64, 48, "Tambra", &callback, hostHandle());
    ASSERT_NE(first, nullptr);
    pressCloseBox(idOf(first));
    window.processEvents();
    ASSERT_EQ(window.getWindow(), nullptr);
    void* second = window.open(100, 200, 64, 48, "Tambra", &callback, hostHandle());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(exists(idOf(second)));
    // The one close is that of the first window; the second is still open and closes when the test
    // ends, while the fixture's callback is still alive.
    EXPECT_EQ(callback.closed, 1);
}

TEST_F(OSWindowTest, AWindowDestroyedFromOutsideIsForgottenAndTheOwnerTold) {
    COSWindow window;
    void* handle = window.open(100, 200, 64, 48, "Tambra", &callback, hostHandle());
    ASSERT_NE(handle, nullptr);
    // The host connection destroys a window it did not create, so the holder learns of it only in
    // processEvents(). It must then drop the handle without a close() call.
    XDestroyWindow(host, idOf(handle));
    XSync(host, False);
    window.processEvents();
    EXPECT_EQ(window.getWindow(), nullptr);
    EXPECT_EQ(callback.closed, 1);
}

TEST_F(OSWindowTest, KeysTypedIntoTheWindowGoOnToTheHostWindowExceptAltChords) {
    struct Case {
        int type;
        unsigned state;
        bool forwarded;
    };
    // Mod1Mask is the Alt modifier here. It blocks presses and releases alike, also together with
    // Shift, while Shift alone does not.
    constexpr Case cases[] = {
        {KeyPress, 0, true},
        {KeyRelease, 0, true},
        {KeyPress, ShiftMask, true},
        {KeyPress, Mod1Mask, false},
        {KeyRelease, Mod1Mask | ShiftMask, false},
    };
    COSWindow window;
    void* handle = window.open(100, 200, 64, 48, "Tambra", &callback, hostHandle());
    ASSERT_NE(handle, nullptr);
    // Keycodes depend on the server's keyboard mapping, so the one for the space key is looked up.
    const unsigned keycode = XKeysymToKeycode(host, XK_space);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.state));
        XEvent key{};
        key.xkey.type = c.type;
        key.xkey.window = idOf(handle);
        key.xkey.root = DefaultRootWindow(host);
        key.xkey.keycode = keycode;
        key.xkey.state = c.state;
        key.xkey.same_screen = True;
        XSendEvent(host, idOf(handle), False, c.type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
        XSync(host, False);
        window.processEvents();
        // XCheckTypedWindowEvent does not wait. The first sync gets the key to the server before
        // processEvents(), and this one brings a forwarded key into the host's queue before the
        // check.
        XSync(host, False);
        XEvent arrived{};
        // Also takes the event off the queue, so a later case of the same type cannot find it
        // again.
        const bool got = XCheckTypedWindowEvent(host, hostWindow, c.type, &arrived);
        EXPECT_EQ(got, c.forwarded);
        if (got) {
            EXPECT_EQ(arrived.xkey.keycode, keycode);
            EXPECT_EQ(arrived.xkey.state, c.state);
        }
    }
}

TEST(OSWindow, AnOpenThatCannotMakeAWindowMakesNothingAndThrowsNothing) {
    testing_support::CDisplayLock displayLock;
    struct Case {
        const char* name;
        const char* display; // null: as the test runs
        int width, height;
        bool keyTarget;
    };
    // A key target that is not a window of this test: the open must fail before it matters.
    void* const someWindow = reinterpret_cast<void*>(std::uintptr_t(0x1234));
    // Each row spoils one condition. If no server can be reached at all, the other two rows fail
    // to open as well, so the test needs no skip.
    const Case cases[] = {
        {"no display", ":4711", 64, 48, true},
        {"no key target", nullptr, 64, 48, false},
        {"empty size", nullptr, 0, 48, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Optional, so that DISPLAY is changed only for the row that asks for it. It is restored
        // at the end of the iteration, after the window is gone.
        std::optional<ScopedDisplayVariable> display;
        if (c.display != nullptr)
            display.emplace(c.display);
        RecordingCallback told;
        COSWindow window;
        void* handle = nullptr;
        EXPECT_NO_THROW(
            handle = window.open(100, 200, c.width, c.height, "Tambra", &told, c.keyTarget ? someWindow : nullptr));
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(window.getWindow(), nullptr);
        // On a holder without a window these calls must do nothing: no events are counted and no
        // close is reported.
        window.show();
        window.close();
        EXPECT_EQ(window.processEvents(), 0);
        EXPECT_EQ(told.closed, 0);
    }
}

TEST(OSWindow, EachHolderNamesItsWindowsByItsAddressAndARunningNumber) {
    auto first = std::make_unique<COSWindow>();
    auto second = std::make_unique<COSWindow>();
    for (COSWindow* holder : {first.get(), second.get()}) {
        unsigned address = 0;
        int number = 0;
        char rest = 0;
        // The trailing %c would make the result 3 if anything followed the number, so exactly 2
        // means the name ends there.
        ASSERT_EQ(std::sscanf(holder->getClassName().c_str(), "COSWindow_%8X_%d%c", &address, &number, &rest), 2)
            << holder->getClassName();
        // Only the low 32 bits of the address are in the name: 0x7ffd12345678 would give 12345678.
        EXPECT_EQ(address, unsigned(reinterpret_cast<std::uintptr_t>(holder) & 0xffffffffu));
        // Eight upper-case digits.
        const std::string digits = holder->getClassName().substr(10, 8);
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
    }
    int n1 = 0, n2 = 0;
    std::sscanf(first->getClassName().c_str() + 19, "%d", &n1);
    std::sscanf(second->getClassName().c_str() + 19, "%d", &n2);
    // The number is taken when a holder is constructed, without any window being opened, so the
    // order of the two make_unique calls matters.
    EXPECT_EQ(n2, n1 + 1);
}

} // namespace
