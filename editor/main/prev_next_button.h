// SPDX-License-Identifier: GPL-3.0-or-later
// One of the main window's three all-pads sample buttons: an action button that names what it
// does in the frame's hint area while the pointer is over it. Built by the editor's view tree.
#pragma once

#include "gui/views/action_button.h"

class CPrevNextHandlerButton : public Tovik::Tovik_ActionButton {
public:
    CPrevNextHandlerButton(const Tovik::CRect& size, CControlListener* listener, int32_t tag, Tovik::CBitmap* bitmap,
                           int32_t stateHeight, bool fade, float fadeSpeed);

    int onMouseMoved(Tovik::CPoint& where, const int& buttons) override;

    // The hint of a global handler's tag; null for another tag.
    static const char* hintForTag(int32_t tag);
};
