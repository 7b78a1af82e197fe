// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/fft_vector_scope.h"

#include "editor/main/drum_pad_controller.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::press;
using testing_support::release;

namespace {

using test_signals::kPi;
constexpr float kRate = 44100.0f;

// A whole window of frames made by a function of the frame index, fed in host-sized blocks.
void feed(analysisRecord& record, int32_t frames, const std::function<void(int32_t, float&, float&)>& make) {
    // A window of 4096 frames arrives as 16 blocks. A count that 256 does not divide ends in a
    // shorter block, which n cuts to the frames left.
    constexpr int32_t kBlock = 256;
    std::vector<float> left(kBlock), right(kBlock);
    for (int32_t start = 0; start < frames; start += kBlock) {
        const int32_t n = std::min(kBlock, frames - start);
        for (int32_t i = 0; i < n; ++i)
            make(start + i, left[size_t(i)], right[size_t(i)]);
        const float* block[2] = {left.data(), right.data()};
        feedAnalysisRecord(record, block, n);
    }
}

// The phase comes from the frame index alone, so each feed starts the tone again at zero. Unequal
// gains set the balance, and gains of opposite sign put the channels out of phase.
std::function<void(int32_t, float&, float&)> sine(double hz, float leftGain, float rightGain) {
    return [=](int32_t i, float& l, float& r) {
        const float s = float(std::sin(2.0 * kPi * hz * i / kRate));
        l = leftGain * s;
        r = rightGain * s;
    };
}

// The analysers in a frame of the single-output edition's editor over the real instrument.
class AnalyserViewTest : public ::testing::Test {
protected:
    // The record is reset before either view gets a pointer to it. The small view needs its
    // partner before it loads the stored mode, because that mode sets both views. The closing draw
    // leaves the views clean, so isDirty later reports just what a test caused.
    AnalyserViewTest() {
        resetAnalysisRecord(*record);
        editor.open(nullptr);
        frame = editor.getFrame();
        large = new CDrumPadFFT_VectorScope(CRect(4, 38, 153, 175), record.get(), &controller(), false);
        large->setMode(CDrumPadFFT_VectorScope::kScopeMode);
        small = new CDrumPadFFT_VectorScope(CRect(107, 494, 150, 519), record.get(), &controller(), true);
        small->setPartner(large);
        small->loadModeFromSetting();
        frame->addView(large);
        frame->addView(small);
        frame->draw(nullptr);
    }
    // The body runs before the members are destroyed, so the editor closes while the record that
    // the views point to still exists.
    ~AnalyserViewTest() override { editor.close(); }
    CDrumPadController& controller() { return fixture.controller(); }
    // The entry is read through its raw pointer as one int32_t. 0 means spectrum small and scope
    // large, 1 the reverse.
    int32_t storedMode() {
        return *static_cast<int32_t*>(
            controller().getRegisteredSettings().getEntry("MINIFFTMODE", sizeof(int32_t), nullptr, 0));
    }
    // The large view ticks first, so it takes a newly fed window and the small view then shows the
    // same spectrum. At the default 50 ms, 20 ticks make one second.
    void tick(int ms = 50) {
        large->onTimer(ms);
        small->onTimer(ms);
    }
    // Every pixel of the large view's inside, as read from the frame.
    std::vector<testing_support::Rgba> pixels() {
        frame->draw(nullptr);
        std::vector<testing_support::Rgba> out;
        // Row by row, 149 pixels wide and 137 high, so pixel (x, y) lands at index (y - 38) * 149
        // + (x - 4). The scope test turns indices back into positions with the same width.
        for (int y = 38; y < 175; ++y)
            for (int x = 4; x < 153; ++x)
                out.push_back(testing_support::framePixel(*frame, x, y));
        return out;
    }

    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 540};
    std::unique_ptr<analysisRecord> record = std::make_unique<analysisRecord>();
    CFrame* frame = nullptr;
    CDrumPadFFT_VectorScope* large = nullptr;
    CDrumPadFFT_VectorScope* small = nullptr;
};

TEST_F(AnalyserViewTest, AFreshStateShowsTheSpectrumSmallAndTheScopeLarge) {
    EXPECT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kSpectrumMode);
    EXPECT_EQ(large->getMode(), CDrumPadFFT_VectorScope::kScopeMode);
    EXPECT_EQ(storedMode(), 0);
    // The outer rectangle lies 3.5 inside the view on each side. The plot gives up a further 16 on
    // the left, 1 on the right and 11 at the bottom, which leaves it 125 by 119.
    EXPECT_EQ(large->getOuterRect(), CRect(7.5, 41.5, 149.5, 171.5));
    EXPECT_EQ(large->getPlotRect(), CRect(23.5, 41.5, 148.5, 160.5));
}

TEST_F(AnalyserViewTest, TicksRedrawTheViewsOnlyWhenTheSignalChangesWhatTheyShow) {
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_FALSE(large->isDirty()) << i;
        EXPECT_FALSE(small->isDirty()) << i;
    }
    // 4096 frames complete exactly one analysis window, so the next tick has a new spectrum to
    // take.
    feed(*record, 4096, sine(1000.0, 0.5f, 0.5f));
    tick();
    EXPECT_TRUE(large->isDirty());
    EXPECT_TRUE(small->isDirty());
}

TEST_F(AnalyserViewTest, BehindAHiddenWindowNothingIsAnalysedUntilItShowsAgain) {
    auto* window = static_cast<testing_support::COffscreenPlatformFrame*>(frame->getPlatformFrame());
    const auto loudest = [this] {
        float most = large->getSmoothDb(0);
        for (int32_t k = 1; k < analysisRecord::kBins; ++k)
            most = std::max(most, large->getSmoothDb(k));
        return most;
    };
    // The window fed while hidden stays in the record. Nothing more is fed below, so the rise
    // after showing again can only come from that same window.
    window->shown = false;
    feed(*record, analysisRecord::kWindowLength, sine(1000.0, 1.0f, 1.0f));
    const float silent = loudest();
    tick();
    EXPECT_EQ(loudest(), silent);
    EXPECT_FALSE(large->isDirty());
    window->shown = true;
    tick();
    EXPECT_GT(loudest(), silent + 20.0f);
    EXPECT_TRUE(large->isDirty());
}

TEST_F(AnalyserViewTest, ALeftClickOnTheSmallViewSwapsBothModesAndStoresIt) {
    CPoint inSmall(120, 500);
    EXPECT_EQ(press(frame, inSmall, kLButton), kMouseEventHandled);
    release(frame, inSmall, 0);
    EXPECT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kScopeMode);
    EXPECT_EQ(large->getMode(), CDrumPadFFT_VectorScope::kSpectrumMode);
    EXPECT_EQ(storedMode(), 1);
    // A right click, a modified click or a click on the large view changes nothing.
    struct Case {
        CPoint where;
        int buttons;
    };
    // The modes are already swapped here, so a click wrongly accepted would swap them back and
    // store 0.
    for (const Case& c : {Case{{120, 500}, kRButton}, Case{{120, 500}, kLButton | kShift},
                          Case{{120, 500}, kLButton | kDoubleClick}, Case{{60, 100}, kLButton}}) {
        click(frame, c.where, c.buttons);
        EXPECT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kScopeMode) << c.buttons;
        EXPECT_EQ(storedMode(), 1);
    }
}

TEST_F(AnalyserViewTest, ALoadedStateSetsTheModesAndAnUnknownValueIsIgnored) {
    // Writing through the pointer changes the stored value without telling the views, which follow
    // only once the message arrives.
    int32_t* stored = static_cast<int32_t*>(
        controller().getRegisteredSettings().getEntry("MINIFFTMODE", sizeof(int32_t), nullptr, 0));
    *stored = 1;
    // Only the one shared message text counts, not an equal copy.
    const std::string copy = CDrumPadController::kRegisteredSettingsChangedMessage;
    // The copy has the same characters at another address, so a comparison by text would wrongly
    // accept it.
    frame->notify(nullptr, copy.c_str());
    EXPECT_EQ(small->getMode(), 0);
    frame->notify(nullptr, CDrumPadController::kRegisteredSettingsChangedMessage);
    EXPECT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kScopeMode);
    EXPECT_EQ(large->getMode(), CDrumPadFFT_VectorScope::kSpectrumMode);
    *stored = 7;
    frame->notify(nullptr, CDrumPadController::kRegisteredSettingsChangedMessage);
    EXPECT_EQ(small->getMode(), CDrumPadFFT_VectorScope::kScopeMode);
    EXPECT_EQ(large->getMode(), CDrumPadFFT_VectorScope::kSpectrumMode);
}

TEST_F(AnalyserViewTest, AThousandHertzSinePeaksAtItsBinAndStandsAboveItsLine) {
    feed(*record, analysisRecord::kWindowLength, sine(1000.0, 1.0f, 1.0f));
    // The views' tick analyses what was fed.
    tick();
    int32_t loudest = 0;
    for (int32_t k = 0; k < analysisRecord::kBins; ++k) {
        if (large->getSmoothDb(k) > large->getSmoothDb(loudest))
            loudest = k;
    }
    // Bins are 44100 / 4096 = 10.77 Hz apart, and 1000 / 10.77 = 92.9, nearest to bin 93.
    EXPECT_EQ(loudest, 93);
    const float peak = large->getSmoothDb(93);
    EXPECT_GT(peak, -20.0f);
    EXPECT_FLOAT_EQ(large->getPeakDb(93), peak);

    // The column that shows bin 93 stands at the 1 kHz line of the large view.
    const CRect& plot = large->getPlotRect();
    const double width = plot.getWidth();
    int32_t column = -1;
    // Columns are 3 pixels wide and start at 1, 4, 7 and so on up to 124. Each covers the bins
    // from its own columnBin up to, but not including, that of the next column.
    for (int32_t x = 1; x < width; x += 3) {
        if (CDrumPadFFT_VectorScope::columnBin(x, width, kRate) <= 93 &&
            93 < CDrumPadFFT_VectorScope::columnBin(x + 3, width, kRate))
            column = x;
    }
    const double lineX = CDrumPadFFT_VectorScope::frequencyLineX(plot, 1000.0);
    EXPECT_NEAR(plot.left + column, lineX, 3.0);

    // In the large view's spectrum, that column's bar reaches far above the floor.
    large->setMode(CDrumPadFFT_VectorScope::kSpectrumMode);
    frame->draw(nullptr);
    // Pixel (2, 2) lies outside both views, so it gives the frame's bare colour.
    const testing_support::Rgba background = testing_support::framePixel(*frame, 2, 2);
    const int x = int(plot.left) + column;
    int lit = 0;
    // Rows 43 to 80 are about the top third of the plot, so a low bar would not reach them.
    for (int y = int(plot.top) + 2; y < int(plot.top) + 40; ++y)
        lit += testing_support::framePixel(*frame, x, y) == background ? 0 : 1;
    EXPECT_GT(lit, 5) << testing_support::dumpFramePng(*frame, "spectrum_1k");

    // Silence: the bar falls by 6% of the distance per tick; the peak holds for a second.
    feed(*record, analysisRecord::kWindowLength, [](int32_t, float& l, float& r) { l = r = 0.0f; });
    float shown = peak;
    for (int32_t t = 0; t < 20; ++t) {
        tick();
        // One silent window is enough, as the bar keeps falling on ticks that take nothing new.
        // From -10 dB it would go to -14.8, then -19.312. The 1e-19f is far too small to change a
        // float of this size.
        shown = shown + 1e-19f + (-90.0f - shown) * 0.06f;
        EXPECT_NEAR(large->getSmoothDb(93), shown, 1e-3) << t;
        EXPECT_FLOAT_EQ(large->getPeakDb(93), peak) << t;
    }
    tick();
    // This is tick 21, the first past the one-second hold. A peak at -10 dB would drop by 4% of
    // 80, to -13.2.
    EXPECT_NEAR(large->getPeakDb(93), peak + (-90.0f - peak) * 0.04f, 1e-3);
}

TEST_F(AnalyserViewTest, TheScopeDrawsEachSignalOnItsAxis) {
    // Drawn while the record is still reset, this is the picture without a signal, so pixels that
    // differ from it later belong to the trace.
    const std::vector<testing_support::Rgba> grid = pixels();
    const CRect& outer = large->getOuterRect();
    // The centre is (78.5, 106.5) and the half sizes are 71 and 65.
    const double cx = (outer.left + outer.right) * 0.5, cy = (outer.top + outer.bottom) * 0.5;
    const double hw = outer.getWidth() * 0.5, hh = outer.getHeight() * 0.5;
    struct Case {
        const char* what;
        float left, right;
        // How far a pixel (as fractions of the half sizes u right, v up) lies off the axis.
        std::function<double(double u, double v)> offAxis;
    };
    // A point lies at side (r - l) / 2 across and mid (l + r) / 2 up. Left alone at 0.8 gives
    // (-0.4, 0.4), so u + v is 0; right alone gives (0.4, 0.4), so u - v is 0.
    const Case cases[] = {
        {"left only: through the L mark", 0.8f, 0.0f, [](double u, double v) { return std::fabs(u + v); }},
        {"right only: through the R mark", 0.0f, 0.8f, [](double u, double v) { return std::fabs(u - v); }},
        {"mono: vertical", 0.8f, 0.8f, [](double u, double) { return std::fabs(u); }},
        {"out of phase: horizontal", 0.8f, -0.8f, [](double, double v) { return std::fabs(v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Feeding as many frames as the scope holds points replaces the whole trace, so nothing of
        // the previous case remains. At 441 Hz a cycle takes exactly 100 frames.
        feed(*record, analysisRecord::kScopePoints, sine(441.0, c.left, c.right));
        tick();
        const std::vector<testing_support::Rgba> now = pixels();
        int changed = 0, astray = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == grid[i])
                continue;
            ++changed;
            // Adding 0.5 takes the pixel's centre: index 150 is column 1 of row 1, at (5.5, 39.5).
            // Below, v is flipped because y grows downwards.
            const double x = 4 + double(i % 149) + 0.5, y = 38 + double(i / 149) + 0.5;
            const double u = (x - cx) / hw, v = (cy - y) / hh;
            // The 0.05 leaves room for the line's thickness: about 3.5 pixels to each side of the
            // vertical axis and 3.25 above or below the horizontal one.
            astray += c.offAxis(u, v) > 0.05 ? 1 : 0;
        }
        // Without this check a scope that drew nothing would pass, since no pixel would be astray.
        EXPECT_GT(changed, 40);
        EXPECT_EQ(astray, 0) << testing_support::dumpFramePng(*frame, "scope");
    }
}

} // namespace
