// SPDX-License-Identifier: GPL-3.0-or-later
// The notification messages the envelope and modulation pages send and answer; they are compared
// with isMessage (page_messages.h), by their text as well as by address.
#pragma once

#include "editor/pages/page_messages.h"

namespace Tovik {

// Sent by a preset list to its page after a load.
inline constexpr const char* kNotifyEnvelopePresetLoaded = "kNotifyEnvelopePresetLoaded";
inline constexpr const char* kNotifyTambraFreezeChanged = "kNotifyTambraFreezeChanged";

} // namespace Tovik
