// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/scratch_display.h"

#include "content/samples/sample.h"
#include "editor/displays/loop_display.h"
#include "editor/main/drum_pad_controller.h"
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
constexpr RoleIds kRoleIds[CScratchDisplay::kRoleCount] = {{114, 118}, {116, 120}, {117, 121},
                                                           {112, 112}, {78, 102},  {115, 119}};

constexpr double kWaveInset = 10.0;
constexpr double kZoomDragPixels = 10.0;
constexpr double kBelowDisplay = 20.0;
constexpr int kCursorArrow = 0;
constexpr int kCursorHorizontal = 2;

constexpr CColor kRange{161, 163, 193, 20};
constexpr CColor kInvertedRange{255, 0, 0, 128};
constexpr CColor kLabel{193, 163, 161, 225};
constexpr CColor kAccent{255, 194, 29, 255};
constexpr CColor kScrollHandle{72, 75, 96, 255};

const CRect kZoomButton(595, 199, 595 + 24, 199 + 7);
const CRect kScrollBar(2, 197, 2 + 587, 197 + 12);

void selectFont(CDrawContext* context, double size) {
    int style = 0;
    context->setFont(editorFontDesc(), size, style);
}

} // namespace

CScratchDisplay::CScratchDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                                 CScrollBar* scrollBar)
    : CView(size), m_controller(controller), m_renderer(renderer), m_scrollBar(scrollBar) {
    const float ones[kPads] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (m_controller) {
        Core::CDataStore& store = m_controller->getRegisteredSettings();
        m_zoom = static_cast<float*>(store.getEntry("SCRATCH_ZOOM_PADCOUNT", sizeof(ones), ones, 0));
        m_scroll = static_cast<float*>(store.getEntry("SCRATCH_SCROLLBAR_PADCOUNT", sizeof(ones), nullptr, 0));
        m_scaleOffset = static_cast<float*>(store.getEntry("SCRATCH_SCALEOFFSET_PADCOUNT", sizeof(ones), nullptr, 3));
        m_findZero = static_cast<float*>(store.getEntry("SCRATCH_FINDZERO", sizeof(float), nullptr, 0));
    }
    if (m_scrollBar) {
        m_scrollBar->setCallback(this);
        m_scrollBar->attachDrawer(this);
    }
    computeWave();
    if (m_controller) {
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
    }
    CTimerObject::startTimer(this, kTimerPeriod, false);
}

CScratchDisplay::CScratchDisplay(const CScratchDisplay& other)
    : CView(other), IDrumPadControllerListener(), Nubra::ParameterChangeListener(), CTimerObject(),
      IScrollbarCallBack(), IScrollbarDrawer(), ICustomControl(), CControlListener(), m_controller(other.m_controller),
      m_renderer(other.m_renderer), m_scrollBar(nullptr), m_zoom(other.m_zoom), m_scroll(other.m_scroll),
      m_scaleOffset(other.m_scaleOffset), m_findZero(other.m_findZero) {
    computeWave();
    if (m_controller) {
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
    }
    CTimerObject::startTimer(this, kTimerPeriod, false);
}

CScratchDisplay::~CScratchDisplay() {
    CTimerObject::stopTimer(this);
    if (m_controller) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    unbind();
    if (m_scrollBar) {
        m_scrollBar->setCallback(nullptr);
        m_scrollBar->attachDrawer(nullptr);
    }
}

bool CScratchDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CScratchDisplay") || CView::isTypeOf(className);
}

int CScratchDisplay::notify(CBaseObject*, const char* message) {
    if (message == CJTV_SamplerEditor::kBPMChangedMessage)
        setDirty(true);
    return 0;
}

// --- binding ---------------------------------------------------------------------------------

void CScratchDisplay::unbind() {
    for (Nubra::ParameterProperty*& p : m_bound) {
        if (p)
            p->removeListener(this);
        p = nullptr;
    }
}

void CScratchDisplay::bind() {
    unbind();
    if (m_controller == nullptr)
        return;
    for (int32_t role = 0; role < kRoleCount; ++role) {
        m_bound[role] = m_controller->getCurrentPadParameter(m_layer == 1 ? kRoleIds[role].b : kRoleIds[role].a);
        if (m_bound[role])
            m_bound[role]->addListener(this, false);
    }
}

float CScratchDisplay::value(int32_t role) const {
    return m_bound[role] ? m_bound[role]->getValue() : 0.0f;
}

void CScratchDisplay::padChanged(int pad) {
    m_pad = std::clamp(pad, 0, kPads - 1);
    m_layer = m_controller ? m_controller->getShownLayer(m_pad) : 0;
    bind();
    m_length = 1.0;
    m_sampleRate = 44100.0f;
    ISample* sample = m_controller ? m_controller->getCurrentPadSample(m_layer) : nullptr;
    if (sample && sample->getFrameCount() > 0 && sample->getSampleRate() > 0.0f) {
        m_sampleRate = sample->getSampleRate();
        m_length = double(sample->getFrameCount()) / m_sampleRate * 1000.0;
    }
    resizeScrollBar(getZoom(), getScroll(), getScroll());
    setDirty(true);
}

void CScratchDisplay::padDataChanged() {
    padChanged(m_pad);
}

void CScratchDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    if (!onOwnerThread()) {
        if (property == m_bound[kReverse] || property == m_bound[kPreDelay])
            m_pendingPreviews.store(true, std::memory_order_release);
        m_pendingRedraw.store(true, std::memory_order_release);
        return;
    }
    if ((property == m_bound[kReverse] || property == m_bound[kPreDelay]) && m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    setDirty(true);
}

void CScratchDisplay::applyPendingChanges() {
    if (!m_pendingRedraw.exchange(false, std::memory_order_acq_rel))
        return;
    if (m_pendingPreviews.exchange(false, std::memory_order_acq_rel) && m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    setDirty(true);
}

// --- axis ------------------------------------------------------------------------------------

float CScratchDisplay::getZoom() const {
    return m_zoom ? std::clamp(m_zoom[m_pad], CWaveformAxis::kMinZoom, 1.0f) : 1.0f;
}

float CScratchDisplay::getScroll() const {
    return m_scroll ? m_scroll[m_pad] : 0.0f;
}

double CScratchDisplay::getTotalLength() const {
    return m_length + value(kPreDelay);
}

CWaveformAxis CScratchDisplay::axis() const {
    CWaveformAxis a;
    a.length = m_length;
    a.total = getTotalLength();
    a.zoom = getZoom();
    a.scroll = getScroll();
    return a;
}

double CScratchDisplay::getMarkerTime(int32_t marker) const {
    const double total = getTotalLength();
    const double s = value(kStart) * total;
    switch (marker) {
    case kStartMarker:
        return s;
    case kMinimumMarker:
        return s - value(kMinimum) * s;
    default:
        return s + (total - s) * value(kMaximum);
    }
}

bool CScratchDisplay::isRangeInverted() const {
    return getMarkerTime(kMaximumMarker) < getMarkerTime(kMinimumMarker);
}

void CScratchDisplay::computeWave() {
    m_wave = m_size;
    m_wave.top += kWaveInset;
    m_wave.bottom -= kWaveInset;
    m_wave.right -= 1.0;
}

void CScratchDisplay::resizeScrollBar(float zoom, float oldScroll, float newScroll) {
    if (m_scrollBar == nullptr) {
        if (m_scroll)
            m_scroll[m_pad] = std::clamp(newScroll, 0.0f, 1.0f);
        return;
    }
    // The handle shows the visible part of the scrollable sample, not of the whole axis.
    const double size = m_wave.getWidth() * m_length / (getTotalLength() * zoom);
    m_scrollBar->setContentSize(CRect(0, 0, size, size));
    m_scrollBar->setValue(oldScroll);
    m_scrollBar->setValue(newScroll);
}

void CScratchDisplay::zoomStep(int direction, const CPoint& anchor) {
    computeWave();
    const double fx = m_wave.getWidth() > 0.0 ? (anchor.x - m_wave.left) / m_wave.getWidth() : 0.0;
    CWaveformAxis a = axis();
    const float newScroll = a.zoomStep(direction, fx);
    if (m_zoom)
        m_zoom[m_pad] = a.zoom;
    resizeScrollBar(a.zoom, a.scroll, newScroll);
    if (m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    setDirty(true);
}

void CScratchDisplay::onScrollPosition(CScrollBar*, float value) {
    if (m_scroll && value != m_scroll[m_pad]) {
        m_scroll[m_pad] = value;
        if (m_controller)
            m_controller->invalidatePadPreviews(m_pad);
    }
    setDirty(true);
}

void CScratchDisplay::valueChanged(CView* control) {
    if (auto* c = dynamic_cast<CControl*>(control); c && c->getTag() == CZoomButton::kTag) {
        if (m_zoom)
            m_zoom[m_pad] = 1.0f;
        zoomStep(0, CPoint(0, 0));
    }
}

// --- markers and mouse -------------------------------------------------------------------------

Nubra::ParameterProperty* CScratchDisplay::markerProperty(int32_t marker) const {
    static constexpr int32_t kMarkerRoles[kMarkerCount] = {kStart, kMinimum, kMaximum};
    return marker >= 0 && marker < kMarkerCount ? m_bound[kMarkerRoles[marker]] : nullptr;
}

bool CScratchDisplay::markerHit(int32_t marker, const CPoint& where) const {
    const double x = timeToX(getMarkerTime(marker)) - m_wave.left;
    const CPoint p(where.x - m_size.left, where.y - m_size.top);
    const double h = m_size.getHeight();
    const CRect handles[kMarkerCount] = {CRect(x - 7, 0, x + 7, 10), CRect(x, 10, x + 7, 20),
                                         CRect(x - 7, h - 20, x, h - 10)};
    const CRect line(x - 2, 10, x + 2, h - 30);
    return handles[marker].pointInside(p) || line.pointInside(p);
}

Nubra::ParameterProperty* CScratchDisplay::getParameterAt(const CPoint& where) {
    computeWave();
    for (int32_t i = 0; i < kMarkerCount; ++i)
        if (markerHit(i, where))
            return markerProperty(i);
    return nullptr;
}

void CScratchDisplay::setParameter(Nubra::ParameterProperty* property, float v) {
    if (property == nullptr)
        return;
    property->setValue(v);
    if (m_frame)
        m_frame->performEdit(property);
}

void CScratchDisplay::dragMarker(const CPoint& where, int buttons) {
    double t = xToTime(where.x);
    if (((m_findZero && *m_findZero > 0.5f) || (buttons & kControl)) && m_controller) {
        const ISample* sample = m_controller->getCurrentPadSample(m_layer);
        const double visible = m_length * 0.001 * getZoom() * m_sampleRate;
        t = zeroCrossingFrame(sample, t, visible, ZeroSearch::upward) / double(m_sampleRate) * 1000.0;
    }
    const double total = getTotalLength();
    const double s = getMarkerTime(kStartMarker);
    switch (m_dragged) {
    case kStartMarker:
        setParameter(m_bound[kStart], float(std::clamp(t / total, 0.0, 1.0)));
        break;
    case kMinimumMarker: {
        const double v = s > 0.0 ? 1.0 - t / s : 0.0;
        const float preDelay = value(kPreDelay);
        if (v > 1.0) {
            // Before time 0: the lead-in grows to make room.
            if (-t / 2.0 > preDelay)
                setParameter(m_bound[kPreDelay], float(-t / 2.0));
            setParameter(m_bound[kMinimum], 1.0f);
        } else if (v < 0.0 && t - s > preDelay) {
            setParameter(m_bound[kPreDelay], float(2.0 * preDelay - (t - s)));
            setParameter(m_bound[kMinimum], 0.0f);
        } else {
            setParameter(m_bound[kMinimum], float(v));
        }
        break;
    }
    default:
        setParameter(m_bound[kMaximum], total - s > 0.0 ? float(std::clamp((t - s) / (total - s), 0.0, 1.0)) : 0.0f);
        break;
    }
}

int CScratchDisplay::onMouseDown(CPoint& where, const int& buttons) {
    computeWave();
    m_pressPoint = where;
    if ((buttons & kLButton) && (buttons & kShift)) {
        m_zoomDrag = true;
        m_zoomStepPoint = where;
        return kMouseEventHandled;
    }
    for (int32_t i = 0; i < kMarkerCount; ++i) {
        if (markerHit(i, where) || (i == kStartMarker && m_labels[i].pointInside(where))) {
            m_dragged = i;
            if (m_frame) {
                m_frame->setCursor(kCursorHorizontal);
                m_frame->beginEdit(markerProperty(i));
            }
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
    if (m_zoomDrag) {
        if ((buttons & kLButton) && (buttons & kShift) && std::fabs(where.y - m_zoomStepPoint.y) > kZoomDragPixels) {
            onWheel(m_pressPoint, std::clamp(float(m_zoomStepPoint.y - where.y), -1.0f, 1.0f), 0);
            m_zoomStepPoint = where;
        }
        return kMouseEventHandled;
    }
    if (m_dragged >= 0) {
        if (!(where == m_lastMouse))
            dragMarker(where, buttons);
        m_lastMouse = where;
    } else if (m_waveDrag) {
        if (buttons == kLButton) {
            const CWaveformAxis a = axis();
            const float scroll = a.scrollFor(a.offset() + (m_lastMouse.x - where.x) / m_wave.getWidth() * a.span());
            if (m_scrollBar)
                m_scrollBar->setValue(scroll);
            else
                onScrollPosition(nullptr, scroll);
        }
        m_lastMouse = where;
    } else {
        int32_t hovered = -1;
        for (int32_t i = 0; i < kMarkerCount && hovered < 0; ++i)
            if (markerHit(i, where))
                hovered = i;
        if (hovered != m_hovered) {
            m_hovered = hovered;
            setDirty(true);
        }
    }
    if (m_frame) {
        const bool resize = m_hovered >= 0 || m_dragged >= 0 || (m_waveDrag && buttons == kLButton);
        m_frame->setCursor(resize ? kCursorHorizontal : kCursorArrow);
    }
    return kMouseEventHandled;
}

int CScratchDisplay::onMouseUp(CPoint&, const int&) {
    if (m_frame) {
        m_frame->setCursor(kCursorArrow);
        if (m_dragged >= 0)
            m_frame->endEdit(markerProperty(m_dragged));
    }
    m_dragged = -1;
    m_waveDrag = m_zoomDrag = false;
    setDirty(true);
    return kMouseEventHandled;
}

bool CScratchDisplay::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (buttons & kShift)
        return m_scrollBar ? m_scrollBar->onWheelAxis(where, 0, distance, buttons) : false;
    zoomStep(distance > 0.0f ? 1 : distance < 0.0f ? -1 : 0, where);
    return true;
}

void CScratchDisplay::onTimer(int) {
    applyPendingChanges();
    if (!isVisibleInParents() || m_controller == nullptr || m_controller->getEditorData() == nullptr)
        return;
    const float position = m_controller->getEditorData()->getLayerPlayPosition(m_pad, m_layer) / m_sampleRate * 1000.0f;
    if (position != m_playPosition) {
        m_playPosition = position;
        setDirty(true);
    }
}

void CScratchDisplay::paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollBar*) {}

void CScratchDisplay::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollBar*) {
    if (context == nullptr)
        return;
    context->setFillColor(kScrollHandle);
    context->drawRoundRect(
        CRect(std::round(rect.left), std::round(rect.top), std::round(rect.right), std::round(rect.bottom)), 2.0f,
        CDrawContext::kDrawFilled);
}

// --- drawing ---------------------------------------------------------------------------------

void CScratchDisplay::drawHighlight(CDrawContext* context) {
    m_overlayDrawing = true;
    draw(context);
    m_overlayDrawing = false;
}

void CScratchDisplay::draw(CDrawContext* context) {
    applyPendingChanges();
    computeWave();
    if (context == nullptr)
        return;
    const CWaveformAxis a = axis();
    if (m_renderer && !m_overlayDrawing) {
        m_renderer->setDisplayMode(1);
        m_renderer->drawPreview(context, m_wave, a.offset(), a.span(), value(kPreDelay));
    }
    const double m = getMarkerTime(kMinimumMarker), M = getMarkerTime(kMaximumMarker);
    context->setFillColor(M < m ? kInvertedRange : kRange);
    context->drawRect(CRect(timeToX(m), m_wave.top, timeToX(M), m_wave.bottom), CDrawContext::kDrawFilled);
    for (const int32_t marker : {kMinimumMarker, kMaximumMarker, kStartMarker})
        drawMarker(context, marker);
    if (!m_overlayDrawing) {
        if (m_playPosition > 0.0f) {
            const double x = timeToX(m_playPosition);
            context->setFillColor(kAccent);
            context->drawRoundRect(CRect(x - 1.5, m_wave.top, x + 1.5, m_wave.bottom), 2.0f, CDrawContext::kDrawFilled);
        }
        drawValueBox(context);
    }
    setDirty(false);
}

void CScratchDisplay::drawMarker(CDrawContext* context, int32_t marker) {
    const double x = timeToX(getMarkerTime(marker));
    selectFont(context, 9.0);
    context->setFontColor(kLabel);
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
        label.bound(m_size);
        label = CRect(std::floor(label.left), std::floor(label.top), std::floor(label.right), std::floor(label.bottom));
        const double centre = m_wave.left + m_wave.getWidth() / 2.0;
        context->drawString("Scratch Start", label, true,
                            label.left < centre ? CDrawContext::kRightText : CDrawContext::kLeftText);
    } else {
        context->setLineWidth(0.5);
        context->setFrameColor(kAccent);
        context->drawLine(x, m_wave.top, x, m_wave.bottom);
        const CPoint minimum[] = {{x, m_wave.top}, {x + 7, m_wave.top}, {x, m_wave.top + 10}};
        const CPoint maximum[] = {{x, m_wave.bottom}, {x - 7, m_wave.bottom}, {x, m_wave.bottom - 10}};
        context->setFillColor(kColorRed);
        context->drawPolygon(marker == kMinimumMarker ? minimum : maximum, 3, CDrawContext::kDrawFilled, true, false);
        const char* text = marker == kMinimumMarker ? "Min" : "Max";
        const double width = context->getStringWidth(text);
        label = marker == kMinimumMarker ? CRect(x + 9, m_wave.top + 10, x + 89, m_wave.top + 20)
                                         : CRect(x - 9 - width, m_wave.bottom - 20, x + 71 - width, m_wave.bottom - 10);
        if (label.left < m_size.left + width / 2)
            label.offset(m_size.left + width / 2 - label.left, 0);
        if (label.left + width > m_size.right)
            label.offset(m_size.right - label.left - width, 0);
        context->drawString(text, label, true, CDrawContext::kLeftText);
    }
    m_labels[marker] = label;
}

void CScratchDisplay::drawValueBox(CDrawContext* context) {
    if (m_hovered < 0)
        return;
    char text[32];
    std::snprintf(text, sizeof(text), "%.2fms", std::max(0.0, getMarkerTime(m_hovered)));
    selectFont(context, 9.0);
    const double width = context->getStringWidth(text) + 5.0;
    const double x = timeToX(getMarkerTime(m_hovered));
    const double top = m_wave.top + m_wave.getHeight() / 2.0;
    CRect box(x, top, x + width, top + 12.0);
    if (box.left < m_size.left + width / 2)
        box.offset(m_size.left + width / 2 - box.left, 0);
    if (box.right > m_size.right)
        box.offset(m_size.right - box.right, 0);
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
    m_scrollBar = static_cast<CScrollBar*>(bar.view);
    m_display = new CScratchDisplay(CRect(0, 0, size.getWidth(), size.getHeight() - kBelowDisplay), controller,
                                    renderer, m_scrollBar);
    m_zoomButton->setListener(m_display);
    addView(m_display);
    addView(m_scrollBar);
    addView(m_zoomButton);
}

bool CScratchDisplayContainer::isTypeOf(const char* className) const {
    return nameIs(className, "CScratchDisplayContainer") || CViewContainer::isTypeOf(className);
}

} // namespace Tovik
