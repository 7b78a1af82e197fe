// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/vu_slider.h"

#include "editor/main/drum_pad_views.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/frame.h"
#include "gui/views/view_clock.h"
#include "gui/window/frame_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Meters sit 16 below the control's top; the second 11 right of the first (7 in a slim tile,
// whose knobs leave the level 38 units).
constexpr double kMeterTop = 16.0;
// Both meters use the same width, which is added to each one's left edge in layout().
constexpr double kMeterWidth = 5.0;
// Measured from left edge to left edge: 11 leaves a gap of 6 between meters 5 wide, and the slim 6
// leaves a gap of 1.
constexpr double kMeterSpacing = 11.0;
constexpr double kSlimMeterSpacing = 6.0;
// The handle's centre, right of the meters: its picture ends at the fader's right edge (the full
// tile's), or two units in from the slim tile's edge, whose frame line it would cross.
constexpr double kHandleX = 31.0;
constexpr double kSlimHandleX = 24.0;
// Three lower than kMeterTop, so the handle's centre sits 3 below the meter line of the same gain.
// onMouseDown adds those 3 to the grab offset, so the two must change together.
constexpr double kHandleY = 19.0;
// 60 dB a second; the peak falls at 0.8 of that once its hold is over.
constexpr float kFallPerSecond = 60.0f;
// Gives 48 dB a second for the peak mark.
constexpr float kPeakFall = 0.8f;
// Equals -80 dB. A level resting at kFloorDb is below it and lights nothing.
constexpr float kMinimumGain = 0.0001f;
constexpr float kFineFactor = 0.1f;
// Coarse drags turn gains between 0.97 and 1.03 into exactly 1; fine drags skip this, so those
// gains stay reachable.
constexpr float kUnitySnap = 0.03f;

bool insideInclusive(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Two joined scales, measured down from the top. Gains from 2 to 1 run linearly over the upper (1
// - knee) of the height, and gains from 1 to 0 follow a square root over the rest. On the tall
// meter (194, knee 0.7989) gain 2 is at 0, gain 1 at about 39, gain 0.25 at about 116.5 and gain 0
// at 194. Gains outside 0 to 2 stop at the ends.
double CVUSliderCombi::trackPosition(float v, double h, float knee) {
    if (v <= 1.0f)
        return (1.0 - knee) * h + knee * h * (1.0 - std::sqrt(std::max(v, 0.0f)));
    return (1.0 - knee) * h * (2.0 - std::min(v, 2.0f));
}

// The inverse of trackPosition; a change to one curve needs the same change in the other, or the
// handle drifts from the pointer. On the tall meter a distance of 116.5 gives s = 0.5 and so gain
// 0.25. Distances beyond either end give 2 or 0.
float CVUSliderCombi::gainAt(double t, double h, float knee) {
    const double u = (1.0 - knee) * h;
    if (t < u)
        return float(2.0 - std::max(t, 0.0) / u);
    const double s = 1.0 - (std::min(t, h) - u) / (h - u);
    return float(s * s);
}

CVUSliderCombi::CVUSliderCombi(const CRect& size, Nubra::ParameterProperty* level, Nubra::ParameterProperty* hint,
                               ICustomisationOverlayView* overlay)
    : CControl(size, nullptr, 0, nullptr), m_level(level), m_meterBitmap(getSharedBitmap(kMeterBitmap)),
      m_handleBitmap(getSharedBitmap(kHandleBitmap)), m_hintProperty(hint), m_overlay(overlay) {
    // Runs before the listener is added, because parameterChanged places the handle from the meter
    // rectangle set here.
    layout();
    if (m_level != nullptr)
        m_level->addListener(this, true);
    if (m_overlay != nullptr)
        m_overlay->registerCustomControl(this, kHighlightInLearnOnly);
}

CVUSliderCombi::~CVUSliderCombi() {
    // The property and the overlay were both handed this object in the constructor, so both have
    // to drop it before it goes.
    if (m_level != nullptr)
        m_level->removeListener(this);
    if (m_overlay != nullptr)
        m_overlay->unregisterCustomControl(this);
}

CView* CVUSliderCombi::newCopy() const {
    auto* copy = new CVUSliderCombi(getViewSize(), m_level, m_hintProperty, m_overlay);
    copy->m_slim = m_slim;
    copy->m_customsShown = m_customsShown;
    // The constructor laid the copy out with both mode flags still false, so it is laid out again
    // once they are set.
    copy->layout();
    return copy;
}

bool CVUSliderCombi::isTypeOf(const char* className) const {
    return std::strcmp(className, "CVUSliderCombi") == 0 || CControl::isTypeOf(className);
}

// Derives the meter rectangles, knee and handle from the view size and the two mode flags. It also
// drops both meters to the floor, so a resize empties them until the next setLevels.
void CVUSliderCombi::layout() {
    const CRect& r = getViewSize();
    const double height = m_customsShown ? kShortMeter : kTallMeter;
    m_knee = m_customsShown ? kShortKnee : kTallKnee;
    for (int i = 0; i < 2; ++i) {
        Meter& meter = m_meters[i];
        const double left = r.left + 1 + (m_slim ? kSlimMeterSpacing : kMeterSpacing) * i;
        meter.rect = CRect(left, r.top + kMeterTop, left + kMeterWidth, r.top + kMeterTop + height);
        meter.level = meter.peak = kFloorDb;
    }
    placeHandle();
    setMouseableArea(r);
}

// Needs the current meter height and knee, so layout() calls it last. Without a handle picture the
// rectangle shrinks to a point.
void CVUSliderCombi::placeHandle() {
    const CRect& r = getViewSize();
    const double w = m_handleBitmap != nullptr ? m_handleBitmap->getWidth() : 0.0;
    const double h = m_handleBitmap != nullptr ? m_handleBitmap->getHeight() : 0.0;
    const double cx = r.left + (m_slim ? kSlimHandleX : kHandleX);
    const double cy = r.top + kHandleY + trackPosition(m_value, m_meters[0].rect.getHeight(), m_knee);
    m_handleRect = CRect(cx - w * 0.5, cy - h * 0.5, cx + w * 0.5, cy + h * 0.5);
}

void CVUSliderCombi::setViewSize(const CRect& rect, bool invalidate) {
    // The base class must store the new size first, since layout() reads it back through
    // getViewSize().
    CView::setViewSize(rect, invalidate);
    layout();
}

// Rises are taken at once, while falls are limited by the time since the previous call, so the
// fall speed does not depend on how often levels arrive. After 50 ms the level may drop 3 dB and
// an expired peak 2.4 dB. The very first call has no earlier time and uses 1 dB.
void CVUSliderCombi::setLevels(float left, float right) {
    const uint32_t now = viewTicks();
    float step = 1.0f;
    if (m_levelsSeen) {
        // The unsigned difference stays right when the tick counter wraps. The clamp makes calls
        // within one tick still fall a little and limits a long pause to one second's fall.
        const uint32_t elapsed = std::clamp<uint32_t>(now - m_lastLevelTime, 1u, 1000u);
        step = float(elapsed) * 0.001f * kFallPerSecond;
    }
    const float amplitudes[2] = {left, right};
    bool changed = false;
    for (int i = 0; i < 2; ++i) {
        Meter& meter = m_meters[i];
        // Taken before the values change, so the comparison at the end of the loop sees what the
        // picture showed until now.
        const int level = shownSteps(meter, meter.level), peak = shownSteps(meter, meter.peak);
        // The tiny addend keeps the logarithm finite for silence: it gives about -480 dB, which
        // the clamp raises to -96.
        const float x = std::clamp(20.0f * std::log10(std::fabs(amplitudes[i]) + 1e-24f), kFloorDb, kCeilingDb);
        meter.level = x > meter.level ? x : std::max(meter.level - step, kFloorDb);
        // An equal level also counts and restarts the hold, so a steady tone keeps its peak mark
        // in place.
        if (x >= meter.peak) {
            meter.peak = x;
            meter.peakTime = now;
        } else if (now - meter.peakTime > kPeakHoldMs) {
            meter.peak = std::max(meter.peak - kPeakFall * step, kFloorDb);
        }
        changed = changed || level != shownSteps(meter, meter.level) || peak != shownSteps(meter, meter.peak);
    }
    m_lastLevelTime = now;
    m_levelsSeen = true;
    // Silence, or a level inside the same step, leaves the picture as it is.
    if (changed)
        setDirty(true);
}

// Must use the same rounding as drawMeter, or setLevels would miss redraws. At 0 dB on the tall
// meter about 155 units are lit, which makes 52 steps of 3.
int CVUSliderCombi::shownSteps(const Meter& meter, float db) const {
    const float g = std::pow(10.0f, db / 20.0f);
    if (!(g > kMinimumGain) || m_meterBitmap == nullptr)
        return -1;
    const CRect& m = meter.rect;
    const double litTop = m.top + trackPosition(g, m.getHeight(), m_knee);
    return int(std::ceil((m.bottom - litTop) / kMeterStep));
}

void CVUSliderCombi::drawMeter(CDrawContext* context, const Meter& meter, float db, double height, unsigned alpha) {
    const float g = std::pow(10.0f, db / 20.0f);
    if (!(g > kMinimumGain) || m_meterBitmap == nullptr)
        return;
    const CRect& m = meter.rect;
    const double litTop = m.top + trackPosition(g, m.getHeight(), m_knee);
    const auto steps = std::ceil((m.bottom - litTop) / kMeterStep);
    // Whole steps can overshoot the meter: at 6 dB the tall one needs 65 steps, or 195 units of
    // 194, so the top is held at the meter's own.
    const double top = std::max(m.top, m.bottom - kMeterStep * steps);
    const double bottom = height > 0.0 ? std::min(m.bottom, top + height) : m.bottom;
    // The source offset equals the distance cut off at the top, so the lit part shows the matching
    // part of the picture instead of its beginning.
    m_meterBitmap->drawAlphaBlend(context, CRect(m.left, top, m.right, bottom), CPoint(0, top - m.top), alpha);
}

void CVUSliderCombi::draw(CDrawContext* context) {
    if (!m_highlighting) {
        for (const Meter& meter : m_meters) {
            // Height 0 fills down to the meter's bottom; the peak is a single step drawn at about
            // half opacity over it.
            drawMeter(context, meter, meter.level, 0.0, 255);
            drawMeter(context, meter, meter.peak, kMeterStep, 128);
        }
    }
    if (m_handleBitmap != nullptr)
        m_handleBitmap->draw(context, m_handleRect, CPoint());
    setDirty(false);
}

void CVUSliderCombi::drawHighlight(CDrawContext* context) {
    // The flag makes draw() leave out the meters, so the highlight consists of the handle alone.
    // It must be cleared again, or later normal draws would lack them.
    m_highlighting = true;
    draw(context);
    m_highlighting = false;
}

Nubra::ParameterProperty* CVUSliderCombi::getParameterAt(const CPoint& where) {
    return m_handleRect.pointInside(where) ? m_level : nullptr;
}

int CVUSliderCombi::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kMButton) != 0 && insideInclusive(m_handleRect, where)) {
        if (m_level != nullptr) {
            // A reset is a complete gesture of its own. m_dragging stays false, so the button's
            // release does not end it a second time.
            beginEdit(m_level);
            m_level->resetToDefault();
            setDirty(true);
            endEdit(m_level);
        }
        return 3;
    }
    // Only x is compared, so a press above or below the handle also starts a drag and moves the
    // fader there at once.
    if ((buttons & (kLButton | kRButton)) != 0 && where.x >= m_handleRect.left && where.x <= m_handleRect.right) {
        if (m_level != nullptr)
            beginEdit(m_level);
        m_dragButtons = buttons;
        m_startPoint = m_lastPoint = where;
        m_dragging = true;
        // Keeps the handle from jumping when it is grabbed off centre. With the view's top at 0
        // and the fader at unity, the centre is near 58; a press at 62 gives 4 + 3 = 7, and 62 -
        // 16 - 7 = 39 is the unity position again. A press outside the handle uses no offset.
        m_grabOffset = m_handleRect.pointInside(where)
                           ? float(std::trunc(where.y - std::trunc(m_handleRect.getCenter().y)) + 3.0)
                           : 0.0f;
        return onMouseMoved(where, buttons);
    }
    return 2;
}

int CVUSliderCombi::onMouseMoved(CPoint& where, const int& buttons) {
    const bool rightAlone = (buttons & (kLButton | kRButton | kMButton)) == kRButton;
    if (m_dragging && ((buttons & kLButton) != 0 || rightAlone)) {
        const float factor = (buttons & kShift) != 0 || rightAlone ? kFineFactor : 1.0f;
        // Restarts the scaling at the pointer, so pressing Shift during a coarse drag slows the
        // movement from that point on.
        if (buttons != m_dragButtons) {
            m_startPoint = where;
            m_dragButtons = buttons;
        }
        // Only the movement since m_startPoint is scaled: 50 units of fine drag move the fader by
        // 5.
        const double t = m_startPoint.y + (where.y - m_startPoint.y) * factor - m_meters[0].rect.top - m_grabOffset;
        float v = gainAt(t, m_meters[0].rect.getHeight(), m_knee);
        if (factor == 1.0f && std::fabs(v - 1.0f) < kUnitySnap)
            v = 1.0f;
        if (m_level != nullptr) {
            // The handle is not moved here; its position follows when parameterChanged reads the
            // value back.
            m_level->setValue(v);
            performEdit(m_level);
        }
        updateHintText();
        m_lastPoint = where;
        return 1;
    }
    updateHintText();
    return 1;
}

int CVUSliderCombi::onMouseUp(CPoint& /*where*/, const int& /*buttons*/) {
    // Only a drag that began a gesture ends one.
    if (m_dragging && m_level != nullptr)
        endEdit(m_level);
    m_dragging = false;
    return 1;
}

void CVUSliderCombi::parameterChanged(Nubra::ParameterProperty* property) {
    // A change of another property only asks for a redraw and leaves the fader's value alone.
    if (property != nullptr && property == m_level) {
        m_value = property->getValue();
        placeHandle();
    }
    setDirty(true);
}

void CVUSliderCombi::updateHintText() {
    if (m_hintProperty == nullptr || m_level == nullptr)
        return;
    Nubra::formatParameterValue(m_level, m_hint, int32_t(sizeof(m_hint)), false, true, false);
    // The text goes to the editor's hint area; the readout property keeps its own buffer.
    if (CFrame* frame = getFrame())
        frame->showHintText(m_hint);
}

} // namespace Tovik
