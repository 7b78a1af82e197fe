// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/loop_display_container.h"

#include "editor/displays/loop_display.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/scroll_bar.h"

namespace Tovik {

namespace {

// Builds the loop display, its scroll bar and its zoom button, and wires them together. The scroll
// bar is created before the display, which takes it in its constructor; the display then listens
// to the zoom button, and the three are added as child views.
const CRect kZoomButton(595, 199, 595 + 24, 199 + 7);
const CRect kScrollBar(2, 197, 2 + 587, 197 + 12);
constexpr double kBelowDisplay = 18.0;

} // namespace

CLoopDisplayContainer::CLoopDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                             IPadPreviewRenderer* renderer, Nubra::ParameterProperty* findZero)
    : CViewContainer(size, frame) {
    setTransparency(true);
    m_zoomButton = new CZoomButton(kZoomButton);
    CScrollBar::CInfo bar;
    bar.size = kScrollBar;
    bar.tag = kScrollBarTag;
    bar.create();
    m_scrollBar = static_cast<CScrollBar*>(bar.view);
    // The display takes the full width and leaves the bottom 18 units for the bar and button,
    // whose fixed positions do not follow size.
    m_display = new CLoopDisplay(CRect(0, 0, size.getWidth(), size.getHeight() - kBelowDisplay), controller, renderer,
                                 m_scrollBar, -1);
    m_zoomButton->setListener(m_display);
    if (findZero) {
        // The switch takes the stored value before the display receives the property whose changes
        // it stores.
        findZero->setValue(m_display->storedFindZero());
        m_display->setFindZeroProperty(findZero);
    }
    addView(m_display);
    addView(m_scrollBar);
    addView(m_zoomButton);
}

bool CLoopDisplayContainer::isTypeOf(const char* className) const {
    return nameIs(className, "CLoopDisplayContainer") || CViewContainer::isTypeOf(className);
}

} // namespace Tovik
