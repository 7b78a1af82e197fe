// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/eq_plot.h"

#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

// Turns equaliser band settings into one summed decibel curve. The setters here store a value and
// mark the band stale or the sum dirty; the work waits for the next draw, which designs a biquad
// for each stale band, samples its magnitude once per column, combines the enabled bands into
// points and strokes the path. Stale bands have to be computed before the sum is tested, because
// computing one is what dirties the sum. Several setting changes between two draws therefore cost
// one recomputation per band.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kLnToDecibels = 8.685889638065037;
// Responses this close to 0 dB are 0 dB, so a flat band adds no noise to the sum.
constexpr float kFlatResponse = 0.01f;
// The curve starts and ends on the 0 dB line this far outside the rectangle.
constexpr double kOutside = 10.0;

// Coefficients already divided by a0, which leaves an implied 1 that computeBand writes out in its
// denominator.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

Biquad design(int32_t type, double frequency, double q, double gain) {
    // The floor keeps a frequency of 0 from giving w0 = 0, and with it 0 / 0 in the peaking case;
    // such a band is designed at 10 Hz.
    const double w0 = 2.0 * kPi * std::max(Tovik_EQPlot::kLowestFrequency, frequency) / Tovik_EQPlot::kPlotSampleRate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    // A is the square root of the linear gain, since the peaking and shelf forms reach A squared
    // at full effect: 20 dB gives A = 3.16 and a factor of 10 at a peak's centre. The pass types
    // ignore it.
    const double A = std::pow(10.0, gain / 40.0);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (type) {
    case Tovik_EQPlot::kPeak: {
        // Here q is a bandwidth in octaves; the shelf and pass types divide by it, so for them it
        // must not be 0.
        const double alpha = sn * std::sinh(kHalfLn2 * q * w0 / sn);
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * A;
        a0 = 1.0 + alpha / A;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha / A;
        break;
    }
    case Tovik_EQPlot::kLowShelf: {
        const double beta = sn * std::sqrt(A) / q;
        b0 = A * ((A + 1) - (A - 1) * cs + beta);
        b1 = 2 * A * ((A - 1) - (A + 1) * cs);
        b2 = A * ((A + 1) - (A - 1) * cs - beta);
        a0 = (A + 1) + (A - 1) * cs + beta;
        a1 = -2 * ((A - 1) + (A + 1) * cs);
        a2 = (A + 1) + (A - 1) * cs - beta;
        break;
    }
    case Tovik_EQPlot::kHighShelf: {
        const double beta = sn * std::sqrt(A) / q;
        b0 = A * ((A + 1) + (A - 1) * cs + beta);
        b1 = -2 * A * ((A - 1) + (A + 1) * cs);
        b2 = A * ((A + 1) + (A - 1) * cs - beta);
        a0 = (A + 1) - (A - 1) * cs + beta;
        a1 = 2 * ((A - 1) - (A + 1) * cs);
        a2 = (A + 1) - (A - 1) * cs - beta;
        break;
    }
    case Tovik_EQPlot::kLowPass:
    case Tovik_EQPlot::kHighPass: {
        const double alpha = sn / (2.0 * q);
        const double sign = type == Tovik_EQPlot::kLowPass ? -1.0 : 1.0;
        // The high-pass coefficients sum to 0, which blocks 0 Hz; the low-pass ones cancel at half
        // the sample rate instead.
        b0 = b2 = (1.0 + sign * cs) / 2.0;
        b1 = -sign * (1.0 + sign * cs);
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    }
    default:
        // No defined response: flat.
        break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace

Tovik_EQPlot::Tovik_EQPlot() {
    std::fill(std::begin(m_enabled), std::end(m_enabled), true);
    m_bands.resize(1);
}

void Tovik_EQPlot::setBandCount(int32_t count) {
    count = std::clamp(count, 0, kMaxBands);
    if (count == m_bandCount)
        return;
    m_bandCount = count;
    // One blank entry is kept past the last band, so growing the count turns it into a band with
    // default settings.
    m_bands.resize(size_t(count) + 1);
    // After shrinking, the spare entry still holds a removed band's settings and must be cleared.
    // Going from 3 bands to 1 resets index 1.
    for (size_t b = size_t(count); b < m_bands.size(); ++b)
        m_bands[b] = Band{};
    m_types.resize(size_t(count), kPeak);
    m_sumDirty = true;
}

void Tovik_EQPlot::setBandType(int32_t index, int32_t type) {
    if (Band* b = band(index)) {
        m_types[size_t(index)] = type;
        b->stale = true;
    }
}

void Tovik_EQPlot::setBandFrequency(int32_t index, float hertz) {
    if (Band* b = band(index)) {
        b->frequency = hertz;
        b->stale = true;
    }
}

void Tovik_EQPlot::setBandGain(int32_t index, float decibels) {
    if (Band* b = band(index)) {
        b->gain = decibels;
        b->stale = true;
    }
}

void Tovik_EQPlot::setBandQ(int32_t index, float q) {
    if (Band* b = band(index)) {
        b->q = q;
        b->stale = true;
    }
}

void Tovik_EQPlot::setBandEnabled(int32_t index, bool on) {
    if (index < 0 || index >= kMaxBands)
        return;
    // The flags live in a fixed array outside the bands, so one may be set before its band exists
    // and it survives a change of the count.
    m_enabled[index] = on;
    m_sumDirty = true;
}

void Tovik_EQPlot::setGainRange(float decibels) {
    // Cached responses are in decibels and do not depend on the range; only the points have to be
    // placed again.
    m_gainRange = decibels;
    m_sumDirty = true;
}

void Tovik_EQPlot::setFilled(bool filled) {
    m_filled = filled;
    m_sumDirty = true;
}

double Tovik_EQPlot::frequencyAt(double x, double width) {
    return m_axis.frequencyAt(x, width);
}

const std::vector<float>& Tovik_EQPlot::bandResponse(int32_t index) const {
    static const std::vector<float> none;
    // The reference points into the band list, so do not hold it across a change of the band
    // count.
    return validBand(index) ? m_bands[size_t(index)].response : none;
}

bool Tovik_EQPlot::isBandStale(int32_t index) const {
    return validBand(index) && m_bands[size_t(index)].stale;
}

void Tovik_EQPlot::computeBand(int32_t index, double width, int32_t step) {
    Band& b = m_bands[size_t(index)];
    const Biquad c = design(m_types[size_t(index)], b.frequency, b.q, b.gain);
    b.response.resize(size_t(width / step + 1), 0.0f);
    int32_t j = 0;
    for (double x = 0.0; x < width && size_t(j) < b.response.size(); x += step, ++j) {
        const double f = frequencyAt(x, width);
        const double s = std::sin(kPi * f / kPlotSampleRate);
        const double phi4 = 4.0 * s * s;
        // Squared magnitude worked out from the coefficients in real arithmetic, with phi4 = 4
        // sin²(w/2). At 0 Hz phi4 is 0 and only the squared coefficient sum remains; at half the
        // rate phi4 is 4 and the numerator becomes (b0 - b1 + b2)².
        const double numerator =
            (c.b0 + c.b1 + c.b2) * (c.b0 + c.b1 + c.b2) + (c.b2 * (phi4 - 4.0) * c.b0 - c.b1 * (c.b0 + c.b2)) * phi4;
        const double denominator =
            (1.0 + c.a1 + c.a2) * (1.0 + c.a1 + c.a2) + phi4 * ((phi4 - 4.0) * c.a2 - c.a1 * (c.a2 + 1.0));
        // Both terms are squared magnitudes, hence the factor 10 and not 20.
        float db = float(10.0 * (std::log10(numerator) - std::log10(denominator)));
        if (db > -kFlatResponse && db < kFlatResponse)
            db = 0.0f;
        b.response[size_t(j)] = db;
    }
    b.stale = false;
    m_sumDirty = true;
}

void Tovik_EQPlot::draw(CDrawContext* context, const CRect& rect, const CColor& line, const CColor& fill,
                        double lineWidth) {
    if (context == nullptr)
        return;
    context->setLineWidth(lineWidth);
    context->setFrameColor(line);
    context->setFillColor(fill);
    draw(context, rect);
}

void Tovik_EQPlot::draw(CDrawContext* context, const CRect& rect) {
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    if (width <= 0.0)
        return;
    bool allStale = false;
    // Growing the point list recomputes each band, because responses cached for fewer columns hold
    // no values for the new ones.
    if (m_points.size() < size_t(width)) {
        m_points.resize(size_t(width + 1));
        m_sumDirty = true;
        allStale = true;
    }
    const int32_t count = int32_t(width / m_step);
    for (int32_t b = 0; b < m_bandCount; ++b)
        if (allStale || m_bands[size_t(b)].stale)
            computeBand(b, width, m_step);

    if (m_sumDirty) {
        for (int32_t j = 0; j < count; ++j) {
            double gain = 1.0;
            for (int32_t b = 0; b < m_bandCount; ++b) {
                const std::vector<float>& response = m_bands[size_t(b)].response;
                // A band never set has no response yet and adds nothing.
                if (m_enabled[b] && size_t(j) < response.size())
                    gain *= std::pow(10.0, 0.05 * response[size_t(j)]);
            }
            const double db = kLnToDecibels * std::log(gain);
            // The range maps to the full height with 0 dB in the middle: for a range of 20 and a
            // height of 200, +10 dB lies 50 below the top. Values beyond the range are not clamped
            // and fall outside the rectangle.
            m_points[size_t(j)] =
                CPoint(rect.left + j * m_step, rect.top + height * (m_gainRange - db) / (2.0 * m_gainRange));
        }
        m_sumDirty = false;
    }
    // Both end points are rewritten on each draw, after the sum, because the loop above also fills
    // index 0.
    m_points[size_t(width)] = CPoint(rect.right + kOutside, rect.top + height / 2.0);
    m_points[0] = CPoint(rect.left - kOutside, rect.top + height / 2.0);
    m_pointsDrawn = count;

    // A null context still brings the cached responses and points up to date; only the painting is
    // skipped.
    CVectorCanvas* canvas = context ? context->getCanvas() : nullptr;
    if (canvas == nullptr)
        return;
    const CPoint& offset = context->getOffset();
    context->setFillColor(context->getFillColor());
    context->setFrameColor(context->getFrameColor());
    canvas->setLineWidth(context->getLineWidth());
    canvas->resetPath();
    canvas->moveTo(m_points[0].x + offset.x, m_points[0].y + offset.y);
    for (int32_t j = 0; j <= count; ++j)
        canvas->lineTo(m_points[size_t(j)].x + offset.x, m_points[size_t(j)].y + offset.y);
    if (m_filled)
        canvas->closePolygon();
    canvas->drawPath(CVectorCanvas::kFillAndStroke);
    canvas->resetPath();
}

} // namespace Tovik
