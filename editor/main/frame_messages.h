// SPDX-License-Identifier: GPL-3.0-or-later
// The frame messages the editor's parts send one another, each one object for the whole program
// so that a receiver may tell them apart by pointer: the brackets around every change of many
// values at once (an undo or redo step, a preset or bank load — the instrument's own messages),
// what a MIDI settings or pattern step changed, and a pad view's slim state.
#pragma once

#include "instrument/state/state_keys.h"

namespace Tovik {

inline const char* const& kMsgPresetLoadStart = kPresetLoadStartMessage; // "kPresetLoadStart"
inline const char* const& kMsgPresetLoadDone = kPresetLoadDoneMessage;   // "kPresetLoadDone"

extern const char* const kMsgPadMidiModeChanged;    // "kNotifyPadMidiModeChanged"
extern const char* const kMsgPadMidiChannelChanged; // "kNotifyPadMidiChannelChanged"
extern const char* const kMsgPadMidiNoteChanged;    // "kNotifyPadMidiNoteChanged"
extern const char* const kMsgArpPatternChanged;     // "kNotifyArpPatternChanged"
extern const char* const kMsgTGPatternChanged;      // "kNotifyTGPatternChanged"
// A pad view's slim state changed (sent with the pad view).
extern const char* const kNotifyPadSlimChanged; // "kNotifyPadSlimChanged"
// A pad's sibling instrument was frozen or unfrozen (sent with the overlay that did it; the
// instrument's own notice of a state load carries the same text).
extern const char* const kMsgTambraFreezeChanged; // "kNotifyTambraFreezeChanged"

} // namespace Tovik
