// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/scratch_display.h"

#include "content/samples/sample.h"
#include "editor/displays/loop_display.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik {

namespace {

// Per-pad parameter ids of layer A and B for each role.
struct RoleIds {
    int32_t a, b;
};
// The rows are indexed by role, so their order has to follow the role constants. The fourth row
// names 112 twice: both layers share that parameter.
constexpr RoleIds kRoleIds[CScratchDisplay::kRoleCount] = {{114, 118}, {116, 120}, {117, 121},
                                                           {112, 112}, {78, 102},  {115, 119}};

// The display gets the container's height less this amount. The zoom button and scroll bar below
// have fixed rectangles and do not follow the container's size.
constexpr double kBelowDisplay = 20.0;

constexpr CColor kRange = EditorPalette::dim(20);
// Half transparent, because the range is painted over the waveform.
constexpr CColor kInvertedRange{255, 0, 0, 128};

const CRect kZoomButton(595, 199, 595 + 24, 199 + 7);
const CRect kScrollBar(2, 197, 2 + 587, 197 + 12);

void selectFont(CDrawContext* context, double size) {
    int style = 0;
    context->setFont(editorFontDesc(), size, style);
}

} // namespace

CScratchDisplay::CScratchDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                                 CScrollBar* scrollBar)
    : CWaveformDisplay(size, controller, renderer, scrollBar, Layout{"SCRATCH", "", kRoleCount, kMarkerCount, -1}) {
    attach();
}

CScratchDisplay::CScratchDisplay(const CScratchDisplay& other) : CWaveformDisplay(other) {
    attach();
}

CScratchDisplay::~CScratchDisplay() = default;

bool CScratchDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CScratchDisplay") || CWaveformDisplay::isTypeOf(className);
}

int32_t CScratchDisplay::roleParameterId(int32_t role) const {
    // Layer 1 takes the b column; any other layer number takes a.
    return m_layer == 1 ? kRoleIds[role].b : kRoleIds[role].a;
}

bool CScratchDisplay::affectsPreviews(const Nubra::ParameterProperty* property) const {
    // Only these two roles count here. Moving the start, minimum or maximum marker changes what is
    // drawn on top of the waveform, not the waveform.
    return property == m_bound[kReverse] || property == m_bound[kPreDelay];
}

// --- axis ------------------------------------------------------------------------------------

double CScratchDisplay::getTotalLength() const {
    // The axis covers the sample and the lead-in before it, in milliseconds: a 2000 ms sample with
    // a pre-delay of 500 gives 2500.
    return m_length + roleValue(kPreDelay);
}

CWaveformAxis CScratchDisplay::axis() const {
    CWaveformAxis a;
    a.length = m_length;
    a.total = getTotalLength();
    a.zoom = getZoom();
    a.scroll = getScroll();
    return a;
}

// Start is a fraction of the whole axis, minimum a fraction of the way from start back to 0, and
// maximum a fraction of the way from start to the end. With a total of 2500, start 0.4 lies at
// 1000, minimum 0.25 at 750 and maximum 0.5 at 1750. Moving start therefore moves the other two as
// well.
double CScratchDisplay::getMarkerTime(int32_t marker) const {
    const double total = getTotalLength();
    const double s = roleValue(kStart) * total;
    switch (marker) {
    case kStartMarker:
        return s;
    case kMinimumMarker:
        return s - roleValue(kMinimum) * s;
    default:
        return s + (total - s) * roleValue(kMaximum);
    }
}

bool CScratchDisplay::isRangeInverted() const {
    // Values from 0 to 1 keep minimum at or before start and maximum at or after it, so an
    // inversion takes a negative value. With the numbers above, a minimum of -1 lies at 2000,
    // beyond the maximum at 1750.
    return getMarkerTime(kMaximumMarker) < getMarkerTime(kMinimumMarker);
}

double CScratchDisplay::scrollContentSize(float zoom) const {
    // The handle shows the visible part of the scrollable sample, not of the whole axis.
    return m_wave.getWidth() * m_length / (getTotalLength() * zoom);
}

// --- markers and mouse -------------------------------------------------------------------------

Nubra::ParameterProperty* CScratchDisplay::markerProperty(int32_t marker) const {
    static constexpr int32_t kMarkerRoles[kMarkerCount] = {kStart, kMinimum, kMaximum};
    // An index outside the table, such as the -1 that means no marker, gives null.
    return marker >= 0 && marker < kMarkerCount ? m_bound[kMarkerRoles[marker]] : nullptr;
}

bool CScratchDisplay::markerHit(int32_t marker, const CPoint& where) const {
    const double x = timeToX(getMarkerTime(marker)) - m_wave.left;
    const CPoint p(where.x - m_size.left, where.y - m_size.top);
    const double h = m_size.getHeight();
    // The zones follow the triangles of drawMarker(): start is centred at the top, minimum hangs
    // to the right of its line one step lower, and maximum sits to the left of its line near the
    // bottom. Change both places together.
    const CRect handles[kMarkerCount] = {CRect(x - 7, 0, x + 7, 10), CRect(x, 10, x + 7, 20),
                                         CRect(x - 7, h - 20, x, h - 10)};
    const CRect line(x - 2, 10, x + 2, h - 30);
    return handles[marker].pointInside(p) || line.pointInside(p);
}

void CScratchDisplay::dragMarker(const CPoint& where, int buttons) {
    double t = xToTime(where.x);
    if (snapsToZero(buttons) && m_controller) {
        const ISample* sample = m_controller->getCurrentPadSample(m_layer);
        // The visible stretch in frames: 2000 ms at zoom 0.5 and 48000 Hz is 48000 frames.
        const double visible = m_length * 0.001 * getZoom() * m_sampleRate;
        t = zeroCrossingFrame(sample, t, visible, ZeroSearch::upward) / double(m_sampleRate) * 1000.0;
    }
    const double total = getTotalLength();
    // Start and total are read before any parameter is set, so the whole step works from one state
    // even when the pre-delay changes below.
    const double s = getMarkerTime(kStartMarker);
    switch (m_dragged) {
    case kStartMarker:
        setParameter(m_bound[kStart], float(std::clamp(t / total, 0.0, 1.0)));
        break;
    case kMinimumMarker: {
        // This inverts getMarkerTime(): with start at 1000, a mouse time of 750 gives 0.25. A
        // start at 0 leaves no room before it, and the test avoids the division by zero.
        const double v = s > 0.0 ? 1.0 - t / s : 0.0;
        const float preDelay = roleValue(kPreDelay);
        if (v > 1.0) {
            // Before time 0: the lead-in grows to make room.
            if (-t / 2.0 > preDelay)
                setParameter(m_bound[kPreDelay], float(-t / 2.0));
            // A value of 1 puts the marker at time 0. A drag to -300 has raised the pre-delay to
            // 150 if it was lower; dragging back towards 0 does not reduce it again.
            setParameter(m_bound[kMinimum], 1.0f);
        } else if (v < 0.0 && t - s > preDelay) {
            // The marker is right of start by more than the pre-delay, and the pre-delay shrinks
            // by the excess: with 200 and a distance of 250 it becomes 150. The minimum then rests
            // on start.
            setParameter(m_bound[kPreDelay], float(2.0 * preDelay - (t - s)));
            setParameter(m_bound[kMinimum], 0.0f);
        } else {
            // Right of start but within the pre-delay's distance, v is negative and is passed on
            // as it is. This is how a drag can invert the range.
            setParameter(m_bound[kMinimum], float(v));
        }
        break;
    }
    default:
        // A start at the very end leaves no room for the maximum, so the value is 0 instead of a
        // division by zero.
        setParameter(m_bound[kMaximum], total - s > 0.0 ? float(std::clamp((t - s) / (total - s), 0.0, 1.0)) : 0.0f);
        break;
    }
}

int CScratchDisplay::onMouseDown(CPoint& where, const int& buttons) {
    // The hit tests below convert times to positions inside the wave area, so its geometry has to
    // be current first.
    computeWave();
    m_pressPoint = where;
    // Tested ahead of the markers, so a shift-click on a marker zooms and does not move it.
    if ((buttons & kLButton) && (buttons & kShift)) {
        beginZoomDrag(where);
        return kMouseEventHandled;
    }
    for (int32_t i = 0; i < kMarkerCount; ++i) {
        // The first marker hit wins where several overlap. Only the start label can be grabbed as
        // well; the other two labels cannot.
        if (markerHit(i, where) || (i == kStartMarker && m_labels[i].pointInside(where))) {
            m_dragged = i;
            if (m_frame) {
                m_frame->setCursor(kCursorHorizontal);
                // Opens the edit that onMouseUp() closes for the same marker; the two calls must
                // stay paired.
                m_frame->beginEdit(markerProperty(i));
            }
            // No real mouse position equals this point, so the first move is applied even if it
            // reports the place of the press.
            m_lastMouse = CPoint(-1e9, -1e9);
            return kMouseEventHandled;
        }
    }
    m_waveDrag = true;
    m_lastMouse = where;
    return kMouseEventHandled;
}

int CScratchDisplay::onMouseMoved(CPoint& where, const int& buttons) {
    computeWave();
    // An active drag takes precedence over hovering, and a zoom drag over the rest, so the hovered
    // marker stays unchanged until the button is released.
    if (m_zoomDrag) {
        stepZoomDrag(where, buttons);
        return kMouseEventHandled;
    }
    if (m_dragged >= 0) {
        if (!(where == m_lastMouse))
            dragMarker(where, buttons);
        m_lastMouse = where;
    } else if (m_waveDrag) {
        scrollWithWave(where, buttons);
    } else {
        const int32_t hovered = markerAt(where);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            setDirty(true);
        }
    }
    if (m_frame) {
        // The exact comparison means that a wave drag with a modifier key held does not ask for
        // the resize cursor.
        const bool resize = m_hovered >= 0 || m_dragged >= 0 || (m_waveDrag && buttons == kLButton);
        m_frame->setCursor(resize ? kCursorHorizontal : kCursorArrow);
    }
    return kMouseEventHandled;
}

int CScratchDisplay::onMouseUp(CPoint&, const int&) {
    if (m_frame) {
        m_frame->setCursor(kCursorArrow);
        // The edit must end before m_dragged is reset, because the index tells which parameter was
        // being edited.
        if (m_dragged >= 0)
            m_frame->endEdit(markerProperty(m_dragged));
    }
    m_dragged = -1;
    m_waveDrag = m_zoomDrag = false;
    setDirty(true);
    return kMouseEventHandled;
}

void CScratchDisplay::playStateMoved() {
    if (!isVisibleInParents() || m_controller == nullptr || m_controller->getEditorData() == nullptr)
        return;
    // Frames become milliseconds, the unit of the axis: frame 24000 at 48000 Hz is 500.
    const float position = m_controller->getEditorData()->getLayerPlayPosition(m_pad, m_layer) / m_sampleRate * 1000.0f;
    if (position != m_playPosition) {
        m_playPosition = position;
        setDirty(true);
    }
}

// --- drawing ---------------------------------------------------------------------------------

void CScratchDisplay::drawHighlight(CDrawContext* context) {
    // The flag reduces draw() to the range and the markers, without waveform, play line or value
    // box. It must be cleared afterwards, or normal draws would lose those parts too.
    m_overlayDrawing = true;
    draw(context);
    m_overlayDrawing = false;
}

void CScratchDisplay::draw(CDrawContext* context) {
    // Runs ahead of the null check, so a call without a context still updates the geometry.
    computeWave();
    if (context == nullptr)
        return;
    const CWaveformAxis a = axis();
    if (m_renderer && !m_overlayDrawing) {
        // The mode is set before each draw because the renderer is handed in from outside and
        // another user may have left it in a different one.
        m_renderer->setDisplayMode(1);
        m_renderer->drawPreview(context, m_wave, a.offset(), a.span(), roleValue(kPreDelay));
    }
    const double m = getMarkerTime(kMinimumMarker), M = getMarkerTime(kMaximumMarker);
    context->setFillColor(M < m ? kInvertedRange : kRange);
    context->drawRect(CRect(timeToX(m), m_wave.top, timeToX(M), m_wave.bottom), CDrawContext::kDrawFilled);
    // Start comes last, so it stays on top where markers coincide.
    for (const int32_t marker : {kMinimumMarker, kMaximumMarker, kStartMarker})
        drawMarker(context, marker);
    if (!m_overlayDrawing) {
        if (m_playPosition > 0.0f) {
            const double x = timeToX(m_playPosition);
            context->setFillColor(EditorPalette::kAccent);
            context->drawRoundRect(CRect(x - 1.5, m_wave.top, x + 1.5, m_wave.bottom), 2.0f, CDrawContext::kDrawFilled);
        }
        drawValueBox(context);
    }
    setDirty(false);
}

void CScratchDisplay::drawMarker(CDrawContext* context, int32_t marker) {
    const double x = timeToX(getMarkerTime(marker));
    selectFont(context, 9.0);
    context->setFontColor(EditorPalette::kWarmLabel);
    CRect label;
    if (marker == kStartMarker) {
        context->setLineWidth(1.0);
        context->setFrameColor(kColorWhite);
        context->drawLine(x, m_wave.top - 10.0, x, m_wave.bottom);
        const CPoint triangle[] = {{x - 7, m_wave.top - 10}, {x + 7, m_wave.top - 10}, {x, m_wave.top}};
        context->setFillColor(kColorGreen);
        context->drawPolygon(triangle, 3, CDrawContext::kDrawFilled, true, false);
        const double width = context->getStringWidth("ScratchStart") + 3.0;
        label = CRect(x + 9, m_wave.top, x + 9 + width, m_wave.top + 10.0);
        // The label is first kept inside the view and then rounded down to whole pixels.
        label.bound(m_size);
        label = CRect(std::floor(label.left), std::floor(label.top), std::floor(label.right), std::floor(label.bottom));
        const double centre = m_wave.left + m_wave.getWidth() / 2.0;
        context->drawString("Scratch Start", label, true,
                            label.left < centre ? CDrawContext::kRightText : CDrawContext::kLeftText);
    } else {
        context->setLineWidth(0.5);
        context->setFrameColor(EditorPalette::kAccent);
        context->drawLine(x, m_wave.top, x, m_wave.bottom);
        const CPoint minimum[] = {{x, m_wave.top}, {x + 7, m_wave.top}, {x, m_wave.top + 10}};
        const CPoint maximum[] = {{x, m_wave.bottom}, {x - 7, m_wave.bottom}, {x, m_wave.bottom - 10}};
        context->setFillColor(kColorRed);
        context->drawPolygon(marker == kMinimumMarker ? minimum : maximum, 3, CDrawContext::kDrawFilled, true, false);
        const char* text = marker == kMinimumMarker ? "Min" : "Max";
        const double width = context->getStringWidth(text);
        label = marker == kMinimumMarker ? CRect(x + 9, m_wave.top + 10, x + 89, m_wave.top + 20)
                                         : CRect(x - 9 - width, m_wave.bottom - 20, x + 71 - width, m_wave.bottom - 10);
        // Near an edge the label is shifted, not clipped. The right-hand test uses the measured
        // text width, as the rectangle itself is 80 wide whatever the text.
        if (label.left < m_size.left + width / 2)
            label.offset(m_size.left + width / 2 - label.left, 0);
        if (label.left + width > m_size.right)
            label.offset(m_size.right - label.left - width, 0);
        context->drawString(text, label, true, CDrawContext::kLeftText);
    }
    // Stored after all shifting, so that the start label tested in onMouseDown() is the one on
    // screen. The labels are only as recent as the last draw.
    m_labels[marker] = label;
}

void CScratchDisplay::drawValueBox(CDrawContext* context) {
    char text[32];
    CRect box;
    // No box to show means nothing is drawn, and text and box are not read.
    if (!hoveredValueBox(context, text, box))
        return;
    box = CRect(std::floor(box.left), std::floor(box.top), std::floor(box.right), std::floor(box.bottom));
    context->setFillColor(kColorBlack);
    context->drawRect(box, CDrawContext::kDrawFilled);
    context->setFontColor(kColorWhite);
    context->drawString(text, box, true, CDrawContext::kCenterText);
}

// --- container -------------------------------------------------------------------------------

CScratchDisplayContainer::CScratchDisplayContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                                   IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame) {
    setTransparency(true);
    m_zoomButton = new CZoomButton(kZoomButton);
    CScrollBar::CInfo bar;
    bar.size = kScrollBar;
    bar.tag = 110;
    bar.create();
    // The scroll bar has to exist before the display is created, since the display takes it in its
    // constructor.
    m_scrollBar = static_cast<CScrollBar*>(bar.view);
    m_display = new CScratchDisplay(CRect(0, 0, size.getWidth(), size.getHeight() - kBelowDisplay), controller,
                                    renderer, m_scrollBar);
    // Set only now, because the button is made before the display it reports to.
    m_zoomButton->setListener(m_display);
    // The display goes in first, so the scroll bar and button lie above it wherever they overlap.
    addView(m_display);
    addView(m_scrollBar);
    addView(m_zoomButton);
}

bool CScratchDisplayContainer::isTypeOf(const char* className) const {
    return nameIs(className, "CScratchDisplayContainer") || CViewContainer::isTypeOf(className);
}

} // namespace Tovik
