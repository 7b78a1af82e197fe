// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/frame_messages.h"

namespace Tovik {

// Defines the message texts as single objects; the header's extern declarations, seen first, give
// these const pointers external linkage, without which other source files could not link to them.
const char* const kMsgPadMidiModeChanged = "kNotifyPadMidiModeChanged";
const char* const kMsgPadMidiChannelChanged = "kNotifyPadMidiChannelChanged";
const char* const kMsgPadMidiNoteChanged = "kNotifyPadMidiNoteChanged";
const char* const kMsgArpPatternChanged = "kNotifyArpPatternChanged";
const char* const kMsgTGPatternChanged = "kNotifyTGPatternChanged";
const char* const kNotifyPadSlimChanged = "kNotifyPadSlimChanged";
const char* const kMsgTambraFreezeChanged = "kNotifyTambraFreezeChanged";

} // namespace Tovik
