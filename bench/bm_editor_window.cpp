// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's editor window drawn in memory (multi-output edition, 1280 x 912): a full
// redraw of the window, a redraw after one knob moved, a redraw after the custom-controls switch
// (which lays every pad tile out again), and the editor's work per timer tick with the audio
// side reporting for every pad.
#include "bench/private_home.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/nubra/instance_factory.h"
#include "gui/views/frame.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using bench_support::PrivateHome;

struct OpenEditor {
    OpenEditor() {
        Nubra::setEdition(Nubra::Edition::multiOutput);
        setInstrumentEditorCreator(&CJTV_SamplerEditor::create);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        setInstrumentEditorCreator(nullptr);
        instrument->setSampleRate(48000.0f);
        instrument->setBlockSize(256);
        editor = dynamic_cast<CJTV_SamplerEditor*>(instrument->getInstrumentEditor());
        Tovik::CFrame::useNativeWindows(); // with no parent window: the window drawn in memory
        if (editor)
            editor->open(nullptr);
    }
    ~OpenEditor() {
        if (editor && editor->isOpen())
            editor->close();
        Tovik::CFrame::setPlatformFrameFactory(nullptr);
    }
    Tovik::CFrame* frame() const { return editor ? editor->getFrame() : nullptr; }

    PrivateHome home;
    std::unique_ptr<CJTV_Sampler> instrument;
    CJTV_SamplerEditor* editor = nullptr;
};

void BM_EditorFullRedraw(benchmark::State& state) {
    OpenEditor open;
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (auto _ : state)
        open.editor->draw(nullptr);
}
BENCHMARK(BM_EditorFullRedraw)->Unit(benchmark::kMillisecond);

void BM_EditorRedrawAfterOneKnob(benchmark::State& state) {
    OpenEditor open;
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    open.editor->draw(nullptr);
    // The selected pad's "LPF A": a knob of its tile and of the pages follow it.
    constexpr int32_t kLowPassA = 66;
    Nubra::ParameterProperty* knob = static_cast<IEditorDataInterface&>(*open.instrument).getPadParameter(kLowPassA);
    if (knob == nullptr) {
        state.SkipWithError("no such parameter");
        return;
    }
    bool up = false;
    for (auto _ : state) {
        up = !up;
        knob->setNormalizedValue(up ? 0.6 : 0.4);
        open.frame()->idle();
    }
}
BENCHMARK(BM_EditorRedrawAfterOneKnob)->Unit(benchmark::kMicrosecond);

void BM_EditorRedrawAfterTheCustomsSwitch(benchmark::State& state) {
    OpenEditor open;
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    open.editor->draw(nullptr);
    Nubra::ParameterProperty& customs = open.instrument->getParameters().getCustomControlsVisible();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        customs.setValue(on ? 1.0f : 0.0f); // the expand button follows it
        open.frame()->idle();
    }
}
BENCHMARK(BM_EditorRedrawAfterTheCustomsSwitch)->Unit(benchmark::kMicrosecond);

void BM_EditorTimerTick(benchmark::State& state) {
    OpenEditor open;
    if (open.frame() == nullptr) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (auto _ : state) {
        // 25 ms of audio in 256-frame blocks, then the idle that hands the notices to the views.
        for (int block = 0; block < 5; ++block)
            open.editor->timerTick(256, 48000.0f);
        open.editor->idle();
    }
}
BENCHMARK(BM_EditorTimerTick)->Unit(benchmark::kMicrosecond);

} // namespace
