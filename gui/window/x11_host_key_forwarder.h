// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sends the keys the frame's views leave to the host's top-level window, where a toolkit takes its
// shortcuts. Only keys the X server delivered go, each once: a key another client sent to the
// frame's window (a host handing its window's keys on to ours) was that client's first, and sending
// it back would start the two windows passing the key round for as long as no other input comes.
// The top-level window is found at the first key after the window is (re)parented, and our place
// in it after it moves, not per key. Owned by the frame window, whose connection, window and list
// of ancestors it borrows. Interface thread only.

#include <X11/Xlib.h>

#include <vector>

namespace Tovik {

class CX11HostKeyForwarder {
public:
    // ancestors: the windows above ours up to the one under the root, nearest first.
    CX11HostKeyForwarder(Display* display, Window window, Window parent, const std::vector<Window>& ancestors)
        : m_display(display), m_window(window), m_parent(parent), m_ancestors(ancestors) {}

    // key: an event of the frame's window that its views left.
    void forward(const XKeyEvent& key);
    // The chain of windows above ours changed: the top-level window may be another.
    void reparented() {
        m_top = 0;
        m_placed = false;
    }
    // Our window or one above it moved: our place in the top-level window may be another.
    void moved() { m_placed = false; }

private:
    Window findTopLevel() const;

    Display* m_display;
    Window m_window;
    Window m_parent;
    const std::vector<Window>& m_ancestors;
    Window m_top = 0;
    bool m_placed = false;
    int m_x = 0, m_y = 0; // our window's origin in the top-level window
};

} // namespace Tovik
