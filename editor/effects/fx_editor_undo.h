// SPDX-License-Identifier: GPL-3.0-or-later
// What an effect editor asks of the instrument's editor to keep an undo step of its own kind
// (an impulse load): the instrument's editor implements it, and the effect editor finds it as its
// frame's editor. The history hands the block back to the effect editor's applyImpulse.
// Interface thread.
#pragma once

#include <cstdint>

namespace Tovik {

class IFXEditorUndoRecorder {
public:
    // The record is pad index, slot index, block size (32-bit little-endian each), then the block.
    virtual void addEffectEditorUndoStep(int32_t padIndex, const uint8_t* record, int32_t size, const char* name) = 0;

protected:
    ~IFXEditorUndoRecorder() = default;
};

} // namespace Tovik
