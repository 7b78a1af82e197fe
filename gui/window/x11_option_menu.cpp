// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_option_menu.h"

#include "gui/window/frame_events.h"
#include "gui/window/popup_placement.h"
#include "gui/window/x11_frame.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace Tovik {

namespace {

// Every negative identifier means no choice to finish() and popup(), so these two values can share
// an int with the entry identifiers. handle() passes a result of activate() to finish() only when
// it is 0 or more, which keeps the menu open after a title, a disabled entry or a sub-menu.
constexpr int kNoChoice = -1;
constexpr int kOpenedSubMenu = -2;
constexpr long kMenuEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;

// Takes both grabs or neither. With 20 tries 5 ms apart, a caller can be held for about 100 ms
// before it gets false.
bool grab(Display* display, Window window) {
    // A host that still holds a grab of its own lets go in a moment; try a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The first True (owner_events) lets events over this client's own windows go to those
        // windows, which is why handle() finds the level from root coordinates and not from the
        // event's window.
        if (XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
            if (XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
                return true;
            // Without the keyboard the pointer is let go as well, or a failed open would leave the
            // mouse captured.
            XUngrabPointer(display, CurrentTime);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

COptionMenuX11::~COptionMenuX11() {
    if (isOpen())
        close();
}

bool COptionMenuX11::open(IOptionMenuSource* optionMenu) {
    if (!optionMenu || !m_frame || isOpen())
        return false;
    // One menu at a time: the one open closes first, so that letting go of its grabs cannot take
    // ours.
    m_frame->setOpenMenu(nullptr);
    // Each Level points into this tree, so it may be replaced only while no level is open; the
    // isOpen() test above sees to that.
    m_menu = CPopupMenuModel::build(*optionMenu);
    if (!m_menu || m_menu->items.empty())
        return false;
    m_source = optionMenu;
    CPoint framePosition;
    m_frame->getPosition(framePosition);
    IFrameEvents* events = m_frame->events();
    const double scale = (events && events->hasEditor()) ? events->getGuiScale() : 1.0;
    Display* display = m_frame->display();
    CPopupMenuLayout layout = CPopupMenuPainter::layout(*m_menu);
    const CPoint at =
        CPopupPlacement::forOptionMenu(*optionMenu, framePosition, scale, layout.width, layout.height, screenBounds());
    // X refuses a grab on a window that is not viewable, so the first level is created and shown
    // before grab() is called with its window.
    openLevel(*m_menu, std::move(layout), at);
    XSync(display, False);
    if (!grab(display, m_levels.front().surface->window())) {
        // Not close(): no grab is held here, and the frame is not to hear of a menu that never
        // opened.
        m_levels.clear();
        XFlush(display);
        return false;
    }
    return true;
}

void COptionMenuX11::close() {
    m_levels.clear();
    if (!m_frame)
        return;
    Display* display = m_frame->display();
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
    m_frame->menuClosed(this);
}

// The one way out that reports a result. The windows and grabs go first, so whoever is told finds
// the menu already closed and may open another.
void COptionMenuX11::finish(int identifier) {
    close();
    if (m_waitingChoice) {
        *m_waitingChoice = identifier;
        return;
    }
    // The waiting popup() resolves its own choice; here the identifier is resolved against the
    // source kept by open(), before the callback is taken out of the member.
    const PlatformOptionMenuResult result =
        identifier < 0 ? PlatformOptionMenuResult{} : CPopupMenuModel::resolve(m_source, identifier);
    // Whoever is told may release this menu: nothing of it is touched after the call.
    OptionMenuClosed told = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (told)
        told(result);
}

// Runs a nested event loop until something empties m_levels. If dismiss() does so, chosen keeps
// its initial value and the result is the empty one.
PlatformOptionMenuResult COptionMenuX11::popup(IOptionMenuSource* optionMenu) {
    if (!open(optionMenu))
        return {};
    int chosen = kNoChoice;
    m_waitingChoice = &chosen;
    Display* display = m_frame->display();
    while (isOpen()) {
        XEvent event;
        XNextEvent(display, &event);
        if (!handle(event))
            m_frame->dispatch(event);
    }
    // The pointer leads to a local of this call, so it must not outlive the loop.
    m_waitingChoice = nullptr;
    return chosen < 0 ? PlatformOptionMenuResult{} : CPopupMenuModel::resolve(optionMenu, chosen);
}

void COptionMenuX11::popupAsync(IOptionMenuSource* optionMenu, OptionMenuClosed onClosed) {
    if (!open(optionMenu)) {
        if (onClosed)
            onClosed({});
        return;
    }
    // Stored only once the menu is open; a failed open has already answered through the caller's
    // callback with an empty result.
    m_onClosed = std::move(onClosed);
    m_frame->setOpenMenu(this);
}

void COptionMenuX11::cancel() {
    if (isOpen())
        finish(kNoChoice);
}

// Dropping the callback first makes this a silent close, where cancel() goes through finish() and
// reports an empty result.
void COptionMenuX11::dismiss() {
    m_onClosed = nullptr;
    if (isOpen())
        close();
}

void COptionMenuX11::frameGone() {
    // The windows are the connection's, which closes with the frame.
    m_onClosed = nullptr;
    // close() needs the frame for its display, so m_frame is cleared only afterwards. From then on
    // open() refuses and the destructor finds no level to close.
    close();
    m_frame = nullptr;
}

CRect COptionMenuX11::screenBounds() const {
    Display* display = m_frame->display();
    const int screen = DefaultScreen(display);
    return CRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

// push_back may move the levels in memory, so a Level reference taken before this call must not be
// used after it. Drawing uses the stored element for the same reason.
void COptionMenuX11::openLevel(CPopupMenu& menu, CPopupMenuLayout layout, const CPoint& at) {
    Level level;
    level.menu = &menu;
    level.layout = std::move(layout);
    level.surface =
        std::make_unique<CX11CanvasWindow>(m_frame->display(), DefaultRootWindow(m_frame->display()), int(at.x),
                                           int(at.y), level.layout.width, level.layout.height, true, kMenuEvents);
    m_levels.push_back(std::move(level));
    draw(m_levels.back());
}

void COptionMenuX11::closeLevelsAfter(std::size_t level) {
    while (m_levels.size() > level + 1)
        m_levels.pop_back();
}

void COptionMenuX11::draw(Level& level) {
    CPopupMenuPainter::draw(level.surface->context(), *level.menu, level.layout, level.highlight);
    level.surface->show();
}

int COptionMenuX11::levelAt(int rootX, int rootY) const {
    // Searched from the deepest level back, because a sub-menu may lie over its parent and the
    // later window should win.
    for (std::size_t i = m_levels.size(); i-- > 0;)
        if (m_levels[i].surface->contains(rootX, rootY))
            return int(i);
    return -1;
}

int COptionMenuX11::itemAt(const Level& level, int rootX, int rootY) const {
    // Layout boxes count from the window's corner: a pointer at root x 130 over a window at x 100
    // is tested at 30.
    return level.layout.itemAt(rootX - level.surface->x(), rootY - level.surface->y());
}

bool COptionMenuX11::isMenuWindow(Window window) const {
    return std::any_of(m_levels.begin(), m_levels.end(),
                       [window](const Level& level) { return level.surface->window() == window; });
}

void COptionMenuX11::highlight(std::size_t level, int item) {
    Level& target = m_levels[level];
    // Motion events come in quick succession; redrawing only on a change keeps them cheap.
    if (target.highlight == item)
        return;
    target.highlight = item;
    draw(target);
}

// Opens the sub-menu of the highlighted entry, so the highlight has to be set before the call.
// Entries without a sub-menu, or with an empty one, leave the levels as they are.
void COptionMenuX11::openSubMenu(std::size_t level) {
    Level& parent = m_levels[level];
    if (parent.highlight < 0)
        return;
    CPopupMenuItem& item = parent.menu->items[std::size_t(parent.highlight)];
    if (!item.subMenu || item.subMenu->items.empty())
        return;
    // Moving the pointer within the same entry comes here again and again; without this test the
    // sub-menu would be torn down and rebuilt each time.
    if (m_levels.size() > level + 1 && m_levels[level + 1].menu == item.subMenu.get())
        return; // already open
    closeLevelsAfter(level);
    const CRect box = parent.layout.boxes[std::size_t(parent.highlight)].toRect();
    const CRect window(parent.surface->x(), parent.surface->y(), parent.surface->x() + parent.surface->width(),
                       parent.surface->y() + parent.surface->height());
    CPopupMenuLayout layout = CPopupMenuPainter::layout(*item.subMenu);
    const CPoint at = CPopupPlacement::forSubMenu(window, box, kBorder, layout.width, layout.height, screenBounds());
    openLevel(*item.subMenu, std::move(layout), at);
}

// Moves the highlight of the deepest level to the next enterable entry, wrapping at the ends. At
// most one full round is tried, so a menu with nothing enterable ends the loop unchanged.
void COptionMenuX11::step(int direction) {
    Level& level = m_levels.back();
    const int count = int(level.menu->items.size());
    int item = level.highlight;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: with 5 entries, up from 0 gives (0
        // - 1 + 5) % 5 = 4. With no highlight yet, down starts at the first entry and up at the
        // last.
        item = item < 0 ? (direction > 0 ? 0 : count - 1) : (item + direction + count) % count;
        if (CPopupMenuPainter::enterable(level.menu->items[std::size_t(item)])) {
            highlight(m_levels.size() - 1, item);
            return;
        }
    }
}

int COptionMenuX11::activate(std::size_t level, int item) {
    if (item < 0)
        return kNoChoice;
    const CPopupMenuItem& entry = m_levels[level].menu->items[std::size_t(item)];
    if (entry.selectable())
        return entry.identifier;
    if (entry.subMenu) {
        highlight(level, item);
        openSubMenu(level);
        if (m_levels.size() > level + 1) {
            // The sub-menu may already be open from hovering with some entry lit; clearing the
            // highlight makes step(1) start from its top.
            m_levels.back().highlight = -1;
            step(1);
        }
        return kOpenedSubMenu;
    }
    return kNoChoice;
}

bool COptionMenuX11::handle(XEvent& event) {
    if (!isOpen())
        return false;
    const bool ours = isMenuWindow(event.xany.window);
    switch (event.type) {
    case Expose:
        if (!ours)
            return false; // the editor keeps painting under the menu
        // Only the last Expose of a series (count 0) redraws, since draw() paints the whole level
        // anyway.
        for (Level& level : m_levels)
            if (level.surface->window() == event.xexpose.window && event.xexpose.count == 0)
                draw(level);
        return true;
    case MotionNotify: {
        const int level = levelAt(event.xmotion.x_root, event.xmotion.y_root);
        if (level < 0)
            return true;
        const int item = itemAt(m_levels[std::size_t(level)], event.xmotion.x_root, event.xmotion.y_root);
        if (item < 0)
            return true;
        highlight(std::size_t(level), item);
        if (m_levels[std::size_t(level)].menu->items[std::size_t(item)].subMenu)
            openSubMenu(std::size_t(level));
        else
            closeLevelsAfter(std::size_t(level));
        return true;
    }
    case ButtonPress:
        if (levelAt(event.xbutton.x_root, event.xbutton.y_root) < 0)
            finish(kNoChoice); // a click outside dismisses the menu
        return true;
    case ButtonRelease: {
        // A release outside (the one that follows the press that opened the menu) changes nothing.
        const int level = levelAt(event.xbutton.x_root, event.xbutton.y_root);
        if (level < 0)
            return true;
        const int item = itemAt(m_levels[std::size_t(level)], event.xbutton.x_root, event.xbutton.y_root);
        const int result = activate(std::size_t(level), item);
        // finish() may end in a callback that releases this menu, so nothing after it here touches
        // a member.
        if (result >= 0)
            finish(result);
        return true;
    }
    case KeyPress: {
        // Index 0 is the key's unshifted symbol, so the keypad arrows match whatever the state of
        // Num Lock.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        // isOpen() was checked above, so there is at least one level and the subtraction cannot
        // wrap.
        const std::size_t deepest = m_levels.size() - 1;
        if (key == XK_Escape) {
            if (deepest == 0)
                finish(kNoChoice);
            else
                closeLevelsAfter(deepest - 1);
        } else if (key == XK_Down || key == XK_KP_Down) {
            step(1);
        } else if (key == XK_Up || key == XK_KP_Up) {
            step(-1);
        } else if (key == XK_Left || key == XK_KP_Left) {
            if (deepest > 0)
                closeLevelsAfter(deepest - 1);
        } else if (key == XK_Right || key == XK_KP_Right) {
            const int item = m_levels[deepest].highlight;
            // Right only ever opens a sub-menu; on a plain entry it does nothing, so it cannot
            // choose one by accident.
            if (item >= 0 && m_levels[deepest].menu->items[std::size_t(item)].subMenu)
                activate(deepest, item);
        } else if (key == XK_Return || key == XK_KP_Enter || key == XK_space) {
            const int result = activate(deepest, m_levels[deepest].highlight);
            if (result >= 0)
                finish(result);
        }
        return true;
    }
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
        // Input for other windows waits for the menu to close.
        return true;
    default:
        return ours;
    }
}

} // namespace Tovik
