// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/control.h"

#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"

#include <cstdio>
#include <cstring>

// Carries a control's value from user gesture to listener and host, and decides when the control
// needs redrawing and what hint it shows. An edit runs as beginEdit, a change of value,
// performEdit, endEdit; the frame handles the host side, and those calls are skipped without a
// frame or a bound property. Dirtiness comes from comparing the value with the one last drawn. Two
// further properties reach the view through parameterChanged.
CControlListener* Tovik::controlListenerOf(CView* view) {
    return view && view->isTypeOf("CControl") ? static_cast<CControl*>(view)->getListener() : nullptr;
}

namespace Tovik {

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), m_listener(listener), m_tag(tag) {
    setBackground(background);
    setDirty(true);
}

// The last drawn value starts at 1 while the value starts at 0, so isDirty holds before the first
// draw.
CControl::CControl(const Tovik_ObjectConstructorInfoBase& info)
    : CView(info.size), m_tag(info.tag), m_oldValue(1.0f), m_owner(info.owner),
      m_visibilityProperty(info.visibilityProperty), m_activeProperty(info.activeProperty) {}

// The copy takes value, range, tag and listener but no properties, owner or hint, so its
// destructor has no listener to remove.
CControl::CControl(const CControl& other)
    : CView(other), Nubra::InterfaceParameterListener(), m_listener(other.m_listener), m_tag(other.m_tag),
      m_oldValue(other.m_oldValue), m_defaultValue(other.m_defaultValue), m_value(other.m_value),
      m_minValue(other.m_minValue), m_maxValue(other.m_maxValue), m_wheelInc(other.m_wheelInc) {}

CControl::~CControl() {
    if (m_visibilityProperty)
        m_visibilityProperty->removeListener(this);
    if (m_activeProperty)
        m_activeProperty->removeListener(this);
}

bool CControl::isDirty() const {
    return double(m_oldValue) != m_value || CView::isDirty();
}

// Clearing must store the current value, or isDirty would still hold. With value 0.5,
// setDirty(true) makes the old value -1 and setDirty(false) makes it 0.5.
void CControl::setDirty(bool dirty) {
    CView::setDirty(dirty);
    if (dirty)
        markChanged();
    else
        m_oldValue = float(m_value);
}

int CControl::onMouseMoved(CPoint& where, const int& buttons) {
    if (!hitTest(where, buttons))
        return 0;
    updateHintText();
    return 1;
}

int CControl::onMouseEntered(CPoint&, const int& buttons) {
    // With a button held the hint stays as it is, so dragging across other controls does not
    // replace it.
    if (buttons != 0)
        return 1;
    updateHintText();
    return 1;
}

int CControl::onMouseExited(CPoint&, const int& buttons) {
    if (buttons != 0)
        return 1;
    if (m_frame)
        m_frame->showHintText("");
    return 1;
}

bool CControl::isTypeOf(const char* className) const {
    return nameIs(className, "CControl") || CView::isTypeOf(className);
}

// A bound property's default wins over the one given to setDefaultValue.
float CControl::getDefaultValue() const {
    return m_property ? m_property->getDefaultNormalized() : m_defaultValue;
}

float CControl::bounceValue() {
    if (m_value > m_maxValue)
        m_value = m_maxValue;
    else if (m_value < m_minValue)
        m_value = m_minValue;
    return float(m_value);
}

bool CControl::checkDefaultValue(int buttons) {
    // The match is exact: left with control resets, but left with control and shift does not.
    if (buttons != kMButton && buttons != (kLButton | kControl))
        return false;
    beginEdit();
    const float v = getDefaultValue();
    m_value = v;
    // performEdit hands over only the property, so the new value must be in it first.
    if (m_property)
        m_property->setNormalizedValueAll(v);
    performEdit();
    if (m_listener)
        m_listener->valueChanged(this);
    endEdit();
    return true;
}

void CControl::beginEdit(Nubra::ParameterProperty* property) {
    if (!m_frame || !property)
        return;
    m_frame->setFocusView(this);
    m_frame->beginEdit(property);
}

// The listener hears first here and last in endEdit, so its gesture encloses the frame's.
void CControl::beginEdit() {
    if (m_listener)
        m_listener->controlBeginEdit(this);
    if (m_frame) {
        m_frame->setFocusView(this);
        if (m_property)
            m_frame->beginEdit(m_property);
    }
}

void CControl::endEdit(Nubra::ParameterProperty* property) {
    if (m_frame && property)
        m_frame->endEdit(property);
}

void CControl::endEdit() {
    if (m_frame && m_property)
        m_frame->endEdit(m_property);
    if (m_listener)
        m_listener->controlEndEdit(this);
}

void CControl::performEdit(Nubra::ParameterProperty* property) {
    if (m_frame && property)
        m_frame->performEdit(property);
}

void CControl::performEdit() {
    performEdit(m_property);
}

void CControl::setParameterProperty(Nubra::ParameterProperty* property) {
    m_property = property;
    // Lets overrides take up the property's current state at once; no listener is registered here.
    if (property)
        parameterChanged(property);
}

void CControl::composeHintText(char* out, std::size_t size) const {
    out[0] = 0;
    // A text set by setHint hides the parameter's name and value.
    if (m_hint != nullptr) {
        std::snprintf(out, size, "%s", m_hint);
    } else if (m_property) {
        if (m_property->getUnitCode() == Nubra::kUnitText) {
            const char* text = static_cast<const char*>(m_property->getFormatUserData());
            std::snprintf(out, size, "%s", text ? text : "");
        } else {
            Nubra::formatParameterNameAndValue(m_property, nullptr, out, int32_t(size));
        }
    }
}

void CControl::updateHintText() {
    if (!m_active)
        return;
    composeHintText(m_hintText, sizeof(m_hintText));
    if (m_frame)
        m_frame->showControlHint(*this, m_hintText);
}

void CControl::refreshHintText() {
    char now[kHintTextSize];
    composeHintText(now, sizeof(now));
    if (std::strcmp(now, m_hintText) != 0)
        updateHintText();
}

void CControl::setVisibilityProperty(Nubra::ParameterProperty* property) {
    // Leaving the old property first keeps it from driving this control any longer.
    if (m_visibilityProperty)
        m_visibilityProperty->removeListener(this);
    m_visibilityProperty = property;
    if (property)
        property->addListener(this, true);
}

void CControl::parameterChanged(Nubra::ParameterProperty* property) {
    if (!property)
        return;
    // Visibility is tested first, so a property holding both roles changes visibility only.
    if (property == m_visibilityProperty)
        setVisible(property->getValueBool());
    else if (property == m_activeProperty)
        setActive(property->getValueBool());
}

} // namespace Tovik
