// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_canvas_window.h"

#include "gui/window/x11_error_trap.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace Tovik {

// Creates and maps an X11 window together with a bitmap of the same size. Callers draw through
// context(), then show() copies the bitmap into m_screen and sends that to the server. The size is
// at least 1 by 1 and fixed from here on. After detach() neither show() nor the destructor makes X
// calls.
CX11CanvasWindow::CX11CanvasWindow(Display* display, Window parent, int x, int y, int width, int height,
                                   bool overrideRedirect, long eventMask)
    : m_display(display), m_x(x), m_y(y), m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
    XSetWindowAttributes attributes{};
    // With no background the server does not clear exposed areas, which avoids a flash before
    // show().
    attributes.background_pixmap = None;
    attributes.event_mask = eventMask;
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.save_under = overrideRedirect ? True : False;
    m_window =
        XCreateWindow(display, parent, x, y, unsigned(m_width), unsigned(m_height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWEventMask | CWOverrideRedirect | CWSaveUnder, &attributes);
    m_gc = XCreateGC(display, m_window, 0, nullptr);
    XWindowAttributes own;
    // The visual was copied from the parent, so it is asked for here; if that fails, m_visual
    // stays null and show() draws nothing.
    if (XGetWindowAttributes(display, m_window, &own)) {
        m_visual = own.visual;
        m_depth = own.depth;
    }
    m_bitmap.create(m_width, m_height);
    m_canvas.attach(m_bitmap.getBits(), std::uint32_t(m_width), std::uint32_t(m_height), -m_bitmap.getRowBytes());
    m_context = new CDrawContext(&m_canvas, &m_bitmap);
    m_screen.resize(m_width, m_height);
    XMapRaised(display, m_window);
}

CX11CanvasWindow::~CX11CanvasWindow() {
    // Released while the canvas and bitmap it points to still exist, as members are destroyed
    // after this body.
    m_context->release();
    if (!m_display)
        return;
    CX11ErrorTrap trap(m_display); // the parent may be gone, and this window with it
    XFreeGC(m_display, m_gc);
    XDestroyWindow(m_display, m_window);
    trap.failed();
}

bool CX11CanvasWindow::contains(int rootX, int rootY) const {
    // m_x and m_y are relative to the parent, so root coordinates fit a window placed on the root.
    return rootX >= m_x && rootX < m_x + m_width && rootY >= m_y && rootY < m_y + m_height;
}

void CX11CanvasWindow::show() {
    if (!m_display)
        return;
    if (!m_visual || (m_depth != 24 && m_depth != 32))
        return;
    m_bitmap.blit(&m_screen, nullptr, nullptr);
    if (m_depth == 32)
        for (std::size_t i = 3; i < std::size_t(m_width) * std::size_t(m_height) * 4; i += 4)
            m_screen.data()[i] = 0xff; // opaque on a visual with alpha
    XImage* image =
        XCreateImage(m_display, m_visual, unsigned(m_depth), ZPixmap, 0, reinterpret_cast<char*>(m_screen.data()),
                     unsigned(m_width), unsigned(m_height), 32, m_width * 4);
    if (!image)
        return;
    // States the order of the bytes in m_screen, blue first, so that Xlib can swap them for a
    // server that differs.
    image->byte_order = LSBFirst;
    XPutImage(m_display, m_window, m_gc, image, 0, 0, 0, 0, unsigned(m_width), unsigned(m_height));
    // XDestroyImage would free the pixels, which belong to m_screen.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(m_display);
}

} // namespace Tovik
