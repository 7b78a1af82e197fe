// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/action_button.h"

#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/view_clock.h"

#include <algorithm>

namespace Tovik {

// The property is linked before m_alpha is set, so the fade starts at the end that matches
// m_state, 255 for on and 0 for off, and has nothing to animate yet. The bitmap must be in place
// before computeImageRect(), which takes its size.
Tovik_ActionButton::Tovik_ActionButton(const CRect& size, Nubra::ParameterProperty* property, CBitmap* bitmap,
                                       int32_t stateHeight, bool fade, float fadeSpeed)
    : CControl(size, nullptr, 0), m_stateHeight(stateHeight), m_fadeTick(viewTicks()), m_fade(fade ? 1 : 0),
      m_fadeSpeed(fadeSpeed) {
    if (property)
        setParameterProperty(property);
    m_alpha = m_state ? 255.0f : 0.0f;
    setBackground(bitmap);
    computeImageRect();
}

Tovik_ActionButton::Tovik_ActionButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                                       int32_t stateHeight, bool fade, float fadeSpeed)
    : CControl(size, listener, tag), m_stateHeight(stateHeight), m_alpha(255.0f), m_fadeTick(0), m_fade(fade ? 1 : 0),
      m_fadeSpeed(fadeSpeed) {
    setBackground(bitmap);
    computeImageRect();
}

Tovik_ActionButton::Tovik_ActionButton(const Tovik_ActionButton& other)
    : CControl(other), swapImages(other.swapImages), m_imageRect(other.m_imageRect), m_state(other.m_state),
      m_buttonMode(other.m_buttonMode), m_stateHeight(other.m_stateHeight), m_alpha(other.m_alpha),
      m_fadeTick(other.m_fadeTick), m_fade(other.m_fade), m_fadeSpeed(other.m_fadeSpeed),
      m_sourceOffset(other.m_sourceOffset) {}

Tovik_ActionButton::~Tovik_ActionButton() {
    if (m_property)
        m_property->removeListener(this);
}

// A state height of 0 is taken as half the bitmap, so 64 pixels give 32. The result is kept, and a
// later call no longer derives it. Without a bitmap the image rectangle is the whole view.
void Tovik_ActionButton::computeImageRect() {
    m_imageRect = m_size;
    if (!m_background)
        return;
    if (m_stateHeight == 0)
        m_stateHeight = int32_t(m_background->getHeight() / 2);
    m_imageRect.right = m_imageRect.left + m_background->getWidth();
    m_imageRect.bottom = m_imageRect.top + m_stateHeight;
}

void Tovik_ActionButton::setViewSize(const CRect& rect, bool invalidate) {
    CView::setViewSize(rect, invalidate);
    computeImageRect();
}

// swapImages flips the choice: with a state height of 32 the on image starts at y 32, or at 0 when
// swapped, both shifted by m_sourceOffset.
CPoint Tovik_ActionButton::imageOffset(bool on) const {
    const bool lower = on != swapImages;
    return CPoint(m_sourceOffset.x, m_sourceOffset.y + (lower ? m_stateHeight : 0));
}

// When fading, the off image is drawn first and the on image laid over it with m_alpha, which
// moves towards the end m_state asks for. The button stays dirty until it arrives, so the redraws
// drive the animation.
void Tovik_ActionButton::draw(CDrawContext* context) {
    if (!m_background)
        return;
    if (!m_fade) {
        m_background->draw(context, m_imageRect, imageOffset(m_state));
        setDirty(false);
        return;
    }
    const float step = animationStepScaled(m_fadeTick, kFadeStepFactor);
    const float delta = step * 255.0f * m_fadeSpeed;
    // A step of 0.25 at speed 1 moves the alpha by 63.75. The clamp makes it land exactly on 0 or
    // 255, which the comparison for fading below relies on.
    m_alpha = std::clamp(m_state ? m_alpha + delta : m_alpha - delta, 0.0f, 255.0f);
    m_background->draw(context, m_imageRect, imageOffset(false));
    if (m_state || m_alpha > 0.0f) {
        const int alpha = std::clamp(int(m_alpha + 0.01f), 0, 255);
        m_background->drawAlphaBlend(context, m_imageRect, imageOffset(true), unsigned(alpha));
    }
    const bool fading = m_state ? m_alpha != 255.0f : m_alpha != 0.0f;
    setDirty(fading);
}

int Tovik_ActionButton::onMouseDown(CPoint& where, const int& buttons) {
    if (!m_imageRect.pointInside(where) || !(buttons & (kLButton | kRButton)))
        return kMouseEventHandled;
    beginEdit();
    if (m_buttonMode == kMomentary) {
        m_state = true;
        // A momentary press starts half way up, so even a short one shows when fading is on.
        m_alpha = 128.0f;
    } else {
        m_state = !m_state;
    }
    m_fadeTick = viewTicks();
    const float v = m_state ? 1.0f : 0.0f;
    if (m_property) {
        performEdit(m_property);
        m_property->setValue(v);
        performEdit(m_property);
    }
    // Stored before the listener is called, so that a listener reading the button finds the new
    // value.
    setValue(v);
    if (m_listener)
        m_listener->valueChanged(this);
    updateHintText();
    setDirty(true);
    return kMouseEventHandled;
}

// Only a momentary button that is on changes here; a toggle keeps its state and just closes the
// edit. The last performEdit() comes before endEdit(), inside the edit that onMouseDown() opened.
int Tovik_ActionButton::onMouseUp(CPoint&, const int&) {
    if (m_buttonMode == kMomentary && m_state) {
        m_state = false;
        m_fadeTick = viewTicks();
        if (m_property)
            m_property->setValue(0.0f);
        setValue(0.0f);
        if (m_listener)
            m_listener->valueChanged(this);
        if (m_property)
            performEdit(m_property);
        updateHintText();
    }
    endEdit();
    setDirty(true);
    return kMouseEventHandled;
}

int Tovik_ActionButton::onMouseMoved(CPoint&, const int&) {
    updateHintText();
    return kMouseEventHandled;
}

bool Tovik_ActionButton::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_ActionButton") || CControl::isTypeOf(className);
}

// Restarts the fade clock but leaves m_alpha alone, so a change in mid-fade turns round from the
// current mix instead of jumping.
void Tovik_ActionButton::setValue(float value) {
    m_value = value;
    m_state = ValueForm::switchOn(value);
    m_fadeTick = viewTicks();
    setDirty(true);
}

void Tovik_ActionButton::beginEdit() {
    if (m_frame && m_property)
        m_frame->beginEdit(m_property);
}

void Tovik_ActionButton::endEdit() {
    if (m_frame && m_property)
        m_frame->endEdit(m_property);
}

void Tovik_ActionButton::setParameterProperty(Nubra::ParameterProperty* property) {
    if (m_property)
        m_property->removeListener(this);
    // Set before registering, so a notification sent during addListener() would already pass the
    // check in parameterChanged(). Null only unlinks.
    m_property = property;
    if (property)
        property->addListener(this, true);
}

void Tovik_ActionButton::parameterChanged(Nubra::ParameterProperty* property) {
    if (property && property == m_property) {
        m_state = property->getValueBool();
        setDirty(true);
        return;
    }
    CControl::parameterChanged(property);
}

} // namespace Tovik
