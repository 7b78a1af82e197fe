// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/waveform_display.h"

#include "content/samples/sample.h"
#include "editor/displays/zoom_button.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/jtv_sampler_editor.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Tovik {

namespace {

// Keeps a waveform view in step with the selected pad and turns wheel and drag gestures into zoom
// and scroll values. A pad or data change picks the layer, binds its parameters, reads the sample
// length and then resizes the scroll bar, in that order. Zoom and scroll live in per-pad arrays of
// the controller's settings store, and the derived display supplies the axis that the mapping and
// the gestures work from.
constexpr double kWaveInset = 10.0;
constexpr double kZoomDragPixels = 10.0;

float* floatEntry(Core::CDataStore& store, const std::string& name, const void* initial, std::size_t size,
                  int32_t flags) {
    return static_cast<float*>(store.getEntry(name.c_str(), size, initial, flags));
}

} // namespace

CWaveformDisplay::CWaveformDisplay(const CRect& size, CDrumPadController* controller, IPadPreviewRenderer* renderer,
                                   CScrollBar* scrollBar, const Layout& layout)
    : CView(size), m_controller(controller), m_renderer(renderer), m_scrollBar(scrollBar),
      m_roleCount(std::clamp(layout.roleCount, 0, kMaxRoles)),
      m_markerCount(std::clamp(layout.markerCount, 0, kMaxMarkers)), m_fixedLayer(layout.fixedLayer) {
    // The list spells out 16 ones. If kMaxPadCount grew past it, the further pads would start at
    // zoom 0, which getZoom raises to kMinZoom, a view of almost nothing.
    const float ones[kMaxPadCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (m_controller) {
        Core::CDataStore& store = m_controller->getRegisteredSettings();
        const std::string prefix = layout.entryPrefix, suffix = layout.entrySuffix;
        m_zoom = floatEntry(store, prefix + "_ZOOM_PADCOUNT" + suffix, ones, sizeof(ones), 0);
        m_scroll = floatEntry(store, prefix + "_SCROLLBAR_PADCOUNT" + suffix, nullptr, sizeof(ones), 0);
        m_scaleOffset = floatEntry(store, prefix + "_SCALEOFFSET_PADCOUNT" + suffix, nullptr, sizeof(ones), 3);
        m_findZero = floatEntry(store, prefix + "_FINDZERO" + suffix, nullptr, sizeof(float), 0);
    }
    if (m_scrollBar) {
        m_scrollBar->setCallback(this);
        m_scrollBar->attachDrawer(this);
    }
    // This reaches the virtual waveChanged, but during construction the base version runs, so a
    // derived display has to do its own first layout.
    computeWave();
}

// The bindings and the attached flag start empty, so the derived copy has to call attach and
// receive its pad data itself. With no scroll bar of its own, the copy doesn't detach the
// original's bar when it is destroyed.
CWaveformDisplay::CWaveformDisplay(const CWaveformDisplay& other)
    : CView(other), IDrumPadControllerListener(), Nubra::InterfaceParameterListener(),
      IScrollbarCallBack(), IScrollbarDrawer(), ICustomControl(), CControlListener(), m_controller(other.m_controller),
      m_renderer(other.m_renderer), m_scrollBar(nullptr), m_roleCount(other.m_roleCount),
      m_markerCount(other.m_markerCount), m_fixedLayer(other.m_fixedLayer), m_zoom(other.m_zoom),
      m_scroll(other.m_scroll), m_scaleOffset(other.m_scaleOffset), m_findZero(other.m_findZero) {
    computeWave();
}

// Registering hands out this object, whose callbacks use pure virtual methods such as
// roleParameterId; that is why the base constructor doesn't do it. The flag makes a second call
// harmless and tells the destructor whether there is anything to undo.
void CWaveformDisplay::attach() {
    if (m_attached)
        return;
    m_attached = true;
    if (m_controller) {
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
    }
}

CWaveformDisplay::~CWaveformDisplay() {
    if (m_controller && m_attached) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    unbind();
    if (m_scrollBar) {
        m_scrollBar->setCallback(nullptr);
        m_scrollBar->attachDrawer(nullptr);
    }
}

bool CWaveformDisplay::isTypeOf(const char* className) const {
    return nameIs(className, "CWaveformDisplay") || CView::isTypeOf(className);
}

int CWaveformDisplay::notify(CBaseObject*, const char* message) {
    if (message == CJTV_SamplerEditor::kBPMChangedMessage)
        setDirty(true);
    return 0;
}

// --- binding ---------------------------------------------------------------------------------

void CWaveformDisplay::unbind() {
    for (Nubra::ParameterProperty*& p : m_bound) {
        if (p)
            p->removeListener(this);
        p = nullptr;
    }
}

// The old properties are released first, because the slots are about to be overwritten and would
// no longer tell which ones to stop listening to. A role without a parameter stays null and reads
// as 0 through roleValue.
void CWaveformDisplay::bind() {
    unbind();
    if (m_controller == nullptr)
        return;
    for (int32_t role = 0; role < m_roleCount; ++role) {
        m_bound[role] = m_controller->getCurrentPadParameter(roleParameterId(role));
        if (m_bound[role])
            m_bound[role]->addListener(this, false);
    }
}

float CWaveformDisplay::roleValue(int32_t role) const {
    return role >= 0 && role < m_roleCount && m_bound[role] ? m_bound[role]->getValue() : 0.0f;
}

// The defaults stay in place for a missing or empty sample, so the length is never zero. As an
// example, 22050 frames at 44100 Hz give 500 ms.
void CWaveformDisplay::readSample() {
    m_length = 1.0;
    m_sampleRate = 44100.0f;
    ISample* sample = m_controller ? m_controller->getCurrentPadSample(m_layer) : nullptr;
    if (sample && sample->getFrameCount() > 0 && sample->getSampleRate() > 0.0f) {
        m_sampleRate = sample->getSampleRate();
        m_length = double(sample->getFrameCount()) / m_sampleRate * 1000.0;
    }
}

void CWaveformDisplay::padChanged(int pad) {
    // The pad indexes the 16-entry zoom and scroll arrays, so it has to be clamped before any of
    // them is touched.
    m_pad = std::clamp(pad, 0, kMaxPadCount - 1);
    padDataChanged();
}

void CWaveformDisplay::padDataChanged() {
    m_layer = m_fixedLayer >= 0 ? m_fixedLayer : (m_controller ? m_controller->getShownLayer(m_pad) : 0);
    bind();
    readSample();
    resizeScrollBar(getZoom(), getScroll(), getScroll());
    setDirty(true);
}

void CWaveformDisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    // A property the derived display handles itself goes no further. For others, the previews are
    // invalidated even while the view is hidden; only the redraw depends on visibility.
    if (ownParameterChanged(property))
        return;
    if (affectsPreviews(property) && m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    if (isVisibleInParents())
        setDirty(true);
}

void CWaveformDisplay::setParameter(Nubra::ParameterProperty* property, float value) {
    if (property == nullptr)
        return;
    property->setValue(value);
    if (m_frame)
        m_frame->performEdit(property);
}

// --- axis, zoom and scroll -------------------------------------------------------------------

float CWaveformDisplay::getZoom() const {
    return m_zoom ? std::clamp(m_zoom[m_pad], CWaveformAxis::kMinZoom, 1.0f) : 1.0f;
}

float CWaveformDisplay::getScroll() const {
    return m_scroll ? m_scroll[m_pad] : 0.0f;
}

// Leaves 10 pixels free above and below and 1 at the right: a view 100 high has its wave from 10
// to 90. Callers repeat this before using the mouse position, so that a resized view is measured
// as it is now.
void CWaveformDisplay::computeWave() {
    m_wave = m_size;
    m_wave.top += kWaveInset;
    m_wave.bottom -= kWaveInset;
    m_wave.right -= 1.0;
    waveChanged();
}

void CWaveformDisplay::resizeScrollBar(float zoom, float oldScroll, float newScroll) {
    if (m_scrollBar == nullptr) {
        // Without a bar there is no callback to store the position, so the entry is written here,
        // limited to 0..1.
        if (m_scroll)
            m_scroll[m_pad] = std::clamp(newScroll, 0.0f, 1.0f);
        return;
    }
    const double size = scrollContentSize(zoom);
    m_scrollBar->setContentSize(CRect(0, 0, size, size));
    m_scrollBar->setValue(oldScroll);
    m_scrollBar->setValue(newScroll);
}

void CWaveformDisplay::zoomStep(int direction, const CPoint& anchor) {
    computeWave();
    const double fx = m_wave.getWidth() > 0.0 ? (anchor.x - m_wave.left) / m_wave.getWidth() : 0.0;
    // The axis is a local copy: its zoom is changed by the step while its scroll still holds the
    // old position, which the scroll bar needs along with the new one.
    CWaveformAxis a = axis();
    const float newScroll = a.zoomStep(direction, fx);
    if (m_zoom)
        m_zoom[m_pad] = a.zoom;
    resizeScrollBar(a.zoom, a.scroll, newScroll);
    if (m_controller)
        m_controller->invalidatePadPreviews(m_pad);
    setDirty(true);
}

void CWaveformDisplay::resetZoom() {
    if (m_zoom)
        m_zoom[m_pad] = 1.0f;
    // Direction 0 leaves the zoom just stored as it is, and serves to recompute the scroll value,
    // resize the bar and renew the previews.
    zoomStep(0, CPoint(0, 0));
}

void CWaveformDisplay::onScrollPosition(CScrollBar*, float value) {
    // An unchanged value doesn't discard the previews, which matters because resizeScrollBar sets
    // the bar twice in a row.
    if (m_scroll && value != m_scroll[m_pad]) {
        m_scroll[m_pad] = value;
        if (m_controller)
            m_controller->invalidatePadPreviews(m_pad);
    }
    setDirty(true);
}

void CWaveformDisplay::valueChanged(CView* control) {
    if (auto* c = dynamic_cast<CControl*>(control); c && c->getTag() == CZoomButton::kTag)
        resetZoom();
}

bool CWaveformDisplay::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    if (buttons & kShift)
        return m_scrollBar ? m_scrollBar->onWheelAxis(where, 0, distance, buttons) : false;
    zoomStep(distance > 0.0f ? 1 : distance < 0.0f ? -1 : 0, where);
    return true;
}

// --- markers and mouse -----------------------------------------------------------------------

int32_t CWaveformDisplay::markerAt(const CPoint& where) const {
    for (int32_t i = 0; i < m_markerCount; ++i)
        if (markerHit(i, where))
            return i;
    return -1;
}

Nubra::ParameterProperty* CWaveformDisplay::getParameterAt(const CPoint& where) {
    computeWave();
    const int32_t marker = markerAt(where);
    return marker >= 0 ? markerProperty(marker) : nullptr;
}

bool CWaveformDisplay::snapsToZero(int buttons) const {
    // Control turns snapping on in addition to the switch; it doesn't invert a switch that is
    // already on.
    return (m_findZero && ValueForm::switchOn(*m_findZero)) || (buttons & kControl);
}

bool CWaveformDisplay::hoveredValueBox(CDrawContext* context, char (&text)[32], CRect& box) const {
    if (m_hovered < 0 || context == nullptr)
        return false;
    // The text never shows a negative time, though the box below is placed by the unclamped one.
    std::snprintf(text, sizeof(text), "%.2fms", std::max(0.0, getMarkerTime(m_hovered)));
    double size = 9.0;
    int style = 0;
    // The font has to be selected before the width is measured.
    context->setFont(editorFontDesc(), size, style);
    const double width = context->getStringWidth(text) + 5.0;
    const double x = timeToX(getMarkerTime(m_hovered));
    const double top = m_wave.top + m_wave.getHeight() / 2.0;
    box = CRect(x, top, x + width, top + 12.0);
    if (box.left < m_size.left + width / 2)
        box.offset(m_size.left + width / 2 - box.left, 0);
    // With a box 40 wide in a view ending at 300, a marker at 290 first gives 290 to 330, which is
    // moved back to 260 to 300.
    if (box.right > m_size.right)
        box.offset(m_size.right - box.right, 0);
    return true;
}

void CWaveformDisplay::beginZoomDrag(const CPoint& where) {
    m_zoomDrag = true;
    m_zoomStepPoint = where;
}

void CWaveformDisplay::stepZoomDrag(const CPoint& where, int buttons) {
    // Every 10 pixels up or down with Shift held is one wheel step at the press point.
    if ((buttons & kLButton) && (buttons & kShift) && std::fabs(where.y - m_zoomStepPoint.y) > kZoomDragPixels) {
        // Moving up gives a positive distance and zooms in. Buttons are passed as 0 because
        // onWheel would take the held Shift as a request to scroll. The anchor stays at the press
        // point while the step point moves on.
        onWheel(m_pressPoint, std::clamp(float(m_zoomStepPoint.y - where.y), -1.0f, 1.0f), 0);
        m_zoomStepPoint = where;
    }
}

void CWaveformDisplay::scrollWithWave(const CPoint& where, int buttons) {
    if (buttons == kLButton) {
        const CWaveformAxis a = axis();
        // The wave follows the pointer: with 500 ms over 100 pixels, a move of 10 pixels to the
        // left adds 50 ms to the offset. The exact button test above leaves out drags with a
        // modifier.
        const float scroll = a.scrollFor(a.offset() + (m_lastMouse.x - where.x) / m_wave.getWidth() * a.span());
        if (m_scrollBar)
            m_scrollBar->setValue(scroll);
        else
            onScrollPosition(nullptr, scroll);
    }
    m_lastMouse = where;
}

void CWaveformDisplay::setCursor(int type) {
    if (m_frame)
        m_frame->setCursor(type);
}

void CWaveformDisplay::paintBarBackground(CDrawContext*, const CRect&, int32_t, CScrollBar*) {}

void CWaveformDisplay::paintBarHandle(CDrawContext* context, const CRect& rect, int32_t, CScrollBar*) {
    if (context == nullptr)
        return;
    context->setFillColor(EditorPalette::kScrollHandle);
    context->drawRoundRect(
        CRect(std::round(rect.left), std::round(rect.top), std::round(rect.right), std::round(rect.bottom)), 2.0f,
        CDrawContext::kDrawFilled);
}

} // namespace Tovik
