// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/mini_dial.h"

#include "editor/main/editor_palette.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/vector_canvas.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Two small controls that display and edit parameter values without images. The dial turns its
// normalised value into a pointer angle. The offset control maps between a pixel position and a
// value in both directions, one way for drawing its marker and the other for reading the mouse.
// Its progress and sample end are cached copies: followProgress must be called for the first to
// move, while parameterChanged delivers the second. A press opens an edit gesture, moves repeat
// the press, and the release closes it.
constexpr CColor kDialFace{0, 0, 0, 60};
constexpr CColor kSecondaryText = EditorPalette::dim(200);
constexpr CColor kEndShade = EditorPalette::shade(128);
constexpr float kProgressAlpha = 0.3f;

// A control without a parameter draws as if its value were 0, so the draw methods need no null
// check of their own.
float normalisedValue(const Nubra::ParameterProperty* property) {
    return property != nullptr ? property->getValueNormalized() : 0.0f;
}

} // namespace

CMiniDial::CMiniDial(const CRect& size, Nubra::ParameterProperty* property)
    : Tovik_AnimKnob(size, nullptr, 0, 0, 0.0, nullptr, CPoint(), property) {}

// The minus before the sine is there because y grows downward. The radius comes from the width
// alone, so the view has to be about square. On a 12 x 12 view the disc is 6 wide and m is 3;
// value 0.5 gives theta of about 1.571, a quarter turn, and the point lands at left + 6.5, top +
// 4.
CPoint CMiniDial::pointerEnd(const CRect& r, float value) {
    const CRect d(r.left + 3, r.top + 3.5, r.right - 3, r.bottom - 2.5);
    const float m = float(d.right - d.left) * 0.5f;
    // A 270 degree sweep: 0 points down-left, 0.5 up, 1 down-right.
    const float theta = (value - 0.8333333f) / -0.2122066f;
    return CPoint(d.left + 0.5 + m + m * std::cos(theta), d.top + 0.5 + m - m * std::sin(theta));
}

void CMiniDial::draw(CDrawContext* context) {
    const CRect& r = getViewSize();
    context->setFillColor(kDialFace);
    context->drawRoundRect(r, 2.0f, CDrawContext::kDrawFilled);
    // These insets repeat those in pointerEnd; change both together or the pointer no longer fits
    // the disc.
    const CRect disc(r.left + 3, r.top + 3.5, r.right - 3, r.bottom - 2.5);
    context->setFrameColor(kSecondaryText);
    context->setFillColor(kDialFace);
    context->setLineWidth(1.0);
    context->drawEllipse(disc, CDrawContext::kDrawFilledAndStroked);
    context->setLineWidth(1.5);
    context->moveTo(disc.getCenter());
    context->lineTo(pointerEnd(r, normalisedValue(getParameterProperty())));
    setDirty(false);
}

// Property and editor data pointers may be null. m_sampleEnd stays at 1, meaning no shade, until
// parameterChanged reports a value.
CMiniOffsetControl::CMiniOffsetControl(const CRect& size, Nubra::ParameterProperty* offset,
                                       IEditorDataInterface* editorData, Nubra::ParameterProperty* sampleEnd,
                                       int32_t layer, int32_t pad)
    : Tovik_AnimKnob(size, nullptr, 0, 0, 0.0, nullptr, CPoint(), offset), m_editorData(editorData),
      m_sampleEndProperty(sampleEnd), m_layer(layer), m_pad(pad) {
    setWheelEnabled(false);
    followProgress();
    if (m_sampleEndProperty != nullptr)
        m_sampleEndProperty->addListener(this, true);
}

// A copy registers itself as a listener, because a registration belongs to one object and the
// destructor removes it again. It starts with no drag, so a copy made during a gesture cannot end
// an edit it did not begin.
CMiniOffsetControl::CMiniOffsetControl(const CMiniOffsetControl& other)
    : Tovik_AnimKnob(other), m_dragging(false), m_progress(other.m_progress),
      m_editorData(other.m_editorData), m_sampleEndProperty(other.m_sampleEndProperty), m_layer(other.m_layer),
      m_pad(other.m_pad), m_slim(other.m_slim), m_expanded(other.m_expanded), m_sampleEnd(other.m_sampleEnd) {
    followProgress();
    if (m_sampleEndProperty != nullptr)
        m_sampleEndProperty->addListener(this, true);
}

// The property holds a pointer to this control, so it must outlive the control and be told before
// the control goes.
CMiniOffsetControl::~CMiniOffsetControl() {
    if (m_sampleEndProperty != nullptr)
        m_sampleEndProperty->removeListener(this);
}

bool CMiniOffsetControl::isTypeOf(const char* className) const {
    return std::strcmp(className, "CMiniOffsetControl") == 0 || Tovik_AnimKnob::isTypeOf(className);
}

void CMiniOffsetControl::setViewSizeAndBuffer(const CRect& rect) {
    Tovik_AnimKnob::setViewSizeAndBuffer(rect);
    setMouseableArea(rect);
}

void CMiniOffsetControl::parameterChanged(Nubra::ParameterProperty* property) {
    // The null test matters when there is no sample end property: a null notification would
    // otherwise match it and be dereferenced.
    if (property != nullptr && property == m_sampleEndProperty) {
        m_sampleEnd = property->getValue();
        setDirty(true);
        return;
    }
    Tovik_AnimKnob::parameterChanged(property);
}

void CMiniOffsetControl::followProgress() {
    if (m_editorData == nullptr)
        return;
    // Kept while hidden too, so that it shows where the voice stands when it shows again.
    const float p = m_editorData->getLayerProgress(m_pad, m_layer);
    // An exact comparison is enough, since the aim is just to skip repaints when the same value is
    // read again.
    if (p != m_progress) {
        m_progress = p;
        if (isVisible())
            setDirty(true);
    }
}

void CMiniOffsetControl::drawMarker(CDrawContext* context, float value) const {
    const CRect& r = getViewSize();
    context->setLineWidth(1.5);
    context->setFrameColor(kColorGreen);
    if (isVertical()) {
        const auto y = float(std::floor((r.bottom - 1 - r.top) * (1.0f - value)) + r.top + 0.5);
        context->moveTo(CPoint(r.left, y));
        context->lineTo(CPoint(r.right, y));
    } else {
        const auto x = float(std::floor((r.right - 1 - r.left) * value) + r.left + 0.5);
        context->moveTo(CPoint(x, r.top));
        context->lineTo(CPoint(x, r.bottom));
    }
}

void CMiniOffsetControl::draw(CDrawContext* context) {
    const CRect& r = getViewSize();
    drawMarker(context, normalisedValue(getParameterProperty()));
    if (m_progress > 0.0f) {
        CVectorCanvas* canvas = context->getCanvas();
        // The master alpha is saved and put back so that the faint progress line does not make the
        // end shade faint too. Without a canvas the line is drawn at full strength.
        const double alpha = canvas != nullptr ? canvas->getMasterAlpha() : 1.0;
        if (canvas != nullptr)
            canvas->setMasterAlpha(kProgressAlpha);
        drawMarker(context, m_progress);
        if (canvas != nullptr)
            canvas->setMasterAlpha(alpha);
    }
    // At a sample end of 0.75, a view 100 wide is shaded from 75 to 100 across; the vertical
    // layout shades its top quarter.
    if (m_sampleEnd < 1.0f) {
        context->setFillColor(kEndShade);
        // In the vertical layout the sample runs from the bottom up, so the end shade is on top.
        if (isVertical())
            context->drawRect(CRect(r.left, r.top, r.right, r.bottom - float(r.bottom - r.top) * m_sampleEnd),
                              CDrawContext::kDrawFilled);
        else
            context->drawRect(CRect(r.left + float(r.right - r.left) * m_sampleEnd, r.top, r.right, r.bottom),
                              CDrawContext::kDrawFilled);
    }
    setDirty(false);
}

// The inverse of drawMarker, over the same shortened span, so the marker appears under the mouse.
// With left 10 and right 111, x = 35 gives 25 / 100 = 0.25. A view too small to have a span yields
// 0.
float CMiniOffsetControl::positionAt(const CPoint& where) const {
    const CRect& r = getViewSize();
    float p = 0.0f;
    if (isVertical()) {
        const double range = r.bottom - 1 - r.top;
        p = range > 0.0 ? 1.0f - float((where.y - r.top) / range) : 0.0f;
    } else {
        const double range = r.right - 1 - r.left;
        p = range > 0.0 ? float((where.x - r.left) / range) : 0.0f;
    }
    if (p > m_sampleEnd)
        return m_sampleEnd;
    return p < 0.0f ? 0.0f : p;
}

int CMiniOffsetControl::onMouseDown(CPoint& where, const int& buttons) {
    if (buttons != kLButton)
        return 1;
    // onMouseMoved comes through here for every step of a drag, so the flag keeps beginEdit to one
    // call per gesture.
    if (!m_dragging)
        beginEdit();
    m_dragging = true;
    if (Nubra::ParameterProperty* property = getParameterProperty())
        property->setNormalizedValueAll(positionAt(where));
    updateHintText();
    setDirty(true);
    return 1;
}

int CMiniOffsetControl::onMouseMoved(CPoint& where, const int& buttons) {
    if (!m_dragging)
        return 2;
    return onMouseDown(where, buttons);
}

int CMiniOffsetControl::onMouseUp(CPoint& /*where*/, const int& /*buttons*/) {
    // Only a press that began a gesture ends one: the host never sees an unmatched end.
    if (m_dragging)
        endEdit();
    m_dragging = false;
    return 1;
}

} // namespace Tovik
