// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/frame_input_dispatcher.h"

#include "gui/window/frame_scaling.h"
#include "gui/window/iframe.h"

namespace Tovik {

CPoint CFrameInputDispatcher::toView(const CPoint& hostPoint) const {
    return unscalePoint(hostPoint, m_frame->getGuiScale());
}

void CFrameInputDispatcher::buttonDown(const CPoint& hostPoint, int buttons, bool doubleClick) {
    if (!active())
        return;
    if (!m_port->hasFocus())
        m_port->takeFocus();
    CPoint where = toView(hostPoint);
    const int state = doubleClick ? (buttons | kDoubleClick) : buttons;
    if (m_frame->onMouseDown(where, state) == kMouseEventHandled) {
        m_captured = true;
        m_port->setMouseCapture(true);
    }
}

void CFrameInputDispatcher::buttonUp(const CPoint& hostPoint, int buttons) {
    if (!active())
        return;
    CPoint where = toView(hostPoint);
    m_frame->onMouseUp(where, buttons);
    m_captured = false;
    m_port->setMouseCapture(false);
}

void CFrameInputDispatcher::mouseMoved(const CPoint& hostPoint, int buttons) {
    if (!active())
        return;
    m_tracking = true;
    CPoint where = toView(hostPoint);
    m_frame->onMouseMoved(where, buttons);
}

void CFrameInputDispatcher::mouseLeft() {
    if (!active() || !m_tracking)
        return;
    CPoint where;
    int buttons = 0;
    m_window->getCurrentMouseLocation(where);
    m_window->getCurrentMouseButtons(buttons);
    m_frame->onMouseExited(where, buttons);
    m_tracking = false;
}

bool CFrameInputDispatcher::wheel(const CPoint& hostPoint, int delta, int modifiers) {
    if (!active())
        return false;
    const float distance = float(delta) / kWheelDeltaPerNotch;
    const int buttons = modifiers & (kShift | kControl | kAlt);
    m_frame->onWheel(toView(hostPoint), distance, buttons);
    return true;
}

bool CFrameInputDispatcher::key(bool down, std::uint8_t code, std::uint8_t modifiers, unsigned long platformKey) {
    if (!active())
        return false;
    if (code != VKEY_NONE) {
        CKeyCode record{0, code, modifiers};
        const int result = down ? m_frame->onKeyDown(record) : m_frame->onKeyUp(record);
        if (result > 0)
            return true;
    }
    m_port->forwardKeyToHost(platformKey, down);
    return false;
}

} // namespace Tovik
