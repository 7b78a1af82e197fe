// SPDX-License-Identifier: GPL-3.0-or-later
// The file browser's list area: the current tab's list over the tagged-files pane, with a
// divider the user drags to share the height between them. Interface thread only.
#pragma once

#include "gui/views/view_container.h"

#include <cstdint>
#include <vector>

namespace Tovik {

class CFileBrowserSplitContentView : public CViewContainer {
public:
    static constexpr float kStartRatio = 0.6f;
    static constexpr float kMinRatio = 0.1f;
    static constexpr float kMaxRatio = 0.9f;
    static constexpr double kDividerHeight = 5.0;

    // The panes and the lower pane become children; the lower pane starts hidden.
    CFileBrowserSplitContentView(const CRect& size, CView* const* panes, int32_t count, CView* lowerPane);
    CFileBrowserSplitContentView(const CFileBrowserSplitContentView&) = delete;
    CFileBrowserSplitContentView& operator=(const CFileBrowserSplitContentView&) = delete;

    void setLowerPaneVisible(bool visible);
    void setCurrentPane(int32_t pane);

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    // The panes are the browser's lists, which cannot be copied.
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFileBrowserSplitContentView"; }

    float getRatio() const { return m_ratio; }
    int32_t getCurrentPane() const { return m_currentPane; }
    bool isLowerPaneVisible() const { return m_lowerVisible; }
    // In the parent's coordinates.
    const CRect& getDividerRect() const { return m_divider; }

private:
    void layoutPanes();

    float m_ratio = kStartRatio;
    int32_t m_currentPane = 0;
    std::vector<CView*> m_panes;
    CView* m_lowerPane;
    CRect m_divider;
    bool m_lowerVisible = false;
    bool m_dividerShown = false;
    bool m_dragging = false;
    bool m_hovered = false;
};

} // namespace Tovik
