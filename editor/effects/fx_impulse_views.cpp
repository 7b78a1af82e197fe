// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_impulse_views.h"

#include "editor/effects/fx_impulse_editor.h"
#include "editor/main/editor_palette.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <cmath>

namespace Tovik {
namespace {

// Draws an impulse response, lets its amplitude envelope be shaped with the mouse, and opens the
// dialog that loads a new impulse. The waveform is reduced once to one minimum and maximum per
// pixel column, and drawing only reads those columns. The envelope holds no values of its own: a
// drag writes to the parameter properties, their change callback recomputes the geometry, and
// drawing and hit testing both use that geometry. Each press on the envelope opens an edit gesture
// that has to be closed again. The load button animates itself by asking for another draw until
// its flash has run out.
constexpr CColor kScopeColour = EditorPalette::dim(200);
constexpr double kScopeLineWidth = 0.75;
constexpr float kHandleRadius = 2.0f;
constexpr float kMiddle = 0.5f;
// Half width of the dead zone around the middle of a curve value. The press handler adds this
// amount and the move handler takes it off again, so both must use the same constant.
constexpr float kDetent = 0.01f;
constexpr float kMiddleTolerance = 0.00001f;

// All four edges count as inside, so a handle reaching 3 to each side of its point is still hit at
// exactly 3.
bool insideInclusive(const CRect& rect, const CPoint& p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

// A property that is not there reads as 0, which lets the layout and the curves work with any of
// the seven left null.
float valueOf(const Nubra::ParameterProperty* property) {
    return property != nullptr ? property->getValue() : 0.0f;
}

} // namespace

// The column count is fixed here from the whole pixels of the width; a negative width gives no
// columns, and setImpulse then only clears and redraws.
CFXImpulseScope::CFXImpulseScope(const CRect& size)
    : CView(size), m_columns(std::size_t(std::max(0.0, std::trunc(size.getWidth())))) {}

// Both channels share one column, which spans the lowest to the highest value of the two. The
// columns are cleared first, so input that fails the check leaves zeros and not the previous
// impulse.
void CFXImpulseScope::setImpulse(const float* left, const float* right, int32_t frames) {
    const std::size_t width = m_columns.size();
    std::fill(m_columns.begin(), m_columns.end(), Column{});
    if (frames >= 1 && left != nullptr && right != nullptr && width > 0) {
        const auto n = std::size_t(frames);
        if (n > width) {
            // With more frames than columns, each column scans a block of n / width frames, at
            // least one, so minmax_element never gets an empty range to dereference. For 1000
            // frames on 300 columns the block is 3 and column 2 starts at frame 6.
            const std::size_t block = n / width;
            for (std::size_t i = 0; i < width; ++i) {
                const std::size_t start = i * n / width;
                const std::size_t count = std::min(block, n - start);
                const auto [lMin, lMax] = std::minmax_element(left + start, left + start + count);
                const auto [rMin, rMax] = std::minmax_element(right + start, right + start + count);
                m_columns[i] = {std::min(*lMin, *rMin), std::max(*lMax, *rMax)};
            }
        } else {
            for (std::size_t i = 0; i < width; ++i) {
                // With no more frames than columns, values are interpolated between neighbouring
                // frames. For 100 frames on 300 columns, column 4 falls at 1.33, a third of the
                // way from frame 1 to frame 2.
                const double p = double(i) * double(n) / double(width);
                const auto j = std::size_t(p);
                const float t = float(p - double(j));
                // The last frame has no successor, so it is its own neighbour and its value is
                // held to the right edge.
                const std::size_t next = std::min(j + 1, n - 1);
                const float l = left[j] + (left[next] - left[j]) * t;
                const float r = right[j] + (right[next] - right[j]) * t;
                m_columns[i] = {std::min(l, r), std::max(l, r)};
            }
        }
    }
    setDirty(true);
}

void CFXImpulseScope::draw(CDrawContext* context) {
    context->setFrameColor(kScopeColour);
    context->setLineWidth(kScopeLineWidth);
    const float h = float(m_size.getHeight()) * 0.5f;
    const float m = float(m_size.top) + h;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const double x = m_size.left + double(i);
        // A sample of magnitude 1 reaches half the height away from the middle. The extra 0.5
        // gives a silent column a short line instead of one of zero length.
        context->drawLine(x, m + m_columns[i].minimum * h, x, m + 0.5f + m_columns[i].maximum * h);
    }
    setDirty(false);
}

// Fills only the fields an element can edit: the start has a level, the two curves a curve, attack
// and release a level and a time. The fields left null steer the mouse code, which skips them. The
// properties are not owned but must outlive the view, because the destructor still calls them.
CFXImpulseEnvelope::CFXImpulseEnvelope(const CRect& size, Nubra::ParameterProperty* startLevel,
                                       Nubra::ParameterProperty* attackLevel, Nubra::ParameterProperty* attackCurve,
                                       Nubra::ParameterProperty* attackTime, Nubra::ParameterProperty* releaseLevel,
                                       Nubra::ParameterProperty* releaseCurve, Nubra::ParameterProperty* releaseTime)
    : CControl(size, nullptr, kTag) {
    m_elements[kStart].level = startLevel;
    m_elements[kAttackCurve].curve = attackCurve;
    m_elements[kAttack].level = attackLevel;
    m_elements[kAttack].time = attackTime;
    m_elements[kReleaseCurve].curve = releaseCurve;
    m_elements[kRelease].level = releaseLevel;
    m_elements[kRelease].time = releaseTime;
    m_area = CRect(size.left + kInset, size.top + kInset, size.right - kInset, size.bottom - kBottomInset);
    // A view smaller than its insets would turn the area inside out; swapping the edges keeps
    // width and height from going negative.
    if (m_area.left > m_area.right)
        std::swap(m_area.left, m_area.right);
    if (m_area.top > m_area.bottom)
        std::swap(m_area.top, m_area.bottom);
    for (Nubra::ParameterProperty* property :
         {startLevel, attackLevel, attackCurve, attackTime, releaseLevel, releaseCurve, releaseTime}) {
        if (property != nullptr)
            property->addListener(this, true);
    }
    // Until this is set, parameterChanged returns at once, so a callback that arrives while the
    // listeners are being added cannot start a layout. The one layout below then covers all seven.
    m_ready = true;
    layout();
}

CFXImpulseEnvelope::~CFXImpulseEnvelope() {
    for (const ElementRecord& element : m_elements) {
        for (Nubra::ParameterProperty* property : {element.level, element.time, element.curve}) {
            if (property != nullptr)
                property->removeListener(this);
        }
    }
}

bool CFXImpulseEnvelope::isTypeOf(const char* className) const {
    return nameIs(className, "CFXImpulseEnvelope") || nameIs(className, "CControl") || nameIs(className, "CView");
}

// The only way the geometry follows a value after construction. Dragging relies on it too, since
// the mouse code sets the properties and never moves a handle itself.
void CFXImpulseEnvelope::parameterChanged(Nubra::ParameterProperty*) {
    if (!m_ready)
        return;
    layout();
    setDirty(true);
}

// Turns the parameter values into points and handle boxes. Level 0 lies on the bottom edge of the
// area and level 1 on the top. Attack time is a share of the full width, release time a share of
// what the attack leaves: with a width of 200, attack 0.25 and release 0.5, the points lie 50 and
// 125 from the left.
void CFXImpulseEnvelope::layout() {
    const double x0 = m_area.left, y1 = m_area.bottom;
    const double wa = m_area.getWidth(), ha = m_area.getHeight();
    const auto yOf = [&](const Nubra::ParameterProperty* level) { return y1 - ha * valueOf(level); };
    const auto grown = [](const CPoint& p) {
        return CRect(p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf, p.y + kHandleHalf);
    };
    ElementRecord& start = m_elements[kStart];
    start.point = CPoint(x0, yOf(start.level));
    start.handle = grown(start.point);
    m_attackTime = valueOf(m_elements[kAttack].time);
    ElementRecord& attack = m_elements[kAttack];
    attack.point = CPoint(x0 + wa * m_attackTime, yOf(attack.level));
    attack.handle = grown(attack.point);
    ElementRecord& release = m_elements[kRelease];
    const double rest = wa - wa * m_attackTime;
    const double x = x0 + wa * m_attackTime + rest * valueOf(release.time);
    const double y = yOf(release.level);
    release.point = CPoint(x, y);
    release.handle = CRect(x + 0.5 - kHandleHalf, y - kHandleHalf, x + 0.5 + kHandleHalf, y + kHandleHalf);
}

float CFXImpulseEnvelope::curveValue(int32_t element) const {
    return valueOf(m_elements[std::size_t(element)].curve);
}

// Any element other than the attack curve gets the release segment, so callers must pass one of
// the two curve elements.
void CFXImpulseEnvelope::segment(int32_t element, CPoint& from, CPoint& to) const {
    if (element == kAttackCurve) {
        from = m_elements[kStart].point;
        to = m_elements[kAttack].point;
    } else {
        from = m_elements[kAttack].point;
        to = m_elements[kRelease].point;
    }
}

void CFXImpulseEnvelope::draw(CDrawContext* context) {
    const auto shade = [this](int32_t element) {
        return m_hovered == element ? EditorPalette::kAccent : EditorPalette::kDimAccent;
    };
    context->setLineWidth(2);
    const CPoint& start = m_elements[kStart].point;
    const CPoint& attack = m_elements[kAttack].point;
    const CPoint& release = m_elements[kRelease].point;
    // At attack time 0 the start and attack points share one x, so there is no rising curve to
    // show; the start handle is left out below for the same reason.
    if (m_attackTime > 0) {
        context->setFrameColor(shade(kAttackCurve));
        drawCurve(context, start, attack, curveValue(kAttackCurve));
    }
    context->setFrameColor(shade(kReleaseCurve));
    // A release segment less than one pixel wide is drawn as a straight line instead of a curve.
    if (release.x - attack.x < 1)
        context->drawLine(attack.x, attack.y, release.x, release.y);
    else
        drawCurve(context, attack, release, curveValue(kReleaseCurve));
    context->setFrameColor(EditorPalette::kDimAccent);
    context->drawLine(release.x, release.y, m_area.right, release.y);
    if (m_attackTime > 0) {
        context->setFillColor(shade(kStart));
        context->drawRoundRect(m_elements[kStart].handle, kHandleRadius, 1);
    }
    context->setFillColor(shade(kAttack));
    context->drawRoundRect(m_elements[kAttack].handle, kHandleRadius, 1);
    context->setFillColor(shade(kRelease));
    context->drawRoundRect(m_elements[kRelease].handle, kHandleRadius, 1);
    setDirty(false);
}

// Handles are tested before curves, in the order start, attack, release, so the earlier one wins
// where they overlap. A curve is hit only inside the area's height and less than kCurveReach from
// the curve point in both x and y.
int32_t CFXImpulseEnvelope::handleAt(const CPoint& where) const {
    for (int32_t handle : {kStart, kAttack, kRelease}) {
        if (insideInclusive(m_elements[std::size_t(handle)].handle, where))
            return handle;
    }
    const bool inHeight = where.y >= m_area.top && where.y <= m_area.bottom;
    int32_t candidate = -1;
    if (inHeight && where.x >= m_area.left && where.x <= m_elements[kAttack].point.x)
        candidate = kAttackCurve;
    // Exactly at the attack point both tests hold, and the later one makes it the release curve.
    if (inHeight && where.x >= m_elements[kAttack].point.x && where.x <= m_elements[kRelease].point.x)
        candidate = kReleaseCurve;
    if (candidate < 0)
        return -1;
    CPoint from, to;
    segment(candidate, from, to);
    const double span = to.x - from.x;
    // A segment without width would divide by zero; its first point is used instead.
    const float t = span != 0 ? float((where.x - from.x) / span) : 0.0f;
    CPoint q;
    curvePoint(q, from, to, curveValue(candidate), t);
    return std::fabs(q.x - where.x) < kCurveReach && std::fabs(q.y - where.y) < kCurveReach ? candidate : -1;
}

// Opens an edit on each property the element has, then tells the listener. Without a frame neither
// happens, and endGesture uses the same test so that the calls stay paired.
void CFXImpulseEnvelope::beginGesture(const ElementRecord& element) {
    if (m_frame == nullptr)
        return;
    for (Nubra::ParameterProperty* property : {element.curve, element.level, element.time}) {
        if (property != nullptr)
            m_frame->beginEdit(property);
    }
    if (m_controlListener != nullptr)
        m_controlListener->controlBeginEdit(this);
}

// Closes the property edits before the listener hears of the end, so controlEndEdit arrives with
// the gesture's values already written and closed.
void CFXImpulseEnvelope::endGesture(const ElementRecord& element) {
    if (m_frame == nullptr)
        return;
    for (Nubra::ParameterProperty* property : {element.curve, element.level, element.time}) {
        if (property != nullptr)
            m_frame->endEdit(property);
    }
    if (m_controlListener != nullptr)
        m_controlListener->controlEndEdit(this);
}

// Picks the element and opens its gesture. A press alone changes no value: a handle takes the
// pointer's position on the first move, and a curve is dragged relative to the state stored here.
int CFXImpulseEnvelope::onMouseDown(CPoint& where, const int& buttons) {
    m_dragged = handleAt(where);
    if (m_dragged < 0)
        return kMouseEventNotHandled;
    const ElementRecord& element = m_elements[std::size_t(m_dragged)];
    beginGesture(element);
    if ((buttons & kRButton) != 0) {
        // A right click changes nothing but still ends in a rebuild of the impulse.
        endGesture(element);
        m_dragged = -1;
        return kMouseEventHandledNoTracking;
    }
    if (m_dragged == kAttackCurve || m_dragged == kReleaseCurve) {
        CPoint from, to;
        segment(m_dragged, from, to);
        m_pressPoint = where;
        m_lastPoint = where;
        m_startValue = element.curve != nullptr ? element.curve->getValueNormalized() : kMiddle;
        // Moving up lowers the value on a segment that rises to the right and raises it on one
        // that falls.
        m_direction = from.y > to.y ? -1.0f : 1.0f;
        m_sensitivity = kPressSensitivity;
        m_dragButtons = buttons;
        // Starts the anchor outside the dead zone so that the first move does not jump. A start
        // value of 0.7 gives an anchor of 0.71, and onMouseMoved takes the 0.01 off again.
        if (std::fabs(m_startValue - kMiddle) <= kMiddleTolerance)
            m_anchor = m_startValue;
        else
            m_anchor = m_startValue < kMiddle ? m_startValue - kDetent : m_startValue + kDetent;
    }
    return kMouseEventHandled;
}

int CFXImpulseEnvelope::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_dragged < 0) {
        const int32_t hovered = handleAt(where);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            setDirty(true);
        }
        return kMouseEventHandled;
    }
    const ElementRecord& element = m_elements[std::size_t(m_dragged)];
    if (m_dragged == kStart || m_dragged == kAttack || m_dragged == kRelease) {
        const double wa = m_area.getWidth(), ha = m_area.getHeight();
        // The inverse of layout: the top edge gives 1, the bottom edge 0, and a pointer beyond
        // them is clamped.
        const float level = float(std::clamp(1 - (where.y - m_area.top) / ha, 0.0, 1.0));
        float time = 0.0f;
        if (m_dragged == kAttack) {
            time = float(std::clamp((where.x - m_area.left) / wa, 0.0, 1.0));
        } else if (m_dragged == kRelease) {
            // Takes away the attack's share before dividing, as layout adds it. With a width of
            // 200 and attack 0.25, a pointer 125 from the left gives 75 / 150 = 0.5. If the attack
            // fills the whole width nothing is left to divide by, and the time is 0.
            const double rest = wa - wa * m_attackTime;
            time = rest > 0 ? float(std::clamp((where.x - m_area.left - wa * m_attackTime) / rest, 0.0, 1.0)) : 0.0f;
        }
        if (element.level != nullptr)
            element.level->setValue(level);
        if (element.time != nullptr)
            element.time->setValue(time);
        return kMouseEventHandled;
    }
    const float dy = float(m_pressPoint.y - where.y);
    if (buttons != m_dragButtons) {
        const float chosen = (buttons & Tovik::kShift) != 0 ? kFineSensitivity : kDragSensitivity;
        // Moves the anchor so that the value stays put when the step size changes. With anchor
        // 0.71, 20 pixels of travel and steps going from 0.005 to 0.0005, the anchor becomes 0.80,
        // and both sides give 0.81.
        m_anchor += (m_sensitivity - chosen) * dy * m_direction;
        m_sensitivity = chosen;
        m_dragButtons = buttons;
    }
    float value = m_anchor + dy * m_sensitivity * m_direction;
    // Values from 0.49 to 0.51 snap to the middle, and those outside are pulled in by 0.01, so the
    // value leaves the dead zone without a step.
    if (value >= kMiddle - kDetent && value <= kMiddle + kDetent)
        value = kMiddle;
    else if (value < kMiddle - kDetent)
        value += kDetent;
    else
        value -= kDetent;
    // An event at the same point, such as one where only a modifier key changed, writes nothing.
    if (!(where == m_lastPoint) && element.curve != nullptr) {
        element.curve->setNormalizedValueAll(value);
        m_lastPoint = where;
    }
    return kMouseEventHandled;
}

// A right click has already closed its gesture and reset m_dragged, so it is not ended twice here.
int CFXImpulseEnvelope::onMouseUp(CPoint&, const int&) {
    if (m_dragged >= 0)
        endGesture(m_elements[std::size_t(m_dragged)]);
    m_hovered = -1;
    m_dragged = -1;
    return kMouseEventHandled;
}

CImpulsePicker::CImpulsePicker(const CRect& size, CFXImpulseEditor* editor) : CView(size), m_editor(editor) {}

// Each draw uses up one step of the flash and asks for the next while any is left. From 275 the
// first three draws (245, 215, 185) are capped at alpha 180, the fourth shows 155, and the tenth
// reaches 0 and stops the redraws.
void CImpulsePicker::draw(CDrawContext* context) {
    m_flash = std::max(m_flash - kFlashStep, 0);
    const CRect face(std::floor(m_size.left) + 0.5, std::floor(m_size.top) + 0.5, std::floor(m_size.right) - 0.5,
                     std::floor(m_size.bottom) - 0.5);
    context->setFillColor(EditorPalette::dim(uint8_t(std::min(m_flash, kFlashMaxAlpha))));
    context->drawRoundRect(face, 3.0f, CDrawContext::kDrawFilled);
    // The panel's picture has no face here, so the button draws its own: a frame and its word,
    // or a person would not know where an impulse is loaded.
    context->setLineWidth(1.0);
    context->setFrameColor(EditorPalette::kDimAccent);
    context->drawRoundRect(face, 3.0f, CDrawContext::kDrawStroked);
    double size = kFaceFontSize;
    int style = 1;
    context->setFont(editorFontDesc(), size, style);
    context->setFontColor(EditorPalette::kAccent);
    context->drawString(kFaceText, face, true, CDrawContext::kCenterText);
    setDirty(m_flash > 0);
}

int CImpulsePicker::onMouseDown(CPoint&, const int& buttons) {
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    m_flash = kFlashStart;
    setDirty(true);
    CFileSelector selector(m_frame);
    selector.setTitle("Select Impulse");
    selector.addFileType(CFileType("Impulse Samples", 3, "wav", "aif", "aiff"));
    selector.addFileType(CFileType("all Files", "*", "*"));
    std::string last;
    readRegistryString(preferencesKeyPath(), kLastImpulseValue, last, "");
    const std::string folder = Core::pathFolder(last);
    selector.setInitialDirectory(folder.c_str());
    if (selector.run(FileDialogRequest::kOpen) > 0) {
        const std::vector<std::string> chosen = selector.getSelectedFiles();
        if (!chosen.empty()) {
            // The path is stored before loading, so the next dialog opens in this folder whatever
            // comes of the load. Only the first of several chosen files is used.
            writeRegistryString(preferencesKeyPath(), kLastImpulseValue, chosen.front().c_str());
            if (m_editor != nullptr)
                m_editor->loadImpulseWithUndo(chosen.front().c_str());
        }
    }
    return kMouseEventNotHandled;
}

} // namespace Tovik
