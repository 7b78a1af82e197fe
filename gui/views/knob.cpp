// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/knob.h"

#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"

#include <cmath>

namespace Tovik {

namespace {
// Maps a control's value to an angle on a circle and back, and lets mouse, wheel and keys change
// it. compute derives the linear map that valueToPoint and pointToValue share, so it must run
// again whenever the start angle or the range changes. A press opens an edit and prepares the
// drag, moves turn positions into values and tell the listener, and the release closes the edit.
// The animated variant inherits this input handling but draws one image out of a vertical strip,
// picked by the value.
constexpr float kTwoPi = 2.0f * CKnob::kPi;
}

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle)
    : CControl(size, listener, tag, background), m_radius(float(size.getWidth() / 2.0)) {
    setHandleBitmap(handle);
    compute();
    m_wantsFocus = true;
}

CKnob::CKnob(const CKnob& other)
    : CControl(other), m_handleColor(other.m_handleColor), m_shadowColor(other.m_shadowColor),
      m_handleBitmap(other.m_handleBitmap), m_inset(other.m_inset), m_startAngle(other.m_startAngle),
      m_rangeAngle(other.m_rangeAngle), m_halfDeadAngle(other.m_halfDeadAngle),
      m_valuePerRadian(other.m_valuePerRadian), m_valueAtAngleZero(other.m_valueAtAngleZero), m_radius(other.m_radius),
      m_fineFactor(other.m_fineFactor) {
    m_backOffset = other.m_backOffset;
    // The copy shares the bitmap, so it needs a reference of its own for its destructor to
    // release.
    if (m_handleBitmap)
        m_handleBitmap->addRef();
}

CKnob::~CKnob() {
    if (m_handleBitmap)
        m_handleBitmap->release();
}

bool CKnob::isTypeOf(const char* className) const {
    return nameIs(className, "CKnob") || CControl::isTypeOf(className);
}

void CKnob::compute() {
    // A zero range would divide by zero; such a knob maps every point to its minimum.
    m_valuePerRadian = m_rangeAngle != 0.0f ? (m_maxValue - m_minValue) / m_rangeAngle : 0.0f;
    // The value the line would have at angle 0. Values 0 to 1 with start 4 and range -5 give -0.2
    // per radian and 0.8 here, so angle 4 yields 0 and angle -1 yields 1.
    m_valueAtAngleZero = m_minValue - m_valuePerRadian * m_startAngle;
    // Half of the arc the range leaves uncovered; pointToValue gives each half to the end it
    // adjoins.
    m_halfDeadAngle = (kTwoPi - std::fabs(m_rangeAngle)) / 2.0f;
}

void CKnob::setStartAngle(float angle) {
    m_startAngle = angle;
    compute();
    setDirty(true);
}

void CKnob::setRangeAngle(float angle) {
    m_rangeAngle = angle;
    compute();
    setDirty(true);
}

void CKnob::setShadowColor(const CColor& colour) {
    m_shadowColor = colour;
    setDirty(true);
}

void CKnob::setHandleColor(const CColor& colour) {
    m_handleColor = colour;
    setDirty(true);
}

void CKnob::setHandleBitmap(CBitmap* bitmap) {
    if (m_handleBitmap)
        m_handleBitmap->release();
    m_handleBitmap = bitmap;
    if (bitmap) {
        bitmap->addRef();
        // Half the width, rounded, plus 2: a width of 10 gives 7, a width of 11 gives 8.
        // valueToPoint shortens the radius by this. A null bitmap leaves the inset as it was.
        m_inset = int32_t(bitmap->getWidth() / 2.0 + 2.5);
    }
}

void CKnob::valueToPoint(CPoint& out) const {
    // Inverts the map from compute. With a slope of zero there is nothing to divide by, so the
    // handle rests at the start angle.
    const float a = m_valuePerRadian != 0.0f ? (getValue() - m_valueAtAngleZero) / m_valuePerRadian : m_startAngle;
    const float r = m_radius - float(m_inset);
    out.x = 0.5 + m_radius + std::cos(a) * r;
    // Subtracted because y grows downwards while angles run counter-clockwise. The point is
    // relative to the view's top left corner.
    out.y = 0.5 + m_radius - std::sin(a) * r;
}

// Expects a point relative to the view's corner, as valueToPoint returns it, and measures its
// angle round the centre, so the distance from the centre plays no part.
float CKnob::pointToValue(const CPoint& p) const {
    float a = std::atan2(m_radius - float(p.y), float(p.x) - m_radius);
    if (a < 0.0f)
        a += kTwoPi;
    float d = a - m_startAngle;
    // Shifts by one turn at most, so the argument must lie within a turn of the range 0 to 2 pi.
    const auto wrap = [](float x) {
        if (x < 0.0f)
            x += kTwoPi;
        if (x > kTwoPi)
            x -= kTwoPi;
        return x;
    };
    if (m_rangeAngle < 0.0f) {
        // With a negative range the value falls as the angle grows, so d is measured from the
        // maximum's end instead. For start 4, range -5 and values 0 to 1, angle 3 gives d = 4 and
        // the result 4 * -0.2 + 1 = 0.2.
        d -= m_rangeAngle;
        const float g = wrap(d);
        const float upper = m_halfDeadAngle - m_rangeAngle;
        if (g > upper)
            return m_maxValue;
        if (g > -m_rangeAngle)
            return m_minValue;
        const float e = d > upper ? d - kTwoPi : (d < -m_halfDeadAngle ? d + kTwoPi : d);
        return e * m_valuePerRadian + m_maxValue;
    }
    const float g = wrap(d);
    const float upper = m_rangeAngle + m_halfDeadAngle;
    if (g > upper)
        return m_minValue;
    if (g > m_rangeAngle)
        return m_maxValue;
    // d is still unwrapped here. With start 4 and range 5, angle 1 gives d = -3, which a full turn
    // brings to about 3.28 along the range.
    const float e = d > upper ? d - kTwoPi : (d < -m_halfDeadAngle ? d + kTwoPi : d);
    return e * m_valuePerRadian + m_minValue;
}

void CKnob::drawBackground(CDrawContext* context) {
    if (!m_background)
        return;
    if (m_transparency)
        m_background->drawTransparent(context, m_size, m_backOffset);
    else
        m_background->draw(context, m_size, m_backOffset);
}

void CKnob::drawHandle(CDrawContext* context) {
    CPoint p;
    valueToPoint(p);
    const CPoint t = m_size.getTopLeft();
    if (m_handleBitmap) {
        const double w = m_handleBitmap->getWidth(), h = m_handleBitmap->getHeight();
        const CRect r(t.x + p.x - w / 2, t.y + p.y - h / 2, t.x + p.x + w / 2, t.y + p.y + h / 2);
        m_handleBitmap->drawTransparent(context, r, CPoint());
        return;
    }
    const CPoint from(t.x + p.x - 1, t.y + p.y);
    const CPoint to(t.x - 1 + m_size.getWidth() / 2, t.y + m_size.getHeight() / 2);
    // The shadow line goes first, so that the handle line, one unit right and up, lies over it.
    context->setFrameColor(m_shadowColor);
    context->moveTo(from);
    context->lineTo(to);
    context->setFrameColor(m_handleColor);
    context->moveTo(CPoint(from.x + 1, from.y - 1));
    context->lineTo(CPoint(to.x + 1, to.y - 1));
}

void CKnob::draw(CDrawContext* context) {
    if (context) {
        drawBackground(context);
        drawHandle(context);
    }
    setDirty(false);
}

int CKnob::onMouseDown(CPoint& where, const int& buttons) {
    // Opened before the default check, so that a reset to the default falls inside an edit too;
    // that path closes it at once.
    beginEdit();
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseEventHandledNoTracking;
    }
    m_pressPoint = where;
    m_startValue = getValue();
    // Differs from a normal press position, so that the closing onMouseMoved call is not skipped
    // as a repeat and the knob turns to the pressed point. Linear mode stores the press point
    // instead, and the press alone changes nothing.
    m_lastPoint = CPoint(-1, -1);
    m_pixelRange = kDragPixels;
    m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
    m_startButtons = buttons;
    m_linearMode = false;
    if ((buttons & kAlt) && (buttons & kLButton)) {
        m_linearMode = true;
        if (buttons & kShift) {
            m_pixelRange = kDragPixels * m_fineFactor;
            m_valuePerPixel = (m_maxValue - m_minValue) / m_pixelRange;
        }
        m_lastPoint = where;
    } else {
        // Seeds the jump test in onMouseMoved with the pressed point's own value, so the first
        // move is accepted.
        m_lastAccepted = pointToValue(CPoint(where.x - m_size.left, where.y - m_size.top));
    }
    return onMouseMoved(where, buttons);
}

int CKnob::onMouseUp(CPoint&, const int&) {
    endEdit();
    return kMouseEventHandled;
}

int CKnob::onMouseMoved(CPoint& where, const int& buttons) {
    if (!(buttons & kLButton) || where == m_lastPoint)
        return kMouseEventHandled;
    m_lastPoint = where;
    if (m_linearMode) {
        // Dragging up and dragging right both raise the value.
        const float d = float((m_pressPoint.y - where.y) + (where.x - m_pressPoint.x));
        if (buttons != m_startButtons) {
            m_pixelRange = kDragPixels * ((buttons & kShift) ? m_fineFactor : 1.0f);
            const float step = (m_maxValue - m_minValue) / m_pixelRange;
            // Rebases the start so the value does not jump when the rate changes. From start 0.3
            // and d = 20, going from 0.01 to 0.001 per pixel moves the start to 0.48, and both
            // give 0.5.
            m_startValue += (m_valuePerPixel - step) * d;
            m_valuePerPixel = step;
            m_startButtons = buttons;
        }
        m_value = m_startValue + d * m_valuePerPixel;
        bounceValue();
    } else {
        const float v = pointToValue(CPoint(where.x - m_size.left, where.y - m_size.top));
        const float half = (m_maxValue - m_minValue) / 2.0f;
        // A leap of more than half the range means the pointer crossed the gap between the ends.
        // With values 0 to 1, going from 0.9 to 0.1 pins the value at 1. m_lastAccepted stays at
        // 0.9, so the knob holds there until the pointer comes back near it.
        if (m_lastAccepted - v > half) {
            m_value = m_maxValue;
        } else if (m_lastAccepted - v < -half) {
            m_value = m_minValue;
        } else {
            m_value = v;
            m_lastAccepted = v;
        }
    }
    if (getValue() != m_oldValue && m_listener)
        m_listener->valueChanged(this);
    if (isDirty())
        setDirty(true);
    return kMouseEventHandled;
}

// Wheel and key steps have no release to end an edit, so each reported change gets its own begin
// and end.
void CKnob::stepValue(float steps) {
    m_value += steps * m_wheelInc;
    bounceValue();
    if (isDirty() && m_listener) {
        beginEdit();
        m_listener->valueChanged(this);
        endEdit();
    }
}

bool CKnob::onWheel(const CPoint&, const float& distance, const int& buttons) {
    if (!m_mouseEnabled)
        return false;
    stepValue((buttons & kShift) ? distance * 0.1f : distance);
    setDirty(true);
    return true;
}

int CKnob::onKeyDown(CKeyCode& key) {
    // Keys count only while this knob has its frame's focus; -1 reports the key as not used.
    if (!m_frame || m_frame->getFocusView() != this)
        return -1;
    float step;
    switch (key.virt) {
    case VKEY_LEFT:
    case VKEY_DOWN:
        step = -1.0f;
        break;
    case VKEY_UP:
    case VKEY_RIGHT:
        step = 1.0f;
        break;
    default:
        return -1;
    }
    stepValue((key.modifier & kModifierShift) ? step * 0.1f : step);
    return 1;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                     double heightOfOneImage, CBitmap* background)
    : CKnob(size, listener, tag, background) {
    // No separate handle is drawn; the handle point only serves to detect changes in isDirty.
    m_inset = 0;
    m_subPixmaps = subPixmaps;
    // Comes after the count is stored, since a non-zero height with a background replaces it by
    // the number of whole images in the bitmap.
    CAnimKnob::setHeightOfOneImage(heightOfOneImage);
}

CAnimKnob::CAnimKnob(const CAnimKnob& other)
    : CKnob(other), IMultiBitmapControl(other), m_lastDrawnHandle(other.m_lastDrawnHandle) {}

bool CAnimKnob::isTypeOf(const char* className) const {
    return nameIs(className, "CAnimKnob") || CKnob::isTypeOf(className);
}

void CAnimKnob::setHeightOfOneImage(const double& height) {
    m_heightOfOneImage = height;
    if (height != 0.0 && m_background)
        m_subPixmaps = int32_t(int16_t(int64_t(m_background->getHeight() / height)));
}

// Expects v from 0 to 1 and returns the top of an image in the strip. With 11 images of height 40,
// 0.37 gives 148, floored to 120, the fourth image.
double CAnimKnob::imageOffsetFor(float v) const {
    if (v < 0.0f || m_subPixmaps < 1 || m_heightOfOneImage <= 0.0)
        return 0.0;
    const double h = m_heightOfOneImage;
    const double total = double(m_subPixmaps - 1) * h;
    const double p = (m_inverse ? 1.0 - double(v) : double(v)) * total;
    // The last image is returned without the division, whose rounding could otherwise fall to the
    // image before.
    if (p >= total)
        return p > total ? total : p;
    return std::floor(p / h) * h;
}

void CAnimKnob::draw(CDrawContext* context) {
    if (context && m_background) {
        const CPoint source(0, imageOffsetFor(getValue()));
        if (m_transparency)
            m_background->drawTransparent(context, m_size, source);
        else
            m_background->draw(context, m_size, source);
    }
    // Recorded even when nothing could be drawn, as the point isDirty compares with.
    valueToPoint(m_lastDrawnHandle);
    setDirty(false);
}

bool CAnimKnob::isDirty() const {
    if (m_dirty)
        return true;
    CPoint p;
    valueToPoint(p);
    // An unmoved handle point means the same value as last drawn, so the base class is asked only
    // after a move.
    if (p == m_lastDrawnHandle)
        return false;
    return CControl::isDirty();
}

} // namespace Tovik
