// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the 128 MIDI controller numbers as the editor shows them: the number, a blank and
// the controller's name ("1 ModWheel").
#pragma once

#include <cstdint>

namespace Tovik {

inline constexpr int32_t kMidiControllerCount = 128;

// The row of the controller number, clamped to 0..127.
const char* midiControllerName(int32_t number);

} // namespace Tovik
