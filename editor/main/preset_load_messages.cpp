// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/preset_load_messages.h"

namespace Tovik {

// Defined once here, so every file that compares by pointer sees one address.
const char* const kMsgPresetLoadStart = "kPresetLoadStart";
const char* const kMsgPresetLoadDone = "kPresetLoadDone";

} // namespace Tovik
