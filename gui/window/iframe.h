// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The platform window of a toolkit frame: one child window inside the host's editor window that
// receives mouse, keyboard and paint, copies the frame's offscreen bitmap to the screen and makes
// the native text edits and pop-up menus. The toolkit frame creates it with IFrame::create and
// releases it when it is destroyed. Interface thread only.

#include "gui/drawing/tovik_base_object.h"
#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

class IFrameEvents;
class IOSOptionMenu;
class IOSTextEdit;
class ITextEditCallback;

class IFrame : public CBaseObject {
public:
    // The window for a frame: an X11 child window of the given parent (an X11 window id carried
    // in the pointer); the offscreen window when there is no parent or no X server.
    static IFrame* create(IFrameEvents* frame, const CRect& size, void* parentWindow);

    // Each returns 1 on success unless said otherwise.
    // The window's top-left corner in screen coordinates.
    virtual int getPosition(CPoint& position) const = 0;
    // Resizes the window without moving it, then invalidates the rectangle.
    virtual int setSize(const CRect& size) = 0;
    // The window rectangle in its own coordinates.
    virtual int getSize(CRect& size) const = 0;
    // The pointer in view coordinates; 0 with the raw screen position without a window.
    virtual int getCurrentMouseLocation(CPoint& where) const = 0;
    // The buttons and modifiers held now (CButtonState bits).
    virtual int getCurrentMouseButtons(int& buttons) const = 0;
    virtual int setCursor(int type) = 0;
    // Asks for the repaint of a rectangle in view coordinates (scaled to host pixels here).
    virtual int invalidRect(const CRect& rect) = 0;
    // A native text edit over the callback's text rectangle, owned by the caller.
    virtual IOSTextEdit* createPlatformTextEdit(ITextEditCallback* callback) = 0;
    // A native pop-up menu for one showing; the caller releases it.
    virtual IOSOptionMenu* createPlatformOptionMenu() = 0;
    // The native window handle (an X11 window id in the pointer; null offscreen).
    virtual void* getPlatformWindow() const = 0;
    // Draws the frame into a new draw context on its offscreen bitmap.
    virtual int redraw() = 0;
    // Whether the window can be seen now: mapped, with every ancestor mapped, and not fully
    // covered. The frame draws nothing while it is not.
    virtual bool isShown() const { return true; }
    // Handles every event waiting for the window; returns how many. The host's run loop or
    // editor idle calls it; a window without events of its own has none.
    virtual int processEvents() { return 0; }
    // The descriptor the host's run loop can watch for the window's events; -1 when none.
    virtual int getEventDescriptor() const { return -1; }
};

} // namespace Tovik
