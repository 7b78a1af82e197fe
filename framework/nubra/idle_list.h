// SPDX-License-Identifier: GPL-3.0-or-later
// Regular idle time for every open editor of the library, independent of the host: one list of
// editors and one timer that, at each tick, lets every open one idle. Editors add themselves
// when opened and remove themselves when closed or destroyed. Interface thread.
#pragma once

#include "framework/core/locks.h"
#include "framework/nubra/editor_interface.h"
#include "framework/nubra/frame_rates.h"
#include "framework/nubra/timer_service.h"

#include <cstdint>
#include <list>

namespace Nubra {

class IdleList {
public:
    static constexpr int32_t kDefaultPeriodMs = 25;

    explicit IdleList(CTimerService& timers = CTimerService::shared());
    virtual ~IdleList();
    IdleList(const IdleList&) = delete;
    IdleList& operator=(const IdleList&) = delete;

    // Appends the editor and starts the timer when none runs.
    void add(IEditor* editor);
    // Marks the editor's entries; the next tick erases them.
    void remove(IEditor* editor);
    // Restarts a running timer with the new period.
    void setPeriod(int32_t periodMs);
    int32_t getPeriod() const { return m_period; }
    // One tick: skipped when the list is busy; stops the timer once the list is empty.
    void onTimer();

    bool timerRunning() const { return m_timerId != 0; }
    int32_t entryCount() const;

    // The one list of the library.
    static IdleList& instance();

private:
    struct Entry {
        IEditor* editor;
        bool removed;
    };
    static void timerProc(void* context, int32_t timerId);
    void startTimerLocked();

    std::list<Entry> m_entries;
    LockHandle m_lock = nullptr;
    int32_t m_period = kDefaultPeriodMs;
    int32_t m_timerId = 0;
    CTimerService& m_timers;
};

static_assert(kFrameRates[kDefaultFrameRate].periodMs == IdleList::kDefaultPeriodMs,
              "the idle list starts at the default rate");

// The frame period of a "TargetFPS" preference name; a missing or unknown name counts as the
// default rate's.
int32_t framePeriodForName(const char* name);

} // namespace Nubra
