// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/vector_canvas_impl.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;

const Bgra kGrey{200, 200, 200, 255};

// Pairs a canvas with its pixels, the surface declared first so that it outlives the canvas. The
// image settings follow attachBuffer, which resets drawing state.
struct Scene {
    CTestSurface surface;
    CVectorCanvasImpl canvas;
    Scene(std::uint32_t w, std::uint32_t h, Bgra fill) : surface(w, h, fill) {
        canvas.attachBuffer(surface.image());
        // As the bitmaps do: no tint, full opacity (the canvas starts with a transparent colour,
        // which fades transformed images away).
        canvas.setImageBlendMode(CVectorCanvas::kImageBlendNone);
        // Without a tint mode the three colour components have no effect, and the alpha of 255
        // alone decides the opacity.
        canvas.setImageBlendColor(agg::rgba8(0, 0, 0, 255));
    }
};

// A 2 × 1 source: an opaque blue pixel and a transparent one, then a half-transparent grey.
CTestSurface threePixels() {
    // Pixels are premultiplied, so no colour channel exceeds its alpha. The last one, 64 at alpha
    // 128, stands for a grey of about 127 at half opacity.
    CTestSurface src(3, 1);
    src.setPixel(0, 0, {255, 0, 0, 255});
    src.setPixel(1, 0, {0, 0, 0, 0});
    src.setPixel(2, 0, {64, 64, 64, 128});
    return src;
}

// Blending computes source + destination * (1 - source alpha). For the half-transparent pixel that
// is 64 + 99 = 163. At cover 127 the source is halved first: 32 + 200 * 191 / 256 = 181, and the
// opaque blue pixel becomes 127 + 100 = 227 in blue and 100 in the other channels.
TEST(VectorCanvasImage, BlendRectMixesPremultipliedPixels) {
    struct Case {
        const char* what;
        unsigned alpha;
        double master;
        Bgra opaque, transparent, half;
    };
    const Case cases[] = {
        {"full opacity", 255, 1.0, {255, 0, 0, 255}, kGrey, {163, 163, 163, 255}},
        {"master alpha 0.5 makes cover 127", 255, 0.5, {227, 100, 100, 255}, kGrey, {181, 181, 181, 255}},
        {"alpha 0 changes nothing", 0, 1.0, kGrey, kGrey, kGrey},
    };
    for (const auto& c : cases) {
        CTestSurface src = threePixels();
        Scene s(8, 4, kGrey);
        s.canvas.setMasterAlpha(c.master);
        // Source bounds are inclusive: 0 to 2 is three columns and 0 to 0 is one row. They land on
        // columns 1 to 3, so columns 0 and 4 must keep the background.
        s.canvas.blendImageRect(src.image(), 0, 0, 2, 0, 1, 1, c.alpha);
        EXPECT_EQ(s.surface.pixel(1, 1), c.opaque) << c.what;
        EXPECT_EQ(s.surface.pixel(2, 1), c.transparent) << c.what;
        EXPECT_EQ(s.surface.pixel(3, 1), c.half) << c.what;
        EXPECT_EQ(s.surface.pixel(4, 1), kGrey) << c.what;
        EXPECT_EQ(s.surface.pixel(0, 1), kGrey) << c.what;
    }
}

TEST(VectorCanvasImage, BlendImageEqualsBlendRectOverTheWholeImage) {
    CTestSurface src = threePixels();
    Scene a(8, 4, kGrey), b(8, 4, kGrey);
    a.canvas.blendImage(src.image(), 2, 2, 200);
    // The three-pixel image has its last column at 2 and its last row at 0, so these inclusive
    // bounds describe the whole image.
    b.canvas.blendImageRect(src.image(), 0, 0, 2, 0, 2, 2, 200);
    EXPECT_EQ(a.surface.maxDifference(b.surface), 0);
    // Column 4 receives the half-transparent source pixel. It still lets the background through
    // after one blend, so a second one must move the result further.
    const Bgra once = a.surface.pixel(4, 2);
    a.canvas.blendImage(src.image(), 2, 2, 200);
    EXPECT_NE(a.surface.pixel(4, 2), once) << "a second blend darkens again";
}

TEST(VectorCanvasImage, DestinationPointIsTruncatedAndClipped) {
    CTestSurface src(4, 4, {0, 0, 255, 255});
    Scene s(20, 10, kGrey);
    // Truncation goes toward zero: 10.9 becomes 10 and -0.5 becomes 0. Rounding down would give -1
    // and lose the first row of the image.
    s.canvas.blendImage(src.image(), 10.9, -0.5, 255);
    int x1, y1, x2, y2;
    ASSERT_TRUE(s.surface.boundsOfDiffering(kGrey, x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 14);
    EXPECT_EQ(y2, 4);

    Scene t(20, 10, kGrey);
    t.canvas.translate(18, 8);
    t.canvas.blendImage(src.image(), 0, 0, 255); // mostly outside: cut to the buffer
    // The 4 × 4 image starts at (18, 8) on a 20 × 10 buffer, so 2 × 2 pixels remain.
    EXPECT_EQ(t.surface.countDiffering(kGrey), 4);
    // The clip box is set while the translation is still active, yet it means buffer pixels 0 to
    // 5. If it moved with the canvas, the next image at (3, 3) would be cut away entirely.
    t.canvas.setClipBox(0, 0, 5, 5);
    t.canvas.resetTransformations();
    t.canvas.blendImage(src.image(), 3, 3, 255);
    EXPECT_EQ(t.surface.countDiffering(kGrey), 4 + 9); // clip bounds are inclusive: 3…5
}

// Because bounds are inclusive, equal ones still describe a single pixel. A rectangle counts as
// empty when its second bound is below the first, as in 2 to 1 across or 3 to 2 down.
TEST(VectorCanvasImage, EmptyOrInvertedRectanglesDrawNothing) {
    CTestSurface src(4, 4, {0, 0, 255, 255});
    Scene s(10, 10, kGrey);
    s.canvas.blendImageRect(src.image(), 2, 0, 1, 3, 0, 0, 255);
    s.canvas.blendImageRect(src.image(), 0, 3, 3, 2, 0, 0, 255);
    s.canvas.blendImageRect(src.image(), 10, 10, 12, 12, 0, 0, 255); // outside the source
    s.canvas.copyImage(src.image(), 3, 0, 0, 0, 0, 0);
    s.canvas.blendImage(CanvasImage{}, 0, 0, 255);
    s.canvas.copyImage(CanvasImage{}, 0, 0, 3, 3, 0, 0);
    EXPECT_EQ(s.surface.countDiffering(kGrey), 0);
}

TEST(VectorCanvasImage, CopyMovesBytesIncludingAlpha) {
    CTestSurface src = threePixels();
    Scene s(8, 4, kGrey);
    s.canvas.setMasterAlpha(0.25); // ignored by copies
    // Columns 1 and 2 of the source replace columns 4 and 5. The transparent pixel overwrites the
    // grey with zeros, whereas blending it would have left the grey as it was.
    s.canvas.copyImage(src.image(), 1, 0, 2, 0, 4, 2);
    EXPECT_EQ(s.surface.pixel(4, 2), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(s.surface.pixel(5, 2), (Bgra{64, 64, 64, 128}));
    EXPECT_EQ(s.surface.pixel(3, 2), kGrey);
    EXPECT_EQ(s.surface.pixel(6, 2), kGrey);
}

// Each colour becomes colour * alpha / 255: 200 * 128 / 255 is about 100.4 and gives 100. Alpha 0
// clears the colours and alpha 255 leaves them unchanged.
TEST(VectorCanvasImage, PremultiplyRoundsAsPromised) {
    CTestSurface img(3, 1);
    img.setPixel(0, 0, {50, 100, 200, 128});
    img.setPixel(1, 0, {30, 20, 10, 0});
    img.setPixel(2, 0, {30, 20, 10, 255});
    Tovik::premultiplyImage(img.image());
    EXPECT_EQ(img.pixel(0, 0), (Bgra{25, 50, 100, 128}));
    EXPECT_EQ(img.pixel(1, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(img.pixel(2, 0), (Bgra{30, 20, 10, 255}));

    // The two rows have different alphas, so 100 and 50 in the right places show that a bottom-up
    // image is walked by its own stride and that each row uses its own alpha.
    CTestSurface bottomUp(1, 2, {}, true);
    bottomUp.setPixel(0, 0, {200, 200, 200, 128});
    bottomUp.setPixel(0, 1, {200, 200, 200, 64});
    Tovik::premultiplyImage(bottomUp.image());
    EXPECT_EQ(bottomUp.pixel(0, 0).b, 100);
    EXPECT_EQ(bottomUp.pixel(0, 1).b, 50);
}

// A 10 × 10 checkerboard of 2 × 2 cells, opaque red and opaque white.
CTestSurface checker() {
    // Both cell colours have full red and differ in blue and green, so green alone separates them:
    // 255 in white cells, 0 in red ones. The cell at (0, 0) is white.
    CTestSurface img(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, ((x / 2 + y / 2) % 2) ? Bgra{0, 0, 255, 255} : Bgra{255, 255, 255, 255});
    return img;
}

TEST(VectorCanvasImage, NearestFilterDoublesEveryPixel) {
    CTestSurface img = checker();
    Scene s(20, 20, kGrey);
    s.canvas.setImageFilter(CVectorCanvas::kFilterNearest);
    // Ten source pixels spread over twenty, so destination columns 18 and 19 both read source
    // column 9. The assertion in the loop ends the test at the first wrong pixel rather than
    // reporting up to 400.
    s.canvas.transformImage(img.image(), 0, 0, 10, 10, 0, 0, 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(s.surface.pixel(x, y), img.pixel(x / 2, y / 2)) << x << "," << y;
    // The path is now the destination rectangle.
    EXPECT_EQ(s.canvas.path().total_vertices(), 5u);
    s.surface.keepOnFailure("nearest");
}

// Destination column 19 is centred on source position 9.75, beyond the centre of the last source
// pixel at 9.5. Roughly a quarter of the weight falls on the outside, which darkens the white.
// Alpha stays at 255 because that outside black is opaque.
TEST(VectorCanvasImage, BilinearFilterMixesAndReadsBlackOutside) {
    CTestSurface img(10, 10, {255, 255, 255, 255});
    Scene s(20, 20, kGrey);
    s.canvas.setImageFilter(CVectorCanvas::kFilterBilinear);
    s.canvas.transformImage(img.image(), 0, 0, 10, 10, 0, 0, 20, 20);
    EXPECT_EQ(s.surface.pixel(10, 10), (Bgra{255, 255, 255, 255}));
    // The last column's footprint reaches past the image: it mixes in opaque black.
    EXPECT_LT(s.surface.pixel(19, 10).g, 250);
    EXPECT_EQ(s.surface.pixel(19, 10).a, 255);

    CTestSurface c = checker();
    Scene t(20, 20, kGrey);
    // No filter is chosen for this canvas, so a green value between the two cell colours shows
    // that smoothing is the initial behaviour.
    t.canvas.transformImage(c.image(), 0, 0, 10, 10, 0, 0, 20, 20);
    bool mixed = false;
    for (int x = 0; x < 20; ++x) {
        const Bgra p = t.surface.pixel(x, 8);
        mixed = mixed || (p.g > 10 && p.g < 245);
    }
    EXPECT_TRUE(mixed);
}

TEST(VectorCanvasImage, FilterTablesHaveTheirDiameters) {
    struct Case {
        int kind;
        unsigned diameter;
    };
    // Pairs of filter kind and table diameter, the number of source pixels a filter spans along
    // one axis. Kind 9 must stay last, because the check after the loop expects its table to be
    // the one still loaded.
    const Case cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 6}, {9, 12}};
    CVectorCanvasImpl c;
    for (const auto& k : cases) {
        c.setImageFilter(CVectorCanvas::EImageFilter(k.kind));
        EXPECT_EQ(c.filterTable().diameter(), k.diameter) << k.kind;
    }
    // The getter reports the unknown kind, while the table remains that of kind 9 with its
    // diameter of 12. The stored kind and the loaded table can therefore disagree.
    c.setImageFilter(CVectorCanvas::EImageFilter(42)); // stored, table kept
    EXPECT_EQ(c.getImageFilter(), 42);
    EXPECT_EQ(c.filterTable().diameter(), 12u);
    // Every general filter draws a flat image flat.
    for (const auto& k : cases) {
        CTestSurface img(10, 10, {90, 90, 90, 255});
        Scene s(30, 30, kGrey);
        s.canvas.setImageFilter(CVectorCanvas::EImageFilter(k.kind));
        s.canvas.transformImage(img.image(), 0, 0, 10, 10, 0, 0, 30, 30);
        // The middle of the enlarged image is farthest from the black outside. On a flat source
        // the result depends on the weights adding up to one, and 2 levels are allowed for
        // rounding.
        const Bgra p = s.surface.pixel(15, 15);
        EXPECT_NEAR(p.g, 90, 2) << k.kind;
    }
}

// Zero source width, zero source height, a null image and a zero destination rectangle are tried
// in turn. The path still holds a rectangle's five entries afterwards, although nothing was
// painted.
TEST(VectorCanvasImage, DegenerateSourceOrImageDrawsNothing) {
    CTestSurface img = checker();
    Scene s(20, 20, kGrey);
    s.canvas.transformImage(img.image(), 3, 0, 3, 10, 0, 0, 20, 20);
    s.canvas.transformImage(img.image(), 0, 4, 10, 4, 0, 0, 20, 20);
    s.canvas.transformImage(CanvasImage{}, 0, 0, 10, 10, 0, 0, 20, 20);
    s.canvas.transformImage(img.image(), 0, 0, 10, 10, 5, 5, 5, 5); // no destination area
    EXPECT_EQ(s.surface.countDiffering(kGrey), 0);
    EXPECT_EQ(s.canvas.path().total_vertices(), 5u);
}

TEST(VectorCanvasImage, ImageBlendColourFadesAndTints) {
    {
        CTestSurface img(4, 4, {200, 200, 200, 255});
        CTestSurface dst(4, 4, kGrey);
        // A bare canvas is used because the Scene constructor would replace the initial blend
        // colour that this block examines.
        CVectorCanvasImpl fresh;
        fresh.attachBuffer(dst.image());
        fresh.transformImage(img.image(), 0, 0, 4, 4, 0, 0, 4, 4);
        EXPECT_EQ(dst.countDiffering(kGrey), 0) << "the initial blend colour is transparent";
    }
    CTestSurface img(4, 4, {200, 200, 200, 255});
    Scene s(4, 4, {0, 0, 0, 255});
    s.canvas.setImageFilter(CVectorCanvas::kFilterNearest);
    s.canvas.setImageBlendMode(CVectorCanvas::kImageBlendNone);
    // The blend colour's alpha scales the source: 200 * 128 / 256 = 100. The black destination
    // adds nothing, so the pixel shows that product alone.
    s.canvas.setImageBlendColor(agg::rgba8(0, 0, 0, 128));
    s.canvas.transformImage(img.image(), 0, 0, 4, 4, 0, 0, 4, 4);
    // Each channel, alpha included, scaled by 128 / 256, then blended premultiplied over black.
    EXPECT_EQ(s.surface.pixel(1, 1).g, 100 + ((0 * (255 - 128)) >> 8));

    Scene t(4, 4, {0, 0, 0, 255});
    t.canvas.setImageFilter(CVectorCanvas::kFilterNearest);
    t.canvas.setImageBlendMode(Tovik::kCompMultiply);
    // Multiplying by pure red keeps red at 200 and takes green and blue to 0. The blend alpha of
    // 255 leaves the result opaque.
    t.canvas.setImageBlendColor(agg::rgba8(255, 0, 0, 255));
    t.canvas.transformImage(img.image(), 0, 0, 4, 4, 0, 0, 4, 4);
    EXPECT_EQ(t.surface.pixel(1, 1), (Bgra{0, 0, 200, 255}));
}

TEST(VectorCanvasImage, TransformedImagesFollowTheCanvas) {
    CTestSurface img(10, 10, {0, 0, 255, 255});
    Scene s(40, 40, kGrey);
    s.canvas.setImageFilter(CVectorCanvas::kFilterNearest);
    s.canvas.translate(10, 20);
    // The destination rectangle is in canvas units, so the translation moves it to columns 10 to
    // 19 and rows 20 to 29. The reported upper bounds are one past those.
    s.canvas.transformImage(img.image(), 0, 0, 10, 10, 0, 0, 10, 10);
    int x1, y1, x2, y2;
    ASSERT_TRUE(s.surface.boundsOfDiffering(kGrey, x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 20);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y2, 30);
}

TEST(VectorCanvasImage, CompositingBlendModeAppliesToImages) {
    CTestSurface img(2, 2, {100, 100, 100, 255});
    Scene s(4, 4, {100, 100, 100, 255});
    // Plain blending of an opaque image would leave 100, so the sum of 200 shows that the
    // compositing mode reached the image path. Alpha saturates at 255, and pixel (3, 3) lies
    // outside the 2 × 2 image.
    s.canvas.setBlendMode(Tovik::kCompPlus);
    s.canvas.blendImage(img.image(), 0, 0, 255);
    EXPECT_EQ(s.surface.pixel(0, 0), (Bgra{200, 200, 200, 255}));
    EXPECT_EQ(s.surface.pixel(3, 3), (Bgra{100, 100, 100, 255}));
}

} // namespace
