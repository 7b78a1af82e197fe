// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/envelope_display.h"

#include "editor/main/editor_palette.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/comp_op.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tovik {

namespace {

// Must stay in ascending order: drawGrid stops at the first time beyond the right edge and
// compares each label with the last one drawn.
constexpr float kGridTimes[] = {1, 2, 5, 10, 17, 25, 35, 50, 70, 100, 140, 200, 300, 400, 600};
// The value 1.0 has no entry, and 0.0 gets a label but no line, since drawRuler draws lines
// strictly inside the area.
constexpr float kRulerLevels[] = {0.0f, 0.75f, 0.5f, 0.25f};
constexpr double kAutoLengthMargin = 20.0;
// A curve drag begins with this step per unit of mouse travel. Once the button state changes,
// dragCurveHandle moves to kCurveStep, or to kCurveFineStep while Shift is down.
constexpr float kCurveStartStep = 0.005f;
constexpr float kCurveStep = 0.0025f;
constexpr float kCurveFineStep = 0.0005f;
constexpr float kFineDragStep = 0.0005f;
constexpr float kDetentEpsilon = 0.00001f;
constexpr double kSnapDistance = 4.0;
constexpr double kCurvePickDistance = 10.0;
constexpr double kCurveHandleShrink = 3.0;
constexpr float kCurveHandlePosition = 0.4f;
// Counted in draws, not in time: drawNodes takes one off at each draw, so a value of 3 keeps a
// node lit for three draws.
constexpr int32_t kFlashFrames = 3;
constexpr unsigned kHandleAlpha = 200;
constexpr unsigned kInactiveHandleAlpha = 50;
constexpr CColor kLabelBoxColour = EditorPalette::shade(200);
// Maps a 0..1 value symmetrically about its centre through the law.
float skewAboutCentre(float k, float v) {
    // Spreads 0..1 to -1..1 and bends the distance from the centre, keeping its sign, so 0.25 and
    // 0.75 land as mirror images and 0.5 stays at 0.5. The press in onMouseDown uses the negated
    // skew, the drag the skew as it stands.
    const float g = std::clamp(2.0f * v - 1.0f, -1.0f, 1.0f);
    const float sign = g < 0.0f ? -1.0f : (g > 0.0f ? 1.0f : 0.0f);
    return (1.0f + sign * rationalCurve(k, std::fabs(g))) / 2.0f;
}

// Points on the right and bottom edges count as inside too, so the test is slightly wider than a
// half-open rectangle test.
bool containsInclusive(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Moves a coordinate to the middle of its unit, so 12.0 and 12.9 both give 12.5. Lines that fall
// into the same unit therefore coincide, which drawGrid uses to skip crowded ones.
double alignDown(double v) {
    return std::floor(v) + 0.5;
}

void selectFont(CDrawContext* context, double size) {
    int style = 0;
    context->setFont(editorFontDesc(), size, style);
}

} // namespace

// --- play position hand-over ---------------------------------------------------------------

void CEnvelopePlayPosition::publish(float fraction, int32_t segment) {
    // The segment goes into the upper 32 bits and the fraction into the lower, so one atomic store
    // carries both and a reader cannot pair a fraction with the segment of another update. The bit
    // casts keep a negative segment intact: -1 fills the upper half with ones.
    const uint64_t word = (uint64_t(std::bit_cast<uint32_t>(segment)) << 32) | std::bit_cast<uint32_t>(fraction);
    m_state.store(word, std::memory_order_release);
}

// Splits the word in the same layout that publish packs; the two must change together. The acquire
// load pairs with the release store there.
void CEnvelopePlayPosition::getState(float& fraction, int32_t& segment) const {
    const uint64_t word = m_state.load(std::memory_order_acquire);
    fraction = std::bit_cast<float>(uint32_t(word & 0xFFFFFFFFu));
    segment = std::bit_cast<int32_t>(uint32_t(word >> 32));
}

// --- construction ---------------------------------------------------------------------------

void Tovik_EnvelopeDisplay::CInfo::create() {
    view = new Tovik_EnvelopeDisplay(*this);
}

Tovik_EnvelopeDisplay::Tovik_EnvelopeDisplay(const CInfo& info)
    : CControl(info), m_handleBitmap(info.handleBitmap), m_tempoMode(info.tempoMode),
      m_absoluteTime(info.absoluteTimeLabel), m_curvePoint(&curvePoint), m_playSource(info.playPositionSource) {
    setFrame(info.frame);
    if (m_handleBitmap) {
        // The reference taken here is given back in the destructor.
        m_handleBitmap->remember();
        m_handleWidth = m_handleBitmap->getWidth();
        // The picture holds its frames stacked, so one handle is a third or a half of its height.
        // A three-frame picture 36 high gives 12, and the frame for a lit node then starts at 24.
        m_handleHeight = m_handleBitmap->getHeight() / (info.threeFrameHandle ? 3.0 : 2.0);
    }
    const CRect& r = m_size;
    // The edges sit on half units inside the margin: with a view from 0 to 200 and a margin of 10,
    // the area runs from 10.5 to 189.5. The min and max make the two edges change roles when the
    // view is narrower than both margins.
    m_area.left = std::floor(std::min(r.left + kMargin, r.right - kMargin)) + 0.5;
    m_area.right = std::floor(std::max(r.left + kMargin, r.right - kMargin)) - 0.5;
    m_area.top = std::floor(std::min(r.top + kMargin, r.bottom - kMargin)) + 0.5;
    m_area.bottom = std::floor(std::max(r.top + kMargin, r.bottom - kMargin)) - 0.5;
    setDirty(true);
}

// Takes over nodes, colours and play state, but not a press, drag or hover in progress, which
// belong to the view under the mouse.
Tovik_EnvelopeDisplay::Tovik_EnvelopeDisplay(const Tovik_EnvelopeDisplay& other)
    : CControl(other), m_handleBitmap(other.m_handleBitmap), m_handleWidth(other.m_handleWidth),
      m_handleHeight(other.m_handleHeight), m_area(other.m_area), m_tempoMode(other.m_tempoMode),
      m_tempo(other.m_tempo), m_absoluteTime(other.m_absoluteTime), m_timeOffset(other.m_timeOffset),
      m_timeLength(other.m_timeLength), m_nodes(other.m_nodes), m_editable(other.m_editable),
      m_playSegment(other.m_playSegment), m_playFraction(other.m_playFraction), m_displayValue(other.m_displayValue),
      m_curveLaw(other.m_curveLaw), m_curvePoint(other.m_curvePoint), m_playSource(other.m_playSource),
      m_guideColour(other.m_guideColour), m_curveLineWidth(other.m_curveLineWidth),
      m_curveHandlesOnly(other.m_curveHandlesOnly), m_timeScale(other.m_timeScale) {
    frameColour = other.frameColour;
    gridColour = other.gridColour;
    gridLabelColour = other.gridLabelColour;
    rulerColour = other.rulerColour;
    barColour = other.barColour;
    curveColour = other.curveColour;
    highlightColour = other.highlightColour;
    nodeColour = other.nodeColour;
    labelColour = other.labelColour;
    std::copy(std::begin(other.m_flash), std::end(other.m_flash), std::begin(m_flash));
    // The copy holds its own reference to the shared bitmap, as its destructor releases one.
    if (m_handleBitmap)
        m_handleBitmap->remember();
    // The copy follows the same parameters, and lets go of them when it goes.
    for (const EnvelopeNode& node : m_nodes)
        registerNode(node);
}

// The display has to leave the listener lists before it goes, or a later parameter change would
// call into a destroyed view.
Tovik_EnvelopeDisplay::~Tovik_EnvelopeDisplay() {
    for (const EnvelopeNode& node : m_nodes)
        unregisterNode(node);
    if (m_handleBitmap)
        m_handleBitmap->release();
}

bool Tovik_EnvelopeDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "Tovik_EnvelopeDisplay") || CControl::isTypeOf(className);
}

// A node may lack some of its parameters, and a curve handle has a curve parameter alone, so each
// pointer is tested.
void Tovik_EnvelopeDisplay::registerNode(const EnvelopeNode& node) {
    for (Nubra::ParameterProperty* p : {node.curveParameter, node.timeParameter, node.levelParameter})
        if (p)
            p->addListener(this, false);
}

void Tovik_EnvelopeDisplay::unregisterNode(const EnvelopeNode& node) {
    for (Nubra::ParameterProperty* p : {node.curveParameter, node.timeParameter, node.levelParameter})
        if (p)
            p->removeListener(this);
}

// --- nodes ----------------------------------------------------------------------------------

void Tovik_EnvelopeDisplay::addNode(const EnvelopeNode& record) {
    // A node with a curve parameter takes two entries: its curve handle, then the node itself.
    // Adding a plain node and then a curved one gives node 0, handle 1 and node 2; the links of
    // the nodes skip the handle, so node 0 has next 2 and node 2 has previous 0.
    EnvelopeNode node = record;
    node.previous = m_nodes.empty() ? -1 : int32_t(m_nodes.size()) - 1;
    node.next = -1;
    registerNode(node);
    if (node.curveParameter) {
        EnvelopeNode handle;
        handle.kind = EnvelopeNode::kCurveHandle;
        handle.curveParameter = node.curveParameter;
        handle.fineFactor = 1;
        handle.previous = node.previous;
        handle.next = int32_t(m_nodes.size()) + 1;
        handle.curveSkew = node.curveSkew;
        handle.snapLevel = node.snapLevel;
        handle.snapLevelOn = node.snapLevelOn;
        handle.detentHalfWidth = node.detentHalfWidth;
        handle.detentCentre = node.detentCentre;
        handle.detentOn = node.detentOn;
        // The handle must stand directly before its end node and after its start node.
        // layoutCurveHandle and findNodeAt take the entry at index - 1 as the start of the curve.
        m_nodes.push_back(handle);
    }
    const int32_t index = int32_t(m_nodes.size());
    m_nodes.push_back(node);
    // Links the former last node forward; updateNodes follows this link to pass on start times.
    if (node.previous >= 0)
        m_nodes[size_t(node.previous)].next = index;
}

// Listeners are removed while the nodes still hold the pointers. The drag and hover indices are
// dropped with the nodes, as they would point past the end of the empty list.
void Tovik_EnvelopeDisplay::detachParameters() {
    for (const EnvelopeNode& node : m_nodes)
        unregisterNode(node);
    m_nodes.clear();
    m_dragged = m_hovered = m_hoveredIndex = -1;
}

// Gives the level as 0..1 in both cases, which is the scale levelToY expects.
float Tovik_EnvelopeDisplay::levelOf(const EnvelopeNode& node) const {
    return node.levelParameter ? node.levelParameter->getValueNormalized() : node.fixedLevel;
}

float Tovik_EnvelopeDisplay::durationOf(const EnvelopeNode& node) const {
    // A node without a time parameter takes no time, so it sits at its own start time.
    if (node.timeParameter == nullptr)
        return 0.0f;
    const float value = node.timeParameter->getValue();
    // In tempo mode the parameter counts in units of tempo, so the same value lasts half as long
    // at twice the tempo. dragNode applies the inverse when it writes the value back.
    return m_tempoMode ? value * kTempoTicks / m_tempo : value;
}

CPoint Tovik_EnvelopeDisplay::pointOf(int32_t index) const {
    // Curve handles rely on this range test: a handle at index 0 asks for point -1 and gets a
    // default point. Valid results are relative to the top left corner of the plot area.
    if (index < 0 || index >= int32_t(m_nodes.size()))
        return {};
    return {m_nodes[size_t(index)].x, m_nodes[size_t(index)].y};
}

void Tovik_EnvelopeDisplay::setPlotLeftInset(double inset) {
    const CRect& r = m_size;
    // Just the left edge moves, but node positions scale with the width of the area, so the nodes
    // are laid out again.
    m_area.left = std::floor(std::min(r.left + inset, r.right - kMargin)) + 0.5;
    updateNodes(kLayoutAll);
    setDirty(true);
}

void Tovik_EnvelopeDisplay::setTimeLength(float length) {
    // Stores the length and leaves the layout alone, because updateNodes itself comes here through
    // applyAutoLength.
    m_timeLength = m_tempoMode ? length * kTempoTicks / m_tempo : length;
}

void Tovik_EnvelopeDisplay::setTempo(float tempo) {
    // The tempo is a divisor in durationOf and setTimeLength, so it is held within its limits
    // before use.
    m_tempo = std::clamp(tempo, kMinTempo, kMaxTempo);
    updateNodes(kLayoutAll);
    setDirty(true);
}

double Tovik_EnvelopeDisplay::timeToX(const EnvelopeNode*, double time) const {
    // With an area 300 wide, a length of 600 and a scale of 1, time 100 lands at 50; a scale of 2
    // brings it to 25. The time offset is not applied here, so updateNodes subtracts it first.
    return (time / m_timeLength) * (m_area.right - m_area.left) / m_timeScale;
}

double Tovik_EnvelopeDisplay::xToTime(const EnvelopeNode*, double x) const {
    // The exact inverse of timeToX; a change to one needs the same change in the other, or a
    // dragged node would slip away from the mouse.
    return (x / (m_area.right - m_area.left)) * m_timeLength * m_timeScale;
}

double Tovik_EnvelopeDisplay::yToLevel(const EnvelopeNode*, double y) const {
    // Level 1 is at the top: in an area 200 high, y 50 gives 0.75, and levelToY turns 0.75 back
    // into 50.
    return 1.0 - y / (m_area.bottom - m_area.top);
}

double Tovik_EnvelopeDisplay::levelToY(const EnvelopeNode*, double level) const {
    const double h = m_area.bottom - m_area.top;
    return h - level * h;
}

void Tovik_EnvelopeDisplay::applyAutoLength() {
    // Curve handles are left out, since layoutCurveHandle gives them the duration of their end
    // node and that time would count twice.
    double sum = 0.0;
    for (const EnvelopeNode& node : m_nodes)
        if (node.kind != EnvelopeNode::kCurveHandle)
            sum += durationOf(node);
    const double length = getTimeLength();
    // Both margins are distances on screen turned into time at the present length, so they grow
    // and shrink with the zoom.
    const double m20 = xToTime(nullptr, kAutoLengthMargin);
    const double m150 = xToTime(nullptr, getDefaultLength());
    double fitted = length;
    // Grows the length when the envelope comes close to the right edge and shrinks it when much
    // room is free. With a length of 100 and margins of 5 and 30, a sum of 97 gives 102, a sum of
    // 60 gives 90, and a sum of 80 changes nothing, so small edits do not make the scale jump.
    if (sum > length - m20)
        fitted = sum + m20;
    else if (sum < length - m150)
        fitted = sum + m150;
    else
        return;
    // setTimeLength multiplies by the tempo factor in tempo mode, so it is divided out here
    // beforehand.
    setTimeLength(float(m_tempoMode ? fitted * m_tempo / kTempoTicks : fitted));
}

void Tovik_EnvelopeDisplay::layoutCurveHandle(int32_t index) {
    EnvelopeNode& handle = m_nodes[size_t(index)];
    handle.curveValue = handle.curveParameter ? handle.curveParameter->getValue() : 0.0f;
    const bool hasEnd = handle.next >= 0 && handle.next < int32_t(m_nodes.size());
    if (hasEnd) {
        // The end node carries a copy of the curve value, which drawEnvelope reads when it draws
        // the segment.
        m_nodes[size_t(handle.next)].curveValue = handle.curveValue;
        handle.duration = m_nodes[size_t(handle.next)].duration;
    }
    const CPoint start = pointOf(index - 1);
    const CPoint end = hasEnd ? pointOf(handle.next) : CPoint();
    CPoint at;
    m_curvePoint(at, start, end, handle.curveValue, kCurveHandlePosition);
    handle.x = at.x;
    handle.y = at.y;
    // Screen y grows downwards, so a falling segment gets 1 and a rising or level one -1.
    // dragCurveHandle multiplies the mouse travel by this.
    handle.direction = end.y > start.y ? 1.0f : -1.0f;
    const double cx = m_area.left + at.x, cy = m_area.top + at.y;
    // The handle's rectangle is inset by 3 on each side: a picture 20 wide gives a rectangle 14
    // wide.
    handle.handle = CRect(cx - m_handleWidth / 2 + kCurveHandleShrink, cy - m_handleHeight / 2 + kCurveHandleShrink,
                          cx + m_handleWidth / 2 - kCurveHandleShrink, cy + m_handleHeight / 2 - kCurveHandleShrink);
}

void Tovik_EnvelopeDisplay::updateNodes(int32_t flags) {
    if (flags & kAutoLength)
        applyAutoLength();
    // Nodes come first and curve handles in a second pass, because a handle is placed between the
    // finished positions of both its neighbours and takes over the duration of its end node.
    for (EnvelopeNode& node : m_nodes) {
        if (node.kind == EnvelopeNode::kCurveHandle)
            continue;
        node.duration = durationOf(node);
        // The next node has a higher index, so its start time is ready when the loop reaches it.
        // The first node keeps the start time it was added with.
        if (node.next >= 0 && node.next < int32_t(m_nodes.size()))
            m_nodes[size_t(node.next)].startTime = node.startTime + node.duration;
        // A node marks the end of its own segment: with a start of 100 and a duration of 50 it
        // stands at 150, less the offset.
        node.x = timeToX(&node, node.startTime + node.duration - m_timeOffset);
        node.y = levelToY(&node, levelOf(node));
        // x and y are relative to the plot area, while the handle rectangle is in view coordinates
        // so that it can be tested against the mouse directly.
        const double cx = m_area.left + node.x, cy = m_area.top + node.y;
        node.handle =
            CRect(cx - m_handleWidth / 2, cy - m_handleHeight / 2, cx + m_handleWidth / 2, cy + m_handleHeight / 2);
    }
    for (int32_t i = 0; i < int32_t(m_nodes.size()); ++i)
        if (m_nodes[size_t(i)].kind == EnvelopeNode::kCurveHandle)
            layoutCurveHandle(i);
}

void Tovik_EnvelopeDisplay::nodeValuesFromPoint(const EnvelopeNode& node, const CPoint& point, float& time,
                                                float& level) {
    const double h = m_area.bottom - m_area.top;
    // The height gives a normalized level, which is turned into the parameter's own range and skew
    // because dragNode sets it as a plain value.
    if (Nubra::ParameterProperty* p = node.levelParameter)
        level = Nubra::normalizedToPlainSkewed(float(1.0 - point.y / h), p->getMin(), p->getMax(), p->getSkew());
    if (node.timeParameter)
        time = float(xToTime(&node, point.x) - node.startTime);
    // Undoes the offset of updateNodes. With a start time of 100, an offset of 20 and a point that
    // maps to 130, the duration is 130 - 100 + 20 = 50.
    time = adjustNodeTime(node, time + m_timeOffset);
}

// Leaves the time unchanged; nodeValuesFromPoint sends each dragged time through here before it is
// used.
float Tovik_EnvelopeDisplay::adjustNodeTime(const EnvelopeNode&, float time) {
    return time;
}

// A node opens gestures for its level and time but not for its curve parameter, which is edited
// through the curve handle. endNodeEdit must close the same set.
void Tovik_EnvelopeDisplay::beginNodeEdit(const EnvelopeNode& node) {
    if (node.kind == EnvelopeNode::kCurveHandle) {
        CControl::beginEdit(node.curveParameter);
        return;
    }
    CControl::beginEdit(node.levelParameter);
    CControl::beginEdit(node.timeParameter);
}

void Tovik_EnvelopeDisplay::endNodeEdit(const EnvelopeNode& node) {
    if (node.kind == EnvelopeNode::kCurveHandle) {
        CControl::endEdit(node.curveParameter);
        return;
    }
    CControl::endEdit(node.levelParameter);
    CControl::endEdit(node.timeParameter);
}

void Tovik_EnvelopeDisplay::setPlayPosition(int32_t segment, float fraction) {
    // Moving forward lights the node that ends the segment just left: going from 1 to 2 sets
    // m_flash[1]. A jump back, as on a restart, lights nothing.
    if (m_playSegment >= 0 && m_playSegment < segment && m_playSegment < kFlashCount)
        m_flash[m_playSegment] = kFlashFrames;
    // Written as a negated range test so that a NaN also fails it and becomes 0.
    if (!(fraction >= 0.0f && fraction <= 1.0f))
        fraction = 0.0f;
    m_playSegment = segment;
    m_playFraction = fraction;
}

void Tovik_EnvelopeDisplay::updatePlayPosition() {
    // Without a source the last position stays as it is.
    if (m_playSource == nullptr)
        return;
    float fraction = 0.0f;
    int32_t segment = 0;
    m_playSource->getDisplayState(fraction, segment);
    setPlayPosition(segment, fraction);
}

void Tovik_EnvelopeDisplay::setDisplayValue(float value) {
    // Sets the height of the filled bar that draw paints from the bottom of the area; 0.25 fills
    // the lowest quarter.
    m_displayValue = value;
    setDirty(true);
}

void Tovik_EnvelopeDisplay::setCurveType(int32_t law) {
    static constexpr CurvePointFunction kLaws[] = {&curvePoint, &curvePointPower, &curvePointCubic};
    // An index outside the table is ignored and the present law stays, so the index and the
    // function pointer keep matching.
    if (law < 0 || law >= int32_t(std::size(kLaws)))
        return;
    m_curveLaw = law;
    m_curvePoint = kLaws[law];
}

void Tovik_EnvelopeDisplay::setTimeOffset(float time) {
    m_timeOffset = std::max(0.0f, time);
    // Flag 0 leaves out the automatic length, so scrolling moves the nodes without changing the
    // time scale.
    updateNodes(0);
    setDirty(true);
}

void Tovik_EnvelopeDisplay::setTimeScale(float scale) {
    // Must not be zero, since timeToX divides by it.
    m_timeScale = scale;
    updateNodes(kLayoutAll);
}

void Tovik_EnvelopeDisplay::setEditable(bool editable) {
    m_editable = editable;
    setDirty(true);
}

void Tovik_EnvelopeDisplay::setCurveLineWidth(float width) {
    m_curveLineWidth = width;
    setDirty(true);
}

void Tovik_EnvelopeDisplay::applyFineDrag(const CPoint& start, const CPoint& current, float startValue,
                                          Nubra::ParameterProperty* parameter, int32_t, int32_t factor) {
    if (parameter == nullptr)
        return;
    // Works from the value and position at the start of the fine drag rather than from the last
    // move, so no rounding builds up. A travel of 100 upwards with factor 1 adds 0.05 to the
    // normalized value.
    parameter->setNormalizedValueAll(startValue + float(factor) * float(start.y - current.y) * kFineDragStep);
    CControl::performEdit(parameter);
}

void Tovik_EnvelopeDisplay::constrainDragPoint(CPoint& point, const EnvelopeNode& node) {
    int32_t predecessor = node.previous;
    if (predecessor >= 0 && m_nodes[size_t(predecessor)].kind == EnvelopeNode::kCurveHandle)
        predecessor = m_nodes[size_t(predecessor)].previous;
    // Relies on the order of the kinds: those up to kFixed do not hold the dragged node back, and
    // neither does a missing predecessor.
    if (predecessor < 0 || m_nodes[size_t(predecessor)].kind <= EnvelopeNode::kFixed)
        return;
    const EnvelopeNode& p = m_nodes[size_t(predecessor)];
    const double h = m_area.bottom - m_area.top;
    // A node cannot end before its predecessor does, which keeps its duration from going negative.
    point.x = std::max(point.x, p.x);
    point.y = std::clamp(point.y, 0.0, h);
    const double half = p.handle.getWidth() / 2.0;
    // Keeps the two handles from covering each other, so that both can still be grabbed. With the
    // predecessor at (50, 40) and a handle 12 wide, a point at (52, 41) moves to (56, 46); at
    // equal height it is pushed upwards.
    if (std::fabs(point.x - p.x) < half && std::fabs(point.y - p.y) < half) {
        point.x = p.x + half;
        point.y = p.y + (point.y - p.y > 0.0 ? half : -half);
    }
}

int32_t Tovik_EnvelopeDisplay::findNodeAt(const CPoint& point) const {
    const int32_t count = int32_t(m_nodes.size());
    // Nodes are tried before curves, so where a node's handle lies over a curve the node wins.
    // Fixed points are not of kind kNode and cannot be picked.
    for (int32_t i = 0; i < count; ++i)
        if (m_nodes[size_t(i)].kind == EnvelopeNode::kNode && containsInclusive(m_nodes[size_t(i)].handle, point))
            return i;
    if (m_curveHandlesOnly) {
        for (int32_t i = 0; i < count; ++i)
            if (m_nodes[size_t(i)].kind == EnvelopeNode::kCurveHandle &&
                containsInclusive(m_nodes[size_t(i)].handle, point))
                return i;
        return -1;
    }
    // Here the whole curve can be grabbed, not just its handle. The loop starts at 1 because the
    // entry before the handle is the start of the curve.
    for (int32_t i = 1; i < count; ++i) {
        const EnvelopeNode& handle = m_nodes[size_t(i)];
        if (handle.kind != EnvelopeNode::kCurveHandle || handle.next < 0 || handle.next >= count)
            continue;
        const CPoint a = m_nodes[size_t(i - 1)].handle.getCenter();
        const CPoint b = m_nodes[size_t(handle.next)].handle.getCenter();
        // The strict comparison also ensures that b.x is greater than a.x, so the division below
        // cannot be by zero.
        if (!(point.x > a.x && point.x < b.x))
            continue;
        const float k = handle.curveParameter ? handle.curveParameter->getValue() : 0.0f;
        CPoint on;
        // Evaluates the curve at the mouse's share of the segment's width and accepts a distance
        // below 10 in both directions.
        m_curvePoint(on, a, b, k, float((point.x - a.x) / (b.x - a.x)));
        if (std::fabs(on.x - point.x) < kCurvePickDistance && std::fabs(on.y - point.y) < kCurvePickDistance)
            return i;
    }
    return -1;
}

// --- parameters -----------------------------------------------------------------------------

void Tovik_EnvelopeDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    CControl::parameterChanged(property);
    // Each change moves the nodes that follow as well, since start times add up along the
    // envelope, so the whole layout is redone.
    updateNodes(kLayoutAll);
    setDirty(true);
}

// --- mouse ----------------------------------------------------------------------------------

int Tovik_EnvelopeDisplay::onMouseDown(CPoint& where, const int& buttons) {
    if (!m_editable)
        return kMouseEventNotHandled;
    m_pressed = true;
    m_dragged = findNodeAt(where);
    // Forgets the last position of an earlier drag, so that the move at the end of this method is
    // not taken for a repeat.
    m_lastMouse = CPoint();
    if (m_dragged < 0) {
        m_pressed = false;
        return kMouseEventNotHandled;
    }
    EnvelopeNode& node = m_nodes[size_t(m_dragged)];
    // The middle button resets the curve of a handle or the level of a node; the time of a node
    // stays. No drag follows.
    if (buttons & kMButton) {
        Nubra::ParameterProperty* reset =
            node.kind == EnvelopeNode::kCurveHandle ? node.curveParameter : node.levelParameter;
        if (reset) {
            // A reset is an edit like any other: the host hears it as one gesture.
            CControl::beginEdit(reset);
            reset->resetToDefault();
            CControl::performEdit(reset);
            CControl::endEdit(reset);
        }
        setDirty(true);
        m_dragged = -1;
        m_pressed = false;
        return kMouseEventHandledNoTracking;
    }
    if (!(buttons & kLButton)) {
        m_dragged = -1;
        m_pressed = false;
        return kMouseEventNotHandled;
    }
    // Remembers where inside the handle the press fell, so that the node does not jump to centre
    // itself under the mouse.
    m_grabOffset = CPoint(where.x - (m_area.left + node.x), where.y - (m_area.top + node.y));
    if (node.kind == EnvelopeNode::kCurveHandle) {
        m_curveDragStart = where;
        float v = node.curveParameter ? node.curveParameter->getValueNormalized() : 0.0f;
        // Brings the value back to the scale of the mouse travel; dragCurveHandle applies the skew
        // again to the result.
        if (node.curveSkew != 0.0f)
            v = skewAboutCentre(-node.curveSkew, v);
        m_curveBase = v;
        m_curveStep = kCurveStartStep;
        m_latchedButtons = buttons;
        // Offsets the base by the dead zone that dragCurveHandle takes off again. With a centre of
        // 0.5 and a half width of 0.05, a value of 0.6 starts at 0.65 and comes back as 0.6, so
        // the press alone moves nothing.
        if (node.detentOn && std::fabs(v - node.detentCentre) >= kDetentEpsilon)
            m_curveBase = v >= node.detentCentre ? v + node.detentHalfWidth : v - node.detentHalfWidth;
    }
    // Both start as not held, so a Shift or Alt already down at the press counts as a change in
    // dragNode and latches its reference there.
    m_shiftLatched = false;
    m_altLatched = false;
    // The gesture has to be open before onMouseMoved, which may already perform an edit.
    beginNodeEdit(node);
    return onMouseMoved(where, buttons);
}

int Tovik_EnvelopeDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    if (!m_editable)
        return kMouseEventNotHandled;
    if (m_dragged < 0) {
        // While a button pressed elsewhere is held, the hover stays as it was.
        if (buttons == 0 || m_pressed) {
            m_hovered = findNodeAt(where);
            m_hoveredIndex = -1;
            setDirty(true);
        }
    } else {
        m_hovered = m_dragged;
    }
    if (m_hoveredIndex == -1 && m_hovered >= 0) {
        m_hoveredIndex = m_hovered;
        setDirty(true);
    }
    const int result = m_hovered >= 0 ? kMouseEventHandled : kMouseEventNotHandled;
    if (m_hovered < 0)
        m_hoveredIndex = -1;
    updateHintText();

    // A repeated event at the same position is dropped, so it sends no further edits to the host.
    if (m_dragged < 0 || !(buttons & kLButton) || where == m_lastMouse)
        return result;
    EnvelopeNode& node = m_nodes[size_t(m_dragged)];
    if (node.kind == EnvelopeNode::kCurveHandle)
        return dragCurveHandle(node, where, buttons);
    return dragNode(m_dragged, where, buttons);
}

int Tovik_EnvelopeDisplay::dragCurveHandle(EnvelopeNode& node, const CPoint& where, int buttons) {
    m_lastMouse = where;
    const float d = float(m_curveDragStart.y - where.y);
    if (buttons != m_latchedButtons) {
        const float step = (buttons & kShift) ? kCurveFineStep : kCurveStep;
        // Rebase so that the value does not jump when the step changes.
        m_curveBase += node.direction * d * (m_curveStep - step);
        m_curveStep = step;
        m_latchedButtons = buttons;
    }
    float e = m_curveBase + d * m_curveStep * node.direction;
    if (node.detentOn) {
        const float low = node.detentCentre - node.detentHalfWidth;
        const float high = node.detentCentre + node.detentHalfWidth;
        // Inside the dead zone the value rests at the centre. Outside, the half width is taken
        // off, so the value leaves the centre without a jump: with 0.45 to 0.55 as the zone, 0.56
        // gives 0.51.
        if (e >= low && e <= high)
            e = node.detentCentre;
        else if (e < low)
            e += node.detentHalfWidth;
        else
            e -= node.detentHalfWidth;
    }
    if (node.curveSkew != 0.0f)
        e = skewAboutCentre(node.curveSkew, e);
    if (node.curveParameter) {
        node.curveParameter->setNormalizedValueAll(e);
        CControl::performEdit(node.curveParameter);
    }
    // The index comes from the address, so node has to be an element of m_nodes and not a copy.
    layoutCurveHandle(int32_t(&node - m_nodes.data()));
    updateHintText();
    setDirty(true);
    return kMouseEventHandled;
}

int Tovik_EnvelopeDisplay::dragNode(int32_t index, const CPoint& where, int buttons) {
    EnvelopeNode& node = m_nodes[size_t(index)];
    const bool shift = (buttons & kShift) != 0;
    const bool alt = (buttons & kAlt) != 0;
    CPoint target(where.x - m_grabOffset.x - m_area.left, where.y - m_grabOffset.y - m_area.top);
    // Latches on pressing and on releasing Shift, so that each fine drag starts from the level and
    // the position of that moment.
    if (shift != m_shiftLatched) {
        m_shiftLatched = shift;
        m_latchY = where.y;
        m_latchLevel = node.levelParameter ? node.levelParameter->getValueNormalized() : 0.0f;
    }
    if (alt != m_altLatched) {
        m_altLatched = alt;
        // Stored negated, so the fine drag of the time reads a rightward move as an increase.
        m_latchX = -where.x;
        m_latchTime = node.timeParameter ? node.timeParameter->getValueNormalized() : 0.0f;
    }
    // The pointer travels back toward a node that is still left of it: the time holds.
    const bool hold = target.x > node.x && where.x < m_lastMouse.x;
    const double w = m_area.right - m_area.left, h = m_area.bottom - m_area.top;
    // Clamped to the area before the predecessor rule, which may move the point again; the level
    // snap comes last.
    target.x = std::clamp(target.x, 0.0, w);
    target.y = std::clamp(target.y, 0.0, h);
    constrainDragPoint(target, node);
    // Within a distance of 4 the level locks to the snap level. Shift turns this off, as a fine
    // drag should be able to stop near it.
    if (node.snapLevelOn && !shift) {
        const double snapY = levelToY(&node, node.snapLevel);
        if (std::fabs(target.y - snapY) <= kSnapDistance)
            target.y = snapY;
    }
    float time = 0.0f, level = 0.0f;
    nodeValuesFromPoint(node, target, time, level);

    if (Nubra::ParameterProperty* p = node.levelParameter) {
        // Shift drags the level finely. Alt alone, on a node with a time, holds the level so that
        // just the time moves.
        if (shift)
            applyFineDrag(CPoint(0.0, m_latchY), where, m_latchLevel, p, buttons, node.fineFactor);
        else if (!(alt && node.timeParameter)) {
            p->setValue(level);
            CControl::performEdit(p);
        }
    }
    // The mirror of the level branch: Alt drags the time finely, and Shift alone holds it. With
    // both keys down, both values move finely.
    if (Nubra::ParameterProperty* p = node.timeParameter; p && !hold) {
        // The horizontal travel is passed as y. Latched at x 200 and now at 240, the difference is
        // -200 + 240 = 40, which adds 0.02.
        if (alt)
            applyFineDrag(CPoint(0.0, m_latchX), CPoint(0.0, -where.x), m_latchTime, p, buttons, 1);
        else if (!(shift && node.levelParameter)) {
            // Divides by the factor durationOf multiplies with, turning the time back into the
            // parameter's own unit.
            p->setValue(m_tempoMode ? time / (kTempoTicks / m_tempo) : time);
            CControl::performEdit(p);
        }
    }
    m_lastMouse = where;
    updateNodes(kLayoutAll);
    updateHintText();
    setDirty(true);
    return kMouseEventHandled;
}

int Tovik_EnvelopeDisplay::onMouseUp(CPoint&, const int&) {
    m_pressed = false;
    // Closes the gesture that onMouseDown opened. A display whose nodes were detached during the
    // drag has no index left and skips this.
    if (m_dragged >= 0 && m_dragged < int32_t(m_nodes.size()))
        endNodeEdit(m_nodes[size_t(m_dragged)]);
    m_dragged = -1;
    return kMouseEventHandled;
}

int Tovik_EnvelopeDisplay::onMouseExited(CPoint&, const int&) {
    // Clears the hover but not m_dragged, so a drag goes on when the mouse leaves the view.
    m_hovered = -1;
    m_hoveredIndex = -1;
    updateHintText();
    setDirty(true);
    return kMouseEventHandled;
}

void Tovik_EnvelopeDisplay::updateHintText() {
    // Starts empty, so with nothing hovered the frame receives an empty hint and the default
    // cursor, which clears the former ones.
    m_hint[0] = 0;
    CCursorType cursor = kCursorDefault;
    if (m_hovered >= 0 && m_hovered < int32_t(m_nodes.size())) {
        const EnvelopeNode& node = m_nodes[size_t(m_hovered)];
        // Having a curve parameter alone marks a curve handle. An end node may hold one too, next
        // to its time or level, and takes the other branch.
        if (node.curveParameter && !node.timeParameter && !node.levelParameter) {
            Nubra::formatParameterNameAndValue(node.curveParameter, nullptr, m_hint, sizeof(m_hint));
            cursor = kCursorVSize;
        } else {
            Nubra::formatParameterNameAndValue(node.timeParameter, node.levelParameter, m_hint, sizeof(m_hint));
        }
    }
    if (m_frame) {
        m_frame->showHintText(m_hint);
        m_frame->setCursor(cursor);
    }
}

// --- drawing --------------------------------------------------------------------------------

void Tovik_EnvelopeDisplay::draw(CDrawContext* context) {
    if (context == nullptr)
        return;
    // The order sets what covers what: background, bar, envelope with its nodes, then the label of
    // the hovered node on top.
    drawBackground(context, m_area);
    const double h = m_area.bottom - m_area.top;
    context->setFillColor(barColour);
    context->drawRect(CRect(m_area.left, m_area.bottom - h * m_displayValue, m_area.right, m_area.bottom),
                      CDrawContext::kDrawFilled);
    drawEnvelope(context, m_area);
    if (m_hovered >= 0 && m_hovered < int32_t(m_nodes.size()))
        drawNodeLabel(context, m_nodes[size_t(m_hovered)]);
    setDirty(false);
}

void Tovik_EnvelopeDisplay::drawBackground(CDrawContext* context, const CRect& area) {
    context->setLineWidth(0.3);
    context->setFrameColor(frameColour);
    context->drawRect(area, CDrawContext::kDrawStroked);
    drawGrid(context, area);
    drawRuler(context, area);
}

void Tovik_EnvelopeDisplay::drawGrid(CDrawContext* context, const CRect& area) {
    context->setLineWidth(0.3);
    selectFont(context, 9.0);
    context->setFontColor(gridLabelColour);
    context->setFrameColor(gridColour);
    double lastX = -1e9;
    CRect lastLabel(-1e9, 0, -1e9, 0);
    char text[16];
    for (const float time : kGridTimes) {
        const double x = alignDown(area.left + timeToX(nullptr, time));
        if (x > area.right)
            break;
        // Short times crowd together on a long scale, so a line within one unit of the last one is
        // left out along with its label.
        if (x <= lastX + 1.0)
            continue;
        context->drawLine(x, area.top + 1.0, x, area.bottom - 1.0);
        lastX = x;
        std::snprintf(text, sizeof(text), "%i", int(time));
        const double half = context->getStringWidth(text) / 2.0;
        const CRect box(x - half, area.bottom, x + half, area.bottom + 12.0);
        // A label that would touch the last one drawn is skipped while its line stays. One
        // comparison is enough because the times ascend.
        if (box.left >= lastLabel.right || box.right <= lastLabel.left) {
            context->drawString(text, box, true, CDrawContext::kCenterText);
            lastLabel = box;
        }
    }
}

void Tovik_EnvelopeDisplay::drawRuler(CDrawContext* context, const CRect& area) {
    const CRect savedClip = context->getClipRect();
    CRect clip = area;
    CRect current = savedClip;
    // The saved clip includes the context's offset, so the offset is taken off before it is
    // intersected with the area, and again before it is set back.
    current.offset(-context->getOffset().x, -context->getOffset().y);
    clip.bound(current);
    context->setClipRect(clip);
    selectFont(context, 9.0);
    context->setLineWidth(0.5);
    context->setFrameColor(rulerColour);
    context->setFontColor(rulerColour);
    const double h = area.bottom - area.top;
    char text[16];
    for (const float level : kRulerLevels) {
        const double y = (1.0 - level) * h;
        // Level 0 falls on the bottom edge, where the frame already draws a line.
        if (y > 0.0 && y < h) {
            const double ly = alignDown(area.top + y);
            context->drawLine(area.left + 1.0, ly, area.right - 1.0, ly);
        }
        std::snprintf(text, sizeof(text), "%i%%", int(level * 100.0f));
        CRect box(area.left + 3.0, area.top + y - 8.0, area.left + 43.0, area.top + y);
        // A label stands above its line; one that would stick out at the top is moved down to the
        // edge.
        if (box.top < area.top)
            box.offset(0.0, area.top - box.top);
        context->drawString(text, box, true, CDrawContext::kCenterText);
    }
    CRect restore = savedClip;
    restore.offset(-context->getOffset().x, -context->getOffset().y);
    context->setClipRect(restore);
}

void Tovik_EnvelopeDisplay::drawEnvelope(CDrawContext* context, const CRect& area) {
    const CRect savedClip = context->getClipRect();
    // Widened by the line width so that a curve running along the edge keeps its full stroke.
    CRect clip(area.left - m_curveLineWidth, area.top - m_curveLineWidth, area.right + m_curveLineWidth,
               area.bottom + m_curveLineWidth);
    CRect current = savedClip;
    current.offset(-context->getOffset().x, -context->getOffset().y);
    clip.bound(current);
    context->setClipRect(clip);
    context->setLineWidth(m_curveLineWidth);
    // Cleared before the segments are drawn, so that without a dot in this draw drawNodes does not
    // light a node at an old position.
    m_lastPlayDot = CPoint();

    int32_t previous = -1;
    int32_t segment = 0;
    for (int32_t i = 0; i < int32_t(m_nodes.size()); ++i) {
        const EnvelopeNode& node = m_nodes[size_t(i)];
        if (node.kind == EnvelopeNode::kCurveHandle)
            continue;
        if (previous >= 0) {
            const EnvelopeNode& from = m_nodes[size_t(previous)];
            // A segment is highlighted when the hovered curve handle leads to its end node.
            const bool lit = m_hovered >= 0 && m_nodes[size_t(m_hovered)].kind == EnvelopeNode::kCurveHandle &&
                             m_nodes[size_t(m_hovered)].next == i;
            context->setFrameColor(lit ? highlightColour : curveColour);
            const CPoint a(area.left + from.x, area.top + from.y);
            const CPoint b(area.left + node.x, area.top + node.y);
            // One line piece for each unit of width. A vertical segment gives 0 and is drawn
            // straight, which also avoids dividing by zero below.
            const int32_t n = int32_t(node.x - from.x);
            if (n < 1) {
                context->drawLine(a.x, a.y, b.x, b.y);
            } else {
                CPoint p = a;
                context->moveTo(a);
                for (int32_t s = 1; s <= n; ++s) {
                    m_curvePoint(p, a, b, node.curveValue, float(s) / float(n));
                    context->lineTo(p);
                }
            }
            // Segments are counted between neighbouring nodes without the curve handles, starting
            // at 0. A play segment of -1 matches none, so no dot appears.
            if (segment == m_playSegment) {
                CPoint dot;
                m_curvePoint(dot, a, b, node.curveValue, m_playFraction);
                context->setFillColor(kColorRed);
                context->drawEllipse(CRect(dot.x - 3.0, dot.y - 3.0, dot.x + 3.0, dot.y + 3.0),
                                     CDrawContext::kDrawFilled);
                m_lastPlayDot = dot;
            }
            ++segment;
        }
        previous = i;
    }
    CRect restore = savedClip;
    restore.offset(-context->getOffset().x, -context->getOffset().y);
    context->setClipRect(restore);
    // Runs after the clip is restored, so handles at the border are not cut off, and after the dot
    // is known, which the lighting of the nodes needs.
    drawNodes(context, area);
}

bool Tovik_EnvelopeDisplay::hasFadingFlash() const {
    int32_t counter = 0;
    // Counts the nodes just as drawNodes does, from index 1 and by kind kNode; both must stay in
    // step to read the same counters.
    for (std::size_t i = 1; i < m_nodes.size() && counter < kFlashCount; ++i) {
        const EnvelopeNode& node = m_nodes[i];
        if (node.kind != EnvelopeNode::kNode)
            continue;
        // A node under the dot is left out, because drawNodes refills its counter at each draw and
        // a resting dot would never let the flash end.
        if (m_flash[counter] > 0 && !containsInclusive(node.handle, m_lastPlayDot))
            return true;
        ++counter;
    }
    return false;
}

void Tovik_EnvelopeDisplay::drawNodes(CDrawContext* context, const CRect& area) {
    int32_t counter = 0;
    for (int32_t i = 0; i < int32_t(m_nodes.size()); ++i) {
        const EnvelopeNode& node = m_nodes[size_t(i)];
        bool lit = false;
        if (node.kind == EnvelopeNode::kNode && i > 0) {
            if (counter < kFlashCount) {
                int32_t& flash = m_flash[counter];
                // The dot refills the counter while it is over the node. Once it has moved on, the
                // node fades over the following draws, one count at a time.
                if (containsInclusive(node.handle, m_lastPlayDot))
                    flash = kFlashFrames;
                lit = flash > 0;
                flash = std::max(0, flash - 1);
            }
            ++counter;
        }
        if (node.kind != EnvelopeNode::kNode)
            continue;
        const CPoint centre = node.handle.getCenter();
        // Skips nodes scrolled out of the area. This comes after the counter, so a hidden node
        // still keeps its place in the numbering and its flash runs out.
        if (!containsInclusive(area, centre))
            continue;
        const bool hovered = i == m_hovered;
        if (m_handleBitmap) {
            m_handleBitmap->drawAlphaBlend(context, node.handle, CPoint(),
                                           m_editable ? kHandleAlpha : kInactiveHandleAlpha);
            if (hovered) {
                context->getCanvas()->setBlendMode(kCompColorDodge);
                m_handleBitmap->drawAlphaBlend(context, node.handle, CPoint(), kHandleAlpha);
                // The blend mode belongs to the canvas, so it has to go back to normal before
                // anything else is drawn.
                context->getCanvas()->setBlendMode(kPlainAlphaBlend);
            }
            if (lit)
                m_handleBitmap->drawAlphaBlend(context, node.handle, CPoint(0.0, 2.0 * m_handleHeight), kHandleAlpha);
        } else {
            context->setFillColor(lit || hovered ? highlightColour : nodeColour);
            context->drawEllipse(node.handle, CDrawContext::kDrawFilled);
        }
    }
}

void Tovik_EnvelopeDisplay::drawNodeLabel(CDrawContext* context, const EnvelopeNode& node) {
    char first[kHintSize] = {};
    char second[kHintSize] = {};
    const double x = alignDown(m_area.left + node.x);
    const double y = alignDown(m_area.top + node.y);
    context->setLineWidth(0.3);
    context->setFrameColor(m_guideColour);
    if (node.timeParameter) {
        context->drawLine(x, m_area.top, x, m_area.bottom - 1.0);
        // Shows either the moment the node is reached, counted from the start of the envelope, or
        // the value of its time parameter alone: a start of 100 and a duration of 50 read as 150
        // in the first case.
        if (m_absoluteTime)
            Nubra::formatValueWithParameterUnit(first, sizeof(first), node.startTime + node.duration,
                                                node.timeParameter);
        else
            Nubra::formatParameterValue(node.timeParameter, first, sizeof(first), false, true, false);
    }
    if (node.levelParameter) {
        context->drawLine(m_area.left + 1.0, y, x, y);
        Nubra::formatParameterValue(node.levelParameter, second, sizeof(second), false, true, false);
    }
    if (!node.timeParameter && !node.levelParameter && node.curveParameter)
        Nubra::formatParameterValue(node.curveParameter, first, sizeof(first), false, true, false);
    // A node with a level alone moves its text to the first line, so the box is 12 high rather
    // than 24 with an empty top line.
    if (first[0] == 0 && second[0] != 0) {
        std::memcpy(first, second, sizeof(first));
        second[0] = 0;
    }
    selectFont(context, 9.0);
    // The font must be selected before this, since the width is measured with the font in use.
    const double width = std::max(context->getStringWidth(first), context->getStringWidth(second)) + 4.0;
    CRect box(node.handle.right, node.handle.top, node.handle.right + width,
              node.handle.top + (second[0] ? 24.0 : 12.0));
    // The box opens to the right of the handle and is moved back into the view where it would
    // stick out.
    box.moveInside(m_size);
    context->setLineWidth(0.5);
    context->setFrameColor(kLabelBoxColour);
    context->setFillColor(kLabelBoxColour);
    context->drawRoundRect(box, 2.0f, CDrawContext::kDrawFilledAndStroked);
    context->setFontColor(labelColour);
    context->drawString(first, CRect(box.left, box.top, box.right, box.top + 12.0), true, CDrawContext::kCenterText);
    if (second[0])
        context->drawString(second, CRect(box.left, box.top + 12.0, box.right, box.top + 24.0), true,
                            CDrawContext::kCenterText);
}

} // namespace Tovik
