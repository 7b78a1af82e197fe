// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/view.h"

#include "gui/drawing/bitmap.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/views/view_container.h"

#include <cstring>

namespace Tovik {

const char* const kMsgCheckIfViewContainer = "kMsgCheckIfViewContainer";

CView::CView(const CRect& size) : m_size(size), m_mouseableArea(size) {}

CView::CView(const CView& other)
    : CBaseObject(), m_size(other.m_size), m_mouseableArea(other.m_mouseableArea), m_mouseEnabled(other.m_mouseEnabled),
      m_transparency(other.m_transparency), m_wantsFocus(other.m_wantsFocus), m_wheelEnabled(other.m_wheelEnabled),
      m_background(other.m_background) {
    if (m_background)
        m_background->addRef();
    for (const Attribute* a = other.m_attributes.get(); a; a = a->next.get())
        setAttribute(a->id, a->size, a->data.get());
}

CView::~CView() {
    if (m_background)
        m_background->release();
    // Unlink iteratively so a long attribute list cannot exhaust the stack.
    while (m_attributes)
        m_attributes = std::move(m_attributes->next);
}

void CView::draw(CDrawContext* context) {
    if (m_background) {
        if (m_transparency)
            m_background->drawTransparent(context, m_size, CPoint());
        else
            m_background->draw(context, m_size, CPoint());
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) {
    draw(context);
}

bool CView::isInUpdateRect(const CRect& r) const {
    return !(m_size.left > r.right || r.left > m_size.right || m_size.top > r.bottom || m_size.bottom < r.top);
}

void CView::setDirty(bool dirty) {
    m_dirty = dirty;
    if (dirty && m_frame) {
        CRect visible;
        getVisibleSize(visible);
        rectToAncestor(m_frame, this, visible);
        m_frame->addDirtyRect(visible);
    }
}

void CView::invalidateRect(const CRect& rect) {
    if (!m_attached || !m_visible)
        return;
    if (m_parent)
        m_parent->invalidateRect(rect);
    else if (m_frame)
        m_frame->invalidateRect(rect);
}

void CView::setVisible(bool visible) {
    m_visible = visible;
    setDirty(true);
}

void CView::setActive(bool active) {
    m_active = active;
    setDirty(true);
}

int CView::onMouseDown(CPoint&, const int&) {
    return 0;
}
int CView::onMouseUp(CPoint&, const int&) {
    return 0;
}
int CView::onMouseMoved(CPoint&, const int&) {
    return 0;
}
int CView::onMouseEntered(CPoint&, const int&) {
    return 0;
}
int CView::onMouseExited(CPoint&, const int&) {
    return 0;
}

bool CView::hitTest(const CPoint& where, const int&) const {
    return where.x >= m_mouseableArea.left && where.x <= m_mouseableArea.right && where.y >= m_mouseableArea.top &&
           where.y <= m_mouseableArea.bottom;
}

bool CView::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    if (axis != 0)
        return onWheel(where, distance, buttons);
    const float reversed = -distance;
    return onWheel(where, reversed, buttons);
}

bool CView::onWheel(const CPoint&, const float&, const int&) {
    return false;
}
bool CView::onDrop(CDragContainer*, const CPoint&) {
    return false;
}
void CView::onDragEnter(CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDragContainer*, const CPoint&) {}
int CView::onKeyDown(CKeyCode&) {
    return -1;
}
int CView::onKeyUp(CKeyCode&) {
    return -1;
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    if (m_frame && invalidate) {
        CRect old;
        getVisibleSize(old);
        rectToAncestor(m_frame, this, old);
        m_frame->addDirtyRect(old);
    }
    m_size = rect;
    if (invalidate)
        setDirty(true);
}

CViewContainer* CView::parentContainer() const {
    return m_parent && m_parent->isTypeOf("CViewContainer") ? static_cast<CViewContainer*>(m_parent) : nullptr;
}

void CView::getVisibleSize(CRect& out) const {
    if (CViewContainer* parent = parentContainer())
        parent->getVisibleRectOfChild(out, m_size);
    else if (m_frame && static_cast<const CView*>(m_frame) != this)
        m_frame->getVisibleRectOfChild(out, m_size);
    else if (m_frame)
        out = m_size;
    else
        out = CRect();
}

CPoint& CView::frameToLocal(CPoint& point) const {
    if (CViewContainer* parent = parentContainer())
        return parent->frameToLocal(point);
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const {
    if (CViewContainer* parent = parentContainer())
        return parent->localToFrame(point);
    return point;
}

void CView::setBackground(CBitmap* bitmap) {
    if (m_background)
        m_background->release();
    m_background = bitmap;
    if (m_background)
        m_background->addRef();
    setDirty(true);
}

bool CView::removed(CView*) {
    if (!m_attached)
        return false;
    if (m_frame)
        m_frame->onViewRemoved(this);
    m_parent = nullptr;
    setFrame(nullptr);
    m_attached = false;
    return true;
}

bool CView::attached(CView* parent) {
    if (m_attached)
        return false;
    m_parent = parent;
    if (parent)
        setFrame(parent->getFrame());
    m_attached = true;
    return true;
}

void CView::setFrame(CFrame* frame) {
    m_frame.reset(frame);
}

CTovikaneEditor* CView::getEditor() const {
    return m_frame ? m_frame->getEditor() : nullptr;
}

bool CView::nameIs(const char* className, const char* own) {
    return className && std::strcmp(className, own) == 0;
}

bool CView::isTypeOf(const char* className) const {
    return nameIs(className, "CView");
}

float CView::getSampleRate() const {
    CTovikaneEditor* editor = getEditor();
    return editor ? editor->getSampleRate() : 44100.0f;
}

bool CView::isVisibleInParents() const {
    if (!m_parent)
        return m_visible;
    if (!m_visible)
        return false;
    CRect inside = m_size;
    inside.bound(CRect(0, 0, m_parent->getViewSize().getWidth(), m_parent->getViewSize().getHeight()));
    if (inside.isEmpty())
        return false;
    return m_parent->isVisibleInParents();
}

void CView::rectToAncestor(const CView* ancestor, const CView* view, CRect& rect) {
    for (const CView* p = view ? view->getParentView() : nullptr; p && p != ancestor; p = p->getParentView())
        rect.offset(p->getViewSize().left, p->getViewSize().top);
}

bool CView::setAttribute(int32_t id, int32_t size, const void* data) {
    if (size < 0 || (size > 0 && !data))
        return false;
    Attribute* entry = nullptr;
    std::unique_ptr<Attribute>* tail = &m_attributes;
    for (; *tail; tail = &(*tail)->next)
        if ((*tail)->id == id) {
            entry = tail->get();
            break;
        }
    if (!entry) {
        *tail = std::make_unique<Attribute>();
        entry = tail->get();
        entry->id = id;
    }
    if (size > entry->capacity) {
        entry->data = std::make_unique<uint8_t[]>(size_t(size));
        entry->capacity = size;
    }
    if (size > 0)
        std::memcpy(entry->data.get(), data, size_t(size));
    entry->size = size;
    return true;
}

bool CView::getAttribute(int32_t id, int32_t capacity, void* data, int32_t& size) const {
    for (const Attribute* a = m_attributes.get(); a; a = a->next.get())
        if (a->id == id) {
            if (a->size > capacity || (a->size > 0 && !data))
                return false;
            if (a->size > 0)
                std::memcpy(data, a->data.get(), size_t(a->size));
            size = a->size;
            return true;
        }
    return false;
}

} // namespace Tovik
