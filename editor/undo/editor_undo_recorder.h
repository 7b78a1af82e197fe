// SPDX-License-Identifier: GPL-3.0-or-later
// How the drum-pad controller hands the pages' preset loads and pastes to the undo history just
// before they change a pad: the undo steps implement this and the undo session installs it on
// the controller. Interface thread.
#pragma once

#include <cstdint>

namespace Tovik {

class IPresetUndoRecorder {
public:
    // envelope 0 amplitude, 1 filter, 2 pitch; path is the preset file about to be loaded.
    virtual void recordEnvelopePresetUndo(int32_t pad, int32_t envelope, const char* path) = 0;
    // One step of plain values of pad-local parameters; name is the step's shown name.
    virtual void recordParameterValuesUndo(const char* name, int32_t pad, const int32_t* indices, const float* after,
                                           const float* before, int32_t count) = 0;

protected:
    ~IPresetUndoRecorder() = default;
};

} // namespace Tovik
