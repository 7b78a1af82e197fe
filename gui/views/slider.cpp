// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/slider.h"

#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/comp_op.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <algorithm>

namespace Tovik {

void Tovik_Slider::CInfo::create() {
    view = new Tovik_Slider(*this);
}

Tovik_Slider::Tovik_Slider(const CInfo& info)
    : CControl(info), m_handle(info.handle), m_orientation(info.orientation), m_inverted(info.inverted),
      m_snapOn(info.snapOn), m_snapCentre(info.snapCentre), m_snapWidth(info.snapWidth) {
    if (m_handle)
        m_handleRect = CRect(0, 0, m_handle->getWidth(), m_handle->getHeight());
    computeTravel();
    if (info.property) {
        m_property = info.property;
        m_property->addListener(this, true);
    }
}

Tovik_Slider::Tovik_Slider(const Tovik_Slider& other)
    : CControl(other), m_handle(other.m_handle), m_handleRect(other.m_handleRect), m_travel(other.m_travel),
      m_orientation(other.m_orientation), m_inverted(other.m_inverted), m_snapOn(other.m_snapOn),
      m_snapCentre(other.m_snapCentre), m_snapWidth(other.m_snapWidth) {}

Tovik_Slider::~Tovik_Slider() {
    if (m_property)
        m_property->removeListener(this);
    m_property = nullptr;
}

bool Tovik_Slider::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_Slider") || CControl::isTypeOf(className);
}

void Tovik_Slider::computeTravel() {
    m_travel = CRect();
    if (!m_handle)
        return;
    if (horizontal()) {
        const float half = float(m_handle->getWidth() / 2);
        const double a = m_size.left + half, b = m_size.right - half;
        m_travel = CRect(std::min(a, b), 0, std::max(a, b), 0);
    } else if (m_orientation == kVertical) {
        const float half = float(m_handle->getHeight() / 2);
        const double a = m_size.top + half, b = m_size.bottom - half;
        m_travel = CRect(0, std::min(a, b), 0, std::max(a, b));
    }
}

void Tovik_Slider::setViewSize(const CRect& rect, bool invalidate) {
    CView::setViewSize(rect, invalidate);
    computeTravel();
}

float Tovik_Slider::positionToValue(const CPoint& p) const {
    if (horizontal()) {
        const double span = m_travel.right - m_travel.left;
        return span > 0.0 ? float((p.x - m_travel.left) / span) : 0.0f;
    }
    if (m_orientation == kVertical) {
        const double span = m_travel.bottom - m_travel.top;
        return span > 0.0 ? float((p.y - m_travel.top) / span) : 0.0f;
    }
    return 0.0f;
}

void Tovik_Slider::placeHandle() {
    const double w = m_handleRect.getWidth(), h = m_handleRect.getHeight();
    const double v = getValue();
    if (horizontal()) {
        const double cx = m_travel.left + (m_travel.right - m_travel.left) * v;
        m_handleRect = CRect(cx - w / 2, m_size.top, cx + w / 2, m_size.top + h);
    } else if (m_orientation == kVertical) {
        const double cy = m_travel.top + (m_travel.bottom - m_travel.top) * v;
        m_handleRect = CRect(m_size.left, cy - h / 2, m_size.left + w, cy + h / 2);
    }
}

void Tovik_Slider::draw(CDrawContext* context) {
    placeHandle();
    if (context && context->getCanvas()) {
        context->getCanvas()->setBlendMode(kPlainAlphaBlend);
        if (m_handle)
            m_handle->drawAlphaBlend(context, m_handleRect, CPoint(), 255);
    }
    setDirty(false);
}

void Tovik_Slider::sendValue() {
    if (m_property)
        m_property->setNormalizedValueExcept(this, m_inverted ? 1.0f - getValue() : getValue());
}

int Tovik_Slider::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons == kMButton || buttons == (kLButton | kControl)) {
        if (!m_property)
            return kMouseEventHandledNoTracking;
        CControl::beginEdit(m_property);
        const float d = m_property->getDefaultNormalized();
        m_value = m_inverted ? 1.0f - d : d;
        m_property->resetToDefault();
        CControl::endEdit(m_property);
        updateHintText();
        return kMouseEventHandledNoTracking;
    }
    if (buttons != kLButton)
        return kMouseEventHandled;
    CControl::beginEdit(m_property);
    m_editOpen = true;
    placeHandle();
    const CRect& h = m_handleRect;
    if (where.x >= h.left && where.x <= h.right && where.y >= h.top && where.y <= h.bottom) {
        m_dragging = true;
        const CPoint c = h.getCenter();
        m_grabOffset = CPoint(where.x - c.x, where.y - c.y);
    } else {
        m_grabOffset = CPoint();
        m_dragging = true;
        // Clamped before it reaches the parameter, so a click beyond the travel sends an end.
        m_value = positionToValue(where);
        bounceValue();
        sendValue();
        setDirty(true);
    }
    return onMouseMoved(where, buttons);
}

int Tovik_Slider::onMouseMoved(CPoint& where, const int&) {
    if (!m_dragging || where == m_lastPoint)
        return kMouseEventHandled;
    float v = positionToValue(CPoint(where.x - m_grabOffset.x, where.y - m_grabOffset.y));
    if (m_snapOn && v >= m_snapCentre - m_snapWidth && v <= m_snapCentre + m_snapWidth)
        v = m_snapCentre;
    m_value = v;
    bounceValue();
    sendValue();
    setDirty(true);
    m_lastPoint = where;
    updateHintText();
    return kMouseEventHandled;
}

int Tovik_Slider::onMouseUp(CPoint&, const int&) {
    m_lastPoint = CPoint();
    m_dragging = false;
    // Only a press that began a gesture ends one; an ignored press leaves the host alone.
    if (m_editOpen)
        CControl::endEdit(m_property);
    m_editOpen = false;
    setDirty(true);
    return kMouseEventHandled;
}

bool Tovik_Slider::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (!m_mouseEnabled || !hitTest(where, buttons) || !m_active)
        return false;
    const float step = (buttons & kShift) ? m_wheelInc * 0.1f : m_wheelInc;
    m_value += -distance * step;
    bounceValue();
    CControl::beginEdit(m_property);
    sendValue();
    CControl::endEdit(m_property);
    updateHintText();
    setDirty(true);
    return true;
}

void Tovik_Slider::parameterChanged(Nubra::ParameterProperty* property) {
    if (!property || property != m_property)
        return;
    const float v = property->getValueNormalized();
    setValue(m_inverted ? 1.0f - v : v);
    setDirty(true);
}

} // namespace Tovik
