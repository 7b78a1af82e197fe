// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_error_trap.h"

namespace Tovik {

namespace {
bool g_trapped = false;

int recordError(Display*, XErrorEvent*) {
    g_trapped = true;
    return 0;
}

// Waits for the server's answers only while a request has none yet: once the last request is
// answered its error, if any, has been handled, and another round trip would learn nothing.
void settle(Display* display) {
    if (LastKnownRequestProcessed(display) != NextRequest(display) - 1)
        XSync(display, False);
}
} // namespace

CX11ErrorTrap::CX11ErrorTrap(Display* display) : m_display(display) {
    settle(m_display);
    g_trapped = false;
    m_previous = XSetErrorHandler(recordError);
}

CX11ErrorTrap::~CX11ErrorTrap() {
    settle(m_display);
    XSetErrorHandler(m_previous);
}

bool CX11ErrorTrap::failed() {
    settle(m_display);
    return g_trapped;
}

} // namespace Tovik
