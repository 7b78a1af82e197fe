// SPDX-License-Identifier: GPL-3.0-or-later
// One editor-like frame drawn by our canvas and, beside it, by plain AGG with its own FreeType
// glyph cache: clear, 16 rounded pads (fill and a 1.5 px stroke), 32 knobs (ellipse fill and a
// 4 px arc stroke), a 900-point waveform stroke and 48 labels of 11 glyphs.
// A translucent shade over the 16 pads on its own, and the pads pulled toward grey.
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <agg_arc.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Times one editor-like frame drawn two ways, through CVectorCanvas and through AGG's own classes,
// and two pad effects by themselves. Layout turns the frame size into positions that both
// renderers read, so their shapes fall in the same places. The two frame benchmarks draw once
// before their timed loops, which keeps font loading and the first glyph rendering out of the
// figures. Both take the font from fontData, whose bytes stay in memory for the whole run.
// frameSizes supplies the width and height that the benchmarks read as range(0) and range(1).
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kLabelHeight = 11.0;
constexpr int kPads = 16, kKnobs = 32, kWavePoints = 900, kLabels = 48;
const char* const kLabel = "Kick Deep 1"; // 11 glyphs

// Reads the font on the first call and hands out the same bytes afterwards. FreeType reads a
// memory font in place, so the vector must stay alive and unchanged while a face is open on it. A
// file that cannot be opened gives an empty vector.
const std::vector<unsigned char>& fontData() {
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream in(kFontPath, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// Positions shared by both renderers, laid out over the frame.
struct Layout {
    int w, h;
    // At w = 1024 the column pitch is 984 / 8 = 123, so pad 9 (column 1, row 1) starts at x = 143.
    // padW takes 8 off the pitch as the gap, leaving 115.
    double padX(int i) const { return 20 + (i % 8) * (w - 40) / 8.0; }
    // At h = 768 the two rows start at 422.4 and 576, and with a height of 138.24 the lower one
    // ends at 714.24, inside the frame.
    double padY(int i) const { return h * 0.55 + (i / 8) * h * 0.2; }
    double padW() const { return (w - 40) / 8.0 - 8; }
    double padH() const { return h * 0.18; }
    double knobX(int i) const { return 30 + (i % 16) * (w - 60) / 16.0; }
    double knobY(int i) const { return 40 + (i / 16) * 60.0; }
    // Dividing by one less than the point count puts the last point, i = 899, at w - 20.
    double waveX(int i) const { return 20 + i * (w - 40) / double(kWavePoints - 1); }
    double waveY(int i) const { return h * 0.4 + 40 * std::sin(i * 0.05) * std::cos(i * 0.013); }
    double labelX(int i) const { return 20 + (i % 8) * (w - 40) / 8.0; }
    double labelY(int i) const { return 170 + (i / 8) * 16.0; }
};

void drawCanvasFrame(CVectorCanvas& c, const Layout& l, CVectorCanvas::ETextMode textMode) {
    const auto& font = fontData();
    c.clearAll(28, 30, 34, 255);
    c.setLineWidth(1.5);
    for (int i = 0; i < kPads; ++i) {
        c.setFillColor(60, 64, 72, 255);
        c.setLineColor(120, 130, 150, 255);
        c.setLineWidth(1.5);
        c.drawRoundedRect(l.padX(i), l.padY(i), l.padX(i) + l.padW(), l.padY(i) + l.padH(), 6);
    }
    for (int i = 0; i < kKnobs; ++i) {
        c.setFillColor(90, 92, 100, 255);
        // The outline set for the previous arc or pad would still apply to the disc, so it is
        // turned off first; the fill is turned off in turn before the arc.
        c.noLine();
        c.drawEllipse(l.knobX(i), l.knobY(i), 16, 16);
        c.noFill();
        c.setLineColor(255, 140, 20, 255);
        c.setLineWidth(4);
        // The last argument is a sweep, not an end angle: knob 0 turns about 8.4 degrees and knob
        // 31 the full 270.
        c.drawArc(l.knobX(i), l.knobY(i), 20, 20, 0.75 * M_PI, 1.5 * M_PI * (i + 1) / kKnobs);
    }
    c.setLineColor(120, 220, 160, 255);
    c.setLineWidth(1.0);
    c.resetPath();
    for (int i = 0; i < kWavePoints; ++i) {
        if (i == 0)
            c.moveTo(l.waveX(i), l.waveY(i));
        else
            c.lineTo(l.waveX(i), l.waveY(i));
    }
    c.drawPath(CVectorCanvas::kStroke);
    c.setFont("DejaVu Sans", font.data(), unsigned(font.size()), kLabelHeight, textMode, 0.0);
    c.setFillColor(220, 224, 230, 255);
    c.setTextAlignment(CVectorCanvas::kAlignLeft, CVectorCanvas::kAlignTop);
    for (int i = 0; i < kLabels; ++i)
        c.drawText(l.labelX(i), l.labelY(i), kLabel);
}

// The same frame with plain AGG: its pixel format, solid renderer and FreeType font engine.
class CPlainAggFrame {
public:
    using Pixfmt = agg::pixfmt_bgra32;
    using Base = agg::renderer_base<Pixfmt>;
    using Engine = agg::font_engine_freetype_int32;
    using Cache = agg::font_cache_manager<Engine>;

    // The 8-bit grey glyph format chosen here has to match the gray8 adaptor and scanline that
    // draw() renders with.
    CPlainAggFrame() : m_cache(m_engine) {
        const auto& font = fontData();
        m_engine.load_font("DejaVu Sans", 0, agg::glyph_ren_agg_gray8, reinterpret_cast<const char*>(font.data()),
                           long(font.size()));
        // Rows run downward in the buffer, so the glyph outlines, whose y points up, are flipped.
        m_engine.flip_y(true);
        m_engine.hinting(true);
        // The two factors multiply to about 1, so the height stays at 11.
        m_engine.height(kLabelHeight * 0.7071068 * std::sqrt(2.0));
    }

    // Paints in the same order as drawCanvasFrame, so shapes that overlap cover each other alike.
    // The pixel format and base renderer are light views over rb, made anew for each frame.
    void draw(agg::rendering_buffer& rb, const Layout& l) {
        Pixfmt pix(rb);
        Base base(pix);
        base.clear(agg::rgba8(28, 30, 34, 255));
        for (int i = 0; i < kPads; ++i) {
            agg::rounded_rect rr(l.padX(i), l.padY(i), l.padX(i) + l.padW(), l.padY(i) + l.padH(), 6);
            rr.normalize_radius();
            fill(base, rr, agg::rgba8(60, 64, 72, 255));
            // The stroke keeps a reference to rr and pulls its vertices on demand, so rr must
            // outlive it. Adding a path rewinds the source, which lets one shape serve both the
            // fill and the stroke.
            agg::conv_stroke<agg::rounded_rect> stroke(rr);
            stroke.width(1.5);
            fill(base, stroke, agg::rgba8(120, 130, 150, 255));
        }
        for (int i = 0; i < kKnobs; ++i) {
            agg::ellipse e(l.knobX(i), l.knobY(i), 16, 16);
            fill(base, e, agg::rgba8(90, 92, 100, 255));
            const double start = 0.75 * M_PI;
            // agg::arc wants an end angle, so the start is added to the sweep.
            agg::arc a(l.knobX(i), l.knobY(i), 20, 20, start, start + 1.5 * M_PI * (i + 1) / kKnobs, true);
            agg::conv_stroke<agg::arc> stroke(a);
            stroke.width(4);
            stroke.line_cap(agg::round_cap);
            fill(base, stroke, agg::rgba8(255, 140, 20, 255));
        }
        // Without this the wave of the previous frame would be stroked again along with the new
        // one.
        m_path.remove_all();
        for (int i = 0; i < kWavePoints; ++i) {
            if (i == 0)
                m_path.move_to(l.waveX(i), l.waveY(i));
            else
                m_path.line_to(l.waveX(i), l.waveY(i));
        }
        agg::conv_stroke<agg::path_storage> wave(m_path);
        wave.width(1.0);
        wave.line_cap(agg::round_cap);
        wave.line_join(agg::round_join);
        fill(base, wave, agg::rgba8(120, 220, 160, 255));
        const agg::rgba8 textColour(220, 224, 230, 255);
        for (int i = 0; i < kLabels; ++i) {
            // AGG places glyphs by their baseline while the canvas text is aligned by its top,
            // hence the 8 pixels added to y.
            double x = l.labelX(i), y = l.labelY(i) + 8;
            for (const char* p = kLabel; *p; ++p) {
                const agg::glyph_cache* g = m_cache.glyph(unsigned(*p));
                if (!g)
                    continue;
                // The glyph lands on a whole pixel, but x keeps its fraction, so rounding errors
                // do not add up along the label.
                m_cache.init_embedded_adaptors(g, agg::iround(x), agg::iround(y));
                agg::render_scanlines_aa_solid(m_cache.gray8_adaptor(), m_cache.gray8_scanline(), base, textColour);
                x += g->advance_x;
                y += g->advance_y;
            }
        }
    }

private:
    // Resetting drops the previous shape's cells; otherwise it would be painted again in the new
    // colour. The rasterizer and scanline are shared by all shapes so their memory is reused.
    template <class Source> void fill(Base& base, Source& src, const agg::rgba8& colour) {
        m_ras.reset();
        m_ras.add_path(src);
        agg::render_scanlines_aa_solid(m_ras, m_sl, base, colour);
    }

    // Must be declared before m_cache, which is constructed from it.
    Engine m_engine;
    Cache m_cache;
    agg::rasterizer_scanline_aa<> m_ras;
    agg::scanline_u8 m_sl;
    agg::path_storage m_path;
};

void BM_CanvasFrame(benchmark::State& state, CVectorCanvas::ETextMode textMode) {
    const Layout l{int(state.range(0)), int(state.range(1))};
    std::vector<std::uint8_t> pixels(std::size_t(l.w) * l.h * 4);
    CVectorCanvas c;
    c.attach(pixels.data(), std::uint32_t(l.w), std::uint32_t(l.h), l.w * 4);
    drawCanvasFrame(c, l, textMode); // fills the glyph cache, as any frame after the first finds it
    for (auto _ : state) {
        drawCanvasFrame(c, l, textMode);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_PlainAggFrame(benchmark::State& state) {
    const Layout l{int(state.range(0)), int(state.range(1))};
    std::vector<std::uint8_t> pixels(std::size_t(l.w) * l.h * 4);
    agg::rendering_buffer rb(pixels.data(), unsigned(l.w), unsigned(l.h), l.w * 4);
    // Built outside the loop so that its glyph cache lives through all iterations.
    CPlainAggFrame frame;
    frame.draw(rb, l);
    for (auto _ : state) {
        frame.draw(rb, l);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// A translucent shade over each of the 16 pads, as a muted pad is drawn.
void BM_CanvasTranslucentShade(benchmark::State& state) {
    const Layout l{int(state.range(0)), int(state.range(1))};
    // The surface is not refilled between iterations, so each pass shades what the one before it
    // left.
    std::vector<std::uint8_t> pixels(std::size_t(l.w) * l.h * 4, 0x80);
    CVectorCanvas c;
    c.attach(pixels.data(), std::uint32_t(l.w), std::uint32_t(l.h), l.w * 4);
    c.setFillColor(0, 0, 0, 90);
    c.noLine();
    for (auto _ : state) {
        for (int i = 0; i < kPads; ++i)
            c.drawRoundedRect(l.padX(i), l.padY(i), l.padX(i) + l.padW(), l.padY(i) + l.padH(), 6);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// The 16 pads pulled toward grey, as muted pads are drawn.
void BM_DrawContextDesaturatePads(benchmark::State& state) {
    const Layout l{int(state.range(0)), int(state.range(1))};
    std::vector<std::uint8_t> pixels(std::size_t(l.w) * l.h * 4);
    // Multiplying by 7 makes neighbouring bytes differ (0, 7, 14, 21 for the first pixel), so the
    // pads have colour to lose.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7);
    CVectorCanvas c;
    c.attach(pixels.data(), std::uint32_t(l.w), std::uint32_t(l.h), l.w * 4);
    auto* context = new Tovik::CDrawContext(&c, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kPads; ++i)
            context->desaturateRect(Tovik::CRect(l.padX(i), l.padY(i), l.padX(i) + l.padW(), l.padY(i) + l.padH()),
                                    0.7f);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // The context was given a pointer to c, so it is released while c still exists.
    context->release();
}

void frameSizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1280, 912})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_CanvasFrame, GreyText, CVectorCanvas::kTextGray)->Apply(frameSizes);
BENCHMARK_CAPTURE(BM_CanvasFrame, LcdText, CVectorCanvas::kTextLcd)->Apply(frameSizes);
BENCHMARK(BM_PlainAggFrame)->Apply(frameSizes);
BENCHMARK(BM_CanvasTranslucentShade)->Apply(frameSizes);
BENCHMARK(BM_DrawContextDesaturatePads)->Apply(frameSizes);
