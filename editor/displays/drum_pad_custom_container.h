// SPDX-License-Identifier: GPL-3.0-or-later
// CDrumPadCustomContainer: the list of a pad's custom controls inside its tile, a data browser
// over one of the pad's two customs lists (the user's, or the hosted sibling instrument's) with a
// scroll bar that fades in while the mouse is over the rows. Parameters dropped on the pad's
// custom area land here, and it takes part in the customisation overlay: its rows can be learnt,
// and the overlay's customise mode turns the user's list into edit mode. The pad tile owns it;
// the two lists hold a reference on it until the tile detaches them. Interface thread.
#pragma once

#include "editor/main/customisation_overlay.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/custom_control.h"
#include "gui/views/data_browser.h"
#include "gui/views/scroll_view_scrollbar.h"

#include <cstdint>

namespace Tovik {

class CDrumPadController;
class CPadCustomsDB;

class CDrumPadCustomContainer : public CDataBrowser,
                                public CTimerObject,
                                public IScrollViewScrollbarDrawer,
                                public ICustomControl,
                                public ICustomsContainer {
public:
    static constexpr int32_t kBrowserStyle =
        int32_t(CScrollView::kVerticalScrollbar) | int32_t(CDataBrowser::kPressedCellKeepsMouse);
    static constexpr double kScrollbarWidth = 1.0;
    static constexpr int32_t kRegistrationFlags = ICustomControl::kHighlightInLearnOnly;
    static constexpr int kFadePeriodMs = 15;
    static constexpr int32_t kFadeInStep = 30;
    static constexpr int32_t kFadeOutStep = 10;
    static constexpr const char* kTrackBitmap = "pads/ScrollBar.png";

    // The overlay may be null: the container then works but takes no part in customisation.
    CDrumPadCustomContainer(const CRect& size, CFrame* frame, CPadCustomsDB* firstList, CCustomisationOverlay* overlay,
                            CDrumPadController* controller, int32_t pad);
    ~CDrumPadCustomContainer() override;
    CDrumPadCustomContainer(const CDrumPadCustomContainer&) = delete;
    CDrumPadCustomContainer& operator=(const CDrumPadCustomContainer&) = delete;

    // Gives both lists' references on the container back; the tile calls it before it lets the
    // container go.
    void detachLists();
    // The hosted instrument's list (true) or the user's (false).
    void showList(bool second);
    bool isSecondListShown() const;
    void setSlimMode(bool on);
    bool isSlimMode() const { return m_slim; }
    // A pad parameter (0..227) or any property, always appended to the end of the user's list.
    void addParameterAt(const CPoint& where, int32_t id);
    void insertParameterAt(const CPoint& where, Nubra::ParameterProperty* property);
    void clearSecondList();
    void appendSecondListParameter(Nubra::ParameterProperty* property);

    bool isEditMode() const { return m_editMode; }
    int32_t getScrollbarAlpha() const { return m_alpha; }
    bool isFadeTimerRunning() const { return m_timerRunning; }

    // ICustomsContainer (the overlay's calls)
    CView* getContainerView() override { return this; }
    void setDropHighlight(bool on) override;
    void removeParameter(Nubra::ParameterProperty* parameter) override;

    // CView
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool getWheelEnabled() const override;
    // Out of the window (the tile may live on with the controller) the fade stops.
    bool removed(CView* parent) override;

    // CTimerObject
    void onTimer(int elapsedMs) override;

    // IScrollViewScrollbarDrawer
    void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t direction,
                            CScrollViewScrollbar* bar) override;
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t direction,
                        CScrollViewScrollbar* bar) override;

    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    using CDataBrowser::getView;
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kLearnOnly; }
    CPoint& convertPoint(CPoint& out, const CPoint& framePoint) override;
    void drawHighlight(CDrawContext* context) override;

private:
    CPadCustomsDB* shownList() const;
    bool rowsExceedView() const;
    bool isMouseInside() const;
    void placeScrollbar();
    void markScrollbarDirty();

    CCustomisationOverlay* m_overlay;
    CDrumPadController* m_controller;
    int32_t m_pad;
    CPadCustomsDB* m_first;
    CPadCustomsDB* m_second;
    bool m_editMode = false;
    bool m_slim = false;
    int32_t m_alpha = 0;
    bool m_timerRunning = false;
    bool m_stopRequested = false;
    bool m_barPressed = false;
};

} // namespace Tovik
