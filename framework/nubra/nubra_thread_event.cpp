// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/nubra_thread_event.h"

namespace Nubra {

// Keeps the signalled mark beside the manual-reset event; reset clears the mark first, and wait
// consults both.
bool Nubra_ThreadEvent::set() {
    return m_event.set(&m_signalled);
}

bool Nubra_ThreadEvent::reset() {
    m_signalled.store(false);
    return m_event.reset();
}

void Nubra_ThreadEvent::wait() {
    Core::waitForEvent(m_event, m_signalled, m_autoReset);
}

} // namespace Nubra
