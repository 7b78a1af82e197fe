// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/pad_following_curve.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/pages/pad_following_controls.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Shows a pad parameter as a bent curve with a draggable handle and writes the drag back to the
// parameter. A pad change rebinds the property, and parameterChanged then caches its value in two
// forms: m_curveValue bends the curve, while the normalised m_value is what dragging works on.
// Drags go from onMouseDown through onMouseMoved to the property, between beginEdit and endEdit.
// The handle's rectangle is derived from the curve, and mouse hits are tested against it as last
// laid out.
constexpr double kLabelWidth = 25.0;
constexpr double kLabelHeight = 9.0;

} // namespace

CListeningCurveDisplay::CListeningCurveDisplay(const CRect& size, int32_t parameterId, CDrumPadController* controller)
    : CControl(size, nullptr, 0), m_parameterId(parameterId), m_controller(controller),
      m_registered(controller != nullptr) {
    // Places the handle for the initial curve value, so it has a valid rectangle even without a
    // controller or a bound property.
    layoutHandle();
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// The copy takes over the look and the last value but not the registration or a drag in progress.
CListeningCurveDisplay::CListeningCurveDisplay(const CListeningCurveDisplay& other)
    : CControl(other), IDrumPadControllerListener(), m_parameterId(other.m_parameterId),
      m_controller(other.m_controller), m_registered(false), m_curveValue(other.m_curveValue),
      m_curveColour(other.m_curveColour), m_handle(other.m_handle) {}

CListeningCurveDisplay::~CListeningCurveDisplay() {
    if (m_registered)
        m_controller->removeListener(this);
    if (m_property != nullptr)
        m_property->removeListener(this);
    m_property = nullptr;
}

void CListeningCurveDisplay::padChanged(int) {
    // The old property must be left before setParameterProperty overwrites the pointer to it. If
    // the new pad has no such parameter, the display is unbound and keeps showing the last curve.
    if (m_property != nullptr)
        m_property->removeListener(this);
    Nubra::ParameterProperty* next =
        m_controller != nullptr ? m_controller->getCurrentPadParameter(m_parameterId) : nullptr;
    setParameterProperty(next);
    if (next != nullptr)
        next->addListener(this, true);
}

void CListeningCurveDisplay::setParameterProperty(Nubra::ParameterProperty* property) {
    m_property = property;
    if (property != nullptr)
        parameterChanged(property);
}

void CListeningCurveDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    // Only the bound property may change the curve; anything else, null included, is left to the
    // base class.
    if (property == nullptr || property != m_property) {
        CControl::parameterChanged(property);
        return;
    }
    m_curveValue = property->getValue();
    m_value = property->getValueNormalized();
    layoutHandle();
    setDirty(true);
}

// The curve runs above the scale's figures, the line's half width clear of them, so no bend
// draws over a figure.
CRect CListeningCurveDisplay::curveArea() const {
    // With the bottom at 100 the figures start at 91 and the curve area ends at 90. That gap of 1
    // is half the line width of 2 set in draw.
    return CRect(m_size.left, m_size.top, m_size.right, m_size.bottom - kLabelHeight - 1.0);
}

void CListeningCurveDisplay::layoutHandle() {
    const CRect area = curveArea();
    const CPoint a(area.left, area.bottom);
    const CPoint b(area.right, area.top);
    CPoint centre;
    // The handle sits on the curve's midpoint, evaluated with the same end points and bend as draw
    // uses, so it stays on the line. Around a midpoint of (50, 40) it spans 45.5 to 54.5 by 35.5
    // to 44.5.
    curvePoint(centre, a, b, m_curveValue, 0.5f);
    m_handle =
        CRect(centre.x - kHandleRadius, centre.y - kHandleRadius, centre.x + kHandleRadius, centre.y + kHandleRadius);
}

void CListeningCurveDisplay::draw(CDrawContext* context) {
    // Laid out again so that a change of m_size since the last parameter change moves the handle
    // too.
    layoutHandle();
    double fontSize = 9.0;
    int style = 0;
    context->setFont(defaultFontDesc(), fontSize, style);
    context->setFontColor(EditorPalette::kAccent);
    const double labelTop = m_size.bottom - kLabelHeight;
    const double centre = m_size.left + m_size.getWidth() / 2.0;
    context->drawString("0", CRect(m_size.left, labelTop, m_size.left + kLabelWidth, m_size.bottom), true,
                        CDrawContext::kLeftText);
    context->drawString("64", CRect(centre - 12.0, labelTop, centre - 12.0 + kLabelWidth, m_size.bottom), true,
                        CDrawContext::kCenterText);
    context->drawString("127", CRect(m_size.right - kLabelWidth, labelTop, m_size.right, m_size.bottom), true,
                        CDrawContext::kRightText);
    context->setFrameColor(m_curveColour);
    context->setLineWidth(2.0);
    const CRect area = curveArea();
    drawCurve(context, CPoint(area.left, area.bottom), CPoint(area.right, area.top), m_curveValue);
    context->setFillColor(m_curveColour);
    // Drawn after the curve so the handle lies on top of it.
    context->drawEllipse(m_handle, CDrawContext::kDrawFilled);
    setDirty(false);
}

int CListeningCurveDisplay::onMouseDown(CPoint& where, const int& buttons) {
    // A middle click resets from anywhere in the view, not just on the handle. The reset is a
    // complete edit of its own, and the return value asks for no tracking, so no drag follows.
    if (buttons == kMButton) {
        if (m_property != nullptr) {
            beginEdit();
            m_property->resetToDefault();
            endEdit();
        }
        setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    // The comparison is exact: a left press with any modifier bit set does not start a drag, nor
    // does a press beside the handle.
    if (buttons != kLButton || !m_handle.pointInside(where))
        return kMouseEventNotHandled;
    beginEdit();
    m_dragging = true;
    m_startValue = m_value;
    m_downPoint = m_lastPoint = where;
    // m_lastPoint already equals where, so this call returns at once and the press alone leaves
    // the value unchanged.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

int CListeningCurveDisplay::onMouseMoved(CPoint& where, const int&) {
    if (!m_dragging) {
        updateHintText();
        return kMouseEventNotHandled;
    }
    if (where == m_lastPoint)
        return kMouseEventHandled;
    // The value is worked out from the press point and start value, not from the last step, so
    // snapping never swallows movement. From 0.4, moving 16 down gives 0.48, which stays; 18 down
    // gives 0.49, which is within 0.015 of the middle and becomes 0.5.
    m_lastPoint = where;
    // Dragging down raises the value.
    double value = m_startValue + (where.y - m_downPoint.y) * kDragSensitivity;
    if (std::fabs(value - 0.5) < kMiddleSnap)
        value = 0.5;
    // bounceValue works on m_value, so m_value and not the local value is sent on. Moving 40 down
    // from 0.9 gives 1.1, which has to be brought into range before the property gets it.
    m_value = value;
    bounceValue();
    if (m_property != nullptr)
        m_property->setNormalizedValueAll(float(m_value));
    updateHintText();
    return kMouseEventHandled;
}

int CListeningCurveDisplay::onMouseUp(CPoint&, const int&) {
    // Closes the edit opened in onMouseDown. Without the test, a release that ends no drag would
    // call endEdit with no matching beginEdit.
    if (m_dragging)
        endEdit();
    m_dragging = false;
    return kMouseEventHandled;
}

bool CListeningCurveDisplay::isTypeOf(const char* className) const {
    return (className != nullptr && std::strcmp(className, "CListeningCurveDisplay") == 0) ||
           CControl::isTypeOf(className);
}

} // namespace Tovik
