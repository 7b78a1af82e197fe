// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/drum_pad_custom_container.h"

#include "editor/displays/pad_customs_db.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// Shows a pad's custom rows through the data browser and paints its scroll bar itself, with an
// opacity that changes as the bar is painted. A mouse move starts a timer, the timer marks the bar
// dirty, and the paint that follows moves m_alpha up or down one step and asks for the timer to
// stop. Rows come from two lists: edits by drop, removal and edit mode go to m_first, while
// m_second is filled and cleared through its own calls. Either list may be null, so code here
// tests before use. detachLists has to run before the owner lets go, because both lists are given
// this container as their view.
const CRect kScrollbarRect{134, 1, 134 + 14, 1 + 109};
const CRect kSlimScrollbarRect{46, 1, 46 + 6, 1 + 109};
constexpr float kCornerRadius = 2.0f;

CColor withAlpha(CColor colour, int32_t alpha) {
    // Clamped before the cast, since a bare cast to uint8_t would wrap: 270 would become 14
    // instead of 255.
    colour.alpha = uint8_t(std::clamp(alpha, 0, 255));
    return colour;
}

} // namespace

CDrumPadCustomContainer::CDrumPadCustomContainer(const CRect& size, CFrame* frame, CPadCustomsDB* firstList,
                                                 CCustomisationOverlay* overlay, CDrumPadController* controller,
                                                 int32_t pad)
    : CDataBrowser(size, frame, firstList, kBrowserStyle, kScrollbarWidth), m_overlay(overlay),
      m_controller(controller), m_pad(pad), m_first(firstList),
      m_second(controller != nullptr ? dynamic_cast<CPadCustomsDB*>(controller->getSecondPadCustomsDB(pad)) : nullptr) {
    // The reference taken with remember is given back by release in the destructor, after the
    // container has withdrawn from the overlay.
    if (m_overlay != nullptr) {
        m_overlay->remember();
        m_overlay->setCustomContainer(pad, this);
        m_overlay->registerCustomControl(this, kRegistrationFlags);
    }
    if (m_first != nullptr)
        m_first->setListView(this, true);
    if (m_second != nullptr)
        m_second->setListView(this, true);
    if (CScrollViewScrollbar* bar = getVerticalScrollbar()) {
        placeScrollbar();
        bar->attachDrawer(this);
    }
}

CDrumPadCustomContainer::~CDrumPadCustomContainer() {
    if (m_overlay != nullptr) {
        m_overlay->setCustomContainer(m_pad, nullptr);
        m_overlay->unregisterCustomControl(this);
        m_overlay->release();
    }
    stopTimer(this);
}

void CDrumPadCustomContainer::detachLists() {
    // Each list gives its reference back; the last one may delete this container.
    CPadCustomsDB* lists[2] = {m_first, m_second};
    for (CPadCustomsDB* list : lists)
        if (list != nullptr && list->getListView() == this)
            list->setListView(nullptr, false);
}

CPadCustomsDB* CDrumPadCustomContainer::shownList() const {
    // The static cast holds because the constructor and showList hand the browser nothing but
    // CPadCustomsDB lists.
    return static_cast<CPadCustomsDB*>(getDataSource());
}

bool CDrumPadCustomContainer::isSecondListShown() const {
    return m_second != nullptr && getDataSource() == m_second;
}

void CDrumPadCustomContainer::showList(bool second) {
    CPadCustomsDB* list = second ? m_second : m_first;
    if (list == nullptr)
        return;
    setDataSource(list);
    recalculateLayout(false);
    setDirty(true);
}

// Gives the bar its real rectangle in the container's own coordinates, 14 wide in full mode and 6
// in slim mode. The view size and the mouse area have to change together, or clicks would miss the
// drawn bar.
void CDrumPadCustomContainer::placeScrollbar() {
    if (CScrollViewScrollbar* bar = getVerticalScrollbar()) {
        const CRect& r = m_slim ? kSlimScrollbarRect : kScrollbarRect;
        bar->setViewSize(r, true);
        bar->setMouseableArea(r);
    }
}

void CDrumPadCustomContainer::setSlimMode(bool on) {
    m_slim = on;
    // Both lists are switched, not just the shown one, so that a later showList finds rows of the
    // right form.
    for (CPadCustomsDB* list : {m_first, m_second})
        if (list != nullptr)
            list->setSlimMode(on);
    placeScrollbar();
    recalculateLayout(true);
    setDirty(true);
}

void CDrumPadCustomContainer::setDropHighlight(bool on) {
    if (m_first != nullptr)
        m_first->setEditMode(on);
    m_editMode = on;
    setDirty(true);
}

// The id is relative to the pad; padParameterId combines it with m_pad before the lookup. The
// point is ignored, and ids that are no pad parameter row are dropped silently.
void CDrumPadCustomContainer::addParameterAt(const CPoint&, int32_t id) {
    if (m_first == nullptr || m_controller == nullptr || m_controller->getEditorData() == nullptr ||
        !isPadParameterRow(id))
        return;
    Nubra::ParameterProperty* property = m_controller->getEditorData()->getPadParameter(padParameterId(m_pad, id));
    m_first->appendRow(property, this);
}

void CDrumPadCustomContainer::insertParameterAt(const CPoint&, Nubra::ParameterProperty* property) {
    if (m_first == nullptr || property == nullptr)
        return;
    m_first->appendRow(property, nullptr);
    recalculateLayout(true);
    setDirty(true);
}

void CDrumPadCustomContainer::removeParameter(Nubra::ParameterProperty* parameter) {
    // The first call both removes a row and tells whether there was one, so an unknown parameter
    // costs no layout. With two rows of the same parameter, this call takes one, the loop takes
    // the other and its next call ends it.
    if (m_first == nullptr || !m_first->removeRowOf(parameter))
        return;
    // A parameter dropped twice stands in two rows; none may stay on a parameter that goes.
    while (m_first->removeRowOf(parameter)) {
    }
    recalculateLayout(true);
    setDirty(true);
}

void CDrumPadCustomContainer::clearSecondList() {
    if (m_second == nullptr)
        return;
    m_second->clear();
    recalculateLayout(false);
    setDirty(true);
}

void CDrumPadCustomContainer::appendSecondListParameter(Nubra::ParameterProperty* property) {
    if (m_second != nullptr)
        m_second->appendRow(property, this);
}

void CDrumPadCustomContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    CDataBrowser::drawRect(context, updateRect);
}

bool CDrumPadCustomContainer::rowsExceedView() const {
    CRect content;
    getContentSize(content);
    CRect visible;
    getVisibleRect(visible);
    // Strictly greater: rows that fill the view exactly neither enable the wheel nor make the bar
    // fade in.
    return content.getHeight() > visible.getHeight();
}

bool CDrumPadCustomContainer::getWheelEnabled() const {
    return rowsExceedView();
}

// Asks the frame for the current mouse position instead of relying on enter and exit events, so
// painting and the timer can call it at any time. The right and bottom edges count as outside, and
// so does having no frame.
bool CDrumPadCustomContainer::isMouseInside() const {
    if (m_frame == nullptr)
        return false;
    CPoint mouse;
    m_frame->getCurrentMouseLocation(mouse);
    frameToLocal(mouse); // into the container's own space
    return mouse.x >= 0 && mouse.y >= 0 && mouse.x < m_size.getWidth() && mouse.y < m_size.getHeight();
}

void CDrumPadCustomContainer::markScrollbarDirty() {
    if (CScrollViewScrollbar* bar = getVerticalScrollbar())
        bar->setDirty(true);
}

int CDrumPadCustomContainer::onMouseDown(CPoint& where, const int& buttons) {
    if (CScrollViewScrollbar* bar = getVerticalScrollbar()) {
        // The point arrives in the parent's space while the bar's rectangle is relative to the
        // container, hence the shift. A press on the bar keeps it from fading while a drag strays
        // outside.
        CPoint local = where;
        local.offset(-m_size.left, -m_size.top);
        m_barPressed = bar->getViewSize().pointInside(local);
    }
    return CDataBrowser::onMouseDown(where, buttons);
}

int CDrumPadCustomContainer::onMouseUp(CPoint& where, const int& buttons) {
    m_barPressed = false;
    return CDataBrowser::onMouseUp(where, buttons);
}

int CDrumPadCustomContainer::onMouseMoved(CPoint& where, const int& buttons) {
    if (getVerticalScrollbar() != nullptr) {
        // Withdraws the stop request that the last paint left, so the timer survives until the bar
        // has had a chance to fade in.
        m_stopRequested = false;
        // Started whatever the alpha: a bar shown before the timer ran still fades out.
        if (!m_timerRunning)
            m_timerRunning = startTimer(this, kFadePeriodMs, false);
        if (m_alpha < 255)
            markScrollbarDirty();
    }
    return CDataBrowser::onMouseMoved(where, buttons);
}

int CDrumPadCustomContainer::onMouseExited(CPoint& where, const int& buttons) {
    setDirty(true);
    markScrollbarDirty();
    return CDataBrowser::onMouseExited(where, buttons);
}

bool CDrumPadCustomContainer::removed(CView* parent) {
    stopTimer(this);
    m_timerRunning = false;
    // Starting again from invisible, with the running flag cleared, lets the next mouse move start
    // a fresh timer once the container is back in a window.
    m_alpha = 0;
    return CDataBrowser::removed(parent);
}

// Never changes m_alpha itself; it only requests paints. At 255 with the mouse inside nothing is
// repainted, but the timer keeps running so that it notices the mouse leaving. It stops once the
// bar is invisible and a paint has asked for it.
void CDrumPadCustomContainer::onTimer(int) {
    if (m_alpha > 0 && !isMouseInside())
        markScrollbarDirty();
    if (m_alpha <= 0 && m_stopRequested) {
        stopTimer(this);
        m_timerRunning = false;
    }
    if (m_alpha > 0 && m_alpha < 255)
        markScrollbarDirty();
}

void CDrumPadCustomContainer::paintBarBackground(CDrawContext* context, const CRect& rect, int32_t,
                                                 CScrollViewScrollbar*) {
    if (context == nullptr)
        return;
    // One fade step per paint. Fading in takes nine paints (30, 60, up to 240, then 270 clamped to
    // 255); fading out from 255 takes 26. With the mouse inside and all rows visible, the value
    // stays as it is.
    if (!isMouseInside()) {
        if (!m_barPressed)
            m_alpha -= kFadeOutStep;
    } else if (rowsExceedView()) {
        m_alpha += kFadeInStep;
    }
    m_alpha = std::clamp(m_alpha, 0, 255);
    if (m_timerRunning)
        m_stopRequested = true;
    if (m_alpha == 0)
        return;
    if (!m_slim) {
        if (CBitmap* track = getSharedBitmap(kTrackBitmap)) {
            CVectorCanvas* canvas = context->getCanvas();
            if (canvas != nullptr)
                canvas->setMasterAlpha(m_alpha / 255.0);
            track->drawStretched(context, CRect(0, 0, track->getWidth(), track->getHeight()), rect);
            // Put back to opaque, or whatever is drawn next on this canvas would be translucent
            // too.
            if (canvas != nullptr)
                canvas->setMasterAlpha(1.0);
        }
    } else {
        context->setFillColor(CColor{0, 0, 0, uint8_t(m_alpha)});
        context->drawRoundRect(rect, kCornerRadius, CDrawContext::kDrawFilled);
    }
}

void CDrumPadCustomContainer::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollViewScrollbar*) {
    if (context == nullptr || m_alpha == 0)
        return;
    // Whole pixels keep the edges sharp. In full mode a bar part of 134, 1, 148, 50 becomes 135,
    // 2, 147, 47, inside the track; in slim mode 46 to 52 across becomes 45 to 53, wider than the
    // track.
    CRect r(std::floor(rect.left), std::floor(rect.top), std::floor(rect.right) - 1, std::floor(rect.bottom) - 1);
    if (!m_slim) {
        r.left += 1;
        r.top += 1;
        r.bottom -= 2;
    } else {
        r.left -= 1;
        r.right += 2;
    }
    context->setFillColor(withAlpha(EditorPalette::kScrollHandle, m_alpha));
    context->drawRoundRect(r, kCornerRadius, CDrawContext::kDrawFilled);
}

Nubra::ParameterProperty* CDrumPadCustomContainer::getParameterAt(const CPoint& where) {
    CPadCustomsDB* list = shownList();
    if (list == nullptr)
        return nullptr;
    // From the parent's space into the scroll container's, where the rows lie.
    CPoint p(where.x - m_size.left, where.y - m_size.top);
    if (CScrollContainer* content = getScrollContainer())
        p.offset(-content->getViewSize().left, -content->getViewSize().top);
    int32_t row = -1;
    int32_t column = -1;
    getCellAt(p, row, column);
    return list->getRowProperty(row);
}

// The result is in the parent's space, which getParameterAt expects. With the container at left
// 10, a mouse 5 pixels inside it gives 15, and getParameterAt takes the 10 off again.
CPoint& CDrumPadCustomContainer::convertPoint(CPoint& out, const CPoint& framePoint) {
    out = framePoint;
    frameToLocal(out);
    out.offset(m_size.left, m_size.top);
    return out;
}

void CDrumPadCustomContainer::drawHighlight(CDrawContext* context) {
    if (context == nullptr)
        return;
    // The overlay flag is set on the user's list only while that list is shown, and cleared right
    // after the draw so that ordinary paints are not affected.
    const bool knobsOnly = m_first != nullptr && shownList() == m_first;
    if (knobsOnly)
        m_first->setDrawingForOverlay(true);
    CDataBrowser::drawRect(context, getViewSize());
    if (knobsOnly)
        m_first->setDrawingForOverlay(false);
}

} // namespace Tovik
