// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/frame_input.h"
#include "gui/window/x11_key_map.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Tovik;

namespace {

TEST(X11KeyMap, KeysymsBecomeToolkitCodes) {
    struct Case {
        unsigned long keysym;
        int code;
    };
    const Case cases[] = {
        {XK_BackSpace, 1}, {XK_Tab, 2},          {XK_ISO_Left_Tab, 2},
        {XK_Return, 4},    {XK_KP_Enter, 4},     {XK_Escape, 6},
        {XK_space, 7},     {XK_End, 9},          {XK_Left, 11},
        {XK_Down, 14},     {XK_Prior, 15},       {XK_Next, 16},
        {XK_Print, 20},    {XK_Delete, 22},      {XK_KP_0, 24},
        {XK_KP_9, 33},     {XK_KP_Multiply, 34}, {XK_KP_Divide, 39},
        {XK_F1, 40},       {XK_F5, 44},          {XK_F12, 51},
        {XK_Num_Lock, 52}, {XK_Shift_R, 54},     {XK_Control_L, 55},
        {XK_Alt_L, 56},    {XK_9, 57},           {XK_a, 0},
        {XK_8, 0},         {XK_F13, 0},          {XK_KP_Left, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolkitKeyForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    // Codes 8 and 19 never come from a window.
    for (unsigned long keysym = 0; keysym < 0x10000; ++keysym) {
        const int code = toolkitKeyForKeysym(keysym);
        ASSERT_NE(code, 8) << keysym;
        ASSERT_NE(code, 19) << keysym;
    }
}

TEST(X11KeyMap, StatesBecomeModifierAndButtonBits) {
    EXPECT_EQ(keyModifiersForState(ShiftMask | Mod1Mask | ControlMask | LockMask),
              kModifierShift | kModifierAlt | kModifierControl);
    EXPECT_EQ(keyModifiersForState(Mod2Mask), 0);
    EXPECT_EQ(buttonStateForState(Button1Mask | Button3Mask | ShiftMask), kLButton | kRButton | kShift);
    EXPECT_EQ(buttonStateForState(Button2Mask | ControlMask | Mod1Mask), kMButton | kControl | kAlt);
    struct Case {
        unsigned button;
        int bit;
    };
    for (const Case& c : {Case{1, kLButton}, Case{2, kMButton}, Case{3, kRButton}, Case{4, 0}, Case{5, 0},
                          Case{8, kButton4}, Case{9, kButton5}})
        EXPECT_EQ(buttonBitForButton(c.button), c.bit) << c.button;
}

} // namespace
