// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a frame window calls on the toolkit frame that owns it: the input operations with their
// button and key conventions, the drag operations, drawing, and the few editor facts (GUI scale,
// editor rectangle) that turn host pixels into view coordinates. The toolkit's CFrame implements
// it; the window layer's tests use a recording double.

#include "gui/drawing/draw_context.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/window/frame_input.h"

namespace Tovik {

class CDragContainer;

class IFrameEvents : public IDrawContextFrame {
public:
    // Points are in view coordinates; buttons are CButtonState bits. A mouse-down that returns
    // kMouseEventHandled captures the mouse until the next button-up.
    virtual int onMouseDown(CPoint& where, const int& buttons) = 0;
    virtual int onMouseUp(CPoint& where, const int& buttons) = 0;
    virtual int onMouseMoved(CPoint& where, const int& buttons) = 0;
    virtual int onMouseExited(CPoint& where, const int& buttons) = 0;
    // Distance in wheel notches (negative downward); buttons carry only the modifier bits.
    virtual bool onWheel(const CPoint& where, const float& distance, const int& buttons) = 0;
    // A result above 0 means handled.
    virtual int onKeyDown(CKeyCode& key) = 0;
    virtual int onKeyUp(CKeyCode& key) = 0;

    virtual bool onDrop(CDragContainer* drag, const CPoint& where) = 0;
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where) = 0;
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where) = 0;
    virtual void onDragMove(CDragContainer* drag, const CPoint& where) = 0;

    // Draws the frame's views into the context (the frame's offscreen bitmap).
    virtual void draw(CDrawContext* context) = 0;

    // Whether the frame has an editor; without one the window ignores every message.
    virtual bool hasEditor() const = 0;
    // The editor's GUI scale factor (host pixels per view unit); 1 without an editor.
    virtual double getGuiScale() const = 0;
    // The editor's rectangle in host pixels; false when the frame has no editor.
    virtual bool getEditorRect(CRect& rect) const = 0;
};

} // namespace Tovik
