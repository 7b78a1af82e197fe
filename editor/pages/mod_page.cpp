// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/mod_page.h"

#include "editor/displays/loop_display_container.h"
#include "editor/displays/scratch_display.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/lfo_display.h"
#include "editor/pages/mod_matrix_list.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_caption.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/labels.h"

#include <algorithm>

namespace Tovik {

namespace {

constexpr const char* kBackgrounds[] = {"pages/loop/LoopMod1Background.png", "pages/loop/LoopMod2Background.png",
                                        "pages/loop/LoopMod3Background.png"};
constexpr const char* kDip = "pages/common/hDip.png";
constexpr const char* kRetriggerEntries[] = {"First Note", "All Notes"};
constexpr const char* kLoopModes[] = {"Forward", "Reverse", "PingPong", "XFade"};
// Layer B's rows lie this far after layer A's.
constexpr int32_t kLayerDistance = PadParam::kSampleBRootNote - PadParam::kSampleARootNote;
constexpr int32_t kScratchLayerDistance = PadParam::kSampleBScrtchStrt - PadParam::kSampleAScrtchStrt;
static_assert(PadParam::kSampleALoopEnable + kLayerDistance == PadParam::kSampleBLoopEnable &&
              PadParam::kSampleALoopMode + kLayerDistance == PadParam::kSampleBLoopMode &&
              PadParam::kSampleALoopMCFade + kLayerDistance == PadParam::kSampleBLoopMCFade &&
              PadParam::kSampleALoopXFade + kLayerDistance == PadParam::kSampleBLoopXFade &&
              PadParam::kSampleALoopXFadeCRV + kLayerDistance == PadParam::kSampleBLoopXFadeCRV &&
              PadParam::kSampleALoopLink + kLayerDistance == PadParam::kSampleBLoopLink);
static_assert(PadParam::kSampleAScrtchPDLY + kScratchLayerDistance == PadParam::kSampleBScrtchPDLY &&
              PadParam::kSampleAScrtchMin + kScratchLayerDistance == PadParam::kSampleBScrtchMin &&
              PadParam::kSampleAScrtchMax + kScratchLayerDistance == PadParam::kSampleBScrtchMax);
constexpr int32_t kPlainSwitchCode = 8;

struct PairPlace {
    double knobX, knobY, fieldX, fieldY, fieldWidth;
    int32_t idA; // layer B's id is idA + the layer distance
    const char* caption;
};
constexpr double kCaptionHeight = 10;

// The caption over a value field or menu of the page's top row.
CView* captionOver(CViewContainer* container, const CRect& rect, const char* caption) {
    return addPageCaption(container, CRect(rect.left, rect.top - kCaptionHeight - 1, rect.right, rect.top - 1), caption,
                          CDrawContext::kCenterText);
}

// The knob and its field, both returned so the caller can sort them into lists.
std::pair<CView*, CView*> knobPair(CViewContainer* container, const PairPlace& s, int32_t id,
                                   CDrumPadController* controller) {
    CListeningAnimKnob* knob = nullptr;
    CListeningTextEdit* field = nullptr;
    addKnobWithValueField(container, CPoint(s.knobX, s.knobY),
                          CRect(s.fieldX, s.fieldY, s.fieldX + s.fieldWidth, s.fieldY + 10), id, 9, controller, &knob,
                          &field);
    return {knob, field};
}

CRect fieldRect(const PairPlace& s) {
    return CRect(s.fieldX, s.fieldY, s.fieldX + s.fieldWidth, s.fieldY + 10);
}

CListeningOptionMenu* pageMenu(const CRect& rect, int32_t id, const char* const* entries, int32_t count,
                               int32_t fontSize, CDrumPadController* controller) {
    auto* menu = new CListeningOptionMenu(rect, id, entries, count, controller);
    menu->setTransparency(true);
    menu->setFont(defaultFontDesc(), fontSize);
    menu->setFontColor(kPageValueColour);
    return menu;
}

CListeningSwitch* pageSwitch(const CRect& rect, int32_t id, CDrumPadController* controller) {
    return new CListeningSwitch(rect, id, getSharedBitmap(kDip), 22, false, controller);
}

} // namespace

// ---- CScratchPageContainer

CScratchPageContainer::CScratchPageContainer(const CRect& size, CFrame* frame, CDrumPadController* controller,
                                             IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller) {
    setBackground(getSharedBitmap(kBackgrounds[2]));
    addView(pageSwitch(CRect(201, 6, 217, 28), PadParam::kScratchEnable, controller));
    addView(new CScratchDisplayContainer(CRect(16, 37, 640, 248), frame, controller, renderer));
    constexpr PairPlace kPairs[] = {{312, 6, 336, 16, 59, PadParam::kSampleAScrtchPDLY, "Delay"},
                                    {401, 6, 425, 16, 49, PadParam::kSampleAScrtchMin, "Minimum"},
                                    {486, 6, 510, 16, 49, PadParam::kSampleAScrtchStrt, "Start"},
                                    {571, 6, 595, 16, 49, PadParam::kSampleAScrtchMax, "Maximum"}};
    for (int32_t layer = 0; layer < 2; ++layer)
        for (const PairPlace& s : kPairs) {
            const auto [knob, field] = knobPair(this, s, s.idA + layer * kScratchLayerDistance, controller);
            if (knob != nullptr) {
                m_layerControls[layer].push_back(knob);
                m_layerControls[layer].push_back(field);
                m_layerControls[layer].push_back(captionOver(this, fieldRect(s), s.caption));
            }
        }
    m_envelope =
        new CEnvelopeDisplayContainer(CRect(6, 27, 650, 248), frame, controller, nullptr, nullptr, kScratchEnvelope);
    m_envelope->setVisible(false);
    addView(m_envelope);
    m_envelopeButton = new Tovik_ActionButton(CRect(235, 4, 311, 37), static_cast<Nubra::ParameterProperty*>(nullptr),
                                              getSharedBitmap("pages/loop/EnvButton.png"), 33, true, 2.0f);
    addView(m_envelopeButton);
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CScratchPageContainer::~CScratchPageContainer() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->removeListener(this);
    m_envelopeButton->setParameterProperty(nullptr);
}

void CScratchPageContainer::padChanged(int) {
    m_pad = m_controller != nullptr ? m_controller->getCurrentPad() : -1;
    m_layer = m_controller != nullptr && m_controller->getCurrentSample(m_pad) == 1 ? 1 : 0;
    for (int32_t layer = 0; layer < 2; ++layer)
        for (CView* view : m_layerControls[layer])
            view->setVisible(layer == m_layer);
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->removeListener(this);
    m_envelopeEnabled = m_controller != nullptr ? m_controller->getCurrentPadParameter(kEnvelopeEnabledId) : nullptr;
    m_envelopeButton->setParameterProperty(m_envelopeEnabled);
    if (m_envelopeEnabled != nullptr)
        m_envelopeEnabled->addListener(this, true);
}

void CScratchPageContainer::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_envelopeEnabled)
        m_envelope->setVisible(property->getValueBool());
}

// ---- CModPage

CModPage::CModPage(const CRect& size, CFrame* frame, CDrumPadController* controller,
                   Nubra::ParameterProperty* textProperty, IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller), m_textProperty(textProperty) {
    m_snap.fourCharCode = kSnapCode;
    m_snap.setId("NOID");
    m_snap.setShortName("NONAME");
    m_snap.setName("Snap at Zero");
    m_snap.setUnitCode(kPlainSwitchCode);
    m_snap.setMin(0.0f);
    m_snap.setMax(1.0f);
    m_snap.setValue(0.0f);
    buildControls(frame, renderer);
    setBackground(getSharedBitmap(kBackgrounds[0]));
}

CModPage::~CModPage() {
    // The children (the zero-snap button, the loop display) hold the snap property.
    removeAll(true);
}

void CModPage::buildControls(CFrame* frame, IPadPreviewRenderer* renderer) {
    // Right half.
    m_lfoContainer =
        new CViewContainer(CRect(662, 36, 955, 181), frame, getSharedBitmap("pages/loop/LFOBackground.png"));
    m_lfoContainer->addView(new CLFODisplay(CRect(2, 1, 146, 144), m_controller, 0, frame));
    m_lfoContainer->addView(new CLFODisplay(CRect(147, 1, 291, 144), m_controller, 1, frame));
    addView(m_lfoContainer);
    m_matrixBar = new CModPageButtonBar(CRect(653, 2, 964, 35), m_controller, CModPageButtonBar::kMatrixBar);
    m_matrixList = new CModPageListView(CRect(662, 36, 955, 181), frame, m_controller);
    addView(m_matrixList);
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
    for (const PairPlace& s : {PairPlace{215, 6, 239, 16, 57, PadParam::kModEnvTimeScale, "Time Scale"},
                               PairPlace{309, 6, 333, 16, 49, PadParam::kModEnvFlip, "Flip"}}) {
        const auto [knob, field] = knobPair(this, s, s.idA, m_controller);
        modEnvelope.push_back(knob);
        modEnvelope.push_back(field);
        modEnvelope.push_back(captionOver(this, fieldRect(s), s.caption));
    }
    const CRect retriggerRect(420, 16, 477, 26);
    CListeningOptionMenu* retrigger =
        pageMenu(retriggerRect, PadParam::kModEnvRetrigger, kRetriggerEntries, 2, 9, m_controller);
    retrigger->setItemsPerColumn(3);
    addView(retrigger);
    modEnvelope.push_back(retrigger);
    modEnvelope.push_back(captionOver(this, retriggerRect, "Retrigger"));
    for (const auto& [rect, id] : {std::pair{CRect(505, 6, 521, 28), PadParam::kModEnvLoop},
                                   std::pair{CRect(580, 6, 596, 28), PadParam::kModEnvSync}}) {
        CListeningSwitch* s = pageSwitch(rect, id, m_controller);
        addView(s);
        modEnvelope.push_back(s);
    }

    // Left half: the loop, with the controls of both layers on the same places.
    auto* loop = new CLoopDisplayContainer(CRect(16, 37, 640, 248), frame, m_controller, renderer, &m_snap);
    addView(loop);
    auto* zeroSnap = new Tovik_ActionButton(CRect(348, 3, 377, 37), &m_snap,
                                            getSharedBitmap("pages/loop/ZeroSnapIcon.png"), 34, true, 2.0f);
    addView(zeroSnap);
    struct LayerViews {
        std::vector<CView*> plain, xfade;
    } layers[2];
    for (int32_t layer = 0; layer < 2; ++layer) {
        const int32_t d = layer * kLayerDistance;
        LayerViews& views = layers[layer];
        const PairPlace micro{247, 6, 271, 16, 57, PadParam::kSampleALoopMCFade, "Micro Fade"};
        const auto [microKnob, microField] = knobPair(this, micro, micro.idA + d, m_controller);
        views.plain.insert(views.plain.end(),
                           {microKnob, microField, captionOver(this, fieldRect(micro), micro.caption)});
        CListeningSwitch* loopSwitch =
            pageSwitch(CRect(201, 6, 217, 28), PadParam::kSampleALoopEnable + d, m_controller);
        addView(loopSwitch);
        auto* link = new CListeningSwitch(CRect(378, 3, 407, 37), PadParam::kSampleALoopLink + d,
                                          getSharedBitmap("pages/loop/LinkIcon.png"), 34, true, m_controller);
        addView(link);
        const CRect modeRect(425, 16, 474, 26);
        CListeningOptionMenu* mode =
            pageMenu(modeRect, PadParam::kSampleALoopMode + d, kLoopModes, 4, 10, m_controller);
        mode->setTransparency(false);
        mode->setBackColor(CColor{0, 0, 0, 128});
        addView(mode);
        views.plain.insert(views.plain.end(), {loopSwitch, link, mode, captionOver(this, modeRect, "Loop Mode")});
        for (const PairPlace& s : {PairPlace{486, 6, 510, 16, 49, PadParam::kSampleALoopXFade, "X-Fade"},
                                   PairPlace{571, 6, 595, 16, 49, PadParam::kSampleALoopXFadeCRV, "X-Fade Curve"}}) {
            const auto [knob, field] = knobPair(this, s, s.idA + d, m_controller);
            views.xfade.insert(views.xfade.end(), {knob, field, captionOver(this, fieldRect(s), s.caption)});
        }
    }

    // Left half: the scratch editor.
    m_scratch = new CScratchPageContainer(CRect(0, 0, 650, m_size.getHeight()), frame, m_controller, renderer);
    addView(m_scratch);

    m_loopBar = new CModPageButtonBar(CRect(2, 4, 200, 37), m_controller, CModPageButtonBar::kLoopBar);
    m_loopBar->setLoopModeParameterA(PadParam::kSampleALoopMode);
    m_loopBar->setLoopModeParameterB(PadParam::kSampleBLoopMode);
    m_loopBar->addView(2, m_scratch, CModPageButtonBar::kAlways);
    for (CView* view : modEnvelope)
        m_loopBar->addView(1, view, CModPageButtonBar::kAlways);
    m_loopBar->addView(0, loop, CModPageButtonBar::kAlways);
    m_loopBar->addView(0, zeroSnap, CModPageButtonBar::kAlways);
    const int32_t plain[2] = {CModPageButtonBar::kLayerA, CModPageButtonBar::kLayerB};
    const int32_t xfade[2] = {CModPageButtonBar::kLayerA | CModPageButtonBar::kXFadeA,
                              CModPageButtonBar::kLayerB | CModPageButtonBar::kXFadeB};
    for (int32_t layer = 0; layer < 2; ++layer) {
        for (CView* view : layers[layer].plain)
            m_loopBar->addView(0, view, plain[layer]);
        for (CView* view : layers[layer].xfade)
            m_loopBar->addView(0, view, xfade[layer]);
    }
    m_loopBar->applyVisibility();
    addView(m_loopBar);

    // The GUI modifiers, the i-th one's row counted from the first.
    static_assert(PadParam::kGuiMod2 == PadParam::kGuiMod1 + 1 && PadParam::kGuiMod3 == PadParam::kGuiMod1 + 2);
    CBitmap* dial = getSharedBitmap("pages/loop/GuiModDial.png");
    constexpr double kDialLeft[3] = {680, 786, 892};
    constexpr double kFieldLeft[3] = {658, 764, 870};
    for (int32_t i = 0; i < 3; ++i) {
        if (dial != nullptr) {
            CListeningAnimKnob::CInfo knob;
            knob.size = CRect(kDialLeft[i], 190, kDialLeft[i] + 43, 233);
            knob.background = dial;
            knob.subPixmaps = 65;
            knob.heightOfOneImage = dial->getHeight() / 65.0;
            knob.snapCentre = 0.5f;
            knob.snapWidth = 0.05f;
            knob.fineFactor = 10.0f;
            knob.circularHit = false;
            knob.easing = true;
            knob.parameterId = PadParam::kGuiMod1 + i;
            knob.controller = m_controller;
            addView(new CListeningAnimKnob(knob));
        }
        CListeningTextEdit::CInfo name;
        name.size = CRect(kFieldLeft[i], 237, kFieldLeft[i] + 86, 251);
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

void CModPage::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    if (m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
    m_loopBar->applyVisibility();
    m_matrixBar->applyVisibility();
}

void CModPage::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    const int32_t index = m_loopBar != nullptr ? std::clamp(m_loopBar->getSelectedIndex(), 0, 2) : 0;
    CBitmap* wanted = getSharedBitmap(kBackgrounds[index]);
    if (wanted != getBackground())
        setBackground(wanted);
    CViewContainer::drawBackgroundRect(context, rect);
}

} // namespace Tovik
