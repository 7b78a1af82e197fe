// SPDX-License-Identifier: GPL-3.0-or-later
// The tile's construction, layout, selection and notifications. Its drops live in
// drum_pad_drops.cpp, its pad menu in drum_pad_menu.cpp.
#include "editor/displays/drum_pad.h"

#include "content/samples/empty_sample.h"
#include "content/samples/sample.h"
#include "editor/displays/drum_pad_custom_container.h"
#include "editor/displays/pad_customs_db.h"
#include "editor/displays/pad_tile_controls.h"
#include "editor/main/customisation_overlay.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/drum_pad_tambra_overlay.h"
#include "editor/main/editor_palette.h"
#include "editor/main/frame_messages.h"
#include "editor/main/idle_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/multi_parameter_control.h"
#include "editor/main/pad_mute_solo.h"
#include "editor/main/prev_next_handler.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/main/vu_slider.h"
#include "editor/missing_samples/missing_sample_overlay.h"
#include "editor/pages/page_messages.h"
#include "editor/single/analysis_record.h"
#include "editor/single/fft_vector_scope.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/paths.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/custom_control_registry.h"
#include "gui/views/frame.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/slider.h"
#include "gui/views/text_edit.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/sibling/tambra_wrapper.h"
#include "instrument/sibling/wrapped_tambra_parameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tovik {
namespace {

// Builds and runs the tile of one pad. The constructor creates the views for the full and the slim
// width once; updateLayout() then places them, showLayerViews() picks those of layer A or B, and
// refreshSiblingMode() switches to the hosted instrument's. User edits leave through the
// controller or the editor data, and changes come back through parameterChanged(), valueChanged()
// and notify(). A mouse press meets the tile first, which selects the pad before the controls get
// their turn. m_layer, m_expanded, m_siblingMode and the stored slim flag decide what is visible.
constexpr CColor kAccent = EditorPalette::kAccent;
constexpr CColor kWhiteLabel = EditorPalette::withAlpha(kColorWhite, 200);
constexpr CColor kMuteShade = EditorPalette::shade(100);
constexpr float kMuteDesaturation = 0.7f;
constexpr int32_t kBoldStyle = 1;
constexpr int32_t kDialFrames = 128;
constexpr double kDialFrameHeight = 21;
constexpr float kSnapWidth = 0.1f;
constexpr float kSnapCentre = 0.5f;
// The tile's buttons that show only a picture say what they do as their hints.
constexpr const char* kPreviousSampleHint = "load the previous sample of the folder";
constexpr const char* kNextSampleHint = "load the next sample of the folder";
constexpr const char* kAuditionAHint = "play sample A";
constexpr const char* kAuditionBHint = "play sample B";
constexpr int32_t kStoredSettingFlags = 3;
constexpr double kSlimToggleSize = 11;
constexpr double kSlimToggleFromRight = 15;
constexpr double kSlimToggleTop = 6;
constexpr double kDragThreshold = 4;
constexpr int32_t kLayerRowCount = 7;
constexpr int32_t kOverlayRegistration = 2;
constexpr int32_t kNameFontSize = 12;
constexpr int32_t kSmallFontSize = 10;
constexpr int32_t kMenuFontSize = 9;
constexpr int32_t kScrollIntervalMs = 16;
constexpr int32_t kGainId = PadParam::kSampleAGain, kOffsetId = PadParam::kSampleAOffset,
                  kSampleEndId = PadParam::kSampleASEnd, kRandomOffsetId = PadParam::kSampleARandomOffst,
                  kScratchId = PadParam::kScratchEnable, kDelayId = PadParam::kSampleASampleDelay,
                  kReverseId = PadParam::kSampleAReverse;
constexpr int32_t kCrossFadeId = PadParam::kSampleCrossFade, kPanId = PadParam::kMasterPan,
                  kLevelId = PadParam::kMasterVolume;
// The choices of the slim tile's field for layer A, in the order in which they are added. The
// retrigger speed has no version per layer and stands in both lists.
constexpr int32_t kMultiParameterIdsA[] = {
    PadParam::kSampleAGain,     PadParam::kSampleARandomOffst, PadParam::kSampleATranspose,
    PadParam::kSampleAFineTune, PadParam::kSampleALPF,         PadParam::kSampleAHPF,
    PadParam::kSampleALoFi,     PadParam::kSampleAPan,         PadParam::kRetriggerSpeed};
constexpr int32_t kMultiParameterIdsB[] = {
    PadParam::kSampleBGain,     PadParam::kSampleBRandomOffst, PadParam::kSampleBTranspose,
    PadParam::kSampleBFineTune, PadParam::kSampleBLPF,         PadParam::kSampleBHPF,
    PadParam::kSampleBLoFi,     PadParam::kSampleBPan,         PadParam::kRetriggerSpeed};
constexpr int32_t kMultiParameterDefault[2] = {PadParam::kSampleATranspose, PadParam::kSampleBTranspose};
constexpr const char* kMultiParameterNames[2] = {"_A_", "_B_"};

// Builds the key of a stored setting, such as PAD_3_SLIM_MODE. The index counts from 0, unlike the
// number that the tile shows, so this key belongs to the pad labelled 4.
std::string padEntryName(const char* format, int32_t pad) {
    char name[64];
    std::snprintf(name, sizeof name, format, int(pad));
    return name;
}

// Null when there is no controller, no overlay, or an overlay that is not a registry; a
// dynamic_cast of null gives null, so the overlay needs no test of its own.
ICustomControlRegistry* overlayRegistry(CDrumPadController* controller) {
    return controller != nullptr ? dynamic_cast<ICustomControlRegistry*>(controller->getCustomisationOverlay())
                                 : nullptr;
}

// Half-height of a two-state button picture.
int32_t stateHeightOf(CBitmap* bitmap) {
    // The two states lie one above the other, so a picture 40 pixels high gives 20. A missing
    // bitmap gives 0.
    return bitmap != nullptr ? int32_t(bitmap->getHeight() / 2) : 0;
}

void setVisibleIf(CView* view, bool visible) {
    if (view != nullptr)
        view->setVisible(visible);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty, because an empty text is found at every position and
    // the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void CDrumPad::CInfo::create() {
    view = new CDrumPad(*this);
}

// Copies the strip's record into a CInfo; the record's strip becomes scrollView and its owner
// becomes readParameter.
IDrumPadStripTile* CDrumPad::makeTile(const CDrumPadTileRecord& record) {
    CInfo info;
    info.type = record.type;
    info.size = record.size;
    info.tag = record.tag;
    info.frame = record.frame;
    info.editorData = record.editorData;
    info.padIndex = record.pad;
    info.controller = record.controller;
    info.scrollView = record.strip;
    info.readParameter = record.owner;
    return new CDrumPad(info);
}

// The order of the steps matters. The stored settings are fetched before anything depends on the
// slim flag, the views exist before showLayerViews() and updateLayout() walk through them, and the
// strip is asked to lay out its pads after updateLayout() has given the tile its width.
CDrumPad::CDrumPad(const CInfo& info)
    : CViewContainer(info.size, info.frame), m_pad(info.padIndex), m_controller(info.controller),
      m_data(info.editorData), m_scrollView(info.scrollView), m_readParameter(info.readParameter),
      m_single(Nubra::currentEdition() == Nubra::Edition::singleOutput) {
    m_shifterOn = m_controller != nullptr && m_controller->getPadShifterMode(m_pad) != 0;
    m_selected = m_controller != nullptr && m_controller->getCurrentPad() == m_pad;
    setBackground(getSharedBitmap(padTileLayout(false, false, false).background));

    m_padName.setUnitCode(Nubra::kUnitText);
    m_padName.fourCharCode = kPadNameCode;
    m_padName.setName("PadName");
    // The property works directly on m_padNameText, so a name typed into the text field is already
    // in the buffer that parameterChanged() hands to the controller.
    m_padName.setFormatUserData(m_padNameText, int32_t(sizeof m_padNameText));
    m_padName.addListener(this, false);
    m_padNameUndo.attach(info.frame, &m_padName);
    if (m_data != nullptr)
        m_siblingParameter = m_data->getPadTambraModeProperty(m_pad);
    refreshPadName();
    if (m_controller != nullptr) {
        // The entries are used in place: writing through m_colorIndex or m_slim changes the stored
        // setting itself. Without a controller neither is fetched, which is why the setters test
        // them for null.
        Core::CDataStore& store = m_controller->getRegisteredSettings();
        m_colorIndex = static_cast<int32_t*>(
            store.getEntry(padEntryName("PAD_%i_COLOR_INDEX", m_pad).c_str(), 4, nullptr, kStoredSettingFlags));
        const int32_t notSlim = 0;
        m_slim = static_cast<int32_t*>(
            store.getEntry(padEntryName("PAD_%i_SLIM_MODE", m_pad).c_str(), 4, &notSlim, kStoredSettingFlags));
    }

    createChildViews();
    m_contextMenu = new COptionMenu(CRect(), nullptr, 0);

    m_layer = m_controller != nullptr ? m_controller->getShownLayer(m_pad) : 0;
    showLayerViews();
    if (m_controller != nullptr)
        m_controller->setCurrentSample(m_pad, m_layer);
    setDirty(true);

    // Reduces a stored flag such as 5 to 1, the same two values that setSlimMode() and the toggle
    // in onMouseDown() write.
    if (m_slim != nullptr)
        *m_slim = *m_slim != 0 ? 1 : 0;
    updateLayout();
    if (m_scrollView != nullptr)
        m_scrollView->layoutPads(m_pad);
    if (m_controller != nullptr) {
        if (const char* path = m_controller->getPadPresetPath(m_pad))
            m_presetPath = path;
    }

    // With another kind of editor, or none, the two handlers are still created and serve this
    // tile's own arrows; they are just not handed to the global switcher.
    auto* editor = dynamic_cast<CJTV_SamplerEditor*>(info.frame != nullptr ? info.frame->getEditor() : nullptr);
    for (int32_t layer = 0; layer < 2; ++layer) {
        m_prevNext[std::size_t(layer)] = std::make_unique<CPrevNextHandler>(m_controller, m_pad, layer);
        if (editor != nullptr && editor->getGlobalPrevNext() != nullptr)
            editor->getGlobalPrevNext()->setPadHandler(m_prevNext[std::size_t(layer)].get(), m_pad, layer);
    }
    // Has to follow the loop above, because the mode sets the excluded flag of both handlers.
    setPadShifterMode(m_controller != nullptr ? m_controller->getPadShifterMode(m_pad) : 0);
}

CDrumPad::~CDrumPad() {
    // Leaves the listener lists first, so that no parameter calls a tile that is being destroyed.
    // Those that were not found are null and skipped.
    for (Nubra::ParameterProperty* parameter : {m_siblingParameter, m_muteParameter, m_soloParameter}) {
        if (parameter != nullptr)
            parameter->removeListener(this);
    }
    m_padName.removeListener(this);
    // Must happen before removeAll(), after which the container may be gone.
    if (m_children.customs != nullptr)
        m_children.customs->detachLists();
    // The base class is called by name because the tile's own override would mark it dirty and ask
    // for a redraw in the middle of destruction.
    CViewContainer::setBackground(nullptr);
    // The constructor creates this menu without adding it as a child, so removeAll() does not take
    // care of it and it needs its own release.
    if (m_contextMenu != nullptr)
        m_contextMenu->release();
    // The children go with the container, the analyser views before the record they draw from;
    // the previous/next switchers tell the global one.
    removeAll(true);
}

// audio thread
void CDrumPad::feedAnalyser(const float* const* block, int32_t frames) {
    if (m_analysis != nullptr)
        feedAnalysisRecord(*m_analysis, block, frames);
}

// Turns an id local to the pad into the id of this pad's own parameter. The result can be null,
// and callers either test it or build their view without a parameter.
Nubra::ParameterProperty* CDrumPad::padParameter(int32_t id) const {
    return m_data != nullptr ? m_data->getPadParameter(padParameterId(m_pad, id)) : nullptr;
}

const PadTileLayout& CDrumPad::currentLayout() const {
    return padTileLayout(isSlimMode(), m_expanded, m_single);
}

// The shared row is stored once, under layer A, and is answered from there whatever the layer. A
// row out of range gets a static empty row, so the returned reference stays valid. A layer other
// than 1 counts as A.
const CDrumPad::KnobRow& CDrumPad::getKnobRow(int32_t layer, int32_t row) const {
    static const KnobRow none;
    if (row < 0 || row >= int32_t(kPadKnobRows.size()))
        return none;
    if (row == kSharedKnobRow)
        return m_knobRows[0][std::size_t(row)];
    return m_knobRows[layer == 1 ? 1 : 0][std::size_t(row)];
}

// Creates one scope per layer, both in the same rectangle, and stores them; createChildViews()
// adds them to the tile and showLayerViews() decides which one is seen.
void CDrumPad::createScopes(CViewContainer* full, CViewContainer* slim) {
    ICustomisationOverlayView* overlay = m_controller != nullptr ? m_controller->getCustomisationOverlay() : nullptr;
    const CRect scopeRect = padTileLayout(false, false, false)[kSlotScopes].toRect();
    for (int32_t layer = 0; layer < 2; ++layer) {
        // Layer B's parameters lie at a fixed distance from those of A, so one set of ids serves
        // both: the offset is 0 for A and kPadLayerBRowOffset for B. The scratch parameter below
        // is taken without it, as both layers share it.
        const int32_t b = layer * kPadLayerBRowOffset;
        auto* scope =
            new CDrumPadScope(scopeRect, m_frame, m_controller, padParameter(kGainId + b), padParameter(kOffsetId + b),
                              padParameter(kSampleEndId + b), padParameter(kRandomOffsetId + b),
                              padParameter(kScratchId), padParameter(kDelayId + b), m_pad, layer, m_data, overlay);
        scope->setParameter(padParameter(kReverseId + b));
        scope->setSelected(m_selected);
        m_children.scopes[std::size_t(layer)] = scope;
    }
    (void)full;
    (void)slim;
}

// Both views draw from the one record that feedAnalyser() fills, so the record is created and
// reset before either of them gets its pointer. The large view starts in scope mode, while the
// small one takes its mode from the stored setting.
void CDrumPad::createSingleEditionViews() {
    m_analysis = std::make_unique<analysisRecord>();
    resetAnalysisRecord(*m_analysis);
    auto* large = new CDrumPadFFT_VectorScope(kSingleLargeScope.toRect(), m_analysis.get(), m_controller, false);
    auto* small = new CDrumPadFFT_VectorScope(kSingleSmallScope.toRect(), m_analysis.get(), m_controller, true);
    large->setMode(CDrumPadFFT_VectorScope::kScopeMode);
    small->loadModeFromSetting();
    small->setPartner(large);
    m_children.spectrum = {large, small};
}

// Builds the knob, value field and label of one parameter. The knob is added to the tile itself,
// so it remains in slim mode; the field and label go into fullOnly and vanish together with that
// container.
CDrumPad::KnobRow CDrumPad::addKnobRow(CViewContainer* fullOnly, const CPoint& at, int32_t id, bool snaps) {
    KnobRow row;
    Nubra::ParameterProperty* parameter = padParameter(id);
    auto* knob = new TovikAnimKnob_MIDI(CRect(at.x, at.y, at.x + kKnobSize, at.y + kKnobSize), nullptr, 0, kDialFrames,
                                        kDialFrameHeight, getSharedBitmap("pages/common/DialFilmstrip.png"), CPoint(),
                                        parameter);
    knob->setSnapOn(snaps);
    knob->setSnapWidth(kSnapWidth);
    knob->setSnapCentre(kSnapCentre);
    // A count of 0 leaves the knob continuous.
    if (const int32_t steps = knobStepCount(parameter)) {
        knob->setStepped(true);
        knob->setStepCount(steps);
    }
    knob->registerWith(overlayRegistry(m_controller), kOverlayRegistration);
    row.knob = knob;

    // The rectangle gives just the size here, as it does for the label below; moveKnobRow() sets
    // the positions before the views are added.
    auto* field = new Tovik_TextEdit(CRect(0, 0, kKnobFieldWidth, kKnobFieldHeight), 0, nullptr, nullptr, 0, parameter);
    field->setFont(defaultFontDesc(), kMenuFontSize);
    field->setFontColor(kAccent);
    field->setFontStyle(kBoldStyle);
    field->setTransparency(true);
    row.field = field;

    auto* label = new Tovik_Label(CRect(0, 0, kKnobLabelWidth, kKnobLabelHeight),
                                  parameter != nullptr ? parameter->getName() : "", nullptr, 0, nullptr);
    label->setFont(defaultFontDesc(), kMenuFontSize);
    label->setFontStyle(kBoldStyle);
    label->setHoriAlign(CDrawContext::kCenterText);
    label->setFontColor(kWhiteLabel);
    label->setTransparency(true);
    row.label = label;

    moveKnobRow(row, at, kKnobColumnNormal);
    addView(knob);
    fullOnly->addView(field);
    fullOnly->addView(label);
    return row;
}

// Moves the three views of a row and keeps their sizes. The field and label stand at a fixed
// horizontal distance from the knob, while the vertical distances come from the column, so each
// layout can set its rows closer or wider.
void CDrumPad::moveKnobRow(const KnobRow& row, const CPoint& at, const PadKnobColumn& column) {
    auto move = [](CView* view, double x, double y) {
        // Layer B fills just its first kLayerRowCount rows, so any further row that updateLayout()
        // passes for it arrives with null views.
        if (view == nullptr)
            return;
        const CRect& size = view->getViewSize();
        const CRect moved(x, y, x + size.getWidth(), y + size.getHeight());
        view->setViewSize(moved, true);
        // The area that takes the mouse must move along, or presses would still be accepted at the
        // old place.
        view->setMouseableArea(moved);
    };
    move(row.knob, at.x, at.y);
    move(row.field, at.x + kKnobFieldDx, at.y + column.fieldDy);
    move(row.label, at.x + kKnobFieldDx, at.y + column.labelDy);
}

// The bus entries come first, so an entry's position is the bus index: "Out 1" is position 0 and
// bus 0. selectOutputEntry() and valueChanged() rely on this. The two commands behind the
// separator are told apart by their tags, so anything added in front of the buses would shift the
// outputs.
void CDrumPad::buildOutputMenu() {
    auto* menu = new COptionMenu(padTileLayout(false, false, false)[kSlotOutputMenu].toRect(), this, kOutputTag);
    char text[16];
    for (int32_t bus = 0; bus < kOutputs; ++bus) {
        std::snprintf(text, sizeof text, "Out %i", int(bus + 1));
        menu->addEntry(text);
    }
    menu->appendSeparator();
    menu->addEntry("set all to 1")->setTag(kAllToOneTag);
    menu->addEntry("set all incremental 1..16")->setTag(kAllIncrementalTag);
    menu->setStyle(COptionMenu::kMultipleCheckStyle);
    menu->setTransparency(true);
    menu->setFont(defaultFontDesc(), kMenuFontSize);
    menu->setFontColor(kAccent);
    m_children.outputMenu = menu;
    addView(menu);
    selectOutputEntry();
}

// Brings the current entry and the tick in line with the pad's stored output, once when the menu
// is built and again when notify() hears that an output changed.
void CDrumPad::selectOutputEntry() {
    if (m_children.outputMenu == nullptr || m_data == nullptr)
        return;
    const int32_t bus = m_data->getPadOutput(m_pad);
    m_children.outputMenu->selectItem(bus);
    m_children.outputMenu->checkOnly(bus);
    m_children.outputMenu->setDirty(true);
}

// Creates the views for both widths, so that a later change of mode just moves, shows and hides
// them. A view that appears in both widths is added to the tile itself; others can sit in the full
// or slim container and be switched with it. The order of adding matters as well: later children
// lie above earlier ones, and pressTarget() searches them in that order.
void CDrumPad::createChildViews() {
    const PadTileLayout& full = padTileLayout(false, false, false);
    auto* fullContainer = new CViewContainer(CRect(0, 0, kPadTileFullWidth, kPadTileHeight), m_frame);
    auto* slimContainer = new CViewContainer(CRect(0, 0, kPadTileSlimWidth, kPadTileHeight), m_frame);
    fullContainer->setTransparency(true);
    slimContainer->setTransparency(true);
    m_children.full = fullContainer;
    m_children.slim = slimContainer;

    auto* name = new Tovik_TextEdit(full[kSlotNameField].toRect(), 0, nullptr, nullptr, 0, &m_padName);
    name->setFont(defaultFontDesc(), kNameFontSize);
    name->setFontStyle(kBoldStyle);
    name->setTransparency(true);
    name->setEditable(true);
    fullContainer->addView(name);
    m_children.nameField = name;

    char number[16];
    // Pads count from 0 and are labelled from 1, so pad 0 shows "1".
    std::snprintf(number, sizeof number, "%i", int(m_pad + 1));
    auto* padNumber = new Tovik_TextEdit(CRect(0, 0, kPadTileSlimWidth, 21), 0, number, nullptr, 0, nullptr);
    padNumber->setFont(defaultFontDesc(), kNameFontSize);
    padNumber->setFontColor(kColorWhite);
    padNumber->setTransparency(true);
    padNumber->setEditable(false);
    // The number spans the slim tile's width, so it must not take presses meant for the tile.
    padNumber->setMouseEnabled(false);
    slimContainer->addView(padNumber);
    m_children.padNumber = padNumber;

    if (!m_single) {
        createScopes(fullContainer, slimContainer);
        for (CDrumPadScope* scope : m_children.scopes)
            addView(scope);
    }

    const PadTileRect& abFull = full[kSlotABSwitch];
    const PadTileRect& abSlim = padTileLayout(true, false, false)[kSlotABSwitch];
    m_children.abSwitch = new CDrumPadABSwitch(abFull.toRect(), CPoint(abSlim.x, abSlim.y), this, m_controller);
    addView(m_children.abSwitch);

    if (!m_single) {
        for (int32_t layer = 0; layer < 2; ++layer) {
            auto* text = new CDrumPadScrollingText(full[kSlotSampleNames].toRect(), kNoSampleText, nullptr, 0, nullptr);
            text->setFont(defaultFontDesc(), kSmallFontSize);
            text->setScrollInterval(kScrollIntervalMs);
            text->setTransparency(true);
            fullContainer->addView(text);
            m_children.sampleNames[std::size_t(layer)] = text;
        }
        CBitmap* left = getSharedBitmap("common/ArrowLeftSmall.png");
        CBitmap* right = getSharedBitmap("common/ArrowRightSmall.png");
        m_children.previous = new Tovik_ActionButton(full[kSlotPrevious].toRect(), this, CPrevNextHandler::kTagPrevious,
                                                     left, stateHeightOf(left), false, 1.0f);
        m_children.next = new Tovik_ActionButton(full[kSlotNext].toRect(), this, CPrevNextHandler::kTagNext, right,
                                                 stateHeightOf(right), false, 1.0f);
        m_children.previous->setHint(kPreviousSampleHint);
        m_children.next->setHint(kNextSampleHint);
        for (Tovik_ActionButton* button : {m_children.previous, m_children.next}) {
            button->setButtonMode(Tovik_ActionButton::kMomentary);
            fullContainer->addView(button);
        }
        const PadTileRect& fieldRect = padTileLayout(true, false, false)[kSlotMultiParameter];
        for (int32_t layer = 0; layer < 2; ++layer) {
            auto* field =
                new CMultiParameterControl(fieldRect.toRect(), m_pad, kMultiParameterNames[layer], m_controller);
            // A parameter the pad does not have is left out, so the field can offer fewer choices
            // than its list holds.
            for (int32_t id : layer == 0 ? kMultiParameterIdsA : kMultiParameterIdsB) {
                if (Nubra::ParameterProperty* parameter = padParameter(id))
                    field->addParameter(parameter);
            }
            field->setFont(defaultFontDesc(), kSmallFontSize);
            // The stored choice comes first; the transpose parameter of the layer is the fallback
            // when there is none to restore.
            if (!field->restoreSelection()) {
                if (Nubra::ParameterProperty* parameter = padParameter(kMultiParameterDefault[layer]))
                    field->selectParameter(parameter->getId());
            }
            slimContainer->addView(field);
            m_children.multiParameter[std::size_t(layer)] = field;
        }
    }

    CBitmap* audition = getSharedBitmap("pads/ButtonsMiniAB.png");
    for (int32_t layer = 0; layer < 2; ++layer) {
        const PadTileSlot slot = layer == 0 ? kSlotAuditionA : kSlotAuditionB;
        auto* button = new Tovik_ActionButton(full[slot].toRect(), this, layer == 0 ? kAuditionATag : kAuditionBTag,
                                              audition, stateHeightOf(audition), false, 1.0f);
        button->setButtonMode(Tovik_ActionButton::kMomentary);
        button->setHint(layer == 0 ? kAuditionAHint : kAuditionBHint);
        addView(button);
        m_children.audition[std::size_t(layer)] = button;
    }

    auto makeSlider = [this](const PadTileRect& rect, int32_t id, const char* handle) {
        Tovik_Slider::CInfo slider;
        slider.size = rect.toRect();
        slider.property = padParameter(id);
        slider.owner = m_readParameter;
        slider.handle = getSharedBitmap(handle);
        slider.orientation = Tovik_Slider::kHorizontal;
        auto* control = new Tovik_Slider_MIDI(slider);
        // Keeps the wheel from changing a value while the pointer happens to be over a slider.
        control->setWheelEnabled(false);
        control->registerWith(overlayRegistry(m_controller), kOverlayRegistration);
        return control;
    };
    // Two sliders edit the same cross-fade parameter, one per width, because their handles differ
    // in size. refreshSiblingMode() shows at most one of them.
    m_children.crossFadeFull = makeSlider(full[kSlotCrossFade], kCrossFadeId, "pads/LargeCrossFadeHandle.png");
    fullContainer->addView(m_children.crossFadeFull);
    m_children.crossFadeSlim =
        makeSlider(padTileLayout(true, false, false)[kSlotCrossFade], kCrossFadeId, "pads/SmallCrossFadeHandle.png");
    slimContainer->addView(m_children.crossFadeSlim);
    m_children.pan = makeSlider(full[kSlotPan], kPanId, "pads/PanSliderHandle.png");
    addView(m_children.pan);

    m_children.level = new CVUSliderCombi(full[kSlotLevel].toRect(), padParameter(kLevelId), m_readParameter,
                                          m_controller != nullptr ? m_controller->getCustomisationOverlay() : nullptr);
    addView(m_children.level);

    if (m_data != nullptr) {
        m_muteParameter = m_data->getPadMuteProperty(m_pad);
        m_soloParameter = m_data->getPadSoloProperty(m_pad);
    }
    for (Nubra::ParameterProperty* parameter : {m_muteParameter, m_soloParameter}) {
        if (parameter != nullptr)
            parameter->addListener(this, false);
    }
    // Takes the starting value; later changes arrive through parameterChanged().
    m_muteShading = m_muteParameter != nullptr && m_muteParameter->getValueBool();
    if (!m_single) {
        m_children.muteSolo =
            new CDrumPadMuteSolo(full[kSlotMuteSolo].toRect(), m_frame, m_muteParameter, m_soloParameter, m_controller);
        addView(m_children.muteSolo);
    }

    m_children.voiceLimit = new CDrumPadVoiceLimitControl(full[kSlotVoiceLimit].toRect(), m_pad, m_controller);
    addView(m_children.voiceLimit);

    for (int32_t row = 0; row < int32_t(kPadKnobRows.size()); ++row) {
        const CPoint at(kKnobColumnNormal.x, kKnobColumnNormal.top + kKnobColumnNormal.step * row);
        m_knobRows[0][std::size_t(row)] = addKnobRow(fullContainer, at, kPadKnobRows[std::size_t(row)].idA,
                                                     kPadKnobRows[std::size_t(row)].snapsToCentre);
    }
    // Layer B repeats the first rows at the same positions with its own parameters, and
    // showLayerViews() shows one of the two sets. Rows beyond these exist once, under layer A.
    for (int32_t row = 0; row < kLayerRowCount; ++row) {
        const CPoint at(kKnobColumnNormal.x, kKnobColumnNormal.top + kKnobColumnNormal.step * row);
        m_knobRows[1][std::size_t(row)] = addKnobRow(fullContainer, at, kPadKnobRows[std::size_t(row)].idB,
                                                     kPadKnobRows[std::size_t(row)].snapsToCentre);
    }

    if (m_controller != nullptr) {
        auto* list = dynamic_cast<CPadCustomsDB*>(m_controller->getPadCustomsDB(m_pad));
        auto* overlay = dynamic_cast<CCustomisationOverlay*>(m_controller->getCustomisationOverlay());
        m_children.customs =
            new CDrumPadCustomContainer(full[kSlotCustoms].toRect(), m_frame, list, overlay, m_controller, m_pad);
        // Stays hidden until updateLayout() finds the tile in expanded mode.
        m_children.customs->setVisible(false);
        addView(m_children.customs);
    }

    if (!m_single) {
        buildOutputMenu();
        auto* midi = new CMidiOptionMenu(full[kSlotMidiMenu].toRect(), this, kMidiTag, m_controller, m_pad);
        midi->setStyle(COptionMenu::kMultipleCheckStyle);
        midi->setTransparency(true);
        midi->setFont(defaultFontDesc(), kMenuFontSize);
        midi->setActive(m_controller != nullptr && m_controller->getPadMidiMode(m_pad) == 0);
        addView(midi);
        m_children.midiMenu = midi;
    }

    // Added after the shared controls, the containers lie above them. A press still reaches a
    // control underneath when the container has nothing at that point.
    addView(fullContainer);
    addView(slimContainer);

    if (m_siblingParameter != nullptr) {
        m_siblingParameter->addListener(this, false);
        m_siblingMode = m_siblingParameter->getValueBool();
    }
    m_children.siblingOverlay = new CDrumPad_TambraOverlay(full[kSlotSiblingOverlay].toRect(), m_frame, m_data, m_pad);
    m_children.siblingOverlay->setVisible(m_siblingMode);
    addView(m_children.siblingOverlay);
    if (!m_single) {
        m_children.colorPicker =
            new CDrumPadColorPicker(CRect(7, 4, 7 + 13, 4 + 13), kPadColorPalette.data(), kColorCount, this);
        addView(m_children.colorPicker);
    } else {
        createSingleEditionViews();
        for (CDrumPadFFT_VectorScope* view : m_children.spectrum)
            fullContainer->addView(view);
    }
    // Added last and as large as the full tile, so that it lies over the other children.
    m_children.missingSample =
        new CMissingSampleOverlay(CRect(0, 0, kPadTileFullWidth, kPadTileHeight), m_pad, m_controller);
    addView(m_children.missingSample);
    // The MIDI menu fills itself from the message, as it does for every other tile's change.
    if (m_children.midiMenu != nullptr)
        m_children.midiMenu->notify(this, kMsgPadMidiChannelChanged);
    // Has to wait until the scopes, the name labels and the missing-sample overlay exist, since
    // showSampleOf() updates all three. Both layers are filled here, including the one that is
    // hidden.
    showSampleOf(0);
    showSampleOf(1);
}

// An empty rectangle means that the layout has no place for the view, which is then hidden. A
// filled one moves the view but does not make it visible; for the views of a layer,
// showLayerViews() settles that afterwards.
void CDrumPad::place(CView* view, PadTileSlot slot, const PadTileLayout& layout) {
    if (view == nullptr)
        return;
    const PadTileRect& rect = layout[slot];
    if (rect.isEmpty()) {
        view->setVisible(false);
        return;
    }
    view->setViewSize(rect.toRect(), true);
    view->setMouseableArea(rect.toRect());
}

// Applies the slim and expanded modes to the whole tile, so it has to run after either of them
// changes. The children are placed first, then refreshSiblingMode() and showLayerViews() settle
// which are visible, because place() may have hidden some, and the tile's own width comes last.
// The strip is not told from here: a caller that changes the width calls layoutPads() itself.
void CDrumPad::updateLayout() {
    const bool slim = isSlimMode();
    const PadTileLayout& layout = currentLayout();
    setVisibleIf(m_children.full, !slim);
    setVisibleIf(m_children.slim, slim);
    setBackground(getSharedBitmap(layout.background));

    for (CDrumPadScope* scope : m_children.scopes) {
        if (scope != nullptr) {
            scope->setSlimMode(slim);
            scope->setExpandedMode(m_expanded);
        }
    }
    if (m_children.abSwitch != nullptr)
        m_children.abSwitch->setSlimMode(slim);
    if (m_children.level != nullptr) {
        m_children.level->setSlimMode(slim);
        m_children.level->setExpandedMode(m_expanded);
    }
    struct Placement {
        CView* view;
        PadTileSlot slot;
    };
    // Both scopes use one slot, as just one is seen at a time. Views that this edition did not
    // create are null, and place() skips them.
    const Placement shared[] = {
        {m_children.abSwitch, kSlotABSwitch},
        {m_children.audition[0], kSlotAuditionA},
        {m_children.audition[1], kSlotAuditionB},
        {m_children.level, kSlotLevel},
        {m_children.outputMenu, kSlotOutputMenu},
        {m_children.midiMenu, kSlotMidiMenu},
        {m_children.pan, kSlotPan},
        {m_children.muteSolo, kSlotMuteSolo},
        {m_children.scopes[0], kSlotScopes},
        {m_children.scopes[1], kSlotScopes},
    };
    for (const Placement& p : shared)
        place(p.view, p.slot, layout);
    if (m_children.customs != nullptr) {
        m_children.customs->setSlimMode(slim);
        place(m_children.customs, kSlotCustoms, layout);
        // Set after place(), so that the expanded mode has the last word on whether the customs
        // are seen.
        m_children.customs->setVisible(m_expanded);
    }
    if (m_children.siblingOverlay != nullptr) {
        place(m_children.siblingOverlay, kSlotSiblingOverlay, layout);
        m_children.siblingOverlay->setLayout(slim, m_expanded);
    }
    if (!slim) {
        const Placement fullOnly[] = {
            {m_children.nameField, kSlotNameField},        {m_children.crossFadeFull, kSlotCrossFade},
            {m_children.sampleNames[0], kSlotSampleNames}, {m_children.sampleNames[1], kSlotSampleNames},
            {m_children.previous, kSlotPrevious},          {m_children.next, kSlotNext},
            {m_children.voiceLimit, kSlotVoiceLimit},
        };
        for (const Placement& p : fullOnly)
            place(p.view, p.slot, layout);
        // The voice limit is a child of the tile and not of the full container, so hiding that
        // container does not hide it and each branch has to set it.
        setVisibleIf(m_children.voiceLimit, true);
        // The two analyser views have no slots in the layout table; their rectangles come from
        // constants for the normal and the expanded tile.
        if (m_single) {
            const PadTileRect large = m_expanded ? kSingleLargeScopeExpanded : kSingleLargeScope;
            const PadTileRect small = m_expanded ? kSingleSmallScopeExpanded : kSingleSmallScope;
            if (m_children.spectrum[0] != nullptr)
                m_children.spectrum[0]->setViewSize(large.toRect(), true);
            if (m_children.spectrum[1] != nullptr)
                m_children.spectrum[1]->setViewSize(small.toRect(), true);
        }
    } else {
        setVisibleIf(m_children.voiceLimit, false);
        place(m_children.crossFadeSlim, kSlotCrossFade, layout);
        place(m_children.multiParameter[0], kSlotMultiParameter, layout);
        place(m_children.multiParameter[1], kSlotMultiParameter, layout);
    }
    const PadKnobColumn& column = padKnobColumn(slim, m_expanded);
    for (int32_t row = 0; row < int32_t(kPadKnobRows.size()); ++row) {
        // Rows are spaced evenly: row 2 lies two steps below the column's top. Both layers get the
        // same positions, so switching layers does not move a knob.
        const CPoint at(column.x, column.top + column.step * row);
        moveKnobRow(m_knobRows[0][std::size_t(row)], at, column);
        moveKnobRow(m_knobRows[1][std::size_t(row)], at, column);
    }
    // Remembered for onMouseMoved(), which treats a press that began on the scope differently.
    m_scopeArea = layout[kSlotScopes].toRect();
    if (m_children.missingSample != nullptr)
        m_children.missingSample->setLayout(CRect(0, 0, slim ? kPadTileSlimWidth : kPadTileFullWidth, kPadTileHeight),
                                            slim);

    refreshSiblingMode();
    showLayerViews();
    setDirty(true);

    // The left edge stays and the right one sets the new width; where the tile stands is the
    // strip's business.
    CRect size = getViewSize();
    size.right = size.left + (slim ? kPadTileSlimWidth : kPadTileFullWidth);
    setViewSize(size, true);
    setMouseableArea(size);
    // Kept for onMouseDown(), which has to know whether a press hits mute or solo before it hands
    // the press on.
    if (m_children.muteSolo != nullptr)
        m_muteSoloRect = m_children.muteSolo->getViewSize();
}

// Brings the overlay, customs, scopes, cross-fade sliders and A/B switch in line with
// m_siblingMode. It runs when the mode or the freeze state changes and also at the end of each
// updateLayout(), so it must give the same result when repeated.
void CDrumPad::refreshSiblingMode() {
    const bool slim = isSlimMode();
    if (m_children.siblingOverlay != nullptr) {
        m_children.siblingOverlay->setFreezeEnabled(m_siblingMode);
        m_children.siblingOverlay->setVisible(m_siblingMode);
    }
    if (CDrumPadCustomContainer* customs = m_children.customs) {
        CSamplerPad* pad = m_data != nullptr ? m_data->getPad(m_pad) : nullptr;
        // While the hosted instrument is frozen its controls are not offered: the pad's own
        // customs come back although m_siblingMode stays on.
        const bool frozen = pad != nullptr && pad->getVoiceHandler().getTambraMode().isFrozen();
        // The list is refilled below on each call; without this the controls would be appended
        // once more every time the layout changes.
        customs->clearSecondList();
        if (m_siblingMode && !frozen) {
            // The hosted instrument's fixed controls take the place of the pad's own customs.
            if (CTambraWrapper* bridge = m_data != nullptr ? m_data->getPadTambraInstance(m_pad) : nullptr) {
                for (int32_t i = 0; i < CTambraWrapper::kFixedControlCount; ++i) {
                    if (WrappedTambraParameter* control = bridge->getFixedControl(i))
                        customs->appendSecondListParameter(control);
                }
            }
            customs->showList(true);
        } else {
            customs->showList(false);
        }
    }
    for (CDrumPadScope* scope : m_children.scopes) {
        if (scope != nullptr)
            scope->setTambraMode(m_siblingMode);
    }
    setVisibleIf(m_children.crossFadeFull, !m_siblingMode && !slim);
    setVisibleIf(m_children.crossFadeSlim, !m_siblingMode && slim);
    if (m_children.abSwitch != nullptr)
        m_children.abSwitch->padChanged(m_pad);
    setDirty(true);
}

// Shows the views of the current layer and hides those of the other. A sample name also needs the
// full width and the multi-parameter field the slim one. Knob rows from kLayerRowCount on belong
// to both layers and are left alone.
void CDrumPad::showLayerViews() {
    const bool slim = isSlimMode();
    for (int32_t layer = 0; layer < 2; ++layer) {
        const bool shown = layer == m_layer;
        const auto index = std::size_t(layer);
        setVisibleIf(m_children.scopes[index], shown && !m_single);
        setVisibleIf(m_children.sampleNames[index], shown && !slim);
        setVisibleIf(m_children.multiParameter[index], shown && slim);
        for (int32_t row = 0; row < kLayerRowCount; ++row) {
            const KnobRow& knobs = m_knobRows[index][std::size_t(row)];
            // The casts give the list a single element type, since the knob, field and label are
            // of different classes.
            for (CView* view :
                 {static_cast<CView*>(knobs.knob), static_cast<CView*>(knobs.field), static_cast<CView*>(knobs.label)})
                setVisibleIf(view, shown);
        }
    }
}

// With tellController false the change stays within the tile, so the controller can use this call
// without being called back. A layer other than 1 counts as A.
void CDrumPad::setCurrentSample(int32_t layer, bool tellController) {
    m_layer = layer == 1 ? 1 : 0;
    showLayerViews();
    if (tellController && m_controller != nullptr)
        m_controller->setCurrentSample(m_pad, m_layer);
    setDirty(true);
}

// Updates the missing-sample overlay, the scope and the name of one layer, whether or not that
// layer is shown, so that switching layers needs no reload.
void CDrumPad::showSampleOf(int32_t layer) {
    const auto index = std::size_t(layer == 1 ? 1 : 0);
    ISample* sample = m_data != nullptr ? m_data->getPadSample(m_pad, int32_t(index)) : nullptr;
    // The placeholder object for an empty slot counts as no sample: the scope gets null and the
    // label shows kNoSampleText.
    if (dynamic_cast<CEmptySample*>(sample) != nullptr)
        sample = nullptr;
    if (m_children.missingSample != nullptr)
        m_children.missingSample->updateMissingState();
    if (CDrumPadScope* scope = m_children.scopes[index])
        scope->setSample(sample);
    CDrumPadScrollingText* label = m_children.sampleNames[index];
    // The single-output edition creates no name labels, so its update ends here.
    if (label == nullptr)
        return;
    if (sample == nullptr) {
        label->setText(kNoSampleText);
        return;
    }
    const std::string& path = sample->getPath();
    char base[512];
    Core::copyFileBaseName(path.c_str(), base);
    // Edited below when the path begins with kContentPackMarker; rfind() with position 0 can match
    // at the very start and nowhere else.
    std::string name = base;
    // Content-pack samples carry the product's name in their file names; the label shortens it.
    if (path.rfind(kContentPackMarker, 0) == 0)
        name = replaceAll(name, "Corvane", "Orv");
    label->setText(name.c_str());
}

void CDrumPad::refreshSample(int32_t layer) {
    showSampleOf(layer);
    setDirty(true);
}

// Copies the name into the buffer that m_padName works on and then tells the listeners, since
// writing the buffer does not announce itself. A null name becomes an empty one, and a name longer
// than the buffer is cut.
void CDrumPad::refreshPadName() {
    const char* name = m_controller != nullptr ? m_controller->getPadName(m_pad) : "";
    std::snprintf(m_padNameText, sizeof m_padNameText, "%s", name != nullptr ? name : "");
    m_padName.notifyListeners(this);
}

// The hidden layer's scope is marked too, so that it is already right when the layer is switched.
void CDrumPad::setSelected(bool selected) {
    m_selected = selected;
    for (CDrumPadScope* scope : m_children.scopes) {
        if (scope != nullptr) {
            scope->setSelected(selected);
            scope->setDirty(true);
        }
    }
    setDirty(true);
}

void CDrumPad::setPresetPath(const char* path) {
    m_presetPath = path != nullptr ? path : "";
}

// The mode is a set of two bits, bit 0 for layer A and bit 1 for layer B. Mode 2 excludes A's
// previous/next handler and lets B's take part, 3 lets both take part and 0 excludes both.
void CDrumPad::setPadShifterMode(int32_t mode) {
    m_shifterOn = mode != 0;
    if (m_prevNext[0])
        m_prevNext[0]->setExcluded((mode & 1) == 0);
    if (m_prevNext[1])
        m_prevNext[1]->setExcluded((mode & 2) == 0);
    setDirty(true);
}

// Colours one of the two indicators on the scope of the layer shown now: which 0 means the first,
// another value the second. kKeep leaves the other indicator as it is.
void CDrumPad::setLayerIndicator(int32_t which, bool active) {
    CDrumPadScope* scope = m_children.scopes[std::size_t(m_layer)];
    if (scope == nullptr)
        return;
    const int32_t colour = active ? CDrumPadScope::kGreen : CDrumPadScope::kRed;
    if (which == 0)
        scope->setIndicatorColours(colour, CDrumPadScope::kKeep);
    else
        scope->setIndicatorColours(CDrumPadScope::kKeep, colour);
}

void CDrumPad::setLevels(float left, float right) {
    if (m_children.level != nullptr)
        m_children.level->setLevels(left, right);
}

void CDrumPad::followPlayState() {
    if (m_children.voiceLimit != nullptr)
        m_children.voiceLimit->followVoices();
    for (CDrumPadScope* scope : m_children.scopes)
        if (scope != nullptr)
            scope->followPlayState();
}

// Sets the colour the tile already has, for the sake of the redraw that comes with it.
void CDrumPad::reapplyBackgroundColor() {
    setBackgroundColor(getBackgroundColor());
}

void CDrumPad::setBackgroundColor(const CColor& colour) {
    CViewContainer::setBackgroundColor(colour);
    setDirty(true);
}

void CDrumPad::setColorIndex(int32_t index) {
    // Choosing the present colour again is not noted as an edit, though the tile is still redrawn.
    if (m_colorIndex != nullptr && *m_colorIndex != index) {
        *m_colorIndex = index;
        // The colour is saved with the pad and its choice records no undo step.
        if (m_controller != nullptr)
            m_controller->noteStateEdited();
    }
    setDirty(true);
}

// The flag is written first because updateLayout() works from it, and the strip comes last because
// it needs the tile's new width.
void CDrumPad::setSlimMode(bool slim) {
    if (m_slim != nullptr)
        *m_slim = slim ? 1 : 0;
    updateLayout();
    if (m_scrollView != nullptr)
        m_scrollView->layoutPads(m_pad);
}

// The strip is not asked to lay out its pads, because the tile's width depends on the slim mode
// alone.
void CDrumPad::setExpandedMode(bool expanded) {
    m_expanded = expanded;
    updateLayout();
}

// Without a controller the tile has no custom container, and the call does nothing.
void CDrumPad::addCustomControlAt(const CPoint& where, int32_t localIndex) {
    if (m_children.customs != nullptr)
        m_children.customs->addParameterAt(where, localIndex);
}

void CDrumPad::insertCustomControl(const CPoint& where, Nubra::ParameterProperty* property) {
    if (m_children.customs != nullptr)
        m_children.customs->insertParameterAt(where, property);
}

// Receives the changes of the properties that the tile listens to. A new name goes to the
// controller, mute and solo go to the editor data, and the sibling parameter switches the tile's
// views.
void CDrumPad::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == &m_padName) {
        if (m_controller != nullptr)
            m_controller->setPadName(m_pad, m_padNameText);
        return;
    }
    // setPadMute() and setPadSolo() can change these same parameters and lead back here;
    // m_inMuteSolo stops that inner call. The null test is needed because a missing mute or solo
    // parameter is null and would match a null property.
    if ((property == m_muteParameter || property == m_soloParameter) && property != nullptr && !m_inMuteSolo) {
        m_inMuteSolo = true;
        if (m_data != nullptr) {
            if (property == m_muteParameter)
                m_data->setPadMute(m_pad, property->getValueBool());
            else
                m_data->setPadSolo(m_pad, property->getValueBool());
        }
        // Read again after a solo change as well, in case that changed the mute.
        m_muteShading = m_muteParameter != nullptr && m_muteParameter->getValueBool();
        m_inMuteSolo = false;
        setDirty(true);
        return;
    }
    if (property != nullptr && property == m_siblingParameter) {
        m_siblingMode = property->getValueBool();
        refreshSiblingMode();
    }
}

// Handles the output and MIDI menus and the two audition buttons. Whatever the control was, it
// then goes to the previous/next handler of the layer shown, which is where the arrow buttons take
// effect, as they have no branch here.
void CDrumPad::valueChanged(CView* view) {
    auto* control = dynamic_cast<CControl*>(view);
    if (control == nullptr)
        return;
    const int32_t tag = control->getTag();
    if (tag == kOutputTag || tag == kMidiTag) {
        // The cast relies on the tags: the tile gives these two to its option menus and to no
        // other control it creates.
        auto* menu = static_cast<COptionMenu*>(control);
        const CMenuItem* item = menu->getCurrentItem();
        // The tag separates the two set-all commands from the plain entries, for which the
        // position is the output or channel index.
        const int32_t itemTag = item != nullptr ? item->getTag() : 0;
        const int32_t index = menu->getCurrentPosition(false);
        if (m_controller != nullptr) {
            // Undo recording is on just for this one change. A return added before the matching
            // call with false would leave it on for whatever follows.
            m_controller->setRecordUndo(true);
            const bool output = tag == kOutputTag;
            if (itemTag == kAllToOneTag) {
                output ? m_controller->setAllPadOutputsFirst() : m_controller->setAllPadsMidiChannelOne();
                menu->setValue(0.0f);
            } else if (itemTag == kAllIncrementalTag) {
                output ? m_controller->setPadOutputsIncremental() : m_controller->setPadsMidiChannelsIncremental();
                // After a set-all command the menu must show this pad's own result and not the
                // command. Counting up gives each pad its own index, so pad index 4 shows "Out 5"
                // in the output menu; the branch above shows entry 0 instead.
                menu->setValue(float(m_pad));
            } else if (output) {
                m_controller->setPadOutput(m_pad, index);
            } else {
                m_controller->setPadMidiChannel(m_pad, index);
            }
            m_controller->setRecordUndo(false);
        }
        // Sent through the frame, so that the MIDI menus of the other tiles can follow the change
        // too.
        if (tag == kMidiTag && getFrame() != nullptr)
            getFrame()->notify(menu, kMsgPadMidiChannelChanged);
    } else if (tag == kAuditionATag || tag == kAuditionBTag) {
        if (m_controller != nullptr) {
            // The audition buttons are momentary: pressing one switches it on and starts the
            // sample, and letting go switches it off and stops it. Stopping names the pad without
            // a layer.
            if (ValueForm::switchOn(control->getValue()))
                m_controller->playPadSample(m_pad, tag == kAuditionATag ? 0 : 1);
            else
                m_controller->stopPadSample(m_pad);
        }
    }
    if (CPrevNextHandler* handler = m_prevNext[std::size_t(m_layer)].get())
        handler->valueChanged(view);
}

// Works on the layer it is given, shown or not, whereas valueChanged() takes the one shown.
void CDrumPad::forwardPrevNext(int32_t layer, CView* control) {
    if (CPrevNextHandler* handler = m_prevNext[layer == 0 ? 0 : 1].get())
        handler->valueChanged(control);
}

// The two controller messages are compared by address, so their senders must pass the very same
// constants. Each message also goes on to the base class, whether or not it was handled here.
int CDrumPad::notify(CBaseObject* sender, const char* message) {
    if (message == CDrumPadController::kRegisteredSettingsChangedMessage) {
        setDirty(true);
        // The fields' choices are kept in the stored settings, as is the slim flag, so both are
        // taken up again once the settings have changed.
        for (CMultiParameterControl* field : m_children.multiParameter) {
            if (field != nullptr)
                field->restoreSelection();
        }
        updateLayout();
        if (m_scrollView != nullptr)
            m_scrollView->layoutPads(-1);
    } else if (message == CDrumPadController::kPadOutputChangedMessage) {
        selectOutputEntry();
    } else if (isMessage(message, kMsgTambraFreezeChanged) && sender != this) {
        // By its text too: the instrument's notice after a state load carries the engine's copy.
        refreshSiblingMode();
    }
    return CViewContainer::notify(sender, message);
}

// Marking the tile dirty also asks for its redraw, so the methods here need no separate call to
// invalidate(). Clearing the flag asks for nothing.
void CDrumPad::setDirty(bool dirty) {
    CView::setDirty(dirty);
    if (dirty)
        invalidate();
}

void CDrumPad::setBackground(CBitmap* bitmap) {
    CViewContainer::setBackground(bitmap);
    setDirty(true);
}

// Where no child lies, the tile answers with itself, so the result is not null. The cast is needed
// because the method is const and returns a plain pointer.
CView* CDrumPad::getViewAt(const CPoint& where, bool deep) const {
    CView* child = CViewContainer::getViewAt(where, deep);
    return child != nullptr ? child : const_cast<CDrumPad*>(this);
}

bool CDrumPad::isTypeOf(const char* className) const {
    return std::strcmp(className, "CDrumPad") == 0 || CViewContainer::isTypeOf(className);
}

// The colour is painted before the bitmap, so it shows through where the bitmap is transparent. An
// index below 1 or beyond the palette paints nothing, and neither does a tile without a bitmap,
// whose size gives the shape.
void CDrumPad::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    const int32_t index = getColorIndex();
    if (index >= 1 && index < kPadColorCount && m_background != nullptr) {
        const CColor& colour = kPadColorPalette[std::size_t(index)];
        context->setFillColor(colour);
        context->setFrameColor(colour);
        context->drawRoundRect(CRect(0, 0, m_background->getWidth(), m_background->getHeight()), 3.0f,
                               CDrawContext::kDrawFilled);
    }
    CViewContainer::drawBackgroundRect(context, rect);
}

// Draws the children first and lays the mute shade, the selection frame and the drop feedback over
// them in that order, so that no child covers these marks.
void CDrumPad::drawRect(CDrawContext* context, const CRect& updateRect) {
    CViewContainer::drawRect(context, updateRect);
    if (context == nullptr)
        return;
    // Worked out on each draw, because the tile can move and change its width. The horizontal
    // position uses the coordinates of m_size, which is why onMouseDown() tests it before
    // converting the point. With a right edge of 300 the toggle spans 285 to 296 across and 6 to
    // 17 down.
    m_slimToggle = CRect(m_size.right - kSlimToggleFromRight, kSlimToggleTop,
                         m_size.right - kSlimToggleFromRight + kSlimToggleSize, kSlimToggleTop + kSlimToggleSize);
    SavedOffsets saved;
    offsetDrawContext(saved, context);
    const CPoint offset = context->getOffset();
    CRect oldClip = context->getClipRect();
    // Moves the old clip into the tile's own coordinates: a left edge of 500 with an offset of 480
    // becomes 20. The two clips can be intersected once they share an origin.
    oldClip.offset(-offset.x, -offset.y);
    CRect clip(0, 0, m_size.getWidth(), m_size.getHeight());
    clip.bound(oldClip);
    context->setClipRect(clip);
    if (m_muteShading && !m_single) {
        const CRect all(0, 0, m_size.getWidth(), m_size.getHeight());
        // Desaturation works in the bitmap's own pixels: the tile's, within the clip.
        CRect pixels = all;
        pixels.offset(offset.x, offset.y);
        context->desaturateRectWeighted(pixels, kMuteDesaturation, 1.0f, 1.0f, 1.0f);
        context->setFillColor(kMuteShade);
        context->drawRect(all, CDrawContext::kDrawFilled);
        // Draws mute and solo once more on top of the shade, so that the buttons that end the mute
        // keep their full colours.
        if (m_children.muteSolo != nullptr && m_children.muteSolo->isVisible())
            m_children.muteSolo->draw(context);
    }
    if (m_selected && !m_single)
        drawSelection(context);
    if (m_dropZone >= kDragInProgress)
        drawDropFeedback(context);
    // oldClip is in the tile's coordinates by now, so it has to be set back before
    // restoreDrawContext() takes the offset away.
    context->setClipRect(oldClip);
    restoreDrawContext(context, saved);
}

void CDrumPad::drawSelection(CDrawContext* context) {
    const double width = m_size.getWidth();
    const double height = m_size.getHeight();
    // In expanded mode the lower side is pushed beyond the clip that drawRect() set, so the frame
    // looks open at the bottom: for a height of 400 it lies at 408.5 instead of 398.5.
    const double bottom = height - 1.5 + (m_expanded ? 10.0 : 0.0);
    context->setLineWidth(2.0);
    context->setFrameColor(kColorRed);
    context->drawRoundRect(CRect(0.5, 0.5, width - 3.5, bottom), 3.0f, CDrawContext::kDrawStroked);
    // Puts the line width back to 1 for whatever is drawn next.
    context->setLineWidth(1.0);
}

// Finds the innermost view that would take a press, without sending it one. Children are searched
// from last to first, since later ones lie on top. The point is in the container's own
// coordinates, and each level subtracts the inner container's corner: (120, 50) in one placed at
// (100, 40) becomes (20, 10).
const CView* CDrumPad::pressTarget(const CViewContainer& container, const CPoint& local) {
    for (int32_t i = container.getNbViews(); i-- > 0;) {
        const CView* child = container.getView(i);
        if (!takesInput(child, local))
            continue;
        const auto* inner = dynamic_cast<const CViewContainer*>(child);
        if (inner == nullptr)
            return child;
        const CRect& at = inner->getViewSize();
        // A container with nothing under the point lets the press on to the views below it.
        if (const CView* found = pressTarget(*inner, CPoint(local.x - at.left, local.y - at.top)))
            return found;
    }
    return nullptr;
}

namespace {
// Tells the controls that act on the click that selects the pad from those that wait for a drag. A
// null view, where pressTarget() found nothing, answers false.
bool actsOnFirstClick(const CView* view) {
    return dynamic_cast<const Tovik_ActionButton*>(view) != nullptr ||
           dynamic_cast<const COptionMenu*>(view) != nullptr;
}
} // namespace

// Takes a press in three stages. The slim toggle is tested first and works without selecting the
// pad. An unselected pad is then selected, and its press is either carried on at once or held
// back. What is left goes to the children, and a right click that none of them takes opens the pad
// menu.
int CDrumPad::onMouseDown(CPoint& where, const int& buttons) {
    if (!m_single && m_slimToggle.pointInside(where)) {
        if (m_slim != nullptr)
            *m_slim = *m_slim == 0 ? 1 : 0;
        updateLayout();
        if (m_scrollView != nullptr)
            m_scrollView->layoutPads(m_pad);
        if (getFrame() != nullptr)
            getFrame()->notify(this, kNotifyPadSlimChanged);
        return kMouseEventHandledNoTracking;
    }
    const CPoint local = toChildren(where);
    // While the hosted instrument is shown, a right press skips mute, solo and the children, so
    // that it ends in the context menu below.
    const bool rightInSibling = m_siblingMode && (buttons & kRButton) != 0;
    const bool onMuteSolo = m_muteSoloRect.pointInside(local) && !rightInSibling;
    if (!m_selected) {
        if (m_controller != nullptr)
            m_controller->selectPadView(this);
        // The click that selects the pad also does what it does on a selected one: mute and solo,
        // a button or menu act, a right click opens its menu. A knob or fader waits for a drag, so
        // that a click on it only selects.
        const bool actsNow =
            onMuteSolo || (buttons & kRButton) != 0 ||
            ((buttons & kLButton) != 0 && !rightInSibling && actsOnFirstClick(pressTarget(*this, local)));
        if (!actsNow) {
            // Holds the press back. Reporting it as handled keeps the moves coming, and
            // onMouseMoved() delivers it if it turns into a drag.
            m_pressPoint = where;
            m_pressArmed = true;
            return kMouseEventHandled;
        }
    }
    m_pressArmed = false;
    if (onMuteSolo)
        return CViewContainer::onMouseDown(where, buttons);
    int result = kMouseEventNotHandled;
    if (!rightInSibling)
        result = CViewContainer::onMouseDown(where, buttons);
    // Double clicks are masked out, so a quick second right click opens the menu as well. Any
    // other flag set next to the right button rules the menu out.
    if (result == kMouseEventNotHandled && (buttons & ~kDoubleClick) == kRButton) {
        showContextMenu();
        return kMouseEventHandledNoTracking;
    }
    return result;
}

// Turns a press held back by onMouseDown() into a real one once the pointer has moved more than
// kDragThreshold in either direction: from x 100, a move to 104 is not enough and one to 105 is.
int CDrumPad::onMouseMoved(CPoint& where, const int& buttons) {
    if (m_pressArmed && (buttons & (kLButton | kRButton)) != 0) {
        const CPoint pressLocal = toChildren(m_pressPoint);
        const bool farEnough = std::abs(int(where.x) - int(m_pressPoint.x)) > kDragThreshold ||
                               std::abs(int(where.y) - int(m_pressPoint.y)) > kDragThreshold;
        // A press that began on the scope stays held back, so the drag that follows the selecting
        // click does not reach the scope as a late press.
        if (!m_scopeArea.pointInside(pressLocal) && farEnough) {
            m_pressArmed = false;
            // The press is repeated at the point where it began, so that it meets the control the
            // user aimed at and not the one now under the pointer. The flag is cleared beforehand,
            // and the pad was selected by the first press, so this time onMouseDown() can go on to
            // the children.
            CPoint press = m_pressPoint;
            onMouseDown(press, buttons);
        }
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

// Drops a press that never became a drag: the click has selected the pad and the control under it
// keeps its value.
int CDrumPad::onMouseUp(CPoint& where, const int& buttons) {
    m_pressPoint = CPoint(-1, -1);
    m_pressArmed = false;
    return CViewContainer::onMouseUp(where, buttons);
}

// Null when the tile is not in a sampler editor.
CEditorUndoSession* CDrumPad::undoSession() const {
    auto* editor = dynamic_cast<CJTV_SamplerEditor*>(getEditor());
    return editor != nullptr ? editor->getUndoSession() : nullptr;
}

} // namespace Tovik
