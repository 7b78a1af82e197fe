// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/scope_renderer.h"

#include "tests/gui/drawing/test_frame.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using test_gui::Bgra;
using Tovik::CRect;

// A sync distance far longer than the blocks pushed here, so the countdown does not run out inside
// one of them.
constexpr int kNoSweep = 1 << 30;

// A scope of n columns taking one sample per column, so each pushed frame is one column.
void oneSamplePerColumn(CScopeRenderer& scope, int columns, int height = 20) {
    // At 1000 samples a second a window of n milliseconds holds n samples, which over n columns
    // leaves one each. The assertion at the end guards that sum, but a failed ASSERT returns only
    // from this helper, not from the test that called it.
    scope.setSize(CRect(0, 0, columns, height));
    scope.setSampleRate(1000.0f);
    scope.setTimeWindow(float(columns));
    ASSERT_EQ(scope.getSamplesPerColumn(), 1);
}

// Both channels get the same values, so a column's expected value does not depend on how the two
// are combined.
void push(CScopeRenderer& scope, const std::vector<float>& values, int sync = kNoSweep) {
    scope.pushSamples(values.data(), values.data(), int(values.size()), sync);
}

// Copies only the columns in use, leftmost first, so the checks do not depend on how much storage
// lies behind them.
std::vector<float> firstColumns(const CScopeRenderer& scope) {
    return std::vector<float>(scope.maximumColumns().begin(), scope.maximumColumns().begin() + scope.getColumnCount());
}

TEST(ScopeRenderer, SplitsTheTimeWindowIntoColumnsOfAtLeastOneSample) {
    CScopeRenderer scope;
    scope.setSize(CRect(0, 0, 300, 80));
    EXPECT_EQ(scope.getColumnCount(), 300);
    // The default window holds 661500 samples, and 661500 / 300 = 2205. The single column further
    // down takes all of them.
    EXPECT_EQ(scope.getSamplesPerColumn(), 2205);
    // A zero-wide display still has one column, and a tiny window one sample per column.
    scope.setSize(CRect(0, 0, 0, 80));
    EXPECT_EQ(scope.getColumnCount(), 1);
    EXPECT_EQ(scope.getSamplesPerColumn(), 661500);
    // An empty window would work out at zero samples per column; the floor of one keeps columns
    // completing.
    scope.setTimeWindow(0.0f);
    EXPECT_EQ(scope.getSamplesPerColumn(), 1);
    scope.setDisplayMode(CScopeRenderer::kVertical);
    scope.setTimeWindow(15000.0f);
    scope.setSize(CRect(0, 0, 40, 150));
    // In vertical mode the columns are counted along the height, 150 here and not 40. The 15
    // second window again holds 661500 samples, and 661500 / 150 = 4410.
    EXPECT_EQ(scope.getColumnCount(), 150);
    EXPECT_EQ(scope.getSamplesPerColumn(), 4410);
}

TEST(ScopeRenderer, ShapesAndLimitsColumnValues) {
    struct Case {
        bool curved;
        float in, out;
    };
    // The straight scale passes values through up to a size of 2, so 3.5 becomes 2 while -1.5
    // stays. The curved scale bends them, 1 to 0.875 with the sign kept, and ends at 1, so 2.5
    // becomes 1.
    const Case cases[] = {{false, 1.0f, 1.0f},    {false, 3.5f, 2.0f}, {false, -1.5f, -1.5f}, {true, 1.0f, 0.875f},
                          {true, -1.0f, -0.875f}, {true, 2.5f, 1.0f},  {true, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        CScopeRenderer scope;
        // Filling starts at the left, so the single pushed value lands in column 0, where the
        // checks read it. Scrolling would bring it in at the right.
        scope.setScrollMode(CScopeRenderer::kFillHold);
        scope.setCurvedScale(c.curved);
        oneSamplePerColumn(scope, 4);
        push(scope, {c.in});
        // A column of one sample has the same maximum and minimum, so both arrays must hold the
        // shaped value.
        EXPECT_FLOAT_EQ(scope.maximumColumns()[0], c.out) << c.in << " curved " << c.curved;
        EXPECT_FLOAT_EQ(scope.minimumColumns()[0], c.out) << c.in << " curved " << c.curved;
    }
}

TEST(ScopeRenderer, ScrollModesPlaceColumnsAsTheyComplete) {
    struct Case {
        const char* what;
        int mode;
        int pushed;
        std::vector<float> expected;
    };
    // Four columns, two hold columns; column k holds the value k / 10.
    const Case cases[] = {
        {"scroll", CScopeRenderer::kScroll, 6, {0.3f, 0.4f, 0.5f, 0.6f}},
        {"fill and hold", CScopeRenderer::kFillHold, 6, {0.1f, 0.2f, 0.3f, 0.6f}},
        {"fill, hold", CScopeRenderer::kFillHoldScroll, 7, {0.1f, 0.2f, 0.3f, 0.7f}},
        {"fill, hold, then scroll", CScopeRenderer::kFillHoldScroll, 9, {0.3f, 0.7f, 0.8f, 0.9f}},
    };
    // In the plain fill mode, columns 5 and 6 overwrite the last place once four are filled,
    // leaving 0.6 there. In the mode that scrolls after the hold, columns 5 to 7 overwrite it,
    // then 8 and 9 each shift the picture left by one. That drops 0.1 and 0.2 and leaves 0.3, 0.7,
    // 0.8, 0.9.
    for (const Case& c : cases) {
        CScopeRenderer scope;
        scope.setScrollMode(c.mode);
        scope.setCurvedScale(false);
        scope.holdColumns = 2;
        oneSamplePerColumn(scope, 4);
        std::vector<float> values;
        for (int k = 1; k <= c.pushed; ++k)
            values.push_back(float(k) / 10.0f);
        push(scope, values);
        const auto got = firstColumns(scope);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.what << " column " << i;
    }
}

TEST(ScopeRenderer, ClearStartsAFilledDisplayAgainFromTheLeft) {
    CScopeRenderer scope;
    scope.setScrollMode(CScopeRenderer::kFillHold);
    scope.setCurvedScale(false);
    oneSamplePerColumn(scope, 3);
    // The fourth value puts the full display into its hold, where new columns go to the last
    // place. If clear() emptied the columns but kept that position, 0.5 would turn up in column 2
    // instead of column 0.
    push(scope, {0.1f, 0.2f, 0.3f, 0.4f});
    scope.clear();
    push(scope, {0.5f});
    const auto got = firstColumns(scope);
    EXPECT_FLOAT_EQ(got[0], 0.5f);
    EXPECT_FLOAT_EQ(got[1], 0.0f);
    EXPECT_FLOAT_EQ(got[2], 0.0f);
}

TEST(ScopeRenderer, ASweepRestartsTheWritePositionOnEverySecondFlip) {
    CScopeRenderer scope;
    scope.setScrollMode(CScopeRenderer::kFillHoldScroll);
    scope.setCurvedScale(false);
    oneSamplePerColumn(scope, 8);
    // The first block flips the sweep off at its first frame; the second starts its countdown
    // from 2 and flips back on at its third frame, which restarts the write position.
    push(scope, {0.1f, 0.2f, 0.3f});
    push(scope, {0.4f, 0.5f, 0.6f, 0.7f}, 2);
    // The values 0.1 to 0.5 went to columns 0 to 4. After the restart 0.7 replaces 0.1 in column
    // 0, while 0.4 and 0.5 stay where they were: a restart moves the write position and does not
    // wipe the display.
    const auto got = firstColumns(scope);
    EXPECT_FLOAT_EQ(got[0], 0.7f);
    EXPECT_FLOAT_EQ(got[3], 0.4f);
    EXPECT_FLOAT_EQ(got[4], 0.5f);
}

TEST(ScopeRenderer, AutoGainAndDecibelGainScaleTheDisplay) {
    CScopeRenderer scope;
    scope.autoGain = true;
    oneSamplePerColumn(scope, 4);
    push(scope, {0.25f, -0.5f, 0.1f});
    // The factor is one over the largest size seen, sign ignored: 1 / 0.5 = 2. The quieter 0.1
    // that follows does not change it.
    EXPECT_FLOAT_EQ(scope.getAutoGainFactor(), 2.0f);
    scope.setGainDb(-6.0f);
    // -6 dB is 10^(-6/20), about 0.501. The automatic factor of 2 is not part of this figure; the
    // two gains are reported apart.
    EXPECT_NEAR(scope.getDisplayGain(), 0.501, 0.001);
}

TEST(ScopeRenderer, DrawsAFullScaleBandAcrossTheImageAndIntoTheView) {
    for (int mode : {CScopeRenderer::kHorizontal, CScopeRenderer::kVertical}) {
        CScopeRenderer scope;
        scope.setDisplayMode(mode);
        scope.setCurvedScale(false);
        scope.setScrollMode(CScopeRenderer::kFillHold);
        // Two strongly different colours let the sampled pixel tell which entry painted it: the
        // inside of the band must come from entry 3.
        scope.colors[2] = Tovik::kColorGreen;
        scope.colors[3] = Tovik::kColorRed;
        // With the zero line off, the bounds measured below come from the band alone.
        scope.zeroLine = false;
        const CRect area(0, 0, 20, 20);
        oneSamplePerColumn(scope, 20);
        std::vector<float> left(20), right(20);
        for (int i = 0; i < 20; ++i) {
            left[std::size_t(i)] = (i % 2) ? 1.0f : -1.0f;
            right[std::size_t(i)] = left[std::size_t(i)];
        }
        // Two samples per column would be needed for both extremes; pushing each column twice
        // with the time window halved gives every column the full -1..1 range.
        scope.setTimeWindow(40.0f);
        // Two pushes of 20 frames at two samples per column complete exactly 20 columns, so the
        // band spans the whole time axis. Each column pairs a -1 with the 1 that follows it.
        scope.pushSamples(left.data(), right.data(), 20, kNoSweep);
        scope.pushSamples(left.data(), right.data(), 20, kNoSweep);
        test_gui::CTestFrame frame(40, 40, Bgra{0, 0, 0, 255});
        auto* dc = new Tovik::CDrawContext(&frame, nullptr, nullptr);
        scope.render(dc, CRect(10, 10, 30, 30));
        // render() must clear the redraw flag, or the view would go on asking to be drawn.
        EXPECT_FALSE(scope.needsRedraw());
        // The band is red inside, reaches both edges across the signal axis, and stays in the area.
        const Bgra mid =
            mode == CScopeRenderer::kHorizontal ? frame.surface.pixel(15, 14) : frame.surface.pixel(14, 15);
        // The pixel lies 5 along the time axis and 4 into the signal axis of a view that starts at
        // 10, away from the edges, where blending could soften the colour.
        EXPECT_GT(mid.r, 200) << mode;
        EXPECT_LT(mid.g, 60) << mode;
        int x1, y1, x2, y2;
        ASSERT_TRUE(frame.surface.boundsOfDiffering(Bgra{0, 0, 0, 255}, x1, y1, x2, y2));
        EXPECT_GE(x1, 10);
        EXPECT_GE(y1, 10);
        EXPECT_LE(x2, 30); // bounds are exclusive
        EXPECT_LE(y2, 30);
        // Only the signal axis is held to a minimum extent, and which one that is depends on the
        // mode. The margins, one pixel at the near edge and three at the far one, leave room for
        // soft edges.
        if (mode == CScopeRenderer::kHorizontal) {
            EXPECT_LE(y1, 11);
            EXPECT_GE(y2, 27);
        } else {
            EXPECT_LE(x1, 11);
            EXPECT_GE(x2, 27);
        }
        dc->release();
    }
}

TEST(ScopeRenderer, PushingSamplesAllocatesNothing) {
    CScopeRenderer scope;
    scope.setSize(CRect(0, 0, 64, 20));
    // The block and the scope's size are set up before the counter exists, so only pushSamples is
    // measured. The sync distance of 300 falls inside the 512 frames, so the sweep handling is
    // covered too.
    std::vector<float> block(512, 0.5f);
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 50; ++i)
        scope.pushSamples(block.data(), block.data(), 512, 300);
    EXPECT_EQ(counter.count(), 0);
}

TEST(ScopeRenderer, PushingWhileTheViewResizesAndRendersIsSafe) {
    CScopeRenderer scope;
    scope.setSize(CRect(0, 0, 16, 16));
    // A short window means few samples per column, so the audio thread completes columns often
    // while the other thread resizes.
    scope.setTimeWindow(10.0f);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> block(64);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = float(i % 7) / 7.0f - 0.5f;
        while (!stop.load())
            scope.pushSamples(block.data(), block.data(), 64, 100);
    });
    for (int i = 0; i < 200; ++i) {
        const double w = 16 + (i % 5) * 37;
        scope.setSize(CRect(0, 0, w, 16));
        // The render width differs from the size just set by 0 to 2 pixels, so render() also meets
        // an area that does not match. The null context leaves out the view and exercises only the
        // shared state.
        scope.render(nullptr, CRect(0, 0, w + (i % 3), 16));
    }
    stop = true;
    // The thread uses the scope and the stop flag by reference, so it must have ended before
    // either goes out of scope.
    audio.join();
    // The column count is a minimal check; the test is mainly about getting here without a crash,
    // a hang or a report from a thread checker.
    EXPECT_GE(scope.getColumnCount(), 1);
}

} // namespace
