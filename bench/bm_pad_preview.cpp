// SPDX-License-Identifier: GPL-3.0-or-later
// The pad preview renderer's render inside a display's draw, on the interface thread: the
// first pad's built-in sample as the sample band and its voice played offline one frame at a
// time as the voice band, over a 600 x 120 display. "SampleBand" is the loop display's render,
// "BothBands" the envelope display's over a 2 s window. A real instrument is made in a
// temporary machine (registry and home of their own).
#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_preview_renderer.h"
#include "framework/core/registry.h"
#include "gui/views/view_clock.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

uint32_t g_clock = 1000;
// Every reading is 100 ms after the last, so each draw that needs a render is due.
uint32_t steppingClock() {
    return g_clock += 100;
}

class PreviewFixture {
public:
    PreviewFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_root = made;
        setenv(kRegistryUserRootVariable, (m_root + "/user").c_str(), 1);
        setenv("CORVANE_REGISTRY_MACHINE_ROOT", (m_root + "/machine").c_str(), 1);
        setenv("CORVANE_HOME_ROOT", (m_root + "/home").c_str(), 1);
        setInstrumentPadFactory(nullptr);
        setInstrumentEditorCreator(nullptr);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        instrument->setSampleRate(44100.0f);
        instrument->setBlockSize(256);
        controller = std::make_unique<Tovik::CDrumPadController>(instrument->getSampleStore(),
                                                                 &instrument->getPropertyManager(), instrument.get());
        Tovik::setViewClock(&steppingClock);
    }
    ~PreviewFixture() {
        Tovik::setViewClock(nullptr);
        controller.reset();
        instrument.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::unique_ptr<CJTV_Sampler> instrument;
    std::unique_ptr<Tovik::CDrumPadController> controller;

private:
    std::string m_root;
};

void renderPreview(benchmark::State& state, int32_t mode, float span) {
    PreviewFixture fixture;
    Tovik::CPadPreviewRenderer renderer(fixture.controller.get(), Tovik::CPadPreviewRenderer::kFollowCurrentLayer);
    renderer.setDisplayMode(mode);
    const Tovik::CRect rect(0, 0, 600, 120);
    for (auto _ : state) {
        fixture.controller->invalidatePadPreviews(0);
        renderer.drawPreview(nullptr, rect, 0.0f, span, 0.0f);
        benchmark::DoNotOptimize(renderer.getSampleColumns().data());
    }
    state.counters["voice_frames"] = double(renderer.getVoiceFrames());
    state.counters["renders"] = double(renderer.getRenderCount());
}

void BM_PadPreview_SampleBand(benchmark::State& state) {
    renderPreview(state, Tovik::CPadPreviewRenderer::kSampleBandOnly, 1000.0f);
}
void BM_PadPreview_BothBands(benchmark::State& state) {
    renderPreview(state, Tovik::CPadPreviewRenderer::kBothBands, 2000.0f);
}

BENCHMARK(BM_PadPreview_SampleBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PadPreview_BothBands)->Unit(benchmark::kMillisecond);

} // namespace
