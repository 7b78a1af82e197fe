// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_mb_display.h"

#include "editor/effects/fx_hint_text.h"
#include "editor/main/editor_palette.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// Draws three gain bands divided by two split lines and turns mouse drags into parameter changes.
// The picture works from cached values: parameterChanged copies a parameter's value into the
// members, layout() turns these into band and handle rectangles, and draw() paints them. A press
// chooses m_target and m_dragMode, moves write to that parameter, and the release clears both. A
// drag writes only to the parameter, never to the cached values, so the picture changes only
// through parameterChanged.
constexpr std::array<uint8_t, 3> kBandAlphas = {120, 180, 200};
constexpr uint8_t kBandFillAlpha = 100;
constexpr double kLineWidth = 0.6;
constexpr int32_t kModeSplit = 0;
constexpr int32_t kModeGain = 1;

// Scales the channels by alpha and makes the result opaque: a channel of 200 at alpha 120 becomes
// 200 * 120 / 255 = 94. The product is computed as int, so it cannot wrap at 8 bits before the
// division.
CColor premultiplied(CColor colour, uint8_t alpha) {
    colour.red = uint8_t(colour.red * alpha / 255);
    colour.green = uint8_t(colour.green * alpha / 255);
    colour.blue = uint8_t(colour.blue * alpha / 255);
    colour.alpha = 255;
    return colour;
}

bool insideInclusive(const CRect& rect, const CPoint& p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

} // namespace

CMBDisplay::CMBDisplay(const CRect& size, Nubra::ParameterProperty* split1, Nubra::ParameterProperty* split2,
                       const std::array<Nubra::ParameterProperty*, 3>& gains)
    : CView(size), m_split1(split1), m_split2(split2), m_gainParameters(gains),
      m_halfHeight(float(size.getHeight() / 2)) {
    // Gives the rectangles usable contents before any parameter has reported. The default splits,
    // 22050 Hz and 0 Hz, are crossed at this point, which layout() handles by swapping edges.
    layout();
    for (Nubra::ParameterProperty* property : {m_split1, m_split2, gains[0], gains[1], gains[2]}) {
        if (property != nullptr)
            property->addListener(this, true);
    }
}

CMBDisplay::~CMBDisplay() {
    for (Nubra::ParameterProperty* property :
         {m_split1, m_split2, m_gainParameters[0], m_gainParameters[1], m_gainParameters[2]}) {
        if (property != nullptr)
            property->removeListener(this);
    }
}

double CMBDisplay::xOf(float frequency) const {
    // Clamping first keeps a negative value out of the square root and the result inside the view.
    // A quarter of the range, 5512.5 Hz, lands at sqrt(0.25) = 0.5, the middle of the view.
    const float fraction = std::min(1.0f, std::sqrt(std::clamp(frequency, 0.0f, kMaxFrequency) / kMaxFrequency));
    return m_size.left + double(float(m_size.getWidth()) * fraction);
}

float CMBDisplay::frequencyAt(double x) const {
    const double width = m_size.getWidth();
    if (width <= 0)
        return 0.0f;
    const float fraction = float(std::clamp(x - m_size.left, 0.0, width) / width);
    // The inverse of xOf: the squared fraction undoes the square root, so the middle of the view
    // gives 0.25 * 22050 = 5512.5 Hz.
    return kMaxFrequency * std::min(1.0f, fraction * fraction);
}

void CMBDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    // Parameters are told apart by id, not by pointer, so the ids in the header must match those
    // of the five parameters passed in.
    const int32_t id = property->fourCharCode;
    if (id == kSplit1Id)
        m_splitFrequency1 = property->getValue();
    else if (id == kSplit2Id)
        m_splitFrequency2 = property->getValue();
    for (std::size_t k = 0; k < kGainIds.size(); ++k) {
        if (id == kGainIds[k])
            m_gains[k] = property->getValue();
    }
    layout();
    setDirty(true);
}

void CMBDisplay::layout() {
    const double x1 = xOf(m_splitFrequency1);
    const double x2 = xOf(m_splitFrequency2);
    const std::array<double, 4> edges = {m_size.left, x1, x2, m_size.right};
    for (std::size_t k = 0; k < 3; ++k) {
        const float g = m_gains[k];
        // Both branches keep the sign of the gain, so n runs from -1 to 1. At +12 dB n is 0.5 and
        // the band's top lies a quarter of the way down; at -24 dB it reaches the bottom edge.
        const float n = g > 0 ? g / kGainMaximum : g / -kGainMinimum;
        const double top = m_size.top + m_halfHeight - n * m_halfHeight;
        CRect band(edges[k], top, edges[k + 1], m_size.bottom);
        // Split 1 may lie above split 2, which would give the middle band a negative width;
        // swapping keeps the rectangle well formed.
        if (band.left > band.right)
            std::swap(band.left, band.right);
        if (band.top > band.bottom)
            std::swap(band.top, band.bottom);
        m_bands[k] = band;
        const double cx = band.left + band.getWidth() / 2;
        m_handles[k] = CRect(cx - kHandleHalf, top - kHandleHalf, cx + kHandleHalf, top + kHandleHalf);
    }
}

void CMBDisplay::draw(CDrawContext* context) {
    for (std::size_t k = 0; k < 3; ++k) {
        const CColor base = premultiplied(EditorPalette::kDim, kBandAlphas[k]);
        CColor fill = base;
        fill.alpha = kBandFillAlpha;
        const CRect& band = m_bands[k];
        context->setFillColor(fill);
        // The inset leaves neighbouring bands a pixel apart: with a split at 50.7 the left band
        // ends at 49.5 and the right one starts at 50.5.
        context->drawRect(CRect(std::floor(band.left) + 0.5, std::floor(band.top) + 0.5, std::floor(band.right) - 0.5,
                                std::floor(band.bottom) - 0.5),
                          1);
        context->setFillColor(base);
        context->drawEllipse(m_handles[k], 1);
    }
    context->setLineWidth(kLineWidth);
    context->setFrameColor(EditorPalette::kAccent);
    for (int k = 0; k < 2; ++k) {
        const double x = std::floor(m_bands[std::size_t(k)].right) - 0.5;
        context->drawLine(x, m_size.top, x, m_size.bottom);
    }
    setDirty(false);
}

bool CMBDisplay::onLine(const CPoint& where, double lineX) const {
    // A distance of 3.9 pixels still hits the line, one of 4 misses it.
    return std::trunc(std::fabs(where.x - lineX)) < kLineReach;
}

Nubra::ParameterProperty* CMBDisplay::hoverTarget(const CPoint& where) const {
    if (onLine(where, xOf(m_splitFrequency2)))
        return m_split2;
    if (onLine(where, xOf(m_splitFrequency1)))
        return m_split1;
    for (std::size_t k = 0; k < 3; ++k) {
        if (insideInclusive(m_handles[k], where))
            return m_gainParameters[k];
    }
    return nullptr;
}

int CMBDisplay::onMouseDown(CPoint& where, const int& buttons) {
    const double width = m_size.getWidth();
    const double x1 = xOf(m_splitFrequency1);
    const double x2 = xOf(m_splitFrequency2);
    if (onLine(where, x2)) {
        m_target = m_split2;
        m_dragMode = kModeSplit;
        // The sign of m_dragBound says which way it limits: negative is a lower limit for split 2,
        // positive an upper limit for split 1. With a width of 200 and split 1 at x = 100, the
        // limit is taken at 104, so 0.52 squared * 22050 gives about -5962. It is fixed at the
        // press and holds for the whole drag.
        m_dragBound = -frequencyAt(m_size.left + std::clamp(x1 - m_size.left + kLineReach, 0.0, width));
    }
    if (m_target == nullptr && onLine(where, x1)) {
        m_target = m_split1;
        m_dragMode = kModeSplit;
        m_dragBound = frequencyAt(m_size.left + std::clamp(x2 - m_size.left - kLineReach, 0.0, width));
    }
    // Handles are tried only after both lines, so a line wins where a handle lies under it in a
    // narrow band.
    if (m_target == nullptr) {
        // A later handle wins over an earlier one it overlaps.
        for (std::size_t k = 0; k < 3; ++k) {
            if (insideInclusive(m_handles[k], where)) {
                m_target = m_gainParameters[k];
                m_dragMode = kModeGain;
            }
        }
    }
    if (m_target == nullptr)
        return kMouseEventNotHandled;
    // The edit has to begin before onMouseMoved, which sets the first value at once: the press
    // alone already moves the parameter to the pointer.
    if (m_frame != nullptr)
        m_frame->beginEdit(m_target);
    return onMouseMoved(where, buttons);
}

int CMBDisplay::onMouseMoved(CPoint& where, const int&) {
    // Without a drag the move only updates the hint, and it is reported as not handled.
    if (m_target == nullptr || m_dragMode < 0) {
        if (m_frame != nullptr)
            showParameterHint(m_frame, hoverTarget(where));
        return kMouseEventNotHandled;
    }
    float value = 0.0f;
    if (m_dragMode == kModeSplit) {
        const float f = frequencyAt(where.x);
        value = m_dragBound > 0 ? std::min(m_dragBound, f) : std::max(-m_dragBound, f);
    } else {
        // Measured upwards from the middle line: with a half height of 50, a pointer 25 pixels
        // below the top gives d = 25 and +12 dB. The clamp below matters once the pointer leaves
        // the view.
        const double d = m_halfHeight - (where.y - m_size.top);
        const float g = float(d / m_halfHeight) * (d > 0 ? kGainMaximum : -kGainMinimum);
        value = std::clamp(g, kGainMinimum, kGainMaximum);
        if (std::fabs(value) < kGainCatch)
            value = 0.0f;
    }
    m_target->setValue(value);
    showParameterHint(m_frame, m_target);
    return kMouseEventHandled;
}

int CMBDisplay::onMouseUp(CPoint&, const int&) {
    if (m_frame != nullptr && m_target != nullptr)
        m_frame->endEdit(m_target);
    // onMouseDown searches for a target only while this is null, so it must be cleared here, after
    // endEdit has used it.
    m_target = nullptr;
    m_dragMode = -1;
    return kMouseEventHandled;
}

} // namespace Tovik
