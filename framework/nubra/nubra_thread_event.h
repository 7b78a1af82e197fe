// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's event: one thread waits until another signals it, and the signaller may reset
// it for the next hand-over (the convolution effect's audio side and worker pass blocks with two
// of these). Unnamed: nothing opens an event from elsewhere.
#pragma once

#include "framework/core/threads.h"

#include <atomic>

namespace Nubra {

class Nubra_ThreadEvent {
public:
    Nubra_ThreadEvent() = default;
    virtual ~Nubra_ThreadEvent() = default;
    Nubra_ThreadEvent(const Nubra_ThreadEvent&) = delete;
    Nubra_ThreadEvent& operator=(const Nubra_ThreadEvent&) = delete;

    // Sets the signalled mark and the event.
    bool set();
    // Clears the signalled mark and the event.
    bool reset();
    // Sets only the mark: the next wait returns at once although the event is not set.
    void markSignalled() { m_signalled.store(true); }
    // Returns at once when the mark is set, else blocks in 50 ms slices until the event is set.
    void wait();

    bool isSignalled() const { return m_signalled.load(); }
    // No user of the system changes it; with it set a wait clears the signalled mark.
    void setAutoReset(bool autoReset) { m_autoReset.store(autoReset); }

private:
    Core::CManualResetEvent m_event;
    std::atomic<bool> m_signalled{false};
    std::atomic<bool> m_autoReset{false};
};

} // namespace Nubra
