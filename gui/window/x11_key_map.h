// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// X11 key symbols, modifier masks and pointer buttons in the toolkit's terms: the toolkit key code
// of a key (0 for keys the frame never sees, letters among them), the key record's modifier bits
// and the button-state bits of an event's state.

#include <cstdint>

namespace Tovik {

std::uint8_t toolkitKeyForKeysym(unsigned long keysym);
// From an X event's modifier state: shift, alt (Mod1) and control.
std::uint8_t keyModifiersForState(unsigned state);
// From an X event's state: the buttons and modifiers held (CButtonState bits).
int buttonStateForState(unsigned state);
// The CButtonState bit of an X pointer button (1 left, 2 middle, 3 right, 8 and 9 the extra
// buttons); 0 for the wheel and unknown buttons.
int buttonBitForButton(unsigned button);

} // namespace Tovik
