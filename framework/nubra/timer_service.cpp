// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/timer_service.h"

#include <algorithm>

namespace Nubra {

int32_t CTimerService::setTimer(int32_t periodMs, TimerProc proc, void* context) {
    if (periodMs < 1 || proc == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    const int32_t id = m_nextId++;
    if (m_nextId <= 0) {
        m_nextId = 1;
    }
    m_timers.push_back({id, periodMs, proc, context, -1});
    return id;
}

void CTimerService::killTimer(int32_t timerId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == timerId; }),
                   m_timers.end());
}

void CTimerService::run(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
        TimerProc proc = nullptr;
        void* context = nullptr;
        {
            // A procedure run before may have killed this timer.
            std::lock_guard<std::mutex> guard(m_mutex);
            const auto found =
                std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id; });
            if (found == m_timers.end()) {
                continue;
            }
            proc = found->proc;
            context = found->context;
        }
        proc(context, id);
    }
}

void CTimerService::dispatchDue(int64_t nowMs) {
    std::vector<int32_t> due;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (Timer& t : m_timers) {
            if (t.nextDueMs < 0) {
                t.nextDueMs = nowMs + t.periodMs;
            } else if (nowMs >= t.nextDueMs) {
                // Late ticks are not caught up: one call, then the next period from now.
                t.nextDueMs = nowMs + t.periodMs;
                due.push_back(t.id);
            }
        }
    }
    run(due);
}

void CTimerService::tick() {
    std::vector<int32_t> all;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const Timer& t : m_timers) {
            all.push_back(t.id);
        }
    }
    run(all);
}

int32_t CTimerService::runningCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int32_t>(m_timers.size());
}

int32_t CTimerService::periodOf(int32_t timerId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const Timer& t : m_timers) {
        if (t.id == timerId) {
            return t.periodMs;
        }
    }
    return 0;
}

int32_t CTimerService::shortestPeriod() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    int32_t shortest = 0;
    for (const Timer& t : m_timers) {
        if (shortest == 0 || t.periodMs < shortest) {
            shortest = t.periodMs;
        }
    }
    return shortest;
}

CTimerService& CTimerService::shared() {
    static CTimerService service;
    return service;
}

} // namespace Nubra
