// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/eq_display.h"

#include "editor/main/editor_palette.h"
#include "engine/effects/fx_equalizer_band.h"
#include "engine/effects/insert_fx.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace Tovik {

namespace {

// Shows equalizer bands as two curves, one from the set parameter values and one with modulation
// added, with a handle and a Q ring per band for the mouse. Parameter changes, polled modulation
// and drawing lead to applyPendingChanges, which compares against the values last sent and passes
// the differences to the plots. Hit tests read rectangles cached by computeHandles, so these have
// to be fresh before a test. A drag keeps the properties of its open gesture in m_editProperties
// from press to release.
constexpr double kRingGrow = 9.0;
constexpr double kRingRadius = 14.0;
constexpr double kHandleRadius = 6.0;
constexpr double kRingDrawGrow = 3.0;
constexpr double kSnapToZeroPixels = 2.0;
constexpr float kWheelStep = 0.05f;
constexpr float kFineWheelStep = 0.005f;
// Modulation has to move a value by more than this before updateCurves asks for an update, so tiny
// movements don't cause redraws.
constexpr float kModulationTolerance = 0.001f;
constexpr int32_t kMenuStyle = 0x401;
// Marks a value not yet sent to a plot. NaN is unequal to everything, so the first comparison in
// applyPendingChanges finds a difference whatever the parameter holds, even 0.
constexpr float kNotSet = std::numeric_limits<float>::quiet_NaN();

constexpr CColor kGridColour = EditorPalette::dim(20);
constexpr CColor kCurveFill = EditorPalette::withAlpha(EditorPalette::kCurve, 50);
constexpr CColor kModulatedColour = EditorPalette::withAlpha(EditorPalette::kCurve, 50);
constexpr CColor kModulatedFill = EditorPalette::withAlpha(EditorPalette::kCurve, 12);
constexpr CColor kGuideColour = EditorPalette::dim(60);
constexpr CColor kReadoutPlate{0, 0, 0, 255};
constexpr double kReadoutFontSize = 9.0;
constexpr double kReadoutMargin = 2.0;

constexpr float kGridFrequencies[] = {16, 32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// Menu entries and the band shapes they choose (after the flip entry and the separator).
enum EMenuTag : int32_t { kMenuFlip = 100, kMenuPeak = 0, kMenuLowShelf = 1, kMenuHighShelf = 2 };
struct MenuShape {
    const char* title;
    int32_t type;
};
// A shape's menu tag is also the value written to the band's type parameter, so the two can't be
// numbered apart. The flip entry's tag, 100, must stay outside these values.
constexpr MenuShape kMenuShapes[] = {{"Peak", kMenuPeak}, {"Low Shelf", kMenuLowShelf}, {"High Shelf", kMenuHighShelf}};

// The effect writes its modulation pairs on the audio thread; read each value once, whole.
float readPair(float* pair, int index) {
    return pair ? std::atomic_ref<float>(pair[index]).load(std::memory_order_relaxed) : 0.0f;
}

// Without a property the fallback is used, and without a modulation pair the plain value.
// Otherwise the modulation is applied to the normalized value and mapped back through the
// parameter's range and skew.
float modulatedValue(const Nubra::ParameterProperty* property, float* pair, float fallback) {
    if (property == nullptr)
        return fallback;
    if (pair == nullptr)
        return property->getValue();
    return effectiveParameterValue(property->getValueNormalized(), property->getMin(), property->getMax(),
                                   property->getSkew(), readPair(pair, 0), readPair(pair, 1));
}

bool differs(float a, float b) {
    // Written as a negated equality so that NaN on either side counts as different, which the
    // kNotSet marker relies on.
    return !(a == b);
}

void selectFont(CDrawContext* context, double size, int style) {
    context->setFont(editorFontDesc(), size, style);
}

} // namespace

void CEQDisplay::CInfo::create() {
    view = new CEQDisplay(*this);
}

// The order matters: setBandCount creates the bands, and registerBands then listens to their
// parameters and sends the first values to the plots. The plots have their gain range and axis by
// then. The menu is owned here and released by the destructor.
CEQDisplay::CEQDisplay(const CInfo& info) : CControl(info.size, nullptr, 0), m_info(info) {
    for (Tovik_EQPlot* plot : {&m_plainPlot, &m_modulatedPlot}) {
        plot->setGainRange(kGainRange);
        plot->setAxis(kFrequencyAxis);
        plot->setFilled(false);
    }
    setBandCount(int32_t(info.bands.size()));
    registerBands();
    m_menu = new COptionMenu(CRect(), nullptr, 0);
    m_menu->setFrame(info.frame);
    setDirty(true);
}

CEQDisplay::~CEQDisplay() {
    // Comes first, so that no parameter still holds this object as a listener once it is gone.
    unregisterBands();
    if (m_menu)
        m_menu->release();
}

// Missing parameters are skipped. The modulation pairs are plain memory without listeners, which
// is why updateCurves has to poll them. The closing call brings the plots up to date without
// waiting for a first change.
void CEQDisplay::registerBands() {
    for (auto& band : m_bands) {
        const BandRecord& r = band->record;
        for (Nubra::ParameterProperty* p : {r.type, r.frequency, r.gain, r.q, r.enable})
            if (p)
                p->addListener(this, false);
    }
    applyPendingChanges();
}

void CEQDisplay::unregisterBands() {
    for (auto& band : m_bands) {
        const BandRecord& r = band->record;
        for (Nubra::ParameterProperty* p : {r.type, r.frequency, r.gain, r.q, r.enable})
            if (p)
                p->removeListener(this);
    }
}

// Bands that remain keep their record and the values last sent, while added ones take a record
// from m_info if it has one at that index. Growing the vector leaves null pointers, which the loop
// fills before anything reads them.
void CEQDisplay::setBandCount(int32_t count) {
    count = std::max(count, 0);
    const size_t old = m_bands.size();
    m_bands.resize(size_t(count));
    for (size_t b = old; b < m_bands.size(); ++b) {
        m_bands[b] = std::make_unique<Band>();
        if (b < m_info.bands.size())
            m_bands[b]->record = m_info.bands[b];
        m_bands[b]->plainFrequency = m_bands[b]->plainGain = m_bands[b]->plainQ = kNotSet;
    }
    // Recomputed for all bands, because a new count changes which one is last. A single band is
    // both first and last.
    for (size_t b = 0; b < m_bands.size(); ++b)
        m_bands[b]->outer = b == 0 || b + 1 == m_bands.size();
    m_plainPlot.setPointCount(count);
    m_modulatedPlot.setPointCount(count);
    // The old indices may lie past the new end, so hover, drag and read-out are all dropped.
    m_hoveredBand = m_activeBand = m_tooltipBand = -1;
    m_pending.store(true, std::memory_order_release);
}

void CEQDisplay::setFrame(CFrame* frame) {
    CControl::setFrame(frame);
    if (m_menu)
        m_menu->setFrame(frame);
}

bool CEQDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CEQDisplay") || CControl::isTypeOf(className);
}

// The copy is built from the stored description and the present size, not member by member, so it
// registers its own listeners and has a menu of its own.
CView* CEQDisplay::newCopy() const {
    CInfo info = m_info;
    info.size = m_size;
    return new CEQDisplay(info);
}

void CEQDisplay::beginEdit(Nubra::ParameterProperty* property) {
    if (m_frame && property)
        m_frame->beginEdit(property);
}

void CEQDisplay::endEdit(Nubra::ParameterProperty* property) {
    if (m_frame && property)
        m_frame->endEdit(property);
}

void CEQDisplay::setParameter(Nubra::ParameterProperty* property, float value) {
    // The value is set before the frame is told, so whoever handles the edit can read the new
    // value from the property. Unlike beginEdit and endEdit, this needs a property that isn't
    // null.
    property->setValue(value);
    if (m_frame)
        m_frame->performEdit(property);
}

void CEQDisplay::setParameterNormalized(Nubra::ParameterProperty* property, float value) {
    property->setNormalizedValueAll(std::clamp(value, 0.0f, 1.0f));
    if (m_frame)
        m_frame->performEdit(property);
}

void CEQDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    CControl::parameterChanged(property);
    m_pending.store(true, std::memory_order_release);
    applyPendingChanges();
}

// Compares the modulated values with those last sent to the plot. While the view is hidden nothing
// is polled; draw calls applyPendingChanges itself and so catches up when the view is shown again.
void CEQDisplay::updateCurves() {
    if (!isVisibleInParents())
        return;
    for (auto& band : m_bands) {
        const BandRecord& r = band->record;
        const float f = modulatedValue(r.frequency, r.frequencyModulation, 0.0f);
        const float g = modulatedValue(r.gain, r.gainModulation, 0.0f);
        const float q = modulatedValue(r.q, r.qModulation, 0.0f);
        if (std::fabs(f - band->modFrequency.load(std::memory_order_relaxed)) > kModulationTolerance ||
            std::fabs(g - band->modGain.load(std::memory_order_relaxed)) > kModulationTolerance ||
            std::fabs(q - band->modQ.load(std::memory_order_relaxed)) > kModulationTolerance)
            m_pending.store(true, std::memory_order_release);
    }
    if (hasPendingChanges())
        applyPendingChanges();
}

bool CEQDisplay::applyPendingChanges() {
    // The flag is cleared before the values are read. A change marked during the pass sets it
    // again and isn't lost.
    m_pending.exchange(false, std::memory_order_acq_rel);
    bool changed = false;
    for (int32_t b = 0; b < getBandCount(); ++b) {
        Band& band = *m_bands[size_t(b)];
        const BandRecord& r = band.record;
        if (r.type) {
            const int32_t type = r.type->getValueInt();
            if (type != band.plainType) {
                band.plainType = type;
                m_plainPlot.setBandType(b, type);
                m_modulatedPlot.setBandType(b, type);
                changed = true;
            }
        } else if (band.plainType < 0) {
            // A band without a type parameter is drawn as a peak, sent once while plainType is
            // still negative.
            band.plainType = Tovik_EQPlot::kPeak;
            m_plainPlot.setBandType(b, band.plainType);
            m_modulatedPlot.setBandType(b, band.plainType);
        }
        const bool on = r.enable ? r.enable->getValueBool() : true;
        // The flag also carries changes from earlier bands, so once one band has changed, the
        // enable state of those after it is sent again even when it is the same.
        if (on != band.enabled || changed) {
            band.enabled = on;
            m_plainPlot.setBandEnabled(b, on);
            m_modulatedPlot.setBandEnabled(b, on);
            changed = true;
        }
        const float f = r.frequency ? r.frequency->getValue() : 0.0f;
        const float g = r.gain ? r.gain->getValue() : 0.0f;
        const float q = r.q ? r.q->getValue() : 0.0f;
        if (differs(f, band.plainFrequency)) {
            band.plainFrequency = f;
            m_plainPlot.setBandFrequency(b, f);
            changed = true;
        }
        if (differs(g, band.plainGain)) {
            band.plainGain = g;
            m_plainPlot.setBandGain(b, g);
            changed = true;
        }
        if (differs(q, band.plainQ)) {
            band.plainQ = q;
            // The plot takes a bandwidth, so Q is converted on the way, while plainQ keeps the
            // unconverted value for the next comparison.
            m_plainPlot.setBandQ(b, eqQToBandwidth(q));
            changed = true;
        }
        const float mf = modulatedValue(r.frequency, r.frequencyModulation, 0.0f);
        const float mg = modulatedValue(r.gain, r.gainModulation, 0.0f);
        const float mq = modulatedValue(r.q, r.qModulation, 0.0f);
        if (differs(mf, band.modFrequency.load(std::memory_order_relaxed))) {
            band.modFrequency.store(mf, std::memory_order_relaxed);
            m_modulatedPlot.setBandFrequency(b, mf);
            changed = true;
        }
        // An equal gain is still sent when the plot reports the band as stale, and this also asks
        // for a redraw.
        if (differs(mg, band.modGain.load(std::memory_order_relaxed)) || m_modulatedPlot.isBandStale(b)) {
            band.modGain.store(mg, std::memory_order_relaxed);
            m_modulatedPlot.setBandGain(b, mg);
            changed = true;
        }
        if (differs(mq, band.modQ.load(std::memory_order_relaxed))) {
            band.modQ.store(mq, std::memory_order_relaxed);
            m_modulatedPlot.setBandQ(b, eqQToBandwidth(mq));
            changed = true;
        }
    }
    if (changed)
        setDirty(true);
    return changed;
}

// One command is one gesture over all the values it changes: every gesture begins before the first
// change and ends after the last, so the command is one undo step.
void CEQDisplay::flipBands() {
    std::vector<Nubra::ParameterProperty*> gains;
    for (auto& band : m_bands)
        if (band->record.gain != nullptr)
            gains.push_back(band->record.gain);
    for (Nubra::ParameterProperty* gain : gains)
        beginEdit(gain);
    // Mirrors the curve around 0 dB: a gain of 4.5 becomes -4.5 and 0 stays. Bands without a gain
    // were left out when collecting.
    for (Nubra::ParameterProperty* gain : gains)
        setParameter(gain, -gain->getValue());
    for (Nubra::ParameterProperty* gain : gains)
        endEdit(gain);
}

// Sets frequency, gain, Q and type back to their defaults but leaves the enable state alone. The
// gestures are nested as in flipBands.
void CEQDisplay::resetBands() {
    std::vector<Nubra::ParameterProperty*> values;
    for (auto& band : m_bands) {
        const BandRecord& r = band->record;
        for (Nubra::ParameterProperty* p : {r.frequency, r.gain, r.q, r.type})
            if (p != nullptr)
                values.push_back(p);
    }
    for (Nubra::ParameterProperty* p : values)
        beginEdit(p);
    for (Nubra::ParameterProperty* p : values) {
        p->resetToDefault();
        if (m_frame)
            m_frame->performEdit(p);
    }
    for (Nubra::ParameterProperty* p : values)
        endEdit(p);
}

double CEQDisplay::frequencyToX(float frequency, double width) {
    return kFrequencyAxis.xOf(frequency, width);
}

double CEQDisplay::gainToOffset(float gain, double height) {
    // Positive gain goes up, which is negative on screen. Half a pixel is added away from the
    // centre line: half the gain range in a height of 200 gives -50 and then -50.5, and a gain of
    // 0 gives 0.5. onMouseMoved takes this half pixel off again.
    const double offset = -(double(gain) / kGainRange) * (height / 2.0);
    return offset < 0.0 ? offset - 0.5 : offset + 0.5;
}

// Uses the set values, not the modulated ones, so a handle stays still while modulation moves the
// other curve. This is the true position; computeHandles may raise the drawn handle above it.
CPoint CEQDisplay::handleCentre(int32_t index) const {
    if (index < 0 || index >= getBandCount())
        return {};
    const Band& band = *m_bands[size_t(index)];
    const float f = band.record.frequency ? band.record.frequency->getValue() : 0.0f;
    const float g = band.record.gain ? band.record.gain->getValue() : 0.0f;
    const double w = m_size.getWidth(), h = m_size.getHeight();
    return {m_size.left + frequencyToX(f, w), m_size.top + h / 2.0 + gainToOffset(g, h)};
}

bool CEQDisplay::isOuterBand(int32_t index) const {
    return index >= 0 && index < getBandCount() && m_bands[size_t(index)]->outer;
}

void CEQDisplay::computeHandles() {
    const double half = kHandleSize / 2.0;
    // A handle with its ring stays over the plot, clear of the frequency figures under it, where
    // low gains would put it: it then stands where its curve leaves the plot. Its number goes
    // above it when there is no room below.
    const double lowest = plotArea().bottom - half - kRingDrawGrow;
    for (int32_t b = 0; b < getBandCount(); ++b) {
        Band& band = *m_bands[size_t(b)];
        CPoint c = handleCentre(b);
        if (m_info.scaleLabels)
            c.y = std::min(c.y, lowest);
        band.handle = CRect(c.x - half, c.y - half, c.x + half, c.y + half);
        band.label = band.handle;
        // The number needs one more handle height under the handle; if that would run into the
        // frequency row, it goes the same distance above.
        const bool roomBelow = !m_info.scaleLabels || band.handle.bottom + kHandleSize <= plotArea().bottom;
        band.label.offset(0.0, roomBelow ? kHandleSize : -kHandleSize);
    }
}

// The area includes the handle itself, so code that tells the two apart has to test the handle as
// well. The limit is a circle: a point 10 pixels right of and 10 below the centre is 14.14 away
// and misses.
bool CEQDisplay::onRing(const Band& band, const CPoint& where) const {
    const CRect ring(band.handle.left - kRingGrow, band.handle.top - kRingGrow, band.handle.right + kRingGrow,
                     band.handle.bottom + kRingGrow);
    if (!ring.pointInside(where))
        return false;
    const CPoint c = band.handle.getCenter();
    const double dx = where.x - std::trunc(c.x), dy = where.y - std::trunc(c.y);
    return std::sqrt(dx * dx + dy * dy) <= kRingRadius;
}

bool CEQDisplay::onHandle(const Band& band, const CPoint& where) const {
    if (!band.handle.pointInside(where))
        return false;
    const CPoint c = band.handle.getCenter();
    const double dx = where.x - c.x, dy = where.y - c.y;
    return std::sqrt(dx * dx + dy * dy) <= kHandleRadius;
}

void CEQDisplay::updateHover(const CPoint& where, int buttons) {
    // With a button held, hover state and edit properties are left as they are, because the
    // release ends the gesture over those same properties. Only the redraw is requested.
    if ((buttons & (kLButton | kMButton | kRButton)) == 0) {
        computeHandles();
        m_editProperties[0] = m_editProperties[1] = nullptr;
        m_tooltipBand = m_hoveredBand = -1;
        m_tooltipWithQ = false;
        m_hoverState = kHoverNone;
        for (int32_t b = 0; b < getBandCount(); ++b) {
            const Band& band = *m_bands[size_t(b)];
            if (onRing(band, where)) {
                m_editProperties[0] = band.record.q;
                m_editProperties[1] = nullptr;
                m_tooltipBand = m_hoveredBand = b;
                m_tooltipWithQ = true;
                m_hoverState = kHoverRing;
            }
            // Tested after the ring, whose area covers the handle, so on a handle the frequency
            // and gain replace the Q as edit properties. The tooltip's Q flag stays set, and the
            // read-out then shows all three values.
            if (onHandle(band, where)) {
                m_editProperties[0] = band.record.frequency;
                m_editProperties[1] = band.record.gain;
                m_tooltipBand = m_hoveredBand = b;
                m_hoverState = kHoverHandle;
            }
        }
        publishHint();
    }
    setDirty(true);
}

void CEQDisplay::publishHint() {
    Nubra::ParameterProperty* hint = m_info.hintProperty;
    if (hint == nullptr)
        return;
    // With nothing under the pointer the text stays empty, and sending it clears the previous
    // hint. The buffer is a member, so the pointer handed over outlives this call.
    m_hint[0] = 0;
    if (m_editProperties[0])
        Nubra::formatParameterNameAndValue(m_editProperties[0], nullptr, m_hint, sizeof(m_hint));
    hint->setFormatUserData(m_hint, 0);
    hint->notifyListeners(nullptr);
}

int CEQDisplay::onMouseDown(CPoint& where, const int& buttons) {
    // Matches the right button alone; combined with another button it goes on to the handle tests.
    if (buttons == kRButton) {
        showContextMenu(where);
        return kMouseEventHandled;
    }
    // A press finds what lies under it, also when no move came first.
    updateHover(where, 0);
    m_clickPoint = where;
    // NaN equals no position, so the first call of onMouseMoved isn't taken for a repeat of the
    // last point.
    m_lastPoint = CPoint(std::numeric_limits<double>::quiet_NaN(), 0.0);
    for (int32_t b = 0; b < getBandCount(); ++b) {
        Band& band = *m_bands[size_t(b)];
        // The handle goes first, since a point on it also counts as on the ring and would
        // otherwise start a Q drag.
        if (onHandle(band, where)) {
            if ((buttons & kLButton) && !(buttons & kControl)) {
                m_activeBand = b;
                // From where the band's gain is, not the handle kept over the plot: a grab
                // moves nothing until the pointer does.
                const CPoint c = handleCentre(b);
                // The distance between the pointer and the band's true position is subtracted
                // during the drag, so gripping a handle off its centre doesn't shift the band.
                m_dragOffset = CPoint(where.x - c.x, where.y - c.y);
                m_dragKind = kDragHandle;
                for (Nubra::ParameterProperty* p : m_editProperties)
                    beginEdit(p);
                return onMouseMoved(where, buttons);
            }
            if (buttons & (kLButton | kMButton | kControl)) {
                m_activeBand = b;
                m_dragKind = kDragHandle;
                for (Nubra::ParameterProperty* p : m_editProperties)
                    beginEdit(p);
                if (band.record.gain) {
                    band.record.gain->resetToDefault();
                    if (m_frame)
                        m_frame->performEdit(band.record.gain);
                }
                // The reset can move the handle away from the pointer, so hover and hint are
                // worked out again. That overwrites the edit properties, which is why they are
                // filled in once more below for onMouseUp.
                updateHover(where, 0);
                // The gesture is closed at the release, over the properties it was opened for.
                m_editProperties[0] = band.record.frequency;
                m_editProperties[1] = band.record.gain;
                return kMouseEventHandled;
            }
        }
        if (onRing(band, where)) {
            m_activeBand = b;
            m_dragKind = kDragQ;
            if (band.record.q && (buttons & kLButton)) {
                // A Q drag is measured from the value at the press, not added up move by move, so
                // going back to the press point gives back the starting value.
                m_qStart = band.record.q->getValueNormalized();
                for (Nubra::ParameterProperty* p : m_editProperties)
                    beginEdit(p);
                return onMouseMoved(where, buttons);
            }
            // Nothing was opened, so the release closes nothing.
            m_editProperties[0] = m_editProperties[1] = nullptr;
            return kMouseEventHandled;
        }
    }
    updateHover(where, buttons);
    return kMouseEventNotHandled;
}

int CEQDisplay::onMouseExited(CPoint&, const int& buttons) {
    // A drag keeps its band and read-out until the release.
    if ((buttons & (kLButton | kMButton | kRButton)) != 0)
        return kMouseEventHandled;
    // A point no ring or handle reaches.
    updateHover(CPoint(m_size.left - 1e6, m_size.top - 1e6), 0);
    return kMouseEventHandled;
}

int CEQDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    updateHover(where, buttons);
    if (!(buttons & kLButton) || m_activeBand < 0 || m_activeBand >= getBandCount())
        return kMouseEventHandled;
    Band& band = *m_bands[size_t(m_activeBand)];
    const double w = m_size.getWidth(), h = m_size.getHeight();
    if (m_dragKind == kDragHandle) {
        const double u = where.x - m_size.left - m_dragOffset.x;
        const double d = where.y - m_size.top;
        // Takes off the half pixel that gainToOffset adds on either side of the centre. With a
        // height of 200, a pointer at 49.5 gives 50 before the drag offset is subtracted.
        const double v = (d > h / 2.0 ? d - 0.5 : d + 0.5) - m_dragOffset.y;
        const float frequency = float(kFrequencyAxis.frequencyAt(u, w));
        const double clickY = m_clickPoint.y - m_size.top;
        // The height above the centre line, with the movement since the click cut to whole pixels.
        // With a height of 200, a click at 60.4 and v at 50.2, the terms are -10 and 60, so a is
        // 50 and the gain half the range.
        const double a = h / 2.0 - (int32_t(v - clickY) + int32_t(clickY));
        // Less than 2 pixels from the centre counts as exactly 0, which would be hard to hit by
        // hand. With a height of 200, a distance of 1 gives 0, while 2 gives a fiftieth of the
        // gain range.
        const float gain = std::fabs(a) < kSnapToZeroPixels ? 0.0f : float(kGainRange * a / (h / 2.0));
        // A repeated event at the same point writes nothing. Both parameters must exist, since a
        // handle drag sets them together.
        if (band.record.frequency && band.record.gain && !(where == m_lastPoint)) {
            setParameter(band.record.frequency, frequency);
            setParameter(band.record.gain, gain);
        }
    } else if (band.record.q && !(where == m_lastPoint)) {
        // Moving up raises Q by kQStep for each whole pixel, counted from the click point.
        const float value = std::clamp(m_qStart + int32_t(m_clickPoint.y - where.y) * kQStep, 0.0f, 1.0f);
        setParameterNormalized(band.record.q, value);
    }
    m_lastPoint = where;
    setDirty(true);
    return kMouseEventHandled;
}

int CEQDisplay::onMouseUp(CPoint& where, const int&) {
    // The gestures are closed before the active band is cleared, because that index shows whether
    // a press on a band came before. Null entries are skipped by endEdit.
    for (Nubra::ParameterProperty*& p : m_editProperties)
        if (m_activeBand >= 0)
            endEdit(p);
    m_activeBand = -1;
    // Released outside the view, the pointer is over no band, so the highlight and hint that the
    // drag kept are refreshed here.
    if (!m_size.pointInside(where))
        updateHover(where, 0);
    return kMouseEventNotHandled;
}

bool CEQDisplay::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (!getMouseEnabled() || !hitTest(where, buttons) || !getActive())
        return false;
    computeHandles();
    for (auto& band : m_bands) {
        Nubra::ParameterProperty* q = band->record.q;
        // The ring area includes the handle, so the wheel changes Q there too. The first matching
        // band with a Q takes the event.
        if (q == nullptr || !onRing(*band, where))
            continue;
        // At a distance of 1, Q goes from a normalized 0.5 to 0.55, or to 0.505 with Shift. Each
        // wheel event is a complete gesture of its own.
        const float step = (buttons & kShift) ? kFineWheelStep : kWheelStep;
        beginEdit(q);
        setParameterNormalized(q, q->getValueNormalized() + distance * step);
        endEdit(q);
        setDirty(true);
        updateHover(where, buttons);
        return true;
    }
    return false;
}

void CEQDisplay::showContextMenu(const CPoint& where) {
    if (m_menu == nullptr)
        return;
    computeHandles();
    int32_t found = -1;
    for (int32_t b = 0; b < getBandCount() && found < 0; ++b)
        if (onHandle(*m_bands[size_t(b)], where))
            found = b;
    const bool outer = isOuterBand(found);
    const BandRecord* record = found >= 0 ? &m_bands[size_t(found)]->record : nullptr;
    const int32_t currentType = record && record->type ? record->type->getValueInt() : -1;

    m_menu->setFrame(m_frame);
    m_menu->setStyle(kMenuStyle);
    m_menu->removeAllItems();
    m_menu->addEntry("Flip EQ around X Axis")->setTag(kMenuFlip);
    m_menu->appendSeparator();
    for (const MenuShape& shape : kMenuShapes) {
        // Shapes can be chosen only for the first and last band; on an inner band or beside the
        // handles the entries are disabled, and the flip stays available.
        int32_t flags = outer ? 0 : CMenuItem::kDisabled;
        if (outer && shape.type == currentType)
            flags |= CMenuItem::kChecked;
        m_menu->addEntry(shape.title, -1, flags)->setTag(shape.type);
    }
    CPoint at = where;
    // The menu is placed in frame coordinates, so the point is converted before its rectangle is
    // set.
    localToFrame(at);
    m_menu->setViewSize(CRect(at.x, at.y - 10.0, at.x, at.y), false);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this, record, outer](bool picked) {
        int32_t position = -1;
        if (picked)
            m_menu->getLastResult(position);
        if (CMenuItem* item = picked ? m_menu->getItemAt(position) : nullptr) {
            if (item->getTag() == kMenuFlip)
                flipBands();
            else if (record && outer && record->type) {
                beginEdit(record->type);
                setParameter(record->type, float(item->getTag()));
                endEdit(record->type);
            }
        }
        // Runs whether or not an entry was picked, so no band is left active after the menu.
        m_activeBand = -1;
    });
}

void CEQDisplay::drawBackground() {
    const double w = m_size.getWidth(), h = m_size.getHeight();
    m_background.setSize(uint32_t(std::max(1.0, w)), uint32_t(std::max(1.0, h)));
    CDrawContext* c = m_background.getDrawContext();
    if (c == nullptr)
        return;
    c->clearWithColor(CColor{0, 0, 0, 1});
    c->setLineWidth(1.0);
    c->setFrameColor(kGridColour);
    c->setFontColor(EditorPalette::kDimAccent);
    selectFont(c, 9.0, 1);
    const bool labelled = m_info.scaleLabels;
    const double rulerTop = labelled ? h - kFrequencyRowHeight : h;
    char text[32];
    for (float f : kGridFrequencies) {
        const double x = std::floor(frequencyToX(f, w)) + 0.5;
        c->drawLine(x, 0.0, x, rulerTop);
        if (!labelled)
            continue;
        std::snprintf(text, sizeof(text), "%d", int(f));
        // Half the text width plus 4 pixels. Boxes at the ends are pushed back inside, so the
        // outermost figures aren't cut off.
        const double half = c->getStringWidth(text) / 2.0 + 4.0;
        CRect box(x - half, std::floor(rulerTop) + 0.5, x + half, h);
        if (box.right > w)
            box.offset(w - box.right, 0.0);
        if (box.left < 0.0)
            box.offset(-box.left, 0.0);
        c->drawString(text, box, true, CDrawContext::kCenterText);
    }
    // The decibel labels stand in a column of their own at the left; the grid and the curves
    // begin right of it, so no line runs through a label.
    const int32_t half = int32_t(h / 2.0);
    m_gainLabels.clear();
    std::vector<double> gainLines;
    double column = 0.0;
    for (int32_t i = -3; i <= 3; ++i) {
        // The lines lie at quarters of half the height: with a half of 100 they are 25, 50 and 75
        // pixels from the centre.
        const int32_t step = int32_t(0.25 * half * std::abs(i));
        const double y = std::floor(double(i < 0 ? half + step : half - step)) + 0.5;
        gainLines.push_back(y);
        if (!labelled)
            continue;
        GainLabel label;
        // Each line is labelled 5 dB further from the centre. This matches the handles and curves
        // only if kGainRange is 20, a quarter of which is 5, so the range and these labels have to
        // change together.
        std::snprintf(label.text, sizeof(label.text), "%c%idB", i < 0 ? '-' : '+', 5 * std::abs(i));
        const double width = c->getStringWidth(label.text);
        label.box = CRect(kGainLabelLeft, y - 6.0, kGainLabelLeft + width, y + 6.0);
        column = std::max(column, label.box.right + kGainLabelGap);
        m_gainLabels.push_back(label);
    }
    // Known only once all labels are measured, which is why the lines are gathered first and drawn
    // afterwards. Without labels it is 0 and the plot starts at the view's left edge.
    m_plotLeft = column;
    for (const double y : gainLines)
        c->drawLine(m_plotLeft, y, w, y);
    for (const GainLabel& label : m_gainLabels)
        c->drawString(label.text, label.box, true, CDrawContext::kLeftText);
}

CRect CEQDisplay::plotArea() const {
    const double bottom = m_info.scaleLabels ? m_size.bottom - kFrequencyRowHeight : m_size.bottom;
    return CRect(m_size.left + m_plotLeft, m_size.top, m_size.right, bottom);
}

void CEQDisplay::draw(CDrawContext* context) {
    applyPendingChanges();
    if (context == nullptr)
        return;
    // The background has to be drawn before the clip below is set, because drawBackground works
    // out the label column that plotArea reads.
    if (m_backgroundPending) {
        drawBackground();
        m_backgroundPending = false;
    }
    m_background.draw(context, m_size, CPoint());
    // The curves run over the whole axis but show only right of the label column.
    CRect oldClip = context->getClipRect();
    // The clip is kept in the canvas's coordinates, and set in the view's.
    const CPoint offset = context->getOffset();
    oldClip.offset(-offset.x, -offset.y);
    CRect clip = plotArea();
    // Intersecting with the previous clip keeps the curves out of areas that the caller had
    // already excluded.
    clip.bound(oldClip);
    context->setClipRect(clip);
    m_modulatedPlot.draw(context, m_size, kModulatedColour, kModulatedFill, 2.0);
    m_plainPlot.draw(context, m_size, EditorPalette::kCurve, kCurveFill, 2.0);
    // The old clip returns before the handles, numbers and read-out are drawn, as these may reach
    // beyond the plot area.
    context->setClipRect(oldClip);

    computeHandles();
    char text[16];
    for (int32_t b = 0; b < getBandCount(); ++b) {
        const Band& band = *m_bands[size_t(b)];
        const CRect ring(band.handle.left - kRingDrawGrow, band.handle.top - kRingDrawGrow,
                         band.handle.right + kRingDrawGrow, band.handle.bottom + kRingDrawGrow);
        const bool ringLit = m_hoveredBand == b && m_hoverState == kHoverRing;
        const bool handleLit = m_hoveredBand == b && m_hoverState == kHoverHandle;
        context->setFrameColor(EditorPalette::dim(uint8_t(ringLit ? 255 : 128)));
        context->setLineWidth(0.5);
        context->drawArc(ring, 125.0f, 290.0f, CDrawContext::kDrawStroked);
        // The thick arc shows Q as a share of the thin 290-degree track, so a value of 0.5 sweeps
        // 145 degrees. A negative result is turned into the matching positive angle.
        float sweep = (band.record.q ? band.record.q->getValue() : 0.0f) * 290.0f;
        if (sweep < 0.0f)
            sweep += 360.0f;
        context->setLineWidth(3.0);
        context->drawArc(ring, 125.0f, sweep, CDrawContext::kDrawStroked);
        context->setFillColor(EditorPalette::dim(uint8_t(handleLit ? 255 : 128)));
        context->drawEllipse(band.handle, CDrawContext::kDrawFilled);
        // Numbers start at 1 and stop at 9, so a label is a single digit.
        if (b < 9) {
            std::snprintf(text, sizeof(text), "%d", b + 1);
            selectFont(context, 8.0, 0);
            context->setFontColor(EditorPalette::kAccent);
            context->drawString(text, band.label, true, CDrawContext::kCenterText);
        }
    }
    drawTooltip(context);
    setDirty(false);
}

void CEQDisplay::drawTooltip(CDrawContext* context) {
    // Emptied first, so that it stays empty on the early returns and tells that no read-out is
    // shown.
    m_readoutRect = CRect();
    if (m_tooltipBand < 0 || m_tooltipBand >= getBandCount())
        return;
    const Band& band = *m_bands[size_t(m_tooltipBand)];
    const double hx = band.handle.left, hy = band.handle.top;
    const double gx = std::floor(hx + 5.0) + 0.5, gy = std::floor(hy + 5.0) + 0.5;
    context->setLineWidth(1.0);
    context->setFrameColor(kGuideColour);
    context->drawLine(gx, gy, m_size.left + m_plotLeft, gy);
    context->drawLine(gx, gy, gx, m_size.bottom);
    selectFont(context, kReadoutFontSize, 0);
    // Moves the text left when fewer than 70 pixels remain right of the handle's left edge. With
    // the view ending at 400 and the handle at 350, the shift is 20 and the text starts at 345
    // instead of 365.
    const double shift = std::max(0, int32_t(70.0 - m_size.right + hx));
    struct Line {
        Nubra::ParameterProperty* property;
        double top, bottom;
        char text[kHintTextSize];
    };
    Line lines[] = {{band.record.frequency, hy - 16.0, hy, {}},
                    {band.record.gain, hy, hy + 38.0, {}},
                    {m_tooltipWithQ ? band.record.q : nullptr, hy, hy + 54.0, {}}};
    // The values stand on a plate of their own: the curves and handles run right through the
    // place beside a handle, and a value's first digit read as part of a line.
    const double left = hx + 15.0 - shift;
    CRect letters;
    for (Line& line : lines) {
        if (line.property == nullptr)
            continue;
        Nubra::formatParameterValue(line.property, line.text, sizeof(line.text), true, true, false);
        const double middle = (line.top + line.bottom) / 2.0;
        const CRect ink(left, middle - kReadoutFontSize / 2.0 - 1.0, left + context->getStringWidth(line.text),
                        middle + kReadoutFontSize / 2.0 + 1.0);
        // The first line's box starts the union. Joining it with the empty rectangle would stretch
        // the plate to the origin.
        letters = letters.isEmpty() ? ink
                                    : CRect(std::min(letters.left, ink.left), std::min(letters.top, ink.top),
                                            std::max(letters.right, ink.right), std::max(letters.bottom, ink.bottom));
    }
    if (letters.isEmpty())
        return;
    m_readoutRect = letters;
    const CRect plate(letters.left - kReadoutMargin, letters.top - kReadoutMargin, letters.right + kReadoutMargin,
                      letters.bottom + kReadoutMargin);
    context->setFillColor(kReadoutPlate);
    context->drawRect(plate, CDrawContext::kDrawFilled);
    context->setFontColor(readoutColour);
    // A second pass, because the plate's size depends on all the lines and it has to be painted
    // before the text it lies under.
    for (const Line& line : lines)
        if (line.property != nullptr)
            context->drawString(line.text, CRect(left, line.top, hx + 100.0 - shift, line.bottom), true,
                                CDrawContext::kLeftText);
}

} // namespace Tovik
