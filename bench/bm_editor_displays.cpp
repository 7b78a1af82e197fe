// SPDX-License-Identifier: GPL-3.0-or-later
// The equaliser editor's displays on the interface thread: one spectrum window analysed,
// and the response plot redrawn after one band moved (one band recomputed and the sum).
#include "editor/displays/eq_plot.h"
#include "editor/displays/fft_renderer.h"
#include "gui/drawing/bitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Every iteration pushes a full window of the same sine before analysing, so each analysis has a
// whole window of new samples. The sine is built outside the timed loop.
void BM_SpectrumWindow(benchmark::State& state) {
    Tovik::CFFTRenderer renderer(Tovik::CFrequencyAxis{16.0, 22050.0});
    std::vector<float> samples(Tovik::CFFTRenderer::kWindowLength);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(std::sin(0.05 * double(i)));
    for (auto _ : state) {
        renderer.pushSamples(samples.data(), int32_t(samples.size()), 0, nullptr);
        benchmark::DoNotOptimize(renderer.analyse());
    }
}
BENCHMARK(BM_SpectrumWindow);

void BM_EqPlotOneBandMoved(benchmark::State& state) {
    const double width = double(state.range(0));
    Tovik::CBitmap target;
    target.setSize(uint32_t(width), 200);
    Tovik::Tovik_EQPlot plot;
    plot.setAxis({16.0, 22050.0});
    plot.setBandCount(4);
    for (int32_t b = 0; b < 4; ++b) {
        plot.setBandType(b, 0);
        // The bands sit at 200, 400, 600 and 800 Hz.
        plot.setBandFrequency(b, 200.0f * float(b + 1));
        plot.setBandGain(b, 3.0f);
        plot.setBandQ(b, 1.0f);
    }
    const Tovik::CRect area(0, 0, width, 200);
    // This first draw is untimed, so the loop starts from a plot already drawn with all four bands
    // set.
    plot.draw(target.getDrawContext(), area);
    float gain = 0.0f;
    for (auto _ : state) {
        // The gain climbs in steps of 0.5 to 10.5, then drops to -10. Consecutive values always
        // differ, so each draw follows a real change to band 1.
        gain = gain > 10.0f ? -10.0f : gain + 0.5f;
        plot.setBandGain(1, gain);
        plot.draw(target.getDrawContext(), area);
    }
}
BENCHMARK(BM_EqPlotOneBandMoved)->Arg(400)->Arg(800);

} // namespace
