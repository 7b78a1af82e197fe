// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap blits of the canvas over a window-sized surface, as the editor's redraw does them: an
// opaque background, a picture with transparent margins and soft edges, the same with a cover
// below full, and an additive cross-fade (the page bar's).
#include "gui/drawing/comp_op.h"
#include "gui/drawing/vector_canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 1280, kHeight = 912;

// A premultiplied BGRA picture: opaque, or opaque inside a transparent margin of a tenth of
// each side with a 4-pixel soft edge.
std::vector<std::uint8_t> picture(bool margins) {
    std::vector<std::uint8_t> px(std::size_t(kWidth) * kHeight * 4);
    const int mx = int(kWidth) / 10, my = int(kHeight) / 10;
    for (int y = 0; y < int(kHeight); ++y) {
        for (int x = 0; x < int(kWidth); ++x) {
            int inside = 255;
            if (margins) {
                const int edge =
                    std::min(std::min(x - mx, int(kWidth) - 1 - mx - x), std::min(y - my, int(kHeight) - 1 - my - y));
                inside = edge < 0 ? 0 : std::min(255, 64 * (edge + 1) - 1);
            }
            std::uint8_t* p = &px[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
            p[0] = std::uint8_t(((x * 7) & 0xFF) * inside / 255);
            p[1] = std::uint8_t(((y * 3) & 0xFF) * inside / 255);
            p[2] = std::uint8_t(((x + y) & 0xFF) * inside / 255);
            p[3] = std::uint8_t(inside);
        }
    }
    return px;
}

void BM_CanvasBlendImage(benchmark::State& state, bool margins, Tovik::ECompOp blendMode, unsigned alpha) {
    std::vector<std::uint8_t> source = picture(margins);
    std::vector<std::uint8_t> target(source.size(), 0x80);
    const CanvasImage image = CanvasImage::make(source.data(), kWidth, kHeight, int(kWidth) * 4);
    CVectorCanvas canvas;
    canvas.attach(target.data(), kWidth, kHeight, int(kWidth) * 4);
    canvas.setBlendMode(blendMode);
    for (auto _ : state) {
        canvas.blendImage(image, 0, 0, alpha);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kWidth * kHeight);
}

} // namespace

BENCHMARK_CAPTURE(BM_CanvasBlendImage, Opaque, false, Tovik::kPlainAlphaBlend, 255u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CanvasBlendImage, Margins, true, Tovik::kPlainAlphaBlend, 255u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CanvasBlendImage, MarginsHalfCover, true, Tovik::kPlainAlphaBlend, 128u)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CanvasBlendImage, AdditiveHalfCover, true, Tovik::kCompPlus, 128u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CanvasBlendImage, SourceOver, true, Tovik::kCompSrcOver, 255u)->Unit(benchmark::kMicrosecond);
