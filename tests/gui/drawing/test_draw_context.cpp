// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"

#include "tests/gui/drawing/test_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_gui::Bgra;
using test_gui::CTestFrame;
using Tovik::CColor;
using Tovik::CDrawContext;
using Tovik::CPoint;
using Tovik::CRect;

// The opaque black background marks untouched pixels: tests find what was drawn by counting or
// bounding the pixels that differ from it.
const Bgra kBlack{0, 0, 0, 255};
const Bgra kRedPixel{0, 0, 255, 255};

// Pairs a context with the frame it draws on. The frame is a member and so is built before the
// constructor body hands its address to the context.
struct ContextOnFrame {
    explicit ContextOnFrame(std::uint32_t w = 64, std::uint32_t h = 48) : frame(w, h, kBlack) {
        context = new CDrawContext(&frame, nullptr, nullptr);
    }
    // The context is given up through release() rather than delete. The destructor body runs
    // before the members are destroyed, so the frame is still alive while the context lets go of
    // it.
    ~ContextOnFrame() { context->release(); }
    CTestFrame frame;
    CDrawContext* context;
};

// Scales each colour channel by alpha / 255 and then sets alpha to 255, which is the colour as it
// would look over black. With alpha 51, a fifth, (100, 200, 255) becomes (20, 40, 51); with alpha
// 128, green 128 gives 64.25 and is stored as 64.
TEST(Color, PremultipliesOverBlackAndMakesOpaque) {
    struct Case {
        CColor in, out;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{255, 255, 255, 0}, {0, 0, 0, 255}},
        {{255, 128, 10, 128}, {128, 64, 5, 255}},
        {{100, 200, 255, 51}, {20, 40, 51, 255}},
    };
    for (const Case& c : cases) {
        CColor out;
        CColor::premultiplied(c.in, out);
        EXPECT_EQ(out, c.out) << int(c.in.red) << "," << int(c.in.alpha);
    }
}

TEST(DrawContext, StartsWithTheToolkitDefaultsOnTheFramesCanvas) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    EXPECT_EQ(dc.getCanvas(), &f.frame.canvas);
    EXPECT_EQ(dc.getClipRect(), CRect(0, 0, 64, 48));
    EXPECT_EQ(dc.getFrameColor(), Tovik::kColorWhite);
    EXPECT_EQ(dc.getFillColor(), Tovik::kColorBlack);
    EXPECT_EQ(dc.getFontColor(), Tovik::kColorWhite);
    EXPECT_EQ(dc.getLineWidth(), 1.0);
    EXPECT_EQ(dc.getDrawMode(), 0);
    EXPECT_EQ(dc.getFont(), Tovik::defaultFontDesc());
    EXPECT_EQ(dc.getFontSize(), 12.0);
    // The defaults must reach the canvas as well as the context's own fields, since the canvas
    // does the drawing.
    EXPECT_EQ(f.frame.canvas.getLineColor(), Tovik::kColorWhite.packed());
    EXPECT_EQ(f.frame.canvas.getBlendMode(), Tovik::kPlainAlphaBlend);
}

TEST(DrawContext, TakesTheGlobalOffsetFromTheWindowAndOwnsACanvasWithoutFrame) {
    CTestFrame frame(16, 16);
    frame.hasWindow = true;
    // The window has the frame's size of 16 by 16 but starts at (30, 40), and that top-left corner
    // is what becomes the global offset.
    frame.windowSize = CRect(30, 40, 46, 56);
    auto* onFrame = new CDrawContext(&frame, nullptr, nullptr);
    EXPECT_EQ(onFrame->getGlobalOffset(), CPoint(30, 40));
    onFrame->release();

    // Without a frame the context makes its own 1000 by 1000 bitmap, and the clip covers all of
    // it.
    auto* own = new CDrawContext(nullptr, nullptr, nullptr);
    ASSERT_NE(own->getBitmap(), nullptr);
    EXPECT_EQ(own->getBitmap()->getWidth(), 1000);
    EXPECT_EQ(own->getClipRect(), CRect(0, 0, 1000, 1000));
    // The canvas's row 0 is the top row of the bottom-up bitmap.
    own->setFillColor(Tovik::kColorRed);
    own->drawRect(CRect(0, 0, 1000, 1), CDrawContext::kDrawFilled);
    // A row is 1000 pixels of 4 bytes, 4000 bytes, and the top row is stored last, at index 999.
    // Byte 2 of a pixel is red, so it is 255 there and still 0 in the first stored row, which is
    // the bottom of the picture.
    const std::uint8_t* top = own->getBitmap()->getBits() + std::size_t(999) * 4000;
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(own->getBitmap()->getBits()[2], 0);
    own->release();
}

TEST(DrawContext, FillsRectanglesAtTheOffsetWithTheFillColour) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    dc.setOffset(CPoint(10, 5));
    dc.setFillColor(Tovik::kColorRed);
    dc.drawRect(CRect(0, 0, 8, 4), CDrawContext::kDrawFilled);
    EXPECT_EQ(f.frame.surface.countDiffering(10, 5, 18, 9, kRedPixel), 0);
    // The check above shows that the 8 by 4 area at (10, 5) is solid red; a total of exactly 32
    // changed pixels shows that nothing spilled outside it.
    EXPECT_EQ(f.frame.surface.countDiffering(kBlack), 32);
}

TEST(DrawContext, ShapesLandInTheirRectangleAtTheOffsetWithTheirStyle) {
    using Draw = void (*)(CDrawContext&, const CRect&, int);
    // The drawing calls take different extra arguments, such as radii or angles. Lambdas without
    // captures convert to one function pointer type, so the same checks run over all of them.
    struct Case {
        const char* what;
        Draw draw;
    };
    const Case cases[] = {
        {"rect", [](CDrawContext& dc, const CRect& r, int style) { dc.drawRect(r, style); }},
        {"round rect", [](CDrawContext& dc, const CRect& r, int style) { dc.drawRoundRect(r, 4.0f, style); }},
        {"corners", [](CDrawContext& dc, const CRect& r,
                       int style) { dc.drawRoundRectCorners(r, 1.0f, 2.0f, 3.0f, 4.0f, style); }},
        {"ellipse", [](CDrawContext& dc, const CRect& r, int style) { dc.drawEllipse(r, style); }},
        {"arc", [](CDrawContext& dc, const CRect& r, int style) { dc.drawArc(r, 0.0f, 360.0f, style); }},
    };
    for (const Case& c : cases) {
        for (int style : {CDrawContext::kDrawFilled, CDrawContext::kDrawStroked}) {
            ContextOnFrame f;
            CDrawContext& dc = *f.context;
            dc.setOffset(CPoint(6, 4));
            dc.setFillColor(Tovik::kColorRed);
            dc.setFrameColor(Tovik::kColorGreen);
            c.draw(dc, CRect(10, 10, 40, 30), style);
            int x1, y1, x2, y2;
            // The coordinates are uninitialised before this call, so the test stops when nothing
            // was drawn instead of comparing them.
            ASSERT_TRUE(f.frame.surface.boundsOfDiffering(kBlack, x1, y1, x2, y2)) << c.what;
            // Offset (6, 4) moves the rectangle to 16..46 by 14..34. The limits allow one pixel
            // more on each side for strokes and soft edges that reach past the outline.
            EXPECT_GE(x1, 15) << c.what;
            EXPECT_GE(y1, 13) << c.what;
            EXPECT_LE(x2, 47) << c.what;
            EXPECT_LE(y2, 35) << c.what;
            // (31, 24) is the middle of the moved rectangle, far enough from its edges that a
            // stroke cannot colour it.
            const Bgra centre = f.frame.surface.pixel(31, 24);
            if (style == CDrawContext::kDrawFilled)
                EXPECT_EQ(centre, kRedPixel) << c.what;
            else
                EXPECT_EQ(centre, kBlack) << c.what;
        }
    }
}

// Drawing a shape changes canvas state that a later polygon relies on. The context's fill colour
// is still red here, yet the polygon is not filled with it, so the order of drawing calls matters.
TEST(DrawContext, AStrokedShapeLeavesTheCanvasWithoutFillForThePolygonAfterIt) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    dc.setFillColor(Tovik::kColorRed);
    dc.setFrameColor(Tovik::kColorGreen);
    dc.drawRect(CRect(2, 2, 10, 10), CDrawContext::kDrawStroked);
    const int afterRect = f.frame.surface.countDiffering(kBlack);
    EXPECT_GT(afterRect, 0);
    // The polygon fills with the canvas's (cleared) fill colour, so it adds nothing.
    const CPoint square[] = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
    dc.drawPolygon(square, 4, CDrawContext::kDrawFilled, true, false);
    EXPECT_EQ(f.frame.surface.countDiffering(kBlack), afterRect);
    EXPECT_EQ(f.frame.surface.countDiffering(22, 22, 38, 38, kBlack), 0);
}

TEST(DrawContext, PolygonStylesChooseFillStrokeOrNothing) {
    struct Case {
        int style;
        bool insideInked, edgeInked;
    };
    // Style 7 matches none of the named styles and must draw nothing at all, rather than fall back
    // to one of them.
    const Case cases[] = {{CDrawContext::kDrawFilled, true, true},
                          {CDrawContext::kDrawStroked, false, true},
                          {CDrawContext::kDrawFilledAndStroked, true, true},
                          {7, false, false}};
    for (const Case& c : cases) {
        ContextOnFrame f;
        CDrawContext& dc = *f.context;
        dc.setFillColor(Tovik::kColorRed);
        dc.setFrameColor(Tovik::kColorGreen);
        // A polygon paints with the colours the canvas currently holds, so a filled and stroked
        // rectangle is drawn first to leave both set. Having no size, it stays away from the
        // sampled points.
        dc.drawRect(CRect(0, 0, 0, 0), CDrawContext::kDrawFilledAndStroked);
        const CPoint square[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
        dc.drawPolygon(square, 4, c.style, true, true);
        EXPECT_EQ(f.frame.surface.pixel(25, 25) != kBlack, c.insideInked) << c.style;
        // (10, 25) lies on the left side of the square, halfway down, and (25, 25) is its centre,
        // so the pair tells a stroke from a fill.
        EXPECT_EQ(f.frame.surface.pixel(10, 25) != kBlack, c.edgeInked) << c.style;
        // The path must be empty afterwards even for the style that draws nothing; leftover
        // vertices would join the next shape.
        EXPECT_TRUE(f.frame.canvas.pathVertexCount() == 0) << c.style;
    }
}

TEST(DrawContext, ClipsToTheClipRectangleAndResetsToTheFramePlusOffset) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    dc.setOffset(CPoint(4, 4));
    dc.setClipRect(CRect(0, 0, 10, 10));
    // The clip is given relative to the offset but stored in frame coordinates: 0..10 moved by 4
    // becomes 4..14.
    EXPECT_EQ(dc.getClipRect(), CRect(4, 4, 14, 14));
    dc.setFillColor(Tovik::kColorRed);
    // With the offset added this covers 0..64 by 0..48, the whole frame, so the limits found below
    // can come from the clip alone.
    dc.drawRect(CRect(-4, -4, 60, 44), CDrawContext::kDrawFilled);
    int x1, y1, x2, y2;
    ASSERT_TRUE(f.frame.surface.boundsOfDiffering(kBlack, x1, y1, x2, y2));
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y1, 4);
    // The far bounds are exclusive: the last painted column is 13.
    EXPECT_EQ(x2, 14);
    EXPECT_EQ(y2, 14);

    dc.resetClipRect();
    // The reset clip is the 64 by 48 frame moved by the offset, so it extends past the surface to
    // (68, 52). For the canvas, just the near corner is compared.
    EXPECT_EQ(dc.getClipRect(), CRect(4, 4, 68, 52));
    const CVectorCanvas::PixelBox box = f.frame.canvas.clipBoxPixels();
    EXPECT_EQ(box.x1, 4);
    EXPECT_EQ(box.y1, 4);
}

TEST(DrawContext, AdditiveDrawModeAddsColours) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    dc.setFillColor(CColor{100, 0, 0, 255});
    dc.drawRect(CRect(0, 0, 8, 8), CDrawContext::kDrawFilled);
    dc.setDrawMode(CDrawContext::kAdditiveMode);
    EXPECT_EQ(f.frame.canvas.getBlendMode(), Tovik::kCompPlus);
    dc.drawRect(CRect(0, 0, 8, 8), CDrawContext::kDrawFilled);
    // The first rectangle leaves red at 100 over black, and the second adds another 100. Plain
    // blending of an opaque colour would have left it at 100.
    EXPECT_EQ(f.frame.surface.pixel(4, 4).r, 200);
    // A mode other than the additive one brings back plain alpha blending, so the additive
    // operator does not linger on the canvas.
    dc.setDrawMode(1);
    EXPECT_EQ(f.frame.canvas.getBlendMode(), Tovik::kPlainAlphaBlend);
}

TEST(DrawContext, SettersWithoutCanvasStoreOnlyTheFontColour) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    // Detaching the canvas leaves the context usable. The fill and frame setters then do nothing,
    // so the getters still return the defaults, while measuring text yields 0 and drawing text
    // does nothing.
    dc.setCanvas(nullptr);
    dc.setFillColor(Tovik::kColorRed);
    dc.setFrameColor(Tovik::kColorRed);
    dc.setFontColor(Tovik::kColorRed);
    EXPECT_EQ(dc.getFillColor(), Tovik::kColorBlack);
    EXPECT_EQ(dc.getFrameColor(), Tovik::kColorWhite);
    EXPECT_EQ(dc.getFontColor(), Tovik::kColorRed);
    EXPECT_EQ(dc.getStringWidth("abc"), 0.0);
    dc.drawString("abc", CRect(0, 0, 60, 40), true, 0);
    EXPECT_EQ(f.frame.surface.countDiffering(kBlack), 0);
}

TEST(DrawContext, FontSizeZeroKeepsTheDescriptionsSize) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    Tovik::CFontDesc* font = Tovik::defaultFontDesc();
    double size = 0.0;
    int style = 0;
    dc.setFont(font, size, style);
    // A size of 0 means the size held by the font description, here 12, and that resolved value is
    // what reaches the canvas.
    EXPECT_EQ(dc.getFontSize(), 12.0);
    EXPECT_EQ(f.frame.canvas.getFontHeight(), 12.0);
    size = 20.0;
    dc.setFont(font, size, style);
    EXPECT_EQ(f.frame.canvas.getFontHeight(), 20.0);
    // A nonzero size is written through to the description itself, not kept just in the context.
    EXPECT_EQ(font->getSize(), 20.0);
    // The default description is shared with other contexts, so its size goes back to 12;
    // otherwise later tests would start with 20.
    size = 12.0;
    dc.setFont(font, size, style);
}

TEST(DrawContext, DrawsStringsInsideTheirRectangleWithTheFontColourAndAlignment) {
    struct Case {
        int align;
        int minX, maxX; // where the ink's left and right edges may lie
    };
    // A 100-pixel-wide rectangle from x = 20; "Hi" is about 12 pixels wide at 12 px.
    const Case cases[] = {{0, 20, 40}, {1, 55, 85}, {2, 100, 120}};
    for (const Case& c : cases) {
        ContextOnFrame f(160, 40);
        CDrawContext& dc = *f.context;
        dc.setFontColor(Tovik::kColorRed);
        dc.drawString("Hi", CRect(20, 5, 120, 35), true, c.align);
        int x1, y1, x2, y2;
        ASSERT_TRUE(f.frame.surface.boundsOfDiffering(kBlack, x1, y1, x2, y2)) << c.align;
        EXPECT_GE(x1, c.minX) << c.align;
        EXPECT_LE(x2, c.maxX) << c.align;
        EXPECT_GE(y1, 5);
        EXPECT_LE(y2, 34);
        // The glyphs took the font colour; the canvas got its own colours back.
        EXPECT_GT(f.frame.surface.pixel((x1 + x2) / 2, (y1 + y2) / 2).r + f.frame.surface.pixel(x1 + 1, 20).r, 0);
        // The font colour is red while the canvas's own fill and line colours are still the
        // defaults, so drawing text must swap them and put them back. The clip, narrowed for the
        // text, must return to the full 160 by 40 as well.
        EXPECT_EQ(f.frame.canvas.getFillColor(), Tovik::kColorBlack.packed());
        EXPECT_EQ(f.frame.canvas.getLineColor(), Tovik::kColorWhite.packed());
        EXPECT_EQ(dc.getClipRect(), CRect(0, 0, 160, 40));
    }
}

TEST(DrawContext, AnEmptyClipIntersectionDrawsNoTextAndRestoresTheClip) {
    ContextOnFrame f;
    CDrawContext& dc = *f.context;
    dc.setOffset(CPoint(3, 2));
    dc.setClipRect(CRect(0, 0, 20, 20));
    const CRect before = dc.getClipRect();
    // After the offset the clip is 3..23 across and the text rectangle is 33..63, so they do not
    // overlap. Even on this path both the context's clip and the canvas's clip box must be left as
    // they were.
    dc.drawString("Hello", CRect(30, 0, 60, 20), true, 0);
    EXPECT_EQ(f.frame.surface.countDiffering(kBlack), 0);
    EXPECT_EQ(dc.getClipRect(), before);
    const CVectorCanvas::PixelBox box = f.frame.canvas.clipBoxPixels();
    EXPECT_EQ(box.x1, 3);
    EXPECT_EQ(box.y1, 2);
}

TEST(DrawContext, MultiLineTextDropsLinesThatDoNotFitAndCentresThoseThatDo) {
    const int t = 12; // the default font's height
    {
        ContextOnFrame f(80, 120);
        // The rectangle is 40 pixels high: three lines take 36 and a fourth would need 48. The
        // frame is 120 high, so a fourth or fifth line would be visible if it were drawn.
        f.context->drawStringMultiLine("A\nB\nC\nD\nE", CRect(0, 0, 80, 3 * t + 4), true, 0);
        int x1, y1, x2, y2;
        ASSERT_TRUE(f.frame.surface.boundsOfDiffering(kBlack, x1, y1, x2, y2));
        EXPECT_GE(y1, 0);
        EXPECT_LE(y2, 3 * t + 2);
        // Three lines' worth of ink rows, nothing for the fourth and fifth.
        EXPECT_GT(y2 - y1, 2 * t);
    }
    {
        ContextOnFrame f(80, 100);
        f.context->drawStringMultiLine("A\nB", CRect(0, 0, 80, 100), true, 0);
        int x1, y1, x2, y2;
        ASSERT_TRUE(f.frame.surface.boundsOfDiffering(kBlack, x1, y1, x2, y2));
        // The two-line block of 24 pixels is centred in 100: it spans about 38 to 62.
        EXPECT_GE(y1, 36);
        EXPECT_LE(y2, 64);
        EXPECT_NEAR((y1 + y2) / 2.0, 50.0, 4.0);
    }
}

TEST(DrawContext, DesaturatesBitmapPixelsCutToTheBitmapWithAlphaKept) {
    struct Case {
        float amount;
        Bgra expected;
    };
    // (r, g, b) = (240, 60, 30), alpha 200: grey = 110.
    // An amount past 1 pushes channels beyond grey but never wraps them around.
    const Case cases[] = {{0.0f, {30, 60, 240, 200}},
                          {1.0f, {110, 110, 110, 200}},
                          {0.5f, {70, 85, 175, 200}},
                          {2.0f, {190, 160, 0, 200}}};
    for (const Case& c : cases) {
        CTestFrame frame(20, 10, Bgra{30, 60, 240, 200});
        auto* dc = new CDrawContext(&frame, nullptr, nullptr);
        dc->setOffset(CPoint(100, 100)); // ignored by desaturation
        // A clip this small would exclude the sampled pixels, so their change shows that this call
        // does not use it, unlike the weighted variant tested next.
        dc->setClipRect(CRect(0, 0, 1, 1));
        // Both pairs of edges are reversed. Put in order they span 10..30 by -5..12, and cut to
        // the 20 by 10 bitmap that leaves 10..20 by 0..10; x = 9 is the first column outside.
        dc->desaturateRect(CRect(30, 12, 10, -5), c.amount);
        EXPECT_EQ(frame.surface.pixel(15, 5), c.expected) << c.amount;
        EXPECT_EQ(frame.surface.pixel(19, 9), c.expected) << c.amount;
        EXPECT_EQ(frame.surface.pixel(9, 5), (Bgra{30, 60, 240, 200})) << c.amount;
        dc->release();
    }
}

TEST(DrawContext, WeightedDesaturationStaysInsideTheClipAndCapsTheGrey) {
    CTestFrame frame(20, 10, Bgra{200, 200, 200, 255});
    auto* dc = new CDrawContext(&frame, nullptr, nullptr);
    dc->setClipRect(CRect(0, 0, 5, 10));
    // Weights of 3 lift the grey of 200 far above 255, so it must be capped instead of wrapping.
    // The clip ends before x = 5, which makes that column the first to keep its old value.
    dc->desaturateRectWeighted(CRect(0, 0, 20, 10), 1.0f, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(frame.surface.pixel(2, 2), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(frame.surface.pixel(5, 2), (Bgra{200, 200, 200, 255}));
    dc->release();
}

// Wide areas are desaturated several pixels at a time; the bytes must be those of the same
// area done one pixel column at a time, for any colours, weights and amounts.
TEST(DrawContext, DesaturatingAWideAreaEqualsDoingItColumnByColumn) {
    struct Case {
        float amount, wr, wg, wb;
    };
    // The amounts include 2.0 and -0.5, which push channels away from the grey and can overrun
    // either end of the byte range, where block and single-pixel arithmetic are most likely to
    // differ.
    const Case cases[] = {{0.7f, 1.0f, 1.0f, 1.0f}, {0.35f, 0.9f, 1.3f, 0.8f}, {1.0f, 3.0f, 3.0f, 3.0f},
                          {2.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f},  {0.123f, 0.3f, 0.59f, 0.11f},
                          {-0.5f, 1.0f, 2.0f, 0.5f}};
    for (const Case& c : cases) {
        CTestFrame wide(23, 4), narrow(23, 4);
        // A fixed seed gives the same pixels on every run, and unsigned overflow in the generator
        // is well defined. Alpha varies too, so a change to it would also be noticed.
        std::uint32_t seed = 7;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 23; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const Bgra px{std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8),
                              std::uint8_t(seed)};
                wide.surface.setPixel(x, y, px);
                narrow.surface.setPixel(x, y, px);
            }
        }
        auto* a = new CDrawContext(&wide, nullptr, nullptr);
        auto* b = new CDrawContext(&narrow, nullptr, nullptr);
        // The area is 21 pixels wide and starts at x = 1, so blocks of an even number of pixels
        // leave a remainder, which has to match too.
        a->desaturateRectWeighted(CRect(1, 0, 22, 4), c.amount, c.wr, c.wg, c.wb);
        for (int x = 1; x < 22; ++x)
            b->desaturateRectWeighted(CRect(x, 0, x + 1, 4), c.amount, c.wr, c.wg, c.wb);
        // Whole surfaces are compared, so columns 0 and 22, outside the area, must be untouched in
        // both.
        EXPECT_EQ(wide.surface.bytes(), narrow.surface.bytes())
            << "amount " << c.amount << ", weights " << c.wr << " " << c.wg << " " << c.wb;
        a->release();
        b->release();
    }
}

// Turns device calls into text, so a test can compare the kind, order and arguments of the calls
// at once. The pixel pointer and header are ignored and do not appear in the text.
class CRecordingDevice : public Tovik::IDeviceContext {
public:
    void setBitsToDevice(int x, int y, int w, int h, int sx, int sy, int lines, const std::uint8_t*,
                         const Tovik::BitmapInfoHeader&) override {
        calls.push_back("copy " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " from " + std::to_string(sx) + "," + std::to_string(sy) + " lines " +
                        std::to_string(lines));
    }
    void stretchBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const std::uint8_t*,
                     const Tovik::BitmapInfoHeader&) override {
        calls.push_back("stretch " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " from " + std::to_string(sx) + "," + std::to_string(sy) + " " +
                        std::to_string(sw) + "x" + std::to_string(sh));
    }
    std::vector<std::string> calls;
};

TEST(DrawContext, CopiesItsWholeBitmapToTheDevice) {
    CRecordingDevice own, given;
    auto* dc = new CDrawContext(nullptr, &own, nullptr);
    dc->copyToDevice();
    dc->copyToDevice(&given);
    // Checked after both copies: the context's own device got the call without an argument, and
    // the one naming another device did not reach it as well. It also guards the index below.
    ASSERT_EQ(own.calls.size(), 1u);
    EXPECT_EQ(own.calls[0], "copy 0,0 1000x1000 from 0,0 lines 1000");
    EXPECT_EQ(given.calls, own.calls);
    dc->release();
}

TEST(Win32Bitmap, CreatesTransparentBlackBottomUpPixelsWithItsHeader) {
    Tovik::CWin32Bitmap bitmap;
    EXPECT_EQ(bitmap.getBits(), nullptr);
    // A width of 0 is raised to 1, so the bitmap still has a pixel: 4 bytes a row and 12 for three
    // rows.
    ASSERT_EQ(bitmap.create(0, 3), 1);
    EXPECT_EQ(bitmap.getWidth(), 1);
    EXPECT_EQ(bitmap.getRowBytes(), 4);
    EXPECT_EQ(bitmap.getByteSize(), 12);
    const Tovik::BitmapInfoHeader& h = *bitmap.header();
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 1);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.bitCount, 32);
    EXPECT_EQ(h.sizeImage, 12u);
    // Header and pixels share one block, with the pixels directly after the 40 header bytes, so a
    // pointer to one locates the other.
    EXPECT_EQ(bitmap.getBits(), reinterpret_cast<const std::uint8_t*>(&h) + 40);
    // Dirties a byte first, so the loop below shows that creating the bitmap again gives cleared
    // pixels.
    bitmap.getBits()[0] = 9;
    ASSERT_EQ(bitmap.create(5, 2), 1);
    for (int i = 0; i < bitmap.getByteSize(); ++i)
        ASSERT_EQ(bitmap.getBits()[i], 0) << i;
}

TEST(Win32Bitmap, BlitsOneToOneWhenSizesMatchAndStretchesOtherwise) {
    Tovik::CWin32Bitmap bitmap;
    CRecordingDevice device;
    // Before create() there are no pixels, and blit must return without calling the device.
    bitmap.blit(&device, nullptr, nullptr);
    EXPECT_TRUE(device.calls.empty());
    bitmap.create(40, 30);
    // Corners are truncated to whole pixels: 10.9 becomes 10 and 50.9 becomes 50. The destination
    // is then 40 by 30, equal to the source, and a plain copy is chosen.
    const CRect dest(10.9, 20.2, 50.9, 50.2), src(0, 0, 40, 30), big(0, 0, 80, 60);
    bitmap.blit(&device, &dest, &src);
    // A null source stands for the whole bitmap. Its 40 by 30 differs from 80 by 60, so this call
    // stretches. With both rectangles null, the bitmap is copied unscaled to (0, 0).
    bitmap.blit(&device, &big, nullptr);
    bitmap.blit(&device, nullptr, nullptr);
    const std::vector<std::string> expected = {"copy 10,20 40x30 from 0,0 lines 30", "stretch 0,0 80x60 from 0,0 40x30",
                                               "copy 0,0 40x30 from 0,0 lines 30"};
    EXPECT_EQ(device.calls, expected);
}

} // namespace
