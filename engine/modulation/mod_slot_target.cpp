// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_slot_target.h"

#include "engine/modulation/mod_handler.h"

#include <algorithm>
#include <cstdio>

// Accumulates modulation for one slot in a value the handler owns, then has the handler apply it;
// slot 0 gets id "MMSLOT0" but name "Slot 1 Amount".
CMMSlotTarget::CMMSlotTarget(int slotIndex, std::atomic<float>* modulation, CModHandler* owner)
    : slotIndex(slotIndex), modulation(modulation), owner(owner) {
    std::snprintf(id, sizeof(id), "MMSLOT%i", slotIndex);
    std::snprintf(name, sizeof(name), "Slot %i Amount", slotIndex + 1);
}

void CMMSlotTarget::add(float value, int) {
    const float sum = modulation->load(std::memory_order_relaxed) + value;
    // Clamped after each add, so order can matter: 0.8 + 0.5 - 0.5 ends at 0.5.
    modulation->store(std::clamp(sum, -1.0f, 1.0f), std::memory_order_relaxed);
}

void CMMSlotTarget::apply() {
    owner->applySlotModulation(slotIndex);
}
