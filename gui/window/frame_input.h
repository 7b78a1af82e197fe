// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The codes that mouse, wheel and key input carry from the platform window to the frame: the
// button-state bits, the key record with its toolkit key codes and modifier bits, the cursor
// types and the mouse-down results. Shared by every frame window implementation and the views.

#include <cstdint>

namespace Tovik {

// Button state bits of the mouse and wheel operations.
enum CButtonState : int {
    kLButton = 0x02,
    kMButton = 0x04,
    kRButton = 0x08,
    kShift = 0x10,
    kControl = 0x20,
    kAlt = 0x40,
    kButton4 = 0x100,
    kButton5 = 0x200,
    kDoubleClick = 0x400,
};

// Results of a mouse-down: 1 means the view tracks the mouse, so the window captures it.
enum CMouseEventResult : int {
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    kMouseEventHandledNoTracking = 3,
};

// Modifier bits of a key record.
enum CKeyModifier : std::uint8_t {
    kModifierShift = 0x1,
    kModifierAlt = 0x2,
    kModifierControl = 0x8,
};

// Toolkit key codes; 0 is no key. 8 and 19 are never produced by a window (19, enter, only comes
// from a host that forwards key codes).
enum CVirtualKey : std::uint8_t {
    VKEY_NONE = 0,
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT, // 8: never produced
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER, // 19: never produced
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
    VKEY_NUMPAD0, // 24 .. 33
    VKEY_MULTIPLY = 34,
    VKEY_ADD,
    VKEY_SEPARATOR,
    VKEY_SUBTRACT,
    VKEY_DECIMAL,
    VKEY_DIVIDE,
    VKEY_F1 = 40, // 40 .. 51
    VKEY_NUMLOCK = 52,
    VKEY_SCROLL,
    VKEY_SHIFT,
    VKEY_CONTROL,
    VKEY_ALT,
    VKEY_DIGIT9 = 57,
};

struct CKeyCode {
    int character = 0;
    std::uint8_t virt = 0;
    std::uint8_t modifier = 0;
    bool operator==(const CKeyCode&) const = default;
};

// Cursor types of IFrame::setCursor; 0, 7 and every other value show the arrow.
enum CCursorType : int {
    kCursorDefault = 0,
    kCursorWait = 1,
    kCursorHSize = 2,
    kCursorVSize = 3,
    kCursorSizeAll = 4,
    kCursorNESWSize = 5,
    kCursorNWSESize = 6,
    kCursorNotAllowed = 8,
    kCursorHand = 9,
};

} // namespace Tovik
