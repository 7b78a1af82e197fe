// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/vector_canvas_impl.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;
using test_gui::rgba;

const Bgra kWhite{255, 255, 255, 255};
const Bgra kBlack{0, 0, 0, 255};

// Values away from the defaults are set first so that the reset becomes visible. A caller who
// wants other settings must apply them after attachBuffer, not before it.
TEST(VectorCanvasState, AttachResetsToOpaqueDefaults) {
    CTestSurface s(8, 8);
    CVectorCanvasImpl c;
    c.setMasterAlpha(0.5);
    c.translate(3, 4);
    c.setBlendMode(Tovik::kCompPlus);
    c.setLineWidth(5);
    c.attachBuffer(s.image());
    // The defaults take the master alpha in force before the call; the master alpha resets after.
    EXPECT_EQ(c.getFillColor(), rgba(255, 255, 255, 127));
    EXPECT_EQ(c.getLineColor(), rgba(0, 0, 0, 127));
    EXPECT_DOUBLE_EQ(c.getMasterAlpha(), 1.0);
    EXPECT_EQ(c.getBlendMode(), 28);
    EXPECT_TRUE(c.transformation().is_identity());
    EXPECT_DOUBLE_EQ(c.getLineWidth(), 1.0);
    EXPECT_EQ(c.getImageFilter(), 1);

    CVectorCanvasImpl fresh;
    fresh.attachBuffer(s.image());
    EXPECT_EQ(fresh.getFillColor(), rgba(255, 255, 255, 255));
    EXPECT_EQ(fresh.getLineColor(), rgba(0, 0, 0, 255));
}

// The master alpha is multiplied into a colour at the moment it is set, 255 * 0.5 giving 127.
// Raising it to 1 later does not restore the stored colour, so the order of the two calls matters.
TEST(VectorCanvasState, ColoursTakeTheMasterAlphaWhenSet) {
    CVectorCanvasImpl c;
    c.setMasterAlpha(0.5);
    c.setFillColor(10, 20, 30, 255);
    EXPECT_EQ(c.getFillColor(), rgba(10, 20, 30, 127));
    c.setMasterAlpha(1.0);
    EXPECT_EQ(c.getFillColor(), rgba(10, 20, 30, 127));
    c.setLineColor(rgba(1, 2, 3, 200));
    EXPECT_EQ(c.getLineColor(), rgba(1, 2, 3, 200));
    // Components keep their low 8 bits.
    c.setFillColor(256 + 5, 6, 7, 255);
    EXPECT_EQ(c.getFillColor(), rgba(5, 6, 7, 255));
    c.noFill();
    c.noLine();
    EXPECT_EQ(c.getFillColor(), 0u);
    EXPECT_EQ(c.getLineColor(), 0u);
}

TEST(VectorCanvasState, ClearAllWritesEveryPixelThroughAnyClip) {
    CTestSurface s(2, 2);
    CVectorCanvasImpl c;
    c.attachBuffer(s.image());
    // This box lies wholly outside the buffer, so an ordinary shape would leave no mark. clearAll
    // must ignore it and still reach all four pixels.
    c.setClipBox(-10, -10, -5, -5);
    c.clearAll(255, 0, 0, 255);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.bytes()[i * 4 + 0], 0x00);
        EXPECT_EQ(s.bytes()[i * 4 + 1], 0x00);
        EXPECT_EQ(s.bytes()[i * 4 + 2], 0xFF);
        EXPECT_EQ(s.bytes()[i * 4 + 3], 0xFF);
    }
    c.setMasterAlpha(0.5);
    // The master alpha scales the written alpha to 127 but leaves the colours at 1, 2 and 3. The
    // pixel is replaced, not blended with the red beneath it.
    c.clearAll(1, 2, 3, 255);
    EXPECT_EQ(s.pixel(1, 1), (Bgra{3, 2, 1, 127}));
}

TEST(VectorCanvasState, NegativeStrideMakesTheLastMemoryRowTheTop) {
    CTestSurface s(4, 3, {}, /*bottomUp=*/true);
    CVectorCanvasImpl c;
    c.attachBuffer(s.image());
    c.noLine();
    c.setFillColor(rgba(0, 0, 255));
    c.drawRectangle(0, 0, 1, 1);
    // Pixel (0, 0) is the first pixel of the last row in memory.
    const std::size_t lastRow = 2 * 4 * 4;
    EXPECT_EQ(s.bytes()[lastRow + 0], 255);
    EXPECT_EQ(s.bytes()[0], 0);
    const CanvasImage b = c.getBuffer();
    // firstRow is the top row of the picture rather than the lowest address. Adding the stride of
    // -16 steps down the picture and backwards through memory.
    EXPECT_EQ(b.firstRow, s.bytes().data() + lastRow);
    EXPECT_EQ(b.stride, -16);
}

TEST(VectorCanvasState, ClipBoxTruncatesToInclusivePixels) {
    CTestSurface s(200, 100, kWhite);
    CVectorCanvasImpl c;
    c.attachBuffer(s.image());
    c.setClipBox(10.7, 5.2, 100.9, 50.5);
    EXPECT_EQ(c.clipBoxPixels().x1, 10);
    EXPECT_EQ(c.clipBoxPixels().y1, 5);
    EXPECT_EQ(c.clipBoxPixels().x2, 100);
    EXPECT_EQ(c.clipBoxPixels().y2, 50);
    // The LCD box counts subpixels, three to a pixel horizontally, so the truncated columns 10 and
    // 100 become 30 and 300.
    EXPECT_EQ(c.clipBoxLcd().x1, 30);
    EXPECT_EQ(c.clipBoxLcd().x2, 300);
    c.noLine();
    c.setFillColor(rgba(0, 0, 0));
    c.drawRectangle(-50, -50, 500, 500);
    int x1, y1, x2, y2;
    ASSERT_TRUE(s.boundsOfDiffering(kWhite, x1, y1, x2, y2));
    // The rasteriser clip (to 1/256 pixel) leaves partial edge pixels; the renderer clip holds
    // everything within columns 10…100 and rows 5…50.
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 5);
    EXPECT_EQ(x2, 101);
    EXPECT_EQ(y2, 51);
    EXPECT_EQ(s.pixel(50, 20), kBlack);
    s.keepOnFailure("clip_box");
}

TEST(VectorCanvasState, ClipBoxOutsideTheBufferDrawsNothing) {
    CTestSurface s(20, 20, kWhite);
    CVectorCanvasImpl c;
    c.attachBuffer(s.image());
    c.setFillColor(rgba(0, 0, 0));
    c.setClipBox(30, 30, 60, 60);
    c.drawRectangle(0, 0, 20, 20);
    EXPECT_EQ(s.countDiffering(kWhite), 0);
    // The new box replaces the old one instead of being intersected with it, otherwise nothing
    // would remain. On a 20-pixel buffer the last inclusive column and row are 19.
    c.setClipBox(-5, -5, 300, 300); // cut to the buffer
    EXPECT_EQ(c.clipBoxPixels().x2, 19);
    EXPECT_EQ(c.clipBoxPixels().y2, 19);
}

// No buffer has been attached, so a shape, a clear and a text call must each return without
// touching memory.
TEST(VectorCanvasState, UnattachedCanvasDrawsNothing) {
    CVectorCanvasImpl c;
    c.drawRectangle(0, 0, 10, 10);
    c.clearAll(1, 2, 3, 4);
    c.drawText(0, 0, "abc");
    EXPECT_EQ(c.getBuffer().width, 0u);
}

TEST(VectorCanvasState, LengthsFollowTheTransformation) {
    CVectorCanvasImpl c;
    // The length is measured along a diagonal and scaled by a rounded 0.7071068, so the result is
    // about -3.00000008. The next check pins that small deviation, and the later comparisons need
    // a tolerance of 1e-5 because of it.
    EXPECT_NEAR(c.worldToScreen(-3), -std::sqrt(18.0) * 0.7071068, 1e-12);
    EXPECT_NE(c.worldToScreen(-3), -3.0);
    c.translate(5, 5);
    c.rotateAround(0, 0, 0.3);
    // Translations do not change lengths, rotations keep them; the sign follows the argument.
    EXPECT_NEAR(c.worldToScreen(10), 10.0, 1e-5);
    EXPECT_NEAR(c.screenToWorld(-7), -7.0, 1e-5);
}

TEST(VectorCanvasState, RotateAroundKeepsItsCentre) {
    CVectorCanvasImpl c;
    c.rotateAround(50, 50, M_PI / 2);
    double x = 50, y = 50;
    c.transformation().transform(&x, &y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
    // A quarter turn moves the point 10 to the right of the centre to 10 below it, since y grows
    // downward.
    x = 60;
    y = 50;
    c.transformation().transform(&x, &y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 60, 1e-9);
}

TEST(VectorCanvasState, TransformationsApplyInDeviceSpaceOrder) {
    CVectorCanvasImpl c;
    c.rotateAround(0, 0, M_PI / 2);
    // The later call acts on the result of the earlier one. In the opposite order (1, 0) would
    // first move to (11, 0) and then turn to (0, 11).
    c.translate(10, 0);
    double x = 1, y = 0;
    c.transformation().transform(&x, &y);
    // Rotated first (to (0, 1)), then moved.
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 1, 1e-9);
    c.resetTransformations();
    EXPECT_TRUE(c.transformation().is_identity());
}

TEST(VectorCanvasState, AlignPointSnapsToPixelCentres) {
    CVectorCanvasImpl c;
    double x = 3.2, y = 7.9;
    c.alignPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 3.5);
    EXPECT_DOUBLE_EQ(y, 7.5);
    // Snapping happens in device space: 3.2 maps to 3.45, snaps to 3.5 and maps back to 3.25. Both
    // coordinates are set again below because alignPoint overwrites its arguments.
    c.translate(0.25, 0);
    x = 3.2;
    y = 7.9;
    c.alignPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 3.25);
}

TEST(VectorCanvasState, ClosePolygonOnlyAfterAVertex) {
    CVectorCanvasImpl c;
    // Closing an empty path must add nothing. After three vertices the first close adds a fourth
    // entry, and the repeated close finds the polygon already ended and leaves the count at 4.
    c.closePolygon();
    EXPECT_EQ(c.path().total_vertices(), 0u);
    c.moveTo(0, 0);
    c.lineTo(5, 0);
    c.lineTo(5, 5);
    c.closePolygon();
    c.closePolygon();
    EXPECT_EQ(c.path().total_vertices(), 4u);
    c.resetPath();
    EXPECT_EQ(c.path().total_vertices(), 0u);
}

} // namespace
