// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/x11_key_map.h"

#include "gui/window/frame_input.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace Tovik {

namespace {

// Translates X keysyms, event state masks and pointer button numbers into the toolkit's key codes
// and flag bits for the frame window's event handler. Keys go through a range check for the
// function keys, then a linear search of a table; modifiers and buttons are matched by mask or
// number. Nothing here keeps state, so calls may come in any order. Input without a counterpart
// gives VKEY_NONE or 0, and the caller decides what becomes of it.
struct KeyEntry {
    unsigned long keysym;
    std::uint8_t code;
};

// Keypad keys without Num Lock give the navigation codes, as the navigation block does. X has no
// key of its own for the print code (18): its Print key is the print-screen one (20).
constexpr KeyEntry kKeyTable[] = {
    {XK_BackSpace, VKEY_BACK},
    {XK_Tab, VKEY_TAB},
    {XK_ISO_Left_Tab, VKEY_TAB},
    {XK_Clear, VKEY_CLEAR},
    {XK_Return, VKEY_RETURN},
    {XK_KP_Enter, VKEY_RETURN},
    {XK_Pause, VKEY_PAUSE},
    {XK_Escape, VKEY_ESCAPE},
    {XK_space, VKEY_SPACE},
    {XK_End, VKEY_END},
    {XK_Home, VKEY_HOME},
    {XK_Left, VKEY_LEFT},
    {XK_Up, VKEY_UP},
    {XK_Right, VKEY_RIGHT},
    {XK_Down, VKEY_DOWN},
    {XK_Prior, VKEY_PAGEUP},
    {XK_Next, VKEY_PAGEDOWN},
    {XK_Select, VKEY_SELECT},

    {XK_Print, VKEY_SNAPSHOT},
    {XK_Insert, VKEY_INSERT},
    {XK_Delete, VKEY_DELETE},
    {XK_Help, VKEY_HELP},
    {XK_KP_0, VKEY_NUMPAD0},
    {XK_KP_1, VKEY_NUMPAD0 + 1},
    {XK_KP_2, VKEY_NUMPAD0 + 2},
    {XK_KP_3, VKEY_NUMPAD0 + 3},
    {XK_KP_4, VKEY_NUMPAD0 + 4},
    {XK_KP_5, VKEY_NUMPAD0 + 5},
    {XK_KP_6, VKEY_NUMPAD0 + 6},
    {XK_KP_7, VKEY_NUMPAD0 + 7},
    {XK_KP_8, VKEY_NUMPAD0 + 8},
    {XK_KP_9, VKEY_NUMPAD0 + 9},
    {XK_KP_Multiply, VKEY_MULTIPLY},
    {XK_KP_Add, VKEY_ADD},
    {XK_KP_Separator, VKEY_SEPARATOR},
    {XK_KP_Subtract, VKEY_SUBTRACT},
    {XK_KP_Decimal, VKEY_DECIMAL},
    {XK_KP_Divide, VKEY_DIVIDE},
    {XK_KP_Home, VKEY_HOME},
    {XK_KP_End, VKEY_END},
    {XK_KP_Left, VKEY_LEFT},
    {XK_KP_Up, VKEY_UP},
    {XK_KP_Right, VKEY_RIGHT},
    {XK_KP_Down, VKEY_DOWN},
    {XK_KP_Prior, VKEY_PAGEUP},
    {XK_KP_Next, VKEY_PAGEDOWN},
    {XK_KP_Insert, VKEY_INSERT},
    {XK_KP_Delete, VKEY_DELETE},
    {XK_KP_Begin, VKEY_CLEAR},
    {XK_Num_Lock, VKEY_NUMLOCK},
    {XK_Scroll_Lock, VKEY_SCROLL},
    {XK_Shift_L, VKEY_SHIFT},
    {XK_Shift_R, VKEY_SHIFT},
    {XK_Control_L, VKEY_CONTROL},
    {XK_Control_R, VKEY_CONTROL},
    {XK_Alt_L, VKEY_ALT},
    {XK_Alt_R, VKEY_ALT},
    {XK_9, VKEY_DIGIT9},
};

// In kStateTable mask is a bit to test, in kButtonTable a button number to compare for equality.
struct BitEntry {
    unsigned mask;
    int bit;
};

constexpr BitEntry kStateTable[] = {
    {Button1Mask, kLButton}, {Button2Mask, kMButton}, {Button3Mask, kRButton},
    {ShiftMask, kShift},     {ControlMask, kControl}, {Mod1Mask, kAlt},
};

// Buttons 8 and 9 have no bit in the X state, so only their own press and release can report them.
constexpr BitEntry kButtonTable[] = {
    {Button1, kLButton}, {Button2, kMButton}, {Button3, kRButton}, {8, kButton4}, {9, kButton5},
};

} // namespace

std::uint8_t toolkitKeyForKeysym(unsigned long keysym) {
    // Function keysyms are consecutive: XK_F3 is XK_F1 + 2 and gives VKEY_F1 + 2.
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return std::uint8_t(VKEY_F1 + (keysym - XK_F1));
    for (const KeyEntry& entry : kKeyTable)
        if (entry.keysym == keysym)
            return entry.code;
    // Letters end here; the frame passes the keysym on beside the code, so the key is still known.
    return VKEY_NONE;
}

std::uint8_t keyModifiersForState(unsigned state) {
    std::uint8_t modifiers = 0;
    if (state & ShiftMask)
        modifiers |= kModifierShift;
    if (state & Mod1Mask)
        modifiers |= kModifierAlt;
    if (state & ControlMask)
        modifiers |= kModifierControl;
    return modifiers;
}

int buttonStateForState(unsigned state) {
    int buttons = 0;
    // X gives the state from just before the event, so the frame adds a pressed button's bit and
    // clears a released one's. Button1Mask with ShiftMask gives kLButton | kShift.
    for (const BitEntry& entry : kStateTable)
        if (state & entry.mask)
            buttons |= entry.bit;
    return buttons;
}

int buttonBitForButton(unsigned button) {
    for (const BitEntry& entry : kButtonTable)
        if (entry.mask == button)
            return entry.bit;
    // The frame drops a press or release that gets 0.
    return 0;
}

} // namespace Tovik
