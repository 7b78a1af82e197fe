// SPDX-License-Identifier: GPL-3.0-or-later
// The LFO display against the real instrument: its wave is one period of the pad LFO's shape,
// phase and offset as the LFO class the voices use gives it; the rate controls follow the sync
// switch; the display follows the selected pad.
#include "editor/pages/lfo_display.h"

#include "dsp/modulation/lfo.h"
#include "editor/main/drum_pad_controller.h"
#include "framework/nubra/parameter_property.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tovik;
using testing_support::drag;

namespace {

// Places one display in a page frame and compares what it shows with the pads' parameters. Tests
// find a parameter by role and pad through param, set it, and then either draw the frame and read
// the wave or send mouse drags through the frame. The expected wave is computed apart from the
// display by expectedWave. The display's origin is (10, 20), which is why those two numbers are
// added to points and rectangles throughout; moving the display means changing them all.
class LFODisplayTest : public ::testing::Test {
protected:
    LFODisplayTest() {
        display = new CLFODisplay(CRect(10, 20, 154, 163), &page.controller(), 1, page.frame);
        page.frame->addView(display);
    }
    // Index 1 matches the one passed to the display's constructor; both have to change together,
    // or the tests would set parameters the display does not show.
    Nubra::ParameterProperty* param(CLFODisplay::Role role, int32_t pad = 0) {
        return page.padParameter(pad, CLFODisplay::kIds[1][role]);
    }
    // One period of the LFO over 142 pixels, as the voices' LFO class gives it.
    static std::vector<double> expectedWave(int shape, float phase, float offset, double top) {
        DSP::Generators::LFO lfo;
        lfo.setSampleRate(142);
        lfo.setWaveform(shape);
        lfo.setRate(1.0);
        lfo.reseed();
        lfo.applySyncRate();
        lfo.setPhase(0.0f);
        lfo.setPhase(phase);
        std::vector<double> ys;
        for (int x = 0; x < 142; ++x) {
            const double v = lfo.tick();
            // The offset takes away as much swing as it adds in shift, so for offsets from -2 to 2
            // a value within -1 to 1 stays there. With offset 1 and top 35, v = 1 gives 0.5 + 0.5
            // = 1 and y = 59 - 21.6 = 37.4, while v = -1 gives 0 and y = 59.
            ys.push_back(top + 24 - ((v * (1 - std::fabs(offset / 2)) + offset / 2) * 0.9) * 24);
        }
        return ys;
    }

    PadPageTest::PadPageFixture page;
    CLFODisplay* display = nullptr;
};

TEST_F(LFODisplayTest, TheWaveIsOnePeriodOfThePadsLFO) {
    struct Case {
        int shape;
        float phase;
        float offset;
    } const cases[] = {{0, 0.0f, 0.0f}, {1, 0.25f, 0.0f}, {2, 0.5f, 1.0f}, {3, 0.1f, -0.5f},
                       {4, 0.0f, 0.3f}, {5, 0.75f, 0.0f}, {6, 0.3f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        param(CLFODisplay::kShape)->setValue(float(c.shape));
        param(CLFODisplay::kPhase)->setValue(c.phase);
        param(CLFODisplay::kOffset)->setValue(c.offset);
        page.frame->draw(nullptr);
        const std::vector<double> expected = expectedWave(c.shape, c.phase, c.offset, 20 + 15);
        // An ASSERT, because with a shorter wave the loop below would read past its end.
        ASSERT_EQ(display->getWave().size(), expected.size());
        for (std::size_t x = 0; x < expected.size(); ++x)
            ASSERT_NEAR(display->getWave()[x], expected[x], 1e-6) << x;
        // Random shapes too draw the same on every redraw.
        const std::vector<double> first = display->getWave();
        display->computeWave();
        EXPECT_EQ(display->getWave(), first);
    }
}

TEST_F(LFODisplayTest, AnOffsetOfOneDrawsBetweenHalfAndFullHeight) {
    param(CLFODisplay::kShape)->setValue(0.0f);
    param(CLFODisplay::kOffset)->setValue(1.0f);
    page.frame->draw(nullptr);
    const double top = 20 + 15, middle = top + 24;
    // Smaller y is higher on the screen, so 37.4 is the upper limit and 59 the lower one, with
    // 1e-9 allowed for rounding.
    for (double y : display->getWave()) {
        EXPECT_LE(y, middle + 1e-9);
        EXPECT_GE(y, top + 24 - 0.9 * 24 - 1e-9);
    }
}

TEST_F(LFODisplayTest, TheRateControlsFollowTheSyncSwitch) {
    param(CLFODisplay::kSync)->setValue(1.0f);
    // One dial and one field serve both rates, so the test compares the attached property rather
    // than a value.
    EXPECT_EQ(display->getRateDial()->getParameterProperty(), param(CLFODisplay::kSyncedRate));
    EXPECT_EQ(display->getRateField()->getParameterProperty(), param(CLFODisplay::kSyncedRate));
    EXPECT_TRUE(display->getRateDial()->isStepped());
    param(CLFODisplay::kSync)->setValue(0.0f);
    EXPECT_EQ(display->getRateDial()->getParameterProperty(), param(CLFODisplay::kRate));
    EXPECT_FALSE(display->getRateDial()->isStepped());
}

TEST_F(LFODisplayTest, FollowsTheSelectedPadAndOffersOnlyItsDialsForAssignment) {
    page.controller().selectPad(3);
    EXPECT_EQ(display->getPhaseControl()->getParameterProperty(), param(CLFODisplay::kPhase, 3));
    // The two pads get different shapes, so the wave expected below is that of pad 3, not pad 0.
    param(CLFODisplay::kShape, 0)->setValue(2.0f);
    param(CLFODisplay::kShape, 3)->setValue(4.0f);
    page.frame->draw(nullptr);
    const std::vector<double> expected =
        expectedWave(4, param(CLFODisplay::kPhase, 3)->getValue(), param(CLFODisplay::kOffset, 3)->getValue(), 35);
    EXPECT_NEAR(display->getWave()[70], expected[70], 1e-6);

    struct Case {
        CPoint where;
        int32_t role; // -1: nothing to assign
    } const cases[] = {{CPoint(10 + 55, 20 + 70), CLFODisplay::kShape},
                       {CPoint(10 + 55, 20 + 86), CLFODisplay::kRate},
                       {CPoint(10 + 55, 20 + 102), CLFODisplay::kPhase},
                       {CPoint(10 + 57, 20 + 120), -1},
                       {CPoint(10 + 130, 20 + 5), -1}};
    // With sync on, the rate dial is attached to the synced rate and the kRate row would not
    // match.
    param(CLFODisplay::kSync, 3)->setValue(0.0f);
    for (const Case& c : cases) {
        Nubra::ParameterProperty* p = display->getParameterAt(c.where);
        EXPECT_EQ(p, c.role < 0 ? nullptr : param(CLFODisplay::Role(c.role), 3)) << c.where.x << "," << c.where.y;
    }
}

TEST_F(LFODisplayTest, TheDialsMoveTheirParameters) {
    struct Case {
        const char* name;
        CCustomDial* dial;
        CLFODisplay::Role role;
    } const cases[] = {{"shape", display->getShapeDial(), CLFODisplay::kShape},
                       {"rate", display->getRateDial(), CLFODisplay::kRate},
                       {"phase", display->getPhaseDial(), CLFODisplay::kPhase},
                       {"offset", display->getOffsetDial(), CLFODisplay::kOffset}};
    // Keeps the rate dial attached to kRate, the parameter its row reads.
    param(CLFODisplay::kSync)->setValue(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nubra::ParameterProperty* p = param(c.role);
        // Starting at the minimum leaves room for the upward drag to raise the value.
        p->setValue(p->getMin());
        const float otherPad = param(c.role, 5)->getValue();
        // An upward drag from the dial's centre, in frame coordinates.
        const CRect& r = c.dial->getViewSize();
        // Dial rectangles are relative to the display, so its origin is added to reach the frame.
        CPoint from(10 + (r.left + r.right) / 2, 20 + (r.top + r.bottom) / 2);
        CPoint to(from.x, from.y - 60);
        drag(page.frame, {from, to});
        EXPECT_GT(p->getValue(), p->getMin());
        EXPECT_EQ(param(c.role, 5)->getValue(), otherPad);
    }
    // The shape dial steps through the seven shapes.
    EXPECT_FLOAT_EQ(param(CLFODisplay::kShape)->getValue(), std::round(param(CLFODisplay::kShape)->getValue()));
}

// What the customisation overlay does: draws the display's highlight at the display's parent.
class CHighlightPainter : public CView {
public:
    CHighlightPainter(const CRect& size, CLFODisplay* display) : CView(size), display(display) {}
    // Covers the area in black first, so the pixels compared come from this painter and not from
    // the display drawn beneath it.
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{0, 0, 0, 255});
        context->drawRect(m_size, CDrawContext::kDrawFilled);
        if (highlight) {
            display->drawHighlight(context);
        } else {
            // The dials alone, as the display draws them.
            const CPoint before = context->getOffset();
            // The dials draw in the display's coordinates and this view in its parent's, so the
            // offset moves by the display's origin and is put back afterwards.
            context->setOffset(CPoint(before.x + display->getViewSize().left, before.y + display->getViewSize().top));
            display->getShapeDial()->draw(context);
            display->getOffsetDial()->draw(context);
            context->setOffset(before);
        }
        setDirty(false);
    }
    CLFODisplay* display;
    bool highlight = false;
};

TEST_F(LFODisplayTest, TheHighlightLaysTheStripsLastImageUnderTheAssignableDialsOnly) {
    param(CLFODisplay::kShape)->setValue(0.0f);
    param(CLFODisplay::kOffset)->setValue(0.0f);
    auto* painter = new CHighlightPainter(CRect(0, 0, 300, 200), display);
    page.frame->addView(painter);
    const auto pixelsOf = [&](CCustomDial* dial) {
        CRect r = dial->getViewSize();
        r.offset(10, 20);
        std::vector<testing_support::Rgba> pixels;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                pixels.push_back(testing_support::framePixel(*page.frame, x, y));
        return pixels;
    };
    const auto drawn = [&](bool highlight) {
        painter->highlight = highlight;
        // Setting the painter's flag does not itself ask for a repaint, so the frame is marked
        // dirty before drawing.
        page.frame->setDirty(true);
        page.frame->draw(nullptr);
        return std::make_pair(pixelsOf(display->getShapeDial()), pixelsOf(display->getOffsetDial()));
    };
    const auto plain = drawn(false);
    const auto lit = drawn(true);
    EXPECT_NE(lit.first, plain.first) << "no underlay under the shape dial";
    EXPECT_EQ(lit.second, plain.second) << "the offset dial cannot be assigned";
    // The highlight belongs to a single drawing pass: no assignable dial may still have its flag
    // set once the frame is drawn.
    for (CCustomDial* dial : {display->getShapeDial(), display->getRateDial(), display->getPhaseDial()})
        EXPECT_FALSE(dial->isHighlight());
}

} // namespace
