// SPDX-License-Identifier: GPL-3.0-or-later
// The frame messages that bracket every change of many values at once (an undo or redo step, a
// preset or bank load): the main frame empties its missing-sample list at the start and shows
// what was missing at the end. Compared by pointer.
#pragma once

namespace Tovik {

extern const char* const kMsgPresetLoadStart; // "kPresetLoadStart"
extern const char* const kMsgPresetLoadDone;  // "kPresetLoadDone"

} // namespace Tovik
