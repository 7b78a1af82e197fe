// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The owner interface of controls (pages, editors, dialogs): told of user value changes and edit
// gestures, and offered modifier clicks before the control sees them.

namespace Tovik {
class CView;
}

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // After a control changed its value through the user.
    virtual void valueChanged(Tovik::CView* control) = 0;
    // A click with shift, control or alt held; non-zero takes it away from the control.
    virtual int controlModifierClicked(Tovik::CView* /*control*/, int /*buttons*/) { return 0; }
    virtual void controlBeginEdit(Tovik::CView* /*control*/) {}
    virtual void controlEndEdit(Tovik::CView* /*control*/) {}
};

namespace Tovik {
// The listener of a view that is a control; null for any other view.
CControlListener* controlListenerOf(CView* view);
} // namespace Tovik
