// SPDX-License-Identifier: GPL-3.0-or-later
// What the single-effect preset list asks of the instrument's editor before it changes an
// effect: an undo step holding the effect's state, pad, slot and preset name. The instrument's
// editor implements it; a list whose frame has no such editor records nothing. Interface thread.
#pragma once

#include <cstdint>

class CInsertFX;

namespace Tovik {

class IFXPresetUndoRecorder {
public:
    // path may be empty (the default settings); at most 254 characters of it are kept.
    virtual void recordFXPresetUndo(CInsertFX* effect, int32_t padIndex, const char* path, const char* stepName) = 0;

protected:
    ~IFXPresetUndoRecorder() = default;
};

} // namespace Tovik
