// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_caption.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>

namespace Tovik {

namespace {

// A knob with its value field to its right; the caption stands above the value.
struct KnobPair {
    double knobX, knobY;
    double fieldX, fieldY, fieldWidth;
    int32_t id;
    const char* caption;
};

// A menu with its caption above it.
struct MenuPlace {
    double x, y, width;
    int32_t id;
    const char* const* entries;
    int32_t count;
    int32_t perColumn; // 0: one column
    const char* caption;
};

struct KindLayout {
    const char* background;
    double containerWidth;
    double syncX;
    int32_t modeId, retriggerId, syncId, timeScaleId;
    double timeScaleFieldWidth;
    const MenuPlace* menus;
    int32_t menuCount;
    const KnobPair* knobs;
    int32_t knobCount;
};

constexpr const char* kModeEntries[] = {"Sust.Off", "Sust.On", "OneShot"};
constexpr const char* kFilterTypes[] = {"LP6", "LP12", "LP24", "HP6",   "HP12",   "HP24",
                                        "BP6", "BP12", "BP24", "NTCH6", "NTCH12", "NTCH24"};
constexpr const char* kDriveModels[] = {"Dirty", "Clean"};
constexpr const char* kPortamentoModes[] = {"Off", "Poly", "Legato"};

constexpr MenuPlace kFilterMenus[] = {
    {673, 28, 45, PadParam::kFilterType, kFilterTypes, 12, 3, "Type"},
    {673, 203, 45, PadParam::kFilterDriveModel, kDriveModels, 2, 0, "Model"},
};
constexpr MenuPlace kPitchMenus[] = {{673, 133, 45, PadParam::kPortamentoMode, kPortamentoModes, 3, 0, "Glide Mode"}};

constexpr KnobPair kFilterKnobs[] = {{649, 58, 673, 66, 45, PadParam::kFilterFreq, "Cutoff"},
                                     {649, 93, 673, 101, 45, PadParam::kFilterReso, "Resonance"},
                                     {649, 128, 673, 136, 45, PadParam::kFilterEnv, "Env Amount"},
                                     {649, 163, 673, 171, 45, PadParam::kFilterDrive, "Drive"}};
constexpr KnobPair kPitchKnobs[] = {{649, 23, 673, 31, 45, PadParam::kPitchSteps, "Steps"},
                                    {649, 58, 673, 66, 45, PadParam::kPitchRange, "Range"},
                                    {649, 93, 673, 101, 45, PadParam::kPitchFlip, "Flip"},
                                    {649, 163, 673, 171, 45, PadParam::kPortamentoToME, "Glide Time"},
                                    {649, 198, 673, 206, 45, PadParam::kPortamentoCRV, "Glide Curve"}};
// Captions stand this high just above their value or menu.
constexpr double kCaptionHeight = 10.0;
constexpr double kCaptionWidth = 48.0;
const CRect kRetriggerSwitch(858, 233, 874, 266);
const CRect kPositionSwitch(903, 233, 919, 266);

// A switch's caption, centred over the switch's lit part.
CRect captionOverSwitch(const CRect& r) {
    const double middle = r.getCenter().x, top = r.top - 7;
    return CRect(middle - kCaptionWidth / 2 + 4, top - kCaptionHeight, middle + kCaptionWidth / 2 - 4, top);
}
constexpr int32_t kResonanceId = PadParam::kFilterReso;
constexpr int32_t kPositionId = PadParam::kVCOPosition;

constexpr KindLayout kLayouts[] = {
    {"pages/amp/AmpBackground.png", 700, 653, PadParam::kVCOUseHold, PadParam::kRetriggerVCO, PadParam::kAmpEnvSync,
     PadParam::kVCOTimeScale, 45, nullptr, 0, nullptr, 0},
    {"pages/filter/FilterBackground.png", 644, 597, PadParam::kVCFUseHold, PadParam::kRetriggerVCF,
     PadParam::kFilterEnvSync, PadParam::kVCFTimeScale, 45, kFilterMenus, 2, kFilterKnobs, 4},
    {"pages/pitch/PitchBackground.png", 644, 597, PadParam::kPitchUseHold, PadParam::kRetriggerPitch,
     PadParam::kPitchEnvSync, PadParam::kPitchTimeScale, 54, kPitchMenus, 1, kPitchKnobs, 5},
};

constexpr const char* kDip = "pages/common/hDip.png";
constexpr const char* kSmallDip = "pages/common/SmallHDip.png";
constexpr const char* kOverlayImage = "pages/common/EnvTambraOverlay.png";
constexpr double kFieldHeight = 14.0;

CListeningOptionMenu* makeMenu(const CRect& rect, int32_t id, const char* const* entries, int32_t count,
                               CDrumPadController* controller) {
    auto* menu = new CListeningOptionMenu(rect, id, entries, count, controller);
    menu->setTransparency(true);
    menu->setFont(defaultFontDesc(), 9);
    menu->setFontColor(kPageValueColour);
    // In line with the caption above it.
    menu->setHoriAlign(CDrawContext::kLeftText);
    return menu;
}

} // namespace

CEnvelopePage::CEnvelopePage(const CRect& size, CFrame* frame, int32_t kind, CDrumPadController* controller,
                             Nubra::ParameterProperty* textProperty, IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller), m_textProperty(textProperty),
      m_kind(std::clamp(kind, 0, 2)) {
    buildControls(frame, renderer);
    setBackground(getSharedBitmap(kLayouts[m_kind].background));
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

CEnvelopePage::~CEnvelopePage() {
    for (Nubra::ParameterProperty* p : {m_modeProperty, m_filterType})
        if (p != nullptr)
            p->removeListener(this);
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

void CEnvelopePage::buildControls(CFrame* frame, IPadPreviewRenderer* renderer) {
    const KindLayout& layout = kLayouts[m_kind];
    for (int32_t i = 0; i < layout.menuCount; ++i) {
        const MenuPlace& m = layout.menus[i];
        CListeningOptionMenu* menu =
            makeMenu(CRect(m.x, m.y, m.x + m.width, m.y + kFieldHeight), m.id, m.entries, m.count, m_controller);
        if (m.perColumn > 0)
            menu->setItemsPerColumn(m.perColumn);
        addView(menu);
        addPageCaption(this, CRect(m.x, m.y - kCaptionHeight, m.x + kCaptionWidth, m.y), m.caption);
    }
    m_container = new CEnvelopeDisplayContainer(CRect(6, 10, 6 + layout.containerWidth, 250), frame, m_controller,
                                                m_textProperty, renderer, m_kind);
    addView(m_container);
    CBitmap* smallDip = getSharedBitmap(kSmallDip);
    CBitmap* dip = getSharedBitmap(kDip);
    addView(new CListeningSwitch(CRect(layout.syncX, 0, layout.syncX + 20, 14), layout.syncId, smallDip, 14, false,
                                 m_controller));
    if (m_kind == 0) {
        addView(new CListeningSwitch(kPositionSwitch, kPositionId, dip, 22, false, m_controller));
        addPageCaption(this, captionOverSwitch(kPositionSwitch), "Position", CDrawContext::kCenterText);
    }
    const char* folder = envelopePresetKind(m_kind)->folder;
    const std::string presets = m_controller != nullptr ? m_controller->getPresetsFolder() + folder : std::string();
    m_presets = new CEnvelopePresetBrowser(CRect(722, 20, 954, 212), frame, m_controller, m_kind, presets,
                                           envelopePresetKind(m_kind)->pattern);
    addView(m_presets);
    addView(makeMenu(CRect(801, 237, 846, 251), layout.modeId, kModeEntries, 3, m_controller));
    addPageCaption(this, CRect(801, 237 - kCaptionHeight, 801 + kCaptionWidth, 237), "Mode");
    addView(new CListeningSwitch(kRetriggerSwitch, layout.retriggerId, dip, 22, false, m_controller));
    addPageCaption(this, captionOverSwitch(kRetriggerSwitch), "Retrigger", CDrawContext::kCenterText);
    for (int32_t i = 0; i < layout.knobCount; ++i) {
        const KnobPair& k = layout.knobs[i];
        CListeningAnimKnob* knob = nullptr;
        CListeningTextEdit* field = nullptr;
        addKnobWithValueField(this, CPoint(k.knobX, k.knobY),
                              CRect(k.fieldX, k.fieldY, k.fieldX + k.fieldWidth, k.fieldY + kFieldHeight), k.id, 10,
                              m_controller, &knob, &field);
        addPageCaption(this, CRect(k.fieldX, k.fieldY - kCaptionHeight, k.fieldX + kCaptionWidth, k.fieldY), k.caption);
        if (k.id == kResonanceId) {
            m_resonanceKnob = knob;
            m_resonanceField = field;
        }
    }
    addKnobWithValueField(this, CPoint(715, 228), CRect(743, 237, 743 + layout.timeScaleFieldWidth, 237 + kFieldHeight),
                          layout.timeScaleId, 10, m_controller);
    addPageCaption(this, CRect(743, 237 - kCaptionHeight, 743 + kCaptionWidth, 237), "Time Scale");
}

void CEnvelopePage::padChanged(int) {
    m_currentPad = m_controller != nullptr ? m_controller->getCurrentPad() : -1;
    for (Nubra::ParameterProperty* p : {m_modeProperty, m_filterType})
        if (p != nullptr)
            p->removeListener(this);
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    m_modeProperty = data != nullptr ? data->getPadTambraModeProperty(m_currentPad) : nullptr;
    m_filterType = m_controller != nullptr ? m_controller->getCurrentPadParameter(kFilterTypeId) : nullptr;
    if (m_modeProperty != nullptr)
        m_modeProperty->addListener(this, true);
    if (m_filterType != nullptr)
        m_filterType->addListener(this, true);
}

void CEnvelopePage::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_modeProperty) {
        // The hosted instrument's frozen state is not published to the editor, so the mode
        // alone decides.
        m_overlay = property->getValueBool();
        if (m_container != nullptr)
            m_container->setPlayPositionFrozen(m_overlay);
        setDirty(true);
    } else if (property != nullptr && property == m_filterType && m_kind == 1) {
        const bool resonance = property->getValueInt() % 3 != 0;
        if (m_resonanceKnob != nullptr)
            m_resonanceKnob->setActive(resonance);
        if (m_resonanceField != nullptr)
            m_resonanceField->setActive(resonance);
    }
}

void CEnvelopePage::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    if (m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
}

void CEnvelopePage::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    if (!m_overlay)
        return;
    context->setFillColor(CColor{0, 0, 0, 90});
    context->drawRect(m_size, CDrawContext::kDrawFilled);
    CRect dim = m_size;
    const CRect& clip = context->getClipRect();
    dim = CRect(std::max(dim.left, clip.left), std::max(dim.top, clip.top), std::min(dim.right, clip.right),
                std::min(dim.bottom, clip.bottom));
    if (dim.getWidth() > 0 && dim.getHeight() > 0) {
        // Desaturation works in the bitmap's own pixels.
        dim.offset(context->getOffset().x, context->getOffset().y);
        context->desaturateRect(dim, 0.7f);
    }
    if (CBitmap* image = getSharedBitmap(kOverlayImage)) {
        const double cx = (m_size.left + m_size.right) / 2.0 - 100.0, cy = (m_size.top + m_size.bottom) / 2.0 - 20.0;
        const double w = image->getWidth(), h = image->getHeight();
        image->drawAlphaBlend(context, CRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), CPoint(0, 0), 255);
    }
    setDirty(false);
}

int CEnvelopePage::onMouseDown(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseDown(where, buttons);
}

int CEnvelopePage::onMouseUp(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseUp(where, buttons);
}

int CEnvelopePage::onMouseMoved(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseMoved(where, buttons);
}

bool CEnvelopePage::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    return m_overlay ? false : CViewContainer::onWheel(where, distance, buttons);
}

int CEnvelopePage::notify(CBaseObject* sender, const char* message) {
    if (isMessage(message, kNotifyEnvelopePresetLoaded)) {
        if (m_container != nullptr)
            m_container->resetZoom();
        return 1;
    }
    if (isMessage(message, kNotifyTambraFreezeChanged) && sender != this && m_modeProperty != nullptr)
        parameterChanged(m_modeProperty);
    return CViewContainer::notify(sender, message);
}

} // namespace Tovik
