// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/pattern_arp_display.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/pages/page_messages.h"
#include "editor/pages/pattern_drawing.h"
#include "engine/modulation/pattern_arp_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// The bottom inset leaves room for the number labels: a label starts 1 below the grid and is 18
// high, so it ends 19 into the 22. The top inset holds the beat ticks, which reach 7 above the
// grid.
constexpr double kGridInsetX = 5.0;
constexpr double kGridInsetTop = 10.0;
constexpr double kGridInsetBottom = 22.0;
constexpr double kLabelHeight = 18.0;
constexpr double kBeatTickLength = 7.0;
// Speeds from this index on are the triplets: their beats group three steps.
constexpr int32_t kFirstTripletSpeed = 18;
// A drag that reaches either end turns into an octave step with offset 0, so the offsets a drag
// stores stay within -11 to 11.
constexpr int32_t kMinSemitone = -12;
constexpr int32_t kMaxSemitone = 12;
constexpr int32_t kMinOctave = -2;
constexpr int32_t kMaxOctave = 2;
// Semitone offsets beyond this fold into the next octave when painting from the step.
constexpr int32_t kFoldSemitones = 5;
// A press that moves further than this vertically drags the level.
constexpr double kDragThreshold = 2.0;
// Lets onMouseUp tell a plain left press from one with another button or a modifier held.
constexpr int kButtonMask = kLButton | kMButton | kRButton | kShift | kControl | kAlt;

// The parameters the editor follows, in the order of m_parameters.
constexpr std::array<int32_t, 4> kBoundRows = {PadParam::kArpLength, PadParam::kArpShuffle, PadParam::kArpGate,
                                               PadParam::kArpSpeed};

// The zero alpha is only a placeholder; each use passes the colour through withAlpha.
const CColor kCellColour{227, 231, 255, 0};
const CColor kBarBottom{42, 45, 71, 0};
const CColor kHoverGreen{0, 255, 0, 120};
const CColor kSeparator{0, 0, 0, 120};

// Clamps before narrowing to eight bits, so a sum above 255 stays opaque instead of wrapping round
// to a faint value.
CColor withAlpha(CColor c, int alpha) {
    c.alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

// Left and top edges count as inside, right and bottom do not, so two rectangles that share an
// edge never both claim a point.
bool inside(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// Leaves m_arp null and the default pattern in place; bind, reached through padChanged, attaches
// the real one. The grid is computed here so that its measures are valid before that.
CPatternArpDisplay::CPatternArpDisplay(const CRect& size, CDrumPadController* controller)
    : CView(size), m_controller(controller) {
    for (int32_t i = 0; i < kSteps; ++i)
        m_steps[std::size_t(i)].index = i;
    computeGrid();
    if (m_controller != nullptr) {
        m_registered = true;
        m_controller->addListener(this);
    }
}

// Copies the pattern, geometry and controller pointer, but not the registration, the bound
// parameters, the undo recorder or a gesture in progress. With m_registered false and m_parameters
// null, the copy's destructor has no listener to remove.
CPatternArpDisplay::CPatternArpDisplay(const CPatternArpDisplay& other)
    : CView(other), IDrumPadControllerListener(), Nubra::InterfaceParameterListener(), m_controller(other.m_controller),
      m_arp(other.m_arp), m_stepCount(other.m_stepCount), m_speedIndex(other.m_speedIndex),
      m_shuffleFactor(other.m_shuffleFactor), m_gateFactor(other.m_gateFactor), m_steps(other.m_steps),
      m_backup(other.m_backup), m_columns(other.m_columns), m_grid(other.m_grid), m_columnWidth(other.m_columnWidth),
      m_pitch(other.m_pitch), m_gridHeight(other.m_gridHeight), m_rowHeight(other.m_rowHeight),
      m_fontSize(other.m_fontSize) {}

CPatternArpDisplay::~CPatternArpDisplay() {
    // Both removals matter: the parameters and the controller hold a pointer to this view.
    // m_registered is set only for a non-null controller, so the call below needs no null test.
    unbindParameters();
    if (m_registered)
        m_controller->removeListener(this);
}

bool CPatternArpDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CPatternArpDisplay") || CView::isTypeOf(className);
}

// --- Binding -------------------------------------------------------------------------------

void CPatternArpDisplay::unbindParameters() {
    for (Nubra::ParameterProperty*& property : m_parameters) {
        if (property != nullptr)
            property->removeListener(this);
        // Cleared so that a second call, such as the destructor's after a bind, does not remove
        // the listener twice.
        property = nullptr;
    }
}

void CPatternArpDisplay::padChanged(int) {
    bind();
}

// Moves the view to the current pad. The old parameters are released before the new ones are
// stored, because m_parameters is the only record of where this view listens.
void CPatternArpDisplay::bind() {
    if (m_controller == nullptr)
        return;
    m_arp = m_controller->getPatternArp(m_controller->getCurrentPad());
    // Publishes the pointer for refreshPlayPosition, which loads it with acquire on the audio
    // thread and never touches m_arp.
    m_positionSource.store(m_arp, std::memory_order_release);
    unbindParameters();
    for (std::size_t i = 0; i < kBoundRows.size(); ++i) {
        // A row may yield null; the slot then stays empty and is skipped here and in
        // unbindParameters.
        m_parameters[i] = m_controller->getCurrentPadParameter(kBoundRows[i]);
        if (m_parameters[i] != nullptr)
            m_parameters[i]->addListener(this, false);
    }
    reload();
}

// Pulls the arpeggiator's state into the view's own copies. Without an arpeggiator the previous
// steps stay and only the layout is redone.
void CPatternArpDisplay::reload() {
    if (m_arp != nullptr) {
        m_stepCount = m_arp->getLength();
        m_shuffleFactor = m_arp->getShuffle() * 0.5f;
        m_speedIndex = m_arp->getSpeed();
        // Copies every step, not just those within the length, because writeBack hands the whole
        // array back and a longer length brings the later ones into view.
        for (int32_t i = 0; i < kSteps; ++i)
            m_steps[std::size_t(i)] = m_arp->getStep(i);
    }
    m_gateFactor = 1.0f;
    layout();
    setDirty(true);
}

// The slot numbers follow the order of kBoundRows: length, shuffle, gate, speed. Length and speed
// are clamped because m_stepCount bounds the loops over the fixed arrays and m_speedIndex goes to
// the shuffle functions.
void CPatternArpDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == m_parameters[0])
        m_stepCount = std::clamp(property->getValueInt(), CPatternArp::kMinLength, kSteps);
    else if (property == m_parameters[1])
        m_shuffleFactor = property->getValue() * 0.5f;
    else if (property == m_parameters[2])
        m_gateFactor = 1.0f;
    else if (property == m_parameters[3])
        m_speedIndex = std::clamp(property->getValueInt(), 0, kArpSpeedCount - 1);
    layout();
    setDirty(true);
}

// Returns 1 only for the pattern message; any other gets 0, meaning it was not handled here.
int CPatternArpDisplay::notify(CBaseObject*, const char* message) {
    if (!isMessage(message, kNotifyArpPatternChanged))
        return 0;
    reload();
    return 1;
}

// --- Geometry and layout -------------------------------------------------------------------

void CPatternArpDisplay::computeGrid() {
    m_grid = CRect(m_size.left + kGridInsetX, m_size.top + kGridInsetTop, m_size.right - kGridInsetX,
                   m_size.bottom - kGridInsetBottom);
    m_gridHeight = m_grid.getHeight();
    // Guards the divisions below against a count of zero.
    const int32_t n = std::max(m_stepCount, 1);
    // Neighbouring columns are one unit apart, so n columns have n - 1 gaps. A grid 335 wide with
    // 16 steps gives (335 - 15) / 16 = 20 per column and a pitch of 21.
    m_columnWidth = (m_grid.getWidth() - (n - 1)) / n;
    m_pitch = m_columnWidth + 1.0;
    // Five rows have four gaps of one unit: a height of 104 gives rows of 20.
    m_rowHeight = (m_gridHeight - 4.0) / kRows;
    m_fontSize = n < 20 ? 11.0 : (n <= 24 ? 10.0 : 8.0);
}

// Rebuilds every column's rectangles from m_steps. Drawing and hit tests both read the result, so
// it must run after any change to steps, count, speed or shuffle.
void CPatternArpDisplay::layout() {
    computeGrid();
    const double w = m_columnWidth;
    const double h = m_rowHeight;
    // Resetting all columns first leaves those past the count, or covered by a longer step, with
    // shown false, so columnAt and draw pass over them.
    for (Column& column : m_columns)
        column = Column{};
    for (int32_t i = 0; i < m_stepCount; ++i) {
        const ArpStep& step = m_steps[std::size_t(i)];
        Column& column = m_columns[std::size_t(i)];
        column.on = step.on != 0;
        column.shown = true;
        column.index = i;
        double length = step.length;
        double span = 1.0;
        double extra = 0.0;
        // Only a step that is on can cover others. Its length is cut at the pattern's end, then
        // rounded up to whole columns: length 2.5 gives span 3 and extra 2, the two gaps it
        // bridges. Length 4 on step 14 of 16 is cut to 2.
        if (column.on && length > 1.0) {
            length = std::min(length, double(m_stepCount - i));
            span = length == std::floor(length) ? length : std::floor(length) + 1.0;
            extra = span - 1.0;
        }
        const double x = m_grid.left + i * m_pitch;
        column.hit = CRect(x, m_size.top, x + span * w + extra, m_size.bottom);
        column.bar = CRect(x, m_grid.top, x + w * m_gateFactor * span + extra, m_grid.bottom);
        // The top edge carries the level, with velocity 1 at the grid's top and 0 at its bottom.
        // The width uses the exact length, not the rounded span, so quarter steps show.
        column.level = CRect(x, m_grid.top + (1.0 - step.velocity) * m_gridHeight,
                             x + m_gateFactor * w * length + extra, m_grid.bottom);
        column.label =
            CRect(column.bar.left, column.bar.bottom + 1, column.bar.right, column.bar.bottom + 1 + kLabelHeight);
        // Shuffle moves only the left edges of bar and level; the right edges, the hit area and
        // the label keep their places. It must come before the marker, which is taken from the
        // shifted level.
        if (isArpShuffleStep(i, m_speedIndex)) {
            const double shift = w * arpShuffleOffset(m_speedIndex, m_shuffleFactor);
            column.bar.left += shift;
            column.level.left += shift;
        }
        // Octave 2 lands on the top row and -2 on the fifth. The semitone offset then slides the
        // marker within reach of the next row: +11 raises it by one full row height.
        const double markerTop =
            m_grid.top + (2 - step.octaveOffset) * (h + 1.0) - (double(step.semitoneOffset) / 11.0) * h;
        column.marker = CRect(column.level.left + 1, markerTop, column.level.right - 1, markerTop + h - 2);
        std::snprintf(column.text, sizeof column.text, "%i", int(step.semitoneOffset));
        if (column.on && span > 1.0) {
            // The covered columns belong to this step.
            i += int32_t(span) - 1;
        }
    }
}

// Pushes the edited steps to the arpeggiator, then refreshes the view. Each edit changes m_steps
// first and ends here.
void CPatternArpDisplay::writeBack() {
    if (m_arp != nullptr)
        m_arp->setSteps(m_steps.data(), m_stepCount);
    layout();
    setDirty(true);
}

// --- Drawing -------------------------------------------------------------------------------

void CPatternArpDisplay::draw(CDrawContext* context) {
    const double w = m_columnWidth;
    const double h = m_rowHeight;
    const int32_t beat = m_speedIndex >= kFirstTripletSpeed ? 3 : 4;
    const double position = m_playPosition.load(std::memory_order_relaxed);
    // The whole part of the position names the lit column, so 3.7 lights column 3. A negative
    // position gives -1, which matches no column.
    const int32_t playing = position >= 0.0 ? int32_t(position) : -1;
    // The first pass paints the background grid for all steps, so the bars of the second pass lie
    // on top.
    for (int32_t i = 0; i < m_stepCount; ++i) {
        const double x = m_grid.left + i * m_pitch;
        if (i % beat == 0) {
            context->setLineWidth(2.0);
            context->setFrameColor(EditorPalette::dim(130));
            context->drawLine(x, m_grid.top - kBeatTickLength, x, m_grid.top);
        }
        for (int32_t row = 0; row < kRows; ++row) {
            const double top = m_grid.top + row * (h + 1.0);
            const CRect cell(x, top, x + w * m_gateFactor, top + h);
            // Row 2 is octave 0 and is drawn brighter as the reference line. The playing column
            // adds 30 to either value, giving 40 or 60.
            context->setFillColor(withAlpha(kCellColour, (row == 2 ? 30 : 10) + (i == playing ? 30 : 0)));
            context->drawRoundRect(alignedRect(cell), 2.0f, CDrawContext::kDrawFilled);
            if (row > 0) {
                context->setLineWidth(1.0);
                context->setFrameColor(kSeparator);
                context->drawLine(cell.left, std::floor(top) + 0.5, cell.right, std::floor(top) + 0.5);
            }
            // m_hoverRow holds an octave from -2 to 2, so 2 - m_hoverRow turns it back into a row
            // counted from the top.
            if (i == m_hovered && m_hoverMode == kColumn && row == 2 - m_hoverRow) {
                const ArpStep& step = m_steps[std::size_t(i)];
                CRect hover(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1);
                // Over a step that is on, the highlight takes the step's length, so it can run
                // past its own cell.
                if (step.on != 0)
                    hover.right = hover.left + (hover.right - hover.left) * step.length;
                context->setFillColor(kHoverGreen);
                context->drawRect(hover, CDrawContext::kDrawFilled);
            }
        }
    }
    for (int32_t i = 0; i < m_stepCount; ++i) {
        const Column& column = m_columns[std::size_t(i)];
        if (!column.shown || !column.on)
            continue;
        const bool hovered = i == m_hovered && (m_hoverMode == kColumn || m_hoverMode == kLevelDrag);
        const int alpha = hovered ? 110 : 90;
        drawGradientBar(context,
                        GradientBar{column.level, 2.0f, m_size.top, m_size.bottom, withAlpha(kCellColour, alpha),
                                    withAlpha(kBarBottom, alpha), withAlpha(kCellColour, alpha), 1.4});
        context->setFillColor(EditorPalette::dim(120));
        context->drawRoundRect(alignedRect(column.label), 2.0f, CDrawContext::kDrawFilled);
        double fontSize = m_fontSize;
        int style = CFontDesc::kRegular;
        context->setFont(editorFontDesc(), fontSize, style);
        context->setFontColor(kColorBlack);
        context->drawString(column.text, column.label, true, CDrawContext::kCenterText);

        const ArpStep& step = m_steps[std::size_t(i)];
        int markerAlpha = 200;
        // Fades the marker while the dragged level's top left corner lies within it, so the
        // level's edge stays visible.
        if (m_mode == kLevelDrag && i == m_pressed &&
            inside(column.marker, CPoint(column.level.left + 3, column.level.top)))
            markerAlpha = 40;
        // The additive mode is meant for the marker alone; the earlier mode is put back before the
        // next bar is drawn.
        const int drawMode = context->getDrawMode();
        context->setDrawMode(CDrawContext::kAdditiveMode);
        if (step.semitoneOffset != 0) {
            context->setFillColor(EditorPalette::accent(static_cast<uint8_t>(markerAlpha)));
            context->drawRoundRect(column.marker, 6.0f, CDrawContext::kDrawFilled);
        } else {
            context->setFillColor(CColor{0, 255, 0, static_cast<uint8_t>(markerAlpha)});
            context->drawRect(column.marker, CDrawContext::kDrawFilled);
        }
        context->setDrawMode(drawMode);
    }
    // Shows the line from the press to the pointer during a level line gesture.
    if (m_mode == kLevelLine) {
        context->setLineWidth(2.0);
        context->setFrameColor(EditorPalette::kAccent);
        context->drawLine(m_pressPoint.x, m_pressPoint.y, m_linePoint.x, m_linePoint.y);
    }
    context->setLineWidth(1.0);
    setDirty(false);
}

void CPatternArpDisplay::setVisible(bool visible) {
    // Kept in an atomic as well as in the base class because refreshPlayPosition tests it on the
    // audio thread.
    m_shown.store(visible, std::memory_order_relaxed);
    CView::setVisible(visible);
}

void CPatternArpDisplay::refreshPlayPosition() {
    CPatternArp* arp = m_positionSource.load(std::memory_order_acquire);
    if (arp == nullptr || !m_shown.load(std::memory_order_relaxed))
        return;
    const double position = arp->getShownPlayPosition();
    // The exchange stores the new position and returns the old one, so a redraw is requested only
    // when the position has changed.
    if (m_playPosition.exchange(position, std::memory_order_relaxed) != position)
        m_redraw.request();
}

// --- Hit tests -----------------------------------------------------------------------------

int32_t CPatternArpDisplay::columnAt(const CPoint& where) const {
    for (int32_t i = 0; i < m_stepCount; ++i) {
        const Column& column = m_columns[std::size_t(i)];
        if (column.shown && inside(column.hit, where))
            return i;
    }
    return -1;
}

int32_t CPatternArpDisplay::hitTestColumn(const CPoint& where, int32_t& mode) const {
    mode = kNone;
    if (!inside(m_size, where))
        return -1;
    const int32_t i = columnAt(where);
    if (i < 0)
        return -1;
    const Column& column = m_columns[std::size_t(i)];
    mode = kColumn;
    // A step that is off has neither label nor marker to grab, so it always reports kColumn. The
    // label is tested first and wins where its enlarged area overlaps a marker; the margins make
    // both easier to catch.
    if (column.on) {
        const CRect label(column.label.left, column.label.top - 4, column.label.right, column.label.bottom + 4);
        const CRect marker(column.marker.left - 3, column.marker.top, column.marker.right, column.marker.bottom);
        if (inside(label, where))
            mode = kSemitone;
        else if (inside(marker, where))
            mode = kMarker;
    }
    return i;
}

// Inverse of the level's top edge in layout. The clamp covers points above or below the grid.
float CPatternArpDisplay::levelAt(double y) const {
    return std::clamp(float(1.0 - (y - m_grid.top) / m_gridHeight), 0.0f, 1.0f);
}

// Returns an octave, not a row number. With rows of 20, a point 45 below the grid's top gives 2 -
// int(45 / 21) = 0, the middle row. Points outside the grid get the nearest octave.
int32_t CPatternArpDisplay::rowAt(double y) const {
    return std::clamp(2 - int32_t((y - m_grid.top) / (m_rowHeight + 1.0)), kMinOctave, kMaxOctave);
}

void CPatternArpDisplay::updateHover(const CPoint& where) {
    int32_t mode = kNone;
    m_hovered = hitTestColumn(where, mode);
    m_hoverMode = mode;
    m_hoverRow = rowAt(where.y);
    setDirty(true);
}

void CPatternArpDisplay::setCursor(int cursor) {
    if (CFrame* frame = getFrame())
        frame->setCursor(cursor);
}

// Sets levels evenly from one column to another, in either direction. From column 3 at 0.2 to
// column 6 at 0.8, columns 4 and 5 get 0.4 and 0.6. Steps that are off get a level too.
void CPatternArpDisplay::setLevelsAlongLine(int32_t from, int32_t to, float fromLevel, float toLevel) {
    const int32_t first = std::min(from, to);
    const int32_t last = std::max(from, to);
    for (int32_t i = first; i <= last; ++i) {
        // With equal ends the division would be by zero, so that case takes the target level
        // directly.
        const float t = from == to ? 1.0f : float(i - from) / float(to - from);
        m_steps[std::size_t(i)].velocity = std::clamp(fromLevel + (toLevel - fromLevel) * t, 0.0f, 1.0f);
    }
}

// --- Mouse ---------------------------------------------------------------------------------

int CPatternArpDisplay::onMouseDown(CPoint& where, const int& buttons) {
    m_pressButtons = buttons;
    int32_t mode = kNone;
    m_pressed = hitTestColumn(where, mode);
    m_mode = mode;
    m_pressPoint = m_lastPoint = where;
    if (m_pressed < 0) {
        m_mode = kNone;
        return kMouseEventHandled;
    }
    // Must be read before any edit below reaches the arpeggiator, or the recorder would get the
    // changed pattern as the earlier state.
    m_undoHeld = m_arp != nullptr;
    if (m_undoHeld)
        m_undoBefore = boundPattern();
    ArpStep& step = m_steps[std::size_t(m_pressed)];
    // Resets what was hit: the marker loses length and pitch, the label only its pitch, and a bare
    // column goes to full level. m_undoHeld stays set, so the release still records the edit
    // although m_pressed is cleared.
    if (buttons & kMButton) {
        if (m_mode == kMarker) {
            step.length = 1.0f;
            step.semitoneOffset = 0;
            step.octaveOffset = 0;
        } else if (m_mode == kSemitone) {
            step.semitoneOffset = 0;
            step.octaveOffset = 0;
        } else if (m_mode == kColumn) {
            step.velocity = 1.0f;
        }
        m_pressed = -1;
        m_mode = kNone;
        writeBack();
        return kMouseEventHandled;
    }
    if (buttons & kRButton) {
        // The toggled state is kept in m_startValue and painted over the columns the drag crosses,
        // so one drag switches them all the same way.
        step.on = step.on != 0 ? 0 : 1;
        m_startValue = float(step.on);
        m_mode = kPaint;
        if (buttons & kLButton) {
            step.velocity = 1.0f;
            step.length = 1.0f;
            step.semitoneOffset = 0;
            step.octaveOffset = int8_t(rowAt(where.y));
            m_rowFlag = true;
        }
        writeBack();
        return kMouseEventHandled;
    }
    if ((buttons & kLButton) == 0) {
        m_mode = kNone;
        m_pressed = -1;
        // Nothing was edited, so the release must not record a step.
        m_undoHeld = false;
        return kMouseEventHandled;
    }
    // A left press on an empty step creates a full, one-step note in the row under the pointer and
    // goes on as painting.
    if (step.on == 0) {
        step.on = 1;
        step.velocity = 1.0f;
        step.length = 1.0f;
        step.semitoneOffset = 0;
        step.octaveOffset = int8_t(rowAt(where.y));
        m_startValue = 1.0f;
        m_mode = kPaint;
        m_rowFlag = true;
        writeBack();
        return kMouseEventHandled;
    }
    switch (m_mode) {
    case kColumn:
        // The backup lets each move redraw the ramp from the original levels, so columns the line
        // no longer reaches get theirs back.
        if (buttons & kAlt) {
            m_mode = kLevelLine;
            m_backup = m_steps;
        }
        m_startValue = levelAt(where.y);
        break;
    case kSemitone:
        m_rowFlag = false;
        m_startValue = step.semitoneOffset;
        break;
    case kMarker:
        m_startLength = step.length;
        break;
    default:
        break;
    }
    m_linePoint = where;
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

// Changes pitch by vertical drag. With m_rowFlag clear it moves in semitones, otherwise the step
// jumps to the row under the pointer.
void CPatternArpDisplay::dragSemitone(const CPoint& where) {
    ArpStep& step = m_steps[std::size_t(m_pressed)];
    if (!m_rowFlag) {
        // One row height is worth six semitones. With rows of 24, 8 units up from offset 0 give 8
        // * 0.5 * 0.5 = 2, and 48 units give 12, a whole octave.
        int32_t v = int32_t(float((m_pressPoint.y - where.y) * 0.5 * (12.0 / m_rowHeight)) + m_startValue);
        v = std::clamp(v, kMinSemitone, kMaxSemitone);
        // A full octave moves into octaveOffset, and the drag's origin restarts here so that the
        // next semitones count from zero.
        if (std::abs(v) == kMaxSemitone) {
            step.octaveOffset = int8_t(std::clamp(step.octaveOffset + v / kMaxSemitone, kMinOctave, kMaxOctave));
            v = 0;
            m_startValue = 0.0f;
            m_pressPoint.y = where.y;
        }
        // The outermost octaves accept offsets towards the middle only, which keeps the pitch
        // within two octaves either way.
        if (step.octaveOffset == kMaxOctave && v > 0)
            v = 0;
        else if (step.octaveOffset == kMinOctave && v < 1)
            v = 0;
        step.semitoneOffset = int8_t(v);
    } else {
        step.octaveOffset = int8_t(rowAt(where.y));
        // While the marker is dragged, an offset pointing away from the outermost row survives; in
        // all other cases landing on a row clears it.
        const bool inward = (step.octaveOffset == kMaxOctave && step.semitoneOffset < 0) ||
                            (step.octaveOffset == kMinOctave && step.semitoneOffset > 0);
        if (!(m_mode == kMarker && inward))
            step.semitoneOffset = 0;
    }
}

int CPatternArpDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    if ((buttons & (kLButton | kMButton | kRButton)) == 0) {
        updateHover(where);
        return kMouseEventHandled;
    }
    CPoint point = where;
    // Keeps a drag outside the view working on the nearest column. The 1 taken off right and
    // bottom keeps the point inside the half-open hit areas.
    point.clampInto(CRect(m_grid.left, m_grid.top, m_grid.right - 1, m_grid.bottom - 1));
    // Up to this distance the press still counts as a click, which onMouseUp turns into an octave
    // change.
    if (m_mode == kColumn && std::fabs(point.y - m_pressPoint.y) > kDragThreshold)
        m_mode = kLevelDrag;
    switch (m_mode) {
    case kLevelDrag: {
        setCursor(kCursorDefault);
        if (point == m_lastPoint || m_pressed < 0)
            break;
        m_lastPoint = point;
        m_hovered = m_pressed;
        m_hoverMode = kLevelDrag;
        const float level = levelAt(point.y);
        const int32_t column = columnAt(point);
        // A fast pointer can skip columns between two events, so the levels in between are filled
        // in. The new column then becomes the start of the next stretch.
        if (column >= 0 && column != m_pressed) {
            setLevelsAlongLine(m_pressed, column, m_steps[std::size_t(m_pressed)].velocity, level);
            m_startValue = level;
            m_pressed = column;
            m_pressPoint = point;
        }
        if (m_steps[std::size_t(m_pressed)].on != 0)
            m_steps[std::size_t(m_pressed)].velocity = level;
        writeBack();
        break;
    }
    case kLevelLine: {
        m_linePoint = point;
        const int32_t column = columnAt(point);
        if (column >= 0 && column != m_pressed) {
            m_steps = m_backup;
            setLevelsAlongLine(m_pressed, column, m_startValue, levelAt(point.y));
        }
        writeBack();
        break;
    }
    case kSemitone:
        if (point.y == m_lastPoint.y || m_pressed < 0)
            break;
        m_lastPoint.y = point.y;
        dragSemitone(point);
        m_hovered = m_pressed;
        m_hoverMode = kSemitone;
        writeBack();
        break;
    case kMarker: {
        setCursor(kCursorSizeAll);
        if (point == m_lastPoint || m_pressed < 0)
            break;
        m_hovered = m_pressed;
        m_hoverMode = kMarker;
        int32_t free = 1;
        // Counts the pressed column and the empty ones after it, so a step can grow only up to the
        // next step that is on.
        for (int32_t i = m_pressed + 1; i < m_stepCount && m_steps[std::size_t(i)].on == 0; ++i)
            ++free;
        // Rounds down to quarters: from length 1 with columns of 20, a drag of 12 to the right
        // gives 1.6, which becomes 1.5. The shortest length is 0.25.
        float length = float(std::floor((m_startLength + (point.x - m_pressPoint.x) / m_columnWidth) * 4.0) * 0.25);
        length = std::min(length, float(free));
        length = std::clamp(length, 0.25f, float(m_stepCount - m_pressed));
        m_steps[std::size_t(m_pressed)].length = length;
        m_rowFlag = true;
        dragSemitone(point);
        m_lastPoint.x = point.x;
        writeBack();
        break;
    }
    case kPaint: {
        setCursor(kCursorDefault);
        const int32_t column = columnAt(point);
        if (m_pressed < 0)
            break;
        if (buttons & kLButton) {
            ArpStep& anchor = m_steps[std::size_t(m_pressed)];
            if (column >= 0 && column != m_pressed) {
                m_rowFlag = true;
                const int32_t row = rowAt(point.y);
                // An offset past five semitones is nearer the next octave, so +7 in octave 0
                // starts the ramp from octave 1.
                if (std::abs(anchor.semitoneOffset) > kFoldSemitones)
                    anchor.octaveOffset = int8_t(
                        std::clamp(anchor.octaveOffset + (anchor.semitoneOffset > 0 ? 1 : -1), kMinOctave, kMaxOctave));
                anchor.semitoneOffset = 0;
                const int32_t from = m_pressed;
                const int32_t first = std::min(from, column);
                const int32_t last = std::max(from, column);
                const float startOctave = anchor.octaveOffset;
                for (int32_t i = first; i <= last; ++i) {
                    // Column differs from the pressed one here, so the divisor is never zero. The
                    // ramp truncates towards zero: from octave 0 at column 2 to octave 2 at column
                    // 6, column 3 gets 0.5, stored as 0, and column 4 gets 1.
                    const float t = float(i - from) / float(column - from);
                    ArpStep& s = m_steps[std::size_t(i)];
                    s.on = 1;
                    s.velocity = 1.0f;
                    s.length = 1.0f;
                    s.octaveOffset =
                        int8_t(std::clamp(int32_t(startOctave + (row - startOctave) * t), kMinOctave, kMaxOctave));
                }
                m_steps[std::size_t(column)].on = 1;
                m_pressed = column;
            }
            if (m_rowFlag) {
                m_steps[std::size_t(m_pressed)].octaveOffset = int8_t(rowAt(point.y));
                m_steps[std::size_t(m_pressed)].semitoneOffset = 0;
            }
        } else if (buttons & kRButton) {
            if (column >= 0 && column != m_pressed) {
                const int32_t first = std::min(m_pressed, column);
                const int32_t last = std::max(m_pressed, column);
                for (int32_t i = first; i <= last; ++i)
                    m_steps[std::size_t(i)].on = ValueForm::switchOn(m_startValue) ? 1 : 0;
                m_pressed = column;
                m_hovered = column;
                m_hoverMode = kPaint;
            }
        }
        writeBack();
        break;
    }
    default:
        setCursor(kCursorDefault);
        setDirty(true);
        break;
    }
    return kMouseEventHandled;
}

int CPatternArpDisplay::onMouseUp(CPoint& where, const int&) {
    // Still kColumn means the pointer never passed the drag threshold, so this is a plain click:
    // the step moves to the clicked row.
    if (m_mode == kColumn && m_pressed >= 0 && (m_pressButtons & kButtonMask) == kLButton) {
        ArpStep& step = m_steps[std::size_t(m_pressed)];
        step.octaveOffset = int8_t(rowAt(m_pressPoint.y));
        step.semitoneOffset = 0;
        writeBack();
    }
    m_mode = kNone;
    m_pressed = -1;
    m_rowFlag = false;
    updateHover(where);
    // Runs after the last writeBack, so boundPattern returns the finished gesture. The flag is
    // cleared even when no recorder is set.
    if (m_undoHeld) {
        m_undoHeld = false;
        if (m_undo != nullptr && m_arp != nullptr)
            m_undo->recordArpPattern(m_controller->getCurrentPad(), m_undoBefore, boundPattern(), kArpPatternEditStep);
    }
    return kMouseEventHandled;
}

// Reads the arpeggiator itself rather than m_steps, over all steps whatever the length. Without
// one the result is a default pattern.
ArpPattern CPatternArpDisplay::boundPattern() const {
    ArpPattern pattern{};
    for (int32_t i = 0; i < kSteps && m_arp != nullptr; ++i)
        pattern[std::size_t(i)] = m_arp->getStep(i);
    return pattern;
}

int CPatternArpDisplay::onMouseExited(CPoint&, const int&) {
    // During a press the highlight stays, because the drag goes on outside the view.
    if (m_pressed < 0) {
        m_hovered = -1;
        m_hoverMode = kNone;
        setDirty(true);
    }
    return kMouseEventHandled;
}

} // namespace Tovik
