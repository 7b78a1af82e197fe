// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_host_key_forwarder.h"

#include "gui/window/x11_error_trap.h"

namespace Tovik {

Window CX11HostKeyForwarder::findTopLevel() const {
    // The window a window manager manages carries WM_STATE; without a manager the host's
    // top-level window is the ancestor right under the root.
    const Atom state = XInternAtom(m_display, "WM_STATE", True);
    if (state != 0)
        for (Window ancestor : m_ancestors) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool managed = XGetWindowProperty(m_display, ancestor, state, 0, 0, False, AnyPropertyType, &type,
                                                    &format, &count, &after, &data) == Success &&
                                 type != 0;
            if (data)
                XFree(data);
            if (managed)
                return ancestor;
        }
    return m_ancestors.empty() ? m_parent : m_ancestors.back();
}

void CX11HostKeyForwarder::forward(const XKeyEvent& key) {
    if (key.send_event)
        return;
    // The host's windows may be gone under us.
    CX11ErrorTrap trap(m_display);
    if (!m_top)
        m_top = findTopLevel();
    if (!m_placed) {
        Window child = 0;
        if (!XTranslateCoordinates(m_display, m_window, m_top, 0, 0, &m_x, &m_y, &child))
            m_x = m_y = 0;
        m_placed = true;
    }
    // The event as it came, sent to the top-level window: a toolkit takes keys there and hands them
    // to its focused widget; one sent to a window it embeds ours in (a socket) it drops, and
    // complains that the window is no top-level one.
    XEvent event{};
    event.xkey = key;
    event.xkey.window = m_top;
    event.xkey.subwindow = 0;
    event.xkey.send_event = True;
    event.xkey.x = key.x + m_x;
    event.xkey.y = key.y + m_y;
    XSendEvent(m_display, m_top, True, key.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    trap.failed();
}

} // namespace Tovik
