// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/scroll_view_scrollbar.h"

#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/views/view_clock.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cstring>

namespace Tovik {
namespace {

using ScrollTrack::within;

CRect atOrigin(const CRect& r) {
    return CRect(0, 0, r.getWidth(), r.getHeight());
}

} // namespace

CScrollViewScrollbar::CScrollViewScrollbar(const CRect& size, CControlListener* listener, int32_t tag,
                                           int32_t direction, const CRect& scrollSize)
    : CControl(size, listener, tag), m_direction(direction), m_scrollSize(scrollSize), m_track(ScrollTrack::trackOf(size)) {
    m_wheelInc = 0.05f;
    recomputeHandle();
}

CScrollViewScrollbar::CScrollViewScrollbar(const CScrollViewScrollbar& other)
    : CControl(other), CTimerObject(), m_direction(other.m_direction), m_scrollSize(other.m_scrollSize),
      m_track(other.m_track), m_extraFactor(other.m_extraFactor), m_handleLength(other.m_handleLength),
      m_colours(other.m_colours), m_drawer(other.m_drawer) {
    recomputeHandle();
}

CScrollViewScrollbar::~CScrollViewScrollbar() {
    stopTimer(this);
}

void CScrollViewScrollbar::recomputeHandle() {
    const double own = horizontal() ? m_size.getWidth() : m_size.getHeight();
    const double content = horizontal() ? m_scrollSize.getWidth() : m_scrollSize.getHeight();
    double length = own * double(ScrollTrack::handleFraction(own, content));
    if (length != m_handleLength) {
        // A handle too short to grab is drawn at a size the pointer can hit.
        if (length > 0.0 && length < kMinimumHandle) {
            length = kMinimumHandle;
        }
        m_handleLength = length;
        setDirty(true);
    }
}

void CScrollViewScrollbar::setContentSize(const CRect& scrollSize) {
    m_scrollSize = atOrigin(scrollSize);
    recomputeHandle();
    setDirty(true);
}

CRect CScrollViewScrollbar::getHandleRect() const {
    return ScrollTrack::handleRect(m_track, m_handleLength, m_value, horizontal());
}

void CScrollViewScrollbar::draw(CDrawContext* context) {
    if (m_drawer != nullptr)
        m_drawer->paintBarBackground(context, m_size, m_direction, this);
    else
        ScrollTrack::drawPlainBackground(context, m_size, m_colours);
    if (m_handleLength > 0.0) {
        const CRect handle = getHandleRect();
        if (m_drawer != nullptr)
            m_drawer->paintBarHandle(context, handle, m_direction, this);
        else
            ScrollTrack::drawPlainHandle(context, handle, m_colours);
    }
    setDirty(false);
}

void CScrollViewScrollbar::report(int32_t reason) {
    if (m_listener != nullptr) {
        m_changeReason = reason;
        m_listener->valueChanged(this);
        m_changeReason = kReasonNone;
    }
}

void CScrollViewScrollbar::pageStep() {
    const CRect handle = getHandleRect();
    if (m_repeating && (!within(m_size, m_mousePoint) || within(handle, m_mousePoint))) {
        return;
    }
    const bool backward = horizontal() ? handle.left > m_mousePoint.x : handle.top > m_mousePoint.y;
    const float step = float(m_handleLength) / float(trackLength());
    const float value = std::clamp(float(m_value) + (backward ? -step : step), 0.0f, 1.0f);
    if (double(value) != m_value) {
        m_value = value;
        report(kReasonPage);
        setDirty(true);
    }
}

int CScrollViewScrollbar::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons != kLButton || m_handleLength <= 0.0) {
        return kMouseEventHandledNoTracking;
    }
    m_mousePoint = where;
    m_handleAtPress = getHandleRect();
    m_pressedInHandle = within(m_handleAtPress, where);
    if (m_pressedInHandle) {
        m_tracking = true;
        setDirty(true);
        return kMouseEventHandled;
    }
    if (!within(m_track, where)) {
        return kMouseEventHandledNoTracking;
    }
    pageStep();
    m_repeating = true;
    startTimer(this, kFirstRepeatMs, false);
    return kMouseEventHandled;
}

void CScrollViewScrollbar::onTimer(int) {
    pageStep();
    startTimer(this, kRepeatMs, false);
}

int CScrollViewScrollbar::onMouseMoved(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventHandled;
    }
    if (m_repeating) {
        // The timer pages toward where the pointer is now.
        m_mousePoint = where;
    }
    if (!m_tracking) {
        return kMouseEventHandled;
    }
    const double grab = along(m_mousePoint) - along(m_handleAtPress.getTopLeft());
    const float span = float(trackLength() - m_handleLength);
    const float value = std::clamp(span > 0.0f ? float(along(where) - grab - trackStart()) / span : 0.0f, 0.0f, 1.0f);
    if (double(value) != m_value) {
        m_value = value;
        report(kReasonDrag);
    }
    setDirty(true);
    return kMouseEventHandled;
}

int CScrollViewScrollbar::onMouseUp(CPoint&, const int&) {
    m_tracking = false;
    stopTimer(this);
    m_repeating = false;
    m_pressedInHandle = false;
    setDirty(true);
    return kMouseEventHandled;
}

bool CScrollViewScrollbar::onWheelAxis(const CPoint&, int axis, const float& distance, const int& buttons) {
    if (!m_mouseEnabled) {
        return false;
    }
    const uint32_t now = m_frame != nullptr ? m_frame->getTicks() : viewTicks();
    const uint32_t elapsed = now - m_lastWheelTime;
    m_lastWheelTime = now;
    const double longer =
        m_scrollSize.getWidth() > m_scrollSize.getHeight() ? m_scrollSize.getWidth() : m_scrollSize.getHeight();
    if (longer > 0.0) {
        const float a = (100.0f - float(std::min<uint32_t>(elapsed, 100))) / 100.0f;
        setWheelInc((200.0f * 3.0f * a / (2.0f * a + 1.0f) + 14.0f) / float(longer) * m_wheelSpeed);
    }
    const float d = horizontal() && axis == 1 ? -distance : distance;
    const float delta = (buttons & kShift) != 0 ? d * 0.1f * m_wheelInc : d * m_wheelInc;
    m_value -= delta;
    bounceValue();
    if (m_listener != nullptr) {
        report(kReasonWheel);
    } else {
        m_changeReason = kReasonWheel;
    }
    setDirty(true);
    return true;
}

void CScrollViewScrollbar::setViewSize(const CRect& rect, bool invalidate) {
    m_track = ScrollTrack::trackOf(rect);
    CControl::setViewSize(rect, invalidate);
    setMouseableArea(rect);
}

bool CScrollViewScrollbar::isTypeOf(const char* className) const {
    return std::strcmp(className, "CScrollViewScrollbar") == 0 || CControl::isTypeOf(className);
}

} // namespace Tovik
