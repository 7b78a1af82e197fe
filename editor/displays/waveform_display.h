// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CWaveformDisplay: what the loop and the scratch display share. A waveform of the selected
// pad's layer, drawn by the preview renderer over a zoomable, scrollable time axis whose zoom and
// scroll are kept per pad in the controller's editor state; markers bound to the layer's pad
// parameters, hovered and dragged with the mouse (Shift-drag and the wheel zoom, a plain drag on
// the wave scrolls); the scroll bar's handle; the zoom button. Parameter changes made on other
// threads (host automation) reach it at the editor's idle, as they reach every view. The derived
// display says which parameters it binds, where its markers are and how they move.
// Interface thread only.

#include "editor/displays/pad_preview_renderer_interface.h"
#include "editor/displays/waveform_axis.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control_listener.h"
#include "gui/views/custom_control.h"
#include "gui/views/scroll_bar.h"
#include "gui/views/view.h"

#include <cstdint>

namespace Tovik {

class CDrumPadController;

class CWaveformDisplay : public CView,
                         public IDrumPadControllerListener,
                         public Nubra::InterfaceParameterListener,
                         public IScrollbarCallBack,
                         public IScrollbarDrawer,
                         public ICustomControl,
                         public CControlListener {
public:
    static constexpr int32_t kMaxRoles = 10;
    static constexpr int32_t kMaxMarkers = 4;

    ~CWaveformDisplay() override;

    // CView
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int notify(CBaseObject* sender, const char* message) override;
    bool isTypeOf(const char* className) const override;
    // IDrumPadControllerListener: a new pad, or new data of the pad, rebinds and rereads.
    void padChanged(int pad) override;
    void padDataChanged() override;
    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // IScrollbarCallBack
    void onScrollPosition(CScrollBar* bar, float value) override;
    // IScrollbarDrawer
    void paintBarBackground(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    // ICustomControl: the marker under the point gives its parameter.
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    // CControlListener: the zoom button resets the zoom.
    void valueChanged(CView* control) override;

    // One zoom step in (d > 0), out (d < 0) or none, keeping the time under the anchor in place.
    void zoomStep(int direction, const CPoint& anchor);

    int32_t getPad() const { return m_pad; }
    int32_t getLayer() const { return m_layer; }
    double getLength() const { return m_length; }
    float getZoom() const;
    float getScroll() const;
    double getViewOffset() const { return axis().offset(); }
    double timeToX(double time) const { return axis().timeToX(time, m_wave); }
    double xToTime(double x) const { return axis().xToTime(x, m_wave); }
    virtual double getMarkerTime(int32_t marker) const = 0;
    int32_t getHoveredMarker() const { return m_hovered; }
    const CRect& getWaveRect() const { return m_wave; }
    // Where a marker's name was drawn last (the view's coordinates, as its size).
    const CRect& getMarkerLabel(int32_t marker) const { return m_labels[marker]; }
    Nubra::ParameterProperty* getBoundProperty(int32_t role) const {
        return role >= 0 && role < m_roleCount ? m_bound[role] : nullptr;
    }
    float getPlayPosition() const { return m_playPosition; }

protected:
    // The editor-state entries are "<prefix>_ZOOM_PADCOUNT<suffix>", "<prefix>_SCROLLBAR_PADCOUNT
    // <suffix>", "<prefix>_SCALEOFFSET_PADCOUNT<suffix>" and "<prefix>_FINDZERO<suffix>".
    // fixedLayer -1 follows the layer the controller shows for the current pad.
    struct Layout {
        const char* entryPrefix;
        const char* entrySuffix;
        int32_t roleCount;
        int32_t markerCount;
        int32_t fixedLayer;
    };
    CWaveformDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                     CScrollBar* scrollBar, const Layout& layout);
    // A copy shares the editor-state entries but not the scroll bar.
    CWaveformDisplay(const CWaveformDisplay& other);
    // The last step of a derived constructor: listens to the controller, registers as a custom
    // control and starts the timer (the derived display is whole by then).
    void attach();

    virtual CWaveformAxis axis() const = 0;
    // The per-pad parameter id bound to a role for the shown layer.
    virtual int32_t roleParameterId(int32_t role) const = 0;
    virtual Nubra::ParameterProperty* markerProperty(int32_t marker) const = 0;
    virtual bool markerHit(int32_t marker, const CPoint& where) const = 0;
    // The scroll bar's content width at zoom.
    virtual double scrollContentSize(float zoom) const = 0;
    // True when a change of the property makes the pad's previews stale.
    virtual bool affectsPreviews(const Nubra::ParameterProperty* property) const = 0;
    // A property of the display's own that it handles itself (true: handled).
    virtual bool ownParameterChanged(Nubra::ParameterProperty*) { return false; }
    // Called after the wave rectangle was laid out again.
    virtual void waveChanged() {}

    void bind();
    void unbind();
    float roleValue(int32_t role) const;
    // The shown layer's sample length (ms) and rate; 1 ms at 44.1 kHz without a sample.
    void readSample();
    void computeWave();
    void resizeScrollBar(float zoom, float oldScroll, float newScroll);
    void resetZoom();
    void setParameter(Nubra::ParameterProperty* property, float value);
    // The first marker hit by the point; -1 for none.
    int32_t markerAt(const CPoint& where) const;
    // The steps of the mouse gestures the displays share.
    void beginZoomDrag(const CPoint& where);
    void stepZoomDrag(const CPoint& where, int buttons);
    void scrollWithWave(const CPoint& where, int buttons);
    bool snapsToZero(int buttons) const;
    // The hovered marker's time as text and the box it is shown in: half-way down the wave beside
    // the marker, kept inside the view, in the 9-point editor font it selects. False while no
    // marker is hovered.
    bool hoveredValueBox(CDrawContext* context, char (&text)[32], CRect& box) const;
    void setCursor(int type);

    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorHorizontal = 2;

    CDrumPadController* m_controller;
    IPadPreviewRenderer* m_renderer;
    CScrollBar* m_scrollBar;
    const int32_t m_roleCount;
    const int32_t m_markerCount;
    const int32_t m_fixedLayer;
    int32_t m_pad = 0;
    int32_t m_layer = 0;
    double m_length = 1.0;
    float m_sampleRate = 44100.0f;
    Nubra::ParameterProperty* m_bound[kMaxRoles] = {};
    float m_playPosition = 0.0f;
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
    bool m_zoomDrag = false;
    CRect m_wave;
    CRect m_labels[kMaxMarkers];

private:
    bool m_attached = false;
};

} // namespace Tovik
