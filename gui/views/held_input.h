// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window input a frame could not hand to its views yet (its editor's instance was loading on
// another thread), kept in the order it came to be handed on once the load is done. Runs of moves
// are kept as their last one; beyond the capacity moves are dropped, presses and releases kept in
// place of the last move, so a drag still ends. Owned by the frame; interface thread only.

#include "gui/drawing/tovik_geometry.h"
#include "gui/window/frame_input.h"

#include <array>
#include <cstddef>

namespace Tovik {

struct HeldInputEvent {
    enum Kind { kMouseDown, kMouseUp, kMouseMoved, kMouseExited, kWheel, kKeyDown, kKeyUp };
    Kind kind = kMouseMoved;
    CPoint where;
    int buttons = 0;
    int axis = 0;
    float distance = 0.0f;
    CKeyCode key;

    static HeldInputEvent mouse(Kind kind, const CPoint& where, int buttons) {
        HeldInputEvent event;
        event.kind = kind;
        event.where = where;
        event.buttons = buttons;
        return event;
    }
    static HeldInputEvent wheel(const CPoint& where, int axis, float distance, int buttons) {
        HeldInputEvent event = mouse(kWheel, where, buttons);
        event.axis = axis;
        event.distance = distance;
        return event;
    }
    static HeldInputEvent keyEvent(Kind kind, const CKeyCode& key) {
        HeldInputEvent event;
        event.kind = kind;
        event.key = key;
        return event;
    }
};

class CHeldInput {
public:
    static constexpr std::size_t kCapacity = 128;

    void hold(const HeldInputEvent& event);
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    // Takes the oldest event; false when none is held.
    bool take(HeldInputEvent& event);

private:
    HeldInputEvent& at(std::size_t index) { return m_events[(m_first + index) % kCapacity]; }
    std::array<HeldInputEvent, kCapacity> m_events{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

} // namespace Tovik
