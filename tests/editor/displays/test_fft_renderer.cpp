// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/fft_renderer.h"

#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

using Tovik::CFFTRenderer;

namespace {

constexpr int32_t kN = CFFTRenderer::kWindowLength;
constexpr Tovik::CFrequencyAxis kAxis{22.0, 22050.0};

// At the renderer's rate until it is given one.
std::vector<float> sine(int32_t frames, double hertz, float amplitude = 0.5f) {
    return test_signals::sine(size_t(frames), hertz, CFFTRenderer::kDefaultSampleRate, amplitude);
}

// Searches only the lower half, since the bins above it mirror those below and would tie with
// them. Equal levels give the lowest bin, so silence yields 0.
int32_t loudestBin(const CFFTRenderer& r) {
    const float* levels = r.levels();
    return int32_t(std::max_element(levels, levels + kN / 2) - levels);
}

// A tone at this frequency makes exactly that many whole cycles in one window, so its energy
// centres on the bin instead of falling between two.
double binFrequency(int32_t bin) {
    return bin * double(CFFTRenderer::kDefaultSampleRate) / kN;
}

TEST(FFTRenderer, SineOnABinPeaksAtThatBin) {
    for (const int32_t bin : {20, 100, 371, 800}) {
        CFFTRenderer renderer(kAxis);
        const std::vector<float> s = sine(kN, binFrequency(bin));
        renderer.pushSamples(s.data(), kN, 0, nullptr);
        ASSERT_TRUE(renderer.analyse()) << bin;
        EXPECT_EQ(loudestBin(renderer), bin);
        // The Blackman window keeps the energy within a few bins of the peak.
        EXPECT_GT(renderer.levels()[bin], renderer.levels()[bin + 10] + 40.0f) << bin;
        EXPECT_GT(renderer.levels()[bin], renderer.levels()[bin - 10] + 40.0f) << bin;
        // The bins above half the window mirror those below.
        EXPECT_FLOAT_EQ(renderer.levels()[kN - bin], renderer.levels()[bin]);
    }
}

TEST(FFTRenderer, LevelsFollowTheStatedScaleAndClamp) {
    CFFTRenderer renderer(kAxis);
    // A full-scale sine on bin 64: |X| = 0.5 * 0.42 (the window's mean), so the power is 0.0441
    // and the level 20 log10(0.0441) + 40.
    std::vector<float> s = sine(kN, binFrequency(64), 1.0f);
    renderer.pushSamples(s.data(), kN, 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    EXPECT_NEAR(renderer.levels()[64], 20.0 * std::log10(0.0441) + 40.0, 0.05);

    // A constant lands in bin 0: |X| = 1000 * 0.42 = 420, the power is 176,400 and the level would
    // be about 145, which is cut to the ceiling.
    std::vector<float> loud(kN, 1000.0f);
    renderer.pushSamples(loud.data(), kN, 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    EXPECT_FLOAT_EQ(renderer.levels()[0], CFFTRenderer::kLevelCeiling);

    // Zero power has no finite logarithm, so silence must come out at the floor. kLevelFloor is a
    // positive size, hence the minus sign.
    std::vector<float> silence(kN, 0.0f);
    renderer.pushSamples(silence.data(), kN, 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    for (int32_t k = 0; k < kN; ++k)
        ASSERT_FLOAT_EQ(renderer.levels()[k], -CFFTRenderer::kLevelFloor) << k;
}

// The expected fill is what is left after whole windows: 3000 - 2048 = 952 and 4096 - 2 * 2048 =
// 0. A ready window stays ready while the next one fills, as with three blocks of 1024.
TEST(FFTRenderer, CollectsWindowsAcrossPushes) {
    struct Case {
        const char* what;
        std::vector<int32_t> pushes;
        bool windowReady;
        int32_t fill;
    };
    const Case cases[] = {
        {"nothing", {0}, false, 0},
        {"one block of 1024", {1024}, false, 1024},
        {"two blocks of 1024", {1024, 1024}, true, 0},
        {"three blocks of 1024", {1024, 1024, 1024}, true, 1024},
        {"3000 at once", {3000}, true, 952},
        {"two windows at once", {4096}, true, 0},
    };
    for (const Case& c : cases) {
        CFFTRenderer renderer(kAxis);
        std::vector<float> s(5000, 0.25f);
        for (int32_t n : c.pushes)
            renderer.pushSamples(s.data(), n, 0, nullptr);
        // Asked before analyse(), which takes the window and clears the flag.
        EXPECT_EQ(renderer.hasNewWindow(), c.windowReady) << c.what;
        EXPECT_EQ(renderer.fillPosition(), c.fill) << c.what;
        EXPECT_EQ(renderer.analyse(), c.windowReady) << c.what;
        EXPECT_FALSE(renderer.analyse()) << c.what << ": a window is analysed once";
    }
}

TEST(FFTRenderer, TheRestOfAPushStartsTheNextWindow) {
    CFFTRenderer renderer(kAxis);
    // 2048 silent samples, then 952 of a sine: the first window is silent, the 952 are kept.
    std::vector<float> s(3000, 0.0f);
    const std::vector<float> tone = sine(kN, binFrequency(200));
    std::copy(tone.begin(), tone.begin() + 952, s.begin() + kN);
    renderer.pushSamples(s.data(), int32_t(s.size()), 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    // Bin 200 at the floor shows that none of the tone got into the first window.
    EXPECT_EQ(renderer.levels()[200], -CFFTRenderer::kLevelFloor);

    // The other 1096 samples complete the second window, 952 + 1096 = 2048, and lastWindow() must
    // return them unchanged, before any Blackman weighting.
    renderer.pushSamples(tone.data() + 952, kN - 952, 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), renderer.lastWindow()));
    EXPECT_EQ(loudestBin(renderer), 200);
}

TEST(FFTRenderer, ALaterWindowReplacesOneStillWaiting) {
    CFFTRenderer renderer(kAxis);
    const std::vector<float> first = sine(kN, binFrequency(50));
    const std::vector<float> second = sine(kN, binFrequency(300));
    renderer.pushSamples(first.data(), kN, 0, nullptr);
    renderer.pushSamples(second.data(), kN, 0, nullptr);
    ASSERT_TRUE(renderer.analyse());
    EXPECT_EQ(loudestBin(renderer), 300);
    EXPECT_FALSE(renderer.analyse());
}

TEST(FFTRenderer, DisplayRisesAtOnceAndFallsByATenthPerDraw) {
    CFFTRenderer renderer(kAxis);
    Tovik::CBitmap target;
    target.setSize(300, 100);
    const Tovik::CRect area(0, 0, 300, 100);

    // Nothing has been pushed yet; the stored display starts at -200, below the floor, so reaching
    // the floor counts as a rise and happens in one draw.
    renderer.draw(target.getDrawContext(), area);
    EXPECT_FLOAT_EQ(renderer.displayValues()[10], -CFFTRenderer::kLevelFloor) << "from -200 straight to the floor";

    const std::vector<float> tone = sine(kN, binFrequency(100));
    renderer.pushSamples(tone.data(), kN, 0, nullptr);
    // draw() analyses a waiting window itself, so no analyse() call is needed here.
    renderer.draw(target.getDrawContext(), area);
    const float peak = renderer.displayValues()[100];
    EXPECT_FLOAT_EQ(peak, renderer.levels()[100]);

    std::vector<float> silence(kN, 0.0f);
    renderer.pushSamples(silence.data(), kN, 0, nullptr);
    float expected = peak;
    for (int draw = 0; draw < 5; ++draw) {
        renderer.draw(target.getDrawContext(), area);
        // Each draw closes a tenth of the remaining distance to the floor, so after five draws
        // 0.9^5, about 59 per cent, of it is left. Only the first of these draws has a new window
        // to analyse; the others keep falling towards the stored levels.
        expected += (-CFFTRenderer::kLevelFloor - expected) * 0.1f;
        EXPECT_NEAR(renderer.displayValues()[100], expected, 1e-4) << draw;
    }
}

TEST(FFTRenderer, CurveShowsThePeakAtItsFrequency) {
    // Over 22 Hz .. 22,050 Hz, 400 pixels: x = 400 ln(f / 22) / ln(22050 / 22).
    CFFTRenderer renderer(kAxis);
    Tovik::CBitmap target;
    target.setSize(400, 100);
    Tovik::CDrawContext* c = target.getDrawContext();
    c->clearWithColor(Tovik::kColorBlack);
    // The fill is transparent over black, so a lit pixel found below belongs to the curve.
    renderer.setFillColour(Tovik::CColor{0, 0, 0, 0});
    renderer.setCurveColour(Tovik::CColor{255, 255, 255, 255});
    const std::vector<float> tone = sine(kN, binFrequency(93), 1.0f);
    renderer.pushSamples(tone.data(), kN, 0, nullptr);
    renderer.draw(c, Tovik::CRect(0, 0, 400, 100));
    // The highest point of the curve: the first row from the top with a lit pixel.
    const double expectedX = 400.0 * std::log(binFrequency(93) / 22.0) / std::log(22050.0 / 22.0);
    const auto& image = target.getImage();
    int highestRow = -1, columnOfHighest = -1;
    for (int y = 0; y < 100 && highestRow < 0; ++y)
        for (int x = 0; x < 400; ++x) {
            // Four bytes a pixel. The fourth is not tested, and the threshold of 128 passes over
            // faint smoothed edges above the line.
            const uint8_t* px = image.firstRow + std::ptrdiff_t(y) * image.stride + std::ptrdiff_t(x) * 4;
            if (px[0] > 128 || px[1] > 128 || px[2] > 128) {
                highestRow = y;
                columnOfHighest = x;
                break;
            }
        }
    ASSERT_GE(highestRow, 0);
    EXPECT_NEAR(columnOfHighest, expectedX, 3.0);
}

TEST(FFTRenderer, PushingAndAnalysingAllocateNothing) {
    CFFTRenderer renderer(kAxis);
    const std::vector<float> tone = sine(3 * kN, binFrequency(100));
    // Counts from here on, after the renderer and the tone have taken their memory. The calls
    // below cover three whole windows, an analysis and a part of a window.
    testing_support::CAllocationCounter counter;
    renderer.pushSamples(tone.data(), 3 * kN, 0, nullptr);
    renderer.analyse();
    renderer.pushSamples(tone.data(), 1000, 0, nullptr);
    EXPECT_EQ(counter.count(), 0);
}

TEST(FFTRenderer, WindowsHandedOverWhileAnalysingArriveWhole) {
    // The audio side pushes windows of one constant each; every window the drawing side takes
    // must hold one value only, whatever the interleaving.
    CFFTRenderer renderer(kAxis);
    constexpr int kWindows = 400;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> block(kN);
        // Starts at 1 so that the first window exceeds `last`, which is 0.
        for (int w = 1; w <= kWindows; ++w) {
            std::fill(block.begin(), block.end(), float(w));
            // Each window goes in as two halves, so a swap at the wrong moment would show as two
            // values in one window.
            renderer.pushSamples(block.data(), kN / 2, 0, nullptr);
            renderer.pushSamples(block.data() + kN / 2, kN / 2, 0, nullptr);
        }
        done.store(true);
    });
    int taken = 0;
    float last = 0.0f;
    bool whole = true, inOrder = true;
    // done is read before hasNewWindow(): once it is true, the pushes are over, so a window still
    // waiting is seen and taken and the loop cannot end ahead of the last one.
    while (!done.load() || renderer.hasNewWindow()) {
        if (!renderer.analyse()) {
            std::this_thread::yield();
            continue;
        }
        ++taken;
        const float* window = renderer.lastWindow();
        whole = whole && std::all_of(window, window + kN, [&](float v) { return v == window[0]; });
        // Strictly greater, so no window may be taken twice; gaps are allowed, as a later window
        // replaces one still waiting.
        inOrder = inOrder && window[0] > last;
        last = window[0];
    }
    audio.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(inOrder);
    EXPECT_GE(taken, 1);
    EXPECT_EQ(last, float(kWindows)) << "the last window is never lost";
}

} // namespace
