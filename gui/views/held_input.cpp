// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/held_input.h"

namespace Tovik {

// Keeps events in a ring: hold writes behind the newest, merging a move into a move just before
// it, and take reads the oldest and advances the head.
void CHeldInput::hold(const HeldInputEvent& event) {
    HeldInputEvent* last = m_count > 0 ? &at(m_count - 1) : nullptr;
    if (last != nullptr && last->kind == HeldInputEvent::kMouseMoved && event.kind == HeldInputEvent::kMouseMoved) {
        *last = event;
        return;
    }
    if (m_count < kCapacity) {
        at(m_count++) = event;
        return;
    }
    // The ring is full here, so last cannot be null.
    if (event.kind != HeldInputEvent::kMouseMoved && last->kind == HeldInputEvent::kMouseMoved)
        *last = event;
}

bool CHeldInput::take(HeldInputEvent& event) {
    if (m_count == 0)
        return false;
    event = m_events[m_first];
    m_first = (m_first + 1) % kCapacity;
    --m_count;
    return true;
}

} // namespace Tovik
