// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/scroll_view.h"

#include "gui/drawing/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tovik {
namespace {

constexpr float kEaseFraction = 0.3f;

bool overlapsWithEdges(const CRect& a, const CRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

// ---- CScrollContainer

CScrollContainer::CScrollContainer(const CRect& size, const CRect& containerSize, CFrame* frame, CBitmap* background,
                                   IScrollBackgroundPainter* painter)
    : CViewContainer(size, frame, background), m_containerSize(containerSize), m_painter(painter) {}

CScrollContainer::CScrollContainer(const CScrollContainer& other)
    : CViewContainer(other), m_containerSize(other.m_containerSize), m_current(other.m_current) {}

int CScrollContainer::notify(CBaseObject* sender, const char* message) {
    int result = CViewContainer::notify(sender, message);
    if (result == 1) {
        return result;
    }
    for (CView* child : m_children) {
        result = child->notify(sender, message);
        if (result == 1) {
            break;
        }
    }
    return result;
}

void CScrollContainer::moveChild(CView* child, double dx, double dy) {
    CRect area;
    child->getMouseableArea(area);
    CRect r = child->getViewSize();
    r.offset(dx, dy);
    child->setViewSize(r, false);
    // Clicks and drops find a child where it is shown, unless the child placed its area itself.
    CRect after;
    child->getMouseableArea(after);
    if (after == area) {
        area.offset(dx, dy);
        child->setMouseableArea(area);
    }
}

void CScrollContainer::updateScrollOffset() {
    const double x = std::clamp(std::floor(m_current.x), 2 * m_containerSize.left - m_containerSize.right,
                                std::max(m_containerSize.right, 2 * m_containerSize.left - m_containerSize.right));
    const double y =
        std::clamp(std::floor(m_current.y), m_containerSize.top, std::max(m_containerSize.top, m_containerSize.bottom));
    const double dx = x - m_applied.x;
    const double dy = m_applied.y - y;
    if (dx == 0.0 && dy == 0.0) {
        return;
    }
    for (CView* child : m_children)
        moveChild(child, dx, dy);
    m_applied = CPoint(x, y);
    if (m_transparency) {
        setDirty(true);
    }
}

void CScrollContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (context == nullptr) {
        return;
    }
    bool moved = false;
    if (std::trunc(std::fabs(m_target.x - m_current.x)) != 0.0 ||
        std::trunc(std::fabs(m_target.y - m_current.y)) != 0.0) {
        m_current.x += (m_target.x - m_current.x) * kEaseFraction;
        m_current.y += (m_target.y - m_current.y) * kEaseFraction;
        // The ease ends on its target: short of it by less than a pixel, the whole-pixel offset
        // would stop one pixel away when it comes from below.
        if (std::trunc(std::fabs(m_target.x - m_current.x)) == 0.0 &&
            std::trunc(std::fabs(m_target.y - m_current.y)) == 0.0)
            m_current = m_target;
        updateScrollOffset();
        moved = true;
    }
    SavedOffsets saved;
    offsetDrawContext(saved, context);
    CRect oldClip = context->getClipRect();
    const CPoint offset = context->getOffset();
    oldClip.offset(-offset.x, -offset.y);
    CRect local = updateRect;
    local.bound(m_size);
    local.offset(-m_size.left, -m_size.top);
    CRect clipped = local;
    clipped.bound(oldClip);
    context->setClipRect(clipped);

    drawBackgroundRect(context, local);
    for (size_t i = 0; i < m_children.size(); ++i) {
        CView* child = m_children[i];
        if (!isChildInRect(child, local) || !child->isVisibleInParents()) {
            continue;
        }
        CRect area = child->getViewSize();
        area.bound(clipped);
        if (area.getWidth() != 0.0 && area.getHeight() != 0.0) {
            context->setClipRect(area);
            child->drawRect(context, local);
        }
    }
    context->setClipRect(oldClip);
    restoreDrawContext(context, saved);
    // Stay dirty while easing, so the next redraw takes the next step.
    setDirty(moved);
}

bool CScrollContainer::isDirty() const {
    if (m_dirty) {
        return true;
    }
    for (CView* child : m_children) {
        if (!child->isDirty()) {
            continue;
        }
        CRect r = child->getViewSize();
        r.offset(m_size.left, m_size.top);
        if (overlapsWithEdges(r, m_size)) {
            return true;
        }
    }
    return false;
}

bool CScrollContainer::addView(CView* view) {
    const bool added = CViewContainer::addView(view);
    if (added) {
        // Land where the content already there has been moved to.
        moveChild(view, m_applied.x, -m_applied.y);
    }
    return added;
}

void CScrollContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (m_painter != nullptr) {
        CRect moved = rect;
        moved.offset(m_current.x, m_current.y);
        m_painter->drawScrollBackground(context, moved);
    } else {
        CViewContainer::drawBackgroundRect(context, rect);
    }
}

bool CScrollContainer::isTypeOf(const char* className) const {
    return std::strcmp(className, "CScrollContainer") == 0 || CViewContainer::isTypeOf(className);
}

// ---- CScrollView

CScrollView::CScrollView(const CRect& size, const CRect& containerSize, CFrame* frame, int32_t style,
                         double scrollbarWidth, CBitmap* background, IScrollBackgroundPainter* painter)
    : CViewContainer(size, frame, background), m_containerSize(containerSize), m_style(style | kDontDrawFrame) {
    const double w = size.getWidth();
    const double h = size.getHeight();
    const double b = scrollbarWidth;
    CRect inner = (style & kDontDrawFrame) != 0 ? CRect(0, 0, w - 1, h - 1) : CRect(1, 1, w - 2, h - 2);
    if ((style & kHorizontalScrollbar) != 0) {
        const double right = (style & kVerticalScrollbar) != 0 ? w - b + 1 : w;
        m_horizontal = new CScrollViewScrollbar(CRect(0, h - b, right, h), this, 0, CScrollViewScrollbar::kHorizontal,
                                                containerSize);
        inner.bottom = h - b;
    }
    if ((style & kVerticalScrollbar) != 0) {
        const double bottom = m_horizontal != nullptr ? h - b + 1 : h;
        const bool left = (style & kVerticalScrollbarLeft) != 0;
        m_vertical = new CScrollViewScrollbar(left ? CRect(0, 0, b, bottom) : CRect(w - b, 0, w, bottom), this, 1,
                                              CScrollViewScrollbar::kVertical, containerSize);
        if (left) {
            inner.left = b + 1;
        } else {
            inner.right = w - b - 1;
        }
    }
    m_scrollContainer = new CScrollContainer(inner, containerSize, frame, background, painter);
    m_scrollContainer->setTransparency(true);
    if (m_horizontal != nullptr) {
        CViewContainer::addView(m_horizontal, nullptr);
    }
    if (m_vertical != nullptr) {
        CViewContainer::addView(m_vertical, nullptr);
    }
    CViewContainer::addView(m_scrollContainer, nullptr);
}

CScrollView::CScrollView(const CScrollView& other)
    : CViewContainer(other), CControlListener(), m_scrollImmediately(other.m_scrollImmediately),
      m_containerSize(other.m_containerSize), m_style(other.m_style) {
    // The copied children lost their links to this view; make them again from the original's.
    for (CView* child : m_children) {
        child->release();
    }
    m_children.clear();
    if (other.m_horizontal != nullptr) {
        m_horizontal = static_cast<CScrollViewScrollbar*>(other.m_horizontal->newCopy());
        m_horizontal->setListener(this);
        CViewContainer::addView(m_horizontal, nullptr);
    }
    if (other.m_vertical != nullptr) {
        m_vertical = static_cast<CScrollViewScrollbar*>(other.m_vertical->newCopy());
        m_vertical->setListener(this);
        CViewContainer::addView(m_vertical, nullptr);
    }
    if (other.m_scrollContainer != nullptr) {
        m_scrollContainer = static_cast<CScrollContainer*>(other.m_scrollContainer->newCopy());
        CViewContainer::addView(m_scrollContainer, nullptr);
    }
}

int CScrollView::notify(CBaseObject* sender, const char* message) {
    const int result = CViewContainer::notify(sender, message);
    if (result == 1 || m_scrollContainer == nullptr) {
        return result;
    }
    return m_scrollContainer->notify(sender, message);
}

void CScrollView::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    setDirty(false);
}

void CScrollView::setTransparency(bool transparent) {
    m_transparency = transparent;
    if (m_scrollContainer != nullptr) {
        m_scrollContainer->setTransparency(transparent);
    }
}

bool CScrollView::isTypeOf(const char* className) const {
    return std::strcmp(className, "CScrollView") == 0 || CViewContainer::isTypeOf(className);
}

bool CScrollView::addView(CView* view, const CRect& mouseableArea, bool mouseEnabled) {
    return m_scrollContainer != nullptr && m_scrollContainer->addView(view, mouseableArea, mouseEnabled);
}

bool CScrollView::addView(CView* view) {
    return m_scrollContainer != nullptr && m_scrollContainer->addView(view);
}

bool CScrollView::removeView(CView* view, bool withRelease) {
    return m_scrollContainer != nullptr && m_scrollContainer->removeView(view, withRelease);
}

bool CScrollView::removeAll(bool) {
    return m_scrollContainer != nullptr && m_scrollContainer->removeAll(true);
}

bool CScrollView::isChild(const CView* view) const {
    return m_scrollContainer != nullptr && m_scrollContainer->isChild(view);
}

int32_t CScrollView::getNbViews() const {
    return m_scrollContainer != nullptr ? m_scrollContainer->getNbViews() : 0;
}

CView* CScrollView::getView(int32_t index) const {
    return m_scrollContainer != nullptr ? m_scrollContainer->getView(index) : nullptr;
}

const CPoint& CScrollView::getCurrentOffset() const {
    static const CPoint none;
    return m_scrollContainer != nullptr ? m_scrollContainer->currentOffset() : none;
}

void CScrollView::getVisibleRect(CRect& out) const {
    out = m_scrollContainer != nullptr
              ? CRect(0, 0, m_scrollContainer->getViewSize().getWidth(), m_scrollContainer->getViewSize().getHeight())
              : CRect();
}

void CScrollView::getScrollContainerRect(CRect& out) const {
    out = m_scrollContainer != nullptr ? m_scrollContainer->getViewSize() : CRect();
}

void CScrollView::valueChanged(CView* control) {
    if (m_scrollContainer == nullptr || control == nullptr) {
        return;
    }
    auto* bar = static_cast<CScrollViewScrollbar*>(control);
    const float v = bar->getValue();
    const CRect& vs = m_scrollContainer->getViewSize();
    const CRect& cs = m_containerSize;
    CPoint& cur = m_scrollContainer->currentOffset();
    bool immediate = m_scrollImmediately || bar->getChangeReason() == CScrollViewScrollbar::kReasonDrag ||
                     (m_style & kNeverEase) != 0;
    double x = 0.0;
    double y = 0.0;
    switch (bar->getTag()) {
    case 0:
        if (cs.getWidth() > vs.getWidth()) {
            x = std::min(cs.getWidth(), std::trunc(cs.left - (cs.getWidth() - vs.getWidth()) * v));
        } else if (cur.x > 0.0) {
            x = std::min(cs.getWidth(), 0.0);
        } else {
            return;
        }
        y = std::min(cs.getHeight(), cur.y);
        break;
    case 1:
        if (cs.getHeight() > vs.getHeight()) {
            y = std::min(cs.getHeight(), std::trunc(cs.top + (cs.getHeight() - vs.getHeight()) * v));
        } else {
            y = std::min(cs.getHeight(), 0.0);
            immediate = true;
        }
        x = std::min(cs.getWidth(), cur.x);
        break;
    default:
        return;
    }
    m_scrollContainer->targetOffset() = CPoint(x, y);
    if (immediate) {
        cur = CPoint(x, y);
        m_scrollContainer->updateScrollOffset();
    }
    m_scrollContainer->setDirty(true);
}

void CScrollView::resizeBar(CScrollViewScrollbar* bar, bool vertical, const CRect& size, bool keepVisibleArea) {
    if (bar == nullptr) {
        return;
    }
    const auto extent = [vertical](const CRect& r) { return vertical ? r.getHeight() : r.getWidth(); };
    const double oldExtent = extent(bar->getScrollSize());
    const float oldValue = bar->getValue();
    bar->setContentSize(size);
    CRect visible;
    getVisibleRect(visible);
    const double shown = extent(visible);
    const double newExtent = extent(size);
    if (shown > newExtent) {
        bar->setValue(0.0f);
    } else if (keepVisibleArea && newExtent != oldExtent && newExtent != shown) {
        // Keep the scrolled distance in pixels.
        const double value = double(oldValue) * (oldExtent - shown) / (newExtent - shown);
        bar->setValue(float(std::clamp(value, 0.0, 1.0)));
    }
    valueChanged(bar);
}

void CScrollView::resizeContent(const CRect& size, bool keepVisibleArea) {
    m_containerSize = size;
    if (m_scrollContainer != nullptr) {
        m_scrollContainer->containerSizeRef() = size;
        CPoint& cur = m_scrollContainer->currentOffset();
        cur = CPoint(std::min(size.getWidth(), cur.x), std::min(size.getHeight(), cur.y));
        m_scrollContainer->targetOffset() = cur;
        m_scrollContainer->updateScrollOffset();
        m_scrollContainer->setDirty(true);
    }
    resizeBar(m_vertical, true, size, keepVisibleArea);
    resizeBar(m_horizontal, false, size, keepVisibleArea);
}

void CScrollView::scrollTo(const CPoint& offset) {
    if (m_scrollContainer == nullptr) {
        return;
    }
    CPoint& cur = m_scrollContainer->currentOffset();
    cur = CPoint(std::min(m_containerSize.getWidth(), offset.x), std::min(m_containerSize.getHeight(), offset.y));
    m_scrollContainer->targetOffset() = cur;
    m_scrollContainer->updateScrollOffset();
    m_scrollContainer->setDirty(true);
}

void CScrollView::scrollRectIntoView(const CRect& rect) {
    if (m_scrollContainer == nullptr) {
        return;
    }
    const CRect& vs = m_scrollContainer->getViewSize();
    const CPoint cur = m_scrollContainer->currentOffset();
    if (rect.top >= vs.top && rect.bottom <= vs.getHeight() && rect.left >= 0 && rect.right <= vs.getWidth()) {
        return;
    }
    double y = cur.y;
    if (rect.top < vs.top) {
        y = cur.y - (vs.top - rect.top);
    } else if (rect.bottom > vs.getHeight()) {
        y = cur.y + (rect.bottom - vs.getHeight());
    }
    double x = cur.x;
    if (rect.left < 0) {
        x = cur.x - rect.left;
    } else if (rect.right > vs.getWidth() && rect.left != 0) {
        x = cur.x - (rect.right - vs.getWidth());
    }
    if (x == cur.x && y == cur.y) {
        return;
    }
    if (m_vertical != nullptr) {
        const double hidden = m_containerSize.getHeight() - vs.getHeight();
        m_vertical->setValue(hidden > 0 ? barValueFor(std::clamp(y, 0.0, hidden), hidden) : 0.0f);
        valueChanged(m_vertical);
    }
    if (m_horizontal != nullptr) {
        const double hidden = m_containerSize.getWidth() - vs.getWidth();
        m_horizontal->setValue(hidden > 0 ? barValueFor(std::clamp(-x, 0.0, hidden), hidden) : 0.0f);
        valueChanged(m_horizontal);
    }
}

float CScrollView::barValueFor(double distance, double hidden) {
    // The offset is the value's share of the hidden length, cut to whole pixels: a value that a
    // float rounds below the distance would stop a pixel short and leave the rectangle's far edge
    // out of view.
    float value = float(distance / hidden);
    while (value < 1.0f && std::trunc(hidden * double(value)) < distance)
        value = std::nextafter(value, 2.0f);
    return std::min(value, 1.0f);
}

bool CScrollView::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    if (!m_size.pointInside(where)) {
        return false;
    }
    if (CViewContainer::onWheelAxis(where, axis, distance, buttons)) {
        return true;
    }
    const CPoint local = toChildren(where);
    if (m_vertical != nullptr && axis == 1) {
        return m_vertical->onWheelAxis(local, axis, distance, buttons);
    }
    if (m_horizontal != nullptr && (axis == 0 || m_vertical == nullptr)) {
        const float negated = -distance;
        return m_horizontal->onWheelAxis(local, axis, negated, buttons);
    }
    return false;
}

void CScrollView::setViewSize(const CRect& rect, bool invalidate) {
    CViewContainer::setViewSize(rect, invalidate);
    if (m_vertical != nullptr) {
        CRect r = m_vertical->getViewSize();
        r.bottom = r.top + rect.getHeight();
        m_vertical->setViewSize(r, true);
        m_vertical->setContentSize(m_containerSize);
    }
    if (m_scrollContainer != nullptr) {
        CRect r = m_scrollContainer->getViewSize();
        r.right = r.left + rect.getWidth();
        r.bottom = r.top + rect.getHeight();
        m_scrollContainer->setViewSize(r, false);
    }
}

} // namespace Tovik
