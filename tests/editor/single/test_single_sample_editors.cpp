// SPDX-License-Identifier: GPL-3.0-or-later
// The single edition's two sample editors in its real window: a loaded sample shows its waveform
// through the hatched loop region that covers it.
#include "editor/displays/loop_display.h"
#include "editor/single/loop_display_container_single.h"
#include "tests/editor/displays/drum_pad_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DrumPadTest {

namespace {

class SingleSampleEditorsTest : public DrumPadFixture {
protected:
    SingleSampleEditorsTest() : DrumPadFixture(Nubra::Edition::singleOutput) {}

    CLoopDisplay* loopDisplayOf(int32_t layer) {
        auto* container = EditorTest::findView<CLoopDisplayContainerSingle>(
            frame, [layer](CLoopDisplayContainerSingle& c) { return c.getLoopDisplay()->getLayer() == layer; });
        return container != nullptr ? container->getLoopDisplay() : nullptr;
    }
    // Pixels of the waveform's colour inside the wave area, away from its edges (marker labels,
    // ruler) and its centre line.
    int waveformPixels(const CLoopDisplay& display) {
        CRect wave = display.getWaveRect();
        CView::rectToAncestor(frame, &display, wave);
        const int centre = int(wave.top + wave.getHeight() / 2.0);
        int count = 0;
        for (int y = int(wave.top) + 25; y < int(wave.bottom) - 25; ++y) {
            if (std::abs(y - centre) <= 2)
                continue;
            for (int x = int(wave.left) + 40; x < int(wave.right) - 40; ++x) {
                const testing_support::Rgba p = pixel(CPoint(x, y));
                if (p.r > 110 && p.g > 110 && p.b > 140)
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(SingleSampleEditorsTest, EachEditorShowsTheWaveformOfItsLoadedSampleUnderTheLoopHatch) {
    open();
    for (int32_t layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        controller.setCurrentSample(0, layer);
        padFiles().loadInitSaw(0);
        ASSERT_TRUE(hasSample(0, layer));
        CLoopDisplay* display = loopDisplayOf(layer);
        ASSERT_NE(display, nullptr);
        testing_support::CTestClock::advance(1000);
        editor.idle();
        redraw();
        // The loop of a fresh sample spans all of it, so the hatch lies over the whole waveform.
        EXPECT_GT(waveformPixels(*display), 200) << testing_support::dumpFramePng(*frame, "single_sample_editors");
    }
}

} // namespace

} // namespace DrumPadTest
