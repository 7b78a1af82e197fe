// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/fft_renderer.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

// Collects samples into windows on the audio thread and turns them into a smoothed spectrum curve
// on the interface thread. pushSamples fills a private buffer and swaps each full window into an
// atomic slot index; draw lets analyse take the newest one, moves the displayed levels toward the
// result and has drawCurve map bins to pixel columns. The three slot indices held by the writer,
// the exchange and the reader must stay distinct, which holds because both sides change theirs
// only by swapping. Smoothing advances once per draw, with or without a new window.
constexpr double kPi = 3.14159265358979323846;
// 20 / ln 10: ln to decibels.
constexpr float kLnToDecibels = 8.685889638f;
constexpr float kLevelOffset = 40.0f;
// Share of the remaining gap closed per draw: falling from 0 to -90, a bin shows -9, then -17.1.
constexpr float kFallRate = 0.1f;
constexpr float kDenormalOffset = 1e-24f;
// Lies below the level floor, so the first draw jumps straight to the analysed levels and does not
// fade in.
constexpr float kDisplayStart = -200.0f;
constexpr double kGradientProfile = 0.7;
constexpr float kFillBottomAlpha = 0.2f;

} // namespace

const float* CFFTRenderer::interpolationTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(kInterpolationSize);
        for (int32_t k = 0; k < kInterpolationSize; ++k)
            t[size_t(k)] = float((1.0 - std::cos(kPi * k / kInterpolationSize)) / 2.0);
        return t;
    }();
    return table.data();
}

CFFTRenderer::CFFTRenderer(const CFrequencyAxis& axis)
    : m_axis(axis), m_collection(kWindowLength, 0.0f), m_window(kWindowLength), m_work(kWindowLength, 0.0f),
      m_power(kWindowLength, 0.0f), m_levels(kWindowLength, -kLevelFloor), m_display(kWindowLength, kDisplayStart),
      m_fft(kOrder, ipp::FFTBackend::radix2) {
    // Full size from the start, so the audio thread's copy into a slot does not allocate.
    for (auto& slot : m_slots)
        slot.assign(kWindowLength, 0.0f);
    const int32_t n = kWindowLength;
    for (int32_t i = 0; i < n; ++i) {
        // The Blackman window 0.42 - 0.5 cos(a) + 0.08 cos(2a), written in cos(a) alone.
        const double q = std::cos(2.0 * kPi * i / (n - 1));
        // With q = 1 at both ends this gives 0.34 - 0.5 + 0.16 = 0, and with q = -1 near the
        // middle it gives 1.
        m_window[size_t(i)] = float(0.34 - 0.5 * q + 0.16 * q * q);
    }
    // Builds the shared table now, so that the first draw does not have to allocate and fill it.
    interpolationTable();
}

CFFTRenderer::~CFFTRenderer() = default;

void CFFTRenderer::setSampleRate(float rate) {
    if (rate > 0.0f && std::isfinite(rate))
        m_sampleRate = rate;
}

void CFFTRenderer::pushSamples(const float* samples, int32_t count, int32_t, CView*) {
    if (samples == nullptr)
        return;
    int32_t remaining = count;
    const float* source = samples;
    while (remaining > 0) {
        // Blocks may have any length: 3000 samples on an empty buffer complete one window and
        // leave 952 collected.
        const int32_t n = std::min(remaining, kWindowLength - m_fill);
        std::copy(source, source + n, m_collection.begin() + m_fill);
        m_fill += n;
        source += n;
        remaining -= n;
        if (m_fill < kWindowLength)
            break;
        std::copy(m_collection.begin(), m_collection.end(), m_slots[m_writeSlot].begin());
        // The release half publishes the copied samples together with the index; the acquire half
        // makes the slot that comes back ready for reuse. Starting from write 0 and pending 1, the
        // first window leaves pending at 4 (slot 0 plus the flag) and write at 1.
        const int32_t previous = m_pending.exchange(m_writeSlot | kNewWindowBit, std::memory_order_acq_rel);
        // The mask is needed because the flag is still set when the previous window was not picked
        // up; that window is dropped and its slot reused.
        m_writeSlot = previous & kSlotMask;
        // With a hop shorter than the window the tail would move to the front here.
        m_fill = kWindowLength - m_hop;
        if (m_fill > 0)
            std::copy(m_collection.end() - m_fill, m_collection.end(), m_collection.begin());
    }
}

bool CFFTRenderer::analyse() {
    // Without this test the swap would fetch an old slot again. Only this side clears the flag, so
    // a window seen here can be replaced by a newer one before the swap but cannot vanish.
    if ((m_pending.load(std::memory_order_acquire) & kNewWindowBit) == 0)
        return false;
    // Hands back the slot read last without the flag, which marks the exchange as empty.
    m_readSlot = m_pending.exchange(m_readSlot, std::memory_order_acq_rel) & kSlotMask;
    const std::vector<float>& samples = m_slots[m_readSlot];
    const int32_t n = kWindowLength;
    for (int32_t i = 0; i < n; ++i)
        m_work[size_t(i)] = m_window[size_t(i)] * samples[size_t(i)];
    m_fft.forward(m_work.data(), m_work.data());
    // Power of the transform scaled by 1/N; the bins above N/2 mirror those below (real input).
    const float scale = 1.0f / float(n);
    const auto squared = [scale](float re, float im) {
        return (re * scale) * (re * scale) + (im * scale) * (im * scale);
    };
    // The transform is read in packed form: element 0 is the 0 Hz term and element 1 the term at
    // half the rate, both purely real; real and imaginary pairs follow from element 2.
    m_power[0] = squared(m_work[0], 0.0f);
    m_power[size_t(n / 2)] = squared(m_work[1], 0.0f);
    for (int32_t k = 1; k < n / 2; ++k) {
        const float p = squared(m_work[size_t(2 * k)], m_work[size_t(2 * k + 1)]);
        m_power[size_t(k)] = p;
        m_power[size_t(n - k)] = p;
    }
    for (int32_t k = 0; k < n; ++k) {
        const float p = m_power[size_t(k)];
        // Zero power has no logarithm and goes to the floor directly. A power of 0.01 gives -40 +
        // 40 = 0.
        const float level = p > 0.0f ? kLnToDecibels * std::log(p) + kLevelOffset : -kLevelFloor;
        m_levels[size_t(k)] = std::clamp(level, -kLevelFloor, kLevelCeiling);
    }
    return true;
}

bool CFFTRenderer::showsSilence() const {
    // Half a decibel above the floor draws as the floor.
    constexpr float kNearFloor = 0.5f;
    const auto atFloor = [](float level) { return level <= -kLevelFloor + kNearFloor; };
    // Both arrays count, as the display lags behind the analysis: a bin falling from 0 needs about
    // 50 draws to come within half a decibel of the floor.
    return std::all_of(m_levels.begin(), m_levels.end(), atFloor) &&
           std::all_of(m_display.begin(), m_display.end(), atFloor);
}

void CFFTRenderer::draw(CDrawContext* context, const CRect& rect) {
    analyse();
    for (int32_t k = 0; k < kWindowLength; ++k) {
        const float x = std::max(m_levels[size_t(k)], -kLevelFloor);
        float& shown = m_display[size_t(k)];
        // Rises are taken at once and only falls are smoothed, so short peaks stay visible.
        if (x > shown)
            shown = x;
        else
            shown += (x - shown) * kFallRate + kDenormalOffset;
    }
    if (context == nullptr)
        return;
    context->setLineWidth(1.0);
    drawCurve(context, m_display.data(), kWindowLength / 2, kWindowLength, rect, true, m_curveColour, m_fillColour);
}

void CFFTRenderer::drawCurve(CDrawContext* context, const float* values, int32_t count, int32_t binDivisor,
                             const CRect& rect, bool closed, const CColor& stroke, const CColor& fill) {
    CVectorCanvas* canvas = context ? context->getCanvas() : nullptr;
    if (canvas == nullptr || values == nullptr || binDivisor <= 0)
        return;
    const int32_t width = int32_t(rect.right - rect.left);
    const double height = rect.bottom - rect.top;
    if (width <= 0)
        return;
    const double ox = context->getOffset().x;
    const double oy = context->getOffset().y;
    // For 44100 Hz and a divisor of 2048 a bin is about 21.53 Hz wide.
    const double binHz = double(m_sampleRate) / binDivisor;
    const float* table = interpolationTable();
    // Bins outside the array read as the floor, so an axis reaching past the data draws a flat
    // line there.
    const auto level = [&](int32_t k) { return k >= 0 && k < count ? double(values[k]) : double(-kLevelFloor); };

    canvas->resetPath();
    canvas->moveTo(rect.left + ox, rect.bottom + oy);
    for (int32_t i = 0; i < width; ++i) {
        // Between bins the level follows a raised cosine from one to the next.
        const double p = m_axis.frequencyAt(i, width) / binHz;
        const int32_t j = int32_t(std::floor(p));
        const double a = level(j);
        const double b = j + 1 < count ? level(j + 1) : a;
        // The remainder keeps the index inside the table, which has no entry for a full step. At
        // 21.53 Hz per bin, 100 Hz is position 4.64, and the curve lies about 72 % of the way from
        // bin 4 to bin 5.
        const int32_t t = int32_t((p - j) * kInterpolationSize) % kInterpolationSize;
        double v = a + (b - a) * table[std::max(t, 0)];
        // A column spanning whole bins shows the loudest of them: up the axis a column spans many,
        // and a tone's narrow peak between two columns' frequencies would not show at all.
        const int32_t first = int32_t(std::ceil(m_axis.frequencyAt(i - 0.5, width) / binHz));
        // When no whole bin falls into the column, first exceeds last and the loop is skipped: a
        // span from 4.5 to 4.7 gives 5 and 4.
        const int32_t last = int32_t(std::floor(m_axis.frequencyAt(i + 0.5, width) / binHz));
        for (int32_t k = std::max(first, 0); k <= last && k < count; ++k)
            v = std::max(v, level(k));
        const double x = std::floor(i + rect.left + ox) + 0.5;
        // The floor level lands on the bottom edge, -45 halfway up and 0 on the top edge; higher
        // levels lie above the rectangle. Adding 0.5 after rounding down centres the line on a
        // pixel.
        const double y = std::floor(rect.bottom - ((v + kLevelFloor) / kLevelFloor) * height + oy) + 0.5;
        canvas->lineTo(x, y);
    }
    if (closed) {
        canvas->lineTo(rect.right + ox, rect.bottom + oy);
        canvas->lineTo(rect.left + ox, rect.bottom + oy);
        canvas->closePolygon();
    }
    context->setFrameColor(stroke);
    if (closed) {
        CColor bottom = fill;
        // The fill fades downward to a fifth of its opacity: an alpha of 100 ends at 20.
        bottom.alpha = uint8_t(float(fill.alpha) * kFillBottomAlpha);
        canvas->fillLinearGradient(rect.left + ox, rect.top + oy, rect.left + ox, rect.bottom + oy, fill.packed(),
                                   bottom.packed(), kGradientProfile);
        canvas->drawPath(CVectorCanvas::kFillAndStroke);
        // Later solid fills of the context must not inherit the gradient.
        context->setFillColor(context->getFillColor());
    } else {
        canvas->noFill();
        canvas->drawPath(CVectorCanvas::kStroke);
    }
    canvas->resetPath();
}

} // namespace Tovik
