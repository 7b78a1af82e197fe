// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/view_clock.h"

#include "gui/drawing/timer_object.h"

#include <atomic>

namespace Tovik {

namespace {
// Keeps the installed clock in one atomic pointer, which viewTicks reads on each call and
// setViewClock replaces; null selects getTicks.
std::atomic<ViewClockFunction> g_clock{nullptr};
}

uint32_t viewTicks() {
    const ViewClockFunction clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : getTicks();
}

void setViewClock(ViewClockFunction clock) {
    g_clock.store(clock, std::memory_order_release);
}

} // namespace Tovik
