// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/lfo_display.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/pad_following_controls.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

// Shows one period of a pad's LFO and binds the controls around it to that pad's parameters.
// padChanged looks the parameters up and registers the display as their listener; parameterChanged
// then copies shape, phase and offset into members and marks the view dirty, and draw recomputes
// the wave from those members. The rate dial and field serve two parameters, and bindRate switches
// them when the sync parameter reports. A second way of drawing, started by drawHighlight, paints
// the child controls and no wave.
constexpr const char* kSoftDials = "pages/loop/SoftDialsFilmstrip.png";
constexpr const char* kOffsetDial = "pages/loop/SoftDialLRStrip.png";
constexpr const char* kSyncButton = "pages/loop/SmallSoftButton.png";
constexpr const char* kRetriggerEntries[] = {"Freerun", "First Note", "All Notes"};
constexpr CColor kCentreLine = EditorPalette::dim(130);
constexpr CColor kWaveColour = EditorPalette::dim(200);
constexpr int32_t kFreeDragRange = 200;
constexpr int32_t kSyncedDragRange = 300;

Tovik_AnimKnob::CInfo dialInfo(const CRect& size, const char* strip, int32_t frames) {
    Tovik_AnimKnob::CInfo info;
    info.size = size;
    info.background = getSharedBitmap(strip);
    info.subPixmaps = frames;
    info.heightOfOneImage = 16;
    return info;
}

Tovik_TextEdit* makeField(const CRect& size, bool editable) {
    Tovik_TextEdit::CInfo info;
    info.size = size;
    info.fontSize = 9;
    info.font = defaultFontDesc();
    info.fontColor = EditorPalette::kAccent;
    info.mouseEnabled = editable;
    return new Tovik_TextEdit(info);
}

// The context keeps its clip with the offset added; this is the clip as setClipRect takes it.
CRect clipAtOffset(const CDrawContext* context) {
    CRect clip = context->getClipRect();
    clip.offset(-context->getOffset().x, -context->getOffset().y);
    return clip;
}

} // namespace

// Sets the cursor on each move over the wave; the base class still gets the event, as it does the
// dragging.
int CLFOPhaseControl::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_frame != nullptr)
        m_frame->setCursor(2);
    return Tovik_AnimKnob::onMouseMoved(where, buttons);
}

// Puts back cursor 0, or the one set by onMouseMoved would stay after the mouse has left the wave.
int CLFOPhaseControl::onMouseExited(CPoint& where, const int& buttons) {
    if (m_frame != nullptr)
        m_frame->setCursor(0);
    return Tovik_AnimKnob::onMouseExited(where, buttons);
}

// An lfoIndex other than 1 selects the first row of kIds, so m_lfo is a valid row whatever is
// passed. The child rectangles below are relative to the display's own corner, not to its parent.
CLFODisplay::CLFODisplay(const CRect& size, CDrumPadController* controller, int32_t lfoIndex, CFrame* frame)
    : CViewContainer(size, frame), m_controller(controller), m_lfo(lfoIndex == 1 ? 1 : 0) {
    setTransparency(true);
    Tovik_AnimKnob::CInfo shape = dialInfo(CRect(49, 66, 67, 82), kSoftDials, 65);
    shape.stepped = true;
    shape.stepCount = 7;
    m_shapeDial = new CCustomDial(shape);
    Tovik_AnimKnob::CInfo rate = dialInfo(CRect(49, 82, 67, 98), kSoftDials, 65);
    rate.stepCount = 24;
    m_rateDial = new CCustomDial(rate);
    m_phaseDial = new CCustomDial(dialInfo(CRect(49, 98, 67, 114), kSoftDials, 65));
    // No parameter exists yet; the typed null names the property argument, and padChanged supplies
    // the real one.
    m_syncSwitch = new Tovik_ActionButton(CRect(53, 116, 63, 126), static_cast<Nubra::ParameterProperty*>(nullptr),
                                          getSharedBitmap(kSyncButton), 10, false, 1.0f);
    m_retriggerMenu = new COptionMenu(CRect(54, 132, 129, 141), nullptr, kRetriggerEntries, 3);
    m_retriggerMenu->setFont(defaultFontDesc(), 9);
    m_retriggerMenu->setFontColor(EditorPalette::kAccent);
    m_retriggerMenu->setTransparency(true);
    Tovik_AnimKnob::CInfo phase;
    phase.size = CRect(3, 16, 145, 64);
    phase.subPixmaps = 65;
    phase.heightOfOneImage = 16;
    m_phaseControl = new CLFOPhaseControl(phase);
    Tovik_AnimKnob::CInfo offset = dialInfo(CRect(125, -1, 143, 15), kOffsetDial, 64);
    offset.snapOn = true;
    offset.snapCentre = 0.5f;
    offset.snapWidth = 0.1f;
    m_offsetDial = new CCustomDial(offset);
    m_shapeField = makeField(CRect(67, 68, 142, 79), false);
    m_rateField = makeField(CRect(67, 84, 142, 95), true);
    m_phaseField = makeField(CRect(67, 100, 142, 111), true);
    for (CView* child :
         std::initializer_list<CView*>{m_shapeDial, m_rateDial, m_phaseDial, m_syncSwitch, m_retriggerMenu,
                                       m_phaseControl, m_offsetDial, m_shapeField, m_rateField, m_phaseField})
        addView(child);
    // Registration comes last because padChanged and getParameterAt use the children without null
    // tests.
    if (m_controller != nullptr) {
        m_controller->addListener(this);
        m_controller->registerCustomControl(this);
    }
}

CLFODisplay::~CLFODisplay() {
    if (m_controller != nullptr) {
        m_controller->removeListener(this);
        m_controller->unregisterCustomControl(this);
    }
    // Runs after the controller has let go of the display, and in the destructor body, so the
    // child pointers are read before the base container is torn down.
    unbind();
}

// Looks up the currently selected pad on every call, so a comparison against its result follows
// the selection. Null without a controller.
Nubra::ParameterProperty* CLFODisplay::padParameter(Role role) const {
    return m_controller != nullptr ? m_controller->getCurrentPadParameter(kIds[m_lfo][role]) : nullptr;
}

// Covers the cached pointers as well as the children's properties, because the rate dial holds
// only one of the two rates at a time. The lists overlap, so removeListener can be called twice
// for one property, or for a synced rate that was never listened to. The text fields need no
// entry: they share their parameters with the dials.
void CLFODisplay::unbind() {
    for (Nubra::ParameterProperty* p : {m_freeRate, m_syncedRate, m_offsetProperty, m_syncProperty})
        if (p != nullptr)
            p->removeListener(this);
    for (CControl* child : std::initializer_list<CControl*>{m_shapeDial, m_rateDial, m_phaseDial, m_syncSwitch,
                                                            m_retriggerMenu, m_phaseControl, m_offsetDial})
        if (Nubra::ParameterProperty* p = child->getParameterProperty())
            p->removeListener(this);
}

void CLFODisplay::padChanged(int) {
    // Must come first: it works from the old pad's pointers, which the lines below replace.
    unbind();
    m_syncedRate = padParameter(kSyncedRate);
    m_freeRate = padParameter(kRate);
    Nubra::ParameterProperty* shape = padParameter(kShape);
    Nubra::ParameterProperty* phase = padParameter(kPhase);
    m_syncProperty = padParameter(kSync);
    m_shapeDial->setParameterProperty(shape);
    m_shapeField->setParameterProperty(shape);
    // The rate controls start on the free rate; bindRate moves them to the synced one when the
    // sync parameter reports true.
    m_rateDial->setParameterProperty(m_freeRate);
    m_rateField->setParameterProperty(m_freeRate);
    m_phaseDial->setParameterProperty(phase);
    m_phaseControl->setParameterProperty(phase);
    m_phaseField->setParameterProperty(phase);
    m_syncSwitch->setParameterProperty(m_syncProperty);
    m_retriggerMenu->setParameterProperty(padParameter(kRetrigger));
    m_offsetDial->setParameterProperty(padParameter(kOffset));
    m_offsetProperty = padParameter(kOffset);
    for (Nubra::ParameterProperty* p :
         {shape, m_freeRate, phase, m_syncProperty, padParameter(kRetrigger), m_offsetProperty})
        if (p != nullptr)
            p->addListener(this, true);
    setDirty(true);
}

// Hands the rate dial and field to the synced or the free parameter and moves the listener
// registration along with them, so that the rate no longer shown stops reporting here.
void CLFODisplay::bindRate(bool synced) {
    Nubra::ParameterProperty* from = synced ? m_freeRate : m_syncedRate;
    Nubra::ParameterProperty* to = synced ? m_syncedRate : m_freeRate;
    if (from != nullptr)
        from->removeListener(this);
    if (to == nullptr)
        return;
    m_rateDial->setParameterProperty(to);
    m_rateField->setParameterProperty(to);
    m_rateDial->setPixelRange(float(synced ? kSyncedDragRange : kFreeDragRange));
    // Counts the whole values of the range with both ends included: a parameter from 0 to 23 gives
    // 24 steps. The count is set for the free rate too, but setStepped makes only the synced rate
    // move in steps.
    m_rateDial->setStepCount(int32_t(to->getMax() - to->getMin()) + 1);
    m_rateDial->setStepped(synced);
    m_rateField->setEditable(true);
    to->addListener(this, true);
    // Every other view of the rate's new parameter shows it again.
    to->notifyViews(this);
}

// Works out which parameter changed by comparing pointers. One without a branch of its own, such
// as the synced rate, still reaches setDirty and causes a redraw.
void CLFODisplay::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    if (property == padParameter(kShape)) {
        m_shape = float(property->getValueInt());
    } else if (property == m_freeRate) {
        m_rate = property->getValue();
    } else if (property == m_syncProperty) {
        bindRate(property->getValueBool());
    } else if (property == padParameter(kRetrigger)) {
        m_retriggerMenu->setValue(float(property->getValueInt()));
    } else if (property == padParameter(kPhase)) {
        m_phase = property->getValue();
    } else if (property == m_offsetProperty) {
        m_offset = property->getValue();
    }
    setDirty(true);
}

void CLFODisplay::computeWave() {
    const int32_t w = int32_t(kWaveWidth);
    const double h = kWaveHalfHeight;
    const double top = m_size.top + kWaveTop;
    // One period spans the width, and a random shape draws the same way every time.
    m_preview.setSampleRate(w);
    m_preview.setWaveform(int(m_shape));
    // With kWaveWidth at 142, the sample rate is 142, so at a rate of 1.0 the loop's 142 ticks
    // make up one cycle. The pad's own rate does not alter the picture.
    m_preview.setRate(1.0);
    m_preview.reseed();
    m_preview.applySyncRate();
    m_preview.setPhase(0.0f);
    m_preview.setPhase(m_phase);
    const double halfOffset = m_offset / 2.0;
    m_wave.resize(std::size_t(w));
    for (int32_t x = 0; x < w; ++x) {
        const double v = m_preview.tick();
        // The wave is shrunk by as much as it is shifted, so for v and offset within -1 to 1 the
        // sum stays in that range; 0.9 leaves a margin at the edges. With an offset of 0.5 the
        // half offset is 0.25: v = 1 gives 1.0 and y = top + 2.4, v = -1 gives -0.5 and y = top +
        // 34.8. Larger values lie higher, as y grows downwards.
        m_wave[std::size_t(x)] = top + h - ((v * (1.0 - std::fabs(halfOffset)) + halfOffset) * 0.9) * h;
    }
}

void CLFODisplay::draw(CDrawContext* context) {
    // Returns before setDirty(false), so a pending normal redraw of the display is not lost to a
    // highlight pass.
    if (m_highlight) {
        drawChildrenHighlighted(context);
        return;
    }
    computeWave();
    const double left = m_size.left + kWaveLeft, top = m_size.top + kWaveTop;
    const CRect saved = clipAtOffset(context);
    // One unit is cut off at the left, top and right, which keeps the 3-unit-wide line from
    // painting over the border there.
    context->setClipRect(CRect(left + 1, top + 1, left + kWaveWidth - 1, top + 2 * kWaveHalfHeight));
    context->setLineWidth(0.5);
    context->setFrameColor(kCentreLine);
    // Gives top + 23.5, a half-unit position, which centres the thin line within a pixel row
    // instead of between two.
    const double centre = int(kWaveHalfHeight - 1) + 0.5 + top;
    context->moveTo(CPoint(left, centre));
    context->lineTo(CPoint(left + kWaveWidth, centre));
    context->setLineWidth(3.0);
    context->setFrameColor(kWaveColour);
    for (std::size_t x = 0; x < m_wave.size(); ++x) {
        const CPoint p(left + double(x), m_wave[x]);
        if (x == 0)
            context->moveTo(p);
        else
            context->lineTo(p);
    }
    context->setClipRect(saved);
    setDirty(false);
}

void CLFODisplay::drawRect(CDrawContext* context, const CRect& updateRect) {
    // In highlight mode draw paints the children itself, so the container's pass is left out.
    // Otherwise the container goes first and the wave lands on top of it.
    if (!m_highlight)
        CViewContainer::drawRect(context, updateRect);
    const CRect saved = clipAtOffset(context);
    context->setClipRect(updateRect);
    draw(context);
    context->setClipRect(saved);
}

bool CLFODisplay::isTypeOf(const char* className) const {
    return (className != nullptr && std::strcmp(className, "CLFODisplay") == 0) || CViewContainer::isTypeOf(className);
}

// Takes a point in the parent's coordinates. With the display at (200, 100), the point (255, 175)
// becomes (55, 75), which lies in the shape dial's rectangle. For the rate dial the answer is the
// free or the synced rate, whichever bindRate attached last.
Nubra::ParameterProperty* CLFODisplay::getParameterAt(const CPoint& where) {
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    for (CControl* child : std::initializer_list<CControl*>{m_shapeDial, m_rateDial, m_phaseDial, m_syncSwitch,
                                                            m_retriggerMenu, m_phaseControl, m_offsetDial}) {
        if (!child->getViewSize().pointInside(local))
            continue;
        if (child == m_shapeDial || child == m_rateDial || child == m_phaseDial)
            return child->getParameterProperty();
        // A hit on a control that is not one of the three assignable dials ends the search without
        // a parameter.
        return nullptr;
    }
    return nullptr;
}

void CLFODisplay::drawChildrenHighlighted(CDrawContext* context) {
    if (context == nullptr)
        return;
    // The children lie in the display's own coordinates, the context is at its parent's origin.
    const CPoint parentOffset = context->getOffset();
    const CRect savedClip = clipAtOffset(context);
    // The offset has to move before the loop, since the child rectangles passed to setClipRect are
    // in the display's coordinates. The phase control is missing from the list because its draw
    // paints nothing.
    context->setOffset(CPoint(parentOffset.x + m_size.left, parentOffset.y + m_size.top));
    for (CView* child :
         std::initializer_list<CView*>{m_shapeDial, m_rateDial, m_phaseDial, m_syncSwitch, m_retriggerMenu,
                                       m_offsetDial, m_shapeField, m_rateField, m_phaseField}) {
        auto* dial = child == m_shapeDial || child == m_rateDial || child == m_phaseDial
                         ? static_cast<CCustomDial*>(child)
                         : nullptr;
        context->setClipRect(child->getViewSize());
        // The flag is raised for this one draw only, so the dial looks normal at its next ordinary
        // redraw.
        if (dial != nullptr)
            dial->setHighlight(true);
        child->draw(context);
        if (dial != nullptr)
            dial->setHighlight(false);
    }
    // The offset goes back before the clip: savedClip was taken relative to the parent's offset,
    // and setClipRect adds whatever offset is current.
    context->setOffset(parentOffset);
    context->setClipRect(savedClip);
}

// The flag holds only for this call, so the next ordinary draw shows the wave again.
void CLFODisplay::drawHighlight(CDrawContext* context) {
    m_highlight = true;
    draw(context);
    m_highlight = false;
}

} // namespace Tovik
