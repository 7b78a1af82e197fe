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

constexpr int kNoChoice = -1;
constexpr int kOpenedSubMenu = -2;
constexpr long kMenuEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;

bool grab(Display* display, Window window) {
    // A host that still holds a grab of its own lets go in a moment; try a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
            if (XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
                return true;
            XUngrabPointer(display, CurrentTime);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

PlatformOptionMenuResult COptionMenuX11::popup(IOptionMenuSource* optionMenu) {
    if (!optionMenu || !m_frame)
        return {};
    std::unique_ptr<CPopupMenu> menu = CPopupMenuModel::build(*optionMenu);
    if (!menu || menu->items.empty())
        return {};
    CPoint framePosition;
    m_frame->getPosition(framePosition);
    IFrameEvents* events = m_frame->events();
    const double scale = (events && events->hasEditor()) ? events->getGuiScale() : 1.0;
    const int identifier = run(*menu, *optionMenu, framePosition, scale);
    if (identifier < 0)
        return {};
    return CPopupMenuModel::resolve(optionMenu, identifier);
}

CRect COptionMenuX11::screenBounds() const {
    Display* display = m_frame->display();
    const int screen = DefaultScreen(display);
    return CRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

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
    for (std::size_t i = m_levels.size(); i-- > 0;)
        if (m_levels[i].surface->contains(rootX, rootY))
            return int(i);
    return -1;
}

int COptionMenuX11::itemAt(const Level& level, int rootX, int rootY) const {
    return level.layout.itemAt(rootX - level.surface->x(), rootY - level.surface->y());
}

bool COptionMenuX11::isMenuWindow(Window window) const {
    return std::any_of(m_levels.begin(), m_levels.end(),
                       [window](const Level& level) { return level.surface->window() == window; });
}

void COptionMenuX11::highlight(std::size_t level, int item) {
    Level& target = m_levels[level];
    if (target.highlight == item)
        return;
    target.highlight = item;
    draw(target);
}

void COptionMenuX11::openSubMenu(std::size_t level) {
    Level& parent = m_levels[level];
    if (parent.highlight < 0)
        return;
    CPopupMenuItem& item = parent.menu->items[std::size_t(parent.highlight)];
    if (!item.subMenu || item.subMenu->items.empty())
        return;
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

void COptionMenuX11::step(int direction) {
    Level& level = m_levels.back();
    const int count = int(level.menu->items.size());
    int item = level.highlight;
    for (int tries = 0; tries < count; ++tries) {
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
            m_levels.back().highlight = -1;
            step(1);
        }
        return kOpenedSubMenu;
    }
    return kNoChoice;
}

int COptionMenuX11::run(CPopupMenu& menu, const IOptionMenuSource& source, const CPoint& framePosition, double scale) {
    Display* display = m_frame->display();
    CPopupMenuLayout layout = CPopupMenuPainter::layout(menu);
    const CPoint at =
        CPopupPlacement::forOptionMenu(source, framePosition, scale, layout.width, layout.height, screenBounds());
    openLevel(menu, std::move(layout), at);
    XSync(display, False);
    int chosen = kNoChoice;
    if (grab(display, m_levels.front().surface->window())) {
        bool done = false;
        while (!done) {
            XEvent event;
            XNextEvent(display, &event);
            const bool ours = isMenuWindow(event.xany.window);
            switch (event.type) {
            case Expose:
                if (ours) {
                    for (Level& level : m_levels)
                        if (level.surface->window() == event.xexpose.window && event.xexpose.count == 0)
                            draw(level);
                } else {
                    m_frame->dispatch(event); // the editor keeps painting under the menu
                }
                break;
            case MotionNotify: {
                const int level = levelAt(event.xmotion.x_root, event.xmotion.y_root);
                if (level < 0)
                    break;
                const int item = itemAt(m_levels[std::size_t(level)], event.xmotion.x_root, event.xmotion.y_root);
                if (item < 0)
                    break;
                highlight(std::size_t(level), item);
                if (m_levels[std::size_t(level)].menu->items[std::size_t(item)].subMenu)
                    openSubMenu(std::size_t(level));
                else
                    closeLevelsAfter(std::size_t(level));
                break;
            }
            case ButtonPress:
                if (levelAt(event.xbutton.x_root, event.xbutton.y_root) < 0)
                    done = true; // a click outside dismisses the menu
                break;
            case ButtonRelease: {
                // A release outside (the one that follows the press that opened the menu) changes nothing.
                const int level = levelAt(event.xbutton.x_root, event.xbutton.y_root);
                if (level < 0)
                    break;
                const int item = itemAt(m_levels[std::size_t(level)], event.xbutton.x_root, event.xbutton.y_root);
                const int result = activate(std::size_t(level), item);
                if (result >= 0) {
                    chosen = result;
                    done = true;
                }
                break;
            }
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                const std::size_t deepest = m_levels.size() - 1;
                if (key == XK_Escape) {
                    if (deepest == 0)
                        done = true;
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
                    if (item >= 0 && m_levels[deepest].menu->items[std::size_t(item)].subMenu)
                        activate(deepest, item);
                } else if (key == XK_Return || key == XK_KP_Enter || key == XK_space) {
                    const int result = activate(deepest, m_levels[deepest].highlight);
                    if (result >= 0) {
                        chosen = result;
                        done = true;
                    }
                }
                break;
            }
            default:
                // Input for other windows waits for the menu to close; the rest is the frame's.
                if (!ours && event.type != KeyRelease && event.type != EnterNotify && event.type != LeaveNotify)
                    m_frame->dispatch(event);
                break;
            }
        }
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
    }
    m_levels.clear();
    XFlush(display);
    return chosen;
}

} // namespace Tovik
