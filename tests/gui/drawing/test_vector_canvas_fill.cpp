// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/vector_canvas_impl.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;
using test_gui::rgba;

// The channels are listed blue, green, red, alpha, the reverse of the argument order of rgba().
// Opaque red is therefore {0, 0, 255, 255} here and rgba(255, 0, 0) in the canvas calls.
const Bgra kWhite{255, 255, 255, 255};
const Bgra kRedPx{0, 0, 255, 255};
const Bgra kBluePx{255, 0, 0, 255};

// A canvas on a white surface of the given size.
struct Scene {
    // The surface must be declared before the canvas: members are built in this order and
    // destroyed in reverse, so the pixels exist when the constructor attaches them and outlive the
    // canvas that points at them.
    CTestSurface surface;
    CVectorCanvasImpl canvas;
    Scene(std::uint32_t w, std::uint32_t h, Bgra fill = kWhite) : surface(w, h, fill) {
        canvas.attachBuffer(surface.image());
    }
    // The summed darkness of a black drawing on white, in pixels of full coverage.
    double inkArea() const {
        // Reading green alone is enough for black on white. An untouched pixel adds 0, a black one
        // adds 1, and an edge pixel with green 127 adds 128 / 255, about 0.5, so the sum
        // approximates the geometric area. A coloured drawing or another background would give a
        // meaningless result.
        double sum = 0;
        for (int y = 0; y < int(surface.height()); ++y)
            for (int x = 0; x < int(surface.width()); ++x)
                sum += (255 - surface.pixel(x, y).g) / 255.0;
        return sum;
    }
};

// The tolerance is inclusive and applies to each channel by itself, alpha too, so a large error in
// one channel cannot hide behind three exact ones.
bool near(Bgra a, Bgra b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Pixel n covers the span from n to n + 1. The left edge at x = 10 with a width of 2 is stroked
// from 9 to 11, which fills columns 9 and 10 exactly, leaves 8 white and lets the red fill show
// from 11 on. The right edge at 30 is stroked from 29 to 31 in the same way.
TEST(VectorCanvasFill, FillThenStrokeStraddlesTheEdges) {
    Scene s(40, 40);
    s.canvas.setFillColor(rgba(255, 0, 0));
    s.canvas.setLineColor(rgba(0, 0, 255));
    s.canvas.setLineWidth(2);
    s.canvas.drawRectangle(10, 10, 30, 30);
    EXPECT_EQ(s.surface.pixel(20, 20), kRedPx);
    EXPECT_EQ(s.surface.pixel(11, 20), kRedPx);
    EXPECT_EQ(s.surface.pixel(10, 20), kBluePx); // stroke drawn over the fill
    EXPECT_EQ(s.surface.pixel(9, 20), kBluePx);
    EXPECT_EQ(s.surface.pixel(8, 20), kWhite);
    EXPECT_EQ(s.surface.pixel(30, 20), kBluePx);
    s.surface.keepOnFailure("fill_then_stroke");
}

// Each case builds the same square by hand, since drawPath takes the mode as an argument. The
// centre pixel shows whether a fill ran. The edge pixel at column 10 lies inside both the fill (10
// to 30) and the 4-wide stroke (8 to 12), so its colour tells which pass painted it last.
TEST(VectorCanvasFill, DrawModesChooseThePasses) {
    struct Case {
        const char* what;
        int mode;
        bool noFill, noLine, pattern;
        Bgra centre, edge;
    };
    const Case cases[] = {
        {"fill only", 0, false, false, false, kRedPx, kRedPx},
        {"stroke only", 1, false, false, false, kWhite, kBluePx},
        {"fill with the line colour", 3, false, false, false, kBluePx, kBluePx},
        {"fill with a transparent line colour", 3, false, true, false, kWhite, kWhite},
        {"no fill draws nothing, also with a pattern", 0, true, false, true, kWhite, kWhite},
        {"an unknown mode draws nothing", 7, false, false, false, kWhite, kWhite},
    };
    // One opaque green pixel. Green is in none of the expected results, so a pattern that was
    // painted by mistake could not be taken for the fill or the stroke.
    std::uint8_t patternPixels[4] = {0, 255, 0, 255};
    for (const auto& c : cases) {
        Scene s(40, 40);
        s.canvas.setFillColor(rgba(255, 0, 0));
        s.canvas.setLineColor(rgba(0, 0, 255));
        s.canvas.setLineWidth(4);
        if (c.noFill)
            s.canvas.noFill();
        if (c.noLine)
            s.canvas.noLine();
        // The pattern is set up after noFill(), so the case proves that switching a pattern on
        // does not bring a disabled fill back.
        if (c.pattern) {
            s.canvas.setPatternImage(CanvasImage::make(patternPixels, 1, 1, 4));
            s.canvas.setPatternFill(1);
        }
        s.canvas.resetPath();
        s.canvas.moveTo(10, 10);
        s.canvas.lineTo(30, 10);
        s.canvas.lineTo(30, 30);
        s.canvas.lineTo(10, 30);
        s.canvas.closePolygon();
        // The cast lets the table pass 7, a mode for which the canvas is expected to run no pass
        // at all.
        s.canvas.drawPath(CVectorCanvas::EDrawMode(c.mode));
        EXPECT_EQ(s.surface.pixel(20, 20), c.centre) << c.what;
        EXPECT_EQ(s.surface.pixel(10, 20), c.edge) << c.what;
        // Four corners and the closing command make five entries. drawPath must leave them in
        // place so that a caller can draw the same path again in another mode.
        EXPECT_EQ(s.canvas.path().total_vertices(), 5u) << "the path stays: " << c.what;
    }
}

// The first line has a colour but no width, the second a width but no colour, so either one
// missing is enough to suppress the stroke.
TEST(VectorCanvasFill, NothingDrawnWithoutWidthOrColour) {
    Scene s(20, 20);
    s.canvas.setLineWidth(0);
    s.canvas.drawLine(0, 10, 20, 10);
    s.canvas.setLineWidth(3);
    s.canvas.noLine();
    s.canvas.drawLine(0, 10, 20, 10);
    EXPECT_EQ(s.surface.countDiffering(kWhite), 0);
    s.canvas.setLineColor(rgba(0, 0, 0));
    s.canvas.drawLine(0, 10, 20, 10);
    // The width of 3 is still in force, so the line spans y = 8.5 to 11.5 and touches four rows of
    // 20 pixels. The bound of 40 leaves room for differences in edge coverage.
    EXPECT_GT(s.surface.countDiffering(kWhite), 40);
}

// Expected areas come from geometry. Each rounded corner loses a square of side r less a quarter
// disc, so four corners lose (4 - pi) * r * r: for r = 10 that is about 85.8, and the 80 × 60 box
// keeps about 4714. The radius of 100 in a 40 × 20 box needs 200 units along a side of 20, so it
// is scaled by 0.1, also to 10.
TEST(VectorCanvasFill, ShapesCoverTheirArea) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which is what allows them to convert to this plain function
        // pointer. A case that needs outside data would have to change the field's type.
        void (*draw)(CVectorCanvasImpl&);
        double area;
    };
    const Case cases[] = {
        {"ellipse", [](CVectorCanvasImpl& c) { c.drawEllipse(50, 50, 30, 20); }, M_PI * 30 * 20},
        {"rounded rectangle", [](CVectorCanvasImpl& c) { c.drawRoundedRect(10, 10, 90, 70, 10); },
         80 * 60 - (4 - M_PI) * 100},
        {"over-large radii are scaled down together",
         [](CVectorCanvasImpl& c) { c.drawRoundedRect(10, 10, 50, 30, 100); }, 40 * 20 - (4 - M_PI) * 100},
        {"rounded rectangle given upside down", [](CVectorCanvasImpl& c) { c.drawRoundedRect(90, 70, 10, 10, 10); },
         80 * 60 - (4 - M_PI) * 100},
        {"arc filled to its chord", [](CVectorCanvasImpl& c) { c.drawArc(50, 50, 30, 30, 0, M_PI); }, M_PI * 900 / 2},
        {"rectangle", [](CVectorCanvasImpl& c) { c.drawRectangle(10.5, 10.5, 20.5, 30.5); }, 200},
    };
    for (const auto& c : cases) {
        Scene s(100, 100);
        s.canvas.setFillColor(rgba(0, 0, 0));
        s.canvas.noLine();
        c.draw(s.canvas);
        // The tolerance scales with the shape: 2 pixels for the rectangle of 200, about 19 for the
        // ellipse. It absorbs curve flattening and coverage rounding. The rectangle sits on half
        // pixels, so partly covered edges must add up correctly as well.
        EXPECT_NEAR(s.inkArea(), c.area, c.area * 0.01) << c.what;
        s.surface.keepOnFailure(std::string("area_") + c.what);
    }
}

TEST(VectorCanvasFill, RoundedCornersAreOpenAndSquareCornersFilled) {
    Scene s(50, 50);
    s.canvas.setFillColor(rgba(0, 0, 0));
    s.canvas.noLine();
    // The radii run clockwise on screen from the corner at (x1, y1). With r = 10 the arc of the
    // corner at (40, 0) is centred on (30, 10), and even the nearest point of pixel (39, 0) is
    // about 12.7 away, so the pixel must stay fully white.
    s.canvas.drawRoundedRectCorners(0, 0, 40, 40, 0, 10, 10, 10);
    EXPECT_EQ(s.surface.pixel(0, 0).g, 0);    // r1 = 0 at (x1, y1)
    EXPECT_EQ(s.surface.pixel(39, 0).g, 255); // r2 at (x2, y1)
    EXPECT_EQ(s.surface.pixel(39, 39).g, 255);
    EXPECT_EQ(s.surface.pixel(0, 39).g, 255);
    EXPECT_EQ(s.surface.pixel(20, 20).g, 0);
    s.surface.keepOnFailure("rounded_corners");
}

TEST(VectorCanvasFill, ArcStrokeFollowsTheArcClockwiseOnScreen) {
    Scene s(100, 100);
    s.canvas.noFill();
    s.canvas.setLineColor(rgba(0, 0, 0));
    s.canvas.setLineWidth(4);
    s.canvas.drawArc(50, 50, 30, 30, 0, M_PI / 2);
    // The offset of the arc's 45 degree point from its centre, about 21.2 along both axes. Pixel
    // (71, 71) lies wholly within the stroke's band of radii 28 to 32, so it must be completely
    // black.
    const double d = 30 / std::sqrt(2.0);
    EXPECT_EQ(s.surface.pixel(int(50 + d), int(50 + d)).g, 0); // below right: positive angles turn clockwise
    EXPECT_EQ(s.surface.pixel(int(50 + d), int(50 - d)).g, 255);
    // The arc's ends are (80, 50) and (50, 80), so the midpoint of the chord is (65, 65). A closed
    // outline would darken this pixel.
    EXPECT_EQ(s.surface.pixel(65, 65).g, 255);                  // the chord is not stroked
    // The quarter arc is about 47.1 long and 4 wide, which gives 188.5. Two half-disc caps of
    // radius 2 add 12.6, for a total near 201.
    EXPECT_NEAR(s.inkArea(), 4 * 30 * M_PI / 2 + 4 * M_PI, 20); // length × width plus the round caps
    s.surface.keepOnFailure("arc_stroke");
}

TEST(VectorCanvasFill, TransformationMovesAndTurnsShapes) {
    Scene s(60, 60);
    s.canvas.setFillColor(rgba(0, 0, 0));
    s.canvas.noLine();
    s.canvas.translate(10, 5);
    s.canvas.drawRectangle(0, 0, 10, 10);
    int x1, y1, x2, y2;
    // The bounds are assigned by this call, so the test must stop if nothing was drawn. The second
    // pair is exclusive: the last painted column is 19 and x2 is 20.
    ASSERT_TRUE(s.surface.boundsOfDiffering(kWhite, x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 5);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y2, 15);

    Scene r(60, 60);
    r.canvas.setFillColor(rgba(0, 0, 0));
    r.canvas.noLine();
    // A quarter turn about (20, 20) sends (x, y) to (40 - y, x). The 10 × 2 rectangle from (20,
    // 20) to (30, 22) therefore becomes 2 wide and 10 tall, from x = 18 to 20 and y = 20 to 30.
    r.canvas.rotateAround(20, 20, M_PI / 2);
    r.canvas.drawRectangle(20, 20, 30, 22);
    ASSERT_TRUE(r.surface.boundsOfDiffering(kWhite, x1, y1, x2, y2));
    EXPECT_EQ(x1, 18);
    EXPECT_EQ(y1, 20);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y2, 30);
    // A stroke is widened before the transformation, so a rotation keeps its width.
    r.canvas.setLineColor(rgba(0, 0, 0));
    r.canvas.setLineWidth(2);
    // Centred on x = 20 with a width of 2, the turned line fills columns 19 and 20. Row 44 is well
    // inside its length, so the caps have no influence, and below the rectangle drawn earlier.
    r.canvas.drawLine(40, 20, 50, 20); // turns into (20, 40)–(20, 50)
    EXPECT_EQ(r.surface.pixel(19, 44).g, 0);
    EXPECT_EQ(r.surface.pixel(20, 44).g, 0);
    EXPECT_EQ(r.surface.pixel(18, 44).g, 255);
    EXPECT_EQ(r.surface.pixel(21, 44).g, 255);
    r.surface.keepOnFailure("transform");
}

TEST(VectorCanvasFill, LinearGradientPadsBeforeAndAfter) {
    Scene s(120, 10);
    s.canvas.noLine();
    // The ramp runs from x = 10 to 110. Column 5 lies before it and takes the pure first colour,
    // column 115 lies after it and takes the pure second one, and column 60 is halfway, where red
    // and blue are both near 127.
    s.canvas.fillLinearGradient(10, 0, 110, 0, rgba(255, 0, 0), rgba(0, 0, 255), 1.0);
    // The gradient call also replaces the stored fill colour with opaque black, so the getter
    // reports neither end of the ramp.
    EXPECT_EQ(s.canvas.getFillColor(), rgba(0, 0, 0, 255));
    s.canvas.drawRectangle(0, 0, 120, 10);
    EXPECT_EQ(s.surface.pixel(5, 5), kRedPx);
    EXPECT_EQ(s.surface.pixel(115, 5), kBluePx);
    EXPECT_TRUE(near(s.surface.pixel(60, 5), Bgra{127, 0, 127, 255}, 3));
    // Further along means more blue.
    EXPECT_LT(s.surface.pixel(40, 5).b, s.surface.pixel(80, 5).b);
    // Setting a fill colour switches the gradient off.
    s.canvas.setFillColor(rgba(0, 255, 0));
    EXPECT_EQ(s.canvas.getGradientKind(), CVectorCanvas::kSolid);
    s.surface.keepOnFailure("linear_gradient");
}

TEST(VectorCanvasFill, DegenerateLinearGradientIsAHardEdge) {
    Scene s(100, 4);
    s.canvas.noLine();
    // Start and end coincide, so the ramp has no length to divide by. The expected result is the
    // first colour before x = 50 and the second after it. The samples stay 10 columns away, which
    // leaves the exact column of the edge open.
    s.canvas.fillLinearGradient(50, 0, 50, 0, rgba(255, 0, 0), rgba(0, 0, 255), 1.0);
    s.canvas.drawRectangle(0, 0, 100, 4);
    EXPECT_EQ(s.surface.pixel(40, 1), kRedPx);
    EXPECT_EQ(s.surface.pixel(60, 1), kBluePx);
}

TEST(VectorCanvasFill, ThreeColourGradientPassesThroughTheMiddleColour) {
    Scene s(256, 4);
    s.canvas.noLine();
    s.canvas.fillLinearGradient3(0, 0, 256, 0, rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255));
    s.canvas.drawRectangle(0, 0, 256, 4);
    EXPECT_TRUE(near(s.surface.pixel(128, 1), Bgra{0, 255, 0, 255}, 4));
    // Each half of the ramp is 128 wide. One pixel in, about 1/128 of the way to green, red has
    // dropped by 2 and green has risen by 2.
    EXPECT_TRUE(near(s.surface.pixel(1, 1), Bgra{0, 2, 253, 255}, 4));
}

TEST(VectorCanvasFill, RadialGradientStaysRoundUnderRotation) {
    Scene s(100, 100);
    s.canvas.noLine();
    s.canvas.rotateAround(50, 50, 0.7);
    s.canvas.translate(5, 0);
    // The centre is placed with the transformation in force at this call. Resetting it afterwards
    // lets the rectangle cover the whole surface without moving the gradient.
    s.canvas.fillRadialGradient(50, 50, 40, rgba(255, 255, 255), rgba(0, 0, 0), 1.0);
    s.canvas.resetTransformations();
    s.canvas.drawRectangle(0, 0, 100, 100);
    // The centre moved with the transformation: (50, 50) turned about itself, then 5 right.
    const Bgra centre = s.surface.pixel(55, 50);
    EXPECT_GT(centre.g, 245);
    // The two pixels of each pair mirror each other with x and y offsets swapped, so their
    // distances from the centre are exactly equal and their colours can be compared without a
    // tolerance. A gradient stretched by the rotation would break the match.
    EXPECT_EQ(s.surface.pixel(75, 50), s.surface.pixel(55, 70));
    EXPECT_EQ(s.surface.pixel(35, 50), s.surface.pixel(55, 30));
    // This corner is about 66 from the centre, well past the radius of 40, and so takes the outer
    // colour unchanged.
    EXPECT_EQ(s.surface.pixel(99, 99), (Bgra{0, 0, 0, 255}));
    s.surface.keepOnFailure("radial_gradient");
}

TEST(VectorCanvasFill, PatternRepeatsOnTheDeviceGrid) {
    // A 4 × 4 pattern whose pixel (x, y) has blue x × 10 and green y × 10, opaque.
    std::uint8_t pattern[4 * 4 * 4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are packed without padding, 4 pixels of 4 bytes, which matches the stride of 16
            // given to CanvasImage::make below.
            std::uint8_t* p = pattern + (y * 4 + x) * 4;
            p[0] = std::uint8_t(x * 10);
            p[1] = std::uint8_t(y * 10);
            p[2] = 200;
            p[3] = 255;
        }
    struct Case {
        int ox, oy, deviceX, deviceY, patternX, patternY;
    };
    // The pattern pixel is (device + offset) modulo 4, wrapped to stay non-negative: offset 1 at
    // column 3 gives 4, so 0; offset -1 at column 0 gives 3; offset -5 at row 1 gives -4, so 0.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0}, {1, 0, 3, 0, 0, 0}, {-1, 0, 0, 0, 3, 0}, {0, -5, 2, 1, 2, 0}, {9, 2, 2, 2, 3, 0}};
    for (const auto& c : cases) {
        Scene s(16, 16);
        s.canvas.setPatternImage(CanvasImage::make(pattern, 4, 4, 16));
        s.canvas.setPatternOffset(c.ox, c.oy);
        s.canvas.setPatternFill(1);
        s.canvas.translate(3, 3); // the pattern ignores the transformation
        // Shifted by 3, the rectangle covers exactly 0 to 16, the whole surface, so every sampled
        // device pixel is painted.
        s.canvas.drawRectangle(-3, -3, 13, 13);
        const Bgra p = s.surface.pixel(c.deviceX, c.deviceY);
        EXPECT_EQ(p.b, c.patternX * 10) << c.ox << "," << c.oy;
        EXPECT_EQ(p.g, c.patternY * 10) << c.ox << "," << c.oy;
    }
}

// Zero width, zero height and a null image are tried in turn. Pattern filling stays on throughout,
// so the canvas must notice the empty image itself, without wrapping coordinates by a size of 0 or
// falling back to a solid fill.
TEST(VectorCanvasFill, EmptyPatternDrawsNothing) {
    Scene s(16, 16);
    std::uint8_t pixel[4] = {1, 2, 3, 255};
    s.canvas.setPatternImage(CanvasImage::make(pixel, 0, 4, 0));
    s.canvas.setPatternFill(1);
    s.canvas.drawRectangle(0, 0, 16, 16);
    s.canvas.setPatternImage(CanvasImage::make(pixel, 4, 0, 16));
    s.canvas.drawRectangle(0, 0, 16, 16);
    s.canvas.setPatternImage(CanvasImage{});
    s.canvas.drawRectangle(0, 0, 16, 16);
    EXPECT_EQ(s.surface.countDiffering(kWhite), 0);
}

// Comparisons are exact, so rounding is part of the contract. Half-transparent red leaves 255 *
// 127 / 255 = 127 of the white. Plus adds 100 * 128 / 255, about 50, to 100. Screen gives 100 +
// 100 - 100 * 100 / 255, about 160.8, stored as 160. Dodge gives 100 * 255 / 127, about 200.8,
// stored as 200.
TEST(VectorCanvasFill, EditorBlendModesComposite) {
    struct Case {
        const char* what;
        int mode;
        Bgra dst;
        std::uint32_t colour;
        Bgra expected;
    };
    const Case cases[] = {
        {"plain alpha blending", 28, kWhite, rgba(255, 0, 0, 128), {127, 127, 255, 255}},
        {"src-over", 3, kWhite, rgba(255, 0, 0, 128), {127, 127, 255, 255}},
        {"plus saturates", 12, {128, 128, 128, 255}, rgba(255, 255, 255, 255), kWhite},
        {"plus of a half-transparent colour", 12, {100, 100, 100, 255}, rgba(100, 100, 100, 128), {150, 150, 150, 255}},
        {"screen", 15, {100, 100, 100, 255}, rgba(100, 100, 100, 255), {160, 160, 160, 255}},
        {"colour dodge", 19, {100, 100, 100, 255}, rgba(128, 128, 128, 255), {200, 200, 200, 255}},
    };
    for (const auto& c : cases) {
        Scene s(10, 10, c.dst);
        // The blend mode has to be set after the Scene has attached its buffer, because attaching
        // puts the mode back to its default.
        s.canvas.setBlendMode(Tovik::ECompOp(c.mode));
        s.canvas.setFillColor(c.colour);
        s.canvas.noLine();
        s.canvas.drawRectangle(0, 0, 10, 10);
        EXPECT_EQ(s.surface.pixel(5, 5), c.expected) << c.what;
    }
}

} // namespace
