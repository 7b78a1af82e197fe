// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The update session's clock for its tests: it reads whatever times the test sets, so that a
// day's wait or a timeout is a change of a field, never a wait on the machine's time.

#include "services/update/pyxen_session.h"

#include <cstdint>

namespace testing_support {

class CManualClock : public Pyxen::ISessionClock {
public:
    uint64_t tickMs() override { return ms; }
    uint64_t secondsSinceEpoch() override { return seconds; }
    uint64_t ms = 5000;
    uint64_t seconds = 2000000000;
};

} // namespace testing_support
