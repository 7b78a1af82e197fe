// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's memory over a long render: the demo beat on its synthesised kit, repeated
// for 30 minutes at 48 kHz, rendered through the instrument into the host's WAV outputs (written
// block by block to a temporary folder, then put in place). Reports the process's peak resident
// size and how much the render added to it; with the outputs streamed, neither grows with the
// render's length.
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/demo_kit.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/render_outputs.h"
#include "instrument/sampler/jtv_sampler.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;
constexpr double kRenderSeconds = 30.0 * 60.0;

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The demo beat over and over until the render is as long as asked.
MidiFileContent repeatedDemo(int32_t padCount, double seconds) {
    const MidiFileContent beat = makeDemoPattern(kRate, padCount);
    const int64_t frames = static_cast<int64_t>(seconds * kRate);
    MidiFileContent content;
    for (int64_t offset = 0; offset + beat.lengthFrames <= frames; offset += beat.lengthFrames) {
        for (TimedMidiEvent e : beat.events) {
            e.frame += offset;
            content.events.push_back(e);
        }
        content.lengthFrames = offset + beat.lengthFrames;
    }
    return content;
}

void BM_ThirtyMinuteRenderMemory(benchmark::State& state) {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(kRate);
    instrument->setBlockSize(kBlock);
    std::string error;
    if (!loadDemoKit(*instrument, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const MidiFileContent content = repeatedDemo(instrument->getPadCount(), kRenderSeconds);
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern;
    COfflineRenderer renderer(*instrument, kBlock);
    renderer.settle();
    const double before = peakResidentMiB();
    double written = 0.0;
    for (auto _ : state) {
        const int64_t frames = COfflineRenderer::renderLength(content, 0);
        CRenderOutputs outputs(folder + "/render.wav", frames, static_cast<uint32_t>(kRate), RenderedAudio::kBuses);
        const RenderSummary summary = renderer.renderTo(content, 0, outputs);
        std::vector<std::string> paths;
        if (!outputs.commit(summary, paths, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        written = static_cast<double>(summary.frames) / kRate;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const double peak = peakResidentMiB();
    state.counters["render_s"] = written;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["render_added_MiB"] = peak - before;
}

BENCHMARK(BM_ThirtyMinuteRenderMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
