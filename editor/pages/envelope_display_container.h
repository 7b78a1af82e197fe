// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope display container the envelope and modulation pages own, and what it holds: the
// pad's envelope display (the envelope editor control bound to one of the selected pad's five
// envelopes: amplitude, filter, pitch, modulation, scratch) with a zoomable and scrollable time
// axis, a tempo grid and sixteenth-note snapping while the envelope follows the tempo, the play
// position of the running envelope, an on/off state, the mirrored ghost of a flipped envelope
// and copy and paste of the modulation envelope; its scroll bar, zoom button and on/off button.
#pragma once

#include "editor/displays/envelope_display.h"
#include "editor/main/drum_pad_controller_listener.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/action_button.h"
#include "gui/views/control_listener.h"
#include "gui/views/custom_control.h"
#include "gui/views/scroll_bar.h"
#include "gui/views/view_container.h"

#include <array>

namespace Tovik {

class CDrumPadController;
class COptionMenu;
class CZoomButton;
class IPadPreviewRenderer;

enum PadEnvelopeKind : int32_t {
    kAmpEnvelope = 0,
    kFilterEnvelope = 1,
    kPitchEnvelope = 2,
    kModEnvelope = 3,
    kScratchEnvelope = 4,
};

// The cubic blend of the amplitude envelope, with the curve value halved.
CPoint& curvePointCubicHalf(CPoint& out, const CPoint& a, const CPoint& b, double k, float t);

// The modulation envelope's 17 values, shared by every editor in the process.
struct ModEnvelopeClipboard {
    static constexpr int32_t kFirstId = PadParam::kModEnvAttackTime;
    static constexpr int32_t kCount = PadParam::kModEnvRetrigger - PadParam::kModEnvAttackTime + 1;
    static constexpr const char* kPasteStepName = "paste Mod Envelope";
    std::array<float, kCount> values{};
    bool filled = false;
    static ModEnvelopeClipboard& shared();
};

class CEnvelopeDisplay : public Tovik_EnvelopeDisplay,
                         public IDrumPadControllerListener,
                         public IScrollbarDrawer,
                         public IScrollbarCallBack,
                         public ICustomControl,
                         public CControlListener {
public:
    static constexpr float kMinZoom = 0.01f;
    static constexpr float kMaxZoom = 1.0f;
    static constexpr float kWheelZoom = 0.9f;
    static constexpr double kZoomDragStep = 10.0;
    static constexpr double kSnapPixels = 8.0;
    static constexpr double kPreviewFramesPerMs = 44.1;
    // A bipolar envelope's scale (-100 ... 100) stands in a column of its own left of the plot.
    static constexpr int32_t kScaleLabelCount = 9;
    static constexpr double kScaleFontSize = 8.0;
    struct ScaleLabel {
        char text[8];
        CRect box; // view coordinates, the text right-aligned in it
    };

    CEnvelopeDisplay(const CInfo& info, CDrumPadController* controller, int32_t kind, CScrollBar* scrollBar,
                     CZoomButton* zoomButton, IPadPreviewRenderer* renderer);
    ~CEnvelopeDisplay() override;

    // CView / CControl
    int notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    const char* getClassName() const override { return "CEnvelopeDisplay"; }

    // Tovik_EnvelopeDisplay
    void drawGrid(CDrawContext* context, const CRect& area) override;
    void drawRuler(CDrawContext* context, const CRect& area) override;
    void drawEnvelope(CDrawContext* context, const CRect& area) override;
    void setTimeLength(float length) override;
    double levelToY(const EnvelopeNode* node, double level) const override;
    void setPlayPosition(int32_t segment, float fraction) override;
    float adjustNodeTime(const EnvelopeNode& node, float time) override;

    // IDrumPadControllerListener
    void padChanged(int pad) override;
    void padDataChanged() override;
    // IScrollbarDrawer
    void paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollBar*) override {}
    void paintBarHandle(CDrawContext* context, const CRect& rect, int32_t orientation, CScrollBar* bar) override;
    // IScrollbarCallBack
    void onScrollPosition(CScrollBar* bar, float value) override;
    // The play dot (and a passed node's flash) follows the voice as the meters come, while the
    // envelope is on.
    void playStateMoved() override;
    // ICustomControl
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    void drawHighlight(CDrawContext* context) override;
    // CControlListener: the zoom button.
    void valueChanged(CView* control) override;

    // Zoom to z about the view x coordinate, keeping the time under it in place.
    void zoomAbout(float zoom, double anchorX);
    void resetZoom() { zoomAbout(kMaxZoom, getDrawingArea().left); }
    void setPlayPositionFrozen(bool frozen) { m_playFrozen = frozen; }
    void copyModEnvelope();
    void pasteModEnvelope();

    int32_t getKind() const { return m_kind; }
    bool areNodesBound() const { return m_nodesBound; }
    float getZoom() const { return m_zoom; }
    float getScrollPosition() const { return m_position; }
    float getFullLength() const { return m_fullLength; }
    bool isEditingEnabled() const { return m_editingEnabled; }
    bool isPanning() const { return m_panning; }
    // Whether the display shows the scale's column, and each of its labels (0 the lowest).
    bool hasScaleColumn() const { return m_kind == kPitchEnvelope || m_kind == kScratchEnvelope; }
    ScaleLabel scaleLabel(int32_t index) const;

private:
    void bindNodes();
    // The whole envelope again: zoom 1 at position 0.
    void resetView();
    void registerExtra(Nubra::ParameterProperty*& slot, int32_t id);
    void releaseExtras();
    void storeViewState();
    void readViewState();
    void updateScrollBar(float position);
    void drawDisabledOverlay(CDrawContext* context);
    void openCopyPasteMenu(const CPoint& where);
    Nubra::ParameterProperty* padParameter(int32_t id) const;

    CDrumPadController* m_controller;
    int32_t m_currentPad = -1;
    bool m_nodesBound = false;
    int32_t m_kind;
    float m_fullLength = 200.0f;
    float m_requestedLength = 200.0f;
    CScrollBar* m_scrollBar;
    float m_position = 0.0f;
    float m_zoom = 1.0f;
    float m_zoomFollower = 1.0f;
    bool m_panning = false;
    CPoint m_panLast;
    IPadPreviewRenderer* m_renderer;
    Nubra::ParameterProperty* m_flip = nullptr;
    float m_flipValue = 1.0f;
    bool m_mirror = false;
    bool m_playFrozen = false;
    CZoomButton* m_zoomButton;
    Nubra::ParameterProperty* m_enable = nullptr;
    bool m_editingEnabled = true;
    Nubra::ParameterProperty* m_sync = nullptr;
    bool m_syncOn = false;
    bool m_zoomDragging = false;
    CPoint m_zoomLast;
    CPoint m_zoomAnchor;
    // The copy and paste menu, made at its first showing; it goes with the display.
    COptionMenu* m_copyPasteMenu = nullptr;
};

// The envelope's on/off button under the editor, bound to the selected pad's enable parameter.
class CEnvelopeEnableControl : public Tovik_ActionButton, public IDrumPadControllerListener {
public:
    static constexpr const char* kImageName = "pages/common/EnvEnabled.png";

    CEnvelopeEnableControl(const CRect& size, CDrumPadController* controller, int32_t kind);
    ~CEnvelopeEnableControl() override;
    void padChanged(int pad) override;
    void draw(CDrawContext* context) override;

private:
    CDrumPadController* m_controller;
    int32_t m_kind;
};

class CEnvelopeDisplayContainer : public CViewContainer {
public:
    CEnvelopeDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller, void* owner,
                              IPadPreviewRenderer* renderer, int32_t kind);

    void resetZoom();
    void setPlayPositionFrozen(bool frozen);
    CEnvelopeDisplay* getEnvelopeDisplay() const { return m_display; }
    CScrollBar* getScrollBar() const { return m_scrollBar; }
    CEnvelopeEnableControl* getEnableControl() const { return m_enable; }

private:
    CEnvelopeDisplay* m_display = nullptr;
    CScrollBar* m_scrollBar = nullptr;
    CZoomButton* m_zoomButton = nullptr;
    CEnvelopeEnableControl* m_enable = nullptr;
};

// Helpers on points of two floats used by the envelope views.
CPoint divideXByRange(const CPoint& point, double max, double min);
CPoint rescaleX(const CPoint& point, double from, double to);
CPoint rescaleXInverse(const CPoint& point, double from, double to);

} // namespace Tovik
