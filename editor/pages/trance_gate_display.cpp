// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/trance_gate_display.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/pages/page_messages.h"
#include "editor/pages/pattern_drawing.h"
#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// The horizontal inset keeps 5 units free at either side of the grid, and the vertical one keeps
// 10 above and below it. Link boxes are placed in the vertical margin, from 2 to 10 units outside
// the grid, so a smaller kGridInsetY would push them out of the view.
constexpr double kGridInset = 5.0;
constexpr double kGridInsetY = 10.0;
// A level handle is 4 units high, and this slack on both sides makes its hit zone 8 units high.
constexpr double kHandleSlack = 2.0;
constexpr double kLinkBoxSlack = 4.0;
// The curve is drawn from one cycle of the pattern squeezed into this many samples.
constexpr double kCurveCycleSamples = 500.0;
// The sampling loop normally stops when the pattern wraps, at about 500 samples. This limit ends
// it for a pattern whose position does not come back to step 0 from a later one.
constexpr int32_t kMaxCurveSamples = 1000;
constexpr float kDisabledOpacity = 0.3f;
constexpr int32_t kStepsPerBeat = 4;
// Speed indices 8 to 15 have their columns shaded in groups of three, and the other indices in
// groups of four.
constexpr int32_t kFirstTripletSpeed = 8;
constexpr int32_t kFirstDottedSpeed = 16;

// The parameters the editor follows, in the order of m_parameters.
constexpr std::array<int32_t, 8> kBoundRows = {PadParam::kTGLength,  PadParam::kTGEnabled,  PadParam::kTGMode,
                                               PadParam::kTGSpeed,   PadParam::kArpShuffle, PadParam::kTGGate,
                                               PadParam::kTGContour, PadParam::kTGDecay};
// These values index both kBoundRows and m_parameters, so the order must match the table above:
// kSpeed is 3 and kBoundRows[3] is kTGSpeed. Reordering one without the other would send a
// parameter's changes to the wrong case in parameterChanged.
enum BoundIndex { kLength, kEnabled, kLaneModeIndex, kSpeed, kShuffle, kGate, kContour, kDecay };

// The arrow inside a link box, pointing right (not linked) or left (linked), in box units.
struct UnitPoint {
    // Runs from 0 to 1 across the box; draw() scales it by the width and height of the link box.
    double x, y;
};
constexpr std::array<UnitPoint, 7> kArrowRight = {
    {{0, 0.3}, {0.5, 0.3}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0.5, 0.7}, {0, 0.7}}};
constexpr std::array<UnitPoint, 7> kArrowLeft = {
    {{1, 0.3}, {0.5, 0.3}, {0.5, 0}, {0, 0.5}, {0.5, 1}, {0.5, 0.7}, {1, 0.7}}};

const CColor kCellColour{227, 231, 255, 0};
const CColor kBarBottom{42, 45, 71, 0};
const CColor kBarOutline{1, 1, 1, 0};
const CColor kLinkColour = EditorPalette::dim(120);

// Stands in when the current pad has no gate, so m_gate can be read without a null test. It is one
// object shared by all displays, and its address serves as the mark for "no gate": writeBack and
// the undo code compare against it and leave it unedited.
CTranceGate& idleGate() {
    static CTranceGate gate;
    return gate;
}

CColor withAlpha(CColor c, int alpha) {
    c.alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

// Half-open test: the left and top edges belong to the rectangle, the right and bottom edges do
// not. Adjoining rectangles therefore do not both claim a point, and points clamped for a hit test
// are held 1 unit short of the right and bottom.
bool inside(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

CRect grown(const CRect& r, double dx, double dy) {
    return CRect(r.left - dx, r.top - dy, r.right + dx, r.bottom + dy);
}

// Shuffled steps start later by this many column widths, per unit of the halved shuffle.
double shuffleShift(int32_t speedIndex) {
    // With shuffle at 1 the stored value is 0.5, so a shuffled step starts 0.375 of a column late
    // at 1/32 and 0.1875 late at 1/16. Other speeds draw no shift.
    return speedIndex == kTGSpeed32nd ? 0.75 : (speedIndex == kTGSpeed16th ? 0.375 : 0.0);
}

} // namespace

// Starts on the idle gate with default settings. The pad's gate and parameters are attached in
// bind(), which runs when the controller reports a pad change.
CTranceGateDisplay::CTranceGateDisplay(const CRect& size, CDrumPadController* controller)
    : CView(size), m_controller(controller), m_gate(&idleGate()) {
    for (int32_t i = 0; i < kCells; ++i) {
        m_cells[std::size_t(i)].index = i;
        m_cells[std::size_t(i)].head = i;
    }
    computeGrid();
    for (auto& curve : m_curves)
        curve.reserve(kCurvePoints);
    // m_registered records that this object added itself, so that the destructor removes just what
    // was added here.
    if (m_controller != nullptr) {
        m_registered = true;
        m_controller->addListener(this);
    }
    layout();
}

// The copy takes the settings, cells and geometry, but does not register with the controller and
// does not take over the parameter bindings. It shows a snapshot of the source until bind() is
// called on it.
CTranceGateDisplay::CTranceGateDisplay(const CTranceGateDisplay& other)
    : CView(other), CControlListener(), IDrumPadControllerListener(), Nubra::InterfaceParameterListener(),
      m_controller(other.m_controller), m_gate(other.m_gate), m_stepCount(other.m_stepCount),
      m_laneMode(other.m_laneMode), m_previousMode(other.m_previousMode), m_speedIndex(other.m_speedIndex),
      m_shuffle(other.m_shuffle), m_gateWidth(other.m_gateWidth), m_contour(other.m_contour), m_decay(other.m_decay),
      m_enabled(other.m_enabled), m_cells(other.m_cells), m_grid(other.m_grid), m_columnWidth(other.m_columnWidth),
      m_pitch(other.m_pitch), m_laneHeight(other.m_laneHeight) {
    for (auto& curve : m_curves)
        curve.reserve(kCurvePoints);
    // The private gate is not copied, so its settings are set again from the copied members and
    // the bound gate.
    applySettingsToPrivateGate();
}

// Both registrations must go before the object does, because the controller and the parameter
// properties hold a pointer to this view as their listener.
CTranceGateDisplay::~CTranceGateDisplay() {
    if (m_registered)
        m_controller->removeListener(this);
    unbindParameters();
}

bool CTranceGateDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CTranceGateDisplay") || CView::isTypeOf(className);
}

// --- Binding and settings ------------------------------------------------------------------

void CTranceGateDisplay::unbindParameters() {
    // Taking the pointer by reference lets the loop clear the slot itself. A second call then
    // finds null slots and does nothing, which lets both bind() and the destructor call this
    // freely.
    for (Nubra::ParameterProperty*& property : m_parameters) {
        if (property != nullptr)
            property->removeListener(this);
        property = nullptr;
    }
}

void CTranceGateDisplay::padChanged(int) {
    bind();
}

// Points the view at the current pad: first the gate and its values, then the parameter listeners.
// The old listeners are removed before new ones are added, so binding the same pad twice does not
// register the view twice. A parameter the pad lacks leaves a null slot.
void CTranceGateDisplay::bind() {
    if (m_controller == nullptr)
        return;
    CTranceGate* gate = m_controller->getTranceGate(m_controller->getCurrentPad());
    m_gate = gate != nullptr ? gate : &idleGate();
    reloadFromGate();
    unbindParameters();
    for (std::size_t i = 0; i < kBoundRows.size(); ++i) {
        m_parameters[i] = m_controller->getCurrentPadParameter(kBoundRows[i]);
        if (m_parameters[i] != nullptr)
            m_parameters[i]->addListener(this, false);
    }
}

// Reads the whole state from the bound gate, for a new pad or a pattern changed elsewhere. Nothing
// is written back to the gate here, even if layout() drops a link in the view's own cells.
void CTranceGateDisplay::reloadFromGate() {
    const CTranceGate& gate = *m_gate;
    m_enabled = gate.isEnabled();
    m_stepCount = gate.getLength();
    m_laneMode = gate.getMode();
    // Making both modes equal keeps valueChanged from taking a switch to a stereo pad for the user
    // turning stereo on, which would overwrite that pad's second lane with the first.
    m_previousMode = m_laneMode;
    m_speedIndex = gate.getSpeed();
    m_shuffle = gate.getShuffle() * 0.5f;
    // Maps the gate setting 0 to 1 onto 0.5 to 1. layoutLane cuts half of the remainder off the
    // column, so setting 0 gives a bar ending a quarter column early and setting 1 a bar of full
    // width.
    m_gateWidth = 0.5f + 0.5f * gate.getGate();
    m_decay = gate.getDecay();
    m_contour = gate.getContour();
    const TranceGatePattern& pattern = gate.getEditPattern();
    // Cells lie lane after lane in one array: cell kLaneCells + 3 is step 3 of the second lane.
    // writeBack uses the same mapping in the other direction.
    for (int32_t i = 0; i < kCells; ++i)
        m_cells[std::size_t(i)].step = pattern.lanes[std::size_t(laneOf(i))][std::size_t(i % kLaneCells)];
    applySettingsToPrivateGate();
    m_privateGate.setPattern(pattern);
    publishPositionSource();
    layout();
    setDirty(true);
}

// Shuffle and gate are read from the bound gate because the members hold them rescaled for
// drawing; the other settings are passed from the members.
void CTranceGateDisplay::applySettingsToPrivateGate() {
    // The private gate runs with the bound gate's own settings, so the drawn curve is the one
    // that plays.
    const CTranceGate& gate = *m_gate;
    m_privateGate.setGate(gate.getGate());
    m_privateGate.setLength(m_stepCount);
    m_privateGate.setMode(m_laneMode);
    m_privateGate.setSpeed(m_speedIndex);
    m_privateGate.setShuffle(gate.getShuffle());
    m_privateGate.setContour(m_contour);
    m_privateGate.setDecay(m_decay);
}

void CTranceGateDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    // The position in m_parameters tells which setting changed. A property that is not bound gives
    // index 8, past the end of the array, and falls to the default case without a redraw.
    const auto index = std::find(m_parameters.begin(), m_parameters.end(), property) - m_parameters.begin();
    switch (index) {
    case kShuffle:
        m_shuffle = property->getValue() * 0.5f;
        // The private gate gets the raw value, while m_shuffle keeps half of it for the layout.
        // The kGate case splits its value in the same way.
        m_privateGate.setShuffle(property->getValue());
        break;
    case kEnabled:
        m_enabled = property->getValueBool();
        // Lets refreshPlayPosition follow the new state. The private gate needs no change, since
        // computeCurves enables it before each run.
        publishPositionSource();
        break;
    case kSpeed:
        m_speedIndex = std::clamp(property->getValueInt(), 0, kTGSpeedCount - 1);
        m_privateGate.setSpeed(m_speedIndex);
        break;
    case kLaneModeIndex:
        // Keeps the mode before this change, so that valueChanged can tell a real switch from a
        // repeated message with the same value.
        m_previousMode = m_laneMode;
        m_laneMode =
            property->getValueInt() == CTranceGate::kModeStereo ? CTranceGate::kModeStereo : CTranceGate::kModeMono;
        m_privateGate.setMode(m_laneMode);
        break;
    case kLength:
        m_stepCount = std::clamp(property->getValueInt(), CTranceGate::kMinLength, CTranceGate::kMaxLength);
        m_privateGate.setLength(m_stepCount);
        break;
    case kContour:
        m_contour = property->getValue();
        m_privateGate.setContour(m_contour);
        break;
    case kGate:
        m_gateWidth = 0.5f + 0.5f * property->getValue();
        m_privateGate.setGate(property->getValue());
        break;
    case kDecay:
        m_decay = property->getValue();
        m_privateGate.setDecay(m_decay);
        break;
    default:
        return;
    }
    layout();
    setDirty(true);
}

void CTranceGateDisplay::valueChanged(CView* view) {
    // The type name is tested first because the static_cast below does not check anything itself.
    if (view == nullptr || !view->isTypeOf("CControl"))
        return;
    Nubra::ParameterProperty* property = static_cast<CControl*>(view)->getParameterProperty();
    if (property == nullptr)
        return;
    // Turning stereo on by a control copies the first lane's steps to the second, so both sides
    // start out alike. It depends on parameterChanged having already run for this change, which
    // leaves the two modes different. The call at the end then runs it again and makes them equal,
    // so a second message does not copy over later edits.
    if (property == m_parameters[kLaneModeIndex] && property->getValueInt() == CTranceGate::kModeStereo &&
        m_laneMode != m_previousMode) {
        for (int32_t i = 0; i < kLaneCells; ++i)
            m_cells[std::size_t(kLaneCells + i)].step = m_cells[std::size_t(i)].step;
        layout();
        writeBack();
    }
    parameterChanged(property);
}

int CTranceGateDisplay::notify(CBaseObject*, const char* message) {
    if (!isMessage(message, kNotifyTGPatternChanged))
        return 0;
    // The pattern was replaced outside this view, so the cells and the private gate are loaded
    // afresh.
    reloadFromGate();
    return 1;
}

// --- Geometry and layout -------------------------------------------------------------------

void CTranceGateDisplay::computeGrid() {
    m_grid = CRect(m_size.left + kGridInset, m_size.top + kGridInsetY, m_size.right - kGridInset,
                   m_size.bottom - kGridInsetY);
    const int32_t n = std::max(m_stepCount, 1);
    // One unit is left between columns, so n columns have n - 1 gaps. A grid 335 wide with 16
    // steps gives (335 - 15) / 16 = 20 per column and a pitch of 21.
    m_columnWidth = (m_grid.getWidth() - (n - 1)) / n;
    m_pitch = m_columnWidth + 1.0;
    const double gridHeight = m_grid.getHeight();
    m_laneHeight = isStereo() ? gridHeight / 2.0 - 2.0 : gridHeight;
}

CRect CTranceGateDisplay::getLaneRect(int32_t lane) const {
    if (!isStereo())
        return m_grid;
    // Stereo lanes share the height with a gap of 1 between them: a grid 161 high gives two lanes
    // of 80.
    const double height = (m_grid.getHeight() - 1.0) / 2.0;
    const double top = lane == 0 ? m_grid.top : m_grid.top + height + 1.0;
    return CRect(m_grid.left, top, m_grid.right, top + height);
}

// Must run after any change of length, mode, gate width, shuffle or steps, because drawing and hit
// tests use the rectangles stored in the cells. It also normalises the steps, so edits call it
// before writeBack() to save the result.
void CTranceGateDisplay::layout() {
    computeGrid();
    layoutLane(0);
    if (isStereo())
        layoutLane(1);
}

// Works in two passes. The first resets the cells of the lane and drops links into silent steps;
// the second walks the steps in use, joins linked ones into groups and gives the first cell of a
// group the bar, handle and area for the whole group.
void CTranceGateDisplay::layoutLane(int32_t lane) {
    const int32_t base = lane * kLaneCells;
    const CRect laneRect = getLaneRect(lane);
    const double w = m_columnWidth;
    const double g = m_gateWidth;
    // In mono the link boxes lie below the grid. In stereo the first lane has them above and the
    // second below, so the boxes of the two lanes stay apart.
    const bool boxBelow = !isStereo() || lane == 1;
    const auto placeLinkBox = [&](Cell& cell, double right) {
        cell.linkBox = boxBelow ? CRect(right - 11, m_grid.bottom + 2, right - 1, m_grid.bottom + 10)
                                : CRect(right - 11, m_grid.top - 10, right - 1, m_grid.top - 2);
    };
    for (int32_t i = 0; i < kLaneCells; ++i) {
        Cell& cell = m_cells[std::size_t(base + i)];
        cell.index = base + i;
        cell.head = base + i;
        cell.linkBox = CRect();
        cell.linkBoxFlag = false;
        cell.headFlag = false;
        // -1 marks the last step in use, so a group cannot run past the pattern length even if
        // that step still carries a link.
        cell.next = (i + 1 >= m_stepCount || i + 1 >= kLaneCells) ? -1 : base + i + 1;
        // A link into a step that is off holds nothing open.
        if (i + 1 < kLaneCells && cell.step.link != 0 && m_cells[std::size_t(base + i + 1)].step.on == 0)
            cell.step.link = 0;
    }
    int32_t i = 0;
    while (i < m_stepCount) {
        Cell& first = m_cells[std::size_t(base + i)];
        const double x = laneRect.left + i * m_pitch;
        if (first.step.on == 0) {
            ++i;
            continue;
        }
        double x0 = x;
        const Cell* previous = i > 0 ? &m_cells[std::size_t(base + i - 1)] : nullptr;
        // Shuffle moves the start of the bar but not its end, so the bar gets shorter. With a
        // column 40 wide, full shuffle at 1/16 starts it 0.5 * 40 * 0.375 = 7.5 units late.
        if (isTGShuffleStep(i, m_speedIndex) &&
            (previous == nullptr || previous->step.on == 0 || previous->step.link == 0))
            x0 += m_shuffle * w * shuffleShift(m_speedIndex);
        double right = x + w;
        Cell* member = &first;
        // Follows the links to the last step of the group, moving the right edge one pitch per
        // step. With steps 0, 1 and 2 on and links on 0 and 1, all three get head 0, and the bar
        // spans three columns.
        while (member->step.link != 0 && member->next >= 0 && m_cells[std::size_t(member->next)].step.on != 0) {
            member->head = first.index;
            // Members carry the first step's level as linkLevel while their own level is kept, so
            // it is still there when the link is removed.
            member->step.linkLevel = first.step.level;
            member->linkBoxFlag = true;
            placeLinkBox(*member, right);
            right += m_pitch;
            member = &m_cells[std::size_t(member->next)];
        }
        member->head = first.index;
        member->step.linkLevel = first.step.level;
        placeLinkBox(*member, right);
        first.headFlag = true;
        // Two units are kept at the bottom, so a step at level 0 still shows a thin bar. In a lane
        // from 10 to 110, level 0.5 puts the top at 10 + 98 * 0.5 = 59.
        const double barTop = laneRect.top + (laneRect.bottom - 2 - laneRect.top) * (1.0 - first.step.level);
        const double barRight = right - (1.0 - g) * w / 2.0;
        first.bar = CRect(x0, barTop, barRight, laneRect.bottom);
        first.handle = CRect(x0, barTop - 1, barRight, barTop + 3);
        first.cell = CRect(x0, laneRect.top, barRight, laneRect.bottom);
        // A first step with no sounding neighbour after it has nothing to link to, so its box is
        // removed.
        if (first.next < 0 || m_cells[std::size_t(first.next)].step.on == 0) {
            first.linkBox = CRect();
            first.linkBoxFlag = false;
        }
        // The last step of a group offers a link if the step after it is on. This box shows an
        // arrow to the right, since the link is not set yet.
        if (member->next >= 0) {
            member->linkBoxFlag = m_cells[std::size_t(member->next)].step.on != 0;
            if (!member->linkBoxFlag)
                member->linkBox = CRect();
        }
        // Continues after the group, so its members are not taken for first steps and keep
        // headFlag false.
        i = member->index - base + 1;
    }
}

// Saves the cells to the bound gate and to the private one, which keeps the drawn curve in step
// with the edit. Callers run layout() first, since it may clear links and sets linkLevel, and both
// are part of the steps stored here.
void CTranceGateDisplay::writeBack() {
    TranceGatePattern pattern;
    for (int32_t i = 0; i < kCells; ++i)
        pattern.lanes[std::size_t(laneOf(i))][std::size_t(i % kLaneCells)] = m_cells[std::size_t(i)].step;
    // The idle gate is shared, so an edit written to it would show up in other displays that have
    // no gate.
    if (m_gate != &idleGate()) {
        m_gate->editPattern() = pattern;
        m_gate->applyPattern();
    }
    m_privateGate.editPattern() = pattern;
    m_privateGate.applyPattern();
    setDirty(true);
}

// --- Play position -------------------------------------------------------------------------

void CTranceGateDisplay::publishPositionSource() {
    // The release store pairs with the acquire load in refreshPlayPosition, so a reader that sees
    // the new gate pointer also sees what was written before it was published.
    m_positionSource.store(m_gate, std::memory_order_release);
    m_shownAndEnabled.store(m_enabled && isVisible(), std::memory_order_relaxed);
}

void CTranceGateDisplay::setVisible(bool visible) {
    CView::setVisible(visible);
    // Visibility is part of the published flag, so a hidden display stops asking for the play
    // position.
    publishPositionSource();
}

// Touches just the atomics and the published gate, not the cells or the other members that editing
// changes.
void CTranceGateDisplay::refreshPlayPosition() {
    CTranceGate* gate = m_positionSource.load(std::memory_order_acquire);
    if (gate == nullptr || !m_shownAndEnabled.load(std::memory_order_relaxed))
        return;
    const CTranceGate::StepPosition position = gate->getShownStep();
    m_stepFraction.store(position.phase, std::memory_order_relaxed);
    // A silent position becomes -1, which matches no column and removes the highlight.
    const int32_t step = position.sounding ? position.step : -1;
    // Asks for a redraw when the step changes, not for movement within a step, so calling this
    // often costs few redraws.
    if (m_playingStep.exchange(step, std::memory_order_relaxed) != step)
        m_redraw.request();
}

// --- Drawing -------------------------------------------------------------------------------

float CTranceGateDisplay::getCurveStrength() const {
    // Decay counts in full from 0.1 and contour from 0.8 downwards. Decay 0.03 with contour 0.96
    // gives 0.3 + 0.2 = 0.5, which draws the curve at an alpha of about 50; small settings thus
    // fade the curve in.
    const float decayPart = std::clamp(10.0f * m_decay, 0.0f, 1.0f);
    const float contourPart = std::clamp(5.0f * (1.0f - m_contour), 0.0f, 1.0f);
    return std::clamp(decayPart + contourPart, 0.0f, 1.0f);
}

// Runs a constant input of 1 through the private gate and plots what comes out, so the curve is
// the gate's own result and the playing gate is not advanced.
void CTranceGateDisplay::computeCurves() {
    for (auto& curve : m_curves)
        curve.clear();
    CTranceGate& gate = m_privateGate;
    gate.setEnabled(true);
    gate.computeLevel();
    gate.retrigger(0);
    const double width = m_grid.getWidth();
    gate.setSampleRate(float(width));
    const double stepLength = gate.getStepLength();
    // The negated test also catches a step length that is not a number. It returns with empty
    // curves, which draw() skips.
    if (!(stepLength > 0.0))
        return;
    // The first rate serves to measure a step; this one scales it so that a cycle takes 500
    // samples. With width 400 and 16 steps of 50 samples the cycle is 800, so the rate becomes 400
    // * 500 / 800 = 250.
    gate.setSampleRate(float(width * kCurveCycleSamples / (m_stepCount * stepLength)));
    const double lane = m_laneHeight;
    bool seenLaterStep = false;
    for (int32_t k = 0; k < kMaxCurveSamples; ++k) {
        float left = 1.0f, right = 1.0f;
        gate.process(&left, &right, 1);
        const CTranceGate::StepPosition position = gate.getCurrentStep();
        // A return to step 0 after a later step means the cycle is complete. Going on would draw a
        // line back across the grid and a second pass over the first.
        if (position.step > 0)
            seenLaterStep = true;
        else if (seenLaterStep && position.phase < 1.0f)
            break;
        const double x = m_grid.left + (position.step + position.phase) * width / m_stepCount;
        m_curves[0].push_back(CPoint(x, m_grid.top + lane - left * lane));
        m_curves[1].push_back(CPoint(x, m_grid.top + 2 * lane + 1 - right * lane));
    }
}

// Layers go from back to front: columns, play highlight, bars, link arrows, level curve and the
// line being dragged. It uses rectangles made by layout() and changes no steps.
void CTranceGateDisplay::draw(CDrawContext* context) {
    CVectorCanvas* canvas = context->getCanvas();
    const double masterAlpha = canvas != nullptr ? canvas->getMasterAlpha() : 1.0;
    // A disabled gate is shown at 30 percent of the current opacity. The old value is multiplied
    // rather than replaced and set back at the end, so an outer fade still holds.
    if (!m_enabled && canvas != nullptr)
        canvas->setMasterAlpha(masterAlpha * kDisabledOpacity);
    // Read once, so both lanes highlight the same step even if the position moves on while
    // drawing.
    const int32_t playingStep = m_playingStep.load(std::memory_order_relaxed);
    const int32_t beat = m_speedIndex >= kFirstTripletSpeed && m_speedIndex < kFirstDottedSpeed ? 3 : kStepsPerBeat;
    const int32_t lanes = isStereo() ? 2 : 1;
    const double w = m_columnWidth;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        const CRect laneRect = getLaneRect(lane);
        const int32_t base = lane * kLaneCells;
        int previousAlpha = 30;
        for (int32_t i = 0; i < m_stepCount; ++i) {
            const Cell& cell = m_cells[std::size_t(base + i)];
            const double x = laneRect.left + i * m_pitch;
            const bool continues = cell.step.on != 0 && cell.head != cell.index;
            // Steps held by a link take the shade of the column before them, so a group looks like
            // one field. A group starting on step 3 keeps alpha 10 on step 4, where a beat would
            // otherwise give 30.
            const int alpha = continues ? previousAlpha : (i % beat == 0 ? 30 : 10);
            previousAlpha = alpha;
            const CRect column(x, laneRect.top, x + w, laneRect.bottom);
            context->setFillColor(withAlpha(kCellColour, alpha));
            context->drawRoundRect(alignedRect(column), 2.0f, CDrawContext::kDrawFilled);
            if (cell.headFlag) {
                context->setFillColor(withAlpha(kCellColour, 10));
                context->drawRect(CRect(cell.bar.left, laneRect.top, cell.bar.right, laneRect.bottom),
                                  CDrawContext::kDrawFilled);
            }
            if (m_enabled && i == playingStep) {
                context->setFillColor(CColor{255, 255, 255, 40});
                context->drawRect(column, CDrawContext::kDrawFilled);
            }
        }
        for (int32_t i = 0; i < m_stepCount; ++i) {
            const Cell& cell = m_cells[std::size_t(base + i)];
            if (cell.headFlag) {
                const int alpha = cell.index % 4 == 0 ? 200 : 120;
                drawGradientBar(context,
                                GradientBar{cell.bar, 2.0f, m_size.top, m_size.bottom, withAlpha(kCellColour, alpha),
                                            withAlpha(kBarBottom, alpha), withAlpha(kBarOutline, alpha), 1.4});
                if (cell.index == m_hovered && m_hoverMode == kHandle) {
                    context->setFillColor(EditorPalette::kAccent);
                    context->drawRoundRect(cell.handle, 2.0f, CDrawContext::kDrawFilled);
                    const int drawMode = context->getDrawMode();
                    // The guide line across the grid is drawn in additive mode; the previous mode
                    // is kept and set back for the drawing that follows.
                    context->setDrawMode(CDrawContext::kAdditiveMode);
                    context->setLineWidth(0.2);
                    context->setFrameColor(EditorPalette::kAccent);
                    const double y = std::floor((cell.handle.top + cell.handle.bottom) / 2) + 0.5;
                    context->drawLine(m_grid.left + 1, y, m_grid.right - 1, y);
                    context->setDrawMode(drawMode);
                    context->setLineWidth(1.0);
                }
            }
            if (cell.linkBoxFlag) {
                const std::array<UnitPoint, 7>& shape = cell.step.link != 0 ? kArrowLeft : kArrowRight;
                std::array<CPoint, 7> points;
                for (std::size_t k = 0; k < shape.size(); ++k)
                    points[k] = CPoint(cell.linkBox.left + shape[k].x * cell.linkBox.getWidth(),
                                       cell.linkBox.top + shape[k].y * cell.linkBox.getHeight());
                if (cell.index == m_hovered && m_hoverMode == kLink) {
                    const CColor colour = cell.step.link != 0 ? kColorRed : kColorGreen;
                    context->setFillColor(colour);
                    context->setFrameColor(colour);
                    context->drawPolygon(points.data(), int(points.size()), CDrawContext::kDrawFilledAndStroked, true,
                                         false);
                } else {
                    context->setFillColor(kLinkColour);
                    context->setFrameColor(kLinkColour);
                    context->drawPolygon(points.data(), int(points.size()),
                                         cell.step.link != 0 ? CDrawContext::kDrawFilledAndStroked
                                                             : CDrawContext::kDrawStroked,
                                         true, false);
                }
            }
        }
    }
    // With decay 0 and contour 1 the curve strength is 0 and nothing would be seen, so the
    // simulation is skipped.
    if (m_decay != 0.0f || m_contour != 1.0f) {
        computeCurves();
        const int drawMode = context->getDrawMode();
        context->setDrawMode(CDrawContext::kAdditiveMode);
        context->setLineWidth(2.0);
        context->setFrameColor(EditorPalette::accent(static_cast<uint8_t>(int(100 * getCurveStrength()))));
        for (int32_t lane = 0; lane < lanes; ++lane) {
            const std::vector<CPoint>& curve = m_curves[std::size_t(lane)];
            if (!curve.empty())
                context->drawPolygon(curve.data(), int(curve.size()), CDrawContext::kDrawStroked, false, false);
        }
        context->setDrawMode(drawMode);
    } else {
        for (auto& curve : m_curves)
            curve.clear();
    }
    if (m_mode == kLevelLine) {
        context->setLineWidth(2.0);
        context->setFrameColor(EditorPalette::kAccent);
        context->drawLine(m_pressPoint.x, m_pressPoint.y, m_linePoint.x, m_linePoint.y);
    }
    context->setLineWidth(1.0);
    if (canvas != nullptr)
        canvas->setMasterAlpha(masterAlpha);
    setDirty(false);
}

// --- Hit tests -----------------------------------------------------------------------------

int32_t CTranceGateDisplay::cellAt(const CPoint& where) const {
    if (where.x < m_grid.left)
        return -1;
    int32_t k = int32_t((where.x - m_grid.left) / m_pitch);
    if (k >= m_stepCount)
        return -1;
    if (isStereo() && where.y > m_grid.top + m_grid.getHeight() / 2.0)
        k += kLaneCells;
    return k >= 0 && k < kCells ? k : -1;
}

int32_t CTranceGateDisplay::linkBoxAt(const CPoint& where) const {
    for (int32_t i = 0; i < kCells; ++i) {
        const Cell& cell = m_cells[std::size_t(i)];
        if (i % kLaneCells < m_stepCount && cell.linkBoxFlag &&
            inside(grown(cell.linkBox, kLinkBoxSlack, kLinkBoxSlack), where))
            return i;
    }
    return -1;
}

// Returns the cell a press would act on and sets mode to the action, or returns -1 with kNone. The
// tests run in order of priority, and a hit on a held step can return the first cell of its group
// instead of the one under the pointer.
int32_t CTranceGateDisplay::hitTest(const CPoint& where, int32_t buttons, int32_t& mode) const {
    mode = kNone;
    const int32_t k = cellAt(where);
    if (k < 0)
        return -1;
    const Cell& cell = m_cells[std::size_t(k)];
    // The fallback when no handle or box is hit: right button paints steps on and off, Alt draws a
    // level line, a plain press sets the level. Points outside the grid are refused here, because
    // cellAt accepts the margins.
    const auto plain = [&]() -> int32_t {
        if (!inside(m_grid, where))
            return -1;
        mode = (buttons & kRButton) ? kPaint : ((buttons & kAlt) ? kLevelLine : kLevel);
        return k;
    };
    // A silent step has no handle to grab, and Alt asks for the line even over a handle, so both
    // skip the finer tests.
    if (cell.step.on == 0 || (buttons & kAlt))
        return plain();
    if (buttons & kRButton) {
        const int32_t box = linkBoxAt(where);
        if (box >= 0) {
            mode = kLink;
            return box;
        }
        return plain();
    }
    // A held step has no bar of its own. Its group's handle and area are stored in the first cell,
    // so the hit is passed on to that one and a drag changes the level that is drawn.
    if (cell.head != cell.index) {
        const Cell& head = m_cells[std::size_t(cell.head)];
        if (where.y >= head.handle.top - kHandleSlack && where.y < head.handle.bottom + kHandleSlack) {
            mode = kHandle;
            return head.index;
        }
        if (inside(head.cell, where)) {
            mode = kLevel;
            return head.index;
        }
    }
    if (inside(grown(cell.handle, 0, kHandleSlack), where)) {
        mode = kHandle;
        return k;
    }
    const int32_t box = linkBoxAt(where);
    if (box >= 0) {
        mode = kLink;
        return box;
    }
    return plain();
}

// The top of the lane is 1 and the bottom 0: in a lane starting at 10 and 100 high, y = 35 gives
// 0.75. Points outside the lane are clamped to these ends.
void CTranceGateDisplay::setLevelFromPoint(Cell& cell, double y) {
    const CRect lane = getLaneRect(laneOf(cell.index));
    cell.step.level = std::clamp(float(1.0 - (y - lane.top) / lane.getHeight()), 0.0f, 1.0f);
}

void CTranceGateDisplay::updateHint() {
    m_hint.clear();
    if (m_hovered >= 0 && m_cells[std::size_t(m_hovered)].step.on != 0) {
        const Cell& cell = m_cells[std::size_t(m_hovered)];
        if (m_hoverMode == kLevel || m_hoverMode == kHandle) {
            char text[64];
            std::snprintf(text, sizeof text, "Level: %.2f%%", double(cell.step.level) * 100.0);
            m_hint = text;
        } else if (m_hoverMode == kLink) {
            m_hint = cell.step.link != 0 ? "Link: Enabled" : "Link: Disabled";
        }
    }
    // An empty text is passed on as well, which replaces the hint of the cell the pointer has
    // left.
    if (CFrame* frame = getFrame())
        frame->showHintText(m_hint.c_str());
}

void CTranceGateDisplay::updateCursor() {
    CFrame* frame = getFrame();
    if (frame == nullptr)
        return;
    // During a level or handle drag the resize cursor stays wherever the pointer goes; without a
    // drag it appears over the level area or handle of a step that is on.
    const bool resize = (m_mode == kLevel && m_pressed >= 0) || m_mode == kHandle ||
                        (m_mode == kNone && (m_hoverMode == kLevel || m_hoverMode == kHandle) && m_hovered >= 0 &&
                         m_cells[std::size_t(m_hovered)].step.on != 0);
    frame->setCursor(resize ? kCursorVSize : kCursorDefault);
}

// --- Mouse ---------------------------------------------------------------------------------

int CTranceGateDisplay::onMouseDown(CPoint& where, const int& buttons) {
    m_pressed = -1;
    m_mode = kNone;
    int32_t mode = kNone;
    const int32_t hit = hitTest(where, buttons, mode);
    if (hit < 0)
        return kMouseEventNotHandled;
    Cell& cell = m_cells[std::size_t(hit)];
    m_mode = mode;
    m_pressPoint = m_lastPoint = m_linePoint = where;
    // The pattern must be taken before the first writeBack() below. One copy covers the whole
    // drag, so it is undone as one step.
    m_undoHeld = m_gate != &idleGate();
    if (m_undoHeld)
        m_undoBefore = m_gate->getEditPattern();
    switch (mode) {
    case kPaint:
        cell.step.on = cell.step.on != 0 ? 0 : 1;
        // The new state of the pressed cell becomes the value for the rest of the drag: starting
        // on a step that was on turns others off, and the other way round. Link drags use the same
        // member.
        m_paintValue = cell.step.on;
        m_pressed = hit;
        layout();
        writeBack();
        break;
    case kLevel:
    case kLevelLine:
    case kHandle:
        // A level line is redrawn from these steps on each move, so cells it no longer crosses get
        // their old values back.
        for (int32_t i = 0; i < kCells; ++i)
            m_backup[std::size_t(i)] = m_cells[std::size_t(i)].step;
        m_pressed = hit;
        m_startLevel = cell.step.level;
        if (mode == kLevel) {
            cell.step.on = 1;
            // A silent step has no rectangles of its own, so it is switched on and laid out before
            // its area is used to find the level. The second layout then places the bar at that
            // level.
            layout();
            const CRect rect = m_cells[std::size_t(hit)].cell;
            cell.step.level = std::clamp(float(1.0 - (where.y - rect.top) / rect.getHeight()), 0.0f, 1.0f);
            m_startLevel = cell.step.level;
            layout();
            writeBack();
        }
        break;
    case kLink:
        cell.step.link = cell.step.link != 0 ? 0 : 1;
        m_paintValue = float(cell.step.link);
        m_pressed = hit;
        layout();
        writeBack();
        break;
    default:
        m_mode = kNone;
        m_undoHeld = false;
        return kMouseEventNotHandled;
    }
    // The press counts as the first movement, but a paint press toggles only its own cell.
    m_lastPoint = where;
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

// Sets the whole range, whichever end comes first, to the value chosen by the press. Both ends
// must lie in the same lane, as the range would otherwise run through the end of one lane into the
// next.
void CTranceGateDisplay::paint(int32_t from, int32_t to) {
    const int32_t first = std::min(from, to);
    const int32_t last = std::max(from, to);
    for (int32_t i = first; i <= last; ++i) {
        if (m_mode == kPaint)
            m_cells[std::size_t(i)].step.on = m_paintValue != 0.0f ? 1 : 0;
        else
            m_cells[std::size_t(i)].step.link = int32_t(m_paintValue);
    }
}

int CTranceGateDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    switch (m_mode) {
    case kNone: {
        int32_t mode = kNone;
        m_hovered = hitTest(where, buttons, mode);
        m_hoverMode = mode;
        updateHint();
        setDirty(true);
        break;
    }
    case kLevel:
    case kHandle: {
        if (where == m_lastPoint || m_pressed < 0)
            break;
        const CRect lane = getLaneRect(laneOf(m_pressed));
        if (m_mode == kLevel) {
            // Holding the height within the lane lets a sweep go on while the pointer is above or
            // below it, and lets the levels reach the ends of the range.
            CPoint probe(where.x, std::clamp(where.y, lane.top, lane.bottom - 1));
            int32_t mode = kNone;
            const int32_t other = inside(m_grid, probe) ? hitTest(probe, buttons, mode) : -1;
            if (other >= 0 && other != m_pressed && laneOf(other) == laneOf(m_pressed)) {
                Cell& target = m_cells[std::size_t(other)];
                setLevelFromPoint(target, probe.y);
                const float from = m_cells[std::size_t(m_pressed)].step.level;
                const float to = target.step.level;
                const int32_t first = std::min(m_pressed, other);
                const int32_t last = std::max(m_pressed, other);
                // Fast movement can skip columns, so the cells between are interpolated and
                // switched on. From step 2 at 0.2 to step 6 at 1.0, steps 3, 4 and 5 get 0.4, 0.6
                // and 0.8.
                for (int32_t i = first; i <= last; ++i) {
                    const float t = float(i - m_pressed) / float(other - m_pressed);
                    m_cells[std::size_t(i)].step.level = std::clamp(from + (to - from) * t, 0.0f, 1.0f);
                    m_cells[std::size_t(i)].step.on = 1;
                }
                // The drag starts anew from the cell just reached, so the relative change below is
                // zero for this move and counts from here on the next.
                m_startLevel = to;
                m_pressed = other;
                m_pressPoint = where;
            }
        }
        Cell& pressed = m_cells[std::size_t(m_pressed)];
        // Moves the level by the distance from the press rather than to the pointer, so grabbing a
        // handle off its centre does not make it jump.
        pressed.step.level = std::clamp(m_startLevel + float((m_pressPoint.y - where.y) / m_laneHeight), 0.0f, 1.0f);
        m_hovered = m_pressed;
        m_hoverMode = m_mode;
        layout();
        writeBack();
        updateHint();
        m_lastPoint = where;
        break;
    }
    case kLevelLine: {
        const CRect lane = m_pressed >= 0 ? getLaneRect(laneOf(m_pressed)) : m_grid;
        m_linePoint = where;
        m_linePoint.clampInto(CRect(lane.left, lane.top, lane.right - 1, lane.bottom - 1));
        int32_t other = cellAt(m_linePoint);
        // The line stays in the lane where it began; just the step number is taken from the cell
        // under the pointer.
        if (other >= 0 && m_pressed >= 0 && isStereo())
            other = laneOf(m_pressed) * kLaneCells + other % kLaneCells;
        if (other >= 0 && m_pressed >= 0 && other != m_pressed) {
            // Starts again from the steps at the press before drawing the line, so earlier
            // positions of the line leave no trace.
            for (int32_t i = 0; i < kCells; ++i)
                m_cells[std::size_t(i)].step = m_backup[std::size_t(i)];
            const float from = float(1.0 - (m_pressPoint.y - lane.top) / m_laneHeight);
            const float to = float(1.0 - (m_linePoint.y - lane.top) / m_laneHeight);
            const int32_t first = std::min(m_pressed, other);
            const int32_t last = std::max(m_pressed, other);
            for (int32_t i = first; i <= last; ++i) {
                const float t = float(i - m_pressed) / float(other - m_pressed);
                TranceGateStep& step = m_cells[std::size_t(i)].step;
                step.level = std::clamp(from + (to - from) * t, 0.0f, 1.0f);
                // Links are removed along the line, since a linked group shows one level and would
                // hide the slope.
                step.link = 0;
                step.on = 1;
            }
        }
        layout();
        writeBack();
        break;
    }
    case kPaint:
    case kLink: {
        if (where == m_lastPoint)
            break;
        CPoint point = where;
        point.clampInto(CRect(m_grid.left, m_grid.top, m_grid.right - 1, m_grid.bottom - 1));
        const int32_t other = cellAt(point);
        // Painting needs just the column, while a link drag changes a cell when the pointer is
        // within its link box.
        if (other >= 0 && other != m_pressed &&
            (m_mode == kPaint || inside(m_cells[std::size_t(other)].linkBox, where))) {
            const bool sameLane = m_pressed >= 0 && laneOf(other) == laneOf(m_pressed) &&
                                  inside(grown(getLaneRect(laneOf(m_pressed)), 0, 0.5), point);
            // Within one lane the range from the anchor to this cell is filled, so skipped columns
            // are covered. In the other lane, just the cell hit is set and becomes the new anchor.
            if (!sameLane) {
                paint(other, other);
                m_pressed = other;
            } else {
                paint(m_pressed, other);
            }
            layout();
            writeBack();
        }
        m_lastPoint = where;
        break;
    }
    default:
        break;
    }
    updateCursor();
    return kMouseEventHandled;
}

// Ends the gesture and records one undo step with the pattern before the press and the one now in
// the gate. Without an undo recorder or a gate of its own, the display records nothing.
int CTranceGateDisplay::onMouseUp(CPoint&, const int&) {
    m_pressed = -1;
    m_mode = kNone;
    m_hoverMode = kNone;
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorDefault);
    setDirty(true);
    if (m_undoHeld) {
        m_undoHeld = false;
        if (m_undo != nullptr && m_gate != &idleGate())
            m_undo->recordTGPattern(m_controller->getCurrentPad(), m_undoBefore, m_gate->getEditPattern(),
                                    kTGPatternEditStep);
    }
    return kMouseEventHandled;
}

int CTranceGateDisplay::onMouseExited(CPoint&, const int&) {
    // Leaving the view during a drag changes nothing, so the gesture goes on until the button is
    // released.
    if (m_mode == kNone) {
        m_hovered = -1;
        m_hoverMode = kNone;
        m_hint.clear();
        setDirty(true);
    }
    return kMouseEventHandled;
}

} // namespace Tovik
