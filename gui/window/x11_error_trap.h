// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// X errors never end the host's process. Xlib has one error handler for the whole process, and its
// default one exits; the host may have put its own in place. While we have our own handler in
// place, an error on one of our own connections (each editor window opens one) is ours: a trap
// open on that connection records it, and otherwise it is dropped, since a request of ours failing
// (its window destroyed by the host first, say) leaves nothing to repair. Errors on any other
// connection go on to the handler that was in place before ours, which is back when our last
// connection and trap are gone. Interface thread only.

#include <X11/Xlib.h>

namespace Tovik {

// Catches the X errors of a few requests (a host window id that is already gone, a window that
// cannot be made) to tell whether they failed. Also on a connection that is not ours.
class CX11ErrorTrap {
public:
    explicit CX11ErrorTrap(Display* display);
    ~CX11ErrorTrap();
    CX11ErrorTrap(const CX11ErrorTrap&) = delete;
    CX11ErrorTrap& operator=(const CX11ErrorTrap&) = delete;

    // Waits for the server to answer the requests so far; true when one of them failed.
    bool failed();

private:
    Display* m_display;
    CX11ErrorTrap* m_outer;
    bool m_failed = false;

    friend int handleX11Error(Display* display, XErrorEvent* error);
};

// The connections the editor opens for itself.
class CX11OwnConnections {
public:
    // From here on no error on the connection reaches another handler.
    static void adopt(Display* display);
    // Closes the connection (its last errors are still ours), then lets it go.
    static void close(Display* display);
};

} // namespace Tovik
