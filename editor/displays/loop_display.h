// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CLoopDisplay: the waveform view of one sample layer of the selected pad, with its sample
// start, loop start, loop end and sample end markers (dragged straight into the layer's pad
// parameters), the loop's cross-fade, a tempo ruler, the sounding voice's play position and loop,
// and per-pad zoom and scroll kept in the controller's editor state. CZoomButton is the small
// button that resets the zoom. Both are owned by their container; user-interface thread only.

#include "editor/displays/pad_preview_renderer.h"
#include "editor/displays/waveform_axis.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control.h"
#include "gui/views/control_listener.h"
#include "gui/views/custom_control.h"
#include "gui/views/scroll_bar.h"
#include "gui/views/view.h"

#include <atomic>
#include <cstdint>
#include <thread>

class ISample;

namespace Tovik {

class CDrumPadController;
class COptionMenu;

class CZoomButton : public CControl {
public:
    static constexpr int32_t kTag = 0x5A4F4F4D; // 'ZOOM'
    static constexpr const char* kBitmapName = "pages/common/BackOn.png";

    explicit CZoomButton(const CRect& size);
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CZoomButton(*this); }
    const char* getClassName() const override { return "CZoomButton"; }
    int32_t getFlashLevel() const { return m_flash; }

private:
    int32_t m_flash = 0;
};

class CLoopDisplay : public CView,
                     public IDrumPadControllerListener,
                     public Nubra::ParameterChangeListener,
                     public CTimerObject,
                     public IScrollbarCallBack,
                     public IScrollbarDrawer,
                     public ICustomControl,
                     public CControlListener {
public:
    enum EMarker : int32_t { kSampleStartMarker = 0, kLoopStartMarker = 1, kLoopEndMarker = 2, kSampleEndMarker = 3 };
    enum ERole : int32_t {
        kSampleStart,
        kLoopStart,
        kLoopEnd,
        kLoopOn,
        kSampleEnd,
        kReverse,
        kLoopLink,
        kLoopMode,
        kCrossFadeTime,
        kCrossFadeCurve,
        kRoleCount
    };
    static constexpr int32_t kMarkerCount = 4;
    static constexpr int32_t kRulerPositions = 7;
    static constexpr int32_t kPads = 16;
    static constexpr float kMinZoom = CWaveformAxis::kMinZoom;
    static constexpr int32_t kTimerPeriod = 25;
    static constexpr int32_t kLoopModeCrossFade = 3;
    static constexpr int32_t kFindZeroCode = 0x465A4552; // 'FZER'
    // The eight loop parameters copy and paste carry, from the layer's loop on/off.
    static constexpr int32_t kLoopSettingCount = 8;
    static constexpr int32_t kLayerIdStep = 24;

    // layer -1 follows the layer the controller shows for the current pad.
    CLoopDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                 CScrollBar* scrollBar, int32_t layer);
    CLoopDisplay(const CLoopDisplay& other);
    ~CLoopDisplay() override;

    // CView
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    void setVisible(bool visible) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CLoopDisplay(*this); }
    const char* getClassName() const override { return "CLoopDisplay"; }

    // IDrumPadControllerListener
    void padChanged(int pad) override;
    void padDataChanged() override;
    void padLoadEnd(int pad) override;
    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // CTimerObject
    void onTimer(int elapsedMs) override;
    // IScrollbarCallBack
    void onScrollPosition(CScrollBar* bar, float value) override;
    // IScrollbarDrawer
    void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    int32_t getCustomControlType() override { return kSingleControl; }
    void drawHighlight(CDrawContext* context) override;
    // CControlListener: the zoom button.
    void valueChanged(CView* control) override;

    // The find-zero switch property: its changes are stored in the editor state.
    void setFindZeroProperty(Nubra::ParameterProperty* property);
    float storedFindZero() const { return m_findZero ? *m_findZero : 0.0f; }
    // One zoom step in (d > 0), out (d < 0) or none, keeping the time under the anchor in place.
    void zoomStep(int direction, const CPoint& anchor);

    int32_t getPad() const { return m_pad; }
    int32_t getLayer() const { return m_layer; }
    double getLength() const { return m_length; }
    float getZoom() const;
    float getScroll() const;
    float getRulerOffset() const;
    double getViewOffset() const;
    double getMarkerTime(int32_t marker) const;
    int32_t getHoveredMarker() const { return m_hovered; }
    int32_t getDraggedMarker() const { return m_dragged; }
    const CRect& getWaveRect() const { return m_wave; }
    double timeToX(double time) const;
    double xToTime(double x) const;
    Nubra::ParameterProperty* getBoundProperty(int32_t role) const {
        return role >= 0 && role < kRoleCount ? m_bound[role] : nullptr;
    }
    COptionMenu* getContextMenu() const { return m_menu; }
    float getPlayPosition() const { return m_playPosition; }
    bool hasPendingChanges() const { return m_pendingRedraw.load(std::memory_order_acquire); }
    bool hasVoiceLoop() const { return m_voiceLoopStart >= 0 && m_voiceLoopEnd >= 0; }
    double getRulerTickTime(int32_t index) const;
    static bool hasCopiedLoopSettings();

private:
    struct Clipboard {
        float values[kLoopSettingCount] = {};
        bool filled = false;
    };
    static Clipboard& clipboard();

    void bind();
    void unbind();
    void readSample();
    void resizeScrollBar(float zoom, float oldScroll, float newScroll);
    void computeWave();
    CWaveformAxis axis() const;
    double span() const;
    bool markerHit(int32_t marker, const CPoint& where) const;
    Nubra::ParameterProperty* markerProperty(int32_t marker) const;
    void dragMarker(const CPoint& where, int buttons);
    void showContextMenu();
    void setCursor(int type);
    void buildBitmaps();
    void drawRuler(CDrawContext* context);
    void drawCrossFade(CDrawContext* context);
    void drawMarker(CDrawContext* context, int32_t marker, double time, bool ghost);
    void drawValueBox(CDrawContext* context);
    void setParameter(Nubra::ParameterProperty* property, float value);
    bool onOwnerThread() const { return std::this_thread::get_id() == m_ownerThread; }
    void applyPendingChanges();

    CDrumPadController* m_controller;
    IPadPreviewRenderer* m_renderer;
    CScrollBar* m_scrollBar;
    COptionMenu* m_menu = nullptr;
    int32_t m_fixedLayer;
    int32_t m_pad = 0;
    int32_t m_layer = 0;
    double m_length = 1.0;
    float m_sampleRate = 44100.0f;
    float m_tempo = 128.0f;
    float m_pitchFactor = 1.0f;
    Nubra::ParameterProperty* m_bound[kRoleCount] = {};
    Nubra::ParameterProperty* m_findZeroProperty = nullptr;
    float m_playPosition = 0.0f;
    int32_t m_voiceLoopStart = -1;
    int32_t m_voiceLoopEnd = -1;
    // Editor-state entries: 16 floats each, and the snap switch.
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
    bool m_rulerDrag = false;
    bool m_rulerHover = false;
    bool m_loopMoveDrag = false;
    bool m_zoomDrag = false;
    float m_loopMoveStart = 0.0f;
    float m_loopMoveLength = 0.0f;

    // Parameter changes from other threads (host automation) wait here for the timer.
    std::atomic<bool> m_pendingRedraw{false};
    std::atomic<bool> m_pendingPreviews{false};
    std::thread::id m_ownerThread = std::this_thread::get_id();
    CRect m_wave;
    CRect m_ruler;
    CRect m_labels[kMarkerCount];
    CRect m_loopRegion;
    CRect m_lockHandle;
    double m_rulerX[kRulerPositions] = {};
    double m_rulerTime[kRulerPositions] = {};
    CBitmap m_hatch;
    CBitmap* m_lock = nullptr;
};

} // namespace Tovik
