// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in frame for the draw-context tests: a small in-memory surface with a canvas over it,
// handed to contexts as a frame's canvas would be.

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include "tests/gui/drawing/test_surface.h"

namespace test_gui {

class CTestFrame : public Tovik::IDrawContextFrame {
public:
    CTestFrame(std::uint32_t width, std::uint32_t height, Bgra fill = {}) : surface(width, height, fill) {
        canvas.attachBuffer(surface.image());
    }
    void getViewSize(Tovik::CRect& size) const override {
        size = Tovik::CRect(0, 0, surface.width(), surface.height());
    }
    CVectorCanvas* getFrameCanvas() override { return &canvas; }
    Tovik::CWin32Bitmap* getOffscreenBitmap() override { return nullptr; }
    bool getPlatformWindowSize(Tovik::CRect& size) const override {
        size = windowSize;
        return hasWindow;
    }

    CTestSurface surface;
    CVectorCanvas canvas;
    bool hasWindow = false;
    Tovik::CRect windowSize;
};

} // namespace test_gui
