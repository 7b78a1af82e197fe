// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Catches the X errors of a few requests (a host window id that is already gone, a window that
// cannot be made) instead of letting Xlib's default handler end the host's process. The previous
// handler is back when the trap ends. Interface thread only.

#include <X11/Xlib.h>

namespace Tovik {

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
    int (*m_previous)(Display*, XErrorEvent*);
};

} // namespace Tovik
