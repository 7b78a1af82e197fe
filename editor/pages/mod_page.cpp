// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/mod_page.h"

#include "editor/displays/loop_display_container.h"
#include "editor/displays/scratch_display.h"
#include "editor/main/customisation_overlay.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/lfo_display.h"
#include "editor/pages/mod_matrix_list.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_caption.h"
#include "editor/pages/page_layout.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "resources/artwork_manifest.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tovik {

namespace {

// Builds the modulation page and its scratch editor: the views of all tabs are made once at fixed
// coordinates, and two button bars then decide which of them are seen. buildControls creates the
// views, registers them with the bars and only then applies the bars' choice. On a pad change both
// containers rebind their controls, and the scratch container also switches between the stacked
// controls of the two layers. The zero-snap property belongs to the page and is shared by the snap
// button and the loop display, so these views must be destroyed before it. The left background
// follows the loop bar's tab and is swapped while drawing.
constexpr const char* kBackgrounds[] = {"pages/loop/LoopMod1Background.png", "pages/loop/LoopMod2Background.png",
                                        "pages/loop/LoopMod3Background.png"};
constexpr const char* kRightPanel = "pages/loop/MMXBackground.png";
// Where the left half's pictures end and the right half's panel starts.
constexpr double kLeftHalfWidth = 650;
constexpr const char* kDip = "pages/common/hDip.png";
constexpr const char* kRetriggerEntries[] = {"First Note", "All Notes"};
constexpr const char* kLoopModes[] = {"Forward", "Reverse", "PingPong", "XFade"};
// Layer B's rows lie this far after layer A's.
constexpr int32_t kLayerDistance = PadParam::kSampleBRootNote - PadParam::kSampleARootNote;
constexpr int32_t kScratchLayerDistance = PadParam::kSampleBScrtchStrt - PadParam::kSampleAScrtchStrt;
// onLayer reaches layer B by adding this one distance to a layer A parameter, so each parameter of
// the loop rows must keep it. A reordered table stops the build here instead of binding a control
// to the wrong parameter.
static_assert(PadParam::kSampleALoopEnable + kLayerDistance == PadParam::kSampleBLoopEnable &&
              PadParam::kSampleALoopMode + kLayerDistance == PadParam::kSampleBLoopMode &&
              PadParam::kSampleALoopMCFade + kLayerDistance == PadParam::kSampleBLoopMCFade &&
              PadParam::kSampleALoopXFade + kLayerDistance == PadParam::kSampleBLoopXFade &&
              PadParam::kSampleALoopXFadeCRV + kLayerDistance == PadParam::kSampleBLoopXFadeCRV &&
              PadParam::kSampleALoopLink + kLayerDistance == PadParam::kSampleBLoopLink);
// The start parameters define the scratch distance themselves, so only the other three knobs'
// parameters need the check. A further scratch knob placed through onLayer needs its own line
// here.
static_assert(PadParam::kSampleAScrtchPDLY + kScratchLayerDistance == PadParam::kSampleBScrtchPDLY &&
              PadParam::kSampleAScrtchMin + kScratchLayerDistance == PadParam::kSampleBScrtchMin &&
              PadParam::kSampleAScrtchMax + kScratchLayerDistance == PadParam::kSampleBScrtchMax);
constexpr int32_t kPlainSwitchCode = 8;

// Value fields and menus are 10 high, each caption just above its field or menu and as wide.
constexpr PageLayoutRule kLayout{
    .fieldHeight = 10, .caption = {.height = 10, .gap = 1}, .fieldFontSize = 9, .menuFontSize = 9};
constexpr int32_t kLoopModeFontSize = 10;
// A switch of the top row: the dip, each state 22 high.
constexpr int32_t kDipStateHeight = 22;

// The page bar's lower band lies over the page's top edge; the top row's knobs, value fields and
// menus, and so their captions, stand below it.
constexpr double kBelowPageBar = 6;
// Knobs start at 6 + 6 = 12 and fields at 16 + 6 = 22; with a caption height of 10 and a gap of 1
// the captions take 11 to 21.
constexpr double kTopRowKnobY = 6 + kBelowPageBar, kTopRowFieldY = 16 + kBelowPageBar;

// A switch's caption to its right, on its middle line, where the row above it has no room.
constexpr ControlRow captionRight(ControlRow row, const char* caption) {
    // For the switch at {505, 6, 521, 28} the middle is 17, so the caption gets {523, 12, 549,
    // 22}: 2 to the right of the switch, 26 wide and 10 high.
    const double middle = (row.place[1] + row.place[3]) / 2;
    row.caption = caption;
    row.captionPlace = {row.place[2] + 2, middle - 5, row.place[2] + 28, middle + 5};
    return row;
}

// The same row for a layer: the same place, the parameter the layers' distance on.
constexpr ControlRow onLayer(const ControlRow& row, int32_t layer, int32_t distance) {
    // Layer 0 keeps the row's own parameter and layer 1 adds the distance once. The table must
    // therefore hold layer A's parameters.
    return forParameter(row, row.parameter + layer * distance);
}

// The views add made, for the page's visibility lists.
void append(std::vector<CView*>& views, const CPageParameterControls::Made& made) {
    // A row may lack a field or a caption, so null members are skipped; the users of these lists
    // call the views without a test. The lists hold plain pointers and own nothing.
    for (CView* view : {static_cast<CView*>(made.control), static_cast<CView*>(made.field), made.caption})
        if (view != nullptr)
            views.push_back(view);
}

} // namespace

// ---- CScratchPageContainer

CScratchPageContainer::CScratchPageContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                             IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller), m_controls(*this, controller) {
    setBackground(getSharedBitmap(kBackgrounds[2]));
    // The enable switch is kept out of m_layerControls, so it stays in view whichever layer is
    // selected.
    m_controls.place(switchRow(kLayout, PadParam::kScratchEnable, {201, 6, 217, 28}, kDip, kDipStateHeight));
    addView(new CScratchDisplayContainer(CRect(16, 37, 640, 248), frame, controller, renderer));
    constexpr ControlRow kKnobs[] = {
        knobRow(kLayout, PadParam::kSampleAScrtchPDLY, 312, kTopRowKnobY, {336, kTopRowFieldY, 59}, "Delay"),
        knobRow(kLayout, PadParam::kSampleAScrtchMin, 401, kTopRowKnobY, {425, kTopRowFieldY, 49}, "Minimum"),
        knobRow(kLayout, PadParam::kSampleAScrtchStrt, 486, kTopRowKnobY, {510, kTopRowFieldY, 49}, "Start"),
        knobRow(kLayout, PadParam::kSampleAScrtchMax, 571, kTopRowKnobY, {595, kTopRowFieldY, 49}, "Maximum")};
    // Both layers get a full set of knobs on the same places; padChanged then shows one set and
    // hides the other.
    for (int32_t layer = 0; layer < 2; ++layer)
        for (const ControlRow& knob : kKnobs)
            append(m_layerControls[layer], m_controls.place(onLayer(knob, layer, kScratchLayerDistance)));
    // The envelope's rectangle encloses that of the scratch display, so it starts hidden and
    // parameterChanged shows it when the envelope is switched on.
    m_envelope =
        new CEnvelopeDisplayContainer(CRect(6, 27, 650, 248), frame, controller, nullptr, nullptr, kScratchEnvelope);
    m_envelope->setVisible(false);
    addView(m_envelope);
    // The button starts without a property because the switch belongs to a pad; padChanged gives
    // it the current pad's one.
    m_envelopeButton = new Tovik_ActionButton(CRect(235, 4, 311, 37), static_cast<Nubra::ParameterProperty*>(nullptr),
                                              getSharedBitmap("pages/loop/EnvButton.png"), 33, true, 2.0f);
    addView(m_envelopeButton);
    // Registering comes last because padChanged uses the envelope button and the layer lists, and
    // parameterChanged the envelope.
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// The child views still exist here, as the base class is destroyed after this body, so the button
// can be taken off the pad's property. The controller must still be alive, since the listener is
// removed from it.
CScratchPageContainer::~CScratchPageContainer() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->removeListener(this);
    m_envelopeButton->setParameterProperty(nullptr);
}

// The pad argument is ignored and the current pad is read from the controller. Without a
// controller the pad becomes -1, the layer 0 and the envelope button is left without a property.
void CScratchPageContainer::padChanged(int) {
    m_controls.bindToCurrentPad();
    m_pad = m_controller != nullptr ? m_controller->getCurrentPad() : -1;
    // Only sample 1 selects layer B; any other answer falls back to layer A, so m_layer is always
    // a valid index into m_layerControls.
    m_layer = m_controller != nullptr && m_controller->getCurrentSample(m_pad) == 1 ? 1 : 0;
    for (int32_t layer = 0; layer < 2; ++layer)
        for (CView* view : m_layerControls[layer])
            view->setVisible(layer == m_layer);
    // The listener must leave the old pad's property before the pointer is replaced, because
    // afterwards nothing here remembers that property and the destructor could not remove it.
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->removeListener(this);
    m_envelopeEnabled = m_controller != nullptr ? m_controller->getCurrentPadParameter(kEnvelopeEnabledId) : nullptr;
    m_envelopeButton->setParameterProperty(m_envelopeEnabled);
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->addListener(this, true);
}

// The null test is needed because m_envelopeEnabled may be null too, and two null pointers would
// compare equal and then be dereferenced.
void CScratchPageContainer::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_envelopeEnabled)
        m_envelope->setVisible(property->getValueBool());
}

// ---- CModPage

CModPage::CModPage(const CRect& size, CFrame* frame, CDrumPadController* controller,
                   Nubra::ParameterProperty* textProperty, IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller), m_textProperty(textProperty),
      m_controls(*this, controller) {
    // Snapping is a switch of the page and not a pad parameter: it starts off, and padChanged
    // leaves it alone, so it keeps its value from pad to pad. It is set up before the undo
    // registration and the views receive its address.
    m_snap.fourCharCode = kSnapCode;
    m_snap.setId("NOID");
    m_snap.setShortName("NONAME");
    m_snap.setName("Snap at Zero");
    m_snap.setUnitCode(kPlainSwitchCode);
    m_snap.setMin(0.0f);
    m_snap.setMax(1.0f);
    m_snap.setValue(0.0f);
    m_snapUndo.attach(frame, &m_snap);
    // setVisible calls both bars without a null test, so they must be built before the page can be
    // shown or hidden.
    buildControls(frame, renderer);
    setBackground(getSharedBitmap(kBackgrounds[0]));
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// Members are destroyed after this body but before the base class. Leaving the children to the
// base class would let them outlive m_snap, so they are removed here. The scratch container and
// the bars deregister from the controller as they go, which must therefore outlive the page.
CModPage::~CModPage() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    // The children (the zero-snap button, the loop display) hold the snap property.
    removeAll(true);
}

void CModPage::buildControls(CFrame* frame, IPadPreviewRenderer* renderer) {
    // Right half, on a framed panel of its own level with the left half's, its right border at the
    // page's right edge.
    m_rightPanel = new CViewContainer(CRect(kLeftHalfWidth, 0, m_size.getWidth(), m_size.getHeight()), frame,
                                      getSharedBitmap(kRightPanel));
    m_rightPanel->setBackgroundRightEnd(artwork::kPanelRightEnd);
    // The panel is only the ground. The list, the LFOs and the dials are added to the page itself,
    // so their coordinates count from the page's corner and not from the panel's.
    addView(m_rightPanel);
    m_lfoContainer =
        new CViewContainer(CRect(662, 36, 955, 181), frame, getSharedBitmap("pages/loop/LFOBackground.png"));
    // The displays' coordinates count from the container, which is 293 by 145: one takes 2 to 146
    // and the other 147 to 291, so each is 144 wide.
    m_lfoContainer->addView(new CLFODisplay(CRect(2, 1, 146, 144), m_controller, 0, frame));
    m_lfoContainer->addView(new CLFODisplay(CRect(147, 1, 291, 144), m_controller, 1, frame));
    addView(m_lfoContainer);
    m_matrixBar = new CModPageButtonBar(CRect(653, 2, 964, 35), m_controller, CModPageButtonBar::kMatrixBar);
    m_matrixList = new CModPageListView(CRect(662, 36, 955, 181), frame, m_controller);
    addView(m_matrixList);
    // The list and the LFO container share one rectangle, so exactly one may be visible. The
    // button numbers must match the bar's labels, 0 for the matrix and 1 for the LFOs.
    m_matrixBar->addView(0, m_matrixList, CModPageButtonBar::kAlways);
    m_matrixBar->addView(1, m_lfoContainer, CModPageButtonBar::kAlways);
    m_matrixBar->applyVisibility();
    addView(m_matrixBar);

    // Left half: the modulation envelope.
    std::vector<CView*> modEnvelope;
    m_modEnvelope = new CEnvelopeDisplayContainer(CRect(6, 27, 650, 248), frame, m_controller, m_textProperty, renderer,
                                                  kModEnvelope);
    addView(m_modEnvelope);
    modEnvelope.push_back(m_modEnvelope);
    constexpr ControlRow kModEnvelopeRows[] = {
        knobRow(kLayout, PadParam::kModEnvTimeScale, 215, kTopRowKnobY, {239, kTopRowFieldY, 57}, "Time Scale"),
        knobRow(kLayout, PadParam::kModEnvFlip, 309, kTopRowKnobY, {333, kTopRowFieldY, 49}, "Flip"),
        menuRow(kLayout, PadParam::kModEnvRetrigger, {420, kTopRowFieldY, 57}, kRetriggerEntries, 3, "Retrigger"),
        captionRight(switchRow(kLayout, PadParam::kModEnvLoop, {505, 6, 521, 28}, kDip, kDipStateHeight), "Loop"),
        captionRight(switchRow(kLayout, PadParam::kModEnvSync, {580, 6, 596, 28}, kDip, kDipStateHeight), "Sync")};
    // These controls belong to the pad and not to a layer. They are gathered with the envelope
    // display so that one tab shows and hides them together.
    for (const CPageParameterControls::Made& made : m_controls.place(kModEnvelopeRows))
        append(modEnvelope, made);

    // Left half: the loop, with the controls of both layers on the same places.
    auto* loop = new CLoopDisplayContainer(CRect(16, 37, 640, 248), frame, m_controller, renderer, &m_snap);
    addView(loop);
    auto* zeroSnap = new Tovik_ActionButton(CRect(348, 3, 377, 37), &m_snap,
                                            getSharedBitmap("pages/loop/ZeroSnapIcon.png"), 34, true, 2.0f);
    addView(zeroSnap);
    // Each layer's rows: the plain ones, then those shown only with the cross-fade loop mode.
    constexpr ControlRow kLoopRows[] = {
        knobRow(kLayout, PadParam::kSampleALoopMCFade, 247, kTopRowKnobY, {271, kTopRowFieldY, 57}, "Micro Fade"),
        captionRight(switchRow(kLayout, PadParam::kSampleALoopEnable, {201, 6, 217, 28}, kDip, kDipStateHeight),
                     "Loop"),
        fading(switchRow(kLayout, PadParam::kSampleALoopLink, {378, 3, 407, 37}, "pages/loop/LinkIcon.png", 34)),
        withFontSize(menuRow(kLayout, PadParam::kSampleALoopMode, {425, kTopRowFieldY, 49}, kLoopModes, 0, "Loop Mode"),
                     kLoopModeFontSize)};
    constexpr ControlRow kLoopXFadeRows[] = {
        knobRow(kLayout, PadParam::kSampleALoopXFade, 486, kTopRowKnobY, {510, kTopRowFieldY, 49}, "X-Fade"),
        knobRow(kLayout, PadParam::kSampleALoopXFadeCRV, 571, kTopRowKnobY, {595, kTopRowFieldY, 49}, "XF Curve")};
    // The loop bar does not exist yet, so the views are gathered here by layer and kind and handed
    // over below. The lists are only needed while building.
    struct LayerViews {
        std::vector<CView*> plain, xfade;
    } layers[2];
    for (int32_t layer = 0; layer < 2; ++layer) {
        LayerViews& views = layers[layer];
        for (const ControlRow& row : kLoopRows) {
            const CPageParameterControls::Made made = m_controls.place(onLayer(row, layer, kLayerDistance));
            append(views.plain, made);
            // The loop mode's menu stands on a grey ground of its own.
            if (row.parameter == PadParam::kSampleALoopMode) {
                // The row is the table's own and holds layer A's parameter in both passes, since
                // onLayer returns a changed copy; the test thus finds layer B's menu as well. The
                // cast relies on this row being built by menuRow.
                auto* mode = static_cast<COptionMenu*>(made.control);
                mode->setTransparency(false);
                mode->setBackColor(EditorPalette::shade(128));
            }
        }
        for (const ControlRow& row : kLoopXFadeRows)
            append(views.xfade, m_controls.place(onLayer(row, layer, kLayerDistance)));
    }

    // Left half: the scratch editor.
    m_scratch = new CScratchPageContainer(CRect(0, 0, 650, m_size.getHeight()), frame, m_controller, renderer);
    // The scratch container starts at the page's corner, so its children use the same coordinates
    // as the page's own left half.
    addView(m_scratch);

    m_loopBar = new CModPageButtonBar(CRect(2, 4, 200, 37), m_controller, CModPageButtonBar::kLoopBar);
    m_loopBar->setLoopModeParameterA(PadParam::kSampleALoopMode);
    m_loopBar->setLoopModeParameterB(PadParam::kSampleBLoopMode);
    // The scratch editor is registered as a single view. It picks its layer and envelope itself,
    // and its setVisible leaves the children alone, so switching tabs does not disturb that
    // choice.
    m_loopBar->addView(2, m_scratch, CModPageButtonBar::kAlways);
    for (CView* view : modEnvelope)
        m_loopBar->addView(1, view, CModPageButtonBar::kAlways);
    m_loopBar->addView(0, loop, CModPageButtonBar::kAlways);
    m_loopBar->addView(0, zeroSnap, CModPageButtonBar::kAlways);
    const int32_t plain[2] = {CModPageButtonBar::kLayerA, CModPageButtonBar::kLayerB};
    // The layer flag decides whether a view is seen, while the cross-fade flag makes the bar set
    // it active or inactive. With layer B selected in another loop mode, its two cross-fade knobs
    // are thus visible but inactive.
    const int32_t xfade[2] = {CModPageButtonBar::kLayerA | CModPageButtonBar::kXFadeA,
                              CModPageButtonBar::kLayerB | CModPageButtonBar::kXFadeB};
    for (int32_t layer = 0; layer < 2; ++layer) {
        for (CView* view : layers[layer].plain)
            m_loopBar->addView(0, view, plain[layer]);
        for (CView* view : layers[layer].xfade)
            m_loopBar->addView(0, view, xfade[layer]);
    }
    // The bar's constructor ran before any view was registered, so the stored tab takes effect on
    // the views only with this call.
    m_loopBar->applyVisibility();
    addView(m_loopBar);
    // Both tab bars stay usable under the customisation overlay's modes, so the controls behind
    // either tab can be learned or put on a pad.
    auto* overlay = m_controller != nullptr
                        ? dynamic_cast<CCustomisationOverlay*>(m_controller->getCustomisationOverlay())
                        : nullptr;
    if (overlay != nullptr) {
        overlay->addTargetView(m_matrixBar);
        overlay->addTargetView(m_loopBar);
    }

    // The GUI modifiers, the i-th one's row counted from the first.
    static_assert(PadParam::kGuiMod2 == PadParam::kGuiMod1 + 1 && PadParam::kGuiMod3 == PadParam::kGuiMod1 + 2);
    CBitmap* dial = getSharedBitmap("pages/loop/GuiModDial.png");
    // Each field is 86 wide and they start 106 apart, which leaves gaps of 20; the last one ends
    // at 956.
    constexpr double kFieldLeft[3] = {658, 764, 870};
    constexpr double kFieldWidth = 86;
    // Under the matrix list, the names above the right panel's frame line; each dial, one picture
    // of its strip, centred over its name.
    constexpr double kDialMiddle = 214.5, kFieldTop = 227;
    for (int32_t i = 0; i < 3; ++i) {
        // The knob takes its size from the picture, so without one only the dial is left out and
        // its name field is still made.
        if (dial != nullptr) {
            const double side = dial->getWidth();
            // Rounding keeps the dial on whole coordinates. A strip 40 wide would put the first
            // dial at 658 + 23 = 681, with its top at 194.5 rounded to 195.
            const double left = std::round(kFieldLeft[i] + (kFieldWidth - side) / 2),
                         top = std::round(kDialMiddle - side / 2);
            CListeningAnimKnob::CInfo knob;
            knob.size = CRect(left, top, left + side, top + side);
            knob.background = dial;
            // This count and the divisor below must both equal the number of pictures in the
            // strip. As 65 is odd, there is a middle picture, index 32 of 0 to 64.
            knob.subPixmaps = 65;
            knob.heightOfOneImage = dial->getHeight() / 65.0;
            knob.snapCentre = 0.5f;
            knob.snapWidth = 0.05f;
            knob.fineFactor = 10.0f;
            knob.circularHit = false;
            knob.easing = true;
            knob.parameterId = PadParam::kGuiMod1 + i;
            knob.controller = m_controller;
            knob.followsPad = false;
            // The knob is made by hand and not from a row, so adopt hands it to m_controls, the
            // object that padChanged asks to bind to the current pad.
            addView(m_controls.adopt(new CListeningAnimKnob(knob), PadParam::kGuiMod1 + i));
        }
        CListeningTextEdit::CInfo name;
        name.size = CRect(kFieldLeft[i], kFieldTop, kFieldLeft[i] + kFieldWidth, kFieldTop + 14);
        name.font = defaultFontDesc();
        name.fontSize = 11;
        name.fontColor = kPageValueColour;
        name.mouseEnabled = true;
        name.maxLength = 200;
        name.parameterId = CDrumPadController::kGuiModifierCodes[i];
        name.controller = m_controller;
        addView(new CGuiDialListeningTextEdit(name, PadParam::kGuiMod1 + i));
    }
}

// Only the page's own controls are rebound here; the bars and the scratch container listen to the
// controller themselves.
void CModPage::padChanged(int) {
    m_controls.bindToCurrentPad();
}

// The bars come last because showing the container can also change its children's visibility,
// which would bring up views of unselected tabs on top of each other.
void CModPage::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    if (m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
    m_loopBar->applyVisibility();
    m_matrixBar->applyVisibility();
}

void CModPage::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    // The clamp keeps the index within the three backgrounds, and the null test covers drawing
    // before the loop bar exists.
    const int32_t index = m_loopBar != nullptr ? std::clamp(m_loopBar->getSelectedIndex(), 0, 2) : 0;
    CBitmap* wanted = getSharedBitmap(kBackgrounds[index]);
    // The bar does not tell the page about a new tab, so the picture is compared at each drawing
    // and replaced only when it differs, before the base class draws it.
    if (wanted != getBackground())
        setBackground(wanted);
    CViewContainer::drawBackgroundRect(context, rect);
}

} // namespace Tovik
