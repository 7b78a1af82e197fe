// SPDX-License-Identifier: GPL-3.0-or-later
// Window-less periodic timers for the interface thread, in place of the system's timer
// messages: whoever runs the user-interface loop calls dispatchDue, and tests drive the timers
// by hand with tick. Callbacks run on the thread that dispatches, never inside the service's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace Nubra {

class CTimerService {
public:
    using TimerProc = void (*)(void* context, int32_t timerId);

    CTimerService() = default;
    CTimerService(const CTimerService&) = delete;
    CTimerService& operator=(const CTimerService&) = delete;

    // Starts a timer; returns its identifier (never 0), or 0 for a period below 1 or no procedure.
    int32_t setTimer(int32_t periodMs, TimerProc proc, void* context);
    // Stops it; an unknown identifier is ignored. May be called from within a timer procedure.
    void killTimer(int32_t timerId);

    // Calls every timer whose period has passed by nowMs (a monotonic clock in milliseconds).
    void dispatchDue(int64_t nowMs);
    // Calls every running timer once, whatever its period: the manual driver of the tests.
    void tick();

    int32_t runningCount() const;
    // The period of a running timer, 0 when it is not running.
    int32_t periodOf(int32_t timerId) const;
    // The shortest period of the running timers, 0 when none runs: how often a loop that
    // dispatches them needs to step.
    int32_t shortestPeriod() const;

    // The library-wide service the editors' timers use.
    static CTimerService& shared();

private:
    struct Timer {
        int32_t id;
        int32_t periodMs;
        TimerProc proc;
        void* context;
        int64_t nextDueMs; // -1 until the first dispatch has seen it
    };
    void run(const std::vector<int32_t>& ids);

    mutable std::mutex m_mutex;
    std::vector<Timer> m_timers;
    int32_t m_nextId = 1;
};

} // namespace Nubra
