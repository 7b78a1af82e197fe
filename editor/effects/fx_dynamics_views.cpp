// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_dynamics_views.h"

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

constexpr CColor kPeakColour = EditorPalette::accent(64);
constexpr CColor kReductionColour = EditorPalette::accent(128);
constexpr CColor kCurveFill = EditorPalette::accent(64);
constexpr float kRadius = 2.0f;
// Keeps decaying values out of the slow denormal range. A peak falling towards silence settles
// near 2.5e-19 instead of shrinking further, which is far too small to see.
constexpr float kDenormalGuard = 1e-19f;

} // namespace

// A level of 0 gives minus infinity and a negative one NaN, so callers test for a positive level
// first. A level of 0.5 gives about -6 dB.
float levelToDb(float level) {
    return 20.0f * std::log10(level);
}

float meterFraction(float level) {
    // Written as a negated comparison so that NaN also lands at the bottom of the scale. A level
    // of 0.5 gives -6.02 / -48, about 0.125, and levels above 1 are clamped to 0.
    if (!(level > 0.0f))
        return 1.0f;
    return std::clamp(levelToDb(level) / kMeterFloorDb, 0.0f, 1.0f);
}

CTresholdView::CTresholdView(const CRect& size, Nubra::ParameterProperty* threshold)
    : CView(size), m_threshold(threshold) {
    if (m_threshold != nullptr)
        m_threshold->addListener(this, true);
    // The marker starts on its target, so the first draw does not glide up from 0.
    m_shownThreshold = m_targetThreshold;
}

CTresholdView::~CTresholdView() {
    if (m_threshold != nullptr)
        m_threshold->removeListener(this);
}

void CTresholdView::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == m_threshold)
        m_targetThreshold = property->getValue();
    setDirty(true);
}

void CTresholdView::feedPeaks(float left, float right) {
    const auto fall = [](float& shown, float fresh) {
        // Each feed closes 40 percent of the gap downwards: from 1.0 with silence coming in, the
        // bar shows 0.6, then 0.36. The speed of the fall therefore depends on how often the timer
        // feeds it.
        shown = fresh > shown ? fresh : shown + kDenormalGuard + (fresh - shown) * kMeterFall;
    };
    fall(m_leftPeak, left);
    fall(m_rightPeak, right);
    setDirty(true);
}

void CTresholdView::draw(CDrawContext* context) {
    const double l = m_size.left, t = m_size.top, r = m_size.right, b = m_size.bottom;
    const double w = r - l;
    // The bottom of the left bar. For a view from 40 to 52 it is 45, so the bars span 40 to 45 and
    // 46 to 51 with one pixel between them.
    const double m = (t - 1) + (b - t) * 0.5;
    context->setFillColor(kPeakColour);
    if (m_leftPeak != 0.0f)
        context->drawRoundRect(CRect(l, t, l + w * (1 - meterFraction(m_leftPeak)), m), kRadius, 1);
    if (m_rightPeak != 0.0f)
        context->drawRoundRect(CRect(l, m + 1, l + w * (1 - meterFraction(m_rightPeak)), 2 * m + 1 - t), kRadius, 1);
    // The easing advances by one step per draw, halving the distance to the target.
    m_shownThreshold = m_shownThreshold + kDenormalGuard + (m_targetThreshold - m_shownThreshold) * kMarkerEasing;
    context->setFillColor(EditorPalette::kAccent);
    // The marker's width is taken off the travel so that it stays inside the view at 0 dB.
    const double x = l + (1 - meterFraction(m_shownThreshold)) * (w - kMarkerWidth);
    context->drawRoundRect(CRect(x, t, x + kMarkerWidth, b), kRadius, 1);
    // Staying dirty asks for the next easing step. Without it the marker would stop partway until
    // something else caused a redraw.
    setDirty(std::fabs(m_shownThreshold - m_targetThreshold) > kSettled);
}

int CTresholdView::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) != 0) {
        // onMouseMoved comes through here too, so the flag keeps a drag to a single beginEdit,
        // matched by the endEdit in onMouseUp.
        if (!m_gesture && m_frame != nullptr)
            m_frame->beginEdit(m_threshold);
        m_gesture = true;
        if (!(where == m_lastPress)) {
            const double d = std::clamp((where.x - m_size.left) / m_size.getWidth(), 0.0, 1.0);
            // The inverse of levelToDb, 0.05 being 1/20. The middle of the view gives -24 dB,
            // about 0.063, and the left edge about 0.004, so a drag never sets exactly 0.
            const float value = std::pow(10.0f, float((1 - d) * kMeterFloorDb * 0.05));
            // This view is left out of the notification below, so it must set its own target.
            // Setting the shown value as well makes the marker follow the pointer without easing.
            m_targetThreshold = m_shownThreshold = value;
            m_lastPress = where;
            if (m_threshold != nullptr)
                m_threshold->setValueExcept(this, value);
            showParameterHint(m_frame, m_threshold);
            setDirty(true);
        }
    } else {
        showParameterHint(m_frame, m_threshold);
    }
    return kMouseEventHandled;
}

int CTresholdView::onMouseMoved(CPoint& where, const int& buttons) {
    return onMouseDown(where, buttons);
}

int CTresholdView::onMouseUp(CPoint&, const int&) {
    if (m_gesture && m_frame != nullptr)
        m_frame->endEdit(m_threshold);
    m_gesture = false;
    // Forgets the last point, so that a new press on the same spot sets the value again.
    m_lastPress = CPoint();
    return kMouseEventHandled;
}

CRatioDisplay::CRatioDisplay(const CRect& size, Nubra::ParameterProperty* ratio, Nubra::ParameterProperty* threshold)
    : CView(size), m_ratio(ratio), m_threshold(threshold) {
    if (m_ratio != nullptr)
        m_ratio->addListener(this, true);
    if (m_threshold != nullptr)
        m_threshold->addListener(this, true);
}

CRatioDisplay::~CRatioDisplay() {
    if (m_ratio != nullptr)
        m_ratio->removeListener(this);
    if (m_threshold != nullptr)
        m_threshold->removeListener(this);
}

void CRatioDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == m_threshold) {
        // A threshold of 0 lies below the scale; the knee then sits at the axis' left end.
        const float value = property->getValue();
        // The depth is the threshold's distance below 0 dB: 0.25 gives about 12. A threshold above
        // 1 would give a negative depth, which the next line raises to 0.
        m_kneeDepth = value > 0.0f ? std::min(-levelToDb(value), kSpanDb) : kSpanDb;
        m_kneeDepth = std::max(m_kneeDepth, 0.0f);
    }
    if (property == m_ratio) {
        const float ratio = property->getValue();
        // A ratio of 4 gives a slope of 0.25. Ratios below 1 count as 1, so the curve never rises
        // faster than unity.
        m_slope = ratio >= kTopRatio ? kTopSlope : 1.0f / std::max(ratio, 1.0f);
    }
    setDirty(true);
}

void CRatioDisplay::draw(CDrawContext* context) {
    const double l = m_size.left, r = m_size.right, b = m_size.bottom;
    const double w = r - l, h = m_size.getHeight();
    context->setFrameColor(EditorPalette::kAccent);
    context->setFillColor(kCurveFill);
    context->setLineWidth(3);
    // The knee's distance from the left edge in pixels. It also serves as its height, which fits
    // the dB scale as long as the view is square: at 53 by 53 and a depth of 12, both are 39.75.
    const double knee = (w / kSpanDb) * (kSpanDb - m_kneeDepth);
    const double endY = b - ((m_kneeDepth / kSpanDb) * m_slope * h + knee);
    // The last three points push the closing sides of the polygon 10 pixels beyond the view, away
    // from the visible curve.
    const CPoint points[6] = {CPoint(l, b),         CPoint(l + knee, b - knee), CPoint(r, endY),
                              CPoint(r + 10, endY), CPoint(r + 10, b + 10),     CPoint(l - 10, b + 10)};
    context->drawPolygon(points, 6, 2, true, false);
    context->setLineWidth(1);
    setDirty(false);
}

void CGainReductionView::setValue(float gain) {
    m_value = gain;
    setDirty(true);
}

// A gain of 0.25 is about -12 dB, so the bar covers a quarter of the width.
double CGainReductionView::barLeft() const {
    return m_size.right - m_size.getWidth() * meterFraction(m_value);
}

void CGainReductionView::draw(CDrawContext* context) {
    // Zero is also the value before the first feed. meterFraction would turn it into a full bar,
    // hence the test.
    if (m_value != 0.0f) {
        context->setFillColor(kReductionColour);
        context->drawRoundRect(CRect(barLeft(), m_size.top, m_size.right, m_size.bottom), kRadius, 1);
    }
    setDirty(false);
}

} // namespace Tovik
