// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/view_container.h"

#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/control_listener.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

// Passes drawing, input, focus and invalidation between a parent and an ordered list of children.
// Points and rectangles arrive in the parent's space and are shifted by the container's top-left
// corner before the children see them; invalidated rectangles go the opposite way, up to the
// frame. Three plain pointers remember the child under the mouse, the one tracking the button and
// the one under a drag, and removeView and removeAll clear them when children leave. Children can
// be added before the container is attached; attached then passes the frame down the tree.
CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size) {
    setFrame(frame);
    setBackground(background);
}

// Children are duplicated with newCopy, not shared. The pointers for mouse and drag tracking start
// null, because those of the source refer to its own children.
CViewContainer::CViewContainer(const CViewContainer& other)
    : CView(other), m_backgroundColor(other.m_backgroundColor), m_backgroundOffset(other.m_backgroundOffset),
      m_backgroundRightEnd(other.m_backgroundRightEnd), m_mode(other.m_mode) {
    for (CView* child : other.m_children) {
        CView* copy = child->newCopy();
        if (!copy)
            continue;
        // A view that is already attached belongs to another container, the same rule addView
        // applies.
        if (copy->isAttached())
            continue;
        m_children.push_back(copy);
    }
}

// Gives up the references taken over by addView. Inside a destructor this call runs this class's
// removeAll, even if a subclass overrides it.
CViewContainer::~CViewContainer() {
    removeAll(true);
}

int CViewContainer::notify(CBaseObject* sender, const char* message) {
    // Compares the pointer, not the text, so the sender has to pass this very constant.
    if (message == kMsgCheckIfViewContainer)
        return 1;
    int result = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        // An answer other than 1 is overwritten by the next child's, so without a taker the caller
        // gets the last child's answer, or 0 when there are no children.
        result = m_children[i]->notify(sender, message);
        if (result == 1)
            break;
    }
    return result;
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, CRect(0, 0, m_size.getWidth(), m_size.getHeight()).offset(m_size.left, m_size.top));
}

void CViewContainer::offsetDrawContext(SavedOffsets& saved, CDrawContext* context) const {
    saved.offset = context->getOffset();
    saved.globalOffset = context->getGlobalOffset();
    // Rounded down so that children start at whole coordinates: a left edge of 10.6 adds 10, and
    // one of -0.5 adds -1.
    const double dx = std::floor(m_size.left);
    const double dy = std::floor(m_size.top);
    context->setOffset(CPoint(saved.offset.x + dx, saved.offset.y + dy));
    context->setGlobalOffset(CPoint(saved.globalOffset.x + dx, saved.globalOffset.y + dy));
}

void CViewContainer::restoreDrawContext(CDrawContext* context, const SavedOffsets& saved) {
    context->setOffset(saved.offset);
    context->setGlobalOffset(saved.globalOffset);
}

// updateRect is in the parent's space. The context's clip and offsets are changed on the way and
// put back before returning.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!context)
        return;
    SavedOffsets saved;
    offsetDrawContext(saved, context);
    // The clip is stored with the offset added; bring it into children space.
    CRect oldClip = context->getClipRect();
    // With a corner at (20, 10) and no earlier offset, a clip of (0, 0, 100, 100) becomes (-20,
    // -10, 80, 90). An update rectangle of (20, 10, 60, 50) becomes (0, 0, 40, 40), which lies
    // inside that clip and stays whole.
    const CPoint offset = context->getOffset();
    oldClip.offset(-offset.x, -offset.y);
    CRect local = updateRect;
    local.offset(-m_size.left, -m_size.top);
    CRect clipped = local;
    clipped.bound(oldClip);
    context->setClipRect(clipped);

    drawBackgroundRect(context, local);

    for (size_t i = 0; i < m_children.size(); ++i) {
        CView* child = m_children[i];
        if (!isChildInRect(child, local))
            continue;
        CRect area = child->getViewSize();
        // Keeps the child from painting outside its own rectangle or outside the area being
        // redrawn.
        area.bound(clipped);
        if (area.getWidth() != 0.0 && area.getHeight() != 0.0) {
            context->setClipRect(area);
            child->drawRect(context, clipped);
        }
    }
    // Has to come before restoreDrawContext: oldClip was converted to children space and is only
    // right while the shifted offset is in force.
    context->setClipRect(oldClip);
    restoreDrawContext(context, saved);
    setDirty(false);
}

// rect is in children space, so the context must already carry this container's offset, as it does
// when drawRect calls.
void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (m_background) {
        CRect oldClip = context->getClipRect();
        const CPoint offset = context->getOffset();
        oldClip.offset(-offset.x, -offset.y);
        CRect clip = rect;
        clip.bound(oldClip);
        context->setClipRect(clip);
        const auto paint = [&](const CRect& destination, const CPoint& from) {
            if (m_transparency)
                m_background->drawTransparent(context, destination, from);
            else
                m_background->draw(context, destination, from);
        };
        const double width = m_size.getWidth(), height = m_size.getHeight();
        if (getShownBackgroundWidth() >= m_background->getWidth()) {
            paint(CRect(0, 0, width, height), m_backgroundOffset);
        } else {
            // For a picture 300 wide, a container 200 wide and a right end of 20, cut is 180: the
            // first part fills 0 to 180 from the picture's left, the second fills 180 to 200 from
            // picture column 280.
            const double cut = width - m_backgroundRightEnd;
            paint(CRect(0, 0, cut, height), m_backgroundOffset);
            paint(CRect(cut, 0, width, height),
                  CPoint(m_background->getWidth() - m_backgroundRightEnd, m_backgroundOffset.y));
        }
        context->setClipRect(oldClip);
    } else if (!m_transparency) {
        // Reached only without a picture. A transparent container skips the fill and leaves what
        // was drawn beneath it.
        context->setFillColor(m_backgroundColor);
        context->setFrameColor(m_backgroundColor);
        context->drawRect(rect, 2);
    }
}

double CViewContainer::getShownBackgroundWidth() const {
    if (m_background == nullptr)
        return 0;
    const double picture = m_background->getWidth(), width = m_size.getWidth();
    // Any of these cases means the picture is drawn in one piece. A picture of 300 in a container
    // of 200 gives 300 with a right end of 0 or 200, but 200 with a right end of 20.
    if (m_backgroundRightEnd <= 0 || picture <= width || m_backgroundRightEnd >= width)
        return picture;
    return width;
}

bool CViewContainer::isDirty() const {
    if (m_dirty)
        return true;
    const CRect area(0, 0, m_size.getWidth(), m_size.getHeight());
    for (CView* child : m_children) {
        if (!child->isDirty() || !child->isVisibleInParents())
            continue;
        // A dirty child counts only if some of it lies within the container, since nothing else of
        // it could be painted.
        CRect overlap = child->getViewSize();
        overlap.bound(area);
        if (overlap.getWidth() != 0.0 && overlap.getHeight() != 0.0)
            return true;
    }
    return false;
}

// The rectangle is in the parent's space. A frame without a parent stops here, because m_frame
// would hand the rectangle back to the same object.
void CViewContainer::invalidateInParent(const CRect& rect) {
    if (m_parent)
        m_parent->invalidateRect(rect);
    else if (m_frame && static_cast<const void*>(m_frame) != static_cast<const void*>(this))
        m_frame->invalidateRect(rect);
}

void CViewContainer::invalidateRect(const CRect& rect) {
    if (!m_visible)
        return;
    CRect r = rect;
    // For a container at (20, 10, 120, 60), a child rectangle of (90, 0, 150, 20) becomes (110,
    // 10, 170, 30) and is cut to (110, 10, 120, 30). Each container on the way up cuts again.
    r.offset(m_size.left, m_size.top);
    r.bound(m_size);
    if (!r.isEmpty())
        invalidateInParent(r);
}

void CViewContainer::setVisible(bool visible) {
    // Each child gets the same value, so one that was hidden on its own is told to show again
    // along with the container.
    setChildrenVisible(visible);
    CView::setVisible(visible);
}

bool CViewContainer::takesInput(const CView* child, const CPoint& local) {
    return child->isVisibleInParents() && child->getMouseEnabled() && child->hitTest(local) && child->getActive();
}

int CViewContainer::onMouseDown(CPoint& where, const int& buttons) {
    if (m_children.empty())
        return kMouseEventNotHandled;
    const CPoint local = toChildren(where);
    for (size_t i = m_children.size(); i-- > 0;) {
        // A child's handler may have removed views, so the index is checked against the current
        // size before it is used.
        if (i >= m_children.size())
            continue;
        CView* child = m_children[i];
        if (!takesInput(child, local))
            continue;
        // True when any of bits 4 to 7 is set, as in 0x11 but not in 0x0F or 0x100. The control's
        // listener is asked first, and a non-zero answer ends the click before the child sees it.
        if ((buttons & 0xFF) > 15 && child->isTypeOf("CControl")) {
            if (CControlListener* listener = controlListenerOf(child))
                if (listener->controlModifierClicked(child, buttons) != 0)
                    return kMouseEventHandled;
        }
        // The handler takes the point by reference and may change it, so each child gets a fresh
        // copy.
        CPoint p = local;
        const int result = child->onMouseDown(p, buttons);
        // Only this result makes the child the receiver of later moves and of the release. The
        // no-tracking result also ends the search but leaves m_mouseDownView as it was.
        if (result == kMouseEventHandled) {
            m_mouseDownView = child;
            return result;
        }
        if (result == kMouseEventHandledNoTracking)
            return result;
    }
    return kMouseEventNotHandled;
}

int CViewContainer::onMouseUp(CPoint& where, const int& buttons) {
    if (!m_mouseDownView)
        return kMouseEventNotHandled;
    CView* view = m_mouseDownView;
    CPoint local = toChildren(where);
    // Goes to the child that took the press without a new hit test, so it learns of the release
    // even when the pointer has moved off it.
    view->onMouseUp(local, buttons);
    m_mouseDownView = nullptr;
    return kMouseEventHandled;
}

// Looks at direct children only; a nested container does the same for its own children when it is
// entered or moved over.
void CViewContainer::trackMouseOver(const CPoint& local, const int& buttons) {
    CView* under = getViewAt(local, false);
    if (under == m_mouseOverView)
        return;
    CPoint p = local;
    if (m_mouseOverView)
        m_mouseOverView->onMouseExited(p, buttons);
    // Recorded before the enter call, so that the new child already counts as the one under the
    // mouse while its handler runs.
    m_mouseOverView = under;
    p = local;
    if (under)
        under->onMouseEntered(p, buttons);
}

int CViewContainer::onMouseMoved(CPoint& where, const int& buttons) {
    const CPoint local = toChildren(where);
    int result = kMouseEventNotHandled;
    bool taken = false;
    // The child tracking the button gets the move first, wherever the pointer is. The others are
    // searched only if it does not handle the move.
    if (m_mouseDownView) {
        CPoint p = local;
        if (m_mouseDownView->onMouseMoved(p, buttons) == kMouseEventHandled) {
            result = kMouseEventHandled;
            taken = true;
        }
    }
    if (!taken) {
        for (size_t i = m_children.size(); i-- > 0;) {
            if (i >= m_children.size())
                continue;
            CView* child = m_children[i];
            if (!takesInput(child, local))
                continue;
            CPoint p = local;
            if (child->onMouseMoved(p, buttons) == kMouseEventHandled) {
                result = kMouseEventHandled;
                break;
            }
        }
    }
    // Runs even when a child took the move, so enter and exit calls keep up while a button is
    // held.
    trackMouseOver(local, buttons);
    return result;
}

int CViewContainer::onMouseEntered(CPoint& where, const int& buttons) {
    trackMouseOver(toChildren(where), buttons);
    return 1;
}

int CViewContainer::onMouseExited(CPoint& where, const int& buttons) {
    if (m_mouseOverView) {
        CView* view = m_mouseOverView;
        // Cleared before the call so that a nested call from the handler cannot make the same
        // child exit twice.
        m_mouseOverView = nullptr;
        view->onMouseExited(where, buttons);
    }
    return 0;
}

bool CViewContainer::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    if (m_children.empty())
        return false;
    const CPoint local = toChildren(where);
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size())
            continue;
        CView* child = m_children[i];
        if (!takesInput(child, local) || !child->getWheelEnabled())
            continue;
        if (child->onWheelAxis(local, axis, distance, buttons)) {
            m_mouseDownView = child;
            return true;
        }
    }
    return false;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    return onWheelAxis(where, 1, distance, buttons);
}

void CViewContainer::onDragEnter(CDragContainer* drag, const CPoint& where) {
    if (!m_frame)
        return;
    const CPoint local = toChildren(where);
    // A child still recorded from before gets its leave call first, which keeps enter and leave
    // calls paired.
    if (m_dragOverView)
        m_dragOverView->onDragLeave(drag, local);
    m_dragOverView = getViewAt(local, false);
    if (m_dragOverView)
        m_dragOverView->onDragEnter(drag, local);
}

void CViewContainer::onDragMove(CDragContainer* drag, const CPoint& where) {
    if (!m_frame)
        return;
    const CPoint local = toChildren(where);
    CView* under = getViewAt(local, false);
    // Crossing to another child sends leave and enter but no move; onDragMove goes only to a child
    // that was already under the drag.
    if (under != m_dragOverView) {
        if (m_dragOverView)
            m_dragOverView->onDragLeave(drag, local);
        m_dragOverView = under;
        if (under)
            under->onDragEnter(drag, local);
    } else if (m_dragOverView) {
        m_dragOverView->onDragMove(drag, local);
    }
}

void CViewContainer::onDragLeave(CDragContainer* drag, const CPoint& where) {
    if (!m_frame)
        return;
    if (m_dragOverView) {
        CView* view = m_dragOverView;
        m_dragOverView = nullptr;
        view->onDragLeave(drag, toChildren(where));
    }
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where) {
    if (!m_frame)
        return false;
    const CPoint local = toChildren(where);
    CView* under = getViewAt(local, false);
    if (under != m_dragOverView && m_dragOverView)
        m_dragOverView->onDragLeave(drag, local);
    m_dragOverView = under;
    if (!under)
        return false;
    const bool result = under->onDrop(drag, local);
    // The drop handler may have removed the child, and then forgetChild has cleared this pointer.
    // The comparison keeps the leave call from reaching a view that is gone.
    if (m_dragOverView == under) {
        m_dragOverView = nullptr;
        under->onDragLeave(drag, local);
    }
    return result;
}

int CViewContainer::onKeyDown(CKeyCode& key) {
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size())
            continue;
        const int result = m_children[i]->onKeyDown(key);
        // -1 means the key was not used; any other value ends the search and goes back to the
        // caller.
        if (result != -1)
            return result;
    }
    return -1;
}

int CViewContainer::onKeyUp(CKeyCode& key) {
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size())
            continue;
        const int result = m_children[i]->onKeyUp(key);
        if (result != -1)
            return result;
    }
    return -1;
}

void CViewContainer::setViewSize(const CRect& rect, bool invalidate) {
    CView::setViewSize(rect, invalidate);
    // Follows the base call so that the children adjust to the new rectangle, and nested
    // containers pass the news further down.
    parentSizeChanged();
}

void CViewContainer::parentSizeChanged() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->parentSizeChanged();
}

// Changes the caller's point in place. With a left edge of 20 inside a parent at 30, x = 100
// becomes 80 and then 50; localToFrame takes 50 back to 100.
CPoint& CViewContainer::frameToLocal(CPoint& point) const {
    point.offset(-m_size.left, -m_size.top);
    if (CViewContainer* parent = parentContainer())
        return parent->frameToLocal(point);
    return point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const {
    point.offset(m_size.left, m_size.top);
    if (CViewContainer* parent = parentContainer())
        return parent->localToFrame(point);
    return point;
}

void CViewContainer::loseFocus() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->loseFocus();
}

void CViewContainer::takeFocus() {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->takeFocus();
}

bool CViewContainer::removed(CView* parent) {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->removed(this);
    return CView::removed(parent);
}

bool CViewContainer::attached(CView* parent) {
    // A repeated call stops here, so the children are not attached a second time.
    if (m_attached)
        return false;
    // The frame must be set before the loop, because each child container fetches it from this one
    // through getFrame.
    if (parent)
        setFrame(parent->getFrame());
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->attached(this);
    return CView::attached(parent);
}

bool CViewContainer::isTypeOf(const char* className) const {
    return nameIs(className, "CViewContainer") || CView::isTypeOf(className);
}

bool CViewContainer::addView(CView* view, CView* before) {
    if (!view || view->isAttached())
        return false;
    auto at = std::find(m_children.begin(), m_children.end(), before);
    // A null before appends. So does one that is not in the list, since the search then returns
    // the end.
    m_children.insert(before ? at : m_children.end(), view);
    // Until the container itself is attached the view is only listed; attached reaches it later.
    if (m_attached) {
        view->attached(this);
        view->setDirty(true);
    }
    return true;
}

bool CViewContainer::addView(CView* view, const CRect& mouseableArea, bool mouseEnabled) {
    // A refused view keeps its mouse settings unchanged.
    if (!addView(view))
        return false;
    view->setMouseEnabled(mouseEnabled);
    view->setMouseableArea(mouseableArea);
    return true;
}

bool CViewContainer::addView(CView* view) {
    return addView(view, nullptr);
}

// These pointers hold no reference of their own, so this has to run before the view is released.
void CViewContainer::forgetChild(CView* view) {
    if (m_mouseOverView == view)
        m_mouseOverView = nullptr;
    if (m_mouseDownView == view)
        m_mouseDownView = nullptr;
    if (m_dragOverView == view)
        m_dragOverView = nullptr;
}

bool CViewContainer::removeView(CView* view, bool withRelease) {
    forgetChild(view);
    auto at = std::find(m_children.begin(), m_children.end(), view);
    if (!view || at == m_children.end())
        return false;
    // Taken out of the list before removed is called, so that code run from there no longer finds
    // the view here.
    m_children.erase(at);
    if (m_attached)
        view->removed(this);
    // With false, the reference given to addView passes to the caller.
    if (withRelease)
        view->release();
    return true;
}

bool CViewContainer::removeAll(bool withRelease) {
    std::vector<CView*> children;
    // Emptying the member first means that calls made from removed or release see an empty
    // container and cannot disturb the loop.
    children.swap(m_children);
    m_mouseOverView = m_mouseDownView = m_dragOverView = nullptr;
    for (CView* child : children) {
        if (m_attached)
            child->removed(this);
        if (withRelease)
            child->release();
    }
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return view && std::find(m_children.begin(), m_children.end(), view) != m_children.end();
}

CView* CViewContainer::getView(int32_t index) const {
    return index >= 0 && size_t(index) < m_children.size() ? m_children[size_t(index)] : nullptr;
}

// where is already in children space, unlike in getContainerAt, which converts a point from the
// parent's space. Children with the mouse disabled are found too.
CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    if (!m_frame || !m_visible)
        return nullptr;
    for (size_t i = m_children.size(); i-- > 0;) {
        CView* child = m_children[i];
        if (!child->isVisibleInParents() || !child->hitTest(where, -1))
            continue;
        if (deep && child->isTypeOf("CViewContainer")) {
            auto* inner = static_cast<CViewContainer*>(child);
            // The topmost container decides the result: if none of its children is at the point,
            // the answer is null and views beneath it are not tried.
            return inner->getViewAt(inner->toChildren(where), true);
        }
        return child;
    }
    return nullptr;
}

CViewContainer* CViewContainer::getContainerAt(const CPoint& where, bool deep) {
    if (!m_frame)
        return nullptr;
    const CPoint local = toChildren(where);
    for (size_t i = m_children.size(); i-- > 0;) {
        CView* child = m_children[i];
        const CRect& area = child->mouseableAreaRef();
        // All four edges count as inside, so an area from 0 to 10 accepts x = 10.
        if (!child->isVisibleInParents() || local.x < area.left || local.x > area.right || local.y < area.top ||
            local.y > area.bottom)
            continue;
        if (deep && child->isTypeOf("CViewContainer"))
            return static_cast<CViewContainer*>(child)->getContainerAt(local, true);
        // The topmost hit is a plain view, or deep is off, so this container is the answer, just
        // as when no child is hit.
        return this;
    }
    return this;
}

void CViewContainer::setBackgroundColor(const CColor& color) {
    m_backgroundColor = color;
    setDirty(true);
}

bool CViewContainer::advanceNextFocusView(CView* current, bool reverse) {
    if (m_children.empty())
        return false;
    // Works on a copy so that a change to the list during the search cannot shift the indices.
    const std::vector<CView*> children = m_children;
    const size_t n = children.size();
    // With children A, B, C and current B, the search starts at C, or at A in reverse. It does not
    // wrap round. A current view that is not a direct child is ignored and the search begins at
    // the first candidate.
    bool skipping = current != nullptr && isChild(current);
    for (size_t k = 0; k < n; ++k) {
        CView* candidate = children[reverse ? n - 1 - k : k];
        if (skipping) {
            if (candidate == current)
                skipping = false;
            continue;
        }
        if (candidate->getWantsFocus()) {
            if (m_frame)
                m_frame->setFocusView(candidate);
            return true;
        }
        // Null makes the nested container start at its own first child, or at its last in reverse.
        if (candidate->isTypeOf("CViewContainer") &&
            static_cast<CViewContainer*>(candidate)->advanceNextFocusView(nullptr, reverse))
            return true;
    }
    return false;
}

void CViewContainer::invalidate() {
    if (m_visible)
        invalidateInParent(m_size);
}

bool CViewContainer::invalidateDirtyViews() {
    if (!m_visible)
        return true;
    if (m_dirty) {
        // The whole rectangle covers the children as well, so they need no requests of their own.
        invalidateInParent(m_size);
        return true;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        CView* child = m_children[i];
        if (!child->isDirty() || !child->isVisibleInParents())
            continue;
        // A nested container narrows the request to its own dirty children.
        if (child->isTypeOf("CViewContainer"))
            static_cast<CViewContainer*>(child)->invalidateDirtyViews();
        else
            child->setDirty(true);
    }
    return true;
}

void CViewContainer::setChildrenVisible(bool visible) {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->setVisible(visible);
}

void CViewContainer::getVisibleRectOfChild(CRect& out, const CRect& rect) const {
    // rect is read only here, so the caller may pass the same object for both arguments, as the
    // calls below do.
    out = rect;
    out.offset(m_size.left, m_size.top);
    out.bound(m_size);
    if (static_cast<const void*>(m_frame) == static_cast<const void*>(this))
        return;
    if (CViewContainer* parent = parentContainer())
        parent->getVisibleRectOfChild(out, out);
    else if (m_frame)
        m_frame->getVisibleRectOfChild(out, out);
    // Each ancestor undoes its own shift, so a single one is left. For a container at (20, 10,
    // 120, 60), (0, 0, 200, 20) is cut to (20, 10, 120, 30) and returned as (0, 0, 100, 20) if no
    // ancestor cuts more.
    out.offset(-m_size.left, -m_size.top);
}

bool CViewContainer::isChildInRect(CView* child, const CRect& rect) const {
    return child->isInUpdateRect(rect) && child->isVisibleInParents();
}

bool CViewContainer::hitTestSubViews(const CPoint& where, const int& buttons) {
    const CPoint local = toChildren(where);
    for (size_t i = m_children.size(); i-- > 0;)
        if (m_children[i]->getMouseEnabled() && m_children[i]->hitTest(local, buttons))
            return true;
    return false;
}

void CViewContainer::moveToFront(CView* view) {
    auto at = std::find(m_children.begin(), m_children.end(), view);
    if (!view || at == m_children.end())
        return;
    // The list is edited directly because removeView would detach the view and, by default,
    // release it.
    m_children.erase(at);
    m_children.push_back(view);
}

void CViewContainer::setVisibleRecursive(bool visible, bool includeChildren) {
    if (includeChildren)
        setChildrenVisible(visible);
    // Calls the base version, since this class's setVisible would also change the children when
    // includeChildren is false.
    CView::setVisible(visible);
}

} // namespace Tovik
