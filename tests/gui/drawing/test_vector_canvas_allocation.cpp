// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/vector_canvas_impl.h"

#include "tests/gui/drawing/test_surface.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test_gui::CTestSurface;
using test_gui::rgba;

// Shapes, strokes, a gradient, a pattern, grey and LCD text and images: one of each path.
void drawFrame(CVectorCanvasImpl& c, const CanvasImage& image, const unsigned char* font, unsigned fontSize) {
    // The clear wipes the previous frame, so both calls in the test start from identical pixels
    // and take the same route through the canvas.
    c.clearAll(20, 20, 20, 255);
    c.setFillColor(rgba(80, 80, 90));
    c.setLineColor(rgba(200, 200, 210));
    c.setLineWidth(1.5);
    for (int i = 0; i < 8; ++i)
        c.drawRoundedRect(4 + i * 30, 4, 30 + i * 30, 40, 5);
    c.fillLinearGradient(0, 50, 0, 90, rgba(255, 0, 0), rgba(0, 0, 255), 0.8);
    c.drawEllipse(60, 70, 20, 15);
    c.noFill();
    c.setLineWidth(4);
    c.drawArc(120, 70, 18, 18, 0.5, 4.0);
    c.resetPath();
    // The first pass opens the path with moveTo and the other 299 append to it, giving one long
    // sine wave that needs far more path and rasteriser storage than the small shapes above.
    for (int i = 0; i < 300; ++i)
        i ? c.lineTo(i, 110 + 8 * std::sin(i * 0.1)) : c.moveTo(0, 110);
    c.setLineWidth(1);
    c.drawPath(CVectorCanvas::kStroke);
    c.setPatternImage(image);
    c.setPatternFill(1);
    c.drawRectangle(200, 50, 240, 90);
    c.setPatternFill(0);
    c.setFillColor(rgba(230, 230, 230));
    // Grey and LCD text are both selected in each frame, so a repeated frame switches back from
    // LCD to grey. Glyph storage that was dropped on such a switch would show up as a new
    // allocation.
    c.setFont("DejaVu Sans", font, fontSize, 11, CVectorCanvas::kTextGray, 0.0);
    c.drawText(10, 130, "Kick Deep 1");
    c.setFont("DejaVu Sans", font, fontSize, 11, CVectorCanvas::kTextLcd, 0.0);
    c.drawText(10, 150, "Snare Tight");
    c.setImageBlendColor(agg::rgba8(0, 0, 0, 255));
    c.transformImage(image, 0, 0, 8, 8, 250, 100, 290, 140);
    c.blendImage(image, 250, 150, 200);
}

// Without font data the text calls would exercise nothing, so the test stops at once if the font
// is missing.
TEST(VectorCanvasAllocation, ARepeatedFrameAllocatesNothing) {
    const auto& font = test_gui::testFont();
    ASSERT_FALSE(font.empty()) << test_gui::testFontPath();
    CTestSurface surface(300, 170);
    CTestSurface image(8, 8, {40, 90, 200, 255});
    CVectorCanvasImpl c;
    c.attachBuffer(surface.image());
    // The first frame grows the rasteriser, the scanlines, the span buffer and the glyph cache.
    drawFrame(c, image.image(), font.data(), unsigned(font.size()));
    // The counter is created after the warm-up frame, which keeps the first frame's growth out of
    // the count.
    testing_support::CAllocationCounter counter;
    drawFrame(c, image.image(), font.data(), unsigned(font.size()));
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
