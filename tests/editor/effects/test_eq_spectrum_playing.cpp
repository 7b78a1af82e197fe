// SPDX-License-Identifier: GPL-3.0-or-later
// The large equaliser editor's spectrum in the whole editor, headless, in both editions: the first
// pad plays through its chain (the equaliser first, a delay after it) while the effect page is
// shown, on the toolkit's test clock with the shared timer pumped as a host's loop does. The
// spectrum follows what the instrument plays into the equaliser and falls away once the playing
// stops, also after the equaliser's slot was switched off and on; and a tone at the instance's
// rate shows where the curve's axis puts it.
#include "editor/displays/fft_renderer.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/pages/page_button_bar.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/frame.h"
#include "tests/editor/effects/spectrum_peak.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;

// The effect page's index on the page bar.
constexpr int32_t kEffectPage = 4;

class EqSpectrumPlaying : public ::testing::TestWithParam<Nubra::Edition> {
protected:
    EqSpectrumPlaying() : fixture(InstrumentFixture::Editor::made, GetParam()), editor(*fixture.editor()) {
        setTimerTickSource(&ticks);
        editor.open(nullptr);
        frame = editor.getFrame();
        CFXManager* chain = editor.getDrumPadController().getFXManager(0);
        EXPECT_TRUE(chain->setSlotEffect(0, CFXEqualizer::kEffectId, nullptr));
        EXPECT_TRUE(chain->setSlotEffect(1, findEffectTypeIdByName("Delay"), nullptr));
        equalizer = chain->getEqualizer();
        auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        EXPECT_NE(bar, nullptr);
        if (bar != nullptr)
            bar->selectPage(kEffectPage);
        tick(40);
        panel = EditorTest::findView<CFXEQParentView>(frame, [](CFXEQParentView&) { return true; });
        large = panel != nullptr ? dynamic_cast<CFXEqEditor*>(panel->getEqEditor()) : nullptr;
        editor.getDrumPadController().setPadMidiMode(0, 1);
    }
    ~EqSpectrumPlaying() override {
        editor.close();
        setTimerTickSource(nullptr);
    }

    // One pass of a host's interface loop (25 ms), with what the audio thread played meanwhile:
    // blocks of the instrument while playing, none while the transport stands.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            if (playing)
                for (int block = 0; block < kBlocksPerTick; ++block)
                    buses.render(*fixture.instrument);
            testing_support::CTestClock::advance(kTickMs);
            ticks.pump();
            editor.idle();
        }
    }
    void note(bool on) {
        std::vector<MidiEventRecord> events(1);
        events[0].status = on ? 0x90 : 0x80;
        events[0].data1 = uint8_t(editor.getDrumPadController().getPadDrumKitNote(0));
        events[0].data2 = on ? 110 : 0;
        fixture.instrument->parseMidiEvents(events);
    }
    // The loudest level the spectrum shows, in dB above its floor.
    float shownPeak() const {
        const CFFTRenderer* renderer = large->getSpectrumRenderer();
        const float* shown = renderer->displayValues();
        return *std::max_element(shown, shown + CFFTRenderer::kWindowLength / 2) + CFFTRenderer::kLevelFloor;
    }
    std::vector<float> shownCurve() const {
        const float* shown = large->getSpectrumRenderer()->displayValues();
        return std::vector<float>(shown, shown + CFFTRenderer::kWindowLength / 2);
    }
    // The transport runs a beat of the pad's short note, a hit every 100 ms, for the ticks given:
    // the spectrum shows it at every tick and moves with it.
    void expectTheSpectrumFollowsThePlaying(int count) {
        playing = true;
        int moves = 0;
        std::vector<float> before = shownCurve();
        for (int i = 0; i < count; ++i) {
            if (i % kTicksPerHit == 0) {
                note(false);
                note(true);
            }
            tick();
            if (i < kTicksPerHit)
                continue;
            EXPECT_GT(shownPeak(), 30.0f) << "the beat shows at tick " << i;
            const std::vector<float> now = shownCurve();
            moves += now != before ? 1 : 0;
            before = now;
        }
        EXPECT_GT(moves, count / 2) << "the curve follows the output";
    }
    // The transport stops: nothing more reaches the analyser, and the spectrum falls away within
    // a few seconds.
    void expectTheSpectrumFallsAwayAfterTheStop() {
        playing = false;
        note(false);
        int ticksToFloor = 0;
        for (; ticksToFloor < kFallTicks && !large->getSpectrumRenderer()->showsSilence(); ++ticksToFloor)
            tick();
        EXPECT_TRUE(large->getSpectrumRenderer()->showsSilence()) << "the spectrum is gone after the stop";
        // And stays gone: nothing more is drawn of it.
        const std::vector<float> gone = shownCurve();
        tick(10);
        EXPECT_EQ(shownCurve(), gone);
    }

    static constexpr int kTicksPerHit = 4;
    static constexpr int kPlayTicks = 60;
    // Five seconds of ticks.
    static constexpr int kFallTicks = 200;
    static constexpr uint32_t kTickMs = 25;
    static constexpr int kBlocksPerTick = 4; // of 256 frames: a little more than 25 ms at 44.1 kHz
    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    EditorTest::Buses buses{256};
    CFrame* frame = nullptr;
    CFXEqualizer* equalizer = nullptr;
    CFXEQParentView* panel = nullptr;
    CFXEqEditor* large = nullptr;
    bool playing = false;
};

TEST_P(EqSpectrumPlaying, TheSpectrumFollowsThePlayingAndFallsAwayAfterTheStop) {
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(large->isShown());
    EXPECT_TRUE(large->getSpectrumRenderer()->showsSilence()) << "nothing played yet";
    expectTheSpectrumFollowsThePlaying(kPlayTicks);
    expectTheSpectrumFallsAwayAfterTheStop();
    // And again when the transport starts once more.
    expectTheSpectrumFollowsThePlaying(kPlayTicks);
    expectTheSpectrumFallsAwayAfterTheStop();
}

TEST_P(EqSpectrumPlaying, TheSpectrumFollowsThePlayingAfterTheEqualisersSlotWasSwitchedOffAndOn) {
    ASSERT_NE(large, nullptr);
    CFXManager* chain = editor.getDrumPadController().getFXManager(0);
    chain->setSlotBypass(0, true);
    tick(4);
    chain->setSlotBypass(0, false);
    tick(4);
    expectTheSpectrumFollowsThePlaying(kPlayTicks);
    expectTheSpectrumFallsAwayAfterTheStop();
}

TEST_P(EqSpectrumPlaying, TheSpectrumFollowsThePlayingAfterTheWindowWasReopened) {
    ASSERT_NE(large, nullptr);
    editor.close();
    editor.open(nullptr);
    frame = editor.getFrame();
    tick(10);
    panel = EditorTest::findView<CFXEQParentView>(frame, [](CFXEQParentView&) { return true; });
    ASSERT_NE(panel, nullptr);
    large = dynamic_cast<CFXEqEditor*>(panel->getEqEditor());
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(large->isShown());
    expectTheSpectrumFollowsThePlaying(kPlayTicks);
    expectTheSpectrumFallsAwayAfterTheStop();
}

// The host runs the instance at 96 kHz: a tone the equaliser passes at that rate shows in the
// drawn spectrum where the curve's axis puts its frequency, not where a 44.1 kHz reading of its
// bins would.
TEST_P(EqSpectrumPlaying, AToneAtTheInstancesRatePeaksWhereTheCurvesAxisPutsIt) {
    ASSERT_NE(large, nullptr);
    constexpr float kRate = 96000.0f;
    constexpr double kTone = 1000.0;
    constexpr int32_t kBlock = 256;
    fixture.instrument->setSampleRate(kRate);
    ASSERT_EQ(equalizer->getSampleRate(), kRate);
    tick();
    const testing_support::EqPlotInFrame plot(*large->getCurveDisplay());
    frame->setDirty(true);
    frame->draw(nullptr);
    const std::vector<uint32_t> quiet = testing_support::areaPixels(*frame, plot.plot);

    ASSERT_TRUE(testing_support::playTone(*equalizer, kTone, kRate, testing_support::kSpectrumToneAmplitude, kBlock,
                                          [this] { tick(); }));
    frame->setDirty(true);
    frame->draw(nullptr);
    const double peak = testing_support::highestChangeX(*frame, plot.plot, quiet);
    ASSERT_FALSE(std::isnan(peak)) << "the tone shows";
    EXPECT_NEAR(peak, plot.xOf(kTone), testing_support::kSpectrumPeakPixels);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EqSpectrumPlaying,
                         testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput),
                         [](const testing::TestParamInfo<Nubra::Edition>& info) {
                             return info.param == Nubra::Edition::multiOutput ? "multi" : "single";
                         });

} // namespace
