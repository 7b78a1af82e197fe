// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The input rules every frame window shares, whatever delivers the events: points in host pixels
// become view coordinates, a button-down takes the focus and captures the mouse when the frame
// tracks it, a double click adds its bit, the first move after a leave arms the leave report,
// wheel deltas become notches with only the modifier bits, and keys the frame does not take go
// back to the host so its shortcuts keep working. Without an editor nothing reaches the frame.

#include "gui/window/frame_events.h"

namespace Tovik {

class IFrame;

// What the rules need of the platform window.
class IFrameWindowPort {
public:
    virtual bool hasFocus() const = 0;
    virtual void takeFocus() = 0;
    virtual void setMouseCapture(bool captured) = 0;
    // A key the frame did not handle (or that has no toolkit code), for the host's window.
    virtual void forwardKeyToHost(unsigned long platformKey, bool down) = 0;

protected:
    ~IFrameWindowPort() = default;
};

class CFrameInputDispatcher {
public:
    static constexpr float kWheelDeltaPerNotch = 120.0f;

    CFrameInputDispatcher(IFrameEvents* frame, IFrame* window, IFrameWindowPort* port)
        : m_frame(frame), m_window(window), m_port(port) {}

    // buttons: CButtonState bits held during the event, the pressed or released button included.
    void buttonDown(const CPoint& hostPoint, int buttons, bool doubleClick);
    void buttonUp(const CPoint& hostPoint, int buttons);
    void mouseMoved(const CPoint& hostPoint, int buttons);
    void mouseLeft();
    // delta in 1/120 notches, positive upward; modifiers as CButtonState bits.
    bool wheel(const CPoint& hostPoint, int delta, int modifiers);
    // code: toolkit key code (0 when the key has none); modifiers: CKeyModifier bits.
    bool key(bool down, std::uint8_t code, std::uint8_t modifiers, unsigned long platformKey);

private:
    bool active() const { return m_frame && m_frame->hasEditor(); }
    CPoint toView(const CPoint& hostPoint) const;

    IFrameEvents* m_frame;
    IFrame* m_window;
    IFrameWindowPort* m_port;
    bool m_tracking = false;
    bool m_captured = false;
};

} // namespace Tovik
