// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/loop_display.h"

#include "content/samples/sample.h"
#include "dsp/modulation/modulation_oscillator.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/canvas_image.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/views/draw_helpers.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tovik {

namespace {

// Per-pad parameter rows of layer A, by role; layer B's are their padLayerRow counterparts.
constexpr int32_t kRoleIds[CLoopDisplay::kRoleCount] = {PadParam::kSampleAOffset,    PadParam::kSampleALoopStart,
                                                        PadParam::kSampleALoopEnd,   PadParam::kSampleALoopEnable,
                                                        PadParam::kSampleASEnd,      PadParam::kSampleAReverse,
                                                        PadParam::kSampleALoopLink,  PadParam::kSampleALoopMode,
                                                        PadParam::kSampleALoopXFade, PadParam::kSampleALoopXFadeCRV};
// The first of the eight loop parameters that copy and paste carry (loop on/off .. loop link).
constexpr int32_t kFirstLoopSettingId = PadParam::kSampleALoopEnable;
// Copy and paste walk the parameter ids one by one from the first, so the eight must stay
// consecutive. A row added to or taken from the table between the two ends stops the build here
// instead of shifting values into the wrong parameters.
static_assert(kFirstLoopSettingId + CLoopDisplay::kLoopSettingCount - 1 == PadParam::kSampleALoopLink);

// Milliseconds that dragMarker keeps between the loop's two ends while they are not linked.
constexpr double kMinLoopGap = 1.0;
// How near, in pixels to either side, a marker dragged with Alt must come to a ruler position to
// jump to it.
constexpr double kRulerSnapPixels = 10.0;

constexpr int32_t kMenuCopy = 0x6C637079;   // 'lcpy'
constexpr int32_t kMenuPaste = 0x6C707374;  // 'lpst'
constexpr int32_t kMenuNoLoop = 0x6E6F6C70; // 'nolp'

// The ruler's note lengths: types 3 .. 8 of noteLengthToMs.
struct RulerTick {
    unsigned type;
    const char* label;
};
// Ordered from the longest note to the shortest, and drawRuler and dragMarker both lean on that:
// earlier entries get their names placed first and win when two ticks lie within snapping
// distance. Entry i fills ruler slot i + 1, since slot 0 is the ruler's origin.
constexpr RulerTick kRulerTicks[] = {{3, "1/1"}, {4, "1/2"}, {5, "1/4"}, {6, "1/8"}, {7, "1/16"}, {8, "1/32"}};

constexpr CColor kLine = EditorPalette::dim(120);
constexpr CColor kRulerHover = EditorPalette::dim(20);
constexpr CColor kFadeOut{190, 190, 0, 64};
constexpr CColor kFadeIn{0, 190, 190, 64};
constexpr CColor kFadeStroke{190, 190, 0, 128};
// Marks the stretch ahead of the loop start when it is shorter than the cross-fade; kFadeRoom
// marks it when the fade fits.
constexpr CColor kFadeShort{255, 0, 0, 64};
constexpr CColor kFadeRoom{164, 164, 0, 64};

const char* const kMarkerLabels[CLoopDisplay::kMarkerCount] = {"Sample Start", "Loop Start", "Loop End", "Sample End"};

void selectFont(CDrawContext* context, double size) {
    int style = 0;
    context->setFont(editorFontDesc(), size, style);
}

// Moves a coordinate to the middle of its pixel, so that a thin line fills one row instead of
// smearing over two: 7.2 and 7.9 both give 7.5.
double snapped(double v) {
    return std::floor(v) + 0.5;
}

} // namespace

// --- construction ---------------------------------------------------------------------------

CLoopDisplay::Clipboard& CLoopDisplay::clipboard() {
    // One board shared by every loop display, so settings copied from one pad or layer can be
    // pasted into another, also through a different display object.
    static Clipboard board;
    return board;
}

bool CLoopDisplay::hasCopiedLoopSettings() {
    return clipboard().filled;
}

CLoopDisplay::CLoopDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                           CScrollBar* scrollBar, int32_t layer)
    : CWaveformDisplay(size, controller, renderer, scrollBar,
                       Layout{"LOOP",
                              layer == 0   ? "_0"
                              : layer == 1 ? "_1"
                                           : "",
                              kRoleCount, kMarkerCount, layer}) {
    buildBitmaps();
    m_menu = new COptionMenu(CRect(), nullptr, 0);
    computeWave();
    attach();
}

// Only the base's state is copied. The hatch, the menu and the reference to the lock bitmap are
// made anew, because each display releases its own in its destructor; the find-zero property is
// not taken over and has to be set on the copy.
CLoopDisplay::CLoopDisplay(const CLoopDisplay& other) : CWaveformDisplay(other) {
    buildBitmaps();
    m_menu = new COptionMenu(CRect(), nullptr, 0);
    computeWave();
    attach();
}

CLoopDisplay::~CLoopDisplay() {
    // The property may outlive the display and would go on notifying a destroyed listener.
    if (m_findZeroProperty)
        m_findZeroProperty->removeListener(this);
    if (m_menu)
        m_menu->release();
    if (m_lock)
        m_lock->release();
}

void CLoopDisplay::buildBitmaps() {
    m_hatch.setSize(10, 10);
    if (CDrawContext* c = m_hatch.getDrawContext()) {
        c->clearWithColor(EditorPalette::dim(5));
        c->setLineWidth(4.0);
        c->setFrameColor(EditorPalette::dim(20));
        // Two parallel diagonals, y = x - 5 and y = x + 5, set one tile height apart. The first
        // leaves the tile on the right at y = 5, just where the second enters the next tile on the
        // left, so the stripes run on without a seam.
        c->drawLine(0, -5, 20, 15);
        c->drawLine(-10, -5, 10, 15);
    }
    // The canvas blends patterns as premultiplied colours; the hatch keeps its own faint alpha
    // so the waveform under the loop region shows through it.
    premultiplyImage(m_hatch.getImage());
    if (CBitmap* lock = getSharedBitmap("pages/loop/lock.png")) {
        m_lock = lock;
        // Takes a reference of the display's own to the shared bitmap; the destructor's release
        // gives it back.
        m_lock->remember();
    }
}

bool CLoopDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CLoopDisplay") || CWaveformDisplay::isTypeOf(className);
}

// --- binding ---------------------------------------------------------------------------------

int32_t CLoopDisplay::roleParameterId(int32_t role) const {
    return padLayerRow(kRoleIds[role], m_layer);
}

void CLoopDisplay::setFindZeroProperty(Nubra::ParameterProperty* property) {
    // The old property is left before the new one is stored, so the display listens to one at
    // most. Null just detaches.
    if (m_findZeroProperty)
        m_findZeroProperty->removeListener(this);
    m_findZeroProperty = property;
    if (property)
        property->addListener(this, false);
}

void CLoopDisplay::padLoadEnd(int pad) {
    // Loads into other pads leave this display alone. For its own pad the zoom is reset as well,
    // since the old zoom and scroll were chosen for the sample that was there before.
    if (pad != m_pad)
        return;
    padChanged(pad);
    resetZoom();
}

bool CLoopDisplay::affectsPreviews(const Nubra::ParameterProperty* property) const {
    // Reversing changes the waveform picture itself; the other bound parameters only move or
    // restyle what is drawn over it.
    return property == m_bound[kReverse];
}

bool CLoopDisplay::ownParameterChanged(Nubra::ParameterProperty* property) {
    if (property != m_findZeroProperty)
        return false;
    // The setting lives outside the display and is written through a pointer, which may be null;
    // the redraw and the return value do not depend on it.
    if (m_findZero)
        *m_findZero = property->getValue();
    return true;
}

void CLoopDisplay::setVisible(bool visible) {
    if (m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    CView::setVisible(visible);
}

// --- axis, zoom and scroll -------------------------------------------------------------------

float CLoopDisplay::getRulerOffset() const {
    // One offset for each pad, in milliseconds from the start of the sample. Without the array the
    // ruler starts at 0 and cannot be dragged.
    return m_scaleOffset ? m_scaleOffset[m_pad] : 0.0f;
}

CWaveformAxis CLoopDisplay::axis() const {
    CWaveformAxis a;
    a.length = a.total = m_length;
    a.zoom = getZoom();
    a.scroll = getScroll();
    return a;
}

double CLoopDisplay::scrollContentSize(float zoom) const {
    // Zoom is the visible fraction of the sample, so the content grows as it shrinks: a 300 pixel
    // bar at zoom 0.25 stands for 1200 pixels of content, of which a quarter shows. Zoom must not
    // be 0.
    const double bar = m_scrollBar ? m_scrollBar->getViewSize().getWidth() : 0.0;
    return bar / zoom;
}

void CLoopDisplay::waveChanged() {
    // The ruler is whatever strip remains between the waveform's bottom and the view's, so it has
    // to follow each change of the waveform's rectangle.
    m_ruler = CRect(m_wave.left, m_wave.bottom, m_wave.right, m_size.bottom);
}

// --- markers ---------------------------------------------------------------------------------

Nubra::ParameterProperty* CLoopDisplay::markerProperty(int32_t marker) const {
    static constexpr int32_t kMarkerRoles[kMarkerCount] = {kSampleStart, kLoopStart, kLoopEnd, kSampleEnd};
    // Markers are numbered apart from parameter roles, hence the table. An index out of range,
    // such as the -1 of m_dragged when nothing is dragged, gives null, as does an unbound
    // parameter.
    return marker >= 0 && marker < kMarkerCount ? m_bound[kMarkerRoles[marker]] : nullptr;
}

// Parameters hold a fraction of the sample's length, and the result is in milliseconds: 0.25 of a
// 2000 ms sample is 500. An unbound marker stands at 0. Only the loop markers are held within the
// sample here.
double CLoopDisplay::getMarkerTime(int32_t marker) const {
    const Nubra::ParameterProperty* p = markerProperty(marker);
    const double t = (p ? p->getValue() : 0.0) * m_length;
    if (marker == kLoopStartMarker || marker == kLoopEndMarker)
        return std::clamp(t, 0.0, m_length);
    return t;
}

// Tests the marker's handle and a strip 4 pixels wide along its line. The sample markers' handles
// are centred on the line, but the loop's point inwards, the start's to the right near the top and
// the end's to the left near the bottom, so both stay within reach when the loop is very short.
// These boxes must follow the triangles in drawMarker.
bool CLoopDisplay::markerHit(int32_t marker, const CPoint& where) const {
    const double x = timeToX(getMarkerTime(marker)) - m_wave.left;
    const double px = where.x - m_size.left, py = where.y - m_size.top;
    const double h = m_size.getHeight();
    CRect handle;
    switch (marker) {
    case kSampleStartMarker:
        handle = CRect(x - 7, -10, x + 7, 10);
        break;
    case kLoopStartMarker:
        handle = CRect(x, 10, x + 7, 20);
        break;
    case kLoopEndMarker:
        handle = CRect(x - 7, h - 30, x, h - 20);
        break;
    default:
        handle = CRect(x - 7, h - 20, x + 7, h - 10);
        break;
    }
    const CRect line(x - 2, 0, x + 2, h - 20);
    const CPoint p(px, py);
    return handle.pointInside(p) || line.pointInside(p);
}

// Turns the pointer into a new marker value in a fixed order: zero crossing, smallest loop length,
// ruler tick, then the clamp against the partner marker. The clamp comes last because any earlier
// step can carry the marker past its partner.
void CLoopDisplay::dragMarker(const CPoint& where, int buttons) {
    double t = xToTime(where.x);
    if (snapsToZero(buttons) && m_controller) {
        const ISample* sample = m_controller->getCurrentPadSample(m_layer);
        // The number of sample frames in view, which goes to the zero-crossing search: 2000 ms at
        // 44100 Hz and zoom 0.5 give 44100 frames.
        const double visible = m_sampleRate * 0.001 * m_length * getZoom();
        const int32_t frame = zeroCrossingFrame(sample, t, visible, ZeroSearch::nearestFirst);
        // Frames back to milliseconds: frame 22050 at 44100 Hz is 500 ms.
        t = frame / double(m_sampleRate) * 1000.0;
    }
    const bool linked = m_bound[kLoopLink] && m_bound[kLoopLink]->getValueBool();
    // The dragged end gives way, never the other one: with the loop end at 500 ms, a start dragged
    // to 499.6 is put at 499. Linked loops skip this, and only the order clamp further down
    // applies to them.
    if (m_dragged == kLoopStartMarker && !linked) {
        const double end = getMarkerTime(kLoopEndMarker);
        if (end - t < kMinLoopGap)
            t = end - kMinLoopGap;
    } else if (m_dragged == kLoopEndMarker && !linked) {
        const double start = getMarkerTime(kLoopStartMarker);
        if (t - start < kMinLoopGap)
            t = start + kMinLoopGap;
    }
    // Needs exactly the left button with Alt; a further modifier turns the ruler snap off. It
    // follows the gap check, so the tick's time is kept as it is unless the order clamp moves it.
    if (buttons == (kLButton | kAlt)) {
        const double px = timeToX(t) - m_wave.left;
        // Compares with the positions stored by the last drawRuler, which like px count from the
        // waveform's left edge. The first one close enough wins, so the origin and the longer
        // notes go before the shorter.
        for (int32_t i = 0; i < kRulerPositions; ++i)
            if (std::fabs(px - m_rulerX[i]) < kRulerSnapPixels) {
                t = m_rulerTime[i];
                break;
            }
    }
    float v = float(std::clamp(t / m_length, 0.0, 1.0));
    // Values are compared as normalized fractions, like v. A missing partner reads as 0, which
    // does nothing as a lower limit but would pin the marker to the sample's start as an upper
    // one; that is why the two std::min cases check for the parameter first.
    const auto partner = [this](int32_t role) { return m_bound[role] ? m_bound[role]->getValueNormalized() : 0.0f; };
    switch (m_dragged) {
    case kSampleStartMarker:
        if (m_bound[kSampleEnd])
            v = std::min(v, partner(kSampleEnd));
        break;
    case kSampleEndMarker:
        v = std::max(v, partner(kSampleStart));
        break;
    case kLoopStartMarker:
        if (m_bound[kLoopEnd])
            v = std::min(v, partner(kLoopEnd));
        break;
    default:
        v = std::max(v, partner(kLoopStart));
        break;
    }
    setParameter(markerProperty(m_dragged), v);
}

double CLoopDisplay::getRulerTickTime(int32_t index) const {
    return index >= 0 && index < kRulerPositions ? m_rulerTime[index] : 0.0;
}

// --- mouse -----------------------------------------------------------------------------------

int CLoopDisplay::onMouseDown(CPoint& where, const int& buttons) {
    // Brings the waveform's rectangle up to date before any hit test or pixel conversion uses it.
    computeWave();
    if (buttons & kRButton) {
        showContextMenu();
        return kMouseEventHandledNoTracking;
    }
    m_pressPoint = where;
    if ((buttons & kLButton) && (buttons & kShift)) {
        beginZoomDrag(where);
        // Runs one step at once, so the zoom drag is set up by beginZoomDrag before its first move
        // is handled.
        onMouseMoved(where, buttons);
        return kMouseEventHandled;
    }
    // Drags begin with the plain left button alone. Alt is read later, by dragMarker, from the
    // buttons of each move.
    if (buttons != kLButton)
        return kMouseEventHandled;
    // The first marker hit wins, so where several lie on top of one another the lowest index is
    // taken. The names of the loop markers can be grabbed too, at the places where they were last
    // drawn; those of the sample markers cannot.
    for (int32_t i = 0; i < kMarkerCount; ++i) {
        const bool onLabel = (i == kLoopStartMarker || i == kLoopEndMarker) && m_labels[i].pointInside(where);
        if (markerHit(i, where) || onLabel) {
            m_dragged = i;
            setCursor(kCursorHorizontal);
            // Opens the edit gesture that onMouseUp closes for the same marker, so that the whole
            // drag counts as one change.
            if (m_frame)
                m_frame->beginEdit(markerProperty(i));
            // A point no pointer can reach, so the first move event always differs from it and is
            // acted on, even one at the very place of the press.
            m_lastMouse = CPoint(-1e9, -1e9);
            return kMouseEventHandled;
        }
    }
    const bool linked = m_bound[kLoopLink] && m_bound[kLoopLink]->getValueBool();
    // Reached only when no marker was hit, so the markers keep priority over the lock. The handle
    // is an empty rectangle unless the last draw showed the lock.
    if (linked && m_lockHandle.pointInside(where) && m_bound[kLoopStart] && m_bound[kLoopEnd]) {
        m_loopMoveDrag = true;
        // Each move is worked out from these values and the press point, not from the previous
        // move, so rounding cannot build up and the loop keeps its length.
        m_loopMoveStart = m_bound[kLoopStart]->getValue();
        m_loopMoveLength = m_bound[kLoopEnd]->getValue() - m_loopMoveStart;
        if (m_frame) {
            m_frame->beginEdit(m_bound[kLoopStart]);
            m_frame->beginEdit(m_bound[kLoopEnd]);
        }
        return kMouseEventHandled;
    }
    m_lastMouse = where;
    if (m_ruler.pointInside(where)) {
        m_rulerDrag = true;
        // With m_lastMouse at the same point this shifts nothing, but it marks the view dirty, so
        // the ruler shows its pressed look before the pointer moves.
        onMouseMoved(where, buttons);
        return kMouseEventHandled;
    }
    m_waveDrag = true;
    return kMouseEventHandled;
}

int CLoopDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    computeWave();
    const double width = m_wave.getWidth();
    if (m_zoomDrag) {
        stepZoomDrag(where, buttons);
        return kMouseEventHandled;
    }
    if (m_dragged >= 0) {
        // Move events without any movement are dropped, so a resting pointer does not set the
        // parameter again.
        if (!(where == m_lastMouse))
            dragMarker(where, buttons);
        m_lastMouse = where;
    } else if (m_loopMoveDrag) {
        const double pixels = std::trunc(where.x - m_pressPoint.x);
        // Whole pixels become a fraction of the sample: 30 pixels on a waveform 600 wide at zoom
        // 0.5 are 0.05 of the view and 0.025 of the sample. The start stops at 0, and the end
        // follows at the stored length.
        float start = std::max(0.0f, float(m_loopMoveStart + pixels / width * getZoom()));
        float end = start + m_loopMoveLength;
        // At the right end both values move back by the overshoot, which keeps the length: a start
        // of 0.8 with length 0.3 would end at 1.1, so the loop becomes 0.7 to 1.0.
        if (end > 1.0f) {
            start -= end - 1.0f;
            end = 1.0f;
        }
        setParameter(m_bound[kLoopStart], start);
        setParameter(m_bound[kLoopEnd], end);
        return kMouseEventHandled;
    } else if (m_rulerDrag) {
        if (m_scaleOffset) {
            // Moves the origin by the step since the last event: 60 of 600 pixels with 1000 ms in
            // view are 100 ms. The origin cannot go below the sample's start; its new place takes
            // effect when drawRuler next runs.
            const double moved = (where.x - m_lastMouse.x) / width * span();
            m_scaleOffset[m_pad] = float(std::max(0.0, m_scaleOffset[m_pad] + moved));
        }
        m_lastMouse = where;
        setDirty(true);
    } else if (m_waveDrag) {
        scrollWithWave(where, buttons);
    } else {
        const bool rulerHover = m_ruler.pointInside(where);
        const int32_t hovered = markerAt(where);
        // Plain pointer movement asks for a redraw only when the hover state changes, not at every
        // event.
        if (rulerHover != m_rulerHover || hovered != m_hovered) {
            m_rulerHover = rulerHover;
            m_hovered = hovered;
            setDirty(true);
        }
    }
    const bool resize = m_hovered >= 0 || m_dragged >= 0 || (m_waveDrag && buttons == kLButton);
    setCursor(resize ? kCursorHorizontal : kCursorArrow);
    return kMouseEventHandled;
}

int CLoopDisplay::onMouseUp(CPoint&, const int&) {
    setCursor(kCursorArrow);
    if (m_frame) {
        // The gestures are closed before the flags below are cleared, since m_dragged still names
        // the marker whose property was opened.
        if (m_dragged >= 0)
            m_frame->endEdit(markerProperty(m_dragged));
        if (m_loopMoveDrag) {
            m_frame->endEdit(m_bound[kLoopStart]);
            m_frame->endEdit(m_bound[kLoopEnd]);
        }
    }
    m_dragged = -1;
    m_loopMoveDrag = m_rulerDrag = m_waveDrag = m_zoomDrag = false;
    setDirty(true);
    return kMouseEventHandled;
}

int CLoopDisplay::onMouseExited(CPoint&, const int&) {
    m_hovered = -1;
    m_rulerHover = false;
    setDirty(true);
    return kMouseEventHandled;
}

// Offers copy, paste and the switch for loop information on load. The entries are rebuilt at each
// opening because their enabled and checked states depend on the current sample, the clipboard and
// the controller.
void CLoopDisplay::showContextMenu() {
    if (m_menu == nullptr || m_controller == nullptr)
        return;
    // The layer shown for the current pad decides, not m_layer. It is captured by value below, so
    // a choice applies to the layer that was shown when the menu opened.
    const int32_t layer = m_controller->getShownLayer(m_controller->getCurrentPad());
    const bool hasSample = m_controller->getCurrentPadSample(layer) != nullptr;
    m_menu->setFrame(m_frame);
    m_menu->setStyle(COptionMenu::kCheckStyle);
    m_menu->removeAllItems();
    m_menu->addEntry("copy loop settings", -1, hasSample ? 0 : CMenuItem::kDisabled)->setTag(kMenuCopy);
    m_menu->addEntry("paste loop settings", -1, hasSample && clipboard().filled ? 0 : CMenuItem::kDisabled)
        ->setTag(kMenuPaste);
    m_menu->appendSeparator();
    m_menu
        ->addEntry("ignore Sample Loop information on sample load", -1,
                   m_controller->isIgnoreSampleLoopInfo() ? CMenuItem::kChecked : 0)
        ->setTag(kMenuNoLoop);
    if (m_frame) {
        CPoint at;
        m_frame->getCurrentMouseLocation(at);
        // An empty rectangle at the pointer, so the menu opens there and not at a control's edge.
        m_menu->setViewSize(CRect(at.x, at.y, at.x, at.y), false);
    }
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this, layer](bool picked) {
        if (!picked)
            return;
        int32_t position = -1;
        m_menu->getLastResult(position);
        const CMenuItem* item = m_menu->getItemAt(position);
        // A disabled entry is turned away here as well, so a paste cannot run before anything was
        // copied.
        if (item == nullptr || (item->getFlags() & CMenuItem::kDisabled))
            return;
        const int32_t first = padLayerRow(kFirstLoopSettingId, layer);
        switch (item->getTag()) {
        case kMenuCopy:
            for (int32_t i = 0; i < kLoopSettingCount; ++i) {
                const Nubra::ParameterProperty* p = m_controller->getCurrentPadParameter(first + i);
                // A missing parameter stores 0 rather than being skipped, so slot i always belongs
                // to parameter first + i.
                clipboard().values[i] = p ? p->getValue() : 0.0f;
            }
            clipboard().filled = true;
            break;
        case kMenuPaste:
            pasteLoopSettings(first);
            break;
        case kMenuNoLoop:
            m_controller->setIgnoreSampleLoopInfo(!m_controller->isIgnoreSampleLoopInfo());
            break;
        default:
            break;
        }
    });
}

void CLoopDisplay::pasteLoopSettings(int32_t first) {
    // One undo step holds all eight values before and after, so the paste is set past the edit
    // gestures, each of which would record a step of its own. Every value is read before any is
    // set, and the after values are read back as the parameters keep them.
    std::array<Nubra::ParameterProperty*, kLoopSettingCount> parameters{};
    std::array<int32_t, kLoopSettingCount> indices{};
    std::array<float, kLoopSettingCount> before{}, after{};
    int32_t count = 0;
    for (int32_t i = 0; i < kLoopSettingCount; ++i) {
        Nubra::ParameterProperty* p = m_controller->getCurrentPadParameter(first + i);
        if (p == nullptr)
            continue;
        // The arrays are packed: a missing parameter leaves no gap, so k can fall behind i, and
        // indices keeps the id. If first + 2 is missing, entry 2 holds first + 3 and, as 3 is its
        // distance from first, takes clipboard slot 3.
        const auto k = std::size_t(count++);
        parameters[k] = p;
        indices[k] = first + i;
        before[k] = p->getValue();
    }
    for (int32_t k = 0; k < count; ++k)
        parameters[std::size_t(k)]->setValue(clipboard().values[std::size_t(indices[std::size_t(k)] - first)]);
    for (int32_t k = 0; k < count; ++k)
        after[std::size_t(k)] = parameters[std::size_t(k)]->getValue();
    // Without any parameter there is nothing to undo and no step is recorded. Note the order of
    // the arguments: the after values come before the before values.
    if (count > 0)
        m_controller->recordParameterValuesUndo(kPasteStepName, m_controller->getCurrentPad(), indices.data(),
                                                after.data(), before.data(), count);
}

// --- timer and custom control ------------------------------------------------------------------

void CLoopDisplay::playStateMoved() {
    // A display that is not visible skips the polling.
    if (!isVisibleInParents() || m_controller == nullptr || m_controller->getEditorData() == nullptr)
        return;
    IEditorDataInterface* data = m_controller->getEditorData();
    const float frames = data->getLayerPlayPosition(m_pad, m_layer);
    int start = -1, end = -1;
    data->getLayerLoopRange(m_pad, m_layer, &start, &end);
    const float pitch = data->getModulatedPitchFactor(m_pad, m_layer);
    // The engine reports frames, while the time axis runs in milliseconds.
    const float position = frames / m_sampleRate * 1000.0f;
    // Redraws only when something shown has changed. The pitch factor counts as well, because it
    // stretches the ruler's note lengths.
    if (position != m_playPosition || start != m_voiceLoopStart || end != m_voiceLoopEnd || pitch != m_pitchFactor) {
        m_playPosition = position;
        m_voiceLoopStart = start;
        m_voiceLoopEnd = end;
        m_pitchFactor = pitch;
        setDirty(true);
    }
}

// Draws the four markers again on top of whatever is already there, clipped to this view.
void CLoopDisplay::drawHighlight(CDrawContext* context) {
    if (context == nullptr)
        return;
    const CRect saved = context->getClipRect();
    CRect clip = m_size;
    CRect current = saved;
    // Moves the clip into the coordinates used for drawing, so it can be intersected with m_size.
    // The same shifted rectangle, not the saved one, is handed back at the end, as setClipRect is
    // used with these coordinates throughout.
    current.offset(-context->getOffset().x, -context->getOffset().y);
    clip.bound(current);
    context->setClipRect(clip);
    computeWave();
    for (const int32_t marker : {kSampleStartMarker, kSampleEndMarker, kLoopStartMarker, kLoopEndMarker})
        drawMarker(context, marker, getMarkerTime(marker), false);
    context->setClipRect(current);
}

// --- drawing ---------------------------------------------------------------------------------

void CLoopDisplay::draw(CDrawContext* context) {
    computeWave();
    if (context == nullptr)
        return;
    if (m_renderer) {
        m_renderer->setDisplayMode(1);
        // The waveform goes first, as everything after it is laid over it.
        m_renderer->drawPreview(context, m_wave, getViewOffset(), span(), 0.0);
    }
    if (m_controller)
        m_tempo = m_controller->getTempo();
    if (m_rulerDrag || m_rulerHover) {
        context->setFillColor(m_rulerDrag ? kLine : kRulerHover);
        context->drawRect(m_ruler, CDrawContext::kDrawFilled);
    }
    context->setFrameColor(kLine);
    context->setLineWidth(0.5);
    const double centre = snapped(m_wave.top + m_wave.getHeight() / 2.0);
    context->drawLine(m_wave.left, centre, m_wave.right, centre);
    drawRuler(context);

    if (m_bound[kLoopMode] && m_bound[kLoopMode]->getValueInt() == kLoopModeCrossFade)
        drawCrossFade(context);

    const double loopStart = getMarkerTime(kLoopStartMarker), loopEnd = getMarkerTime(kLoopEndMarker);
    // Leaves the lowest 10 pixels free, where the ruler's ticks stand. The lock is placed from
    // this rectangle too.
    m_loopRegion = CRect(timeToX(loopStart), m_wave.top, timeToX(loopEnd), m_wave.bottom - 10.0);
    if (CVectorCanvas* canvas = context->getCanvas(); canvas && m_loopRegion.right > m_loopRegion.left) {
        canvas->setPatternImage(m_hatch.getImage());
        canvas->setPatternFill(1);
        context->setFillColor(kColorWhite);
        context->drawRect(m_loopRegion, CDrawContext::kDrawFilled);
        // Pattern filling must be off again here, or the fills that follow, starting with the
        // marker triangles, would be hatched.
        canvas->setPatternFill(0);
    }
    drawMarker(context, kLoopStartMarker, loopStart, false);
    drawMarker(context, kLoopEndMarker, loopEnd, false);

    // Emptied at every draw, so that once the link is off no invisible lock can be grabbed.
    m_lockHandle = CRect();
    if (m_lock && m_bound[kLoopLink] && m_bound[kLoopLink]->getValueBool()) {
        const double half = m_loopRegion.getWidth() / 2.0;
        const double b = m_lock->getWidth();
        // The lock takes half the loop's width, but no more than its own size and no less than a
        // quarter of it. With a bitmap 32 wide, a half of 50 gives 32, a half of 16 gives 16, and
        // a half of 4 gives the minimum of 8; the height shrinks by the same ratio.
        const double r = std::min(half / b, 1.0);
        const double w = r < 0.25 ? std::floor(b * 0.25) : (half > b ? b : half);
        const double h = std::max(r, 0.25) * m_lock->getHeight();
        const double cx = m_loopRegion.left + half;
        m_lockHandle = CRect(cx - w / 2, m_wave.top + 20.0, cx + w / 2, m_wave.top + 20.0 + h);
        m_lock->drawStretched(context, CRect(0, 0, b, m_lock->getHeight()), m_lockHandle);
    }
    // The loop the sounding voice reports can differ from the parameters, so it is drawn as a
    // second, fainter pair. Its ends come in frames and are converted to milliseconds.
    if (hasVoiceLoop()) {
        drawMarker(context, kLoopStartMarker, m_voiceLoopStart / double(m_sampleRate) * 1000.0, true);
        drawMarker(context, kLoopEndMarker, m_voiceLoopEnd / double(m_sampleRate) * 1000.0, true);
    }
    // The sample markers come after the loop's, so they lie on top where they meet.
    drawMarker(context, kSampleStartMarker, getMarkerTime(kSampleStartMarker), false);
    drawMarker(context, kSampleEndMarker, getMarkerTime(kSampleEndMarker), false);
    if (m_playPosition > 0.0f) {
        const double x = timeToX(m_playPosition);
        context->setLineWidth(2.0);
        context->setFrameColor(EditorPalette::kAccent);
        context->drawLine(x, m_wave.top, x, m_wave.bottom);
    }
    drawValueBox(context);
    setDirty(false);
}

// Draws the note-length ticks and also stores their positions and times, which dragMarker snaps to
// and getRulerTickTime reports. Snapping therefore follows the ruler as it was last drawn.
void CLoopDisplay::drawRuler(CDrawContext* context) {
    selectFont(context, kLabelFontSize);
    context->setFontColor(m_rulerDrag ? EditorPalette::kAccent : EditorPalette::kWarmLabel);
    const double origin = getRulerOffset();
    const double originX = timeToX(origin);
    // Only an origin beyond the right edge hides the ruler. One scrolled out on the left still
    // counts as shown, since its later ticks may be in view.
    const bool shown = originX - m_wave.left < m_ruler.getWidth() - 1.0;
    m_rulerX[0] = originX - m_wave.left;
    m_rulerTime[0] = origin;
    // A label is as wide as its text, centred under its tick and moved in to stay whole inside the
    // view; a tick past the waveform's ends names nothing. Ticks close together (a long sample) would
    // run their names into one another: a label that comes within a gap of one already placed is
    // left out, and as the origin and the longer notes are placed first, the shortest give way.
    m_rulerLabelCount = 0;
    const auto label = [&](const char* text, double x) {
        if (x < m_wave.left - 1.0 || x > m_wave.right + 1.0 || m_rulerLabelCount >= kRulerPositions)
            return;
        const double width = std::ceil(context->getStringWidth(text));
        CRect box(x + 1.0 - width / 2.0, m_wave.bottom, x + 1.0 + width / 2.0, m_wave.bottom + 10.0);
        if (box.right > m_size.right)
            box.offset(m_size.right - box.right, 0.0);
        if (box.left < m_size.left)
            box.offset(m_size.left - box.left, 0.0);
        for (int32_t i = 0; i < m_rulerLabelCount; ++i) {
            const CRect& placed = m_rulerLabels[size_t(i)].box;
            // True when the two boxes overlap or stand closer than the gap; comparing left and
            // right is enough, as all names share one row.
            if (box.left < placed.right + kRulerLabelGap && placed.left < box.right + kRulerLabelGap)
                return;
        }
        context->drawString(text, box, true, CDrawContext::kCenterText);
        m_rulerLabels[size_t(m_rulerLabelCount++)] = {text, box};
    };
    if (shown) {
        context->drawLine(originX, m_wave.top, originX, m_wave.bottom);
        label("0", originX);
    }
    for (int32_t i = 0; i < int32_t(std::size(kRulerTicks)); ++i) {
        // Note lengths are scaled to sample time: a quarter at 120 BPM lasts 500 ms, but with a
        // pitch factor of 2 the voice covers 1000 ms of sample in it, so the tick stands 1000 ms
        // after the origin.
        const double time = origin + noteLengthToMs(m_tempo, kRulerTicks[i].type) * m_pitchFactor;
        const double x = timeToX(time);
        if (shown) {
            context->drawLine(x, m_wave.bottom - 10.0, x, m_wave.bottom);
            label(kRulerTicks[i].label, x);
            m_rulerX[i + 1] = x - m_wave.left;
            m_rulerTime[i + 1] = time;
        } else {
            // Every slot falls back to the origin, so no tick position from an earlier draw is
            // left to snap to.
            m_rulerX[i + 1] = m_rulerX[0];
            m_rulerTime[i + 1] = origin;
        }
    }
}

void CLoopDisplay::drawCrossFade(CDrawContext* context) {
    const double loopStart = getMarkerTime(kLoopStartMarker), loopEnd = getMarkerTime(kLoopEndMarker);
    // The fade time is a fraction of the loop's length. For a loop from 1000 to 3000 ms and a
    // value of 0.25 the fade lasts 500 ms: the curves run from 2500 to 3000, and the stretch
    // shaded ahead of the loop from 500 to 1000.
    const double fade = (loopEnd - loopStart) * (m_bound[kCrossFadeTime] ? m_bound[kCrossFadeTime]->getValue() : 0.0);
    const double k = m_bound[kCrossFadeCurve] ? m_bound[kCrossFadeCurve]->getValue() : 0.0;
    const double x0 = timeToX(loopEnd - fade), x1 = timeToX(loopEnd);
    // One curve step for each whole pixel. A fade narrower than a pixel gives 0, which skips the
    // filled shapes and with them the division by n.
    const int32_t n = int32_t(x1 - x0);
    const double top = m_wave.top, bottom = m_wave.bottom - 10.0;
    context->setLineWidth(0.5);
    context->setFrameColor(kLine);
    context->drawLine(x0, top, x0, bottom);
    struct Shape {
        CPoint from, to;
        double bend;
        CPoint corner;
        CColor fill;
    };
    // The two shapes mirror each other: one falls and the other rises over the same stretch, with
    // opposite bends. The corner closes each polygon along the bottom edge.
    const Shape shapes[] = {{CPoint(x0, top), CPoint(x1, bottom), k, CPoint(x0, bottom), kFadeOut},
                            {CPoint(x0, bottom), CPoint(x1, top), -k, CPoint(x1, bottom), kFadeIn}};
    std::vector<CPoint> points;
    for (const Shape& s : shapes) {
        if (n > 0) {
            points.clear();
            CPoint p;
            for (int32_t i = 0; i <= n; ++i)
                points.push_back(curvePoint(p, s.from, s.to, s.bend, float(i) / float(n)));
            points.push_back(s.corner);
            context->setFillColor(s.fill);
            context->drawPolygon(points.data(), int(points.size()), CDrawContext::kDrawFilled, true, false);
        }
        context->setLineWidth(2.0);
        context->setFrameColor(kFadeStroke);
        drawCurve(context, s.from, s.to, s.bend);
    }
    // The fade needs as much sample ahead of the loop start as it is long. With a loop start at
    // 300 ms and a fade of 500 it does not fit, and the stretch is drawn in the warning colour.
    context->setFillColor(fade > loopStart ? kFadeShort : kFadeRoom);
    context->drawRect(CRect(timeToX(loopStart - fade), top, timeToX(loopStart), bottom), CDrawContext::kDrawFilled);
}

// Worked out apart from drawing, because drawMarker needs this box twice: to draw the sample
// start's name, and to keep the loop start's name clear of it whichever of the two is drawn first.
CRect CLoopDisplay::sampleStartLabel(CDrawContext* context) const {
    const double x = timeToX(getMarkerTime(kSampleStartMarker));
    selectFont(context, kLabelFontSize);
    const double width = context->getStringWidth(kMarkerLabels[kSampleStartMarker]);
    CRect label(x + 9, m_size.top, x + 14 + width, m_size.top + kMarkerLabelHeight);
    label.bound(m_size);
    return CRect(std::floor(label.left), std::floor(label.top), std::floor(label.right), std::floor(label.bottom));
}

// Draws one marker at a given time, which for a ghost is the voice's and not the parameter's. A
// ghost gets a fainter line and triangle and no name; only the loop markers have this form.
void CLoopDisplay::drawMarker(CDrawContext* context, int32_t marker, double time, bool ghost) {
    const double x = timeToX(time);
    selectFont(context, kLabelFontSize);
    context->setFontColor(EditorPalette::kWarmLabel);
    const double lineAlpha = ghost ? 0.25 : 1.0;
    const double fillAlpha = ghost ? 0.5 : 1.0;
    const auto alpha = [](CColor c, double f) {
        c.alpha = uint8_t(c.alpha * f);
        return c;
    };
    CRect label;
    const char* text = kMarkerLabels[marker];
    if (marker == kLoopStartMarker || marker == kLoopEndMarker) {
        context->setLineWidth(0.5);
        context->setFrameColor(alpha(EditorPalette::kAccent, lineAlpha));
        context->drawLine(x, m_wave.top, x, m_wave.bottom - 10.0);
        const double b = m_wave.bottom - 10.0;
        const CPoint startTriangle[] = {{x, m_wave.top}, {x + 7, m_wave.top}, {x, m_wave.top + 10}};
        const CPoint endTriangle[] = {{x, b}, {x - 7, b}, {x, b - 10}};
        context->setFillColor(alpha(kColorRed, fillAlpha));
        context->drawPolygon(marker == kLoopStartMarker ? startTriangle : endTriangle, 3, CDrawContext::kDrawFilled,
                             true, false);
        // Leaves before m_labels is written, so the place where a name can be grabbed stays that
        // of the real marker.
        if (ghost)
            return;
        const double width = context->getStringWidth(text);
        // The loop start's name stands in the strip above the waveform, beside the sample start's,
        // where no wave or hatch runs under it.
        label = marker == kLoopStartMarker ? CRect(x + 9, m_size.top, x + 9 + width, m_size.top + kMarkerLabelHeight)
                                           : CRect(x - 9 - width, b - 12, x - 9, b);
        // Keeps the name at least half its width from the view's left edge. The right edge is
        // checked afterwards and so has the last word.
        if (label.left < m_size.left + width / 2)
            label.offset(m_size.left + width / 2 - label.left, 0);
        if (label.right > m_size.right)
            label.offset(m_size.right - label.right, 0);
        if (marker == kLoopStartMarker) {
            const CRect start = sampleStartLabel(context);
            // If the two names would come closer than the gap, the loop start's moves to the right
            // of the sample start's. Where that would carry it past the view's right edge, it goes
            // to the left side instead.
            if (label.left < start.right + kLabelGap && label.right + kLabelGap > start.left) {
                label.offset(start.right + kLabelGap - label.left, 0);
                if (label.right > m_size.right)
                    label.offset(start.left - kLabelGap - label.right, 0);
            }
        }
        context->drawString(text, label, true, CDrawContext::kLeftText);
    } else {
        context->setLineWidth(1.0);
        context->setFrameColor(kColorWhite);
        context->drawLine(x, m_wave.top - 10.0, x, m_wave.bottom);
        const double width = context->getStringWidth(text);
        if (marker == kSampleStartMarker) {
            const CPoint triangle[] = {{x - 7, m_wave.top - 10}, {x + 7, m_wave.top - 10}, {x, m_wave.top}};
            context->setFillColor(kColorGreen);
            context->drawPolygon(triangle, 3, CDrawContext::kDrawFilled, true, false);
            label = sampleStartLabel(context);
        } else {
            const CPoint triangle[] = {{x - 7, m_wave.bottom}, {x + 7, m_wave.bottom}, {x, m_wave.bottom - 10}};
            context->setFillColor(kColorCyan);
            context->drawPolygon(triangle, 3, CDrawContext::kDrawFilled, true, false);
            label = CRect(x - 13 - width, m_wave.bottom - 12, x - 9, m_wave.bottom);
        }
        // Cutting the box to the view can leave it narrower than the text. The alignment then
        // keeps the text against the marker: the sample end's box loses its left side near the
        // left edge, so the text is set to the right there, and the sample start's loses its right
        // side near the right edge, so it is set to the left.
        label.bound(m_size);
        label = CRect(std::floor(label.left), std::floor(label.top), std::floor(label.right), std::floor(label.bottom));
        const double centre = m_wave.left + m_wave.getWidth() / 2.0;
        context->drawString(text, label, true,
                            label.left < centre ? CDrawContext::kRightText : CDrawContext::kLeftText);
    }
    // onMouseDown reads these boxes to let the loop markers be dragged by their names.
    m_labels[marker] = label;
}

void CLoopDisplay::drawValueBox(CDrawContext* context) {
    char text[32];
    CRect box;
    if (!hoveredValueBox(context, text, box))
        return;
    // Two pixels wider than the text box on either side, with the edges on pixel middles so that
    // the thin frame stays sharp.
    const CRect outer(std::floor(box.left - 2) + 0.5, std::floor(box.top) + 0.5, std::floor(box.right + 2) + 0.5,
                      std::floor(box.bottom) + 0.5);
    context->setFillColor(EditorPalette::shade(200));
    context->setFrameColor(EditorPalette::kAccent);
    context->setLineWidth(0.5);
    context->drawRoundRect(outer, 2.0f, CDrawContext::kDrawFilledAndStroked);
    context->setFontColor(EditorPalette::kAccent);
    context->drawString(text, box, true, CDrawContext::kCenterText);
}

} // namespace Tovik
