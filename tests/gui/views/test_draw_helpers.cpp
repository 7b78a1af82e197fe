// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;

namespace {

using Law = CPoint& (*)(CPoint&, const CPoint&, const CPoint&, double, float);

// The start and end points must be met for every bend, including none. Halfway along, x is 50
// whatever the bend, so bending changes y alone.
TEST(DrawHelpersTest, EveryCurveLawRunsFromStartToEnd) {
    const CPoint a(0, 10), b(100, 60);
    for (Law law : {&curvePoint, &curvePointCubic, &curvePointPower})
        for (double k : {-0.9, -0.3, 0.0, 0.4, 0.9}) {
            CPoint p;
            EXPECT_NEAR(law(p, a, b, k, 0.0f).y, 10.0, 1e-4) << k;
            EXPECT_NEAR(law(p, a, b, k, 1.0f).y, 60.0, 1e-4) << k;
            EXPECT_NEAR(law(p, a, b, k, 0.5f).x, 50.0, 1e-4);
        }
}

// Between (0, 0) and (1, 1) the y value is the curve's fraction itself. The cubic law gives t +
// (t^3 - t) * k, so k = -1 at 0.5 yields 0.5 + 0.375 = 0.875. The power law gives 0.5 squared for
// k = 1 and its mirror image, 1 - 0.25 = 0.75, for k = -1.
TEST(DrawHelpersTest, CurveLawsBendAsTheirFormulasSay) {
    struct Case {
        Law law;
        double k;
        float t;
        double f;
    };
    const Case cases[] = {
        {&curvePoint, -0.5, 0.5f, 0.6},        {&curvePoint, 0.5, 0.5f, 0.4},
        {&curvePoint, 0.0, 0.25f, 0.25},       {&curvePointCubic, 0.5, 0.5f, 0.5 + (0.125 - 0.5) * 0.5},
        {&curvePointCubic, -1.0, 0.5f, 0.875}, {&curvePointPower, 1.0, 0.5f, 0.25},
        {&curvePointPower, -1.0, 0.5f, 0.75},
    };
    const CPoint a(0, 0), b(1, 1);
    for (const Case& c : cases) {
        CPoint p;
        EXPECT_NEAR(c.law(p, a, b, c.k, c.t).y, c.f, 1e-5) << c.k << " " << c.t;
    }
    CPoint tiny;
    // A position this close to the start has to give exactly zero, so the comparison allows no
    // tolerance.
    EXPECT_EQ(curvePointPower(tiny, a, b, 0.9, 1e-30f).y, 0.0);
}

TEST(DrawHelpersTest, ColourBlendsClampAndTruncate) {
    CColor out;
    const CColor a{0, 0, 0, 0}, b{255, 255, 255, 255};
    // Halfway from 0 to 255 is 127.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(blendColor(out, a, b, 0.5f), (CColor{127, 127, 127, 127}));
    const CColor odd{10, 20, 30, 40};
    // An amount above 1 counts as 1 and gives the second colour; one below 0 counts as 0 and gives
    // the first.
    EXPECT_EQ(blendColor(out, a, odd, 1.7f), odd);
    EXPECT_EQ(blendColor(out, odd, b, -3.0f), odd);
    EXPECT_EQ(premultiplyColor(out, CColor{200, 100, 50, 0}), (CColor{0, 0, 0, 255}));
    // Each channel is scaled by alpha: 200 * 128 / 255 is 100.4 and becomes 100. The result is
    // opaque, so alpha reads 255 even when the colour came in fully transparent.
    EXPECT_EQ(premultiplyColor(out, CColor{200, 100, 50, 128}), (CColor{100, 50, 25, 255}));
    EXPECT_EQ(&CColor::assign(out, odd), &out);
    EXPECT_EQ(out, odd);
}

// The plain step is the elapsed milliseconds divided by 60, and the scaled one divides that by the
// factor and stops at 1. With a factor of 6, 720 ms would be 2 and gives 1, and 180 ms gives 0.5;
// the plain step is not capped, so 120 ms gives 2.
TEST(DrawHelpersTest, AnimationStepsFollowTheClock) {
    CHeadlessScope headless;
    CTestClock::set(1000);
    uint32_t tick = 1000;
    CTestClock::advance(720);
    EXPECT_FLOAT_EQ(animationStepScaled(tick, 6.0f), 1.0f);
    // The call moves the tick up to the present, so the next step counts from here and not from
    // the first start.
    EXPECT_EQ(tick, 1720u);
    CTestClock::advance(180);
    EXPECT_FLOAT_EQ(animationStepScaled(tick, 6.0f), 0.5f);
    CTestClock::advance(120);
    EXPECT_FLOAT_EQ(animationStep(tick), 2.0f);
    // A tick ahead of the clock counts as no time passed, not as a negative or a huge unsigned
    // step.
    tick += 500;
    EXPECT_FLOAT_EQ(animationStepScaled(tick, 6.0f), 0.0f);
    tick += 500;
    EXPECT_FLOAT_EQ(animationStep(tick), 0.0f);
    // A zero factor is a finished step rather than a division by zero.
    EXPECT_FLOAT_EQ(animationStepScaled(tick, 0.0f), 1.0f);
}

TEST(DrawHelpersTest, EaseToHalvesTheDistanceAndSnapsAtTheEnd) {
    const CRect target(10, 0, 20, 10);
    CRect r(0, 0, 20, 10);
    r.easeTo(target, 0.5f);
    EXPECT_DOUBLE_EQ(r.left, 5.0);
    r.easeTo(target, 0.5f);
    EXPECT_DOUBLE_EQ(r.left, 7.5);
    int steps = 0;
    // Halving alone would come ever closer to 10, so the loop relies on the snap. The cap of 20
    // keeps a missing snap from looping on for long, and the last check wants at most four more
    // steps after 7.5.
    while (r.left != 10.0 && steps < 20) {
        r.easeTo(target, 0.5f);
        ++steps;
    }
    EXPECT_EQ(r, target);
    EXPECT_LT(steps, 5);
}

TEST(DrawHelpersTest, AnimationProgressLoopsOrFinishes) {
    CHeadlessScope headless;
    CTestClock::set(5000);
    Tovik_Animation looping;
    looping.loop = true;
    looping.start();
    Tovik_Animation once;
    once.start();
    CTestClock::advance(250);
    EXPECT_FLOAT_EQ(looping.getProgress(), 0.5f);
    EXPECT_FALSE(looping.isFinished());
    // The time is already up, but the animation is not marked finished until getProgress has
    // looked at the clock. The order of these three lines is therefore part of the test.
    EXPECT_FALSE(once.isFinished());
    EXPECT_FLOAT_EQ(once.getProgress(), 1.0f);
    EXPECT_TRUE(once.isFinished());
    once.start();
    CTestClock::advance(100);
    // After 100 ms the progress already reads 1 although the animation is still running, so its
    // end has to be read from isFinished.
    EXPECT_FLOAT_EQ(once.getProgress(), 1.0f);
    EXPECT_FALSE(once.isFinished());
    Tovik_Animation empty;
    empty.duration = 0;
    empty.loop = true;
    empty.start();
    // A loop of zero length stays at its start, with no division by its duration.
    EXPECT_FLOAT_EQ(empty.getProgress(), 0.0f);
}

TEST(DrawHelpersTest, CurveAndPowerSymbolDrawInsideTheirArea) {
    CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 100, 60), nullptr, nullptr);
    CDrawContext* context = frame->createDrawContext();
    context->setFrameColor(CColor{255, 255, 255, 255});
    // The ends are less than a pixel apart across, and such a curve leaves no mark at all.
    drawCurve(context, CPoint(10, 0), CPoint(10.9, 50), 0.3);
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 100, 60, {0, 0, 0, 0}), 0);
    drawCurve(context, CPoint(0, 50), CPoint(40, 10), 0.0);
    EXPECT_GT(testing_support::countDiffering(*frame, 0, 0, 45, 55, {0, 0, 0, 0}), 30);
    EXPECT_EQ(testing_support::countDiffering(*frame, 45, 0, 100, 60, {0, 0, 0, 0}), 0);
    drawPowerSymbol(CRect(60, 10, 90, 40), context, CColor{0, 255, 0, 255});
    // Top centre of the symbol's area, where its upright stroke runs. The threshold leaves room
    // for softened edges.
    EXPECT_GT(testing_support::framePixel(*frame, 75, 15).g, 100);
    EXPECT_EQ(testing_support::countDiffering(*frame, 45, 45, 100, 60, {0, 0, 0, 0}), 0);
    context->release();
    testing_support::closeFrame(frame);
}

// A text too wide for its room keeps its longest start that fits with an ellipsis, never a character
// cut in two; one that fits stays whole.
TEST(DrawHelpersTest, ATextTooWideForItsRoomEndsInAnEllipsis) {
    CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 100, 60), nullptr, nullptr);
    CDrawContext* context = frame->createDrawContext();
    double size = 12;
    int style = 0;
    context->setFont(defaultFontDesc(), size, style);
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string name = "Very Long Folder Name Of Kicks";
    // Used as the room in the first case, where the text fits exactly and has to stay whole.
    const double whole = context->getStringWidth(name.c_str());
    struct Case {
        std::string text;
        double width;
    };
    const Case cases[] = {{name, whole},
                          {name, whole * 0.5},
                          {"Caf\xC3\xA9\xC3\xA9\xC3\xA9", 1e9},
                          {"Caf\xC3\xA9\xC3\xA9\xC3\xA9", 30},
                          {name, 1}};
    for (const Case& c : cases) {
        // Half the width and the short accented text force a cut, 1e9 leaves room for everything,
        // and a width of 1 is too narrow even for the ellipsis.
        const std::string fitted = fitWithEllipsis(context, c.text, c.width);
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        if (context->getStringWidth(c.text.c_str()) <= c.width) {
            EXPECT_EQ(fitted, c.text);
            continue;
        }
        ASSERT_GE(fitted.size(), ellipsis.size());
        EXPECT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis);
        const std::string start = fitted.substr(0, fitted.size() - ellipsis.size());
        EXPECT_EQ(c.text.compare(0, start.size(), start), 0) << "the text's own start";
        // The first byte left out must begin a character. Continuation bytes in UTF-8 have the top
        // bits 10, which the mask 0xC0 picks out as 0x80.
        EXPECT_TRUE(start.empty() || (static_cast<unsigned char>(c.text[start.size()]) & 0xC0) != 0x80)
            << "cut between the bytes of one character";
        // The longest start that fits: one more character would not.
        if (!start.empty() || context->getStringWidth(fitted.c_str()) <= c.width) {
            EXPECT_LE(context->getStringWidth(fitted.c_str()), c.width);
            // Finds the end of the next whole character. After "Caf" the next is 4, the second
            // byte of the accented letter, so it moves on to 5 and both bytes are tried together.
            std::size_t next = start.size() + 1;
            while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80)
                ++next;
            // Reaching the end of the text would mean the whole text, which is already known to be
            // too wide and would take no ellipsis.
            if (next < c.text.size()) {
                EXPECT_GT(context->getStringWidth((c.text.substr(0, next) + ellipsis).c_str()), c.width);
            }
        }
    }
    context->release();
    testing_support::closeFrame(frame);
}

} // namespace
