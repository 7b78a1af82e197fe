// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CLoopDisplayContainer: the modulation page's group of the loop display with its scroll bar
// and zoom button (multi-output edition). It follows the layer the controller shows for the
// selected pad and hands the display the page's find-zero switch. Transparent.

#include "gui/views/view_container.h"

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class CLoopDisplay;
class CScrollBar;
class CZoomButton;
class IPadPreviewRenderer;

class CLoopDisplayContainer : public CViewContainer {
public:
    static constexpr int32_t kScrollBarTag = 110;

    CLoopDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                          IPadPreviewRenderer* renderer, Nubra::ParameterProperty* findZero);
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CLoopDisplayContainer"; }

    CLoopDisplay* getLoopDisplay() const { return m_display; }
    CScrollBar* getScrollBar() const { return m_scrollBar; }
    CZoomButton* getZoomButton() const { return m_zoomButton; }

private:
    CLoopDisplay* m_display = nullptr;
    CScrollBar* m_scrollBar = nullptr;
    CZoomButton* m_zoomButton = nullptr;
};

} // namespace Tovik
