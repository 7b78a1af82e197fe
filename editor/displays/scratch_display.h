// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CScratchDisplay: the waveform view on which the scratch region of the selected pad's shown
// layer is set: the scratch start and the minimum and maximum reach around it, over the sample
// extended by the layer's scratch pre-delay. Zoom, scroll, the zoom button and the marker snap
// work as in the loop display. CScratchDisplayContainer groups it with its scroll bar and zoom
// button. User-interface thread only.

#include "editor/displays/pad_preview_renderer.h"
#include "editor/displays/waveform_axis.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control_listener.h"
#include "gui/views/custom_control.h"
#include "gui/views/scroll_bar.h"
#include "gui/views/view.h"
#include "gui/views/view_container.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Tovik {

class CDrumPadController;
class CZoomButton;

class CScratchDisplay : public CView,
                        public IDrumPadControllerListener,
                        public Nubra::ParameterChangeListener,
                        public CTimerObject,
                        public IScrollbarCallBack,
                        public IScrollbarDrawer,
                        public ICustomControl,
                        public CControlListener {
public:
    enum EMarker : int32_t { kStartMarker = 0, kMinimumMarker = 1, kMaximumMarker = 2 };
    enum ERole : int32_t { kStart, kMinimum, kMaximum, kEnable, kReverse, kPreDelay, kRoleCount };
    static constexpr int32_t kMarkerCount = 3;
    static constexpr int32_t kPads = 16;
    static constexpr int32_t kTimerPeriod = 25;

    CScratchDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                    CScrollBar* scrollBar);
    CScratchDisplay(const CScratchDisplay& other);
    ~CScratchDisplay() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CScratchDisplay(*this); }
    const char* getClassName() const override { return "CScratchDisplay"; }

    void padChanged(int pad) override;
    void padDataChanged() override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void onTimer(int elapsedMs) override;
    void onScrollPosition(CScrollBar* bar, float value) override;
    void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    void drawHighlight(CDrawContext* context) override;
    void valueChanged(CView* control) override;

    void zoomStep(int direction, const CPoint& anchor);

    int32_t getLayer() const { return m_layer; }
    double getLength() const { return m_length; }
    double getTotalLength() const;
    float getZoom() const;
    float getScroll() const;
    double getViewOffset() const { return axis().offset(); }
    // Marker times in ms: start s, minimum m and maximum M.
    double getMarkerTime(int32_t marker) const;
    double timeToX(double time) const { return axis().timeToX(time, m_wave); }
    double xToTime(double x) const { return axis().xToTime(x, m_wave); }
    int32_t getHoveredMarker() const { return m_hovered; }
    const CRect& getWaveRect() const { return m_wave; }
    Nubra::ParameterProperty* getBoundProperty(int32_t role) const {
        return role >= 0 && role < kRoleCount ? m_bound[role] : nullptr;
    }
    float getPlayPosition() const { return m_playPosition; }
    // True when the range between minimum and maximum is drawn as invalid.
    bool isRangeInverted() const;
    bool hasPendingChanges() const { return m_pendingRedraw.load(std::memory_order_acquire); }

private:
    CWaveformAxis axis() const;
    void bind();
    void unbind();
    void computeWave();
    void resizeScrollBar(float zoom, float oldScroll, float newScroll);
    bool markerHit(int32_t marker, const CPoint& where) const;
    Nubra::ParameterProperty* markerProperty(int32_t marker) const;
    void dragMarker(const CPoint& where, int buttons);
    void setParameter(Nubra::ParameterProperty* property, float value);
    bool onOwnerThread() const { return std::this_thread::get_id() == m_ownerThread; }
    void applyPendingChanges();
    void drawMarker(CDrawContext* context, int32_t marker);
    void drawValueBox(CDrawContext* context);
    float value(int32_t role) const;

    CDrumPadController* m_controller;
    IPadPreviewRenderer* m_renderer;
    CScrollBar* m_scrollBar;
    int32_t m_pad = 0;
    int32_t m_layer = 0;
    double m_length = 1.0;
    float m_sampleRate = 44100.0f;
    Nubra::ParameterProperty* m_bound[kRoleCount] = {};
    float m_playPosition = 0.0f;
    float* m_zoom = nullptr;
    float* m_scroll = nullptr;
    float* m_scaleOffset = nullptr;
    float* m_findZero = nullptr;

    int32_t m_dragged = -1;
    int32_t m_hovered = -1;
    CPoint m_lastMouse{-1e9, -1e9};
    CPoint m_pressPoint;
    CPoint m_zoomStepPoint;
    bool m_waveDrag = false;
    bool m_zoomDrag = false;
    bool m_overlayDrawing = false;
    // Parameter changes from other threads (host automation) wait here for the timer.
    std::atomic<bool> m_pendingRedraw{false};
    std::atomic<bool> m_pendingPreviews{false};
    std::thread::id m_ownerThread = std::this_thread::get_id();
    CRect m_wave;
    CRect m_labels[kMarkerCount];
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
