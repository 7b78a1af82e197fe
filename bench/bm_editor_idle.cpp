// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's work per idle tick, drawn in memory, in both editions (argument 0: multi-output,
// 1: single-output): with nothing changing, with every pad's meter moving, and with the window
// hidden. One tick is what a host's loop does every 25 ms while audio runs: the shared timer,
// the audio side's reports for 25 ms of blocks, then the editor's idle. The counters say how
// much the frame drew per tick (areas and view pixels); with nothing changing, and hidden, both
// stay at 0. With an X server (DISPLAY), the same ticks run in a real host window too, shown and
// unmapped, the window's events handled as a host's loop does; "paints/tick" counts the copies
// to the screen.
#include "bench/private_home.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/nubra/instance_factory.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/frame.h"
#include "gui/views/message_box_presenter.h"
#include "gui/views/view_clock.h"
#include "gui/window/offscreen_frame.h"
#include "gui/window/x11_frame.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kTickMs = 25;
// Long enough for the fades that run when the window opens to finish.
constexpr int kSettleTicks = 80;

uint32_t g_clock = 0;
uint32_t benchClock() {
    return g_clock;
}

using bench_support::PrivateHome;

// The editor open in the offscreen window, on a clock and a shared timer that move only by tick.
struct IdlingEditor {
    explicit IdlingEditor(Nubra::Edition edition, void* hostWindow = nullptr) {
        Nubra::setEdition(edition);
        Tovik::setViewClock(&benchClock);
        Tovik::setTimerTickSource(&ticks);
        setInstrumentEditorCreator(&CJTV_SamplerEditor::create);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        setInstrumentEditorCreator(nullptr);
        instrument->setSampleRate(48000.0f);
        instrument->setBlockSize(256);
        editor = dynamic_cast<CJTV_SamplerEditor*>(instrument->getInstrumentEditor());
        Tovik::CFrame::useNativeWindows(); // with no parent window: the window drawn in memory
        if (editor)
            editor->open(hostWindow);
        if (frame() == nullptr)
            return;
        window = dynamic_cast<Tovik::COffscreenFrame*>(frame()->getPlatformFrame());
        for (int i = 0; i < kSettleTicks; ++i)
            tick();
        // A private home has no content, and the window says so in a box over everything: it is
        // answered, so the ticks measure the window as a user keeps it.
        Tovik::CKeyCode confirm{0, Tovik::VKEY_RETURN, 0};
        for (int i = 0; i < 4 && Tovik::CMessageBoxPresenter::shownBox(frame()) != nullptr; ++i)
            frame()->onKeyDown(confirm);
        for (int i = 0; i < kSettleTicks; ++i)
            tick();
        frame()->resetDrawCounts();
    }
    ~IdlingEditor() {
        if (editor && editor->isOpen())
            editor->close();
        instrument.reset();
        Tovik::CFrame::setPlatformFrameFactory(nullptr);
        Tovik::setTimerTickSource(nullptr);
        Tovik::setViewClock(nullptr);
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    Tovik::CFrame* frame() const { return editor ? editor->getFrame() : nullptr; }
    void tick() {
        g_clock += kTickMs;
        editor->processWindowEvents();
        ticks.pump();
        // 25 ms of audio in 256-frame blocks.
        for (int block = 0; block < 5; ++block)
            editor->timerTick(256, 48000.0f);
        editor->idle();
    }
    void report(benchmark::State& state) const {
        const Tovik::CFrame::DrawCounts& counts = frame()->getDrawCounts();
        const double ticks = double(state.iterations());
        state.counters["areas/tick"] = double(counts.areas) / ticks;
        state.counters["pixels/tick"] = counts.pixels / ticks;
    }

    PrivateHome home;
    Tovik::CPumpedTickSource ticks{true};
    std::unique_ptr<CJTV_Sampler> instrument;
    CJTV_SamplerEditor* editor = nullptr;
    Tovik::COffscreenFrame* window = nullptr;
};

Nubra::Edition editionOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Nubra::Edition::multiOutput : Nubra::Edition::singleOutput;
}

void BM_EditorIdleNothingChanging(benchmark::State& state) {
    IdlingEditor open(editionOf(state));
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (auto _ : state)
        open.tick();
    open.report(state);
}
BENCHMARK(BM_EditorIdleNothingChanging)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A level for every pad's meters that swings over their range, as a few notes playing would.
class CSwingingMeters {
public:
    void next(Tovik::CDrumPadController& controller) {
        m_step = (m_step + 1) % 16;
        for (int i = 0; i < 2 * controller.getPadCount(); ++i)
            m_levels[i] = float((m_step + i) % 16) / 16.0f;
        controller.updatePadMeters(m_levels, controller.getPadCount());
    }

private:
    float m_levels[2 * kMaxPadCount] = {};
    int m_step = 0;
};

void BM_EditorIdleMetersMoving(benchmark::State& state) {
    IdlingEditor open(editionOf(state));
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    Tovik::CDrumPadController& controller = open.editor->getDrumPadController();
    CSwingingMeters meters;
    for (auto _ : state) {
        meters.next(controller);
        open.tick();
    }
    open.report(state);
}
BENCHMARK(BM_EditorIdleMetersMoving)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EditorIdleHidden(benchmark::State& state) {
    IdlingEditor open(editionOf(state));
    if (open.frame() == nullptr || open.window == nullptr) {
        state.SkipWithError("the editor did not open in the offscreen window");
        return;
    }
    open.window->setShown(false);
    Tovik::CDrumPadController& controller = open.editor->getDrumPadController();
    // The meters keep moving behind the hidden window: nothing of it is drawn.
    CSwingingMeters meters;
    for (auto _ : state) {
        meters.next(controller);
        open.tick();
    }
    open.report(state);
}
BENCHMARK(BM_EditorIdleHidden)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A host's top-level window on a connection of its own, as a host would have it.
struct HostWindow {
    HostWindow() {
        display = Tovik::CFrameX11::openDisplay();
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 912, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~HostWindow() {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    void* handle() const { return reinterpret_cast<void*>(std::uintptr_t(window)); }
    Display* display = nullptr;
    Window window = 0;
};

// Argument 0: shown with every pad's meter moving; 1: the host's window unmapped.
void BM_EditorIdleInHostWindow(benchmark::State& state) {
    HostWindow host;
    if (host.display == nullptr) {
        state.SkipWithError("no X server (DISPLAY) to open a host window on");
        return;
    }
    IdlingEditor open(Nubra::Edition::multiOutput, host.handle());
    auto* window = open.frame() ? dynamic_cast<Tovik::CFrameX11*>(open.frame()->getPlatformFrame()) : nullptr;
    if (window == nullptr) {
        state.SkipWithError("the editor did not open in the host window");
        return;
    }
    const bool hidden = state.range(0) == 1;
    if (hidden) {
        XUnmapWindow(host.display, host.window);
        XSync(host.display, False);
        for (int i = 0; i < 100 && window->isShown(); ++i)
            open.tick();
    }
    Tovik::CDrumPadController& controller = open.editor->getDrumPadController();
    float levels[2 * kMaxPadCount] = {};
    int step = 0;
    open.frame()->resetDrawCounts();
    const int paints = window->paintCount();
    for (auto _ : state) {
        step = (step + 1) % 16;
        for (int i = 0; i < 2 * controller.getPadCount(); ++i)
            levels[i] = float((step + i) % 16) / 16.0f;
        controller.updatePadMeters(levels, controller.getPadCount());
        open.tick();
    }
    open.report(state);
    state.counters["paints/tick"] = double(window->paintCount() - paints) / double(state.iterations());
}
BENCHMARK(BM_EditorIdleInHostWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
