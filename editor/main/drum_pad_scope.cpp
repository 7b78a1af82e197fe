// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_scope.h"

#include "content/samples/sample.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/mini_dial.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/frame.h"
#include "gui/views/labels.h"
#include "gui/views/text_edit.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"

#include <cstring>

namespace Tovik {

namespace {

// Draws one sample layer as a waveform with small controls over it, and turns mouse presses on its
// two painted buttons into a reverse edit or a polarity inversion. Setters, layout changes and
// parameter callbacks only store state and set m_needsRender; the next drawBackgroundRect refills
// the renderer once, however many changes came before, and paints the overlays on top. The slim
// and expanded flags select rectangles from the tables below, and take effect when setViewSize
// runs layoutControls. Buttons, fields and waveform area are in coordinates local to the scope, so
// mouse code subtracts the view's top left first.
constexpr CColor kWaveform = EditorPalette::dim(120);
constexpr CColor kSecondaryText = EditorPalette::dim(200);
constexpr CColor kButtonFace = EditorPalette::shade(100);
constexpr int32_t kSmallFont = 8;
constexpr int32_t kSmallestFont = 6;
// layoutControls never moves the readout: it shows in the normal layout alone, so one fixed
// rectangle is enough.
const CRect kOffsetReadoutRect(5, 1, 95, 11);
constexpr int32_t kButtonFont = 10;
constexpr int32_t kBold = 1;
// drawFlash draws with this mode so that the flash brightens the waveform beneath it instead of
// covering it.
constexpr int kAdditiveDrawMode = 4;
constexpr int kNormalDrawMode = 3;
// The flashes fade by this factor per redraw and stop below an alpha of 2.
constexpr float kFlashFade = 0.875f;
// A sample without a usable length shows this window of silence.
constexpr float kSilentWindowMs = 100.0f;
// Count of zero samples pushed, one at a time, when the sample has nothing to show.
constexpr int kSilentFrames = 441;

// The controls' rectangles by layout: normal, slim, expanded.
// The slim layout has no room for the delay dial's caption, which it hides.
struct ControlRects {
    // The table below fills these by position, so a reordering here must be repeated in each of
    // its rows.
    CRect gainLabel, gainField, randomField, randomLabel, delayDial, delayLabel;
};
// Indexed by layoutIndex(), where slim wins over expanded: a scope that is both uses row 1. The
// repeated rectangle in that row belongs to views the slim layout hides.
const ControlRects kControlRects[3] = {
    {{86, 112, 115, 120},
     {117, 112, 147, 120},
     {52, 112, 85, 120},
     {10, 112, 50, 120},
     {110, 0, 122, 12},
     {96, 2, 109, 10}},
    {{2, 11, 147, 111}, {2, 11, 40, 19}, {2, 11, 40, 19}, {2, 11, 40, 19}, {5, 0, 17, 12}, {2, 11, 40, 19}},
    {{86, 64, 115, 72}, {117, 64, 147, 72}, {52, 64, 85, 72}, {10, 64, 50, 72}, {110, 0, 122, 12}, {96, 2, 109, 10}},
};
// The waveform area by slim x 2 + expanded. The slim one stays below the delay dial and the
// reverse and invert buttons and inside the slim tile's 102 unit high scope frame.
const CRect kWaveformAreas[4] = {{2, 11, 147, 111}, {2, 1, 147, 62}, {2, 13, 47, 100}, {2, 11, 47, 64}};
// The layer letter and the scratch marker by slim x 2 + expanded; the letter's source by
// layer x 2 + (slim or expanded).
const CRect kLetterRects[4] = {{36, 25, 114, 97}, {51, 10, 98, 54}, {1, 39, 48, 83}, {1, 15, 48, 59}};
// The full-size letters lie in the left column of the bitmap and the small ones 78 units to the
// right. Layer 1 in a slim scope gives 1 * 2 + 1 = 3, the source at (78, 72).
const CPoint kLetterSources[4] = {{0, 0}, {78, 0}, {0, 72}, {78, 72}};
// Slim without expanded takes the upright marker, 15 wide and 86 high, to match its vertical
// waveform; the other variants use flat ones.
const CRect kScratchRects[4] = {{12, 53, 137, 71}, {12, 33, 137, 51}, {17, 14, 32, 100}, {0, 32, 49, 41}};
const CPoint kScratchSources[4] = {{0, 0}, {0, 0}, {0, 18}, {15, 18}};

// Builds a draggable field bound to the property. The caller hands it to addView; the scope's
// destructor does not delete it.
Tovik_TextEdit* makeValueField(const CRect& size, Nubra::ParameterProperty* property) {
    Tovik_TextEdit::CInfo info;
    info.size = size;
    info.property = property;
    info.draggable = true;
    info.fontColor = EditorPalette::kAccent;
    info.horiAlign = CDrawContext::kLeftText;
    info.fontSize = kSmallFont;
    auto* field = new Tovik_TextEdit(info);
    field->setFontStyle(kBold);
    return field;
}

Tovik_Label* makeLabel(const CRect& size, const char* text, int32_t align) {
    auto* label = new Tovik_Label(size, text, nullptr, 0, nullptr);
    label->setTransparency(true);
    label->setHoriAlign(align);
    label->setFont(defaultFontDesc(), kSmallFont);
    label->setFontStyle(kBold);
    label->setFontColor(kColorWhite);
    return label;
}

// Sets the drawn and the clickable rectangle together; changing only the first would leave the
// control reacting at its old place.
void place(CView* view, const CRect& rect) {
    view->setViewSize(rect, true);
    view->setMouseableArea(rect);
}

} // namespace

// Creates the children at their normal rectangles, then subscribes and lays out. The gain, scratch
// and overlay pointers may be null, but those given must outlive the scope, because the destructor
// calls them to unregister.
CDrumPadScope::CDrumPadScope(const CRect& size, CFrame* frame, CDrumPadController* controller,
                             Nubra::ParameterProperty* gain, Nubra::ParameterProperty* offset,
                             Nubra::ParameterProperty* sampleEnd, Nubra::ParameterProperty* randomOffset,
                             Nubra::ParameterProperty* scratchEnable, Nubra::ParameterProperty* sampleDelay,
                             int32_t pad, int32_t layer, IEditorDataInterface* editorData,
                             ICustomisationOverlayView* overlay)
    : CViewContainer(size, frame), m_layer(layer), m_pad(pad), m_gainProperty(gain), m_scratchProperty(scratchEnable),
      m_overlay(overlay), m_controller(controller) {
    m_renderer.setCurvedScale(false);
    setTransparency(true);

    // The readout ends where the delay dial's caption begins; a long offset text steps its font down.
    m_offsetReadout = new Tovik_TextEdit(kOffsetReadoutRect, 0, "", nullptr, 0, offset);
    m_offsetReadout->setFont(defaultFontDesc(), kSmallFont);
    m_offsetReadout->setShrinkToFit(kSmallestFont);
    m_offsetReadout->setEditable(false);
    m_offsetReadout->setFontColor(kSecondaryText);
    m_offsetReadout->setTransparency(true);
    m_offsetReadout->setTextFormatOption(true);
    m_offsetReadout->setHoriAlign(CDrawContext::kLeftText);
    m_offsetReadout->setFontStyle(kBold);
    const ControlRects& normal = kControlRects[0];
    m_gainField = makeValueField(normal.gainField, gain);
    m_gainLabel = makeLabel(normal.gainLabel, "Gain:", CDrawContext::kRightText);
    m_randomOffsetField = makeValueField(normal.randomField, randomOffset);
    m_randomOffsetLabel = makeLabel(normal.randomLabel, "Rnd.Offst:", CDrawContext::kLeftText);
    m_offsetControl = new CMiniOffsetControl(kWaveformAreas[0], offset, editorData, sampleEnd, layer, pad);
    m_delayDial = new CMiniDial(normal.delayDial, sampleDelay);
    m_delayLabel = makeLabel(normal.delayLabel, kDelayCaption, CDrawContext::kRightText);
    m_delayLabel->setShrinkToFit(kSmallestFont);
    m_delayLabel->setFontColor(kSecondaryText);
    // The list type is spelled out because the pointers have different classes and none could be
    // deduced.
    for (CView* child : std::initializer_list<CView*>{m_offsetReadout, m_gainField, m_gainLabel, m_randomOffsetField,
                                                      m_randomOffsetLabel, m_offsetControl, m_delayDial, m_delayLabel})
        addView(child);

    if (m_gainProperty != nullptr)
        m_gainProperty->addListener(this, true);
    if (m_scratchProperty != nullptr)
        m_scratchProperty->addListener(this, true);
    // Must follow the creation of all the children: layoutControls uses their pointers without
    // testing them.
    layoutControls();
    if (m_overlay != nullptr)
        m_overlay->registerCustomControl(this, kHighlightInLearnOnly);
}

void CDrumPadScope::followPlayState() {
    if (m_offsetControl != nullptr)
        m_offsetControl->followProgress();
}

CDrumPadScope::~CDrumPadScope() {
    // Without this the properties would go on notifying a destroyed scope. The reverse property
    // comes from setParameter and may still be null.
    for (Nubra::ParameterProperty* property : {m_reverseProperty, m_gainProperty, m_scratchProperty})
        if (property != nullptr)
            property->removeListener(this);
    if (m_sample != nullptr)
        m_sample->release();
    if (m_overlay != nullptr)
        m_overlay->unregisterCustomControl(this);
}

bool CDrumPadScope::isTypeOf(const char* className) const {
    return std::strcmp(className, "CDrumPadScope") == 0 || CViewContainer::isTypeOf(className);
}

// Moves the subscription from the old reverse property to the new one, so that just one can change
// m_reversed. Null detaches the scope, and the reverse button then no longer takes clicks.
void CDrumPadScope::setParameter(Nubra::ParameterProperty* reverse) {
    if (m_reverseProperty != nullptr)
        m_reverseProperty->removeListener(this);
    m_reverseProperty = reverse;
    if (m_reverseProperty != nullptr)
        m_reverseProperty->addListener(this, true);
}

void CDrumPadScope::setSample(ISample* sample) {
    // The new reference is taken before the old one is dropped: if the same sample is set again,
    // releasing first could destroy it.
    if (sample != nullptr)
        sample->addRef();
    if (m_sample != nullptr)
        m_sample->release();
    m_sample = sample;
    m_needsRender = true;
    // The offset's text names the sample's length (or "No Sample"), which the offset alone
    // would not re-read.
    if (m_offsetReadout != nullptr && m_offsetReadout->getParameterProperty() != nullptr)
        m_offsetReadout->parameterChanged(m_offsetReadout->getParameterProperty());
    setDirty(true);
}

// Starts a flash on either half. A scope that is not visible ignores the call, so no old flash
// plays when it is shown later. A code below kGreen leaves that half as it is, including a fade
// still running.
void CDrumPadScope::setIndicatorColours(int32_t left, int32_t right) {
    if (!isVisibleInParents())
        return;
    const auto apply = [](CColor& flash, int32_t code) {
        if (code == kGreen)
            flash = kColorGreen;
        else if (code >= kRed)
            flash = kColorRed;
    };
    apply(m_leftFlash, left);
    apply(m_rightFlash, right);
    setDirty(true);
}

// This is where the stored slim and expanded flags take effect, so set them before calling.
void CDrumPadScope::setViewSize(const CRect& rect, bool invalidate) {
    CViewContainer::setViewSize(rect, invalidate);
    setMouseableArea(rect);
    layoutControls();
}

// Applies the current flags to the renderer, the children and the offset control. The waveform is
// marked for rendering because its area and direction may have changed.
void CDrumPadScope::layoutControls() {
    m_needsRender = true;
    // Slim and expanded have separate bits here, unlike in layoutIndex(): both set gives 2 + 1 =
    // 3, the area {2, 11, 47, 64}.
    m_waveformArea = kWaveformAreas[(m_slim ? 2 : 0) + (m_expanded ? 1 : 0)];
    // Only the slim, unexpanded area is clearly taller than wide, so the waveform runs downwards
    // there.
    m_renderer.setDisplayMode(m_slim && !m_expanded ? CScopeRenderer::kVertical : CScopeRenderer::kHorizontal);
    m_renderer.setRedraw(true);
    const CRect& size = getViewSize();
    // A provisional size; renderWaveform narrows it to the waveform area before it pushes samples.
    m_renderer.setSize(CRect(0, 0, size.getWidth(), size.getHeight()));
    const ControlRects& rects = kControlRects[layoutIndex()];
    place(m_gainLabel, rects.gainLabel);
    place(m_gainField, rects.gainField);
    place(m_randomOffsetField, rects.randomField);
    place(m_randomOffsetLabel, rects.randomLabel);
    place(m_delayDial, rects.delayDial);
    place(m_delayLabel, rects.delayLabel);
    showLayoutControls();
    // The offset control covers exactly the waveform area, so that its positions line up with the
    // drawn sample.
    m_offsetControl->setViewSizeAndBuffer(m_waveformArea);
    m_offsetControl->setSlimMode(m_slim);
    m_offsetControl->setExpandedMode(m_expanded);
    m_offsetControl->setDirty(true);
}

// Applies the visibility rules of the layout. The delay dial and the offset control are not listed
// because they stay in every layout.
void CDrumPadScope::showLayoutControls() {
    for (CView* view : std::initializer_list<CView*>{m_gainLabel, m_gainField, m_randomOffsetField, m_randomOffsetLabel,
                                                     m_delayLabel})
        view->setVisible(!m_slim);
    m_offsetReadout->setVisible(!m_slim && !m_expanded);
}

void CDrumPadScope::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    // Has to come after the base call, which would otherwise undo the hiding. When the scope is
    // being hidden there is nothing to correct.
    if (visible)
        showLayoutControls();
}

// Takes over the changed value and asks for a repaint. The null tests keep a null argument from
// matching a property member that is itself null. The waveform is rendered again even for the
// scratch switch, which alters only an overlay.
void CDrumPadScope::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_reverseProperty) {
        m_reversed = property->getValueBool();
    } else if (property != nullptr && property == m_gainProperty) {
        m_renderer.setGainDb(property->getValue());
    } else if (property != nullptr && property == m_scratchProperty) {
        m_scratchEnabled = property->getValueBool();
    }
    m_needsRender = true;
    setDirty(true);
}

// Refills the renderer from the sample. The caller must have checked that m_sample is not null, as
// drawBackgroundRect does. Size, mode and the clearing come before the first push, so no columns
// of the previous picture remain.
void CDrumPadScope::renderWaveform() {
    m_needsRender = false;
    m_renderer.setDrawOption(0);
    m_renderer.setSize(m_waveformArea);
    m_renderer.setScrollMode(CScopeRenderer::kFillHold);
    m_renderer.clear();
    m_renderer.colors[0] = m_renderer.colors[1] = kWaveform;
    ISample* sample = m_sample;
    // Holds an extra reference while the raw channel pointers are in use; it is given back at the
    // end, after the last read.
    sample->addRef();
    float** data = sample->getData();
    const int32_t frames = sample->getFrameCount();
    const float rate = sample->getSampleRate();
    // The sample's length in milliseconds, so the whole sample fills the area: 22050 frames at
    // 44100 Hz give 500. Missing data, a rate of zero or no frames give 0 and lead to the silent
    // branch.
    const float window = data != nullptr && data[0] != nullptr && rate > 0.0f ? float(frames) / rate * 1000.0f : 0.0f;
    if (window > 0.0f) {
        // A mono sample has one channel: it reads as both.
        const float* left = data[0];
        const float* right = data[1] != nullptr ? data[1] : data[0];
        m_renderer.setTimeWindow(window);
        if (m_reversed) {
            // Pushes single frames from last to first, since a block push would run forwards. The
            // sample data itself is not changed.
            for (int32_t i = frames - 1; i >= 0; --i)
                m_renderer.pushSamples(left + i, right + i, 1, -1);
        } else {
            m_renderer.pushSamples(left, right, frames, -1);
            // The last column is completed with silence, so it is drawn like the others.
            const int s = m_renderer.getSamplesPerColumn();
            const float silence = 0.0f;
            // With 1000 frames and 300 samples per column, 1000 % 300 = 100, so 200 zeros fill the
            // fourth column. An exact multiple adds none, and the test for s > 0 prevents a
            // division by zero.
            if (s > 0 && frames % s != 0)
                for (int i = 0; i < s - frames % s; ++i)
                    m_renderer.pushSamples(&silence, &silence, 1, -1);
        }
    } else {
        m_renderer.setTimeWindow(kSilentWindowMs);
        const float silence = 0.0f;
        for (int i = 0; i < kSilentFrames; ++i)
            m_renderer.pushSamples(&silence, &silence, 1, -1);
    }
    sample->release();
}

// Stands in for the waveform when no sample is set, along the axis the renderer would use: upright
// in the slim, unexpanded layout, level otherwise. In the normal area the line lies at 11 + 100 *
// 0.5 - 1 = 60.
void CDrumPadScope::drawEmptyLine(CDrawContext* context) const {
    const CRect& a = m_waveformArea;
    context->setLineWidth(1.0);
    context->setFrameColor(kWaveform);
    if (m_slim && !m_expanded) {
        const double x = a.left + a.getWidth() * 0.5 - 1.0;
        context->moveTo(CPoint(x, a.top));
        context->lineTo(CPoint(x, a.bottom));
    } else {
        const double y = a.top + a.getHeight() * 0.5 - 1.0;
        context->moveTo(CPoint(a.left, y));
        context->lineTo(CPoint(a.right, y));
    }
}

// Measured from the right edge, so the button follows the scope's width; the result is local to
// the scope. A width of 149 gives 137 to 149.
CRect CDrumPadScope::getReverseButtonRect() const {
    const double w = getViewSize().getWidth();
    return CRect(w - 12, 0, w, 12);
}

// Leaves one unit between the two buttons: at a width of 149 it spans 124 to 136. Painting and hit
// testing both use this function, so they cannot drift apart.
CRect CDrumPadScope::getInvertButtonRect() const {
    const double w = getViewSize().getWidth();
    return CRect(w - 25, 0, w - 13, 12);
}

// The caller passes the lit state instead of the function reading m_reversed, because
// drawHighlight shows the button lit whatever the setting.
void CDrumPadScope::drawReverseButton(CDrawContext* context, bool lit) {
    const CRect button = getReverseButtonRect();
    double fontSize = kButtonFont;
    int style = kBold;
    context->setFont(defaultFontDesc(), fontSize, style);
    context->setFontColor(lit ? EditorPalette::kAccent : kSecondaryText);
    context->setFillColor(kButtonFace);
    context->drawRoundRect(button, 2.0f, CDrawContext::kDrawFilled);
    context->drawString("R", button, true, CDrawContext::kCenterText);
}

void CDrumPadScope::drawFlash(CDrawContext* context, CColor& flash, const CRect& half) {
    // Ends the animation: below this alpha nothing is drawn and no further redraw is requested.
    if (flash.alpha < 2)
        return;
    context->setFillColor(flash);
    context->setDrawMode(kAdditiveDrawMode);
    context->drawRect(half, CDrawContext::kDrawFilled);
    context->setDrawMode(kNormalDrawMode);
    // Truncation makes each step lower the alpha: 255 becomes 223, then 195, and at the end 4, 3,
    // 2, 1. Rounding would hold it at 4 and repaint forever.
    flash.alpha = uint8_t(int(float(flash.alpha) * kFlashFade));
    // Each drawn step requests the next redraw, so the fade needs no timer here and its speed
    // depends on the redraw rate.
    setDirty(true);
}

// Paints from back to front: letter, scratch marker, buttons, then the flashes over everything.
void CDrumPadScope::drawOverlays(CDrawContext* context) {
    const int32_t variant = (m_slim ? 2 : 0) + (m_expanded ? 1 : 0);
    // Read at every paint, so a changed setting shows at the next redraw. The same holds for
    // m_padSelected, which setSelected stores without asking for one.
    const int32_t letterMode = getDisplaySampleSlot();
    if (letterMode == kLetterAlways || (letterMode == kLetterCurrent && m_padSelected))
        if (CBitmap* letters = getSharedBitmap(kLayerOverlay))
            letters->draw(context, kLetterRects[variant], kLetterSources[m_layer * 2 + (m_slim || m_expanded ? 1 : 0)]);
    if (m_scratchEnabled)
        if (CBitmap* scratch = getSharedBitmap(kScratchOverlay); scratch != nullptr && scratch->isLoaded())
            scratch->draw(context, kScratchRects[variant], kScratchSources[variant]);

    drawReverseButton(context, m_reversed);

    const CRect invert = getInvertButtonRect();
    context->setFillColor(kButtonFace);
    context->drawRoundRect(invert, 2.0f, CDrawContext::kDrawFilled);
    context->setFillColor(m_invertPressed ? EditorPalette::kAccent : kSecondaryText);
    // Draws a division sign from three ellipses: a bar 8 wide and 1.25 high, with a dot of 2 by 2
    // one unit above and one below it.
    const CPoint c = invert.getCenter();
    const CRect bar(invert.left + 2, c.y - 0.625, invert.right - 2, c.y + 0.625);
    context->drawEllipse(bar, CDrawContext::kDrawFilled);
    context->drawEllipse(CRect(c.x - 1, bar.top - 3, c.x + 1, bar.top - 1), CDrawContext::kDrawFilled);
    context->drawEllipse(CRect(c.x - 1, bar.bottom + 1, c.x + 1, bar.bottom + 3), CDrawContext::kDrawFilled);

    const CRect& a = m_waveformArea;
    // The flash halves are always left and right, even where the waveform runs vertically.
    const double middle = a.left + a.getWidth() * 0.5;
    drawFlash(context, m_leftFlash, CRect(a.left, a.top, middle, a.bottom));
    drawFlash(context, m_rightFlash, CRect(middle, a.top, a.right, a.bottom));
}

void CDrumPadScope::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    CViewContainer::drawBackgroundRect(context, rect);
    if (m_sample != nullptr) {
        // Rendering waits until a paint needs it. Without a sample the flag stays set, so a sample
        // that arrives later is rendered.
        if (m_needsRender)
            renderWaveform();
        m_renderer.render(context, m_waveformArea);
    } else {
        drawEmptyLine(context);
    }
    drawOverlays(context);
}

// Handles the painted buttons before the children get the event. A right press returns at once and
// reaches no child.
int CDrumPadScope::onMouseDown(CPoint& where, const int& buttons) {
    if ((buttons & kRButton) != 0)
        return 2;
    // Tests for equality, so a press with any other bit set in buttons goes to the base class.
    if (buttons == kLButton && !m_tambraMode) {
        const CPoint local(where.x - getViewSize().left, where.y - getViewSize().top);
        if (getReverseButtonRect().pointInside(local) && m_reverseProperty != nullptr) {
            // Updated by hand because the value is written below with this scope excepted from the
            // notification.
            m_reversed = !m_reversed;
            m_needsRender = true;
            CFrame* frame = getFrame();
            // The begin and end calls enclose the change as one edit. Without a frame the value is
            // still written, just not bracketed.
            if (frame != nullptr)
                frame->beginEdit(m_reverseProperty);
            m_reverseProperty->setValueExcept(this, m_reversed ? 1.0f : 0.0f);
            if (frame != nullptr)
                frame->endEdit(m_reverseProperty);
            setDirty(true);
            return 1;
        }
        // The press only lights the button; the inversion itself happens in onMouseUp.
        if (getInvertButtonRect().pointInside(local)) {
            m_invertPressed = true;
            setDirty(true);
            return 1;
        }
    }
    return CViewContainer::onMouseDown(where, buttons);
}

int CDrumPadScope::onMouseUp(CPoint& where, const int& buttons) {
    // The press decides, so the release position is not tested. The flag is cleared even without a
    // controller, or the button would stay lit.
    if (m_invertPressed) {
        // The scope's own pad and layer, whichever pad is selected: the button sits on this layer.
        if (m_controller != nullptr)
            m_controller->invertSamplePolarity(m_pad, m_layer);
        m_invertPressed = false;
        setDirty(true);
        return 1;
    }
    return CViewContainer::onMouseUp(where, buttons);
}

// Shows a hint while the pointer is over a button, and still passes the move on so that the
// children can follow it.
int CDrumPadScope::onMouseMoved(CPoint& where, const int& buttons) {
    const CPoint local(where.x - getViewSize().left, where.y - getViewSize().top);
    if (CFrame* frame = getFrame()) {
        if (getInvertButtonRect().pointInside(local))
            frame->showHintText(kInvertHint);
        else if (getReverseButtonRect().pointInside(local))
            frame->showHintText(kReverseHint);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

void CDrumPadScope::setTambraMode(bool on) {
    if (on == m_tambraMode)
        return;
    m_tambraMode = on;
    // Drops a press begun before the switch; otherwise its release would still invert the sample.
    m_invertPressed = false;
    setDirty(true);
}

// Tells the customisation overlay which parameter lies under a point given in the coordinates of
// the scope's parent. It offers gain, random offset and reverse; elsewhere, or while no reverse
// property is set, the result is null.
Nubra::ParameterProperty* CDrumPadScope::getParameterAt(const CPoint& where) {
    if (m_tambraMode || m_gainField == nullptr || m_randomOffsetField == nullptr)
        return nullptr;
    const CPoint local(where.x - getViewSize().left, where.y - getViewSize().top);
    if (m_gainField->hitTest(local))
        return m_gainField->getParameterProperty();
    if (m_randomOffsetField->hitTest(local))
        return m_randomOffsetField->getParameterProperty();
    if (getReverseButtonRect().pointInside(local))
        return m_reverseProperty;
    return nullptr;
}

// Turns a frame point into the form getParameterAt expects. The view's origin is added because
// that method subtracts it again: local (5, 5) in a scope at (10, 20) becomes (15, 25).
CPoint& CDrumPadScope::convertPoint(CPoint& out, const CPoint& framePoint) {
    out = framePoint;
    frameToLocal(out);
    out.offset(getViewSize().left, getViewSize().top);
    return out;
}

// Repaints the controls that getParameterAt offers, so the two must be kept in step.
void CDrumPadScope::drawHighlight(CDrawContext* context) {
    if (m_tambraMode || m_gainField == nullptr || m_randomOffsetField == nullptr)
        return;
    const CPoint saved = context->getOffset();
    // The button and the fields are placed relative to the scope, so the origin is moved there
    // while they draw. It is restored at the end, or later drawing through this context would be
    // displaced.
    context->setOffset(CPoint(saved.x + getViewSize().left, saved.y + getViewSize().top));
    drawReverseButton(context, true);
    m_gainField->draw(context);
    m_randomOffsetField->draw(context);
    context->setOffset(saved);
}

} // namespace Tovik
