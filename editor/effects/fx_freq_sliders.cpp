// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_freq_sliders.h"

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

constexpr CColor kBandColour = EditorPalette::accent(100);

} // namespace

// The starting upper value is taken from the behaviour argument because m_behaviour is declared
// later than m_upperValue and is not yet set at that point. Until a parameter reports, the values
// span the whole axis.
CFXRangeSlider::CFXRangeSlider(const CRect& size, Nubra::ParameterProperty* upper, Nubra::ParameterProperty* lower,
                               const Behaviour& behaviour)
    : CView(size), m_upper(upper), m_lower(lower), m_upperValue(behaviour.frequencyAxis ? kMaxFrequency : 1.0f),
      m_behaviour(behaviour) {
    m_targetBand = CRect(size.left, size.top, size.right, size.bottom);
    // The target band is filled in before registering, so a notification arriving during
    // addListener replaces the full-width band and is not overwritten by it.
    if (m_upper != nullptr)
        m_upper->addListener(this, true);
    if (m_lower != nullptr)
        m_lower->addListener(this, true);
    // A new slider shows its band at once.
    m_shownBand = m_targetBand;
}

// Both properties are called here, so any that is not null has to outlive the slider.
CFXRangeSlider::~CFXRangeSlider() {
    if (m_upper != nullptr)
        m_upper->removeListener(this);
    if (m_lower != nullptr)
        m_lower->removeListener(this);
}

// Values outside the axis are clamped to its ends. On a 200 pixel wide frequency slider, 5512.5 Hz
// is a quarter of the range, its root is 0.5, and the offset is 100.
double CFXRangeSlider::offsetOf(float value) const {
    const float top = axisMaximum();
    const float fraction = std::clamp(value, 0.0f, top) / top;
    const float shaped = m_behaviour.frequencyAxis ? std::sqrt(fraction) : fraction;
    return double(float(m_size.getWidth()) * shaped);
}

// Inverse of offsetOf: offset 100 of 200 gives 0.5, squared 0.25, hence 5512.5 Hz.
float CFXRangeSlider::valueAt(double offset) const {
    const double width = m_size.getWidth();
    // Guards the division below.
    if (width <= 0)
        return 0.0f;
    const float fraction = float(std::clamp(offset, 0.0, width) / width);
    return axisMaximum() * (m_behaviour.frequencyAxis ? fraction * fraction : fraction);
}

void CFXRangeSlider::parameterChanged(Nubra::ParameterProperty* property) {
    // Values are kept in axis units: a normalised parameter at 0.25 is stored as 5512.5.
    const float scale = m_behaviour.normalised ? kMaxFrequency : 1.0f;
    if (property != nullptr && property == m_upper)
        m_upperValue = property->getValue() * scale;
    if (property != nullptr && property == m_lower)
        m_lowerValue = property->getValue() * scale;
    // Only the target moves here; draw brings the shown band after it.
    m_targetBand =
        CRect(m_size.left + offsetOf(m_lowerValue), m_size.top, m_size.left + offsetOf(m_upperValue), m_size.bottom);
    setDirty(true);
}

void CFXRangeSlider::draw(CDrawContext* context) {
    m_shownBand.easeTo(m_targetBand, kEasing);
    const bool moving = std::fabs(m_shownBand.left - m_targetBand.left) > kSettled ||
                        std::fabs(m_shownBand.right - m_targetBand.right) > kSettled;
    context->setFillColor(kBandColour);
    context->drawRoundRect(m_shownBand, kCornerRadius, 1);
    context->setFillColor(EditorPalette::kAccent);
    context->drawRoundRect(CRect(m_shownBand.left, m_shownBand.top, m_shownBand.left + kCapWidth, m_shownBand.bottom),
                           kCornerRadius, 1);
    context->drawRoundRect(CRect(m_shownBand.right - kCapWidth, m_shownBand.top, m_shownBand.right, m_shownBand.bottom),
                           kCornerRadius, 1);
    // Staying dirty requests another draw, and so another easing step, until both ends are within
    // half a pixel of the target.
    setDirty(moving);
}

Nubra::ParameterProperty* CFXRangeSlider::endAt(const CPoint& where) const {
    // Only the horizontal distance counts: 6.9 pixels from an end is within reach, 7 is not.
    const double dx = where.x - m_size.left;
    const bool nearLower = std::trunc(std::fabs(dx - offsetOf(m_lowerValue))) < kPickDistance;
    const bool nearUpper = std::trunc(std::fabs(dx - offsetOf(m_upperValue))) < kPickDistance;
    // Ends 4 pixels apart are both within reach of a press between them, so the order of the tests
    // decides which one is taken.
    if (m_behaviour.upperEndWins)
        return nearUpper ? m_upper : (nearLower ? m_lower : nullptr);
    return nearLower ? m_lower : (nearUpper ? m_upper : nullptr);
}

void CFXRangeSlider::showHint(Nubra::ParameterProperty* property) {
    if (m_frame != nullptr)
        showParameterHint(m_frame, property);
}

int CFXRangeSlider::onMouseDown(CPoint& where, const int& buttons) {
    Nubra::ParameterProperty* picked = endAt(where);
    if (picked == nullptr)
        return kMouseEventNotHandled;
    const double width = m_size.getWidth();
    const double lowerX = offsetOf(m_lowerValue);
    const double upperX = offsetOf(m_upperValue);
    // The limit is fixed at the press and holds for the whole drag. With the upper end at offset
    // 100 of 200, the lower end stops at offset 96, about 5080 Hz.
    if (picked == m_lower) {
        // The lower end stops 4 pixels left of where the upper end is now.
        m_dragLimit = valueAt(std::clamp(upperX - kEndGap, 0.0, width));
        m_limitFromAbove = true;
    } else {
        m_dragLimit = valueAt(std::clamp(lowerX + kEndGap, 0.0, width));
        m_limitFromAbove = false;
    }
    m_dragged = picked;
    // The edit is opened before the first setValue, which the call below makes: the press itself
    // already moves the end to the pointer.
    if (m_frame != nullptr)
        m_frame->beginEdit(m_dragged);
    return onMouseMoved(where, buttons);
}

int CFXRangeSlider::onMouseMoved(CPoint& where, const int&) {
    if (m_dragged == nullptr) {
        if (m_frame == nullptr)
            return kMouseEventNotHandled;
        showParameterHint(m_frame, endAt(where));
        return kMouseEventNotHandled;
    }
    // A pointer beyond the bar is clamped to the axis by valueAt, then held at the drag limit,
    // which is in axis units too.
    float value = valueAt(where.x - m_size.left);
    value = m_limitFromAbove ? std::min(m_dragLimit, value) : std::max(m_dragLimit, value);
    m_dragged->setValue(m_behaviour.normalised ? value / kMaxFrequency : value);
    showHint(m_dragged);
    // Skips the easing so that the band keeps up with the pointer; this has to follow setValue,
    // since the target changes only in parameterChanged.
    m_shownBand = m_targetBand;
    return kMouseEventHandled;
}

int CFXRangeSlider::onMouseUp(CPoint&, const int&) {
    // Closes the edit opened in onMouseDown, while m_dragged still names its parameter.
    if (m_dragged != nullptr && m_frame != nullptr)
        m_frame->endEdit(m_dragged);
    if (m_behaviour.clearHintOnRelease && m_frame != nullptr)
        m_frame->showHintText("");
    m_dragged = nullptr;
    return kMouseEventHandled;
}

// Leaving the view clears the hint whatever the behaviour says, but keeps m_dragged, so a drag in
// progress is ended only by the release.
int CFXRangeSlider::onMouseExited(CPoint&, const int&) {
    if (m_frame != nullptr)
        m_frame->showHintText("");
    return kMouseEventHandled;
}

} // namespace Tovik
