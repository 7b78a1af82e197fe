// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drops onto the X11 frame window by the XDND protocol (version 5). The window advertises
// itself as aware; when a drag moves over it the offered data (a "text/uri-list" as files, else
// plain text) is asked of the source without waiting, and once it has arrived the drag goes to
// the frame's drop target: enter, moves, leave or drop. A drop that comes before the data is
// completed when the data arrives. Interface thread only.

#include "gui/window/drag_container.h"
#include "gui/window/drop_target.h"

#include <X11/Xlib.h>

#include <vector>

namespace Tovik {

class CXdndTarget {
public:
    static constexpr long kVersion = 5;

    CXdndTarget(Display* display, Window window, CDropTarget* dropTarget);
    // Marks the window as a drop target.
    void advertise();
    // True when the event belonged to a drag.
    bool handle(const XEvent& event);

private:
    enum class Offer { Nothing, Files, Text };

    void enter(const XClientMessageEvent& message);
    void position(const XClientMessageEvent& message);
    void leave();
    void drop(const XClientMessageEvent& message);
    void dataArrived(const XSelectionEvent& selection);
    void sendStatus();
    void sendFinished(bool accepted);
    void send(Window to, Atom type, long l1, long l2, long l3, long l4);
    int allowedEffect() const;
    Atom actionForEffect(int effect) const;
    void reset();

    Display* m_display;
    Window m_window;
    CDropTarget* m_dropTarget;
    Atom m_aware, m_enter, m_position, m_status, m_leave, m_drop, m_finished, m_selection, m_typeList;
    Atom m_copy, m_move, m_link, m_uriList, m_utf8Text, m_plainText, m_utf8String, m_property;

    Window m_source = 0;
    std::vector<Atom> m_types;
    Offer m_offer = Offer::Nothing;
    Atom m_offerType = 0;
    Atom m_action = 0;
    bool m_requested = false;
    bool m_entered = false; // the drop target has the drag
    bool m_dropPending = false;
    int m_effect = 0;
};

} // namespace Tovik
