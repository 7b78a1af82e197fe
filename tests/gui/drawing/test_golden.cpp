// SPDX-License-Identifier: GPL-3.0-or-later
// Whole scenes compared with stored pictures, with a small tolerance for rounding. After an
// intended change in the renderer, run the suite with CORVANE_UPDATE_GOLDENS=1 to rewrite them.
#include "gui/drawing/vector_canvas.h"

#include "tests/gui/drawing/test_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using test_gui::Bgra;
using test_gui::CTestSurface;
using test_gui::rgba;

// Largest channel difference a golden comparison accepts.
constexpr int kTolerance = 8;

// Without the environment variable the path is relative to the working directory, so the suite
// then has to run from the source root.
std::string goldenPath(const std::string& name) {
    const char* root = std::getenv("CORVANE_SOURCE_ROOT");
    return std::string(root != nullptr ? root : ".") + "/tests/gui/drawing/golden/" + name + ".png";
}

// Line, fill and blend settings stay on the canvas from one call to the next, so the order of the
// calls below is part of the picture.
void drawShapes(CVectorCanvas& c) {
    c.clearAll(30, 32, 36, 255);
    for (int i = 0; i < 4; ++i) {
        // Columns start at 8, 46, 84 and 122; the last box ends at 154, inside the 160-pixel
        // picture.
        const double x = 8 + i * 38;
        c.fillLinearGradient(x, 8, x, 40, rgba(90, 96, 110), rgba(50, 54, 62), 1.0);
        c.setLineColor(rgba(140, 150, 170));
        c.setLineWidth(1.5);
        c.drawRoundedRect(x, 8, x + 32, 40, 5);
    }
    for (int i = 0; i < 4; ++i) {
        const double cx = 24 + i * 38, cy = 64;
        c.fillRadialGradient(cx - 3, cy - 3, 14, rgba(200, 200, 210), rgba(60, 60, 70), 0.8);
        c.noLine();
        c.drawEllipse(cx, cy, 12, 12);
        // The disc is drawn filled without an outline and the arc outlined without a fill. Leaving
        // out this call would let the radial gradient carry over into the arc.
        c.noFill();
        c.setLineColor(rgba(255, 140, 20));
        c.setLineWidth(4);
        // The start stays at 0.75π while the end takes 0.5π, 0.8π, 1.1π and 1.4π, so the first arc
        // ends at a smaller angle than it starts from, and the others at a larger one.
        c.drawArc(cx, cy, 15, 15, 0.75 * M_PI, (0.5 + 0.3 * i) * M_PI);
    }
    c.setLineColor(rgba(120, 220, 160, 200));
    c.setLineWidth(1.2);
    c.resetPath();
    for (int i = 0; i <= 150; ++i) {
        // A damped sine: the swing starts at 6 pixels and has shrunk to about 1.1 at i = 150,
        // since 6 × exp(-150 / 90) = 1.13.
        const double x = 5 + i, y = 92 + 6 * std::sin(i * 0.21) * std::exp(-i / 90.0);
        if (i == 0)
            c.moveTo(x, y);
        else
            c.lineTo(x, y);
    }
    c.drawPath(CVectorCanvas::kStroke);
    c.setBlendMode(Tovik::kCompPlus);
    c.setFillColor(rgba(60, 40, 0, 255));
    c.noLine();
    // Placed over the tail of the curve, so the compositing mode works on the stroke as well as on
    // the background.
    c.drawEllipse(140, 90, 14, 8);
    c.setBlendMode(Tovik::kPlainAlphaBlend);
}

void drawText(CVectorCanvas& c) {
    const auto& f = test_gui::testFont();
    c.clearAll(250, 250, 245, 255);
    const char* labels[4] = {"Mono Kick 01", "Grey Snare 02", "LCD Hat 03", "Outline Tom"};
    const CVectorCanvas::ETextMode modes[4] = {CVectorCanvas::kTextMono, CVectorCanvas::kTextGray,
                                               CVectorCanvas::kTextLcd, CVectorCanvas::kTextOutline};
    const CVectorCanvas::EAlignX aligns[3] = {CVectorCanvas::kAlignLeft, CVectorCanvas::kAlignRight,
                                              CVectorCanvas::kAlignCenter};
    for (int mode = 0; mode < 4; ++mode) {
        c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 12 + mode, modes[mode], 0.0);
        c.setFillColor(rgba(20, 30, 60));
        c.noLine();
        c.setTextAlignment(aligns[mode % 3], CVectorCanvas::kAlignTop);
        // The anchor follows the alignment: 6 for left, 154 for right, 80 for centre. The fourth
        // mode wraps round to left, since 3 % 3 is 0.
        c.drawText(mode % 3 == 0 ? 6 : (mode % 3 == 1 ? 154 : 80), 6 + mode * 24, labels[mode]);
    }
    c.setFont("DejaVu Sans", f.data(), unsigned(f.size()), 14, CVectorCanvas::kTextOutline, 0.4);
    c.setFillColor(rgba(180, 40, 40));
    c.drawText(100, 100, "Tilt");
}

void drawImages(CVectorCanvas& c) {
    c.clearAll(40, 40, 40, 255);
    CTestSurface img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, {std::uint8_t(x * 16), std::uint8_t(y * 16), 200, std::uint8_t(255 - x * 8)});
    // Must follow the pixel loop, which stores plain colours: at x = 15 the first channel is 240
    // while alpha is only 135, which no premultiplied pixel can hold.
    Tovik::premultiplyImage(img.image());
    c.setImageBlendMode(CVectorCanvas::kImageBlendNone);
    c.setImageBlendColor(0xFF000000u);
    const CVectorCanvas::EImageFilter filters[3] = {CVectorCanvas::kFilterNearest, CVectorCanvas::kFilterQuadric,
                                                    CVectorCanvas::kFilterSpline36};
    for (int kind = 0; kind < 3; ++kind) {
        c.setImageFilter(filters[kind]);
        c.transformImage(img.image(), 0, 0, 16, 16, 5 + kind * 52, 5, 5 + kind * 52 + 45, 50);
    }
    c.rotateAround(80, 85, 0.5);
    c.setImageFilter(CVectorCanvas::kFilterBilinear);
    c.transformImage(img.image(), 2, 2, 14, 14, 60, 65, 100, 105);
    // The rotation stays in force until this call, which ends it before the blend and the copy
    // below.
    c.resetTransformations();
    c.blendImage(img.image(), 10, 70, 160);
    c.copyImage(img.image(), 0, 0, 7, 7, 130, 80);
}

// The name serves as both the picture's file name and the test's suffix, so it must be unique and
// use only characters GoogleTest accepts in test names.
struct Golden {
    const char* name;
    void (*draw)(CVectorCanvas&);
};

class GoldenPictures : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenPictures, MatchTheStoredPicture) {
    ASSERT_FALSE(test_gui::testFont().empty()) << test_gui::testFontPath();
    CTestSurface s(160, 112);
    CVectorCanvas c;
    c.attachBuffer(s.image());
    GetParam().draw(c);
    const std::string path = goldenPath(GetParam().name);
    // Runs before the stored picture is read, so a picture that does not exist yet can be created.
    // Nothing is compared in this mode, so a pass says only that the file was written.
    if (std::getenv("CORVANE_UPDATE_GOLDENS")) {
        ASSERT_TRUE(s.writePng(path)) << path;
        return;
    }
    CTestSurface golden(1, 1);
    ASSERT_TRUE(CTestSurface::readPng(path, golden)) << "missing golden picture " << path;
    EXPECT_LE(s.maxDifference(golden), kTolerance);
    // Comes after an EXPECT, which lets the test continue; an ASSERT there would return before
    // this call on a mismatch.
    s.keepOnFailure(std::string("golden_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPictures,
                         ::testing::Values(Golden{"shapes", drawShapes}, Golden{"text", drawText},
                                           Golden{"images", drawImages}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
