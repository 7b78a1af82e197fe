// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_error_trap.h"

#include <algorithm>
#include <vector>

namespace Tovik {

int handleX11Error(Display* display, XErrorEvent* error);

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Interface thread only, like every request of ours.
std::vector<Display*> g_ownConnections;
CX11ErrorTrap* g_innermostTrap = nullptr;
int g_users = 0;
ErrorHandler g_before = nullptr;

bool isOwn(Display* display) {
    return std::find(g_ownConnections.begin(), g_ownConnections.end(), display) != g_ownConnections.end();
}

void beginUse() {
    // Put in place again at every use: a host may have put its own in place meanwhile, which
    // then is the one that other connections' errors go on to.
    const ErrorHandler current = XSetErrorHandler(handleX11Error);
    if (current != handleX11Error)
        g_before = current;
    ++g_users;
}

void endUse() {
    if (--g_users > 0)
        return;
    // Only our own handler is taken out: one the host put in place since stays.
    const ErrorHandler current = XSetErrorHandler(g_before);
    if (current != handleX11Error)
        XSetErrorHandler(current);
    g_before = nullptr;
}

// Waits for the server's answers only while a request has none yet: once the last request is
// answered its error, if any, has been handled, and another round trip would learn nothing.
void settle(Display* display) {
    if (LastKnownRequestProcessed(display) != NextRequest(display) - 1)
        XSync(display, False);
}

} // namespace

int handleX11Error(Display* display, XErrorEvent* error) {
    for (CX11ErrorTrap* trap = g_innermostTrap; trap != nullptr; trap = trap->m_outer) {
        if (trap->m_display == display) {
            trap->m_failed = true;
            return 0;
        }
    }
    if (isOwn(display))
        return 0;
    return g_before != nullptr ? g_before(display, error) : 0;
}

CX11ErrorTrap::CX11ErrorTrap(Display* display) : m_display(display), m_outer(nullptr) {
    // Our handler goes in before the wait, so that an error of an earlier request of ours met
    // there is not the default handler's; one of another connection still goes on to the host's.
    beginUse();
    settle(m_display);
    m_outer = g_innermostTrap;
    g_innermostTrap = this;
    m_failed = false;
}

CX11ErrorTrap::~CX11ErrorTrap() {
    settle(m_display);
    // Traps end in the reverse order of their start.
    g_innermostTrap = m_outer;
    endUse();
}

bool CX11ErrorTrap::failed() {
    settle(m_display);
    return m_failed;
}

void CX11OwnConnections::adopt(Display* display) {
    if (display == nullptr || isOwn(display))
        return;
    beginUse();
    g_ownConnections.push_back(display);
}

void CX11OwnConnections::close(Display* display) {
    if (display == nullptr)
        return;
    const bool own = isOwn(display);
    XCloseDisplay(display);
    if (!own)
        return;
    g_ownConnections.erase(std::find(g_ownConnections.begin(), g_ownConnections.end(), display));
    endUse();
}

} // namespace Tovik
