// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_error_trap.h"

namespace Tovik {

namespace {
bool g_trapped = false;

int recordError(Display*, XErrorEvent*) {
    g_trapped = true;
    return 0;
}
} // namespace

CX11ErrorTrap::CX11ErrorTrap(Display* display) : m_display(display) {
    XSync(m_display, False);
    g_trapped = false;
    m_previous = XSetErrorHandler(recordError);
}

CX11ErrorTrap::~CX11ErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

bool CX11ErrorTrap::failed() {
    XSync(m_display, False);
    return g_trapped;
}

} // namespace Tovik
