// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/draw_helpers.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/view_clock.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

using CurveLaw = float (*)(float k, float t);

// Mixes the straight line with a cubic by the size of k: t cubed for positive k, its mirror image
// for negative k. At t = 0.5, k = 0.5 gives 0.3125 and k = -0.5 gives 0.6875.
float cubicLaw(float k, float t) {
    const float u = 1.0f - t;
    if (k < 0.0f)
        return t + (1.0f - u * u * u - t) * std::fabs(k);
    return t + (t * t * t - t) * std::fabs(k);
}

float powerLaw(float k, float t) {
    float f;
    if (k < 0.0f)
        f = 1.0f - std::pow(1.0f - t, 1.0f - k);
    else
        f = k == 0.0f ? t : std::pow(t, k + 1.0f);
    // A result too small for a normal float, as when t is nearly 0, becomes plain 0.
    return std::fpclassify(f) == FP_ZERO || std::fpclassify(f) == FP_SUBNORMAL ? 0.0f : f;
}

// Only y is bent; x stays linear in t. Both ends are read before out is written, so out may be a
// or b itself.
CPoint& applyLaw(CurveLaw law, CPoint& out, const CPoint& a, const CPoint& b, double k, float t) {
    const float ax = float(a.x), ay = float(a.y), bx = float(b.x), by = float(b.y);
    out.x = ax + (bx - ax) * t;
    out.y = ay + (by - ay) * law(float(k), t);
    return out;
}

} // namespace

// Either divisor is at least 1 for t in 0..1, so neither form can divide by zero; k = 0 takes the
// second, which reduces to t. At t = 0.5, k = -0.5 gives 0.75 / 1.25 = 0.6 and k = 0.5 gives 0.4.
float rationalCurve(float k, float t) {
    if (k < 0.0f)
        return (1.0f - k) * t / (1.0f - k * t);
    return 1.0f - (1.0f + k) * (1.0f - t) / (k * (1.0f - t) + 1.0f);
}

CPoint& curvePoint(CPoint& out, const CPoint& a, const CPoint& b, double k, float t) {
    return applyLaw(rationalCurve, out, a, b, k, t);
}
CPoint& curvePointCubic(CPoint& out, const CPoint& a, const CPoint& b, double k, float t) {
    return applyLaw(cubicLaw, out, a, b, k, t);
}
CPoint& curvePointPower(CPoint& out, const CPoint& a, const CPoint& b, double k, float t) {
    return applyLaw(powerLaw, out, a, b, k, t);
}

void drawCurve(CDrawContext* context, const CPoint& a, const CPoint& b, double k) {
    // Truncated: x from 10 to 14.7 gives 4 segments, the last still ending on b. A span under one
    // pixel, or b left of a, draws nothing.
    const int n = int(b.x - a.x);
    if (n <= 0 || !context || !context->getCanvas())
        return;
    CVectorCanvas* canvas = context->getCanvas();
    const CPoint offset = context->getOffset();
    canvas->resetPath();
    // The path goes straight to the canvas, so the context's offset is added by hand to every
    // point.
    canvas->moveTo(a.x + offset.x, a.y + offset.y);
    for (int i = 0; i <= n; ++i) {
        CPoint p;
        curvePoint(p, a, b, k, float(i) / float(n));
        canvas->lineTo(p.x + offset.x, p.y + offset.y);
    }
    canvas->drawPath(CVectorCanvas::kStroke);
    canvas->resetPath();
}

void drawPowerSymbol(const CRect& rect, CDrawContext* context, const CColor& colour) {
    if (!context)
        return;
    context->setFrameColor(colour);
    context->setLineWidth(1.5);
    const CRect ring(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    context->drawArc(ring, 300.0f, 300.0f, 0);
    const CPoint centre = rect.getCenter();
    context->drawLine(centre.x, centre.y, centre.x, rect.top);
}

std::string fitWithEllipsis(CDrawContext* context, const std::string& text, double width) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    if (context == nullptr || context->getStringWidth(text.c_str()) <= width)
        return text;
    // Longest start first: a name a little too long loses only its last letters.
    for (std::size_t end = text.size(); end > 0;) {
        --end;
        // Never between the bytes of one character: continuation bytes are 10xxxxxx.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        const std::string shortened = text.substr(0, end) + kEllipsis;
        if (context->getStringWidth(shortened.c_str()) <= width)
            return shortened;
    }
    // Reached when even the ellipsis is too wide, so the result can exceed the width.
    return kEllipsis;
}

CColor& blendColor(CColor& out, const CColor& a, const CColor& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0.0f)
        return out = a;
    if (t >= 1.0f)
        return out = b;
    const auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t); };
    out = CColor{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
    return out;
}

CColor& premultiplyColor(CColor& out, const CColor& colour) {
    // Integer division truncates: 200 at alpha 128 is 25600 / 255, giving 100.
    const auto scale = [&](uint8_t c) { return uint8_t(unsigned(c) * colour.alpha / 255u); };
    out = CColor{scale(colour.red), scale(colour.green), scale(colour.blue), 255};
    return out;
}

namespace {
// Elapsed ms since the tick as a signed span, so a tick in the future counts as no time.
float elapsedSince(uint32_t& tick) {
    const uint32_t now = viewTicks();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Read as signed, a tick 5 ms ahead gives -5, which becomes 0 below.
    const int32_t elapsed = int32_t(now - tick);
    tick = now;
    return float(std::max<int32_t>(elapsed, 0));
}
} // namespace

float animationStep(uint32_t& tick) {
    return std::clamp(elapsedSince(tick) / 60.0f, 0.0f, 1000.0f);
}

float animationStepScaled(uint32_t& tick, float factor) {
    const float span = 60.0f * factor;
    // Written as a negation so that a NaN factor lands here too, with zero and negative ones. The
    // step is then complete, and the tick still moves on.
    if (!(span > 0.0f)) {
        tick = viewTicks();
        return 1.0f;
    }
    return std::clamp(elapsedSince(tick) / span, 0.0f, 1.0f);
}

void Tovik_Animation::start() {
    startTick = lastTick = viewTicks();
}

float Tovik_Animation::getProgress() {
    lastTick = viewTicks();
    if (duration <= 0)
        return 0.0f;
    int64_t elapsed = int64_t(uint32_t(lastTick - startTick));
    // A looping run of 100 ms at 250 ms is at 50, progress 0.5; it wraps to 0 and never reports 1.
    if (loop)
        elapsed %= duration;
    elapsed = std::clamp<int64_t>(elapsed, 0, duration);
    return float(elapsed) / float(duration);
}

bool Tovik_Animation::isFinished() const {
    // Strictly greater: at exactly the duration progress is 1 but the run is not finished. Since
    // start sets both ticks equal, this stays false until getProgress moves lastTick.
    return !loop && int64_t(uint32_t(lastTick - startTick)) > duration;
}

} // namespace Tovik
