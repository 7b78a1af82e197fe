// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry for the interface thread's edits of an instance's engine (its effect chains,
// modulation lists, samples, presets and previews) that come from neither input, a timer nor a
// notice, which pass the gate already: a drop answered later, a message box's answer, a host's
// call into the editor. An edit runs at once while the instance's edit gate passes; while a load
// or save on another thread holds it the edit waits, in the order asked, for the first delivery
// of this notice that passes the gate. So the interface thread never waits for a load, and no
// edit meets one. A waiting edit finds what it edits again when it runs (by pad and slot, never
// by a pointer the load may have freed).
#pragma once

#include "framework/nubra/interface_notice.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace Nubra {

class CInterfaceEdits final : public CInterfaceNotice {
public:
    // gate: the number of the instance's edit gate.
    explicit CInterfaceEdits(uint32_t gate);
    ~CInterfaceEdits() override;

    // Interface thread: true when the edit ran now, false when it waits.
    bool run(std::function<void()> edit);
    // Interface thread: runs what waits if the gate passes now (else it keeps waiting).
    void runWaiting();
    std::size_t waitingCount() const { return m_waiting.size(); }
    // What waits goes unrun (the instance is going).
    void discardWaiting() { m_waiting.clear(); }

protected:
    void deliverNotice() override { runWaiting(); }

private:
    uint32_t m_gate;
    std::deque<std::function<void()>> m_waiting;
    // Inside an edit this entry runs: an edit it asks for is part of it and runs at once.
    int m_running = 0;
};

} // namespace Nubra
