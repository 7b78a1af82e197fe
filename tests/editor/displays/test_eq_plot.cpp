// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/eq_plot.h"

#include "engine/effects/fx_equalizer.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using Tovik::CRect;
using Tovik::Tovik_EQPlot;

namespace {

constexpr double kWidth = 400.0;
constexpr double kHeight = 200.0;
// The rectangle does not start at the origin, and the points are in target coordinates: with the
// top at 10 and a height of 200, 0 dB lies at y = 110.
const CRect kArea(20, 10, 20 + kWidth, 10 + kHeight);

// The dB a drawn point stands for.
double pointDb(const Tovik_EQPlot& plot, int32_t j) {
    const double y = plot.points()[size_t(j)].y;
    const double range = plot.getGainRange();
    // Inverts the plot's vertical scale, where the top edge is +range and the bottom edge -range.
    // With a range of 20, y = 80 gives 20 - 70 * 40 / 200 = 6 dB. The range is read now, so it
    // must be the one the points were drawn with.
    return range - (y - kArea.top) * 2.0 * range / kHeight;
}

class EQPlotTest : public ::testing::Test {
protected:
    EQPlotTest() {
        target.setSize(uint32_t(kArea.right + 20), uint32_t(kArea.bottom + 20));
        plot.setAxis({16.0, 22050.0});
    }
    // The setters only mark bands as stale; responses and points are brought up to date here, so a
    // test has to draw before it reads either.
    void draw() { plot.draw(target.getDrawContext(), kArea); }
    void setBand(int32_t b, int32_t type, float frequency, float gain, float q) {
        plot.setBandType(b, type);
        plot.setBandFrequency(b, frequency);
        plot.setBandGain(b, gain);
        plot.setBandQ(b, q);
    }

    Tovik::CBitmap target;
    Tovik_EQPlot plot;
};

TEST_F(EQPlotTest, AxisRunsFromTheLowestToTheHighestFrequency) {
    EXPECT_NEAR(plot.frequencyAt(0.0, kWidth), 16.0, 1e-9);
    EXPECT_NEAR(plot.frequencyAt(kWidth, kWidth), 22050.0, 0.5);
    // Evenly spaced in log frequency.
    const double mid = plot.frequencyAt(kWidth / 2, kWidth);
    // The middle pixel gives the geometric mean, about 594 Hz; a linear axis would give about
    // 11,033 Hz there.
    EXPECT_NEAR(mid, std::sqrt(16.0 * 22050.0), 0.5);
}

TEST_F(EQPlotTest, FlatBandsAndDisabledBandsLieOnTheZeroLine) {
    struct Case {
        const char* what;
        int32_t type;
        float gain;
        bool enabled;
    };
    const Case cases[] = {
        {"peak at 0 dB", Tovik_EQPlot::kPeak, 0.0f, true},
        {"low shelf at 0 dB", Tovik_EQPlot::kLowShelf, 0.0f, true},
        {"high shelf at 0 dB", Tovik_EQPlot::kHighShelf, 0.0f, true},
        {"disabled boost", Tovik_EQPlot::kPeak, 12.0f, false},
        {"disabled low-pass", Tovik_EQPlot::kLowPass, 0.0f, false},
    };
    for (const Case& c : cases) {
        // A new plot per case keeps the earlier case's band out of the result. No axis is set, as
        // a flat response draws the same line over whatever frequencies the plot starts with.
        Tovik_EQPlot fresh;
        fresh.setBandCount(1);
        fresh.setBandType(0, c.type);
        fresh.setBandFrequency(0, 1000.0f);
        fresh.setBandGain(0, c.gain);
        fresh.setBandQ(0, 0.9f);
        fresh.setBandEnabled(0, c.enabled);
        fresh.draw(target.getDrawContext(), kArea);
        for (int32_t j = 1; j < fresh.pointsDrawn(); ++j)
            ASSERT_DOUBLE_EQ(fresh.points()[size_t(j)].y, kArea.top + kHeight / 2) << c.what << " at " << j;
        // The curve starts and ends on the 0 dB line outside the rectangle.
        EXPECT_EQ(fresh.points()[0], Tovik::CPoint(kArea.left - 10, kArea.top + kHeight / 2)) << c.what;
        EXPECT_EQ(fresh.points()[size_t(kWidth)], Tovik::CPoint(kArea.right + 10, kArea.top + kHeight / 2)) << c.what;
    }
}

TEST_F(EQPlotTest, MatchesTheEqualisersOwnResponse) {
    // The plot computes at 96 kHz; the equaliser runs at 96 kHz here, and a sine at a plotted
    // frequency must come out of it by the gain the plot shows there.
    struct Case {
        const char* what;
        int32_t type;
        float frequency, gain, q;
    };
    const Case cases[] = {
        {"peak boost", Tovik_EQPlot::kPeak, 1000.0f, 12.0f, 0.2f},
        {"peak cut", Tovik_EQPlot::kPeak, 300.0f, -9.0f, 0.5f},
        {"low shelf", Tovik_EQPlot::kLowShelf, 200.0f, 10.0f, 0.15f},
        {"high shelf", Tovik_EQPlot::kHighShelf, 5000.0f, -8.0f, 0.15f},
        {"low-pass", Tovik_EQPlot::kLowPass, 2000.0f, 0.0f, 0.2f},
        {"high-pass", Tovik_EQPlot::kHighPass, 500.0f, 0.0f, 0.3f},
    };
    const float rate = 96000.0f;
    for (const Case& c : cases) {
        CFXEqualizer eq;
        testing_support::setUp(eq, rate, 256);
        testing_support::set(eq, CFXEQ_Band::kFrequency, c.frequency);
        testing_support::set(eq, CFXEQ_Band::kGain, c.gain);
        testing_support::set(eq, CFXEQ_Band::kQ, c.q);
        testing_support::set(eq, CFXEQ_Band::kType, float(c.type));
        // Parameters lie band after band, kNumParameters apart, so the plain ids above address
        // band 0. Starting at 1 leaves that band as the one filter to compare with the plot.
        for (int32_t b = 1; b < CFXEqualizer::kNumBands; ++b)
            testing_support::set(eq, b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kEnable, 0.0f);

        Tovik_EQPlot p;
        p.setAxis({16.0, 22050.0});
        p.setBandCount(1);
        p.setBandType(0, c.type);
        p.setBandFrequency(0, c.frequency);
        p.setBandGain(0, c.gain);
        // The equaliser takes c.q as a parameter value while the plot wants the bandwidth behind
        // it; passing c.q unchanged would compare two different filters.
        p.setBandQ(0, eqQToBandwidth(c.q));
        p.draw(target.getDrawContext(), kArea);

        for (const int32_t j : {60, 150, 230, 300, 360}) {
            const double hz = p.frequencyAt(j, kWidth);
            const testing_support::Signal in = testing_support::sine(size_t(rate), hz, rate);
            const testing_support::Signal out = testing_support::render(eq, in, 256);
            // Each tone lasts one second, 96,000 frames. The first half is left out of the level,
            // because eq is not set up again between tones and its filters need time to settle.
            const size_t settle = size_t(rate / 2);
            const double measured =
                20.0 * std::log10(testing_support::rms(out.left, settle) / testing_support::rms(in.left, settle));
            const double y = p.points()[size_t(j)].y;
            // Uses a fixed 20 instead of getGainRange(), so the test also relies on a new plot
            // spanning -20 to +20 dB: 40 pixels below the top is 20 - 40 * 40 / 200 = 12 dB.
            const double shown = 20.0 - (y - kArea.top) * 40.0 / kHeight;
            EXPECT_NEAR(shown, measured, 0.1) << c.what << " at " << hz << " Hz";
        }
    }
}

TEST_F(EQPlotTest, SumsTheEnabledBandsInDecibels) {
    plot.setBandCount(2);
    setBand(0, Tovik_EQPlot::kPeak, 500.0f, 6.0f, 1.0f);
    setBand(1, Tovik_EQPlot::kPeak, 4000.0f, -4.0f, 1.0f);
    draw();
    for (const int32_t j : {50, 200, 260, 330}) {
        const double sum = plot.bandResponse(0)[size_t(j)] + plot.bandResponse(1)[size_t(j)];
        EXPECT_NEAR(pointDb(plot, j), sum, 1e-4) << j;
    }
    // Changes no band's response, only which ones count, so the next draw must rebuild the sum for
    // it to show.
    plot.setBandEnabled(1, false);
    draw();
    for (const int32_t j : {50, 200, 260, 330})
        EXPECT_NEAR(pointDb(plot, j), plot.bandResponse(0)[size_t(j)], 1e-4) << j;
}

TEST_F(EQPlotTest, OnlyAChangedBandIsComputedAgain) {
    plot.setBandCount(2);
    setBand(0, Tovik_EQPlot::kPeak, 500.0f, 6.0f, 1.0f);
    setBand(1, Tovik_EQPlot::kPeak, 4000.0f, -4.0f, 1.0f);
    draw();
    EXPECT_FALSE(plot.isBandStale(0));
    EXPECT_FALSE(plot.isSumDirty());
    const std::vector<float> before = plot.bandResponse(1);
    plot.setBandGain(0, -6.0f);
    EXPECT_TRUE(plot.isBandStale(0));
    EXPECT_FALSE(plot.isBandStale(1));
    draw();
    EXPECT_EQ(plot.bandResponse(1), before);
    // Column 200 is about 594 Hz, close to band 0's centre, so its new -6 dB pulls the point below
    // zero; an old sum would still show the boost.
    EXPECT_LT(pointDb(plot, 200), 0.0);
}

TEST_F(EQPlotTest, ARangeChangeLeavesTheCurveUntilABandChanges) {
    plot.setBandCount(1);
    setBand(0, Tovik_EQPlot::kPeak, 1000.0f, 10.0f, 1.0f);
    draw();
    const auto before = plot.points();
    plot.setAxis({100.0, 10000.0});
    draw();
    EXPECT_EQ(plot.points(), before);
    // The same 10 dB again: the call marks the band stale without comparing values, and the
    // recomputation is what picks up the new axis.
    plot.setBandGain(0, 10.0f);
    draw();
    EXPECT_NE(plot.points(), before);
}

TEST_F(EQPlotTest, FrequenciesBelowTenHertzAreComputedAtTenAndOutsideTheRangeIsNotClamped) {
    plot.setBandCount(1);
    setBand(0, Tovik_EQPlot::kPeak, 2.0f, 15.0f, 1.0f);
    draw();
    const std::vector<float> low = plot.bandResponse(0);
    plot.setBandFrequency(0, 10.0f);
    draw();
    EXPECT_EQ(plot.bandResponse(0), low);

    plot.setBandFrequency(0, 1000.0f);
    plot.setBandGain(0, 15.0f);
    // With 6 dB above the centre line, a 15 dB peak maps to y = 10 + (6 - 15) * 200 / 12 = -140,
    // far above the rectangle's top at 10.
    plot.setGainRange(6.0f);
    draw();
    double highest = kArea.bottom;
    for (int32_t j = 1; j < plot.pointsDrawn(); ++j)
        highest = std::min(highest, plot.points()[size_t(j)].y);
    EXPECT_LT(highest, kArea.top) << "a 15 dB peak in a 6 dB range rises above the rectangle";
}

TEST_F(EQPlotTest, BandsAddedAfterADrawAddNothingUntilSetAndIndicesOutsideAreIgnored) {
    plot.setBandCount(1);
    setBand(0, Tovik_EQPlot::kPeak, 1000.0f, 6.0f, 1.0f);
    draw();
    // Two more bands with no response yet: the sum must not read what they do not have.
    plot.setBandCount(3);
    plot.setBandGain(7, 3.0f);
    plot.setBandEnabled(-1, false);
    plot.setBandEnabled(64, false);
    // Setting band 1 makes it stale, so the draw gives it a response; at 0 dB it adds nothing.
    // Band 2 is never set and stays empty, which is why the sum below equals band 0 alone.
    plot.setBandGain(1, 0.0f);
    draw();
    EXPECT_TRUE(plot.bandResponse(2).empty());
    for (const int32_t j : {40, 200, 380})
        EXPECT_NEAR(pointDb(plot, j), plot.bandResponse(0)[size_t(j)], 1e-4) << j;
}

} // namespace
