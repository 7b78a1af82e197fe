// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/scroll_bar.h"

#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/views/view_clock.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cstring>

namespace Tovik {
using ScrollTrack::within;

void CScrollBar::CInfo::create() {
    view = new CScrollBar(*this);
}

CScrollBar::CScrollBar(const CInfo& info)
    : CControl(info), m_orientation(info.orientation), m_scrollSize(info.scrollLeft, 0, 0, 0),
      m_track(ScrollTrack::trackOf(info.size)), m_drawer(info.drawer), m_callback(info.callback) {
    m_mouseEnabled = true;
    m_wheelInc = 0.05f;
    recomputeHandle();
}

void CScrollBar::recomputeHandle() {
    const double own = horizontal() ? m_size.getWidth() : m_size.getHeight();
    const double content = horizontal() ? m_scrollSize.getWidth() : m_scrollSize.getHeight();
    const float fraction = ScrollTrack::handleFraction(own, content);
    setWheelInc(0.25f * fraction);
    const double length = own * double(fraction);
    if (length != m_handleLength) {
        m_handleLength = length;
        setDirty(true);
    }
}

void CScrollBar::setContentSize(const CRect& scrollSize) {
    m_scrollSize = scrollSize;
    recomputeHandle();
    setDirty(true);
}

CRect CScrollBar::getHandleRect() const {
    return ScrollTrack::handleRect(m_track, m_handleLength, m_value, horizontal());
}

void CScrollBar::draw(CDrawContext* context) {
    if (m_drawer != nullptr)
        m_drawer->paintBarBackground(context, m_size, m_orientation, this);
    else
        ScrollTrack::drawPlainBackground(context, m_size, m_colours);
    if (m_handleLength > 0.0) {
        const CRect handle = getHandleRect();
        if (m_drawer != nullptr)
            m_drawer->paintBarHandle(context, handle, m_orientation, this);
        else
            ScrollTrack::drawPlainHandle(context, handle, m_colours);
    }
    setDirty(false);
}

void CScrollBar::setValue(float value) {
    m_value = value;
    bounceValue();
    if (m_callback != nullptr) {
        m_callback->onScrollPosition(this, float(m_value));
    }
    setDirty(true);
}

void CScrollBar::store(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (double(value) != m_value) {
        m_value = value;
        if (m_callback != nullptr) {
            m_callback->onScrollPosition(this, value);
        }
        setDirty(true);
    }
}

void CScrollBar::page(const CPoint& where) {
    const float step = float(m_handleLength) / float(trackLength());
    const CRect handle = getHandleRect();
    const bool backward = horizontal() ? handle.left > where.x : handle.top > where.y;
    store(float(m_value) + (backward ? -step : step));
}

int CScrollBar::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons != kLButton || m_handleLength <= 0.0) {
        return kMouseEventHandledNoTracking;
    }
    m_pressPoint = where;
    m_handleAtPress = getHandleRect();
    m_pressedInHandle = within(m_handleAtPress, where);
    m_tracking = true;
    if (m_pressedInHandle) {
        return onMouseMoved(where, buttons);
    }
    if (!within(m_track, where)) {
        return kMouseEventHandledNoTracking;
    }
    page(where);
    setDirty(true);
    return kMouseEventHandled;
}

int CScrollBar::onMouseMoved(CPoint& where, const int& buttons) {
    if (!m_tracking || (buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    if (m_pressedInHandle) {
        const double grab = along(m_pressPoint) - along(m_handleAtPress.getTopLeft());
        const float span = float(trackLength() - m_handleLength);
        const float value = span > 0.0f ? float(along(where) - grab - trackStart()) / span : 0.0f;
        store(value);
    } else {
        const CPoint previous = m_pressPoint;
        m_pressPoint = where;
        const CRect handle = getHandleRect();
        if (within(m_size, where) && within(handle, previous) && !within(m_handleAtPress, where)) {
            page(where);
        }
    }
    setDirty(true);
    return kMouseEventHandled;
}

int CScrollBar::onMouseUp(CPoint&, const int&) {
    m_tracking = false;
    return kMouseEventHandled;
}

bool CScrollBar::onWheelAxis(const CPoint&, int axis, const float& distance, const int& buttons) {
    const uint32_t now = m_frame != nullptr ? m_frame->getTicks() : viewTicks();
    const uint32_t elapsed = now - m_lastWheelTime;
    m_lastWheelTime = now;
    const double height = m_scrollSize.getHeight();
    if (height > 0.0) {
        // Notches in quick succession scroll up to about fifteen times further than slow ones.
        const float t = float(std::min<uint32_t>(elapsed, 100));
        setWheelInc((100.0f * (100.0f - t) / (100.0f + 5.0f * t) + 7.0f) / float(height));
    }
    if (!m_mouseEnabled) {
        return false;
    }
    const float d = horizontal() && axis == 1 ? -distance : distance;
    const float delta = (buttons & kShift) != 0 ? d * 0.1f * m_wheelInc : d * m_wheelInc;
    m_value -= delta;
    bounceValue();
    if (m_callback != nullptr) {
        m_callback->onScrollPosition(this, float(m_value));
    }
    setDirty(true);
    return true;
}

void CScrollBar::setViewSize(const CRect& rect, bool invalidate) {
    m_track = ScrollTrack::trackOf(rect);
    CControl::setViewSize(rect, invalidate);
}

bool CScrollBar::isTypeOf(const char* className) const {
    return std::strcmp(className, "CScrollBar") == 0 || CControl::isTypeOf(className);
}

} // namespace Tovik
