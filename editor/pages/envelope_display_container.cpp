// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_display_container.h"

#include "editor/displays/loop_display.h"
#include "editor/displays/pad_preview_renderer_interface.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_page_messages.h"
#include "engine/voice/adsr_module.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/property_manager.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// Draws and edits one envelope of the current pad, with zoom, scrolling and a preview of the pad's
// sound behind it. The kind picks a row of kKinds, whose ids bindNodes turns into the current
// pad's parameters; padChanged only marks the binding stale, and the next draw renews it. The
// visible stretch is held as m_zoom, the share of the full length on view, and m_position, from 0
// to 1 along the hidden rest. Wheel, drag and scroll bar all end in those two values, from which
// the time offset is worked out. The container creates the display together with the controls its
// kind needs.
constexpr int32_t kNone = -1;

// Holds pad parameter ids, with kNone where a node lacks that parameter; padParameter turns it
// into null. The fixed level then stands in for a missing level parameter.
struct NodeRow {
    int32_t kind;
    int32_t time, level, curve;
    float fixedLevel;
};

// An id of kNone means the kind has no such switch, and bindNodes' defaults stay in force for it.
struct KindInfo {
    const NodeRow* nodes;
    int32_t nodeCount;
    int32_t enableId, syncId, flipId;
    bool snapMiddle; // bipolar envelopes snap every node's level to the middle
};

// The last node has a time but no level id, so the amp envelope always ends at its fixed level of
// 0.
constexpr NodeRow kAmpNodes[] = {
    {EnvelopeNode::kFixed, kNone, kNone, kNone, 0.0f},
    {EnvelopeNode::kNode, 0, 1, 2, 1.0f},
    {EnvelopeNode::kNode, 3, 4, 5, 1.0f},
    {EnvelopeNode::kNode, 6, 7, 8, 1.0f},
    {EnvelopeNode::kNode, 9, kNone, 10, 0.0f},
};
constexpr NodeRow kFilterNodes[] = {
    {EnvelopeNode::kFixed, kNone, kNone, kNone, 0.0f}, {EnvelopeNode::kNode, 16, 17, 18, 1.0f},
    {EnvelopeNode::kNode, 19, 20, 21, 1.0f},           {EnvelopeNode::kNode, 22, 23, 24, 1.0f},
    {EnvelopeNode::kNode, 25, 26, 27, 1.0f},
};
// The first node has a level but no time: the start can be moved up and down only. Each row is
// read as time, level, curve although these ids run curve, time, level, so the second node has
// time 34, level 35 and curve 33.
constexpr NodeRow kPitchNodes[] = {
    {EnvelopeNode::kNode, kNone, 32, kNone, 1.0f},
    {EnvelopeNode::kNode, 34, 35, 33, 1.0f},
    {EnvelopeNode::kNode, 37, 38, 36, 1.0f},
    {EnvelopeNode::kNode, 40, 41, 39, 1.0f},
};
constexpr NodeRow kModNodes[] = {
    {EnvelopeNode::kFixed, kNone, kNone, kNone, 0.0f}, {EnvelopeNode::kNode, 122, 123, 124, 1.0f},
    {EnvelopeNode::kNode, 125, 126, 127, 1.0f},        {EnvelopeNode::kNode, 128, 129, 130, 1.0f},
    {EnvelopeNode::kNode, 131, 132, 133, 1.0f},
};
constexpr NodeRow kScratchNodes[] = {
    {EnvelopeNode::kNode, kNone, 181, kNone, 1.0f}, {EnvelopeNode::kNode, 183, 184, 182, 1.0f},
    {EnvelopeNode::kNode, 186, 187, 185, 1.0f},     {EnvelopeNode::kNode, 189, 190, 188, 1.0f},
    {EnvelopeNode::kNode, 192, 193, 191, 1.0f},
};

// Indexed by kind, so the order must match the kind numbers, and also the order of the layouts in
// CEnvelopeDisplayContainer.
constexpr KindInfo kKinds[] = {
    {kAmpNodes, int32_t(std::size(kAmpNodes)), 13, 14, kNone, false},
    {kFilterNodes, int32_t(std::size(kFilterNodes)), 29, 30, kNone, false},
    {kPitchNodes, int32_t(std::size(kPitchNodes)), 46, 47, 48, true},
    {kModNodes, int32_t(std::size(kModNodes)), kNone, 137, 135, false},
    {kScratchNodes, int32_t(std::size(kScratchNodes)), kNone, kNone, kNone, true},
};

// An unknown kind is clamped instead of reading outside the table: -1 gives the amp row, 9 the
// scratch row.
const KindInfo& kindInfo(int32_t kind) {
    return kKinds[std::clamp(kind, 0, int32_t(std::size(kKinds)) - 1)];
}

// Steps of the millisecond grid; past the last one the step doubles.
constexpr int32_t kGridSteps[] = {1, 3, 6, 12, 25, 50, 125, 250, 500};
// A step of the millisecond grid is taken only when it spans more whole pixels than this.
constexpr double kMinGridPixels = 24.0;
constexpr double kLabelHeight = 12.0;
// The scale's column: wide enough for "-100", and clear by a gap of the handle of a node dragged
// at the plot's left edge.
constexpr double kScaleColumn = 24.0;
constexpr double kScaleGap = 6.0;
constexpr double kScaleLabelHeight = 10.0;
constexpr const char* kHandleBitmap = "pages/common/EnvHandle.png";
constexpr const char* kDisabledOverlay = "pages/common/EnvDisabledOverlay.png";

// One kind's places in container coordinates; a rectangle stays empty where the kind has no such
// control.
struct ContainerLayout {
    CRect editor, scrollBar, zoomButton, enable;
};

} // namespace

// x runs evenly from a to b, while y blends a straight line with a cubic by half of |k|. A k of 0
// is the straight line, a positive k starts slowly and a negative one fast: at t = 0.5, k = 2
// gives 0.125 of the way, k = 1 gives 0.3125 and k = -2 gives 0.875.
CPoint& curvePointCubicHalf(CPoint& out, const CPoint& a, const CPoint& b, double k, float t) {
    const double half = k / 2.0;
    const double g = half < 0.0 ? 1.0 - std::pow(1.0 - t, 3.0) : double(t) * t * t;
    const double f = t + (g - t) * std::fabs(half);
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * f;
    return out;
}

// Created at first use and common to all displays; it holds values rather than parameters, so an
// envelope copied on one pad can be pasted on another.
ModEnvelopeClipboard& ModEnvelopeClipboard::shared() {
    static ModEnvelopeClipboard clipboard;
    return clipboard;
}

// Only x is scaled, and min is not subtracted from it: 50 in a range of 0 to 200 gives 0.25. An
// empty or reversed range gives the origin instead of a division by zero.
CPoint divideXByRange(const CPoint& point, double max, double min) {
    return max - min > 0.0 ? CPoint(point.x / (max - min), point.y) : CPoint(0, 0);
}
// Needs a from that isn't zero. rescaleXInverse with the same arguments undoes it, and needs the
// same of to.
CPoint rescaleX(const CPoint& point, double from, double to) {
    return CPoint(point.x / from * to, point.y);
}
CPoint rescaleXInverse(const CPoint& point, double from, double to) {
    return CPoint(point.x / to * from, point.y);
}

// ---- CEnvelopeDisplay

CEnvelopeDisplay::CEnvelopeDisplay(const CInfo& info, CDrumPadController* controller, int32_t kind,
                                   CScrollBar* scrollBar, CZoomButton* zoomButton, IPadPreviewRenderer* renderer)
    : Tovik_EnvelopeDisplay(info), m_controller(controller), m_kind(std::clamp(kind, 0, 4)), m_scrollBar(scrollBar),
      m_renderer(renderer), m_zoomButton(zoomButton) {
    setCurveHandlesOnly(false);
    setCurveLineWidth(3.0f);
    setGuideColour(labelColour);
    if (m_controller != nullptr) {
        // The destructor takes back both registrations, so the controller must live longer than
        // the display.
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
        // A tempo of zero or less is ignored, since grid and snapping divide by it.
        const float tempo = m_controller->getTempo();
        if (tempo > 0.0f)
            setTempo(tempo);
    }
    if (m_scrollBar != nullptr) {
        m_scrollBar->setCallback(this);
        m_scrollBar->attachDrawer(this);
    }
    if (m_zoomButton != nullptr)
        m_zoomButton->setListener(this);
    if (hasScaleColumn())
        setPlotLeftInset(kMargin + kScaleColumn);
}

// Labels run from -100 at the plot's bottom to 100 at its top: 50 lies three quarters of the way
// up. The step is an integer division, so the label count less one must divide 200 for the last
// label to reach 100.
CEnvelopeDisplay::ScaleLabel CEnvelopeDisplay::scaleLabel(int32_t index) const {
    const CRect& area = getDrawingArea();
    const int32_t value = -100 + 200 / (kScaleLabelCount - 1) * std::clamp(index, 0, kScaleLabelCount - 1);
    const double y = area.bottom - ((value + 100) / 200.0) * area.getHeight();
    ScaleLabel label{};
    std::snprintf(label.text, sizeof(label.text), "%i", value);
    label.box = CRect(m_size.left + 1, y - kScaleLabelHeight / 2, area.left - kScaleGap, y + kScaleLabelHeight / 2);
    return label;
}

CEnvelopeDisplay::~CEnvelopeDisplay() {
    if (m_controller != nullptr) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    if (m_scrollBar != nullptr) {
        // The bar is a view of its own and would otherwise keep pointers to a destroyed display.
        m_scrollBar->setCallback(nullptr);
        m_scrollBar->attachDrawer(nullptr);
    }
    releaseExtras();
    detachParameters();
    if (m_copyPasteMenu != nullptr)
        m_copyPasteMenu->release();
}

// Null for kNone, for a missing controller or property manager, and when the current selection is
// not a pad. Callers can therefore pass an id straight from the tables and need only test the
// result.
Nubra::ParameterProperty* CEnvelopeDisplay::padParameter(int32_t id) const {
    if (m_controller == nullptr || id < 0 || m_controller->getPropertyManager() == nullptr ||
        !m_controller->isPad(m_controller->getCurrentPad()))
        return nullptr;
    const int32_t index = padParameterId(m_controller->getCurrentPad(), id);
    return m_controller->getPropertyManager()->getProperty(index);
}

// parameterChanged recognises these parameters by comparing them with the slots, so the slot is
// filled before listening starts. The old parameter is dropped first, or the previous pad would go
// on changing this display.
void CEnvelopeDisplay::registerExtra(Nubra::ParameterProperty*& slot, int32_t id) {
    if (slot != nullptr)
        slot->removeListener(this);
    slot = padParameter(id);
    if (slot != nullptr)
        slot->addListener(this, true);
}

void CEnvelopeDisplay::releaseExtras() {
    for (Nubra::ParameterProperty** slot : {&m_flip, &m_enable, &m_sync}) {
        if (*slot != nullptr)
            (*slot)->removeListener(this);
        *slot = nullptr;
    }
}

// Lets go of the previous pad's parameters, then builds the nodes of the kind from the current
// pad. Nodes whose ids are missing still get added, with null parameters.
void CEnvelopeDisplay::bindNodes() {
    detachParameters();
    releaseExtras();
    const KindInfo& info = kindInfo(m_kind);
    for (int32_t i = 0; i < info.nodeCount; ++i) {
        const NodeRow& row = info.nodes[i];
        EnvelopeNode node;
        node.kind = row.kind;
        node.timeParameter = padParameter(row.time);
        node.levelParameter = padParameter(row.level);
        node.curveParameter = padParameter(row.curve);
        node.curveSkew = m_kind == kAmpEnvelope ? -1.0f : 5.0f;
        node.detentOn = true;
        // The detent lies around the middle, from 0.45 to 0.55.
        node.detentCentre = 0.5f;
        node.detentHalfWidth = 0.05f;
        node.fineFactor = 1;
        node.fixedLevel = row.fixedLevel;
        node.snapLevelOn = info.snapMiddle;
        node.snapLevel = 0.5f;
        addNode(node);
    }
    if (m_kind == kAmpEnvelope) {
        setCurveType(2);
        setCurvePointFunction(&curvePointCubicHalf);
    }
    // Defaults for kinds without these switches: mod and scratch envelopes have no enable id and
    // stay editable. They must be set before the parameters are registered, or they would
    // overwrite what those report.
    m_editingEnabled = true;
    m_syncOn = false;
    registerExtra(m_flip, info.flipId);
    registerExtra(m_enable, info.enableId);
    registerExtra(m_sync, info.syncId);
    // Set only after the switches are registered, so that an enable change reported during the
    // binding does not already invalidate the previews.
    m_nodesBound = true;
    resetView();
    updateNodes(0);
    setDirty(true);
}

// The time axis must hold the sound as well as the envelope, so the longest of the request and
// both layers' previews wins, the previews cut to whole milliseconds. A request of 800 with
// previews of 500 and 1200.7 ms gives 1200.
void CEnvelopeDisplay::setTimeLength(float length) {
    float rendered = 0.0f;
    if (m_controller != nullptr)
        for (int32_t layer = 0; layer < 2; ++layer)
            rendered = std::max(rendered,
                                float(int32_t(m_controller->getCurrentPadPreviewLength(layer) / kPreviewFramesPerMs)));
    m_fullLength = std::max(length, rendered);
    m_requestedLength = m_fullLength;
    updateScrollBar(m_position);
    Tovik_EnvelopeDisplay::setTimeLength(m_fullLength);
}

void CEnvelopeDisplay::updateScrollBar(float position) {
    if (m_scrollBar == nullptr)
        return;
    const double w = m_scrollBar->getViewSize().getWidth();
    // The content is as much wider than the bar as the full length is longer than the visible
    // part: a bar of 400 at a zoom of 0.25 gets a content of 1600.
    m_scrollBar->setContentSize(CRect(0, 0, w / m_zoom, w / m_zoom));
    m_scrollBar->setValue(position);
}

// Zooms so that the time under anchorX stays where it is. With a length of 1000, zoom going from 1
// to 0.5 and the anchor at 400, the new offset is 0 + 400 - 200 = 200; of the 500 then hidden that
// is a position of 0.4. With nothing hidden the position is 0, and at either end the clamp lets
// the anchor slip.
void CEnvelopeDisplay::zoomAbout(float zoom, double anchorX) {
    const float L = m_fullLength;
    // Time from the plot's left edge to the anchor, measured at the old zoom and so before
    // setTimeScale.
    const double t = xToTime(nullptr, anchorX - getDrawingArea().left);
    const float z = m_zoom;
    const float next = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double offset = (L - L * z) * m_position;
    const double room = L - L * next;
    const float position = room > 0.0 ? float(std::clamp((offset + t - t * next / z) / room, 0.0, 1.0)) : 0.0f;
    m_zoom = next;
    setTimeScale(next);
    updateScrollBar(m_position);
    // Assigned after the bar was resized, so a scroll callback from that step can't leave its own
    // position behind.
    m_position = position;
    if (m_scrollBar != nullptr)
        m_scrollBar->setValue(position);
    setTimeOffset(float((L - L * m_zoom) * m_position));
    storeViewState();
    if (m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
    setDirty(true);
}

// Only the amp and filter kinds keep their view per pad. The order of position, then zoom, must
// match readViewState.
void CEnvelopeDisplay::storeViewState() {
    if (m_controller == nullptr || m_kind > kFilterEnvelope)
        return;
    const float view[2] = {m_position, m_zoom};
    m_controller->setEnvelopeDisplayView(m_controller->getCurrentPad(), m_kind, view);
}

void CEnvelopeDisplay::readViewState() {
    if (m_controller == nullptr || m_kind > kFilterEnvelope)
        return;
    // Filled with the current view beforehand, so those values stand if the controller leaves the
    // array alone. The clamps keep a stored view within the limits the zoom arithmetic relies on.
    float view[2] = {m_position, m_zoom};
    m_controller->getEnvelopeDisplayView(m_controller->getCurrentPad(), m_kind, view);
    m_position = std::clamp(view[0], 0.0f, 1.0f);
    m_zoom = std::clamp(view[1], kMinZoom, kMaxZoom);
}

// An unchanged position is neither stored nor made a reason to redo the preview.
void CEnvelopeDisplay::onScrollPosition(CScrollBar*, float value) {
    if (m_kind == kScratchEnvelope)
        return;
    if (value != m_position) {
        m_position = value;
        storeViewState();
        if (m_controller != nullptr)
            m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
    }
    // Set even for an unchanged position, since length or zoom may have changed: 1000 long at a
    // zoom of 0.25 and position 0.5 starts at 375.
    setTimeOffset(float((m_fullLength - m_fullLength * m_zoom) * m_position));
}

// Shift hands the wheel to the scroll bar. Otherwise it zooms about the pointer, and any distance
// that is not above zero takes the dividing branch.
bool CEnvelopeDisplay::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (m_kind == kScratchEnvelope)
        return false;
    if ((buttons & kShift) != 0)
        return m_scrollBar != nullptr && m_scrollBar->onWheelAxis(where, 0, distance, buttons);
    zoomAbout(distance > 0.0f ? m_zoom * kWheelZoom : m_zoom / kWheelZoom, where.x);
    return true;
}

void CEnvelopeDisplay::valueChanged(CView*) {
    if (m_kind != kScratchEnvelope)
        resetZoom();
}

// The order sets the priority: a node under the mouse wins, then the shift zoom, then the mod
// envelope's menu, and panning takes what is left of the plot. With editing disabled the node step
// is skipped, but zoom, menu and panning still work.
int CEnvelopeDisplay::onMouseDown(CPoint& where, const int& buttons) {
    if (m_editingEnabled && Tovik_EnvelopeDisplay::onMouseDown(where, buttons) == kMouseEventHandled &&
        getDraggedNode() >= 0)
        return kMouseEventHandled;
    if ((buttons & kLButton) != 0 && (buttons & kShift) != 0) {
        m_zoomDragging = true;
        m_zoomAnchor = m_zoomLast = where;
        onMouseMoved(where, buttons);
        return kMouseEventHandled;
    }
    if ((buttons & kRButton) != 0 && m_kind == kModEnvelope) {
        openCopyPasteMenu(where);
        return kMouseEventHandled;
    }
    if (m_kind != kScratchEnvelope && getDrawingArea().pointInside(where) && (buttons & kLButton) != 0) {
        m_panning = true;
        m_panLast = where;
        return kMouseEventHandled;
    }
    return kMouseEventNotHandled;
}

int CEnvelopeDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_zoomDragging && (buttons & kLButton) != 0 && (buttons & kShift) != 0) {
        // Each step taken moves the reference point, so a long drag zooms in several steps. The
        // anchor stays at the press, so the view does not wander with the mouse.
        const double dy = where.y - m_zoomLast.y;
        if (std::fabs(dy) > kZoomDragStep) {
            zoomAbout(dy < 0 ? m_zoom * kWheelZoom : m_zoom / kWheelZoom, m_zoomAnchor.x);
            m_zoomLast = where;
        }
        return kMouseEventHandled;
    }
    // The comparison is exact, so adding a modifier or another button interrupts the panning.
    if (m_panning && buttons == kLButton) {
        if (m_frame != nullptr)
            m_frame->setCursor(2);
        const double room = m_fullLength - m_fullLength * m_zoom;
        const double offset = getTimeOffset();
        const double left = getDrawingArea().left;
        // The content follows the mouse: at an offset of 200 with 500 hidden, dragging right by 50
        // ms gives 150 / 500 = 0.3.
        const double value =
            room > 0.0 ? (offset + xToTime(nullptr, m_panLast.x - left) - xToTime(nullptr, where.x - left)) / room
                       : 0.0;
        const float position = float(std::clamp(value, 0.0, 1.0));
        if (m_scrollBar != nullptr)
            m_scrollBar->setValue(position);
        // Called directly as well, because the display may have no bar; a second call with the
        // same position only sets the offset again.
        onScrollPosition(m_scrollBar, position);
        m_panLast = where;
        return kMouseEventHandled;
    }
    if (m_frame != nullptr && m_panning)
        m_frame->setCursor(0);
    return m_editingEnabled ? Tovik_EnvelopeDisplay::onMouseMoved(where, buttons) : kMouseEventNotHandled;
}

int CEnvelopeDisplay::onMouseUp(CPoint& where, const int& buttons) {
    m_panning = false;
    m_zoomDragging = false;
    return Tovik_EnvelopeDisplay::onMouseUp(where, buttons);
}

void CEnvelopeDisplay::openCopyPasteMenu(const CPoint& where) {
    if (m_frame == nullptr)
        return;
    CPoint at = where;
    localToFrame(at);
    // Made at first use, then kept and refilled until the destructor releases it.
    if (m_copyPasteMenu == nullptr)
        m_copyPasteMenu = new COptionMenu(CRect(), nullptr, 0);
    COptionMenu* menu = m_copyPasteMenu;
    menu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
    menu->setFrame(m_frame);
    menu->removeAllItems();
    menu->addEntry("copy Mod. Envelope");
    CMenuItem* paste = menu->addEntry("paste Mod. Envelope");
    if (paste != nullptr)
        paste->setEnabled(ModEnvelopeClipboard::shared().filled);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    menu->showPopup([this, menu](bool picked) {
        // Stays -1 when the menu closes without a choice, so neither branch below runs.
        int32_t position = -1;
        if (picked)
            menu->getLastResult(position);
        // The menu took the focus for its edit; it must not keep it there.
        if (m_frame != nullptr)
            m_frame->setFocusView(nullptr);
        if (position == 0)
            copyModEnvelope();
        else if (position == 1)
            pasteModEnvelope();
    });
}

// A parameter that can't be found leaves its place in the clipboard as it was.
void CEnvelopeDisplay::copyModEnvelope() {
    ModEnvelopeClipboard& clipboard = ModEnvelopeClipboard::shared();
    clipboard.filled = true;
    for (int32_t i = 0; i < ModEnvelopeClipboard::kCount; ++i)
        if (Nubra::ParameterProperty* p =
                m_controller ? m_controller->getCurrentPadParameter(ModEnvelopeClipboard::kFirstId + i) : nullptr)
            clipboard.values[std::size_t(i)] = p->getValue();
}

void CEnvelopeDisplay::pasteModEnvelope() {
    const ModEnvelopeClipboard& clipboard = ModEnvelopeClipboard::shared();
    if (!clipboard.filled || m_controller == nullptr)
        return;
    // One undo step holds every value before and after the paste; both are read whole, since
    // setting one stage's time can move the stages after it.
    std::array<Nubra::ParameterProperty*, ModEnvelopeClipboard::kCount> parameters{};
    std::array<int32_t, ModEnvelopeClipboard::kCount> indices{};
    std::array<float, ModEnvelopeClipboard::kCount> before{}, after{};
    int32_t count = 0;
    for (int32_t i = 0; i < ModEnvelopeClipboard::kCount; ++i) {
        Nubra::ParameterProperty* p = m_controller->getCurrentPadParameter(ModEnvelopeClipboard::kFirstId + i);
        if (p == nullptr)
            continue;
        // Missing parameters are skipped, so k runs without gaps while i follows the ids. If the
        // second id is missing, place 1 holds the third parameter, and indices leads it back to
        // its own clipboard value.
        const auto k = std::size_t(count++);
        parameters[k] = p;
        indices[k] = ModEnvelopeClipboard::kFirstId + i;
        before[k] = p->getValue();
    }
    for (int32_t k = 0; k < count; ++k)
        parameters[std::size_t(k)]->setValue(
            clipboard.values[std::size_t(indices[std::size_t(k)] - ModEnvelopeClipboard::kFirstId)]);
    for (int32_t k = 0; k < count; ++k)
        after[std::size_t(k)] = parameters[std::size_t(k)]->getValue();
    if (count > 0)
        m_controller->recordParameterValuesUndo(ModEnvelopeClipboard::kPasteStepName, m_controller->getCurrentPad(),
                                                indices.data(), after.data(), before.data(), count);
}

// Binds the nodes if a pad change left them stale, then paints from back to front: preview, plot
// background, envelope, label of the hovered node. A disabled envelope is replaced by the shaded
// overlay.
void CEnvelopeDisplay::draw(CDrawContext* context) {
    if (!m_nodesBound)
        bindNodes();
    if (m_controller != nullptr && !m_playFrozen)
        setPlayPositionSource(m_controller->getCurrentPadEnvelope(m_kind));
    if (context == nullptr)
        return;
    // Closes 40 percent of the gap at each draw: from 1 to 0.5 it goes 0.8, 0.68 and on. Until it
    // is within 0.001 the display keeps redrawing and renewing its preview.
    m_zoomFollower += (m_zoom - m_zoomFollower) * 0.4f;
    const CRect& area = getDrawingArea();
    if (m_renderer != nullptr) {
        m_renderer->setDisplayMode(0);
        // Gets the same offset and visible length as the envelope, which keeps the waveform lined
        // up with the nodes.
        m_renderer->drawPreview(context, area, getTimeOffset(), m_fullLength * m_zoom, 0.0);
    }
    drawBackground(context, area);
    if (m_editingEnabled) {
        drawEnvelope(context, area);
        const int32_t hovered = getHoveredNode();
        if (hovered >= 0 && hovered < int32_t(getNodes().size()))
            drawNodeLabel(context, getNodes()[std::size_t(hovered)]);
    } else {
        drawDisabledOverlay(context);
    }
    const bool settling = std::fabs(m_zoomFollower - m_zoom) > 0.001f;
    if (settling && m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
    // A postponed render happens at a later draw, so the waveform behind the envelope catches up.
    setDirty(settling || (m_renderer != nullptr && m_renderer->isRenderPending()));
}

void CEnvelopeDisplay::drawDisabledOverlay(CDrawContext* context) {
    // The plot is shaded; a scale's column beside it stays readable.
    const CRect shaded(std::floor(getDrawingArea().left), m_size.top + kMargin, m_size.right - kMargin, m_size.bottom);
    context->setFillColor(EditorPalette::shade(128));
    context->drawRect(shaded, CDrawContext::kDrawFilled);
    if (CBitmap* overlay = getSharedBitmap(kDisabledOverlay)) {
        const double w = overlay->getWidth(), h = overlay->getHeight();
        const double x = shaded.left + (shaded.getWidth() - w) / 2.0;
        const double y = m_size.top + (m_size.getHeight() - h) / 2.0;
        overlay->drawAlphaBlend(context, CRect(x, y, x + w, y + h), CPoint(0, 0), 255);
    }
}

// Chooses a spacing that stays readable at the current zoom, in note values when synced and in
// milliseconds otherwise. Lines that the next coarser spacing would drop fade out beforehand
// instead of vanishing at once.
void CEnvelopeDisplay::drawGrid(CDrawContext* context, const CRect& area) {
    const CRect saved = context->getClipRect();
    CRect clip = area;
    // The labels lie below the plot, so the clip has to reach down to them.
    clip.bottom += kLabelHeight;
    context->setClipRect(clip);
    const double x0 = timeToX(nullptr, getTimeOffset());
    const double width = area.getWidth();
    double fontSize = 9.0;
    int style = 0;
    context->setFont(defaultFontDesc(), fontSize, style);
    char label[32];
    if (m_syncOn && getTempo() > 0.0f) {
        // At a tempo of 120 this is 500 * 0.125 = 62.5 ms.
        const double q = (60000.0 / getTempo()) * 0.125; // a thirty-second note
        int32_t m = 1;
        double reference = 50.0;
        if (int32_t(timeToX(nullptr, q)) < 50) {
            m = 2;
            // The spacing doubles until it spans at least 15 pixels; the upper limit on m ends the
            // loop even if the scale yields no width at all.
            while (int32_t(timeToX(nullptr, m * q)) < 15 && m < (1 << 20))
                m *= 2;
            reference = 15.0;
        }
        // At the reference width the fade is 0 and at twice that width it is 1: a spacing of 22.5
        // against 15 gives 0.5.
        const double fade = std::min(1.0, (timeToX(nullptr, m * q) - reference) / reference);
        for (int32_t i = 0;; ++i) {
            const int32_t u = (i + 1) * m;
            const double px = double(int32_t(timeToX(nullptr, u * q) - x0));
            if (px > width)
                break;
            if (px < 0)
                continue;
            const double x = area.left + px;
            CColor line = gridColour, text = gridLabelColour;
            // An even i is an odd multiple of m, just the lines that are gone once m doubles.
            if (i % 2 == 0) {
                line.alpha = uint8_t(line.alpha * std::max(0.0, fade));
                text.alpha = uint8_t(text.alpha * std::max(0.0, fade));
            }
            context->setLineWidth(u % (4 * m) == 0 ? 1.5 : 0.5);
            context->setFrameColor(line);
            context->moveTo(CPoint(x, area.top + 1));
            context->lineTo(CPoint(x, area.bottom - 1));
            if (u % 8 == 0) {
                std::snprintf(label, sizeof(label), "%i", u / 8);
            } else {
                // With m = 2, the fourth thirty-second gives 2/16 and is written 1/8, the sixth
                // gives 3/16. From m = 8 on, u is always a multiple of 8, so this branch is not
                // reached.
                int32_t numerator = (u % 8) / m, denominator = 32 / m;
                if (numerator == 2 && denominator == 16) {
                    numerator = 1;
                    denominator = 8;
                }
                std::snprintf(label, sizeof(label), "%i/%i", numerator, denominator);
            }
            context->setFontColor(text);
            const double half = 20.0;
            context->drawString(label, CRect(x - half, area.bottom, x + half, area.bottom + kLabelHeight), true,
                                CDrawContext::kCenterText);
        }
    } else {
        double step = kGridSteps[std::size(kGridSteps) - 1];
        bool found = false;
        for (int32_t s : kGridSteps)
            if (int32_t(timeToX(nullptr, s)) > kMinGridPixels) {
                step = s;
                found = true;
                break;
            }
        // Only runs when even the 500 step is too narrow, trying 1000, 2000 and so on; the limit
        // ends it for a scale without width.
        while (!found && int32_t(timeToX(nullptr, step)) <= kMinGridPixels && step < 1e9)
            step *= 2.0;
        const double pixels = double(int32_t(timeToX(nullptr, step)));
        // Odd lines are invisible at 25 pixels and full from 50; at 30 they have a fifth of their
        // strength.
        const double fade = std::min(1.0, (pixels - 25.0) / 25.0);
        const double first = std::floor(getTimeOffset() / step);
        // Starts at 1 at the least, so time zero gets no line or label. The upper bound ends the
        // loop if the pixels never pass the plot's width.
        for (int64_t i = std::max<int64_t>(1, int64_t(first)); i < int64_t(first) + 100000; ++i) {
            const double px = double(int32_t(timeToX(nullptr, double(i) * step) - x0));
            if (px > width)
                break;
            // The half pixel centres the thin line on a pixel column.
            const double x = std::floor(area.left + px) + 0.5;
            if (x <= area.left || x >= area.right)
                continue;
            CColor line = gridColour, text = gridLabelColour;
            if (i % 2 == 1) {
                line.alpha = uint8_t(line.alpha * std::max(0.0, fade));
                text.alpha = uint8_t(text.alpha * std::max(0.0, fade));
            }
            context->setLineWidth(0.5);
            context->setFrameColor(line);
            context->moveTo(CPoint(x, area.top + 1));
            context->lineTo(CPoint(x, area.bottom - 1));
            std::snprintf(label, sizeof(label), "%i", int32_t(double(i) * step));
            context->setFontColor(text);
            CRect box(x - 20.0, area.bottom, std::min(x + 20.0, area.right - 5.0), area.bottom + kLabelHeight);
            context->drawString(label, box, true, CDrawContext::kCenterText);
        }
    }
    context->setClipRect(saved);
}

// Kinds without a scale column keep the base's ruler. The others get lines across the plot with
// labels beside it, inside a clip widened so that the outermost labels aren't cut in half.
void CEnvelopeDisplay::drawRuler(CDrawContext* context, const CRect& area) {
    if (!hasScaleColumn()) {
        Tovik_EnvelopeDisplay::drawRuler(context, area);
        return;
    }
    const CRect saved = context->getClipRect();
    context->setClipRect(CRect(m_size.left, area.top - kScaleLabelHeight, area.right, area.bottom + kScaleLabelHeight));
    double fontSize = kScaleFontSize;
    int style = 0;
    context->setFont(defaultFontDesc(), fontSize, style);
    context->setFontColor(gridLabelColour);
    for (int32_t i = 0; i < kScaleLabelCount; ++i) {
        const ScaleLabel label = scaleLabel(i);
        const double y = (label.box.top + label.box.bottom) / 2;
        const double fromTop = y - area.top;
        // The lines for -100 and 100 would lie on the plot's edges and are left out; their labels
        // are still drawn.
        if (fromTop > 0 && fromTop < area.getHeight()) {
            context->setLineWidth(i == kScaleLabelCount / 2 ? 1.0 : 0.5);
            context->setFrameColor(rulerColour);
            context->moveTo(CPoint(area.left + 1, y));
            context->lineTo(CPoint(area.right - 1, y));
        }
        context->drawString(label.text, label.box, true, CDrawContext::kRightText);
    }
    context->setClipRect(saved);
}

double CEnvelopeDisplay::levelToY(const EnvelopeNode* node, double level) const {
    if (m_mirror) {
        if (m_kind == kPitchEnvelope)
            level = (level - 0.5) * m_flipValue + 0.5;
        else if (m_kind == kModEnvelope)
            level = level + (1.0 - (m_flipValue + 1.0) * 0.5) * (1.0 - 2.0 * level);
    }
    return Tovik_EnvelopeDisplay::levelToY(node, level);
}

void CEnvelopeDisplay::drawEnvelope(CDrawContext* context, const CRect& area) {
    // At a flip of 1 the ghost would lie exactly on the envelope, so it is skipped.
    if ((m_kind == kPitchEnvelope || m_kind == kModEnvelope) && m_flipValue != 1.0f) {
        // The flipped envelope's ghost: the nodes laid out again through the mirrored levels.
        m_mirror = true;
        CColor ghost = curveColour;
        ghost.alpha = 128;
        context->setFrameColor(ghost);
        context->setLineWidth(2.0);
        CPoint previous;
        bool first = true;
        for (const EnvelopeNode& node : getNodes()) {
            // A curve handle only shapes a segment and is no corner of the outline.
            if (node.kind == EnvelopeNode::kCurveHandle)
                continue;
            const double level = node.levelParameter ? node.levelParameter->getValueNormalized() : node.fixedLevel;
            const CPoint at(area.left + node.x, area.top + levelToY(&node, level));
            if (!first) {
                context->moveTo(previous);
                context->lineTo(at);
            }
            previous = at;
            first = false;
        }
        if (!first) {
            context->setFillColor(ghost);
            context->drawEllipse(CRect(previous.x - 3, previous.y - 3, previous.x + 3, previous.y + 3),
                                 CDrawContext::kDrawFilled);
        }
        // Must be off again before the base draws, or the real envelope would be mirrored too.
        m_mirror = false;
    }
    Tovik_EnvelopeDisplay::drawEnvelope(context, area);
}

// Pitch segments are shifted down by one, so 1 becomes 0 and 0 becomes -1.
void CEnvelopeDisplay::setPlayPosition(int32_t segment, float fraction) {
    Tovik_EnvelopeDisplay::setPlayPosition(m_kind == kPitchEnvelope ? segment - 1 : segment, fraction);
}

// Pulls a dragged node to the nearest sixteenth when it is within kSnapPixels of it. The grid
// counts from the envelope's start, so the node's own start is added before and taken off after:
// at 120 a sixteenth is 125 ms, and a node starting at 100 with a time of 140 lies at 240, snaps
// to 250 and returns 150. Time zero is no target.
float CEnvelopeDisplay::adjustNodeTime(const EnvelopeNode& node, float time) {
    if (!m_syncOn || getTempo() <= 0.0f)
        return time;
    const double b = node.startTime + time;
    const double s = (60.0 / getTempo()) * 250.0; // a sixteenth note in ms
    const double q = b / s;
    // A fraction of exactly one half rounds down.
    const double n = q - std::floor(q) > 0.5 ? std::ceil(q) : std::floor(q);
    if (n > 0 && std::fabs(n * s - b) < xToTime(nullptr, kSnapPixels))
        return float(n * s - node.startTime);
    return time;
}

// The three switches are compared first; whatever matches none of them, such as a node's
// parameter, goes to the base.
void CEnvelopeDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_flip) {
        m_flipValue = property->getValue();
        setDirty(true);
        return;
    }
    if (property != nullptr && property == m_enable) {
        m_editingEnabled = property->getValueBool();
        if (m_nodesBound) {
            setDirty(true);
            if (m_controller != nullptr)
                m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
        }
        return;
    }
    if (property != nullptr && property == m_sync) {
        m_syncOn = property->getValueBool();
        setTempoMode(m_syncOn);
        updateNodes(kLayoutAll);
        return;
    }
    Tovik_EnvelopeDisplay::parameterChanged(property);
}

int CEnvelopeDisplay::notify(CBaseObject*, const char* message) {
    if (isMessage(message, CJTV_SamplerEditor::kBPMChangedMessage) && m_controller != nullptr) {
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
        const float tempo = m_controller->getTempo();
        if (tempo > 0.0f)
            setTempo(tempo);
        setDirty(true);
    }
    return 0;
}

void CEnvelopeDisplay::padChanged(int) {
    const int32_t pad = m_controller != nullptr ? m_controller->getCurrentPad() : -1;
    if (pad != m_currentPad) {
        // The controller already reports the new pad here, so storeViewState would write to the
        // wrong one. The old pad's view is saved under the remembered number before that is
        // replaced.
        if (m_currentPad >= 0 && m_controller != nullptr && m_kind <= kFilterEnvelope) {
            const float view[2] = {m_position, m_zoom};
            m_controller->setEnvelopeDisplayView(m_currentPad, m_kind, view);
        }
        m_currentPad = pad;
        readViewState();
        // The next draw binds the nodes to the new pad.
        m_nodesBound = false;
        if (m_scrollBar != nullptr)
            m_scrollBar->setValue(m_position);
    }
    setDirty(true);
}

void CEnvelopeDisplay::padDataChanged() {
    if (isVisibleInParents())
        resetView();
}

void CEnvelopeDisplay::resetView() {
    updateNodes(kLayoutAll);
    readViewState();
    if (m_scrollBar != nullptr)
        m_scrollBar->setValue(m_position);
    if (m_kind == kScratchEnvelope) {
        // The scratch display has no scroll bar or zoom button, so it is put back to its whole
        // length here.
        m_zoom = 1.0f;
        setTimeScale(1.0f);
    } else {
        resetZoom();
    }
    setDirty(true);
}

void CEnvelopeDisplay::playStateMoved() {
    if (m_editingEnabled && isVisibleInParents() && !m_playFrozen) {
        // Read before updatePlayPosition overwrites them, for the comparison below.
        const int32_t segment = getPlaySegment();
        const float fraction = getPlayFraction();
        updatePlayPosition();
        // Redrawn only when the dot has moved or a passed node's flash is still dying away.
        if (segment != getPlaySegment() || fraction != getPlayFraction() || hasFadingFlash())
            setDirty(true);
    }
}

void CEnvelopeDisplay::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollBar*) {
    context->setFillColor(EditorPalette::kScrollHandle);
    context->drawRoundRect(
        CRect(std::floor(rect.left), std::floor(rect.top), std::floor(rect.right), std::floor(rect.bottom)), 2.0f,
        CDrawContext::kDrawFilled);
}

// A curve handle gives its curve, a node its time; with shift or the right button held, or without
// a time parameter, it gives the level. The result may be null even on a node, as for the amp
// envelope's last one with shift held.
Nubra::ParameterProperty* CEnvelopeDisplay::getParameterAt(const CPoint& where) {
    if (!isVisibleInParents())
        return nullptr;
    const int32_t index = findNodeAt(where);
    if (index < 0)
        return nullptr;
    const EnvelopeNode& node = getNodes()[std::size_t(index)];
    if (node.kind == EnvelopeNode::kCurveHandle)
        return node.curveParameter;
    const bool levelWanted = m_frame != nullptr && (m_frame->getCurrentMouseButtons() & (kRButton | kShift)) != 0;
    if (node.timeParameter != nullptr && !levelWanted)
        return node.timeParameter;
    return node.levelParameter;
}

void CEnvelopeDisplay::drawHighlight(CDrawContext* context) {
    drawNodes(context, getDrawingArea());
}

// ---- CEnvelopeEnableControl

CEnvelopeEnableControl::CEnvelopeEnableControl(const CRect& size, CDrumPadController* controller, int32_t kind)
    : Tovik_ActionButton(size, static_cast<Nubra::ParameterProperty*>(nullptr), nullptr, 0, false, 1.0f),
      m_controller(controller), m_kind(kind) {
    // Shown as on until padChanged connects a parameter.
    setValue(1.0f);
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CEnvelopeEnableControl::~CEnvelopeEnableControl() {
    setParameterProperty(nullptr);
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

// Moves the button to the same parameter of the new pad. A kind without an enable id gets null,
// which disconnects it.
void CEnvelopeEnableControl::padChanged(int) {
    const int32_t id = kindInfo(m_kind).enableId;
    setParameterProperty(m_controller != nullptr && id >= 0 ? m_controller->getCurrentPadParameter(id) : nullptr);
}

// Only the on state has an image; when off, the button paints nothing of its own.
void CEnvelopeEnableControl::draw(CDrawContext* context) {
    if (getState())
        if (CBitmap* image = getSharedBitmap(kImageName))
            image->drawAlphaBlend(context, m_size, CPoint(0, 0), 255);
    setDirty(false);
}

// ---- CEnvelopeDisplayContainer

CEnvelopeDisplayContainer::CEnvelopeDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                                     void* owner, IPadPreviewRenderer* renderer, int32_t kind)
    : CViewContainer(size, frame) {
    setTransparency(true);
    // Clamped before it picks a layout below, since an outside value would read past the array.
    kind = std::clamp(kind, 0, 4);
    const double w = size.getWidth(), h = size.getHeight();
    const ContainerLayout layouts[] = {
        // The envelope pages: the scroll row under the display, at the container's bottom.
        {CRect(0, 0, 700, h - 20), CRect(52, h - 16, 655, h - 4), CRect(661, h - 14, 685, h - 7),
         CRect(12, h - 18, 49, h - 3)},
        {CRect(0, 0, 644, h - 20), CRect(52, h - 16, 599, h - 4), CRect(605, h - 14, 629, h - 7),
         CRect(12, h - 18, 49, h - 3)},
        {CRect(0, 0, 644, h - 20), CRect(52, h - 16, 599, h - 4), CRect(605, h - 14, 629, h - 7),
         CRect(12, h - 18, 49, h - 3)},
        {CRect(0, 0, w, h - 18), CRect(12, 207, 599, 219), CRect(605, 209, 629, 216), CRect()},
        {CRect(0, 0, w, h - 18), CRect(), CRect(), CRect()},
    };
    const ContainerLayout& layout = layouts[kind];
    // The scratch envelope gets neither bar nor zoom button, and the enable button exists only up
    // to the pitch kind; the pointers left null are tested before use.
    if (kind <= kModEnvelope) {
        CScrollBar::CInfo bar;
        bar.size = layout.scrollBar;
        bar.create();
        m_scrollBar = static_cast<CScrollBar*>(bar.view);
        m_zoomButton = new CZoomButton(layout.zoomButton);
    }
    if (kind <= kPitchEnvelope)
        m_enable = new CEnvelopeEnableControl(layout.enable, controller, kind);
    CEnvelopeDisplay::CInfo info;
    info.size = layout.editor;
    info.frame = frame;
    info.owner = owner;
    info.handleBitmap = getSharedBitmap(kHandleBitmap);
    info.threeFrameHandle = true;
    info.absoluteTimeLabel = true;
    info.tempoMode = false;
    // Created after the bar and the zoom button, because its constructor registers itself with
    // both.
    m_display = new CEnvelopeDisplay(info, controller, kind, m_scrollBar, m_zoomButton, renderer);
    addView(m_display);
    if (m_scrollBar != nullptr)
        addView(m_scrollBar);
    if (m_zoomButton != nullptr)
        addView(m_zoomButton);
    if (m_enable != nullptr)
        addView(m_enable);
}

void CEnvelopeDisplayContainer::resetZoom() {
    m_display->resetZoom();
}

void CEnvelopeDisplayContainer::setPlayPositionFrozen(bool frozen) {
    m_display->setPlayPositionFrozen(frozen);
}

} // namespace Tovik
