// SPDX-License-Identifier: GPL-3.0-or-later
// The slot-amount target "Slot %i Amount": lets one matrix row modulate the strength of another
// (or of itself). Each handler makes ten, for slots 0 to 9, and deletes them with itself.
#pragma once

#include "engine/modulation/mod_interfaces.h"

#include <atomic>

class CModHandler;

// audio thread: get, set, add and apply.
class CMMSlotTarget final : public IModTarget {
public:
    // modulation is the owner's slotModulation entry of this slot.
    CMMSlotTarget(int slotIndex, std::atomic<float>* modulation, CModHandler* owner);

    const char* getName() override { return name; }
    const char* getId() override { return id; }
    // Both channels share the slot's one modulation value.
    float get(int) override { return modulation->load(std::memory_order_relaxed); }
    void set(float value, int) override { modulation->store(value, std::memory_order_relaxed); }
    // Adds, then clamps the sum to [-1, 1].
    void add(float value, int channel) override;
    // Writes the slot's effective amount into the owner's compiled matrix (next block).
    void apply() override;

    int getSlotIndex() const { return slotIndex; }

private:
    char id[64];
    char name[64];
    int slotIndex;
    std::atomic<float>* modulation;
    CModHandler* owner;
};
