// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_option_menu.h"

#include "gui/drawing/font_desc.h"
#include "gui/window/frame_events.h"
#include "gui/window/x11_frame.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tovik {

namespace {

constexpr CColor kMenuBack{240, 240, 240, 255};
constexpr CColor kMenuText{0, 0, 0, 255};
constexpr CColor kMenuGrayed{150, 150, 150, 255};
constexpr CColor kMenuTitle{90, 90, 90, 255};
constexpr CColor kMenuHighlight{51, 102, 204, 255};
constexpr CColor kMenuHighlightText{255, 255, 255, 255};
constexpr CColor kMenuLine{190, 190, 190, 255};
constexpr int kNoChoice = -1;
constexpr int kOpenedSubMenu = -2;
constexpr long kMenuEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;

// Text widths in the menu font, measured on a context of its own.
class CTextMeasure {
public:
    CTextMeasure() {
        m_bitmap.create(1, 1);
        m_canvas.attach(m_bitmap.getBits(), 1, 1, -m_bitmap.getRowBytes());
        m_context = new CDrawContext(&m_canvas, &m_bitmap);
        double size = COptionMenuX11::kFontSize;
        int style = CFontDesc::kRegular;
        m_context->setFont(defaultFontDesc(), size, style);
    }
    ~CTextMeasure() { m_context->release(); }
    double width(const std::string& text) { return m_context->getStringWidth(text.c_str()); }

private:
    CWin32Bitmap m_bitmap;
    CVectorCanvas m_canvas;
    CDrawContext* m_context;
};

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

bool enterable(const CPopupMenuItem& item) {
    return item.selectable() || item.subMenu;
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
    const int identifier = run(*menu, CPopupMenuModel::popupPosition(*optionMenu, framePosition, scale));
    if (identifier < 0)
        return {};
    return CPopupMenuModel::resolve(optionMenu, identifier);
}

void COptionMenuX11::openLevel(CPopupMenu& menu, int x, int y) {
    Display* display = m_frame->display();
    CTextMeasure measure;
    Level level;
    level.menu = &menu;
    // Columns side by side; each as wide as its widest entry.
    std::vector<std::pair<std::size_t, std::size_t>> columns; // first item, end
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (i == 0 || menu.items[i].columnBreak)
            columns.push_back({i, i + 1});
        else
            columns.back().second = i + 1;
    level.boxes.resize(menu.items.size());
    int left = kBorder, height = 0;
    for (const auto& [first, end] : columns) {
        double widest = 40;
        for (std::size_t i = first; i < end; ++i)
            widest = std::max(widest, measure.width(menu.items[i].text));
        const int width = kCheckWidth + int(widest) + kTextInset + kArrowWidth;
        int top = kBorder;
        for (std::size_t i = first; i < end; ++i) {
            const int h = menu.items[i].separator ? kSeparatorHeight : kItemHeight;
            level.boxes[i] = {left, top, left + width, top + h};
            top += h;
        }
        height = std::max(height, top);
        left += width;
    }
    const int width = left + kBorder;
    height += kBorder;
    // Kept on the screen.
    const int screen = DefaultScreen(display);
    x = std::clamp(x, 0, std::max(0, DisplayWidth(display, screen) - width));
    y = std::clamp(y, 0, std::max(0, DisplayHeight(display, screen) - height));
    level.surface =
        std::make_unique<CX11CanvasWindow>(display, DefaultRootWindow(display), x, y, width, height, true, kMenuEvents);
    m_levels.push_back(std::move(level));
    draw(m_levels.back());
}

void COptionMenuX11::closeLevelsAfter(std::size_t level) {
    while (m_levels.size() > level + 1)
        m_levels.pop_back();
}

void COptionMenuX11::draw(Level& level) {
    CDrawContext& context = level.surface->context();
    const int width = level.surface->width(), height = level.surface->height();
    context.setFillColor(kMenuBack);
    context.drawRect(CRect(0, 0, width, height), CDrawContext::kDrawFilled);
    context.setFrameColor(kMenuLine);
    context.setLineWidth(1.0);
    context.drawRect(CRect(0.5, 0.5, width - 0.5, height - 0.5), CDrawContext::kDrawStroked);
    double size = kFontSize;
    int style = CFontDesc::kRegular;
    context.setFont(defaultFontDesc(), size, style);
    for (std::size_t i = 0; i < level.menu->items.size(); ++i) {
        const CPopupMenuItem& item = level.menu->items[i];
        const ItemBox& box = level.boxes[i];
        if (item.separator) {
            const double y = (box.top + box.bottom) / 2 + 0.5;
            context.setFrameColor(kMenuLine);
            context.drawLine(box.left + 2, y, box.right - 2, y);
            continue;
        }
        const bool lit = int(i) == level.highlight && enterable(item);
        if (lit) {
            context.setFillColor(kMenuHighlight);
            context.drawRect(CRect(box.left, box.top, box.right, box.bottom), CDrawContext::kDrawFilled);
        }
        const CColor ink = lit             ? kMenuHighlightText
                           : item.grayed   ? kMenuGrayed
                           : item.disabled ? kMenuTitle
                                           : kMenuText;
        context.setFontColor(ink);
        context.setFrameColor(ink);
        context.drawString(item.text.c_str(),
                           CRect(box.left + kCheckWidth, box.top, box.right - kArrowWidth, box.bottom), true, 0);
        const double mid = (box.top + box.bottom) / 2.0;
        if (item.checked) {
            context.setLineWidth(2.0);
            context.drawLine(box.left + 5, mid, box.left + 8, mid + 3);
            context.drawLine(box.left + 8, mid + 3, box.left + 13, mid - 4);
            context.setLineWidth(1.0);
        }
        if (item.subMenu) {
            const double x = box.right - 10;
            context.drawLine(x, mid - 4, x + 4, mid);
            context.drawLine(x + 4, mid, x, mid + 4);
        }
    }
    level.surface->show();
}

int COptionMenuX11::levelAt(int rootX, int rootY) const {
    for (std::size_t i = m_levels.size(); i-- > 0;)
        if (m_levels[i].surface->contains(rootX, rootY))
            return int(i);
    return -1;
}

int COptionMenuX11::itemAt(const Level& level, int rootX, int rootY) const {
    const int x = rootX - level.surface->x(), y = rootY - level.surface->y();
    for (std::size_t i = 0; i < level.boxes.size(); ++i) {
        const ItemBox& box = level.boxes[i];
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            return int(i);
    }
    return -1;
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
    const ItemBox& box = parent.boxes[std::size_t(parent.highlight)];
    openLevel(*item.subMenu, parent.surface->x() + box.right, parent.surface->y() + box.top - kBorder);
}

void COptionMenuX11::step(int direction) {
    Level& level = m_levels.back();
    const int count = int(level.menu->items.size());
    int item = level.highlight;
    for (int tries = 0; tries < count; ++tries) {
        item = item < 0 ? (direction > 0 ? 0 : count - 1) : (item + direction + count) % count;
        if (enterable(level.menu->items[std::size_t(item)])) {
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

int COptionMenuX11::run(CPopupMenu& menu, const CPoint& position) {
    Display* display = m_frame->display();
    openLevel(menu, int(position.x), int(position.y));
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
