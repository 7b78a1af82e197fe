// SPDX-License-Identifier: GPL-3.0-or-later
// What the whole editor draws at its idle, headless, in both editions: nothing while nothing
// changes and nothing while its window is hidden (the audio side's notices still arrive), and
// only the views that show a change when one comes.
#include "editor/displays/drum_pad.h"
#include "editor/displays/pad_tile_controls.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/mini_dial.h"
#include "editor/main/vu_slider.h"
#include "editor/pages/page_button_bar.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/timer_service.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"
// Last: Xlib's macros would clash with the headers above.
#include "tests/support/gui/native_host_window.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;

// Every view under a container (depth first) that the test accepts, as frame rectangles.
template <class Accept> void collectRects(CViewContainer* container, Accept accept, std::vector<CRect>& out) {
    for (int i = 0; i < container->getNbViews(); ++i) {
        CView* child = container->getView(i);
        if (accept(*child)) {
            CRect r = child->getViewSize();
            CView::rectToAncestor(child->getFrame(), child, r);
            out.push_back(r);
        }
        if (auto* inner = dynamic_cast<CViewContainer*>(child))
            collectRects(inner, accept, out);
    }
}

bool insideAny(const CRect& area, const std::vector<CRect>& rects) {
    for (const CRect& r : rects)
        if (r.left <= area.left && r.top <= area.top && r.right >= area.right && r.bottom >= area.bottom)
            return true;
    return false;
}

class RecordingMonitor : public IMidiMonitorView {
public:
    void addMidiEvent(const MidiEventRecord& event) override { notes.push_back(event.note); }
    std::vector<int32_t> notes;
};

// The editor open headless on a manual clock, with the shared timer pumped by hand: one tick
// is what a host's user-interface loop does every 25 ms while audio runs.
class EditorIdleDrawing : public ::testing::TestWithParam<Nubra::Edition> {
protected:
    EditorIdleDrawing() : fixture(InstrumentFixture::Editor::made, GetParam()), editor(*fixture.editor()) {
        setTimerTickSource(&ticks);
        editor.open(nullptr);
        frame = editor.getFrame();
        window = static_cast<testing_support::COffscreenPlatformFrame*>(frame->getPlatformFrame());
        // Long enough for the opening fades to finish.
        tick(80);
        frame->resetDrawCounts();
    }
    ~EditorIdleDrawing() override {
        editor.close();
        setTimerTickSource(nullptr);
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            testing_support::CTestClock::advance(kTickMs);
            ticks.pump();
            editor.timerTick(2048, 44100.0f); // the audio thread's blocks meanwhile
            editor.idle();
        }
    }
    double framePixels() const { return frame->getViewSize().getWidth() * frame->getViewSize().getHeight(); }

    static constexpr uint32_t kTickMs = 25;
    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CFrame* frame = nullptr;
    testing_support::COffscreenPlatformFrame* window = nullptr;
};

TEST_P(EditorIdleDrawing, TicksThatChangeNothingDrawNothingOnAnyPage) {
    CPageButtonBar* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
    ASSERT_NE(bar, nullptr);
    for (int32_t page = 0; page < CPageButtonBar::kPageCount; ++page) {
        bar->selectPage(page);
        tick(80);
        frame->resetDrawCounts();
        window->invalidated.clear();
        const int redraws = window->redraws;
        tick(40);
        EXPECT_EQ(frame->getDrawCounts().passes, 0) << "page " << page;
        EXPECT_TRUE(window->invalidated.empty()) << "page " << page;
        // Not even an empty pass: its draw context alone costs a native window a round trip.
        EXPECT_EQ(window->redraws, redraws) << "page " << page;
    }
}

TEST_P(EditorIdleDrawing, AHiddenWindowDrawsNothingButTakesTheAudioNoticesAndDrawsThemWhenShown) {
    RecordingMonitor monitor;
    editor.setMidiMonitor(&monitor);
    window->shown = false;
    MidiEventRecord noteOn;
    noteOn.type = Nubra::kMidiNoteOn;
    noteOn.note = 38;
    std::thread audio([&] {
        editor.onMidiEvent(&noteOn, 0, 38, true);
        editor.onMidiEvent(nullptr, 0, 36, true); // lights the pad's key
    });
    audio.join();
    tick(10);
    EXPECT_EQ(monitor.notes, std::vector<int32_t>{38});
    EXPECT_EQ(frame->getDrawCounts().passes, 0);

    window->shown = true;
    tick();
    EXPECT_EQ(frame->getDrawCounts().passes, 1);
    EXPECT_LT(frame->getDrawCounts().pixels, framePixels());
    editor.setMidiMonitor(nullptr);
}

TEST_P(EditorIdleDrawing, ANoteFromTheAudioThreadReachesTheViewsAtTheVeryNextIdle) {
    RecordingMonitor monitor;
    editor.setMidiMonitor(&monitor);
    MidiEventRecord noteOn;
    noteOn.type = Nubra::kMidiNoteOn;
    noteOn.note = 40;
    std::thread audio([&] { editor.onMidiEvent(&noteOn, 0, 40, true); });
    audio.join();
    editor.idle();
    EXPECT_EQ(monitor.notes, std::vector<int32_t>{40});
    editor.setMidiMonitor(nullptr);
}

// A host's timer calls the run loop's step every 16 ms, hidden or not; the steady clock moves on by
// at least 2 ms between steps, so a library timer of 1 ms is due at each step that runs the timers.
TEST_P(EditorIdleDrawing, AHiddenWindowsRunLoopStepsRunTheTimersOnlyNowAndThen) {
    struct Counter {
        static void proc(void* context, int32_t) { ++*static_cast<int*>(context); }
    };
    int calls = 0;
    Nubra::CTimerService& service = Nubra::CTimerService::shared();
    const int32_t timer = service.setTimer(1, &Counter::proc, &calls);
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (std::chrono::steady_clock::now() < next)
                std::this_thread::yield();
            testing_support::CTestClock::advance(16);
            editor.runLoopStep();
        }
    };
    steps(10);
    EXPECT_GE(calls, 9) << "a shown window's every step runs the timers";

    window->shown = false;
    calls = 0;
    // 400 ms of the toolkit's clock.
    steps(25);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 1 + 400 / int(CTovikaneEditor::kHiddenTimerStepMs));

    window->shown = true;
    calls = 0;
    steps(3);
    EXPECT_GE(calls, 2) << "shown again, at every step";
    service.killTimer(timer);
}

// A host asks how often to step: as often as the library's shortest timer while the window shows,
// never faster than kShortestStepMs, and only every kHiddenTimerStepMs while it is hidden.
TEST_P(EditorIdleDrawing, TheRunLoopsStepPeriodFollowsTheTimersAndTheWindowHidden) {
    Nubra::CTimerService& service = Nubra::CTimerService::shared();
    const int32_t idlePeriod = service.shortestPeriod();
    ASSERT_GT(idlePeriod, 0) << "the open editor's idle runs on the library's timers";
    EXPECT_EQ(editor.runLoopPeriodMs(), uint32_t(std::max<int32_t>(idlePeriod, CTovikaneEditor::kShortestStepMs)));
    struct Counter {
        static void proc(void*, int32_t) {}
    };
    struct Case {
        int32_t timerMs;
        uint32_t shownStep;
    };
    const Case cases[] = {{1, CTovikaneEditor::kShortestStepMs},
                          {CTovikaneEditor::kShortestStepMs + 2, CTovikaneEditor::kShortestStepMs + 2},
                          {idlePeriod + 500, uint32_t(std::max<int32_t>(idlePeriod, CTovikaneEditor::kShortestStepMs))}};
    for (const Case& c : cases) {
        const int32_t timer = service.setTimer(c.timerMs, &Counter::proc, nullptr);
        window->shown = true;
        EXPECT_EQ(editor.runLoopPeriodMs(), c.shownStep) << c.timerMs << " ms";
        window->shown = false;
        EXPECT_EQ(editor.runLoopPeriodMs(), CTovikaneEditor::kHiddenTimerStepMs) << c.timerMs << " ms";
        service.killTimer(timer);
    }
    window->shown = true;
}

// The views that show the playing voices read them as the meters come, with no timer of their own:
// a playing pad's count and progress line move at the idle after its blocks, settle once it is
// quiet, and a hidden window's are read once it shows again.
TEST_P(EditorIdleDrawing, APadsVoiceCountAndProgressFollowTheMetersWithoutATimer) {
    CDrumPad* tile = EditorTest::findView<CDrumPad>(frame, [](CDrumPad& t) { return t.getPadIndex() == 0; });
    if (tile == nullptr || tile->children().voiceLimit == nullptr || tile->children().scopes[0] == nullptr)
        GTEST_SKIP() << "this edition's pad area has no voice count and scope";
    CDrumPadVoiceLimitControl* count = tile->children().voiceLimit;
    CMiniOffsetControl* progress = tile->children().scopes[0]->getOffsetControl();
    CSamplerPad* pad = fixture.instrument->CEditorPadAccess::getPad(0);
    ASSERT_NE(fixture.data().getPadSample(0, 0), nullptr) << "the opening kit's first pad has a sample";
    EditorTest::Buses buses(512);
    // Blocks and the editor's idle, as a host makes them; the shared timer is never pumped.
    const auto play = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            buses.render(*fixture.instrument);
            editor.timerTick(buses.frames, 44100.0f);
        }
        testing_support::CTestClock::advance(kTickMs);
        editor.idle();
    };
    const std::string quiet = count->getDisplayText();
    EXPECT_EQ(progress->getProgress(), 0.0f);

    fixture.controller().sendNoteOn(pad->getDrumNote(), 1.0f);
    play(2);
    EXPECT_EQ(count->getDisplayText().substr(0, 2), "1/");
    const float early = progress->getProgress();
    EXPECT_GT(early, 0.0f);
    play(2);
    EXPECT_GT(progress->getProgress(), early);

    // The note ends and the meters fall: everything back to rest, then nothing more is drawn.
    fixture.controller().sendNoteOff(pad->getDrumNote());
    for (int i = 0; i < 2 * CJTV_SamplerEditor::kMeterFallMs / int(kTickMs); ++i)
        play(1);
    EXPECT_EQ(count->getDisplayText(), quiet);
    EXPECT_EQ(progress->getProgress(), 0.0f);
    frame->resetDrawCounts();
    for (int i = 0; i < 40; ++i)
        play(1);
    EXPECT_EQ(frame->getDrawCounts().passes, 0);

    // Hidden, the views wait; shown, the first idle reads where the voice stands.
    window->shown = false;
    fixture.controller().sendNoteOn(pad->getDrumNote(), 1.0f);
    play(2);
    EXPECT_EQ(progress->getProgress(), 0.0f);
    window->shown = true;
    testing_support::CTestClock::advance(kTickMs);
    editor.idle();
    EXPECT_GT(progress->getProgress(), 0.0f);
    EXPECT_EQ(count->getDisplayText().substr(0, 2), "1/");
    fixture.controller().sendNoteOff(pad->getDrumNote());
}

TEST_P(EditorIdleDrawing, TicksWithNothingPostedLookAtNoNotice) {
    const uint64_t before = Nubra::interfaceNoticeVisits();
    tick(20);
    EXPECT_EQ(Nubra::interfaceNoticeVisits() - before, 0u);
}

// A hidden window's tick only takes up the audio side's notices: its views' timers wait, and so do
// the changes other threads made, until the window shows again.
TEST_P(EditorIdleDrawing, AHiddenWindowsTimersAndNoticesWaitUntilItShows) {
    struct CountingTimer : CTimerObject {
        void onTimer(int) override { ++calls; }
        int calls = 0;
    };
    CountingTimer timer;
    {
        // As the editor's views start theirs.
        const Nubra::CInterfaceGateScope scope(editor.getInterfaceGate());
        CTimerObject::startTimer(&timer, int(kTickMs), false);
    }
    tick(3);
    EXPECT_GT(timer.calls, 0);
    Nubra::ParameterProperty* volume = fixture.data().getPadParameter(padParameterId(0, PadParam::kFilterFreq));
    CControl* knob = EditorTest::findView<CControl>(frame, [volume](CControl& control) {
        return control.getParameterProperty() == volume;
    });
    ASSERT_NE(knob, nullptr);
    const float shown = knob->getValue();

    window->shown = false;
    timer.calls = 0;
    std::thread host([volume, shown] { volume->setNormalizedValue(shown > 0.5f ? 0.125 : 0.875); });
    host.join();
    tick(10);
    EXPECT_EQ(timer.calls, 0) << "no timer of a hidden window runs";
    EXPECT_FLOAT_EQ(knob->getValue(), shown);

    window->shown = true;
    tick();
    EXPECT_GT(timer.calls, 0);
    EXPECT_NEAR(knob->getValue(), volume->getValueNormalized(), 1e-6);
    CTimerObject::stopTimer(&timer);
}

TEST_P(EditorIdleDrawing, AParameterChangedByTheHostRedrawsOnlyTheViewsShowingIt) {
    // The first pad's low-pass: a knob and its value text show it.
    Nubra::ParameterProperty* cutoff = fixture.instrument->findParameter("kPad1SampleALPF");
    ASSERT_NE(cutoff, nullptr);
    std::vector<CRect> showing;
    collectRects(
        frame,
        [cutoff](CView& view) {
            auto* control = dynamic_cast<CControl*>(&view);
            return control != nullptr && control->getParameterProperty() == cutoff && view.isVisibleInParents();
        },
        showing);
    ASSERT_FALSE(showing.empty());
    EXPECT_EQ(showing.size(), 2u);
    std::thread host([cutoff] { cutoff->setNormalizedValue(0.25); });
    host.join();
    tick();
    ASSERT_GT(frame->getDrawnRectCount(), 0);
    for (int i = 0; i < frame->getDrawnRectCount(); ++i)
        EXPECT_TRUE(insideAny(frame->getDrawnRect(i), showing)) << i;
    frame->resetDrawCounts();
    tick(10);
    EXPECT_EQ(frame->getDrawCounts().passes, 0);
}

TEST_P(EditorIdleDrawing, MovingMetersRedrawOnlyTheMeters) {
    std::vector<CRect> meters;
    collectRects(
        frame, [](CView& view) { return dynamic_cast<CVUSliderCombi*>(&view) != nullptr && view.isVisibleInParents(); },
        meters);
    ASSERT_FALSE(meters.empty());
    CDrumPadController& controller = editor.getDrumPadController();
    float levels[2 * kMaxPadCount] = {};
    for (int step = 1; step <= 8; ++step) {
        for (float& level : levels)
            level = 0.1f * float(step);
        // What the idle hands over from the audio thread's peaks.
        controller.updatePadMeters(levels, controller.getPadCount());
        tick();
        for (int i = 0; i < frame->getDrawnRectCount(); ++i)
            EXPECT_TRUE(insideAny(frame->getDrawnRect(i), meters)) << step << ":" << i;
    }
    EXPECT_GT(frame->getDrawCounts().passes, 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EditorIdleDrawing,
                         ::testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput));

// The host hides its window without closing the editor (unmaps it, as a host whose window was
// closed does): the X11 window stops drawing and draws what waited once mapped again.
TEST(EditorIdleDrawingX11, AnUnmappedHostWindowStopsTheDrawingAndMappingItDrawsWhatWaited) {
    testing_support::CNativeHostWindow host;
    if (!host.valid())
        GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    CJTV_SamplerEditor& editor = *fixture.editor();
    ASSERT_TRUE(editor.open(host.handle()));
    ASSERT_TRUE(editor.hasPlatformWindow());
    CFrame* frame = editor.getFrame();
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return testing_support::waitUntil([&] {
            XSync(host.display(), False);
            editor.processWindowEvents();
            return done();
        });
    };
    const Window window = testing_support::CNativeHostWindow::idOf(host.handle());
    EXPECT_TRUE(pumpUntil([&] { return frame->isWindowShown(); }));
    XUnmapWindow(host.display(), window);
    EXPECT_TRUE(pumpUntil([&] { return !frame->isWindowShown(); }));
    editor.idle();
    frame->resetDrawCounts();
    frame->getView(0)->setDirty(true);
    for (int i = 0; i < 5; ++i)
        editor.idle();
    EXPECT_EQ(frame->getDrawCounts().passes, 0);

    XMapWindow(host.display(), window);
    EXPECT_TRUE(pumpUntil([&] { return frame->isWindowShown(); }));
    editor.idle();
    EXPECT_EQ(frame->getDrawCounts().passes, 1);
    editor.close();
}

} // namespace
