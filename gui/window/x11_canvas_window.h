// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small X11 window that the window layer draws itself with the toolkit's canvas: a text edit
// over a field, or one level of a pop-up menu. It owns a bitmap, its canvas and a draw context
// over them; show() copies the bitmap to the window. Interface thread only.

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/drawing/win32_bitmap.h"
#include "gui/window/screen_image.h"

#include <X11/Xlib.h>

#include <memory>

namespace Tovik {

class CX11CanvasWindow {
public:
    // overrideRedirect: a pop-up on the root window that no window manager moves or decorates.
    CX11CanvasWindow(Display* display, Window parent, int x, int y, int width, int height, bool overrideRedirect,
                     long eventMask);
    ~CX11CanvasWindow();
    CX11CanvasWindow(const CX11CanvasWindow&) = delete;
    CX11CanvasWindow& operator=(const CX11CanvasWindow&) = delete;

    Window window() const { return m_window; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int rootX, int rootY) const;
    // Draws into the bitmap, origin at the window's top-left.
    CDrawContext& context() { return *m_context; }
    // Copies the bitmap to the window.
    void show();
    // Forgets the window without destroying it (its display has gone).
    void detach() { m_display = nullptr; }

private:
    Display* m_display;
    Window m_window = 0;
    GC m_gc = nullptr;
    Visual* m_visual = nullptr;
    int m_depth = 24;
    int m_x, m_y, m_width, m_height;
    CWin32Bitmap m_bitmap;
    CVectorCanvas m_canvas;
    CDrawContext* m_context = nullptr;
    CScreenImage m_screen;
};

} // namespace Tovik
