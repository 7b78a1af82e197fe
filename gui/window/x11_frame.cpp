// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_frame.h"

#include "gui/window/frame_events.h"
#include "gui/window/frame_scaling.h"
#include "gui/window/x11_error_trap.h"
#include "gui/window/x11_key_map.h"
#include "gui/window/x11_option_menu.h"
#include "gui/window/x11_text_edit.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace Tovik {

namespace {

constexpr long kEventMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask |
                            FocusChangeMask | VisibilityChangeMask;

struct CursorEntry {
    int type;
    unsigned shape;
};
constexpr CursorEntry kCursorTable[] = {
    {kCursorWait, XC_watch},
    {kCursorHSize, XC_sb_h_double_arrow},
    {kCursorVSize, XC_sb_v_double_arrow},
    {kCursorSizeAll, XC_fleur},
    {kCursorNESWSize, XC_bottom_left_corner},
    {kCursorNWSESize, XC_bottom_right_corner},
    {kCursorNotAllowed, XC_X_cursor},
    {kCursorHand, XC_hand2},
};

unsigned cursorShape(int type) {
    for (const CursorEntry& entry : kCursorTable)
        if (entry.type == type)
            return entry.shape;
    return XC_left_ptr;
}

// Keys a text edit acts on; every other key types its text (space and keypad digits included).
bool isEditingKey(std::uint8_t code) {
    static constexpr std::uint8_t kEditingKeys[] = {VKEY_BACK, VKEY_TAB,    VKEY_CLEAR,    VKEY_RETURN, VKEY_ESCAPE,
                                                    VKEY_END,  VKEY_HOME,   VKEY_LEFT,     VKEY_UP,     VKEY_RIGHT,
                                                    VKEY_DOWN, VKEY_PAGEUP, VKEY_PAGEDOWN, VKEY_DELETE};
    return std::find(std::begin(kEditingKeys), std::end(kEditingKeys), code) != std::end(kEditingKeys);
}

int windowExtent(double value) {
    return std::max(1, int(std::trunc(value)));
}

// X wheel buttons: 4 up, 5 down (one notch each); 6 and 7 scroll sideways and are not passed on.
int wheelDelta(unsigned button) {
    if (button == Button4)
        return 120;
    if (button == Button5)
        return -120;
    return 0;
}

} // namespace

Display* CFrameX11::openDisplay() {
    // A busy server can turn a connection away for a moment (a full backlog or a reset); try again
    // briefly then.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        errno = 0;
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        if (errno != EAGAIN && errno != ECONNRESET)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

CFrameX11* CFrameX11::create(IFrameEvents* frame, const CRect& size, Window parent) {
    if (!parent)
        return nullptr;
    Display* display = openDisplay();
    if (!display)
        return nullptr;
    // The host may destroy its window before it closes the editor: the errors our requests meet
    // then must not reach Xlib's default handler, which would end the host.
    CX11OwnConnections::adopt(display);
    auto* window = new CFrameX11(frame, size, display, parent);
    if (!window->open()) {
        window->release();
        return nullptr;
    }
    return window;
}

CFrameX11::CFrameX11(IFrameEvents* frame, const CRect& size, Display* display, Window parent)
    : m_frame(frame), m_viewRect(size), m_hostRect(size), m_display(display), m_parent(parent),
      m_input(frame, this, this), m_dropTarget(this, frame) {
    CRect editorRect;
    if (frame && frame->getEditorRect(editorRect))
        m_hostRect = editorRect;
}

bool CFrameX11::open() {
    // A parent that is gone must not end the host's process in an X error.
    CX11ErrorTrap trap(m_display);
    const int width = windowExtent(m_hostRect.getWidth()), height = windowExtent(m_hostRect.getHeight());
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // never erased: exposures are painted whole
    attributes.event_mask = kEventMask;
    attributes.bit_gravity = NorthWestGravity;
    m_window = XCreateWindow(m_display, m_parent, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap | CWEventMask | CWBitGravity, &attributes);
    if (!m_window || trap.failed()) {
        m_window = 0;
        return false;
    }
    // XEmbed: protocol version 0, mapped.
    const Atom embedInfo = XInternAtom(m_display, "_XEMBED_INFO", False);
    const long info[2] = {0, 1};
    XChangeProperty(m_display, m_window, embedInfo, embedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
    // Painting takes the common 32-bit-per-pixel true-colour layout; other visuals show nothing.
    XWindowAttributes own;
    XGetWindowAttributes(m_display, m_window, &own);
    m_canPaint = own.visual && own.visual->red_mask == 0xff0000 && own.visual->green_mask == 0xff00 &&
                 own.visual->blue_mask == 0xff && (own.depth == 24 || own.depth == 32);
    // The host's window may have a visual of its own (one with alpha, say); ours is the same.
    m_visual = own.visual;
    m_depth = own.depth;
    m_screen.resize(width, height);
    m_xdnd = std::make_unique<CXdndTarget>(m_display, m_window, &m_dropTarget);
    m_xdnd->advertise();
    m_hostKeys = std::make_unique<CX11HostKeyForwarder>(m_display, m_window, m_parent, m_ancestors);
    XDefineCursor(m_display, m_window, None);
    XMapWindow(m_display, m_window);
    watchAncestors();
    XFlush(m_display);
    return true;
}

void CFrameX11::watchAncestors() {
    // Our own connection's interest in the host's windows: it changes nothing the host selected.
    CX11ErrorTrap trap(m_display);
    m_ancestors.clear();
    Window current = m_window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            break;
        XSelectInput(m_display, parent, StructureNotifyMask);
        m_ancestors.push_back(parent);
        current = parent;
    }
    trap.failed();
    m_hostKeys->reparented();
    updateViewable();
}

void CFrameX11::updateViewable() {
    CX11ErrorTrap trap(m_display);
    XWindowAttributes attributes;
    const bool got = XGetWindowAttributes(m_display, m_window, &attributes) != 0;
    m_viewable = !trap.failed() && got && attributes.map_state == IsViewable;
}

bool CFrameX11::isAncestor(Window window) const {
    return std::find(m_ancestors.begin(), m_ancestors.end(), window) != m_ancestors.end();
}

CFrameX11::~CFrameX11() {
    if (COptionMenuX11* menu = m_openMenu) {
        m_openMenu = nullptr;
        menu->frameGone();
    }
    m_textEdits.closeAll();
    if (m_display) {
        // The host may have destroyed its window, and ours with it, already.
        CX11ErrorTrap trap(m_display);
        for (auto& [type, cursor] : m_cursors)
            XFreeCursor(m_display, cursor);
        if (m_gc)
            XFreeGC(m_display, m_gc);
        if (m_window)
            XDestroyWindow(m_display, m_window);
        trap.failed();
    }
    CX11OwnConnections::close(m_display);
}

int CFrameX11::getPosition(CPoint& position) const {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    position = CPoint(x, y);
    return 1;
}

int CFrameX11::setSize(const CRect& size) {
    const int width = windowExtent(size.getWidth()), height = windowExtent(size.getHeight());
    XResizeWindow(m_display, m_window, unsigned(width), unsigned(height));
    m_screen.resize(width, height);
    m_hostRect = CRect(0, 0, width, height);
    return invalidRect(size);
}

int CFrameX11::getSize(CRect& size) const {
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    if (!XGetGeometry(m_display, m_window, &root, &x, &y, &width, &height, &border, &depth))
        return 0;
    size = CRect(0, 0, width, height);
    return 1;
}

int CFrameX11::getCurrentMouseLocation(CPoint& where) const {
    Window root, child;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(m_display, m_window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
        where = CPoint(rootX, rootY); // the pointer is on another screen
        return 0;
    }
    where = unscalePoint(CPoint(x, y), m_frame ? m_frame->getGuiScale() : 1.0);
    return 1;
}

int CFrameX11::getCurrentMouseButtons(int& buttons) const {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(m_display, m_window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    buttons = buttonStateForState(mask);
    return 1;
}

int CFrameX11::setCursor(int type) {
    const unsigned shape = cursorShape(type);
    auto found = m_cursors.find(int(shape));
    if (found == m_cursors.end())
        found = m_cursors.emplace(int(shape), XCreateFontCursor(m_display, shape)).first;
    XDefineCursor(m_display, m_window, found->second);
    XFlush(m_display);
    return 1;
}

int CFrameX11::invalidRect(const CRect& rect) {
    const double scale = (m_frame && m_frame->hasEditor()) ? m_frame->getGuiScale() : 1.0;
    CPixelRect pixels = coveringPixels(scaleRect(rect, scale));
    pixels.left = std::max(pixels.left, 0);
    pixels.top = std::max(pixels.top, 0);
    pixels.right = std::min(pixels.right, m_screen.width());
    pixels.bottom = std::min(pixels.bottom, m_screen.height());
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return 1;
    // With no background, clearing only asks the server for an exposure of the area.
    XClearArea(m_display, m_window, pixels.left, pixels.top, unsigned(pixels.width()), unsigned(pixels.height()), True);
    XFlush(m_display);
    return 1;
}

std::shared_ptr<CTextEditControl> CFrameX11::makeTextEdit(ITextEditCallback* callback) {
    return std::make_shared<CTextEditX11>(m_display, m_window, callback);
}

IOSTextEdit* CFrameX11::createPlatformTextEdit(ITextEditCallback* callback) {
    // The frame window keeps the keyboard and passes the keys to the edit.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    return m_textEdits.open(callback);
}

IOSOptionMenu* CFrameX11::createPlatformOptionMenu() {
    return new COptionMenuX11(this);
}

void CFrameX11::setOpenMenu(COptionMenuX11* menu) {
    if (m_openMenu == menu)
        return;
    if (COptionMenuX11* before = m_openMenu) {
        m_openMenu = nullptr;
        before->cancel();
    }
    m_openMenu = menu;
}

void* CFrameX11::getPlatformWindow() const {
    return reinterpret_cast<void*>(std::uintptr_t(m_window));
}

int CFrameX11::redraw() {
    if (!m_frame)
        return 0;
    auto* context = new CDrawContext(m_frame, nullptr, getPlatformWindow());
    m_frame->draw(context);
    context->release();
    return 1;
}

int CFrameX11::connectionNumber() const {
    return ConnectionNumber(m_display);
}

int CFrameX11::processEvents() {
    int handled = 0;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // An open menu takes its events and all input first; it may close on one.
        if (!m_openMenu || !m_openMenu->handle(event))
            handle(event);
        // Controls closed while the event was handled go only now.
        m_textEdits.collectClosed();
        ++handled;
    }
    return handled;
}

void CFrameX11::paint(int x, int y, int width, int height) {
    if (!m_canPaint || !m_frame || !m_frame->hasEditor())
        return;
    CWin32Bitmap* bitmap = m_frame->getOffscreenBitmap();
    if (!bitmap || !bitmap->getBits())
        return;
    x = std::clamp(x, 0, m_screen.width());
    y = std::clamp(y, 0, m_screen.height());
    width = std::min(width, m_screen.width() - x);
    height = std::min(height, m_screen.height() - y);
    // Only the exposed area is brought up to date: stretching the whole window for a meter's
    // exposure would cost more than drawing the meter.
    m_screen.limitTo(x, y, x + width, y + height);
    bitmap->blit(&m_screen, &m_hostRect, &m_viewRect);
    m_screen.unlimit();
    if (m_depth == 32) {
        // A visual with alpha would show the editor's transparent pixels through: make it opaque.
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                m_screen.data()[(std::size_t(row) * std::size_t(m_screen.width()) + std::size_t(column)) * 4 + 3] =
                    0xff;
    }
    XImage* image =
        XCreateImage(m_display, m_visual, unsigned(m_depth), ZPixmap, 0, reinterpret_cast<char*>(m_screen.data()),
                     unsigned(m_screen.width()), unsigned(m_screen.height()), 32, m_screen.width() * 4);
    if (!image)
        return;
    image->byte_order = LSBFirst; // our pixels are blue, green, red, alpha in memory
    if (width > 0 && height > 0)
        XPutImage(m_display, m_window, m_gc, image, x, y, x, y, unsigned(width), unsigned(height));
    image->data = nullptr; // the pixels stay ours
    XDestroyImage(image);
    XFlush(m_display);
    ++m_paints;
}

void CFrameX11::takeFocus() {
    XWindowAttributes attributes;
    // Focus on a window that is not viewable is an X error.
    if (XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    m_focus = true;
    m_textEdits.focusLostAll();
}

void CFrameX11::forwardKeyToHost(unsigned long /*platformKey*/, bool /*down*/) {
    // The host's own shortcuts: the key event itself, not what it means.
    m_hostKeys->forward(m_lastKey);
}

bool CFrameX11::isDoubleClick(const XButtonEvent& press) {
    const bool pair = press.button == m_lastButton && press.time - m_lastPressTime <= kDoubleClickTime &&
                      std::abs(press.x - m_lastPressX) <= kDoubleClickDistance &&
                      std::abs(press.y - m_lastPressY) <= kDoubleClickDistance;
    // A pair ends with its second press, so a third press starts a new one.
    m_lastButton = pair ? 0 : press.button;
    m_lastPressTime = press.time;
    m_lastPressX = press.x;
    m_lastPressY = press.y;
    return pair;
}

void CFrameX11::handle(XEvent& event) {
    if (m_xdnd && m_xdnd->handle(event))
        return;
    switch (event.type) {
    case Expose:
        if (event.xexpose.window == m_window) {
            // One copy for a whole series of exposures: the union of their areas.
            const XExposeEvent& e = event.xexpose;
            if (m_exposeRight <= m_exposeLeft || m_exposeBottom <= m_exposeTop) {
                m_exposeLeft = e.x, m_exposeTop = e.y, m_exposeRight = e.x + e.width, m_exposeBottom = e.y + e.height;
            } else {
                m_exposeLeft = std::min(m_exposeLeft, e.x);
                m_exposeTop = std::min(m_exposeTop, e.y);
                m_exposeRight = std::max(m_exposeRight, e.x + e.width);
                m_exposeBottom = std::max(m_exposeBottom, e.y + e.height);
            }
            if (e.count == 0) {
                paint(m_exposeLeft, m_exposeTop, m_exposeRight - m_exposeLeft, m_exposeBottom - m_exposeTop);
                m_exposeLeft = m_exposeTop = m_exposeRight = m_exposeBottom = 0;
            }
        } else if (event.xexpose.count == 0)
            m_textEdits.exposeAll();
        break;
    case ButtonPress: {
        const XButtonEvent& press = event.xbutton;
        if (press.window != m_window)
            break; // inside an open text edit: it keeps editing
        const CPoint where(press.x, press.y);
        if (const int delta = wheelDelta(press.button)) {
            m_input.wheel(where, delta, buttonStateForState(press.state));
            break;
        }
        const int bit = buttonBitForButton(press.button);
        if (!bit)
            break;
        m_input.buttonDown(where, buttonStateForState(press.state) | bit, isDoubleClick(press));
        break;
    }
    case ButtonRelease: {
        const XButtonEvent& release = event.xbutton;
        if (release.window != m_window)
            break;
        const int bit = buttonBitForButton(release.button);
        if (!bit)
            break;
        m_input.buttonUp(CPoint(release.x, release.y), buttonStateForState(release.state) & ~bit);
        break;
    }
    case MotionNotify:
        m_input.mouseMoved(CPoint(event.xmotion.x, event.xmotion.y), buttonStateForState(event.xmotion.state));
        break;
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal)
            m_input.mouseLeft();
        break;
    case KeyPress:
    case KeyRelease: {
        XKeyEvent& key = event.xkey;
        m_lastKey = key;
        KeySym keysym = XLookupKeysym(&key, 0);
        // Keypad digits need Num Lock's level.
        if (keysym >= XK_KP_Home && keysym <= XK_KP_Delete && (key.state & Mod2Mask))
            keysym = XLookupKeysym(&key, 1);
        const bool down = event.type == KeyPress;
        const std::uint8_t code = toolkitKeyForKeysym(keysym);
        if (CTextEditControl* edit = m_textEdits.focused()) {
            if (down) {
                char text[32];
                KeySym ignored;
                const int length = XLookupString(&key, text, sizeof text, &ignored, nullptr);
                if (isEditingKey(code))
                    edit->keyDown(code, keyModifiersForState(key.state));
                else if (length > 0)
                    edit->typeText(std::string(text, std::size_t(length)));
            }
            break;
        }
        m_input.key(down, code, keyModifiersForState(key.state), keysym);
        break;
    }
    case FocusIn:
        m_focus = true;
        break;
    case FocusOut:
        m_focus = false;
        break;
    case MapNotify:
        if (event.xmap.window == m_window || isAncestor(event.xmap.window))
            updateViewable();
        break;
    case UnmapNotify:
        if (event.xunmap.window == m_window || isAncestor(event.xunmap.window))
            updateViewable();
        break;
    case ReparentNotify:
        if (event.xreparent.window == m_window || isAncestor(event.xreparent.window))
            watchAncestors();
        break;
    case VisibilityNotify:
        if (event.xvisibility.window == m_window)
            m_obscured = event.xvisibility.state == VisibilityFullyObscured;
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == m_window || isAncestor(event.xconfigure.window))
            m_hostKeys->moved();
        // Of the size only our own matters.
        if (event.xconfigure.window == m_window &&
            (event.xconfigure.width != m_screen.width() || event.xconfigure.height != m_screen.height())) {
            m_screen.resize(event.xconfigure.width, event.xconfigure.height);
            m_hostRect = CRect(0, 0, m_screen.width(), m_screen.height());
        }
        break;
    default:
        break;
    }
}

} // namespace Tovik
