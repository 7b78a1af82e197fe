// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A redraw that any thread may ask for: the request only raises an atomic flag, and the shared
// GUI timer turns it into the view's setDirty on the user-interface thread, the only thread that
// touches the frame. The views whose state the audio thread or a worker writes own one.

#include "gui/drawing/timer_object.h"
#include "gui/views/view.h"

#include <atomic>

namespace Tovik {

class CCrossThreadRedraw : public CTimerObject {
public:
    static constexpr int kPollPeriodMs = 25;

    explicit CCrossThreadRedraw(CView& view) : m_view(view) { startTimer(this, kPollPeriodMs, false); }
    ~CCrossThreadRedraw() override { stopTimer(this); }
    CCrossThreadRedraw(const CCrossThreadRedraw&) = delete;
    CCrossThreadRedraw& operator=(const CCrossThreadRedraw&) = delete;

    // Any thread.
    void request() { m_pending.store(true, std::memory_order_release); }
    bool isPending() const { return m_pending.load(std::memory_order_acquire); }

    void onTimer(int) override {
        if (m_pending.exchange(false, std::memory_order_acq_rel))
            m_view.setDirty(true);
    }

private:
    CView& m_view;
    std::atomic<bool> m_pending{false};
};

} // namespace Tovik
