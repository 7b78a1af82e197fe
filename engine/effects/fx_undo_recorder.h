// SPDX-License-Identifier: GPL-3.0-or-later
// The undo steps an effect chain hands to the instrument's editor when a user edit changes its
// slots. The editor implements it and copies the data it is given; the chain records nothing
// while no editor is linked. Interface thread only.
#pragma once

#include <cstdint>

class CFXManager;

class IFXUndoRecorder {
public:
    // "assign FX <name>": slot snapshot of the slot before the assignment (null and 0 when the
    // slot was empty); the editor also reads the chain's open-editor slot.
    virtual void recordAssignFXUndo(CFXManager* chain, int32_t padIndex, int32_t slot, int32_t newEffectId,
                                    const void* slotSnapshot, int32_t snapshotSize) = 0;
    // "load FX channel strip": the incoming chain state and the chain snapshot before the load.
    virtual void recordFXChainUndo(CFXManager* chain, int32_t padIndex, const void* newState, int32_t newSize,
                                   const void* oldState, int32_t oldSize) = 0;
    // "swap fx slot": the chain snapshot before the edit; kind 0 swap, 1 move.
    virtual void recordSwapFXSlotUndo(CFXManager* chain, int32_t padIndex, int32_t firstSlot, int32_t secondSlot,
                                      const void* chainSnapshot, int32_t snapshotSize, int32_t kind) = 0;

protected:
    ~IFXUndoRecorder() = default;
};
