// SPDX-License-Identifier: GPL-3.0-or-later
// The notification messages the envelope and modulation pages send and answer. Messages are
// shared constant texts; a build may keep one copy of a text per library, so they are compared
// by their text as well as by address.
#pragma once

#include <cstring>

namespace Tovik {

// Sent by a preset list to its page after a load.
inline constexpr const char* kNotifyEnvelopePresetLoaded = "kNotifyEnvelopePresetLoaded";
inline constexpr const char* kNotifyTambraFreezeChanged = "kNotifyTambraFreezeChanged";

inline bool isMessage(const char* message, const char* expected) {
    return message == expected || (message != nullptr && expected != nullptr && std::strcmp(message, expected) == 0);
}

} // namespace Tovik
