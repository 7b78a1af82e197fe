// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/page_button_bar.h"

#include "editor/main/drum_pad_controller.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/window/frame_input.h"
#include "resources/artwork_manifest.h"

#include <algorithm>
#include <cstring>

namespace Tovik {

CPageButtonBar::CPageButtonBar(const CRect& size, CDrumPadController* controller, CBitmap* bitmap)
    : CView(size), m_controller(controller),
      m_firstButton(size.left, size.top, size.left + size.getWidth() / kPageCount, size.bottom), m_bitmap(bitmap) {
    setMouseableArea(
        CRect(size.left + kInsetLeft, size.top + kInsetTop, size.right - kInsetRight, size.bottom - kInsetBottom));
    if (m_controller != nullptr) {
        // A page index from a stored editor state may be anything.
        m_currentPage = std::clamp(m_controller->getCurrentPage(), 0, kPageCount - 1);
        m_controller->setCurrentPage(m_currentPage);
        applyVisibility();
    }
    setDirty(true);
}

void CPageButtonBar::applyVisibility() {
    for (int32_t i = 0; i < kPageCount; ++i)
        if (m_pages[i] != nullptr)
            m_pages[i]->setVisible(i == m_currentPage);
}

void CPageButtonBar::setPageView(int32_t index, CView* page) {
    if (index < 0 || index >= kPageCount)
        return;
    m_pages[index] = page;
    // A fade in progress (the one from the first page's image after opening) runs on.
    if (m_controller != nullptr)
        m_controller->setCurrentPage(m_currentPage);
    applyVisibility();
    setDirty(true);
}

void CPageButtonBar::selectPage(int32_t index) {
    if (index < 0 || index >= kPageCount)
        return;
    m_previousPage = m_currentPage;
    m_currentPage = index;
    m_fade = 0.0f;
    if (m_controller != nullptr)
        m_controller->setCurrentPage(index);
    applyVisibility();
    setDirty(true);
}

void CPageButtonBar::draw(CDrawContext* context) {
    // A bar at rest draws the same picture however often it is drawn: only a fade moves on per draw.
    const bool fading = m_previousPage != m_currentPage;
    const float f = m_fade;
    const int32_t a = fading ? std::min(255, int32_t(f * f * 255.0f)) : 255;
    if (m_bitmap != nullptr) {
        // Blended over, never added to, what lies under the bar: the row of the page left opaque and
        // the new page's row over it with the fade's alpha, so nothing under the bar shows through
        // it at any step.
        context->setDrawMode(kNormalDrawMode);
        if (fading)
            m_bitmap->drawAlphaBlend(context, m_size, CPoint(0, double(kRowHeight * m_previousPage)), 255);
        if (a > 0)
            m_bitmap->drawAlphaBlend(context, m_size, CPoint(0, double(kRowHeight * m_currentPage)), unsigned(a));
    }
    if (fading) {
        m_fade = f + kFadeStep;
        if (a > 254) {
            m_previousPage = m_currentPage;
            m_fade = 0.0f;
        }
    }
    setDirty(m_previousPage != m_currentPage);
}

CRect CPageButtonBar::getTabRow() const {
    return CRect(m_size.left + artwork::kPageBarButtonInsetX, m_size.top + artwork::kPageBarButtonInsetY,
                 m_size.right - artwork::kPageBarButtonInsetX, m_size.bottom - artwork::kPageBarButtonInsetY);
}

int CPageButtonBar::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kLButton) == 0)
        return kMouseEventHandled;
    const double buttonWidth = m_size.getWidth() / kPageCount;
    const int32_t n = std::clamp(int32_t((where.x - m_size.left) / buttonWidth), 0, kPageCount - 1);
    if (n != m_currentPage)
        selectPage(n);
    return kMouseEventHandled;
}

bool CPageButtonBar::isTypeOf(const char* className) const {
    return (className != nullptr && std::strcmp(className, "CPageButtonBar") == 0) || CView::isTypeOf(className);
}

} // namespace Tovik
