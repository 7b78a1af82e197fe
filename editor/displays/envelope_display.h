// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tovik_EnvelopeDisplay: draws a multi-segment envelope and edits it with the mouse. Each node
// may be bound to a time, a level and a curve parameter; dragging a node or bending a segment
// changes them inside host edit gestures, and a change from elsewhere moves the nodes again. It
// knows nothing of pads: the pad's envelope display derives from it and supplies the nodes.
//
// Threads: the interface thread. A bound parameter changed on another thread (host
// automation) reaches it at the editor's idle, as it reaches every view. The play position comes
// from a source that publishes it atomically.

#include "editor/displays/envelope_node.h"
#include "editor/main/editor_palette.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control.h"

#include <vector>

namespace Tovik {

class Tovik_EnvelopeDisplay : public CControl {
public:
    static constexpr double kMargin = 10.0;
    static constexpr int32_t kFlashCount = 10;
    static constexpr float kMinTempo = 10.0f;
    static constexpr float kMaxTempo = 1000.0f;
    // In tempo mode a time value counts 128ths of a beat at the tempo.
    static constexpr float kTempoTicks = 128.0f;
    static constexpr int32_t kHintSize = 200;

    struct CInfo : Tovik_ObjectConstructorInfoBase {
        void create() override;
        CFrame* frame = nullptr;
        CBitmap* handleBitmap = nullptr;
        bool threeFrameHandle = false;
        bool tempoMode = false;
        bool absoluteTimeLabel = false;
        const Tovik_EnvelopeDisplay_StateCallback* playPositionSource = nullptr;
    };

    explicit Tovik_EnvelopeDisplay(const CInfo& info);
    Tovik_EnvelopeDisplay(const Tovik_EnvelopeDisplay& other);
    ~Tovik_EnvelopeDisplay() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseExited(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new Tovik_EnvelopeDisplay(*this); }
    const char* getClassName() const override { return "Tovik_EnvelopeDisplay"; }
    void updateHintText() override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    virtual void drawBackground(CDrawContext* context, const CRect& area);
    virtual void drawGrid(CDrawContext* context, const CRect& area);
    virtual void drawRuler(CDrawContext* context, const CRect& area);
    virtual void drawNodes(CDrawContext* context, const CRect& area);
    virtual void drawEnvelope(CDrawContext* context, const CRect& area);
    virtual void drawNodeLabel(CDrawContext* context, const EnvelopeNode& node);
    // Appends a node, and first its curve handle when it has a curve parameter.
    virtual void addNode(const EnvelopeNode& node);
    virtual void detachParameters();
    virtual void setTimeLength(float length);
    virtual float getTimeLength() const { return m_timeLength; }
    virtual void setTempo(float tempo);
    virtual float getTempo() const { return m_tempo; }
    virtual double timeToX(const EnvelopeNode* node, double time) const;
    virtual double xToTime(const EnvelopeNode* node, double x) const;
    virtual double yToLevel(const EnvelopeNode* node, double y) const;
    virtual double levelToY(const EnvelopeNode* node, double level) const;
    // Bit kAutoLength first fits the time length to the envelope.
    virtual void updateNodes(int32_t flags);
    virtual void nodeValuesFromPoint(const EnvelopeNode& node, const CPoint& point, float& time, float& level);
    virtual void beginNodeEdit(const EnvelopeNode& node);
    virtual void endNodeEdit(const EnvelopeNode& node);
    virtual void setPlayPosition(int32_t segment, float fraction);
    virtual void setDisplayValue(float value);
    virtual void setCurveType(int32_t law);
    virtual void setTimeOffset(float time);
    virtual void updatePlayPosition();
    virtual void constrainDragPoint(CPoint& point, const EnvelopeNode& node);
    virtual float adjustNodeTime(const EnvelopeNode& node, float time);
    // The widest empty space in pixels the automatic time length leaves right of the envelope.
    virtual double getDefaultLength() const { return 150.0; }
    virtual void setTimeScale(float scale);
    virtual void applyFineDrag(const CPoint& start, const CPoint& current, float startValue,
                               Nubra::ParameterProperty* parameter, int32_t flags, int32_t factor);
    virtual void setEditable(bool editable);

    static constexpr int32_t kAutoLength = 2;
    static constexpr int32_t kLayoutAll = 3;

    // The node under a point (index into the node list), or -1.
    int32_t findNodeAt(const CPoint& point) const;
    float getTimeScale() const { return m_timeScale; }
    void setGuideColour(const CColor& colour) { m_guideColour = colour; }
    void setCurveLineWidth(float width);
    void setPlayPositionSource(const Tovik_EnvelopeDisplay_StateCallback* source) { m_playSource = source; }
    void setCurveHandlesOnly(bool only) { m_curveHandlesOnly = only; }
    // Times count 128ths of a beat at the tempo while on.
    void setTempoMode(bool on) {
        m_tempoMode = on;
        updateNodes(kLayoutAll);
        setDirty(true);
    }

    using CurvePointFunction = CPoint& (*)(CPoint&, const CPoint&, const CPoint&, double, float);
    // An owner's own bend law in place of the selected one.
    void setCurvePointFunction(CurvePointFunction function) { m_curvePoint = function; }

    const std::vector<EnvelopeNode>& getNodes() const { return m_nodes; }
    const CRect& getDrawingArea() const { return m_area; }
    // Moves the plot's left edge this far in from the view's (kMargin by default), leaving room
    // for what the view draws beside it.
    void setPlotLeftInset(double inset);
    int32_t getHoveredNode() const { return m_hovered; }
    int32_t getDraggedNode() const { return m_dragged; }
    int32_t getPlaySegment() const { return m_playSegment; }
    float getPlayFraction() const { return m_playFraction; }
    int32_t getFlashCounter(int32_t index) const { return index >= 0 && index < kFlashCount ? m_flash[index] : 0; }
    // Whether a node's flash is still dying away: each drawing counts it down, so the display
    // is redrawn until it is out. A flash the play dot holds on its node stays lit unchanged.
    bool hasFadingFlash() const;
    const CPoint& getLastPlayDot() const { return m_lastPlayDot; }
    float getTimeOffset() const { return m_timeOffset; }
    const char* getHint() const { return m_hint; }

    // Colours of the parts whose look is the display's own.
    CColor frameColour = EditorPalette::dim(120);
    CColor gridColour = EditorPalette::dim(40);
    CColor gridLabelColour = EditorPalette::dim(160);
    CColor rulerColour = EditorPalette::dim(40);
    CColor barColour = EditorPalette::accent(40);
    CColor curveColour = EditorPalette::kCurve;
    CColor highlightColour = kColorWhite;
    CColor nodeColour = EditorPalette::kDim;
    CColor labelColour = EditorPalette::kAccent;

private:
    void registerNode(const EnvelopeNode& node);
    void unregisterNode(const EnvelopeNode& node);
    float levelOf(const EnvelopeNode& node) const;
    float durationOf(const EnvelopeNode& node) const;
    CPoint pointOf(int32_t index) const;
    void layoutCurveHandle(int32_t index);
    void applyAutoLength();
    int dragCurveHandle(EnvelopeNode& node, const CPoint& where, int buttons);
    int dragNode(int32_t index, const CPoint& where, int buttons);

    CBitmap* m_handleBitmap = nullptr;
    double m_handleWidth = 8.0;
    double m_handleHeight = 8.0;
    CRect m_area;
    bool m_tempoMode = false;
    float m_tempo = 1.0f;
    bool m_absoluteTime = false;
    float m_timeOffset = 0.0f;
    float m_timeLength = 1000.0f;
    std::vector<EnvelopeNode> m_nodes;
    bool m_pressed = false;
    int32_t m_dragged = -1;
    int32_t m_hovered = -1;
    int32_t m_hoveredIndex = -1;
    CPoint m_lastMouse;
    CPoint m_curveDragStart;
    CPoint m_grabOffset;
    float m_curveBase = 0.0f;
    float m_curveStep = 0.005f;
    int32_t m_latchedButtons = 0;
    bool m_shiftLatched = false;
    double m_latchY = 0.0;
    float m_latchLevel = 0.0f;
    bool m_altLatched = false;
    double m_latchX = 0.0;
    float m_latchTime = 0.0f;
    char m_hint[kHintSize] = {};
    bool m_editable = true;
    int32_t m_playSegment = 4;
    float m_playFraction = 0.0f;
    CPoint m_lastPlayDot;
    int32_t m_flash[kFlashCount] = {};
    float m_displayValue = 0.0f;
    int32_t m_curveLaw = 0;
    CurvePointFunction m_curvePoint;
    const Tovik_EnvelopeDisplay_StateCallback* m_playSource = nullptr;
    CColor m_guideColour = EditorPalette::dim(90);
    float m_curveLineWidth = 2.0f;
    bool m_curveHandlesOnly = true;
    float m_timeScale = 1.0f;
};

} // namespace Tovik
