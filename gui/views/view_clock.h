// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The millisecond clock the views read (frame ticks, editor message delay, animation timing).
// The system's steady clock unless a test installs its own.

#include <cstdint>

namespace Tovik {

using ViewClockFunction = uint32_t (*)();

// Milliseconds from the installed clock.
uint32_t viewTicks();
// Installs a clock; null restores the system's.
void setViewClock(ViewClockFunction clock);

} // namespace Tovik
