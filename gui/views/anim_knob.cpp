// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/anim_knob.h"

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/comp_op.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

// Counts both ends: a range of 2 to 6 gives 5 steps. A null property or one whose unit is not
// integer gives 0.
int32_t knobStepCount(const Nubra::ParameterProperty* property) {
    if (property == nullptr || property->getUnitCode() != Nubra::kUnitInteger)
        return 0;
    return int32_t(property->getMax() - property->getMin()) + 1;
}

void Tovik_AnimKnob::CInfo::create() {
    view = new Tovik_AnimKnob(*this);
}

// A hit radius that is not positive falls back to half the view's width. With a property linked,
// the tag and the starting value come from it, and the snap centre doubles as the default value.
Tovik_AnimKnob::Tovik_AnimKnob(const CInfo& info)
    : CAnimKnob(info.size, nullptr, info.tag, info.subPixmaps, info.heightOfOneImage, info.background),
      m_snapCentre(info.snapCentre), m_snapWidth(info.snapWidth), m_snapOn(info.snapOn),
      m_hitRadius(info.hitRadius > 0.0f ? int32_t(info.hitRadius) : int32_t(info.size.getWidth() / 2)),
      m_circularHit(info.circularHit), m_resetOnRelease(info.resetOnRelease), m_stepped(info.stepped),
      m_stepCount(info.stepCount), m_easing(info.easing) {
    m_backOffset = info.backOffset;
    m_fineFactor = info.fineFactor;
    m_owner = info.owner;
    allocateBuffer();
    if (info.property) {
        m_property = info.property;
        m_property->addListener(this, true);
        m_tag = m_property->fourCharCode;
        m_value = m_property->getValueNormalized();
        m_defaultValue = info.snapCentre;
        setDirty(true);
    }
    m_shownValue = float(m_value);
    if (info.secondProperty) {
        m_secondProperty = info.secondProperty;
        m_secondProperty->addListener(this, true);
    }
    if (info.activeProperty) {
        m_activeProperty = info.activeProperty;
        m_activeProperty->addListener(this, true);
    }
}

Tovik_AnimKnob::Tovik_AnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                               double heightOfOneImage, CBitmap* strip, const CPoint& backOffset,
                               Nubra::ParameterProperty* property)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, strip), m_hitRadius(int32_t(size.getWidth() / 2)) {
    m_backOffset = backOffset;
    allocateBuffer();
    if (property) {
        m_property = property;
        m_tag = property->fourCharCode;
        m_value = property->getValueNormalized();
        property->addListener(this, true);
    }
    m_shownValue = float(m_value);
}

// The copy gets pixels of its own and its own reference to the extra bitmap, since each knob
// releases its reference separately.
Tovik_AnimKnob::Tovik_AnimKnob(const Tovik_AnimKnob& other)
    : CAnimKnob(other), m_snapCentre(other.m_snapCentre), m_snapWidth(other.m_snapWidth), m_snapOn(other.m_snapOn),
      m_pixelRangeSetting(other.m_pixelRangeSetting), m_hitRadius(other.m_hitRadius),
      m_circularHit(other.m_circularHit), m_resetOnRelease(other.m_resetOnRelease), m_secondValue(other.m_secondValue),
      m_shownValue(other.m_shownValue), m_stepped(other.m_stepped), m_stepCount(other.m_stepCount),
      m_easing(other.m_easing) {
    setExtraBitmap(other.m_extraBitmap);
    allocateBuffer();
}

Tovik_AnimKnob::~Tovik_AnimKnob() {
    if (m_extraBitmap)
        m_extraBitmap->release();
    for (Nubra::ParameterProperty* p : {m_property, m_secondProperty, m_activeProperty})
        if (p)
            p->removeListener(this);
    // The control's own destructor would unregister the active property a second time.
    m_activeProperty = nullptr;
}

bool Tovik_AnimKnob::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_AnimKnob") || CAnimKnob::isTypeOf(className);
}

// m_image points into the vector's storage. Swapping vectors keeps that storage at its address, so
// the image stays valid once m_pixels owns it, and the old pixels are freed only at the end, after
// the canvas has moved to the new buffer.
void Tovik_AnimKnob::allocateBuffer() {
    const auto w = uint32_t(std::fabs(m_size.getWidth()));
    const auto h = uint32_t(std::fabs(m_size.getHeight()));
    std::vector<uint32_t> pixels(size_t(w) * h);
    if (!m_canvas)
        m_canvas = std::make_unique<CVectorCanvas>();
    m_image = CanvasImage::make(reinterpret_cast<uint8_t*>(pixels.data()), w, h, int32_t(w * 4));
    m_canvas->attachBuffer(m_image);
    m_pixels.swap(pixels);
}

void Tovik_AnimKnob::setViewSizeAndBuffer(const CRect& rect) {
    CView::setViewSize(rect, true);
    allocateBuffer();
    setDirty(true);
}

// The new reference is taken before the old one is released, so passing the current bitmap again
// does not drop its last reference. Null is ignored and keeps the bitmap.
void Tovik_AnimKnob::setExtraBitmap(CBitmap* bitmap) {
    if (!bitmap)
        return;
    bitmap->addRef();
    if (m_extraBitmap)
        m_extraBitmap->release();
    m_extraBitmap = bitmap;
}

void Tovik_AnimKnob::setStepped(bool stepped) {
    m_stepped = stepped;
    setDirty(true);
}

// Leaves m_shownValue behind, and draw() closes the gap. Drags, the wheel and setVisible() set
// both, so there the picture goes straight to the value.
void Tovik_AnimKnob::setValue(float value) {
    m_value = value;
    setDirty(true);
}

void Tovik_AnimKnob::setVisible(bool visible) {
    m_shownValue = float(m_value);
    CView::setVisible(visible);
}

void Tovik_AnimKnob::blendStripImage(int index, unsigned alpha) {
    const CanvasImage& strip = m_background->getImage();
    if (strip.empty() || m_image.empty())
        return;
    const double h = m_heightOfOneImage;
    const int x1 = int(m_backOffset.x);
    // Pictures are stacked downwards, and the corners are inclusive, hence the - 1 below. With
    // pictures 48 high, a 50 high buffer and no offset, index 3 covers rows 144 to 191 of a long
    // enough strip.
    const int y1 = int(double(index) * h + m_backOffset.y);
    // Cut the source to one picture of the strip and to the buffer, so a short strip is never read
    // past and a box taller than a picture does not show the next one under it.
    const int x2 = std::min(x1 + int(m_image.width), int(strip.width)) - 1;
    const int y2 = std::min({y1 + int(m_image.height), y1 + int(std::lround(h)), int(strip.height)}) - 1;
    if (x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1)
        return;
    m_canvas->blendImageRect(strip, x1, y1, x2, y2, 0.0, 0.0, alpha);
}

// Composes the knob in its own buffer, then puts it on the context's canvas. While easing, a draw
// covers half the remaining gap, from 0 towards 1 as 0.5, 0.75, 0.875, and asks for another;
// within 0.001 it takes the exact value.
void Tovik_AnimKnob::draw(CDrawContext* context) {
    const float d = float(m_value) - m_shownValue;
    bool stillEasing = false;
    if (std::fabs(d) > 0.001f && m_easing) {
        m_shownValue += d / 2.0f;
        stillEasing = true;
    } else {
        m_shownValue = float(m_value);
    }
    const int n = m_subPixmaps;
    // The value falls between two pictures: with 5 of them, 0.375 gives f = 1.5, so picture 1 is
    // drawn at 128 and picture 2 at 127. At 1.0 the last picture stands alone.
    const float f = float(std::max(n - 1, 0)) * std::clamp(m_shownValue, 0.0f, 1.0f);
    const int i = int(std::floor(f));
    const int a = int((f - float(i)) * 255.0f);
    if (m_background && m_heightOfOneImage > 0.0) {
        m_canvas->clearAll(0, 0, 0, 0);
        m_canvas->setBlendMode(kPlainAlphaBlend);
        blendStripImage(i, unsigned(255 - a));
        if (i + 1 < n && a != 0) {
            // Adding rather than covering lets the two weights sum to 255, so parts that are equal
            // in both pictures do not turn translucent halfway.
            m_canvas->setBlendMode(kCompPlus);
            blendStripImage(i + 1, unsigned(a));
            m_canvas->setBlendMode(kPlainAlphaBlend);
        }
    }
    valueToPoint(m_lastDrawnHandle);
    if (context && context->getCanvas()) {
        const CPoint o = context->getOffset();
        context->getCanvas()->blendImage(m_image, m_size.left + o.x, m_size.top + o.y,
                                         m_active ? 255u : kInactiveAlpha);
    }
    setDirty(stillEasing);
}

// More pixels for the full travel mean a smaller change for each: at a fine factor of 10, a range
// of 200 becomes 2000 with shift or the right button.
float Tovik_AnimKnob::effectivePixelRange(int buttons) const {
    const float base = m_pixelRangeSetting != 0.0f ? m_pixelRangeSetting : kDragPixels;
    return (buttons & (kRButton | kShift)) ? base * m_fineFactor : base;
}

int Tovik_AnimKnob::onMouseDown(CPoint& where, const int& buttons) {
    m_mouseHeld = true;
    if (checkDefaultValue(buttons)) {
        m_shownValue = float(m_value);
        m_mouseHeld = false;
        updateHintText();
        setDirty(true);
        return kMouseEventHandledNoTracking;
    }
    beginEdit();
    m_dragStart = where;
    m_lastDragPoint = CPoint(-1, -1);
    m_dragActive = false;
    m_startValue = float(m_value);
    // Moves the start outwards by the snap width, which onMouseMoved() takes off again, so the
    // knob does not jump when grabbed: with centre 0.5 and width 0.1, 0.7 becomes 0.8 here and 0.7
    // there.
    if (m_snapOn && std::fabs(m_startValue - m_snapCentre) > 0.00001f)
        m_startValue += m_startValue < m_snapCentre ? -m_snapWidth : m_snapWidth;
    m_pixelRange = m_pixelRangeSetting != 0.0f ? m_pixelRangeSetting : kDragPixels;
    m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
    m_startButtons = buttons;
    if (buttons & (kLButton | kRButton)) {
        m_pixelRange = effectivePixelRange(buttons);
        m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
        // Set to the press point, so the onMouseMoved() call below returns early and the press
        // alone does not change the value.
        m_lastDragPoint = where;
        m_dragActive = true;
    }
    return onMouseMoved(where, buttons);
}

int Tovik_AnimKnob::onMouseMoved(CPoint& where, const int& buttons) {
    if (!(buttons & (kLButton | kRButton)) || !m_mouseHeld) {
        if (hitTest(where, -1)) {
            updateHintText();
            return kMouseEventHandled;
        }
        return kMouseEventNotHandled;
    }
    if (where == m_lastDragPoint)
        return kMouseEventHandled;
    m_lastDragPoint = where;
    const double dy = dragDistance(m_dragStart, where);
    if (buttons != m_startButtons) {
        m_pixelRange = effectivePixelRange(buttons);
        const float step = (m_maxValue - m_minValue) / m_pixelRange;
        // Rebases the start so the value holds while the scale changes: start 0.2, distance 50 and
        // 0.005 per pixel stand at 0.45; at 0.0005 the start becomes 0.425, and 0.425 + 0.025 is
        // 0.45 again.
        m_startValue = float(m_startValue + (m_valuePerPixel - step) * dy);
        m_valuePerPixel = step;
        m_startButtons = buttons;
    }
    double v = double(m_startValue) + dy * double(m_valuePerPixel);
    if (m_snapOn) {
        const double lo = m_snapCentre - m_snapWidth, hi = m_snapCentre + m_snapWidth;
        // Inside the zone the value sticks to the centre; outside, the width is taken off so it
        // leaves the centre without a jump. With 0.5 and 0.1, 0.55 gives 0.5 and 0.65 gives 0.55.
        v = v < lo ? v + m_snapWidth : (v > hi ? v - m_snapWidth : m_snapCentre);
    }
    m_value = std::clamp(v, 0.0, 1.0);
    bounceValue();
    if (float(m_value) != m_oldValue) {
        if (isStepped()) {
            const int s = m_stepCount - 1;
            // Rounds to the nearest step: with 5 steps, 0.6 gives floor(2.9) = 2, stored as 0.5,
            // and a property whose minimum is 2 is set to 4. parameterChanged() turns 4 back into
            // 0.5.
            const int k = int(std::floor(m_value * s + 0.5));
            m_value = double(k) / s;
            m_shownValue = float(m_value);
            if (m_property)
                m_property->setValue(float(k) + m_property->getMin());
        } else {
            m_shownValue = float(m_value);
            if (m_property)
                m_property->setNormalizedValueAll(float(m_value));
        }
        performEdit();
        if (m_listener)
            m_listener->valueChanged(this);
    }
    updateHintText();
    setDirty(true);
    return kMouseEventHandled;
}

int Tovik_AnimKnob::onMouseUp(CPoint& where, const int& buttons) {
    if (m_resetOnRelease && m_property) {
        m_property->resetToDefault();
        performEdit(m_property);
    }
    endEdit();
    if (where.x < m_size.left || where.x > m_size.right || where.y < m_size.top || where.y > m_size.bottom)
        onMouseExited(where, buttons);
    m_mouseHeld = false;
    return kMouseEventHandled;
}

// The circle only narrows the rectangle, and a point on its edge counts as a hit. A view 41 wide
// at left 10 has its centre at x 30, as 30.5 is truncated, and a default radius of 20.
bool Tovik_AnimKnob::hitTest(const CPoint& where, const int&) const {
    if (!CView::hitTest(where))
        return false;
    if (!m_circularHit)
        return true;
    const double cx = std::trunc(m_size.left + m_size.getWidth() / 2);
    const double cy = std::trunc(m_size.top + m_size.getHeight() / 2);
    const double dx = where.x - cx, dy = where.y - cy;
    return dx * dx + dy * dy <= double(m_hitRadius) * double(m_hitRadius);
}

// A wheel turn is a whole edit of its own, with beginEdit() and endEdit() around the
// notifications; shift scales the turn to a tenth.
bool Tovik_AnimKnob::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (!m_mouseEnabled || !hitTest(where) || !m_active)
        return false;
    m_value += double((buttons & kShift) ? distance * 0.1f : distance) * m_wheelInc;
    bounceValue();
    m_shownValue = float(m_value);
    beginEdit();
    if (m_property) {
        m_property->setNormalizedValueAll(float(m_value));
        performEdit(m_property);
    }
    if (m_listener)
        m_listener->valueChanged(this);
    endEdit();
    updateHintText();
    setDirty(true);
    return true;
}

// The new property's value is taken at once through parameterChanged(), which needs m_property set
// first to recognise it. Null unlinks and keeps the last value.
void Tovik_AnimKnob::setParameterProperty(Nubra::ParameterProperty* property) {
    if (m_property)
        m_property->removeListener(this);
    m_property = property;
    if (property) {
        parameterChanged(property);
        property->addListener(this, true);
    }
}

// The main property moves the knob, the second only fills m_secondValue, and others are left to
// CControl.
void Tovik_AnimKnob::parameterChanged(Nubra::ParameterProperty* property) {
    if (!property)
        return;
    if (property == m_property) {
        if (isStepped()) {
            // The step the value plays as: the property's own reading, counted from its minimum.
            const int k = property->getValueInt() - ValueForm::wholeNumber(property->getMin());
            setValue(float(k) / float(m_stepCount - 1));
        } else {
            setValue(property->getValueNormalized());
        }
    } else if (property == m_secondProperty) {
        m_secondValue = property->getValue();
    } else {
        CControl::parameterChanged(property);
    }
    setDirty(true);
}

} // namespace Tovik
