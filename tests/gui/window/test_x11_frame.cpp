// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 frame window against a real X server (Xvfb in CI): a top-level window stands in for the
// host's editor window, on a connection of its own as a host's would be.
// GoogleTest goes before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "gui/window/iframe.h"
#include "gui/window/x11_frame.h"
#include "gui/window/x11_option_menu.h"
#include "tests/gui/window/recording_frame.h"
#include "tests/gui/window/test_option_menu.h"
#include "tests/gui/window/test_text_field.h"
#include "tests/support/gui/x11_display_lock.h"
#include "tests/support/wait_until.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Tovik;
using testing_support::CDisplayLock;
using testing_support::CRecordingFrame;

namespace {

struct X11Frame : ::testing::Test {
    CDisplayLock displayLock;
    Display* host = nullptr;
    Window top = 0;
    CRecordingFrame frame;
    CFrameX11* window = nullptr;

    void SetUp() override {
        host = CFrameX11::openDisplay();
        if (!host)
            GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); the X11 frame is not tested";
        top = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 200, 150, 0, 0, 0);
        XSelectInput(host, top, KeyPressMask | KeyReleaseMask | SubstructureNotifyMask);
        XMapWindow(host, top);
        XSync(host, False);
        frame.fillBitmap(40, 30, 0xff3366cc, 0xffaabbcc);
        window = CFrameX11::create(&frame, CRect(0, 0, 40, 30), top);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window)
            window->release();
        if (host) {
            XDestroyWindow(host, top);
            XCloseDisplay(host);
        }
    }

    // Handles the frame's events until the condition holds (or the generous deadline passes).
    bool pumpUntil(const std::function<bool()>& done) {
        return testing_support::waitUntil([&] {
            XSync(host, False);
            window->processEvents();
            return done();
        });
    }

    // Lets the frame handle every event the host's requests so far brought it: once the host's
    // requests are done, the frame's own round trip comes back behind those events.
    void handleHostChanges() {
        XSync(host, False);
        XSync(window->display(), False);
        window->processEvents();
    }

    // The pixel of the frame window as the host reads it, once the frame's requests are done.
    unsigned long pixelAt(int x, int y) {
        XSync(window->display(), False);
        XImage* image = XGetImage(host, window->window(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    bool hasCall(const std::string& name) const {
        for (const auto& call : frame.calls)
            if (call.name == name)
                return true;
        return false;
    }

    void sendButton(int type, unsigned button, int x, int y, unsigned state, Time time) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = host;
        event.xbutton.window = window->window();
        event.xbutton.root = DefaultRootWindow(host);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.state = state;
        event.xbutton.time = time;
        event.xbutton.same_screen = True;
        XSendEvent(host, window->window(), False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush(host);
    }

    // A key as the X server delivers it to the focused frame window (send_event unset), handed to
    // the window as its connection's queue would: no other client can make such an event.
    void serverKey(int type, KeySym keysym, unsigned state, Time time) {
        serverKeyCode(type, XKeysymToKeycode(host, keysym), state, time);
    }
    void serverKeyCode(int type, unsigned keycode, unsigned state, Time time) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = window->display();
        event.xkey.window = window->window();
        event.xkey.root = DefaultRootWindow(host);
        event.xkey.time = time;
        event.xkey.keycode = keycode;
        event.xkey.state = state;
        event.xkey.same_screen = True;
        window->dispatch(event);
    }

    void sendKey(KeySym keysym, unsigned state, Time time = 0) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.time = time;
        event.xkey.display = host;
        event.xkey.window = window->window();
        event.xkey.root = DefaultRootWindow(host);
        event.xkey.keycode = XKeysymToKeycode(host, keysym);
        event.xkey.state = state;
        event.xkey.same_screen = True;
        XSendEvent(host, window->window(), False, KeyPressMask, &event);
        XFlush(host);
    }
};

TEST_F(X11Frame, EmbedsAsAChildOfTheHostWindow) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host, top, &root, &parent, &children, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(children[0], window->window());
    XFree(children);
    EXPECT_EQ(window->getPlatformWindow(), reinterpret_cast<void*>(std::uintptr_t(window->window())));
    CRect size;
    window->getSize(size);
    EXPECT_EQ(size, CRect(0, 0, 40, 30));
}

TEST_F(X11Frame, ExposurePaintsTheBitmap) {
    ASSERT_TRUE(pumpUntil([&] { return window->paintCount() > 0; }));
    EXPECT_EQ(pixelAt(0, 0) & 0xffffff, 0xaabbccu); // the visual top-left
    EXPECT_EQ(pixelAt(20, 15) & 0xffffff, 0x3366ccu);
    EXPECT_EQ(pixelAt(39, 29) & 0xffffff, 0x3366ccu);

    // An invalidation brings another exposure.
    const int before = window->paintCount();
    window->invalidRect(CRect(2, 2, 8, 8));
    EXPECT_TRUE(pumpUntil([&] { return window->paintCount() > before; }));
}

TEST_F(X11Frame, PaintsOpaquelyInsideAHostWindowWithAlpha) {
    XVisualInfo info;
    if (!XMatchVisualInfo(host, DefaultScreen(host), 32, TrueColor, &info))
        GTEST_SKIP() << "the X server has no 32-bit visual";
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(host, DefaultRootWindow(host), info.visual, AllocNone);
    const Window argb = XCreateWindow(host, DefaultRootWindow(host), 0, 0, 60, 40, 0, 32, InputOutput, info.visual,
                                      CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(host, argb);
    XSync(host, False);
    frame.fillBitmap(40, 30, 0x00336699, 0x00336699); // transparent pixels
    window->release();
    window = CFrameX11::create(&frame, CRect(0, 0, 40, 30), argb);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->paintCount() > 0; }));
    EXPECT_EQ(pixelAt(10, 10), 0xff336699u);
    window->release();
    window = nullptr;
    XDestroyWindow(host, argb);
    XFreeColormap(host, attributes.colormap);
}

TEST_F(X11Frame, HidingTheHostWindowOrAnyWindowAboveItOrCoveringTheFrameStopsItsShowing) {
    // The host's editor window sits in a top-level window, as a host's window would.
    const Window inner = XCreateSimpleWindow(host, top, 0, 0, 100, 80, 0, 0, 0);
    XMapWindow(host, inner);
    XSync(host, False);
    window->release();
    window = CFrameX11::create(&frame, CRect(0, 0, 40, 30), inner);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return window->isShown(); }));
    struct Case {
        const char* name;
        Window hidden;
    };
    for (const Case& c : {Case{"host window", inner}, Case{"top-level window", top}}) {
        XUnmapWindow(host, c.hidden);
        EXPECT_TRUE(pumpUntil([&] { return !window->isShown(); })) << c.name;
        XMapWindow(host, c.hidden);
        EXPECT_TRUE(pumpUntil([&] { return window->isShown(); })) << c.name;
    }
    // A window over the whole frame covers it. A window manager may have moved the host's window
    // and would place a window of its own away from the others, so the cover stands where the
    // frame is on the screen, unmanaged.
    CPoint origin;
    window->getPosition(origin);
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    const Window cover = XCreateWindow(host, DefaultRootWindow(host), int(origin.x) - 50, int(origin.y) - 50, 300, 300,
                                       0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &unmanaged);
    XMapRaised(host, cover);
    EXPECT_TRUE(pumpUntil([&] { return !window->isShown(); }));
    XDestroyWindow(host, cover);
    EXPECT_TRUE(pumpUntil([&] { return window->isShown(); }));
}

TEST_F(X11Frame, ButtonsReachTheFrameWithDoubleClicksAndWheelNotches) {
    sendButton(ButtonPress, Button1, 10, 8, ShiftMask, 1000);
    sendButton(ButtonRelease, Button1, 10, 8, Button1Mask | ShiftMask, 1050);
    sendButton(ButtonPress, Button1, 11, 8, 0, 1200);
    sendButton(ButtonPress, Button4, 5, 5, ControlMask, 1300);
    sendButton(ButtonPress, Button5, 5, 5, 0, 1400);
    ASSERT_TRUE(pumpUntil([&] { return frame.calls.size() >= 5; }));
    ASSERT_EQ(frame.names(), (std::vector<std::string>{"down", "up", "down", "wheel", "wheel"}));
    EXPECT_EQ(frame.calls[0].where, CPoint(10, 8));
    EXPECT_EQ(frame.calls[0].buttons, kLButton | kShift);
    EXPECT_EQ(frame.calls[1].buttons, kShift);
    EXPECT_EQ(frame.calls[2].buttons, kLButton | kDoubleClick);
    EXPECT_FLOAT_EQ(frame.calls[3].distance, 1.0f);
    EXPECT_EQ(frame.calls[3].buttons, kControl);
    EXPECT_FLOAT_EQ(frame.calls[4].distance, -1.0f);
}

TEST_F(X11Frame, KeysReachTheFrameAndTheRestGoToTheHost) {
    frame.keyResult = 1;
    sendKey(XK_Return, ShiftMask);
    ASSERT_TRUE(pumpUntil([&] { return hasCall("keyDown"); }));
    EXPECT_EQ(frame.calls.back().key, (CKeyCode{0, VKEY_RETURN, kModifierShift}));

    frame.calls.clear();
    frame.keyResult = 0;
    serverKey(KeyPress, XK_a, 0, 10);
    XEvent forwarded{};
    const bool arrived = pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); });
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(forwarded.xkey.send_event);
    EXPECT_EQ(XLookupKeysym(&forwarded.xkey, 0), KeySym(XK_a));
    EXPECT_FALSE(hasCall("keyDown")); // a letter has no toolkit code: nothing to offer the views
}

// A key another client sent to the window (a host handing on a key its own window got) was that
// client's first: the views get it, but it does not go back.
TEST_F(X11Frame, AKeySentToTheWindowReachesTheViewsButNotTheHost) {
    sendKey(XK_space, 0, 10);
    ASSERT_TRUE(pumpUntil([&] { return hasCall("keyDown"); }));
    EXPECT_EQ(frame.calls.back().key, (CKeyCode{0, VKEY_SPACE, 0}));
    XSync(window->display(), False);
    XSync(host, False);
    XEvent forwarded{};
    EXPECT_FALSE(XCheckWindowEvent(host, top, KeyPressMask | KeyReleaseMask, &forwarded));
}

// A host that embeds the editor in a window of its own inside its top-level window (a toolkit's
// socket) takes keys only at the top-level one: the key goes there, at the point over ours, and the
// socket gets nothing.
TEST_F(X11Frame, KeysTheFrameLeavesGoToTheHostsTopLevelWindowThroughItsSocket) {
    window->release();
    const Window socket = XCreateSimpleWindow(host, top, 30, 20, 100, 80, 0, 0, 0);
    XSelectInput(host, socket, KeyPressMask | KeyReleaseMask);
    XMapWindow(host, socket);
    XSync(host, False);
    window = CFrameX11::create(&frame, CRect(0, 0, 40, 30), socket);
    ASSERT_NE(window, nullptr);
    serverKey(KeyPress, XK_space, 0, 1);
    XEvent forwarded{};
    ASSERT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); }));
    EXPECT_EQ(forwarded.xkey.window, top);
    EXPECT_TRUE(forwarded.xkey.send_event);
    EXPECT_EQ(XLookupKeysym(&forwarded.xkey, 0), KeySym(XK_space));
    EXPECT_EQ(forwarded.xkey.x, 30);
    EXPECT_EQ(forwarded.xkey.y, 20);
    XEvent dropped{};
    EXPECT_FALSE(XCheckTypedWindowEvent(host, socket, KeyPress, &dropped));

    // Under a window manager the top-level window sits in the manager's frame and carries WM_STATE.
    const Window managerFrame = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 220, 170, 0, 0, 0);
    XSelectInput(host, managerFrame, KeyPressMask);
    XReparentWindow(host, top, managerFrame, 0, 10);
    const long state[2] = {1, 0};
    const Atom wmState = XInternAtom(host, "WM_STATE", False);
    XChangeProperty(host, top, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    XMapWindow(host, managerFrame);
    handleHostChanges();
    ASSERT_TRUE(window->isShown());
    serverKey(KeyPress, XK_space, 0, 2); // a press of its own, later
    ASSERT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); }));
    EXPECT_EQ(forwarded.xkey.window, top);
    EXPECT_FALSE(XCheckTypedWindowEvent(host, managerFrame, KeyPress, &dropped));

    // The host moves its socket within the window: the point follows.
    XMoveWindow(host, socket, 50, 40);
    handleHostChanges();
    serverKey(KeyPress, XK_space, 0, 3);
    ASSERT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); }));
    EXPECT_EQ(forwarded.xkey.x, 50);
    EXPECT_EQ(forwarded.xkey.y, 40);

    // The host moves its socket into another top-level window (a detached editor window, say):
    // the keys go there from then on.
    const Window other = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 200, 150, 0, 0, 0);
    XSelectInput(host, other, KeyPressMask);
    XMapWindow(host, other);
    XReparentWindow(host, socket, other, 0, 0);
    handleHostChanges();
    serverKey(KeyPress, XK_space, 0, 4);
    ASSERT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, other, KeyPress, &forwarded); }));
    EXPECT_EQ(forwarded.xkey.window, other);
    XSync(host, False);
    EXPECT_FALSE(XCheckTypedWindowEvent(host, top, KeyPress, &dropped));
    window->release();
    window = nullptr;
    XDestroyWindow(host, other);
    XReparentWindow(host, top, DefaultRootWindow(host), 0, 0);
    XDestroyWindow(host, managerFrame);
    XSync(host, False);
}

// A host may hand the keys its top-level window gets on to the window it embeds ours in, and so
// send back a key the frame left to it: that key goes to the host once, not round and round.
TEST_F(X11Frame, AKeyTheHostSendsBackIsNotForwardedAgain) {
    serverKey(KeyPress, XK_space, 0, 100);
    XEvent forwarded{};
    ASSERT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); }));
    ASSERT_TRUE(pumpUntil([&] { return hasCall("keyDown"); }));
    frame.calls.clear();
    XEvent back = forwarded;
    back.xkey.window = window->window();
    XSendEvent(host, window->window(), False, KeyPressMask, &back);
    XFlush(host);
    ASSERT_TRUE(pumpUntil([&] { return hasCall("keyDown"); })) << "the frame still sees the key";
    XSync(host, False);
    XEvent again{};
    EXPECT_FALSE(XCheckTypedWindowEvent(host, top, KeyPress, &again));
    // A new press of the same key goes to the host as the first did.
    serverKey(KeyPress, XK_space, 0, 200);
    EXPECT_TRUE(pumpUntil([&] { return XCheckTypedWindowEvent(host, top, KeyPress, &forwarded); }));
}

// The host's top-level window is found once, not asked after per key: a later key costs the
// frame's connection as many requests however deep the host nests the editor's window.
TEST_F(X11Frame, ALaterKeyCostsTheSameRequestsHoweverDeepTheHostNestsTheWindow) {
    window->release();
    window = nullptr;
    std::vector<unsigned long> costs;
    for (int depth : {1, 6}) {
        std::vector<Window> nest;
        Window parent = top;
        for (int level = 0; level < depth; ++level) {
            parent = XCreateSimpleWindow(host, parent, 0, 0, 100, 80, 0, 0, 0);
            XMapWindow(host, parent);
            nest.push_back(parent);
        }
        XSync(host, False);
        window = CFrameX11::create(&frame, CRect(0, 0, 40, 30), parent);
        ASSERT_NE(window, nullptr);
        serverKey(KeyPress, XK_space, 0, 1);
        XSync(window->display(), False);
        const unsigned long before = NextRequest(window->display());
        serverKey(KeyRelease, XK_space, 0, 2);
        costs.push_back(NextRequest(window->display()) - before);
        window->release();
        window = nullptr;
        XDestroyWindow(host, nest.front());
    }
    EXPECT_EQ(costs.front(), costs.back());
}

TEST_F(X11Frame, ClosingLeavesNothingInTheHostWindow) {
    window->setCursor(kCursorHand);
    window->release();
    window = nullptr;
    XSync(host, False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host, top, &root, &parent, &children, &count);
    EXPECT_EQ(count, 0u);
    if (children)
        XFree(children);
}

TEST_F(X11Frame, SurvivesTheHostDestroyingItsWindowFirst) {
    XDestroyWindow(host, top);
    XSync(host, False);
    top = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 10, 10, 0, 0, 0); // for TearDown
    window->release();
    window = nullptr;
    SUCCEED();
}

TEST_F(X11Frame, AWindowIdThatIsGoneGivesTheOffscreenWindow) {
    const Window gone = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(host, gone);
    XSync(host, False);
    EXPECT_EQ(CFrameX11::create(&frame, CRect(0, 0, 10, 10), gone), nullptr);
    IFrame* fallback = IFrame::create(&frame, CRect(0, 0, 10, 10), reinterpret_cast<void*>(std::uintptr_t(gone)));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getPlatformWindow(), nullptr);
    fallback->release();
}

} // namespace

namespace {

struct KeyEvent {
    int type;
    unsigned keycode;
    unsigned state;
    bool operator==(const KeyEvent&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const KeyEvent& key) {
    return out << (key.type == KeyPress ? "press " : "release ") << key.keycode << " state " << key.state;
}

// A host that hands every key its window gets back to the frame's window, as a toolkit does that
// passes its window's keys on to the socket holding the editor: a sent event, with the key's own
// time or a new one.
struct X11EchoingHost : X11Frame {
    // Every key that reached the host's window, in order.
    std::vector<KeyEvent> reached;
    // What the host adds to a key's time as it hands the key back.
    Time shift = 0;
    // Rounds that a window at rest and its host never need.
    static constexpr int kRoundLimit = 32;

    // One round: the frame handles everything that reached it, then the host hands back every key
    // its window got. Returns how many events moved. Each connection's XSync waits until the server
    // has done the other's requests, so a round is whole without any waiting in time.
    int exchange() {
        XSync(host, False);
        XSync(window->display(), False);
        int moved = window->processEvents();
        XSync(window->display(), False);
        XSync(host, False);
        XEvent event;
        while (XCheckWindowEvent(host, top, KeyPressMask | KeyReleaseMask, &event)) {
            reached.push_back({event.type, event.xkey.keycode, event.xkey.state});
            event.xkey.window = window->window();
            event.xkey.time += shift;
            XSendEvent(host, window->window(), False, event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
            ++moved;
        }
        return moved;
    }
    // Exchanges until nothing moves; false when the limit of rounds passes first.
    bool settle() {
        for (int round = 0; round < kRoundLimit; ++round)
            if (exchange() == 0)
                return true;
        return false;
    }

    // The keys pressed in order, each with the modifiers held before it, then let go in reverse.
    std::vector<KeyEvent> chord(const std::vector<KeySym>& keys) const {
        struct Modifier {
            KeySym keysym;
            unsigned mask;
        };
        static constexpr Modifier kModifiers[] = {{XK_Control_L, ControlMask}, {XK_Shift_L, ShiftMask}};
        auto maskOf = [](KeySym keysym) {
            for (const Modifier& modifier : kModifiers)
                if (modifier.keysym == keysym)
                    return modifier.mask;
            return 0u;
        };
        std::vector<KeyEvent> out;
        unsigned state = 0;
        for (KeySym keysym : keys) {
            out.push_back({KeyPress, XKeysymToKeycode(host, keysym), state});
            state |= maskOf(keysym);
        }
        for (auto keysym = keys.rbegin(); keysym != keys.rend(); ++keysym) {
            out.push_back({KeyRelease, XKeysymToKeycode(host, *keysym), state});
            state &= ~maskOf(*keysym);
        }
        return out;
    }
};

struct EchoCase {
    const char* name;
    std::vector<KeySym> keys;
    Time shift;
};

[[maybe_unused]] void PrintTo(const EchoCase& c, std::ostream* out) {
    *out << c.name;
}

struct X11KeysHandedBack : X11EchoingHost, ::testing::WithParamInterface<EchoCase> {};

TEST_P(X11KeysHandedBack, EachReachesTheHostOnceAndTheWindowTakesTheNextClick) {
    const EchoCase& c = GetParam();
    ASSERT_TRUE(settle()) << "the window did not come to rest before the keys";
    reached.clear();
    shift = c.shift;
    const std::vector<KeyEvent> keys = chord(c.keys);
    Time time = 1000;
    for (const KeyEvent& key : keys)
        serverKeyCode(key.type, key.keycode, key.state, ++time);
    EXPECT_TRUE(settle()) << "the keys still go round after " << kRoundLimit << " rounds";
    EXPECT_EQ(reached, keys);
    frame.calls.clear();
    sendButton(ButtonPress, Button1, 5, 5, 0, ++time);
    sendButton(ButtonRelease, Button1, 5, 5, Button1Mask, ++time);
    exchange();
    EXPECT_EQ(frame.names(), (std::vector<std::string>{"down", "up"}));
}

// One key, a modifier and a letter (Ctrl+S) and four keys in flight at once, each handed back with
// its own time and with a later one.
INSTANTIATE_TEST_SUITE_P(Keys, X11KeysHandedBack,
                         ::testing::Values(EchoCase{"OneKey", {XK_space}, 0}, EchoCase{"OneKeyLater", {XK_space}, 7},
                                           EchoCase{"ModifierAndLetter", {XK_Control_L, XK_s}, 0},
                                           EchoCase{"ModifierAndLetterLater", {XK_Control_L, XK_s}, 7},
                                           EchoCase{"FourKeys", {XK_Control_L, XK_Shift_L, XK_a, XK_Escape}, 0},
                                           EchoCase{"FourKeysLater", {XK_Control_L, XK_Shift_L, XK_a, XK_Escape}, 7}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A drag source on the host's connection: owns the drag selection, sends the XDND messages and
// answers the frame's request for the data.
struct X11Drop : X11Frame {
    Window source = 0;
    std::string offered = "file:///tmp/kick.wav\r\nfile:///tmp/snare%20two.wav\r\n";
    Atom atom(const char* name) { return XInternAtom(host, name, False); }

    void SetUp() override {
        X11Frame::SetUp();
        if (!host)
            return;
        source = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(host, atom("XdndSelection"), source, CurrentTime);
        XSync(host, False);
    }

    void message(const char* type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window->window();
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(host, window->window(), False, NoEventMask, &event);
        XFlush(host);
    }

    // Answers a pending request for the selection; true when one was answered.
    bool answerRequest() {
        XEvent event;
        if (!XCheckTypedWindowEvent(host, source, SelectionRequest, &event))
            return false;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XChangeProperty(host, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(host, request.requestor, False, NoEventMask, &reply);
        XFlush(host);
        return true;
    }

    bool receive(const char* type, XClientMessageEvent& out) {
        XEvent event;
        while (XCheckTypedWindowEvent(host, source, ClientMessage, &event))
            if (event.xclient.message_type == atom(type)) {
                out = event.xclient;
                return true;
            }
        return false;
    }
};

TEST_F(X11Drop, TheWindowIsADropTarget) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(host, window->window(), atom("XdndAware"), 0, 1, False, AnyPropertyType, &type,
                                 &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
    XFree(data);
}

TEST_F(X11Drop, DroppedUriListArrivesAsFilesWhetherTheDropComesBeforeOrAfterTheData) {
    for (bool early : {false, true}) {
        frame.calls.clear();
        frame.droppedItems.clear();
        message("XdndEnter", 5L << 24, long(atom("text/uri-list")), 0, 0);
        message("XdndPosition", 0, (10L << 16) | 5, CurrentTime, long(atom("XdndActionMove")));
        if (early)
            message("XdndDrop", 0, CurrentTime, 0, 0);
        else
            ASSERT_TRUE(pumpUntil([&] {
                answerRequest();
                return hasCall("dragEnter");
            }));
        if (!early) {
            XClientMessageEvent status{};
            // The status sent before the data came refuses; the one after it accepts.
            ASSERT_TRUE(pumpUntil([&] { return receive("XdndStatus", status) && (status.data.l[1] & 1); }));
            EXPECT_EQ(Atom(status.data.l[4]), atom("XdndActionMove"));
            message("XdndDrop", 0, CurrentTime, 0, 0);
        }
        XClientMessageEvent finished{};
        ASSERT_TRUE(pumpUntil([&] {
            answerRequest();
            return receive("XdndFinished", finished);
        })) << early;
        EXPECT_EQ(finished.data.l[1] & 1, 1);
        EXPECT_EQ(frame.droppedItems, (std::vector<std::string>{"/tmp/kick.wav", "/tmp/snare two.wav"})) << early;
        EXPECT_EQ(frame.names().back(), "drop");
        EXPECT_EQ(CDropTarget::currentContainer(), nullptr);
    }
}

TEST_F(X11Drop, LeavingEndsTheDragAtTheFrame) {
    message("XdndEnter", 5L << 24, long(atom("text/plain")), 0, 0);
    message("XdndPosition", 0, 0, CurrentTime, long(atom("XdndActionCopy")));
    offered = "some text";
    ASSERT_TRUE(pumpUntil([&] {
        answerRequest();
        return hasCall("dragEnter");
    }));
    message("XdndLeave", 0, 0, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return hasCall("dragLeave"); }));
    EXPECT_EQ(CDropTarget::currentContainer(), nullptr);
}

} // namespace

namespace {

using testing_support::CTestField;

struct X11TextEdit : X11Frame {
    CTestField field;
    IOSTextEdit* edit = nullptr;

    void SetUp() override {
        X11Frame::SetUp();
        if (!host)
            return;
        field.rect = CRect(4, 4, 36, 26);
        field.fontSize = 12;
        edit = window->createPlatformTextEdit(&field);
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override {
        delete edit;
        X11Frame::TearDown();
    }
    unsigned childrenOfFrame() {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(host, window->window(), &root, &parent, &children, &count);
        if (children)
            XFree(children);
        return count;
    }
};

TEST_F(X11TextEdit, DrawsTheTextInTheFieldColoursOverTheField) {
    ASSERT_EQ(childrenOfFrame(), 1u);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host, window->window(), &root, &parent, &children, &count);
    const Window child = children[0];
    XFree(children);
    XWindowAttributes attributes;
    XGetWindowAttributes(host, child, &attributes);
    EXPECT_EQ(attributes.x, 4); // 22 high, font 12: 15 high, centred
    EXPECT_EQ(attributes.width, 32);
    EXPECT_EQ(attributes.height, 15);
    // The edit paints on its first exposure.
    int ink = 0, back = 0;
    auto measure = [&] {
        XImage* image =
            XGetImage(host, child, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        ink = back = 0;
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y) & 0xffffff;
                ink += (p & 0xff) > 200; // glyph cores; the selection under them is a dim grey
                back += p == 0;
            }
        XDestroyImage(image);
        return ink > 10;
    };
    pumpUntil(measure);
    EXPECT_GT(ink, 10);  // the white glyphs
    EXPECT_GT(back, 20); // the black field beside the selected text
}

TEST_F(X11TextEdit, TypedKeysEditAndReturnCommits) {
    sendKey(XK_4, 0);
    sendKey(XK_2, 0);
    sendKey(XK_BackSpace, 0);
    sendKey(XK_KP_5, Mod2Mask); // a keypad digit with Num Lock types its digit
    ASSERT_TRUE(pumpUntil([&] { return std::string(edit->getText()) == "45"; })) << edit->getText();
    field.onFinished = [&](bool) {
        delete edit; // the field closes the edit from inside its key handling
        edit = nullptr;
    };
    sendKey(XK_Return, 0);
    ASSERT_TRUE(pumpUntil([&] { return !field.finished.empty(); }));
    EXPECT_EQ(field.finished, std::vector<int>{1});
    XSync(host, False);
    EXPECT_EQ(childrenOfFrame(), 0u);
    EXPECT_TRUE(frame.calls.empty()); // no key reached the frame while editing
}

TEST_F(X11TextEdit, AClickOnTheFrameEndsWithoutCommit) {
    sendButton(ButtonPress, Button1, 38, 28, 0, 5000);
    ASSERT_TRUE(pumpUntil([&] { return !field.finished.empty(); }));
    EXPECT_EQ(field.finished, std::vector<int>{0});
}

} // namespace

namespace {

using testing_support::CTestMenu;

// Drives a pop-up menu from a second connection while the menu's loop runs on the frame's.
struct X11Menu : X11Frame {
    CTestMenu top{5};
    CTestMenu sub{3};
    std::vector<Window> before;
    Window menuWindow = 0;
    int menuX = -1, menuY = -1, menuWidth = 0, menuHeight = 0;

    void SetUp() override {
        X11Frame::SetUp();
        if (!host)
            return;
        top.entries[0].sub = &sub;
        top.frameRect = CRect(10, 20, 110, 38);
        before = rootChildren(host);
    }

    static std::vector<Window> rootChildren(Display* display) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        std::vector<Window> out(children, children + count);
        if (children)
            XFree(children);
        return out;
    }

    // The menu's window once it is on the screen: a new override-redirect window, mapped.
    bool findMenuWindow(Display* display) {
        for (Window w : rootChildren(display)) {
            XWindowAttributes a;
            if (std::find(before.begin(), before.end(), w) == before.end() && XGetWindowAttributes(display, w, &a) &&
                a.override_redirect && a.map_state == IsViewable) {
                menuWindow = w;
                menuX = a.x;
                menuY = a.y;
                menuWidth = a.width;
                menuHeight = a.height;
            }
        }
        return menuWindow != 0;
    }

    // Runs the script on its own connection once the menu's window is on the screen.
    PlatformOptionMenuResult popupWith(const std::function<void(Display*)>& script) {
        std::thread driver([&] {
            Display* display = CFrameX11::openDisplay();
            ASSERT_NE(display, nullptr);
            testing_support::waitUntil([&] { return findMenuWindow(display); });
            if (menuWindow)
                script(display);
            else
                ADD_FAILURE() << "no menu window appeared";
            XCloseDisplay(display);
        });
        IOSOptionMenu* popup = window->createPlatformOptionMenu();
        const PlatformOptionMenuResult result = popup->popup(&top);
        popup->release();
        driver.join();
        return result;
    }

    // The same with the menu shown without waiting: the test is the host, whose loop hands the
    // frame its events and counts its own timer's turns. The script runs once the menu is on the
    // screen and the host's loop has turned a few times with it open.
    PlatformOptionMenuResult popupInHostLoop(const std::function<void(Display*)>& script) {
        std::atomic<int> turns{0};
        std::atomic<int> turnsWhenShown{-1};
        std::thread driver([&] {
            Display* display = CFrameX11::openDisplay();
            ASSERT_NE(display, nullptr);
            testing_support::waitUntil([&] { return findMenuWindow(display); });
            turnsWhenShown = turns.load();
            testing_support::waitUntil([&] { return turns.load() >= turnsWhenShown.load() + kHostTurnsWhileOpen; });
            turnsWhileOpen = turns.load() - turnsWhenShown.load();
            if (menuWindow)
                script(display);
            else
                ADD_FAILURE() << "no menu window appeared";
            XCloseDisplay(display);
        });
        IOSOptionMenu* popup = window->createPlatformOptionMenu();
        bool told = false;
        PlatformOptionMenuResult result;
        popup->popupAsync(&top, [&](const PlatformOptionMenuResult& chosen) {
            told = true;
            result = chosen;
        });
        const bool closed = testing_support::waitUntil([&] {
            window->processEvents();
            ++turns;
            return told;
        });
        driver.join();
        popup->release();
        EXPECT_TRUE(closed) << "the menu never told its choice";
        return result;
    }
    static constexpr int kHostTurnsWhileOpen = 5;
    int turnsWhileOpen = 0;

    void key(Display* display, KeySym keysym) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = menuWindow;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, keysym);
        event.xkey.same_screen = True;
        XSendEvent(display, menuWindow, False, KeyPressMask, &event);
        XFlush(display);
    }

    void pointer(Display* display, int type, int rootX, int rootY) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = menuWindow;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = rootX - menuX;
        event.xbutton.y = rootY - menuY;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        const long mask = type == MotionNotify  ? PointerMotionMask
                          : type == ButtonPress ? ButtonPressMask
                                                : ButtonReleaseMask;
        XSendEvent(display, menuWindow, False, mask, &event);
        XFlush(display);
    }
};

TEST_F(X11Menu, OpensBelowTheControlAndAClickChoosesAnEntry) {
    const int itemY = COptionMenuX11::kBorder + 2 * COptionMenuX11::kItemHeight + COptionMenuX11::kItemHeight / 2;
    const PlatformOptionMenuResult result = popupWith([&](Display* display) {
        pointer(display, MotionNotify, menuX + 10, menuY + itemY);
        pointer(display, ButtonRelease, menuX + 10, menuY + itemY);
    });
    EXPECT_EQ(result, (PlatformOptionMenuResult{&top, 2}));
    CPoint origin;
    window->getPosition(origin);
    EXPECT_EQ(menuX, int(origin.x) + 10);
    EXPECT_EQ(menuY, int(origin.y) + 38);
    XSync(host, False);
    EXPECT_EQ(rootChildren(host), before); // the menu's windows are gone
}

TEST_F(X11Menu, NearTheScreensBottomRightItOpensAboveAndLeftWithinTheScreen) {
    const int screen = DefaultScreen(host);
    const int width = DisplayWidth(host, screen), height = DisplayHeight(host, screen);
    // The host window's corner 100 left of and 50 above the screen's; the control runs past its
    // right edge and a long entry makes the menu wider than the room right of the control. A
    // window manager may frame the window or keep it on the screen, so the test waits until it
    // stands near the corner and goes by where the frame is then, read on the screen.
    XMoveWindow(host, X11Frame::top, width - 100, height - 50);
    XSync(host, False);
    CPoint origin;
    ASSERT_TRUE(pumpUntil([&] {
        window->getPosition(origin);
        return int(origin.x) >= width - 200 && int(origin.y) >= height - 150;
    })) << "the host window never moved to the screen's corner";
    // The control (10 to 110 across, 20 to 38 down) leaves no room below it or right of it.
    ASSERT_GT(int(origin.x) + 10 + 200, width) << "the menu would fit right of the control";
    ASSERT_GT(int(origin.y) + 38 + 5 * COptionMenuX11::kItemHeight, height) << "the menu would fit below the control";
    top.entries[1].title = "A long entry that widens the menu";
    const int itemY = COptionMenuX11::kBorder + 2 * COptionMenuX11::kItemHeight + COptionMenuX11::kItemHeight / 2;
    const PlatformOptionMenuResult result = popupWith([&](Display* display) {
        pointer(display, MotionNotify, menuX + 10, menuY + itemY);
        pointer(display, ButtonRelease, menuX + 10, menuY + itemY);
    });
    EXPECT_EQ(result, (PlatformOptionMenuResult{&top, 2})) << "a click still chooses";
    EXPECT_GE(menuX, 0);
    EXPECT_GE(menuY, 0);
    EXPECT_LE(menuX + menuWidth, width);
    EXPECT_LE(menuY + menuHeight, height);
    EXPECT_LE(menuY + menuHeight, int(origin.y) + 20) << "above the control";
}

TEST_F(X11Menu, KeysWalkIntoASubMenuAndChoose) {
    const PlatformOptionMenuResult result = popupWith([&](Display* display) {
        for (KeySym k : {XK_Down, XK_Right, XK_Down, XK_Return})
            key(display, k);
    });
    EXPECT_EQ(result, (PlatformOptionMenuResult{&sub, 1}));
}

// Shown without waiting, the menu leaves the host's loop running while it is open (the loop's own
// timer turns on) and is driven by the events that loop hands the frame: a click, keys through a
// sub-menu, Escape and a click outside end it as in a menu that waits, and its choice is told once.
TEST_F(X11Menu, ShownWithoutWaitingItLeavesTheHostsLoopRunningAndTellsItsChoice) {
    const int itemY = COptionMenuX11::kBorder + 2 * COptionMenuX11::kItemHeight + COptionMenuX11::kItemHeight / 2;
    struct Case {
        const char* name;
        std::function<void(Display*)> script;
        PlatformOptionMenuResult expected;
    } const cases[] = {
        {"a click on an entry",
         [&](Display* display) {
             pointer(display, MotionNotify, menuX + 10, menuY + itemY);
             pointer(display, ButtonRelease, menuX + 10, menuY + itemY);
         },
         {&top, 2}},
        {"keys into the sub-menu",
         [&](Display* display) {
             for (KeySym k : {XK_Down, XK_Right, XK_Down, XK_Return})
                 key(display, k);
         },
         {&sub, 1}},
        {"Escape", [&](Display* display) { key(display, XK_Escape); }, {}},
        {"a click outside", [&](Display* display) { pointer(display, ButtonPress, menuX + 500, menuY + 300); }, {}},
    };
    for (const Case& c : cases) {
        menuWindow = 0;
        turnsWhileOpen = 0;
        EXPECT_EQ(popupInHostLoop(c.script), c.expected) << c.name;
        EXPECT_GE(turnsWhileOpen, kHostTurnsWhileOpen) << c.name << ": the host's loop stood still";
        XSync(host, False);
        EXPECT_EQ(rootChildren(host), before) << c.name << ": the menu's windows are gone";
    }
}

// A frame that goes while its menu is open takes the menu's windows and grabs with it, and tells
// nobody; the menu released afterwards touches nothing of the frame.
TEST_F(X11Menu, AFrameClosedUnderAnOpenMenuTakesItDown) {
    IOSOptionMenu* popup = window->createPlatformOptionMenu();
    bool told = false;
    popup->popupAsync(&top, [&](const PlatformOptionMenuResult&) { told = true; });
    window->release();
    window = nullptr;
    popup->release();
    EXPECT_FALSE(told);
    XSync(host, False);
    EXPECT_EQ(rootChildren(host), before);
}

// A second menu opening on the frame closes the first without a choice before it shows, so the
// first letting go of its grabs leaves the second's in place.
TEST_F(X11Menu, AnotherMenuOpeningClosesTheFirstAndKeepsItsGrabs) {
    IOSOptionMenu* first = window->createPlatformOptionMenu();
    IOSOptionMenu* second = window->createPlatformOptionMenu();
    int firstTold = 0;
    PlatformOptionMenuResult firstResult{&top, 0};
    first->popupAsync(&top, [&](const PlatformOptionMenuResult& chosen) {
        ++firstTold;
        firstResult = chosen;
    });
    bool secondTold = false;
    second->popupAsync(&top, [&](const PlatformOptionMenuResult&) { secondTold = true; });
    EXPECT_EQ(firstTold, 1);
    EXPECT_EQ(firstResult, PlatformOptionMenuResult{});
    EXPECT_FALSE(secondTold);
    XSync(window->display(), False);
    Display* other = CFrameX11::openDisplay();
    ASSERT_NE(other, nullptr);
    const int grabbed = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (grabbed == GrabSuccess)
        XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
    EXPECT_EQ(grabbed, AlreadyGrabbed) << "the open menu lost the pointer";
    second->release();
    first->release();
    EXPECT_FALSE(secondTold);
    XSync(host, False);
    EXPECT_EQ(rootChildren(host), before);
}

TEST_F(X11Menu, EscapeOrAClickOutsideChoosesNothing) {
    for (bool escape : {true, false}) {
        menuWindow = 0;
        const PlatformOptionMenuResult result = popupWith([&](Display* display) {
            if (escape)
                key(display, XK_Escape);
            else
                pointer(display, ButtonPress, menuX + 500, menuY + 300);
        });
        EXPECT_EQ(result, PlatformOptionMenuResult{}) << escape;
    }
}

} // namespace
