// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/envelope_page.h"

#include "dsp/voice/sample_voice_filter.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/tambra_pad_link.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/page_caption.h"
#include "editor/pages/page_layout.h"
#include "editor/pages/page_parameter_controls.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <algorithm>
#include <array>
#include <span>

namespace Tovik {

namespace {

// Value fields and menus are 14 high, each caption just above its field or menu, in line with its
// left edge; a switch's caption stands centred over the switch's lit part.
constexpr PageLayoutRule kLayout{.fieldHeight = 14,
                                 .caption = {.height = 10, .width = 48, .centred = false},
                                 .switchCaption = {.height = 10, .gap = 7, .width = 40},
                                 .fieldFontSize = 10,
                                 .menuFontSize = 9,
                                 .menuTextAlign = CDrawContext::kLeftText};

// One row of kLayouts, holding what differs between the three kinds of page; buildControls and
// knobRows read the same row, so the knobs placed and the knobs listed cannot drift apart. The
// spans point at the constexpr arrays below, which live as long as the program.
struct KindLayout {
    const char* background;
    // A width, not a right edge: buildControls adds it to the left of kDisplayPlace, so 644 ends
    // the display at x = 650, about where the knob column begins, and 700 ends it at 706, short of
    // the preset list at 722.
    double containerWidth;
    double syncX;
    int32_t modeId, retriggerId, syncId, timeScaleId;
    double timeScaleFieldWidth;
    std::span<const ControlRow> menus;
    std::span<const ControlRow> knobs;
};

constexpr const char* kModeEntries[] = {"Sust.Off", "Sust.On", "OneShot"};
constexpr const char* kFilterTypes[] = {"LP6", "LP12", "LP24", "HP6",   "HP12",   "HP24",
                                        "BP6", "BP12", "BP24", "NTCH6", "NTCH12", "NTCH24"};
// The menu needs one name per filter type. A type added to the filter without a name here stops
// the build instead of leaving the menu short.
static_assert(std::size(kFilterTypes) == static_cast<std::size_t>(CSampleVoiceFilter::kTypeCount));
// The filter types come in threes of 6, 12 and 24 dB per octave; the 6 dB ones have no resonance.
constexpr int32_t kFilterSlopesPerType = 3;
// Depends on the order of kFilterTypes: HP6 is index 3 and 3 % 3 is 0, so it has no resonance,
// while HP12 at index 4 leaves 1 and has it. Reordering the names would break this test without
// any error.
constexpr bool filterTypeHasResonance(int32_t type) {
    return type % kFilterSlopesPerType != 0;
}
constexpr const char* kDriveModels[] = {"Dirty", "Clean"};
constexpr const char* kPortamentoModes[] = {"Off", "Poly", "Legato"};

// The type's caption and menu both below the well's top line, above the cut-off's caption.
constexpr ControlRow kFilterMenus[] = {
    menuRow(kLayout, PadParam::kFilterType, {673, 41, 45}, kFilterTypes, 3, "Type"),
    menuRow(kLayout, PadParam::kFilterDriveModel, {673, 203, 45}, kDriveModels, 0, "Model"),
};
constexpr ControlRow kPitchMenus[] = {
    menuRow(kLayout, PadParam::kPortamentoMode, {673, 133, 45}, kPortamentoModes, 0, "Glide Mode")};

constexpr ControlRow kFilterKnobs[] = {knobRow(kLayout, PadParam::kFilterFreq, 649, 58, {673, 66, 45}, "Cutoff"),
                                       knobRow(kLayout, PadParam::kFilterReso, 649, 93, {673, 101, 45}, "Resonance"),
                                       knobRow(kLayout, PadParam::kFilterEnv, 649, 128, {673, 136, 45}, "Env Amt"),
                                       knobRow(kLayout, PadParam::kFilterDrive, 649, 163, {673, 171, 45}, "Drive")};
// The first row starts below the well's top line.
constexpr ControlRow kPitchKnobs[] = {
    knobRow(kLayout, PadParam::kPitchSteps, 649, 30, {673, 38, 45}, "Steps"),
    knobRow(kLayout, PadParam::kPitchRange, 649, 62, {673, 70, 45}, "Range"),
    knobRow(kLayout, PadParam::kPitchFlip, 649, 95, {673, 103, 45}, "Flip"),
    knobRow(kLayout, PadParam::kPortamentoToME, 649, 163, {673, 171, 45}, "Glide Time"),
    knobRow(kLayout, PadParam::kPortamentoCRV, 649, 198, {673, 206, 45}, "Glide Curve")};
// The bottom row ends inside the page's well (its line runs 248 units down); the switches are as
// tall as one state of their picture.
constexpr std::array<double, 4> kRetriggerSwitch{858, 223, 874, 245};
constexpr std::array<double, 4> kPositionSwitch{903, 223, 919, 245};
constexpr double kBottomRowKnobY = 222, kBottomRowFieldY = 231;
// The display and its scroll row fill the well under the header; the preset list stands right of
// it, below the well's top line, above the switches' captions.
const CRect kDisplayPlace(6, 28, 6, 246);
const CRect kPresetListPlace(722, 32, 954, 204);

// Indexed by the kind, so the rows must stay in the order amplitude, filter, pitch. The amplitude
// row has empty spans, for which the page places no menus and no knobs besides the time scale.
constexpr KindLayout kLayouts[] = {
    {"pages/amp/AmpBackground.png",
     700,
     653,
     PadParam::kVCOUseHold,
     PadParam::kRetriggerVCO,
     PadParam::kAmpEnvSync,
     PadParam::kVCOTimeScale,
     45,
     {},
     {}},
    {"pages/filter/FilterBackground.png", 644, 597, PadParam::kVCFUseHold, PadParam::kRetriggerVCF,
     PadParam::kFilterEnvSync, PadParam::kVCFTimeScale, 45, kFilterMenus, kFilterKnobs},
    {"pages/pitch/PitchBackground.png", 644, 597, PadParam::kPitchUseHold, PadParam::kRetriggerPitch,
     PadParam::kPitchEnvSync, PadParam::kPitchTimeScale, 54, kPitchMenus, kPitchKnobs},
};

constexpr const char* kDip = "pages/common/hDip.png";
constexpr const char* kSmallDip = "pages/common/SmallHDip.png";
constexpr const char* kOverlayImage = "pages/common/EnvTambraOverlay.png";

// The sync switch stands in the header, below the page bar's lower band (over the page's top 11
// units) and above the well, as wide as one picture of its strip, its caption to its right.
constexpr double kSyncTop = 12;
// Starts from the common switch row, then replaces its caption place, because kLayout would centre
// the caption above the switch. For x = 653 the switch covers 653 to 665 and the caption 668 to
// 698.
constexpr ControlRow syncSwitch(int32_t id, double x) {
    ControlRow row = switchRow(kLayout, id, {x, kSyncTop, x + 12, kSyncTop + 14}, kSmallDip, 14);
    row.caption = "Sync";
    row.captionPlace = {x + 15, kSyncTop + 2, x + 45, kSyncTop + 12};
    return row;
}
} // namespace

// The kind is clamped before anything uses it, since it indexes kLayouts without a further check;
// a kind out of range becomes the nearest valid one.
CEnvelopePage::CEnvelopePage(const CRect& size, CFrame* frame, int32_t kind, CDrumPadController* controller,
                             Nubra::ParameterProperty* textProperty, IPadPreviewRenderer* renderer)
    : CViewContainer(size, frame), m_controller(controller), m_textProperty(textProperty),
      m_kind(std::clamp(kind, int32_t(kAmpEnvelope), int32_t(kPitchEnvelope))), m_controls(*this, controller) {
    buildControls(frame, renderer);
    setBackground(getSharedBitmap(kLayouts[m_kind].background));
    // Registered last, so that a pad change finds the controls already built.
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

// The properties and the controller hold a pointer to this page, so it must leave them before it
// goes. Both properties are null if no pad change has come yet.
CEnvelopePage::~CEnvelopePage() {
    for (Nubra::ParameterProperty* p : {m_modeProperty, m_filterType})
        if (p != nullptr)
            p->removeListener(this);
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

// Builds the page from the layout row of its kind. It runs once, from the constructor, and relies
// on m_kind being clamped already. Every later pad change rebinds these same controls and creates
// no new ones.
void CEnvelopePage::buildControls(CFrame* frame, IPadPreviewRenderer* renderer) {
    const KindLayout& layout = kLayouts[m_kind];
    m_controls.place(layout.menus);
    m_container = new CEnvelopeDisplayContainer(
        CRect(kDisplayPlace.left, kDisplayPlace.top, kDisplayPlace.left + layout.containerWidth, kDisplayPlace.bottom),
        frame, m_controller, m_textProperty, renderer, m_kind);
    addView(m_container);
    m_controls.place(syncSwitch(layout.syncId, layout.syncX));
    if (m_kind == kAmpEnvelope)
        m_controls.place(switchRow(kLayout, PadParam::kVCOPosition, kPositionSwitch, kDip, 22, "Position"));
    const char* folder = envelopePresetKind(m_kind)->folder;
    // Without a controller the path stays empty, which the preset list takes as having no folder
    // to create.
    const std::string presets = m_controller != nullptr ? m_controller->getPresetsFolder() + folder : std::string();
    m_presets = new CEnvelopePresetBrowser(kPresetListPlace, frame, m_controller, m_kind, presets,
                                           envelopePresetKind(m_kind)->pattern);
    addView(m_presets);
    const ControlRow bottomRow[] = {
        menuRow(kLayout, layout.modeId, {801, kBottomRowFieldY, 45}, kModeEntries, 0, "Mode"),
        switchRow(kLayout, layout.retriggerId, kRetriggerSwitch, kDip, 22, "Retrigger")};
    m_controls.place(bottomRow);
    // The result is matched to layout.knobs by index, so place must return one entry per row in
    // the order given. The time scale is placed separately further down and is not part of this
    // loop.
    const std::vector<CPageParameterControls::Made> knobs = m_controls.place(layout.knobs);
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        if (layout.knobs[i].parameter == PadParam::kFilterReso) {
            // The casts are unchecked and hold as long as a knob row is made as an animated knob
            // with a text field. On the other two pages the loop finds no resonance row and both
            // pointers stay null, which parameterChanged allows for.
            m_resonanceKnob = static_cast<CListeningAnimKnob*>(knobs[i].control);
            m_resonanceField = static_cast<CListeningTextEdit*>(knobs[i].field);
        }
    }
    m_controls.place(knobRow(kLayout, layout.timeScaleId, 715, kBottomRowKnobY,
                             {743, kBottomRowFieldY, layout.timeScaleFieldWidth}, "Time Scale"));
}

// Static, so the order can be asked for without a page. The filter kind gives cut-off, resonance,
// envelope amount, drive and then its time scale; the amplitude kind gives its time scale alone.
// The order must follow buildControls, which places the time scale last.
std::vector<int32_t> CEnvelopePage::knobRows(int32_t kind) {
    const KindLayout& layout = kLayouts[std::clamp(kind, int32_t(kAmpEnvelope), int32_t(kPitchEnvelope))];
    std::vector<int32_t> rows;
    for (const ControlRow& row : layout.knobs)
        rows.push_back(row.parameter);
    rows.push_back(layout.timeScaleId);
    return rows;
}

// Moves the page to the controller's current pad; the argument is not used. The old properties are
// left before the pointers are overwritten, otherwise the page would go on hearing the previous
// pad with no way to unsubscribe.
void CEnvelopePage::padChanged(int) {
    m_controls.bindToCurrentPad();
    // Set before the listeners are attached again, because parameterChanged passes it to the
    // freeze query. Without a controller it is -1 and both properties become null.
    m_currentPad = m_controller != nullptr ? m_controller->getCurrentPad() : -1;
    for (Nubra::ParameterProperty* p : {m_modeProperty, m_filterType})
        if (p != nullptr)
            p->removeListener(this);
    IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
    m_modeProperty = data != nullptr ? data->getPadTambraModeProperty(m_currentPad) : nullptr;
    // Followed on every kind of page, though parameterChanged acts on it on the filter page alone.
    m_filterType = m_controller != nullptr ? m_controller->getCurrentPadParameter(kFilterTypeId) : nullptr;
    if (m_modeProperty != nullptr)
        m_modeProperty->addListener(this, true);
    if (m_filterType != nullptr)
        m_filterType->addListener(this, true);
}

// Tells its two sources apart by address. The null tests matter because an unset member is null
// too and would match a null argument. notify also calls this directly when the freeze state
// changes.
void CEnvelopePage::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_modeProperty) {
        // A frozen hosted instrument plays its render through the pad's own envelopes, so they
        // apply again; the freeze notice brings a change of the flag here.
        IEditorDataInterface* data = m_controller != nullptr ? m_controller->getEditorData() : nullptr;
        // The page is dimmed when the flag is set and the instrument is not frozen. With the flag
        // set and the instrument frozen, or with the flag clear, it works as usual.
        m_overlay = property->getValueBool() && !CInstrumentTambraPadLink(data, m_currentPad).isTambraFrozen();
        if (m_container != nullptr)
            m_container->setPlayPositionFrozen(m_overlay);
        setDirty(true);
    } else if (property != nullptr && property == m_filterType && m_kind == kFilterEnvelope) {
        // The knob and its field are switched together, so a 6 dB type leaves neither of them
        // active.
        const bool resonance = filterTypeHasResonance(property->getValueInt());
        if (m_resonanceKnob != nullptr)
            m_resonanceKnob->setActive(resonance);
        if (m_resonanceField != nullptr)
            m_resonanceField->setActive(resonance);
    }
}

// Runs on hiding as well as on showing, so the current pad's previews are invalidated in both
// cases.
void CEnvelopePage::setVisible(bool visible) {
    CViewContainer::setVisible(visible);
    if (m_controller != nullptr)
        m_controller->invalidatePadPreviews(m_controller->getCurrentPad());
}

// The children are drawn first so that the overlay lies above them. The order of the overlay
// matters too: shade, then desaturation, then the picture, which therefore keeps its own colours.
void CEnvelopePage::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    if (!m_overlay)
        return;
    context->setFillColor(EditorPalette::shade(90));
    context->drawRect(m_size, CDrawContext::kDrawFilled);
    CRect dim = m_size;
    const CRect& clip = context->getClipRect();
    // The rectangle is cut to the clip by hand before it is desaturated. If the two do not meet,
    // right falls below left, the width is negative and the step is skipped.
    dim = CRect(std::max(dim.left, clip.left), std::max(dim.top, clip.top), std::min(dim.right, clip.right),
                std::min(dim.bottom, clip.bottom));
    if (dim.getWidth() > 0 && dim.getHeight() > 0) {
        // Desaturation works in the bitmap's own pixels.
        dim.offset(context->getOffset().x, context->getOffset().y);
        context->desaturateRect(dim, 0.7f);
    }
    if (CBitmap* image = getSharedBitmap(kOverlayImage)) {
        // The picture is centred 100 units left of and 20 above the page's middle: on a page from
        // 0, 0 to 960, 250 its centre is at 380, 105. If the picture is missing, the page is still
        // dimmed.
        const double cx = (m_size.left + m_size.right) / 2.0 - 100.0, cy = (m_size.top + m_size.bottom) / 2.0 - 20.0;
        const double w = image->getWidth(), h = image->getHeight();
        image->drawAlphaBlend(context, CRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), CPoint(0, 0), 255);
    }
    setDirty(false);
}

// While the overlay shows, the click is reported as handled without reaching the base class, so no
// control under the overlay receives it. Mouse up and mouse move do the same.
int CEnvelopePage::onMouseDown(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseDown(where, buttons);
}

int CEnvelopePage::onMouseUp(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseUp(where, buttons);
}

int CEnvelopePage::onMouseMoved(CPoint& where, const int& buttons) {
    return m_overlay ? kMouseEventHandled : CViewContainer::onMouseMoved(where, buttons);
}

// Unlike the clicks, the wheel is reported as not handled while the overlay shows, though the
// controls beneath do not get it either.
bool CEnvelopePage::onWheel(const CPoint& where, const float& distance, const int& buttons) {
    return m_overlay ? false : CViewContainer::onWheel(where, distance, buttons);
}

// A loaded preset resets the display's zoom and the message stops here. A freeze notice is handled
// and then still goes on to the base class.
int CEnvelopePage::notify(CBaseObject* sender, const char* message) {
    if (isMessage(message, kNotifyEnvelopePresetLoaded)) {
        if (m_container != nullptr)
            m_container->resetZoom();
        return 1;
    }
    // The freeze state is not part of the mode flag, so the flag's handler is run again with the
    // same property to work out the overlay afresh.
    if (isMessage(message, kNotifyTambraFreezeChanged) && sender != this && m_modeProperty != nullptr)
        parameterChanged(m_modeProperty);
    return CViewContainer::notify(sender, message);
}

} // namespace Tovik
