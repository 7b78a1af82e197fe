// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScratchDisplay: the waveform view on which the scratch region of the selected pad's shown
// layer is set: the scratch start and the minimum and maximum reach around it, over the sample
// extended by the layer's scratch pre-delay. Zoom, scroll, the zoom button and the marker snap
// work as in the loop display. CScratchDisplayContainer groups it with its scroll bar and zoom
// button. Interface thread only.

#include "editor/displays/waveform_display.h"
#include "gui/views/view_container.h"

#include <cstdint>

namespace Tovik {

class CDrumPadController;
class CZoomButton;

class CScratchDisplay : public CWaveformDisplay {
public:
    enum EMarker : int32_t { kStartMarker = 0, kMinimumMarker = 1, kMaximumMarker = 2 };
    enum ERole : int32_t { kStart, kMinimum, kMaximum, kEnable, kReverse, kPreDelay, kRoleCount };
    static constexpr int32_t kMarkerCount = 3;

    CScratchDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                    CScrollBar* scrollBar);
    CScratchDisplay(const CScratchDisplay& other);
    ~CScratchDisplay() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScratchDisplay(*this); }
    const char* getClassName() const override { return "CScratchDisplay"; }

    // The play position of the layer's voice, as the meters come.
    void playStateMoved() override;
    void drawHighlight(CDrawContext* context) override;

    double getTotalLength() const;
    // Marker times in ms: start s, minimum m and maximum M.
    double getMarkerTime(int32_t marker) const override;
    // True when the range between minimum and maximum is drawn as invalid.
    bool isRangeInverted() const;

private:
    CWaveformAxis axis() const override;
    int32_t roleParameterId(int32_t role) const override;
    Nubra::ParameterProperty* markerProperty(int32_t marker) const override;
    bool markerHit(int32_t marker, const CPoint& where) const override;
    double scrollContentSize(float zoom) const override;
    bool affectsPreviews(const Nubra::ParameterProperty* property) const override;

    void dragMarker(const CPoint& where, int buttons);
    void drawMarker(CDrawContext* context, int32_t marker);
    void drawValueBox(CDrawContext* context);

    bool m_overlayDrawing = false;
};

class CScratchDisplayContainer : public CViewContainer {
public:
    CScratchDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                             IPadPreviewRenderer* renderer);
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CScratchDisplayContainer"; }
    CScratchDisplay* getScratchDisplay() const { return m_display; }
    CScrollBar* getScrollBar() const { return m_scrollBar; }
    CZoomButton* getZoomButton() const { return m_zoomButton; }

private:
    CScratchDisplay* m_display = nullptr;
    CScrollBar* m_scrollBar = nullptr;
    CZoomButton* m_zoomButton = nullptr;
};

} // namespace Tovik
