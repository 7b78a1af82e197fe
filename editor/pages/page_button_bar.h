// SPDX-License-Identifier: GPL-3.0-or-later
// The row of eight page buttons above the editor's page area: a click shows that page and
// hides the others, cross-fading the bar's image from the previous page's to the new one's.
// The shown page is kept in the drum-pad controller, so the editor reopens on it. The editor's
// frame owns the bar and the pages.
#pragma once

#include "editor/main/main_frame.h"
#include "gui/views/view.h"

namespace Tovik {

class CBitmap;
class CDrumPadController;

class CPageButtonBar : public CView, public IPageSelector {
public:
    static constexpr int32_t kPageCount = 8;
    static constexpr int32_t kRowHeight = 46;
    static constexpr float kFadeStep = 0.1f;
    static constexpr int32_t kNormalDrawMode = 3;
    // The mouseable area lies this far inside the view.
    static constexpr double kInsetLeft = 7, kInsetTop = 9, kInsetRight = 8, kInsetBottom = 12;

    CPageButtonBar(const CRect& size, CDrumPadController* controller, CBitmap* bitmap);
    CPageButtonBar(const CPageButtonBar& other) = default;

    void setPageView(int32_t index, CView* page);
    void selectPage(int32_t index) override;
    int32_t getCurrentPage() const { return m_currentPage; }
    CView* getPageView(int32_t index) const { return index >= 0 && index < kPageCount ? m_pages[index] : nullptr; }
    int32_t getPreviousPage() const { return m_previousPage; }
    float getFade() const { return m_fade; }
    // Where its picture draws the page buttons (frame coordinates, as the view's size).
    CRect getTabRow() const;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CPageButtonBar(*this); }
    const char* getClassName() const override { return "CPageButtonBar"; }

private:
    void applyVisibility();

    CDrumPadController* m_controller;
    CView* m_pages[kPageCount] = {};
    CRect m_firstButton;
    CBitmap* m_bitmap;
    int32_t m_currentPage = 0;
    int32_t m_previousPage = 0;
    float m_fade = 0.0f;
};

} // namespace Tovik
