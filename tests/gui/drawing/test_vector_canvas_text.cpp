// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/utf8_decoder.h"
#include "gui/drawing/vector_canvas_impl.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;
using test_gui::rgba;

// Test surfaces start out in this colour, and the bounds and counts are taken against the same
// value. A pixel is therefore ink exactly when it differs from this constant.
const Bgra kWhite{255, 255, 255, 255};

// Collects codes until next() reports the end. A malformed sequence must therefore come out as an
// ordinary replacement code, because a false return would drop the text behind it. The code
// variable needs no start value, since it is read only after next() has returned true.
std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    CUtf8Decoder d(text);
    char32_t cp;
    while (d.next(cp))
        out.push_back(cp);
    return out;
}

TEST(Utf8Decoder, DecodesWellFormedAndReplacesMalformedSequences) {
    constexpr char32_t R = CUtf8Decoder::kReplacement;
    struct Case {
        const char* what;
        // A std::string, because the last case holds a zero byte that a plain C string would end
        // at. With three bytes passed on, the decoder itself has to stop at the zero. Literals
        // with a letter after a hex escape are split in two, since "\x80A" would be read as one
        // escape.
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // The number of replacements shows how many bytes each one swallows. E2 82 is a valid
    // beginning that breaks off, so both bytes give one. C0 can't begin any sequence, ED can't be
    // followed by A0, nor F4 by 90, so in those cases each byte gives its own: two, three and four
    // replacements.
    const Case cases[] = {
        {"ascii", "AB", {'A', 'B'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation byte",
         "\x80"
         "A",
         {R, 'A'}},
        {"cut three-byte sequence at the end", "x\xE2\x82", {'x', R}},
        {"cut sequence followed by ascii",
         "\xE2\x82"
         "A",
         {R, 'A'}},
        {"over-long form", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead byte",
         "\xFF"
         "a",
         {R, 'a'}},
        {"zero byte ends the text", std::string("a\0b", 3), {'a'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes), c.expected) << c.what;
}

TEST(Utf8Decoder, NeverReadsPastTheView) {
    // The view ends inside the sequence; the bytes after it would complete it.
    const char buffer[] = "\xE2\x82\xAC";
    EXPECT_EQ(decode(std::string_view(buffer, 2)), std::vector<char32_t>{CUtf8Decoder::kReplacement});
    // The pointer still leads to readable bytes here, so only the length of zero can stop the
    // decoder.
    EXPECT_TRUE(decode(std::string_view(buffer, 0)).empty());
}

class VectorCanvasText : public ::testing::Test {
protected:
    VectorCanvasText() : surface(200, 60, kWhite) { canvas.attachBuffer(surface.image()); }

    // A fatal failure in SetUp keeps the test body from running, so the tests below can pass the
    // font's bytes on without checking them again. The constructor could not do this, because
    // ASSERT macros need a function that returns void.
    void SetUp() override { ASSERT_FALSE(test_gui::testFont().empty()) << test_gui::testFontPath(); }

    void font(double height, int mode) {
        const auto& f = test_gui::testFont();
        canvas.setFont("DejaVu Sans", f.data(), unsigned(f.size()), height, CVectorCanvas::ETextMode(mode), 0.0);
    }

    // Declared before the canvas, so it is destroyed after it and the attached pixels outlive the
    // canvas that draws into them. Tests that compare several pictures make their own pairs in the
    // same order.
    CTestSurface surface;
    CVectorCanvasImpl canvas;
};

TEST_F(VectorCanvasText, WidthIsTheSumOfAdvancesWithoutKerning) {
    for (int mode : {0, 1, 2, 3}) {
        font(20, mode);
        const double t = canvas.textWidth("T");
        const double o = canvas.textWidth("o");
        EXPECT_GT(t, 5) << mode;
        // "To" is a pair that kerning would pull together, which would make the text narrower than
        // the sum of its two letters.
        EXPECT_NEAR(canvas.textWidth("To"), t + o, 1e-9) << mode;
        EXPECT_DOUBLE_EQ(canvas.textWidth(""), 0.0);
        // Every mode measures about the same width for the same height.
        EXPECT_NEAR(canvas.textWidth("Hello"), 20 * (1540 + 1260 + 569 + 569 + 1253) / 2048.0, 3.0) << mode;
    }
}

TEST_F(VectorCanvasText, RightAlignmentEndsAtTheAnchor) {
    for (int mode : {1, 3}) {
        CTestSurface right(200, 60, kWhite), left(200, 60, kWhite);
        const auto& f = test_gui::testFont();
        for (auto* s : {&right, &left}) {
            CVectorCanvasImpl c;
            c.attachBuffer(s->image());
            c.setFillColor(rgba(0, 0, 0));
            c.noLine();
            c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 20, CVectorCanvas::ETextMode(mode), 0.0);
            // The width depends on the font and the mode, so it can only be measured after
            // setFont. The left-aligned picture then starts at 150 - w, where the right-aligned
            // one should start by itself.
            const double w = c.textWidth("AB");
            if (s == &right) {
                c.setTextAlignment(CVectorCanvas::kAlignRight, CVectorCanvas::kAlignBaseline);
                c.drawText(150, 40, "AB");
            } else {
                c.setTextAlignment(CVectorCanvas::kAlignLeft, CVectorCanvas::kAlignBaseline);
                c.drawText(150 - w, 40, "AB");
            }
        }
        if (mode == 3) { // outlines are placed exactly; raster glyphs round the pen
            EXPECT_EQ(right.maxDifference(left), 0);
        }
        int x1, y1, x2, y2;
        ASSERT_TRUE(right.boundsOfDiffering(kWhite, x1, y1, x2, y2));
        // Left-aligned text would begin at 150 and run well past this limit, so the narrow window
        // from 146 to 151 can only be met by text that ends at the anchor.
        EXPECT_LE(x2, 151) << mode;
        EXPECT_GE(x2, 146) << mode; // B's right side bearing is small
        right.keepOnFailure("right_aligned_" + std::to_string(mode));
    }
}

TEST_F(VectorCanvasText, TopAlignmentPutsCapitalsBelowTheAnchor) {
    struct Case {
        // The anchor is row 20. Value 1 hangs the letter from it, giving 20 to 34.6; value 0
        // stands the letter on it, giving 5.4 to 20; value 2 centres it, giving 12.7 to 27.3. The
        // table holds these rounded, and the checks allow one more pixel.
        int alignY;
        int top, bottom; // expected rows of the drawn 'H'
    };
    // DejaVu Sans's 'H' is 1493 / 2048 × 20 ≈ 14.6 pixels tall.
    const Case cases[] = {{1, 20, 35}, {0, 5, 20}, {2, 13, 28}};
    for (const auto& c : cases) {
        CTestSurface s(60, 60, kWhite);
        CVectorCanvas cv;
        cv.attachBuffer(s.image());
        cv.setFillColor(rgba(0, 0, 0));
        const auto& f = test_gui::testFont();
        cv.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 20, CVectorCanvas::kTextGray, 0.0);
        cv.setTextAlignment(CVectorCanvas::kAlignLeft, CVectorCanvas::EAlignY(c.alignY));
        cv.drawText(10, 20, "H");
        int x1, y1, x2, y2;
        ASSERT_TRUE(s.boundsOfDiffering(kWhite, x1, y1, x2, y2));
        EXPECT_NEAR(y1, c.top, 1) << c.alignY;
        EXPECT_NEAR(y2, c.bottom, 1) << c.alignY;
        s.keepOnFailure("align_y_" + std::to_string(c.alignY));
    }
}

TEST_F(VectorCanvasText, MalformedTextDrawsReplacementGlyphs) {
    font(20, CVectorCanvas::kTextGray);
    canvas.setFillColor(rgba(0, 0, 0));
    const double a = canvas.textWidth("A");
    // These bytes are the well-formed encoding of U+FFFD, so the malformed texts below are
    // measured against the replacement glyph itself.
    const double repl = canvas.textWidth("\xEF\xBF\xBD");
    // If this glyph had no width, the sums below would also hold for a canvas that silently
    // skipped bad bytes.
    EXPECT_GT(repl, 0);
    EXPECT_NEAR(canvas.textWidth("\x80"
                                 "A"),
                repl + a, 1e-9);
    EXPECT_NEAR(canvas.textWidth("A\xE2\x82"), a + repl, 1e-9);
    canvas.drawText(10, 10,
                    "\x80"
                    "A");
    EXPECT_GT(surface.countDiffering(kWhite), 20);
}

TEST_F(VectorCanvasText, CodesShareCacheEntriesByTheirLow16Bits) {
    font(20, CVectorCanvas::kTextGray);
    // U+1F600 is cached under 0xF600, so a later U+F600 is served the same glyph.
    const double emoji = canvas.textWidth("\xF0\x9F\x98\x80");
    // EF 98 80 decodes to 0xF000 + 0x600 = 0xF600, which is also what is left of 0x1F600 after
    // masking with 0xFFFF. The emoji has to be measured first, on the same canvas and font, so
    // that its entry is the one found.
    const double privateUse = canvas.textWidth("\xEF\x98\x80");
    EXPECT_DOUBLE_EQ(emoji, privateUse);
}

TEST_F(VectorCanvasText, TruncateFlagCutsTheStartTowardZero) {
    const auto& f = test_gui::testFont();
    // Draws on a fresh surface and canvas, so two results differ only through the arguments.
    // Outline mode is used because it keeps fractions of a pixel, which show in the shading of the
    // edges. In the last case -2 + 10 gives 8, while rounding down would give -3 + 10 = 7, a whole
    // pixel further left.
    auto draw = [&](double x, double y, bool truncate, double extraDx) {
        CTestSurface s(60, 40, kWhite);
        CVectorCanvasImpl c;
        c.attachBuffer(s.image());
        c.setFillColor(rgba(0, 0, 0));
        c.noLine();
        c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 16, CVectorCanvas::kTextOutline, 0.0);
        c.setTextAlignment(CVectorCanvas::kAlignLeft, CVectorCanvas::kAlignBaseline);
        c.drawText(x, y, "I", truncate, extraDx, 0.0);
        return s;
    };
    // (12.7, 20.6) truncates to (12, 20), then the extra 0.5 is added.
    EXPECT_EQ(draw(12.7, 20.6, true, 0.5).maxDifference(draw(12.5, 20.0, false, 0.0)), 0);
    // Without the flag the start is (13.2, 20.6), so the picture has to differ. This shows that
    // the equality above comes from the truncation.
    EXPECT_GT(draw(12.7, 20.6, false, 0.5).maxDifference(draw(12.5, 20.0, false, 0.0)), 0);
    // Toward zero, not down: −2.7 becomes −2.
    EXPECT_EQ(draw(-2.7, 20.0, true, 10.0).maxDifference(draw(8.0, 20.0, false, 0.0)), 0);
}

TEST_F(VectorCanvasText, OnlyAnglesAboveTheThresholdRotateOutlines) {
    const auto& f = test_gui::testFont();
    auto draw = [&](double angle) {
        CTestSurface s(80, 80, kWhite);
        CVectorCanvasImpl c;
        c.attachBuffer(s.image());
        c.setFillColor(rgba(0, 0, 0));
        c.noLine();
        c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 30, CVectorCanvas::kTextOutline, angle);
        c.drawText(20, 50, "I");
        return s;
    };
    const CTestSurface upright = draw(0.0);
    // The sign counts: -0.5 is larger in size than the 0.3 that does rotate, yet it leaves the
    // letter upright. A comparison by absolute value would fail here.
    EXPECT_EQ(draw(-0.5).maxDifference(upright), 0);
    EXPECT_EQ(draw(0.01).maxDifference(upright), 0);
    EXPECT_GT(draw(0.3).maxDifference(upright), 100);
}

TEST_F(VectorCanvasText, LcdTextTintsChannelsAndKeepsAlpha) {
    // An alpha of 77 is neither empty nor opaque, so text drawing that wrote or blended alpha
    // would show up at once.
    CTestSurface s(80, 40, Bgra{255, 255, 255, 77});
    CVectorCanvasImpl c;
    c.attachBuffer(s.image());
    c.setFillColor(rgba(0, 0, 0));
    const auto& f = test_gui::testFont();
    c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 16, CVectorCanvas::kTextLcd, 0.0);
    c.drawText(5, 5, "Wolf");
    bool coloured = false;
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const Bgra p = s.pixel(x, y);
            ASSERT_EQ(p.a, 77);
            if (p.r != 255 || p.g != 255 || p.b != 255)
                ++changed;
            // Black drawn over white with a single coverage for the whole pixel keeps the three
            // channels equal. They can only part when each channel gets its own coverage.
            if (p.r != p.g || p.g != p.b)
                coloured = true;
        }
    EXPECT_GT(changed, 50);
    EXPECT_TRUE(coloured) << "grey text on white should tint the glyph edges";
    s.keepOnFailure("lcd_text");
}

TEST_F(VectorCanvasText, LcdPenMovesInSubpixels) {
    const auto& f = test_gui::testFont();
    auto draw = [&](double tx) {
        CTestSurface s(60, 30, kWhite);
        CVectorCanvasImpl c;
        c.attachBuffer(s.image());
        c.setFillColor(rgba(0, 0, 0));
        c.translate(tx, 0);
        c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 16, CVectorCanvas::kTextLcd, 0.0);
        c.drawText(10, 5, "l");
        return s;
    };
    // A third of a pixel moves the glyph by one subpixel: the picture changes, but less than a
    // whole pixel's shift would.
    const CTestSurface base = draw(0.0);
    const CTestSurface third = draw(1.0 / 3.0);
    const CTestSurface whole = draw(1.0);
    // A pen rounded to whole pixels would put 10.33 back at 10 and give the same picture as the
    // base.
    EXPECT_GT(third.maxDifference(base), 0);
    int x1, y1, x2, y2, wx1, wy1, wx2, wy2;
    ASSERT_TRUE(base.boundsOfDiffering(kWhite, x1, y1, x2, y2));
    ASSERT_TRUE(whole.boundsOfDiffering(kWhite, wx1, wy1, wx2, wy2));
    EXPECT_EQ(wx1, x1 + 1);
}

TEST_F(VectorCanvasText, MonochromeTextHasNoPartialPixels) {
    font(16, CVectorCanvas::kTextMono);
    canvas.setFillColor(rgba(0, 0, 0));
    canvas.drawText(5, 5, "Ragged");
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const Bgra p = surface.pixel(x, y);
            // The colour stands in parentheses because the preprocessor would otherwise split the
            // macro's argument at the commas inside the braces.
            ASSERT_TRUE(p == kWhite || p == (Bgra{0, 0, 0, 255}));
            ink += p == kWhite ? 0 : 1;
        }
    // A blank surface would pass the pixel check above, so a minimum of ink is required as well.
    EXPECT_GT(ink, 60);
}

TEST_F(VectorCanvasText, GreyTextTakesTheFillGradient) {
    font(30, CVectorCanvas::kTextGray);
    canvas.fillLinearGradient(0, 0, 200, 0, rgba(255, 0, 0), rgba(0, 0, 255), 1.0);
    canvas.drawText(5, 5, "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII");
    // Solid parts of the left glyphs are red, of the right glyphs blue.
    int leftRed = 0, rightBlue = 0;
    // At x = 40 the gradient is a fifth of the way along, about red 204 and blue 51, so solid ink
    // in the whole left strip meets the limits; the right strip mirrors this. Half-covered edge
    // pixels mix with white, which lifts the weaker channel to 128 or more, so they are not
    // counted.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 40; ++x)
            leftRed += surface.pixel(x, y).r > 200 && surface.pixel(x, y).b < 60 ? 1 : 0;
        for (int x = 160; x < 200; ++x)
            rightBlue += surface.pixel(x, y).b > 200 && surface.pixel(x, y).r < 60 ? 1 : 0;
    }
    EXPECT_GT(leftRed, 20);
    EXPECT_GT(rightBlue, 20);
    surface.keepOnFailure("gradient_text");
}

TEST_F(VectorCanvasText, OutlineTextFollowsTheTransformationAndKeepsItsPath) {
    font(20, CVectorCanvas::kTextOutline);
    canvas.setFillColor(rgba(0, 0, 0));
    canvas.noLine();
    canvas.translate(50, 0);
    canvas.drawText(0, 30, "I");
    int x1, y1, x2, y2;
    ASSERT_TRUE(surface.boundsOfDiffering(kWhite, x1, y1, x2, y2));
    EXPECT_GE(x1, 50);
    EXPECT_LE(x2, 58);
    // The glyph's contour has to remain in the path after drawing; a path cleared by drawText
    // would have no vertices left here.
    EXPECT_GT(canvas.path().total_vertices(), 3u);
}

TEST_F(VectorCanvasText, EveryModeStaysInsideTheClipBox) {
    const auto& f = test_gui::testFont();
    for (int mode : {0, 1, 2, 3}) {
        CTestSurface s(120, 40, kWhite);
        CVectorCanvasImpl c;
        c.attachBuffer(s.image());
        c.setFillColor(rgba(0, 0, 0));
        c.noLine();
        c.setClipBox(30, 5, 60, 25);
        c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 24, CVectorCanvas::ETextMode(mode), 0.0);
        // The text starts left of the box and above it, so the near edges have to cut glyphs and
        // not merely be respected by chance.
        c.drawText(2, 4, "WWWWWWWW");
        int x1, y1, x2, y2;
        ASSERT_TRUE(s.boundsOfDiffering(kWhite, x1, y1, x2, y2)) << mode;
        EXPECT_GE(x1, 30) << mode;
        EXPECT_GE(y1, 5) << mode;
        EXPECT_LE(x2, 61) << mode;
        EXPECT_LE(y2, 26) << mode;
        s.keepOnFailure("clipped_text_" + std::to_string(mode));
    }
}

TEST_F(VectorCanvasText, FaceThatCannotLoadDrawsNothing) {
    // Glyphs cached for an earlier face are not served for the one that failed.
    font(20, CVectorCanvas::kTextGray);
    // Fills the cache with real glyphs first; without them the zero width below would not show
    // that old entries are ignored.
    ASSERT_GT(canvas.textWidth("abc"), 0.0);
    canvas.setFont("missing", nullptr, 0, 20, CVectorCanvas::kTextGray, 0.0);
    EXPECT_DOUBLE_EQ(canvas.textWidth("abc"), 0.0);
    canvas.drawText(10, 10, "abc");
    EXPECT_EQ(surface.countDiffering(kWhite), 0);
    // The requested height is kept although the face could not be loaded.
    EXPECT_DOUBLE_EQ(canvas.getFontHeight(), 20.0);
}

TEST_F(VectorCanvasText, EmboldenGoesToTheEngineInDeviceUnits) {
    font(20, CVectorCanvas::kTextGray);
    canvas.setFontEmbolden(-1.0);
    // The product is about 1.00000003 and not exactly 1. With a tolerance of 1e-12, the engine's
    // value has to come from the same rounded constant; a plain -1.0 would fail.
    EXPECT_NEAR(canvas.glyphEngine().embolden(), -std::sqrt(2.0) * 0.7071068, 1e-12);
    canvas.setFontCondense(1.2);
    EXPECT_DOUBLE_EQ(canvas.glyphEngine().condense(), 1.2);
}

} // namespace
