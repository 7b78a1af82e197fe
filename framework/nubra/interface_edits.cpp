// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_edits.h"

#include "framework/nubra/interface_gate.h"

#include <utility>

namespace Nubra {

// Runs edits at once or queues them, keeping the order asked. run tries the gate itself; when it
// is closed, the edit joins m_waiting and a notice is posted, whose delivery comes back through
// runWaiting.
CInterfaceEdits::CInterfaceEdits(uint32_t gate) : m_gate(gate) {
    // Delivered whatever gate is in scope: the edit gate is tried by the delivery itself.
    const CInterfaceGateScope ungated(CInterfaceGate::kNone);
    watch();
}

CInterfaceEdits::~CInterfaceEdits() {
    unwatch();
}

bool CInterfaceEdits::run(std::function<void()> edit) {
    if (!edit)
        return true;
    if (m_running == 0 && !m_waiting.empty())
        runWaiting();
    // Edits left here mean that runWaiting found the gate closed and has already posted; the new
    // one queues behind them even if the gate has opened since.
    if (m_running == 0 && !m_waiting.empty()) {
        m_waiting.push_back(std::move(edit));
        return false;
    }
    const CInterfaceGatePass pass(m_gate);
    if (!pass.isOpen()) {
        m_waiting.push_back(std::move(edit));
        post();
        return false;
    }
    ++m_running;
    edit();
    --m_running;
    return true;
}

void CInterfaceEdits::runWaiting() {
    if (m_waiting.empty() || m_running > 0)
        return;
    const CInterfaceGatePass pass(m_gate);
    if (!pass.isOpen()) {
        post();
        return;
    }
    ++m_running;
    while (!m_waiting.empty()) {
        std::function<void()> edit = std::move(m_waiting.front());
        // Removed before it runs, so the edit may itself call discardWaiting without upsetting the
        // loop.
        m_waiting.pop_front();
        edit();
    }
    --m_running;
}

} // namespace Nubra
