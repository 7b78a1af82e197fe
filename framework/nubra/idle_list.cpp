// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/idle_list.h"

#include <cstring>

namespace Nubra {

// Drives the idle calls of open editors from one timer, whose tick walks a locked list. add
// appends an entry and starts the timer if needed, remove only flags entries, and onTimer does the
// erasing and in the end stops the timer. Frame rate names are turned into timer periods here too.
int32_t framePeriodForName(const char* name) {
    if (name != nullptr) {
        for (const FrameRate& rate : kFrameRates) {
            if (std::strcmp(rate.name, name) == 0) {
                return rate.periodMs;
            }
        }
    }
    return IdleList::kDefaultPeriodMs;
}

IdleList::IdleList(CTimerService& timers) : m_timers(timers) {
    Core::createCriticalSection(&m_lock);
}

IdleList::~IdleList() {
    {
        Core::CScopedLock guard(&m_lock);
        if (m_timerId != 0) {
            m_timers.killTimer(m_timerId);
            m_timerId = 0;
        }
        m_entries.clear();
    }
    Core::deleteCriticalSection(&m_lock);
}

IdleList& IdleList::instance() {
    static IdleList list;
    return list;
}

void IdleList::timerProc(void* context, int32_t) {
    static_cast<IdleList*>(context)->onTimer();
}

void IdleList::startTimerLocked() {
    // A failed start leaves the identifier 0, so the next add tries again.
    m_timerId = m_timers.setTimer(m_period, &IdleList::timerProc, this);
}

void IdleList::add(IEditor* editor) {
    {
        Core::CScopedLock guard(&m_lock);
        m_entries.push_back({editor, false});
    }
    if (m_timerId == 0) {
        Core::CScopedLock guard(&m_lock);
        if (m_timerId == 0) {
            startTimerLocked();
        }
    }
}

void IdleList::remove(IEditor* editor) {
    Core::CScopedLock guard(&m_lock);
    for (Entry& entry : m_entries) {
        if (entry.editor == editor) {
            // Erasing here would invalidate the iterator in onTimer when an editor's idle closes
            // that same editor.
            entry.removed = true;
        }
    }
}

void IdleList::setPeriod(int32_t periodMs) {
    if (periodMs == m_period) {
        return;
    }
    // Stored before the restart because startTimerLocked reads it; with no timer running, the next
    // one started picks it up.
    m_period = periodMs;
    if (m_timerId != 0) {
        {
            Core::CScopedLock guard(&m_lock);
            m_timers.killTimer(m_timerId);
            m_timerId = 0;
        }
        Core::CScopedLock guard(&m_lock);
        startTimerLocked();
    }
}

void IdleList::onTimer() {
    if (!Core::tryEnterCriticalSection(&m_lock)) {
        return;
    }
    if (!m_entries.empty()) {
        // Erased before the walk, while no iterator is out; an entry flagged during the walk stays
        // until the next tick.
        m_entries.remove_if([](const Entry& entry) { return entry.removed; });
        // An editor's idle may close it (marking its entry) or open another (appending one).
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->editor != nullptr && !it->removed && it->editor->isOpen()) {
                it->editor->idle();
            }
        }
    } else if (m_timerId != 0) {
        // Reached a tick after the last entry was erased, since the erasing tick takes the other
        // branch. The zeroed identifier lets a later add start a timer again.
        m_timers.killTimer(m_timerId);
        m_timerId = 0;
    }
    Core::leaveCriticalSection(&m_lock);
}

int32_t IdleList::entryCount() const {
    Core::CScopedLock guard(const_cast<LockHandle*>(&m_lock));
    // Flagged entries still count until a tick erases them.
    return static_cast<int32_t>(m_entries.size());
}

} // namespace Nubra
