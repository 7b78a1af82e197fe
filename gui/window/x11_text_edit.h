// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The native text edit of the X11 frame: a child window over the field, drawn with the
// toolkit's default font at the field's font size in its colours, with the selection, the caret
// and horizontal scrolling. Keys reach it through the frame window, which keeps the keyboard
// while the edit is open.

#include "gui/window/text_edit_control.h"
#include "gui/window/x11_canvas_window.h"

#include <memory>

namespace Tovik {

class CTextEditX11 : public CTextEditControl {
public:
    CTextEditX11(Display* display, Window frameWindow, ITextEditCallback* callback);
    ~CTextEditX11() override;

    Window window() const { return m_surface ? m_surface->window() : 0; }
    void expose() override { draw(); }
    void destroyNative() override { m_surface.reset(); }

protected:
    void changed() override { draw(); }

private:
    void draw();

    CColor m_back;
    CColor m_font;
    std::unique_ptr<CX11CanvasWindow> m_surface;
};

} // namespace Tovik
