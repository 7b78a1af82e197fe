// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser_split_view.h"

#include "editor/main/editor_palette.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tovik {

namespace {
// Shares the view's height between a stack of panes, all given the same rectangle, and a lower
// pane under a draggable divider. layoutPanes turns the ratio and the lower pane's visibility into
// rectangles, and runs again whenever either changes. Children are placed in this view's own
// coordinates, while the divider is kept in the parent's, the space in which mouse points arrive
// and the divider is drawn. A press on the divider starts a drag that holds until the button is
// released.
constexpr int kResizeCursor = 3;
} // namespace

CFileBrowserSplitContentView::CFileBrowserSplitContentView(const CRect& size, CView* const* panes, int32_t count,
                                                           CView* lowerPane)
    : CViewContainer(size, nullptr, nullptr), m_panes(panes, panes + std::max(0, count)), m_lowerPane(lowerPane) {
    // A negative count is taken as no panes. The lower pane is hidden before the first layout, so
    // the panes start with the full height.
    setTransparency(true);
    for (CView* pane : m_panes)
        addView(pane);
    if (m_lowerPane != nullptr) {
        addView(m_lowerPane);
        m_lowerPane->setVisible(false);
    }
    layoutPanes();
}

bool CFileBrowserSplitContentView::isTypeOf(const char* className) const {
    return std::strcmp(className, "CFileBrowserSplitContentView") == 0 || CViewContainer::isTypeOf(className);
}

// With height 300 and ratio 0.6 the panes get 0 to 180, the divider 181 to 186 and the lower pane
// 186 to 300. With the lower pane hidden the panes take all 300.
void CFileBrowserSplitContentView::layoutPanes() {
    const double h = m_size.getHeight();
    const double w = m_size.getWidth();
    const double b = m_lowerVisible ? std::floor(h * m_ratio) : h;
    for (CView* pane : m_panes)
        pane->setViewSize(CRect(0, 0, w, b), true);
    m_divider = CRect(m_size.left, m_size.top + b + 1, m_size.right, m_size.top + b + 1 + kDividerHeight);
    m_dividerShown = m_lowerVisible && m_lowerPane != nullptr;
    if (m_dividerShown) {
        const CRect lower(0, b + kDividerHeight + 1, w, h);
        m_lowerPane->setViewSize(lower, true);
        // The mouseable area is set along with the size, so that clicks follow the pane as the
        // divider moves.
        m_lowerPane->setMouseableArea(lower);
    }
    setDirty(true);
}

void CFileBrowserSplitContentView::setLowerPaneVisible(bool visible) {
    m_lowerVisible = visible;
    if (m_lowerPane != nullptr)
        m_lowerPane->setVisible(visible);
    layoutPanes();
}

// Chooses which pane receives clicks while the divider is shown; it does not show or hide panes.
// An index out of range keeps the current one.
void CFileBrowserSplitContentView::setCurrentPane(int32_t pane) {
    if (pane >= 0 && pane < int32_t(m_panes.size()))
        m_currentPane = pane;
    setDirty(true);
}

void CFileBrowserSplitContentView::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    if (m_dividerShown && context != nullptr) {
        // Drawn in the parent's coordinates, where the divider rectangle is kept.
        context->setFillColor(CColor{20, 22, 37, 255});
        context->drawRect(m_divider, 1);
        // The half pixel centres the one-pixel line on a pixel row: a divider from 181 to 186
        // gives y = 183.5.
        const double y = std::floor((m_divider.top + m_divider.bottom) / 2.0) + 0.5;
        context->setFrameColor(CColor{41, 43, 54, 255});
        context->setLineWidth(1.0);
        context->moveTo(CPoint(m_divider.left, y));
        context->lineTo(CPoint(m_divider.right, y));
        if (m_hovered || m_dragging) {
            context->setFillColor(EditorPalette::dim(200));
            const CRect grip(m_divider.left + 110, m_divider.top + 0.5, m_divider.right - 110, m_divider.bottom - 0.5);
            context->drawRoundRect(grip, 2.0, 1);
        }
    }
    setDirty(false);
}

int CFileBrowserSplitContentView::onMouseDown(CPoint& where, const int& buttons) {
    if (m_dividerShown && (buttons & kLButton) != 0 && m_divider.pointInside(where)) {
        m_dragging = true;
        // The press is handled as a first move, so the split goes to the pointer at once.
        return onMouseMoved(where, buttons);
    }
    if (!m_dividerShown)
        return CViewContainer::onMouseDown(where, buttons);
    CPoint local = toChildren(where);
    CView* pane = m_currentPane < int32_t(m_panes.size()) ? m_panes[size_t(m_currentPane)] : nullptr;
    // The panes overlap exactly, so position alone cannot tell them apart and the current index
    // decides. A point outside that pane goes to the lower one.
    CView* target = pane != nullptr && pane->getViewSize().pointInside(local) ? pane : m_lowerPane;
    if (target == nullptr)
        return kMouseEventNotHandled;
    setMouseDownView(target);
    return target->onMouseDown(local, buttons);
}

int CFileBrowserSplitContentView::onMouseMoved(CPoint& where, const int& buttons) {
    const bool overDivider = m_dividerShown && m_divider.pointInside(where);
    if ((overDivider && buttons == 0) || m_dragging) {
        if (CFrame* frame = getFrame())
            frame->setCursor(kResizeCursor);
    }
    if (m_dragging) {
        const double height = m_size.getHeight();
        // The clamp keeps both parts in reach: a pointer 15 pixels down a height of 300 gives
        // 0.05, raised to 0.1. A height of zero keeps the old ratio.
        m_ratio = height > 0 ? std::clamp(float((where.y - m_size.top) / height), kMinRatio, kMaxRatio) : m_ratio;
        layoutPanes();
        return kMouseEventHandled;
    }
    if (buttons == 0 && overDivider != m_hovered) {
        m_hovered = overDivider;
        setDirty(true);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

int CFileBrowserSplitContentView::onMouseUp(CPoint& where, const int& buttons) {
    if (m_dragging) {
        m_dragging = false;
        setDirty(true);
        return kMouseEventHandled;
    }
    return CViewContainer::onMouseUp(where, buttons);
}

} // namespace Tovik
