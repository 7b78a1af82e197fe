// SPDX-License-Identifier: GPL-3.0-or-later
// How the drum-pad controller hands a pad-setting change to the undo history before it applies
// it: the undo steps implement this and the editor installs it on the controller. Called on the
// interface thread, only while the controller's record-undo flag is set.
#pragma once

#include <cstdint>

namespace Tovik {

enum class PadSetting : int32_t {
    midiMode,
    midiChannel,
    drumKitNote,
    output,
};

class IPadSettingUndoRecorder {
public:
    // stepName is the step's shown name ("MIDI mode changed", "Pad Output changed", ...).
    virtual void recordPadSetting(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue,
                                  const char* stepName) = 0;
    // One step for every pad: count values each, in pad order.
    virtual void recordAllPadsSetting(PadSetting setting, const int32_t* oldValues, const int32_t* newValues,
                                      int32_t count, const char* stepName) = 0;

protected:
    ~IPadSettingUndoRecorder() = default;
};

} // namespace Tovik
