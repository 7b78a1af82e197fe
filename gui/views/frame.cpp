// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/frame.h"

#include "framework/nubra/interface_gate.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/control.h"
#include "gui/views/editor_base.h"
#include "gui/views/view_clock.h"
#include "gui/window/iframe.h"

#include <atomic>
#include <optional>

namespace Tovik {

namespace {
// Atomic, so that one thread can install the factory while another makes a frame. While it is
// null, frames get no native window and draw in memory.
std::atomic<CFrame::PlatformFrameFactory> g_platformFactory{nullptr};
// One flag for every frame: focus changes that trigger further focus changes are dropped.
bool g_settingFocus = false;
} // namespace

void CFrame::setPlatformFrameFactory(PlatformFrameFactory factory) {
    g_platformFactory.store(factory);
}
CFrame::PlatformFrameFactory CFrame::getPlatformFrameFactory() {
    return g_platformFactory.load();
}

void CFrame::useNativeWindows() {
    setPlatformFrameFactory(&IFrame::create);
}

// The base gets no frame because this object is the frame, and setFrame(this) supplies it. The
// lock is created before the factory receives this frame, since draw takes it. The canvas comes
// last, which is why draw tests it for null.
CFrame::CFrame(const CRect& size, void* hostWindow, CTovikaneEditor* editor)
    : CViewContainer(size, nullptr, nullptr), m_hostWindow(hostWindow), m_editor(editor) {
    m_attached = true;
    setFrame(this);
    Core::createCriticalSection(&m_lock);
    if (PlatformFrameFactory factory = getPlatformFrameFactory())
        m_platformFrame = factory(this, size, hostWindow);
    const int width = int(size.getWidth());
    const int height = int(size.getHeight());
    m_offscreen = std::make_unique<CWin32Bitmap>();
    m_offscreen->create(width, height);
    m_offscreen2 = std::make_unique<CWin32Bitmap>();
    m_offscreen2->create(width, height);
    m_canvas = std::make_unique<CVectorCanvas>();
    // Bottom-up rows: the first row in memory is the last one on screen.
    m_canvas->attach(m_offscreen->getBits(), uint32_t(m_offscreen->getWidth()), uint32_t(m_offscreen->getHeight()),
                     -m_offscreen->getRowBytes());
    m_dirty = true;
}

// The modal view is taken out first and not released, since removeAll(true) would release it along
// with the children. The focus pointer is cleared directly, so no view gets loseFocus during the
// teardown. The native window goes after the views, and the canvas before the bitmap whose bits it
// was attached to.
CFrame::~CFrame() {
    if (m_modalView)
        CViewContainer::removeView(m_modalView, false);
    m_modalView = nullptr;
    setCursor(kCursorDefault);
    m_focusView = nullptr;
    m_mouseOverView = nullptr;
    CViewContainer::removeAll(true);
    // What lives on outside the tree (an effect's kept editor, a menu made once) forgets the frame.
    m_links.takeBackAll();
    if (m_platformFrame)
        m_platformFrame->release();
    m_platformFrame = nullptr;
    m_canvas.reset();
    m_offscreen.reset();
    m_offscreen2.reset();
    Core::deleteCriticalSection(&m_lock);
}

bool CFrame::isTypeOf(const char* className) const {
    return nameIs(className, "CFrame") || CViewContainer::isTypeOf(className);
}

void CFrame::DirtyList::clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_count = 0;
}

int CFrame::DirtyList::getCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_count;
}

// Count and rectangle are read under separate locks, so the list can shrink between getCount and
// get. An index that no longer exists gives an empty rectangle.
CRect CFrame::DirtyList::get(int index) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return index >= 0 && index < m_count ? m_rects[size_t(index)] : CRect();
}

// A rectangle is dropped when one already listed covers it completely. With 0,0,100,100 listed,
// 10,10,20,20 costs nothing, while 90,90,110,110 takes a slot of its own because overlaps are not
// merged. False means the list is full and the rectangle was not kept.
bool CFrame::DirtyList::add(const CRect& rect) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int i = 0; i < m_count; ++i) {
        const CRect& r = m_rects[size_t(i)];
        if (r.left <= rect.left && r.top <= rect.top && r.right >= rect.right && r.bottom >= rect.bottom)
            return true;
    }
    if (m_count >= kCapacity)
        return false;
    m_rects[size_t(m_count++)] = rect;
    return true;
}

// scoped_lock takes both locks without a deadlock, whatever order another thread uses. What the
// other list held is overwritten. The two lists must be different objects, or the same mutex would
// be locked twice.
void CFrame::DirtyList::moveTo(DirtyList& other) {
    std::scoped_lock hold(m_lock, other.m_lock);
    other.m_rects = m_rects;
    other.m_count = m_count;
    m_count = 0;
}

void CFrame::addDirtyRect(const CRect& rect) {
    // A view scrolled out of its container has nothing to show.
    if (rect.isEmpty())
        return;
    // When the list is full the single rectangle is lost, so the whole frame is marked instead.
    // The release store pairs with the acquire in isDirty and draw.
    if (!m_dirtyRects.add(rect))
        m_wholeFrameDue.store(true, std::memory_order_release);
}

bool CFrame::isDirty() const {
    return m_dirty || m_wholeFrameDue.load(std::memory_order_acquire);
}

// Draws the views within one area and puts the context's clip back afterwards. A context passed in
// gets an extra reference, while a null one is replaced by a new context, so the one release at
// the end fits both cases.
void CFrame::drawArea(CDrawContext* context, const CRect& area) {
    CDrawContext* used = context;
    if (used)
        used->addRef();
    else
        used = createDrawContext();
    const CRect oldClip = used->getClipRect();
    const CPoint offset = used->getOffset();
    CRect clip = area;
    CRect current = oldClip;
    // The clip is read with the context's offset in it but set without, so the offset is taken off
    // here and again for the restore. With offset 10,20 a clip of 10,20,110,120 becomes
    // 0,0,100,100, and an area of 50,50,200,200 is then cut to 50,50,100,100.
    current.offset(-offset.x, -offset.y);
    clip.bound(current);
    used->setClipRect(clip);
    if (!area.isEmpty())
        CViewContainer::drawRect(used, area);
    CRect restore = oldClip;
    restore.offset(-offset.x, -offset.y);
    used->setClipRect(restore);
    used->release();
}

void CFrame::draw(CDrawContext* context) {
    {
        Core::CScopedLock lock(&m_lock);
        if (m_canvas)
            m_canvas->setMasterAlpha(1.0);
        // The exchange must stand left of the ||. Behind m_dirty it would be skipped whenever that
        // is set, and the flag left standing would cause a second full pass.
        if (m_wholeFrameDue.exchange(false, std::memory_order_acq_rel) || m_dirty) {
            m_dirty = false;
            m_dirtyRects.clear();
            m_drawRects.clear();
            m_drawRects.add(CRect(0, 0, m_size.getWidth(), m_size.getHeight()));
        } else {
            // The pass works on its own list. A view that marks itself dirty while being drawn
            // lands in the emptied one and is drawn in the next pass, so the loop below cannot
            // grow under itself.
            m_dirtyRects.moveTo(m_drawRects);
        }
        for (int i = 0; i < m_drawRects.getCount(); ++i) {
            const CRect area = m_drawRects.get(i);
            drawArea(context, area);
            ++m_drawCounts.areas;
            m_drawCounts.pixels += area.getWidth() * area.getHeight();
        }
        if (m_drawRects.getCount() > 0)
            ++m_drawCounts.passes;
        if (context)
            context->resetClipRect();
    }
    // Only what was drawn goes to the screen: a copy of the whole window per tick costs the
    // display server as much as the drawing.
    for (int i = 0; i < m_drawRects.getCount(); ++i)
        invalidateRect(m_drawRects.get(i));
}

void CFrame::drawRect(CDrawContext* context, const CRect& rect) {
    drawArea(context, rect);
}

void CFrame::invalidateRect(const CRect& rect) {
    if (m_platformFrame)
        m_platformFrame->invalidRect(rect);
}

// An event goes on to the views at once when the editor's gate passes, after whatever was held
// before it; else it waits in the held input. An event that comes while held ones are handed on
// (a dialog's loop run by one of them) waits behind them. The pass is held while the views handle
// the event, so no load on another thread starts meanwhile.
class CFrame::InputTurn {
public:
    // Decides in the constructor whether the event goes on. The object must be a named local in
    // the handler, as the gate pass it holds ends with it.
    InputTurn(CFrame& frame, const HeldInputEvent& event) {
        // This is the event replayHeldInput is handing on. The mark is used up at once, so an
        // event arriving from within its handling is not mistaken for a replayed one and is held.
        if (frame.m_replayNext) {
            frame.m_replayNext = false;
            m_goesOn = true;
            return;
        }
        if (!frame.m_replaying) {
            m_pass.emplace(frame.inputGate());
            if (m_pass->isOpen()) {
                // Older events go first; otherwise a button release could overtake the press that
                // is still held.
                frame.replayHeldInput();
                m_goesOn = true;
                return;
            }
        }
        frame.m_heldInput.hold(event);
    }
    bool goesOn() const { return m_goesOn; }

private:
    std::optional<Nubra::CInterfaceGatePass> m_pass;
    bool m_goesOn = false;
};

uint32_t CFrame::inputGate() const {
    return m_editor != nullptr ? m_editor->getInterfaceGate() : Nubra::CInterfaceGate::kNone;
}

// Hands on the held events in order. Both callers hold an open gate pass around this call. Events
// held during the loop are picked up by the same loop, and a nested call returns at once, which
// keeps a single loop in charge of the order.
void CFrame::replayHeldInput() {
    if (m_replaying)
        return;
    m_replaying = true;
    HeldInputEvent event;
    while (m_heldInput.take(event)) {
        // Without this mark the handler would see m_replaying set and hold the same event again,
        // and the loop would never end.
        m_replayNext = true;
        dispatchHeld(event);
        m_replayNext = false;
    }
    m_replaying = false;
}

// Goes through the frame's own handlers instead of straight to the views, so a replayed event also
// updates the mouse position, buttons and focus. The event is a copy owned by the loop, which the
// handlers may change through their references.
void CFrame::dispatchHeld(HeldInputEvent& event) {
    switch (event.kind) {
    case HeldInputEvent::kMouseDown:
        onMouseDown(event.where, event.buttons);
        break;
    case HeldInputEvent::kMouseUp:
        onMouseUp(event.where, event.buttons);
        break;
    case HeldInputEvent::kMouseMoved:
        onMouseMoved(event.where, event.buttons);
        break;
    case HeldInputEvent::kMouseExited:
        onMouseExited(event.where, event.buttons);
        break;
    case HeldInputEvent::kWheel:
        onWheelAxis(event.where, event.axis, event.distance, event.buttons);
        break;
    case HeldInputEvent::kKeyDown:
        onKeyDown(event.key);
        break;
    case HeldInputEvent::kKeyUp:
        onKeyUp(event.key);
        break;
    }
}

// Drags are not held for later. While the gate is closed a drop is refused with false, and enter,
// leave and move calls are dropped.
bool CFrame::onDrop(CDragContainer* drag, const CPoint& where) {
    Nubra::CInterfaceGatePass pass(inputGate());
    return pass.isOpen() && CViewContainer::onDrop(drag, where);
}

void CFrame::onDragEnter(CDragContainer* drag, const CPoint& where) {
    Nubra::CInterfaceGatePass pass(inputGate());
    if (pass.isOpen())
        CViewContainer::onDragEnter(drag, where);
}

void CFrame::onDragLeave(CDragContainer* drag, const CPoint& where) {
    Nubra::CInterfaceGatePass pass(inputGate());
    if (pass.isOpen())
        CViewContainer::onDragLeave(drag, where);
}

void CFrame::onDragMove(CDragContainer* drag, const CPoint& where) {
    Nubra::CInterfaceGatePass pass(inputGate());
    if (pass.isOpen())
        CViewContainer::onDragMove(drag, where);
}

int CFrame::onMouseDown(CPoint& where, const int& buttons) {
    const InputTurn turn(*this, HeldInputEvent::mouse(HeldInputEvent::kMouseDown, where, buttons));
    if (!turn.goesOn())
        return kMouseEventHandled;
    int pressed = buttons;
    // Control with the left button becomes a plain middle button press. The value is replaced, not
    // combined, so shift or other bits of the original do not reach the views.
    if ((pressed & kLButton) && (pressed & kControl))
        pressed = kMButton;
    m_mousePosition = where;
    m_mouseButtons = pressed;
    m_mouseDownView = nullptr;
    // A press outside the focused view takes its focus away before the press is passed on, so that
    // view's loseFocus runs ahead of whatever the press does.
    if (m_focusView) {
        CPoint local = where;
        m_focusView->frameToLocal(local);
        if (!m_focusView->hitTest(local, pressed))
            setFocusView(nullptr);
    }
    // While a modal view is set, a press does not reach the views under it; a miss is reported as
    // not handled.
    if (m_modalView) {
        CPoint p = where;
        if (m_modalView->hitTest(p, pressed) && m_modalView->onMouseDown(p, pressed) == kMouseEventHandled) {
            // m_modalView is read again here because the press may have ended the modal state. In
            // that case it is null by now, and no pointer to the removed view is kept.
            m_mouseDownView = m_modalView;
            return kMouseEventHandled;
        }
        return kMouseEventNotHandled;
    }
    return CViewContainer::onMouseDown(where, pressed);
}

int CFrame::onMouseUp(CPoint& where, const int& buttons) {
    const InputTurn turn(*this, HeldInputEvent::mouse(HeldInputEvent::kMouseUp, where, buttons));
    if (!turn.goesOn())
        return kMouseEventHandled;
    m_mousePosition = where;
    m_mouseButtons = buttons;
    // When the button is let go outside the view that took the press, that view is told the mouse
    // has left before the release is passed on. The right and bottom edges still count as inside.
    if (m_mouseDownView) {
        const CRect& r = m_mouseDownView->getViewSize();
        CPoint local = where;
        if (m_mouseDownView->getParentView())
            m_mouseDownView->frameToLocal(local);
        if (local.x < r.left || local.x > r.right || local.y < r.top || local.y > r.bottom)
            m_mouseDownView->onMouseExited(local, buttons);
    }
    return CViewContainer::onMouseUp(where, buttons);
}

int CFrame::onMouseMoved(CPoint& where, const int& buttons) {
    const InputTurn turn(*this, HeldInputEvent::mouse(HeldInputEvent::kMouseMoved, where, buttons));
    if (!turn.goesOn())
        return kMouseEventHandled;
    m_mousePosition = where;
    m_mouseButtons = buttons;
    // The modal view gets moves without a hit test, so it can follow a drag beyond its edges.
    if (m_modalView)
        return m_modalView->onMouseMoved(where, buttons);
    return CViewContainer::onMouseMoved(where, buttons);
}

int CFrame::onMouseExited(CPoint& where, const int& buttons) {
    const InputTurn turn(*this, HeldInputEvent::mouse(HeldInputEvent::kMouseExited, where, buttons));
    if (!turn.goesOn())
        return 1;
    if (m_mouseOverView) {
        CView* view = m_mouseOverView;
        // Cleared before the call, so an exit event arriving while the view handles this one does
        // not reach it twice.
        m_mouseOverView = nullptr;
        view->onMouseExited(where, buttons);
    }
    return 1;
}

bool CFrame::onWheelAxis(const CPoint& where, int axis, const float& distance, const int& buttons) {
    const InputTurn turn(*this, HeldInputEvent::wheel(where, axis, distance, buttons));
    if (!turn.goesOn())
        return true;
    m_mousePosition = where;
    m_mouseButtons = buttons;
    if (m_modalView) {
        if (takesInput(m_modalView, where) && m_modalView->onWheel(where, distance, buttons)) {
            m_mouseDownView = m_modalView;
            return true;
        }
        return false;
    }
    // Goes from the last child to the first, so a view lying on top is asked before those beneath
    // it. A handler may remove children and still return false, hence the second check of the
    // index. With four children, if the handler of index 3 removes two, index 2 is skipped and the
    // loop goes on at 1.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (i >= m_children.size())
            continue;
        CView* child = m_children[i];
        if (takesInput(child, where) && child->onWheel(where, distance, buttons)) {
            m_mouseDownView = child;
            return true;
        }
    }
    return false;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    return onWheelAxis(where, 1, distance, buttons);
}

// A key goes to the focused view, then the modal view, then the container, until one returns
// something other than -1. Tab moves the focus when none of them used it, backwards with shift.
int CFrame::onKeyDown(CKeyCode& key) {
    const InputTurn turn(*this, HeldInputEvent::keyEvent(HeldInputEvent::kKeyDown, key));
    if (!turn.goesOn())
        return 1;
    if (m_focusView) {
        const int result = m_focusView->onKeyDown(key);
        if (result != -1)
            return result;
    }
    if (m_modalView) {
        const int result = m_modalView->onKeyDown(key);
        if (result != -1)
            return result;
    }
    const int result = CViewContainer::onKeyDown(key);
    if (result != -1)
        return result;
    if (key.virt == VKEY_TAB)
        return advanceNextFocusView(m_focusView, (key.modifier & kModifierShift) != 0) ? 1 : -1;
    return -1;
}

// Unlike a key press, a release is not offered to the container. With a modal view set, that
// view's answer is final.
int CFrame::onKeyUp(CKeyCode& key) {
    const InputTurn turn(*this, HeldInputEvent::keyEvent(HeldInputEvent::kKeyUp, key));
    if (!turn.goesOn())
        return 1;
    if (m_focusView) {
        const int result = m_focusView->onKeyUp(key);
        if (result != -1)
            return result;
    }
    if (m_modalView)
        return m_modalView->onKeyUp(key);
    return -1;
}

// The native window is resized before the views. It keeps the frame's current left and top and
// takes width and height from rect, so a rect with another origin does not move the window here.
void CFrame::setViewSize(const CRect& rect, bool invalidate) {
    if (m_platformFrame)
        m_platformFrame->setSize(
            CRect(m_size.left, m_size.top, m_size.left + rect.getWidth(), m_size.top + rect.getHeight()));
    m_dirty = true;
    CViewContainer::setViewSize(rect, invalidate);
}

// Forgets the modal view before it goes, whichever way it is removed. Otherwise the input handlers
// would go on calling a view that may have been destroyed.
bool CFrame::removeView(CView* view, bool withRelease) {
    if (view == m_modalView)
        m_modalView = nullptr;
    return CViewContainer::removeView(view, withRelease);
}

bool CFrame::removeAll(bool withRelease) {
    m_modalView = nullptr;
    m_focusView = nullptr;
    m_mouseOverView = nullptr;
    return CViewContainer::removeAll(withRelease);
}

bool CFrame::advanceNextFocusView(CView* current, bool reverse) {
    // With a modal view set, Tab stays inside it. One that is not a container takes the focus
    // itself, and false tells the caller that it already had it.
    if (m_modalView) {
        if (m_modalView->isTypeOf("CViewContainer"))
            return static_cast<CViewContainer*>(m_modalView)->advanceNextFocusView(current, reverse);
        if (m_modalView == current)
            return false;
        setFocusView(m_modalView);
        return true;
    }
    if (!current)
        current = m_focusView;
    if (!current)
        return CViewContainer::advanceNextFocusView(nullptr, reverse);
    // Ask each ancestor below the frame to step on from the level beneath it.
    CView* level = current;
    // For a field in a group in a panel, the group is asked to step on from the field, then the
    // panel from the group, and after the loop the frame from the panel. The first level with a
    // further view ends the search.
    for (CView* parent = current->getParentView(); parent && parent != this; parent = parent->getParentView()) {
        if (parent->isTypeOf("CViewContainer") &&
            static_cast<CViewContainer*>(parent)->advanceNextFocusView(level, reverse))
            return true;
        level = parent;
    }
    if (CViewContainer::advanceNextFocusView(level, reverse))
        return true;
    // No level had a further view, so the focus is dropped. The next Tab starts with no current
    // view and goes through the frame's children afresh.
    setFocusView(nullptr);
    return false;
}

void CFrame::invalidate() {
    invalidateRect(CRect(0, 0, m_size.getWidth(), m_size.getHeight()));
    m_dirty = false;
}

// Held input comes first, so what it changes can be drawn by drawPending in the same call. If the
// gate is still closed, the events stay held for a later idle. The pass ends with its block and is
// not kept during the drawing.
void CFrame::idle() {
    if (!m_heldInput.empty()) {
        Nubra::CInterfaceGatePass pass(inputGate());
        if (pass.isOpen())
            replayHeldInput();
    }
    if (m_hintControl != nullptr)
        m_hintControl->refreshHintText();
    drawPending();
}

void CFrame::drawPending() {
    // A hidden window draws nothing; what became dirty meanwhile is drawn when it shows again.
    // Nor does a pass that finds nothing to draw: a draw pass costs its context (and a native
    // window a round trip to the display server for its size) even when it draws no area.
    if (m_platformFrame && m_platformFrame->isShown() && hasDrawPending())
        m_platformFrame->redraw();
}

// isDirty covers the two whole-frame flags and not single rectangles, so the list has to be asked
// as well.
bool CFrame::hasDrawPending() const {
    return isDirty() || m_dirtyRects.getCount() > 0;
}

// A frame without a native window counts as shown.
bool CFrame::isWindowShown() const {
    return !m_platformFrame || m_platformFrame->isShown();
}

uint32_t CFrame::getTicks() const {
    return viewTicks();
}

// On failure both coordinates are set to zero, so the result has to be checked: 0,0 can also be a
// real position.
bool CFrame::getPosition(double& x, double& y) const {
    CPoint p;
    if (!m_platformFrame || !m_platformFrame->getPosition(p)) {
        x = y = 0.0;
        return false;
    }
    x = p.x;
    y = p.y;
    return true;
}

bool CFrame::setSize(double width, double height) {
    if (!m_platformFrame)
        return false;
    const bool ok =
        m_platformFrame->setSize(CRect(m_size.left, m_size.top, m_size.left + width, m_size.top + height)) != 0;
    CViewContainer::setViewSize(m_size, true);
    m_dirty = true;
    return ok;
}

bool CFrame::getSize(CRect& out) const {
    return getPlatformSize(out);
}

bool CFrame::getPlatformSize(CRect& out) const {
    return m_platformFrame && m_platformFrame->getSize(out) != 0;
}

// Shows a modal view, or takes the current one down when given null. A second modal view, or one
// already attached elsewhere, is refused with false and nothing changes. Null succeeds even when
// no modal view is set. The view is taken out without being released, so the caller's reference
// remains for the caller to give up.
bool CFrame::setModalView(CView* view) {
    if (view) {
        if (m_modalView || view->isAttached())
            return false;
        m_modalView = view;
        addView(view);
        return true;
    }
    if (m_modalView) {
        CView* old = m_modalView;
        m_modalView = nullptr;
        // What the modal view covered (a box shades the whole frame) is drawn again, or its
        // picture would stay until the views under it change.
        addDirtyRect(old->getViewSize());
        CViewContainer::removeView(old, false);
    }
    return true;
}

// This and the next two methods pass edits on to the editor. In a frame made without an editor, or
// for a null property, they do nothing, so controls can call them unconditionally.
void CFrame::beginEdit(Nubra::ParameterProperty* property) {
    if (m_editor && property)
        m_editor->beginEdit(property);
}

void CFrame::endEdit(Nubra::ParameterProperty* property) {
    if (m_editor && property)
        m_editor->endEdit(property);
}

void CFrame::performEdit(Nubra::ParameterProperty* property) {
    if (m_editor && property)
        m_editor->performEdit(property);
}

void CFrame::noteStateEdited() {
    if (m_editor)
        m_editor->noteStateEdited();
}

// Prefers the state the native window reports now. The fallback is what the last mouse event
// stored, and after a press with control and the left button that is the middle button.
int CFrame::getCurrentMouseButtons() const {
    int buttons = 0;
    if (m_platformFrame && m_platformFrame->getCurrentMouseButtons(buttons))
        return buttons;
    return m_mouseButtons;
}

void CFrame::setCursor(int type) {
    if (m_platformFrame)
        m_platformFrame->setCursor(type);
}

void CFrame::setFocusView(CView* view) {
    if (view == m_focusView || g_settingFocus)
        return;
    // A loseFocus below that sets the focus again, in this frame or another, is ignored while the
    // flag is set. The new focus is stored first, so the view losing it already sees its successor
    // in m_focusView.
    g_settingFocus = true;
    CView* previous = m_focusView;
    m_focusView = view;
    if (view && view->getWantsFocus())
        view->setDirty(true);
    if (previous) {
        if (previous->getWantsFocus())
            previous->setDirty(true);
        // This is the last use of the previous view, because it may take itself down in response.
        // Its redraw is therefore requested beforehand.
        previous->loseFocus();
    }
    g_settingFocus = false;
}

// Clears each of these plain pointers that names the removed view, so later events and idle calls
// do not reach it. The modal pointer is cleared by removeView instead.
void CFrame::onViewRemoved(CView* view) {
    if (m_hintControl == view)
        m_hintControl = nullptr;
    if (m_mouseOverView == view)
        m_mouseOverView = nullptr;
    if (m_focusView == view)
        m_focusView = nullptr;
    if (m_mouseDownView == view)
        m_mouseDownView = nullptr;
}

IOSOptionMenu* CFrame::createPlatformOptionMenu() {
    return m_platformFrame ? m_platformFrame->createPlatformOptionMenu() : nullptr;
}

IOSTextEdit* CFrame::createPlatformTextEdit(ITextEditCallback* callback, CView* /*owner*/) {
    return m_platformFrame ? m_platformFrame->createPlatformTextEdit(callback) : nullptr;
}

// Text shown this way belongs to no control, so the pointer is cleared. Otherwise idle would go on
// refreshing the hint of the control shown before.
void CFrame::showHintText(const char* text) {
    m_hintControl = nullptr;
    displayHintText(text);
}

void CFrame::showControlHint(CControl& control, const char* text) {
    displayHintText(text);
    m_hintControl = &control;
}

void CFrame::displayHintText(const char* /*text*/) {}

// The value is the host tempo as the editor knows it. Without an editor it is -1, which callers
// have to tell apart from a tempo.
float CFrame::getHostValue() const {
    return m_editor ? m_editor->getHostTempo() : -1.0f;
}

// The caller owns the returned context and ends it with release, as drawArea does. Without a
// native window it is made with a null window.
CDrawContext* CFrame::createDrawContext() {
    return new CDrawContext(this, nullptr, m_platformFrame ? m_platformFrame->getPlatformWindow() : nullptr);
}

// The editor gets a local copy, so the caller's point is not changed through it. Without an editor
// the point passes through unchanged, which matches the scale of 1.0 from getGuiScale.
void CFrame::unscalePoint(CPoint& out, const CPoint& point) const {
    if (m_editor) {
        CPoint p = point;
        m_editor->unscalePoint(out, p);
    } else {
        out = point;
    }
}

void CFrame::scaleRect(CRect& out, const CRect& rect) const {
    if (m_editor) {
        CRect r = rect;
        m_editor->scaleRect(out, r);
    } else {
        out = rect;
    }
}

double CFrame::getGuiScale() const {
    return m_editor ? m_editor->getScaleFactor() : 1.0;
}

// The editor hands back a pointer to its rectangle, which is copied so that the caller keeps no
// pointer into the editor. Without an editor rect is left as it was.
bool CFrame::getEditorRect(CRect& rect) const {
    if (!m_editor)
        return false;
    CRect* r = nullptr;
    m_editor->getRect(&r);
    rect = *r;
    return true;
}

} // namespace Tovik
