// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/midi_keys.h"
#include "editor/pages/midi_style_control.h"
#include "editor/pages/page_caption.h"
#include "editor/pages/pad_following_curve.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_display.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"

#include <cstdio>
#include <cstring>

namespace Tovik {

namespace {

constexpr int32_t kFontSize = 10;
constexpr const char* kMiniDialStrip = "common/CorvaneDialMini.png";
constexpr int32_t kItemsPerColumn = 12;
constexpr int32_t kStopNoteStyle = 0x400;
// A knob's value field, under the knob.
constexpr ValueFieldPlacement kValueField{-12, 25, 46, 11};
// A knob with its value field under it and its caption over it.
constexpr ControlRow knobAt(int32_t row, double x, double y, const char* caption, int32_t steps = 0,
                            bool snap = false) {
    ControlRow knob = knobControl(row, x, y, valueFieldOf(x, y, kValueField), snap, steps);
    knob.caption = caption;
    return knob;
}
// A centre-snapping knob of its own picture (null: the common dial) without a value field.
constexpr ControlRow bareKnobAt(int32_t row, double x, double y, const char* bitmap, bool snap, const char* caption) {
    ControlRow knob = knobControl(row, x, y, {}, snap);
    knob.bitmap = bitmap;
    knob.caption = caption;
    return knob;
}

// The velocity, key-tracking, pitch-bend and panorama knobs, then the retrigger knobs after the
// pan key-tracking menu; each has a value field.
// The velocity knobs come before the velocity curve, the others after it.
// Each knob's caption stands over it.
const ControlRow kVelocityKnobs[] = {knobAt(PadParam::kSampleAVelocity, 294, 35, "Velocity A"),
                                     knobAt(PadParam::kSampleBVelocity, 294, 93, "Velocity B"),
                                     knobAt(PadParam::kVCFVelocity, 353, 35, "Filter Vel."),
                                     knobAt(PadParam::kVCFEnvVelocity, 353, 93, "Env Vel.")};
const ControlRow kKnobs[] = {
    knobAt(PadParam::kSampleARootNote, 522, 35, "Root A"),
    knobAt(PadParam::kSampleBRootNote, 522, 93, "Root B"),
    knobAt(PadParam::kKeyTrackSampleA, 581, 35, "Keytrack A"),
    knobAt(PadParam::kKeyTrackSampleB, 581, 93, "Keytrack B"),
    knobAt(PadParam::kPBRangeUp, 640, 35, "Bend Up", 25),
    knobAt(PadParam::kPBRangeDown, 640, 93, "Bend Down", 25),
    knobAt(PadParam::kPanorama, 710, 35, "Pan"),
};
const CRect kVelocityCurveRect(403, 44, 484, 125);
const CColor kVelocityCurveColour = EditorPalette::kCurve;
const CRect kNameFieldRect(823, 28, 915, 39);
const CRect kPresetBarRect(823, 28, 929, 39);
// Only the menu button, inside the right end of the field.
constexpr CPresetNameBar::Buttons kBarButtons = {nullptr, nullptr, "pages/midi/ArrowDownSmall.png", 96, 1};
const ControlRow kRetriggerKnobs[] = {knobAt(PadParam::kRetriggerKeyTrack, 769, 35, "Retrig Track", 0, true),
                                      knobAt(PadParam::kRetriggerFadeTime, 769, 93, "Retrig Fade")};
// The chorder voices' knobs, in columns under their captions.
constexpr const char* kChorderCaptions[] = {"Tune", "Pan", "Vol"};

const std::vector<const char*> kPanKeytrack = {"-100%", "-75%", "-50%", "-25%", "Off", "25%", "50%", "75%", "100%"};

constexpr int32_t kChorderVoices = 4;
constexpr int32_t kChorderEnabledRow = PadParam::kChorderEnabled1;
constexpr int32_t kChorderOffsetRow = PadParam::kChorderOffset1;
constexpr int32_t kChorderDetuneRow = PadParam::kChorderDetune1;
constexpr int32_t kChorderVolumeRow = PadParam::kChorderVolume1;
constexpr int32_t kChorderPanRow = PadParam::kChorderPanorama1;
constexpr int32_t kChorderMainVolumeRow = PadParam::kChorderGlobalVolume;
// Voice i's rows are counted from voice 1's.
static_assert(PadParam::kChorderEnabled4 == kChorderEnabledRow + kChorderVoices - 1 &&
              PadParam::kChorderOffset4 == kChorderOffsetRow + kChorderVoices - 1 &&
              PadParam::kChorderDetune4 == kChorderDetuneRow + kChorderVoices - 1 &&
              PadParam::kChorderVolume4 == kChorderVolumeRow + kChorderVoices - 1 &&
              PadParam::kChorderPanorama4 == kChorderPanRow + kChorderVoices - 1);

} // namespace

CMidiPage::CMidiPage(const CRect& size, CFrame* frame, CDrumPadController* controller, CEditorUndo* undo)
    : CViewContainer(size, frame, getSharedBitmap(kBackground)), m_controller(controller),
      m_presets(std::make_unique<CMidiPageBrowserIF>(this)), m_controls(*this, controller) {
    setTransparency(true);
    m_presets->setUndo(undo);
    createControls();
    if (m_controller != nullptr) {
        // The list first, so that it shows the pad's preset before the page binds its controls.
        m_presets->setController(m_controller);
        m_controller->addListener(this);
    }
}

CMidiPage::~CMidiPage() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    m_presets.reset();
    removeAll(true);
}

bool CMidiPage::isTypeOf(const char* className) const {
    return className != nullptr && (std::strcmp(className, "CMidiPage") == 0 || CViewContainer::isTypeOf(className));
}

void CMidiPage::createControls() {
    const bool multi = Nubra::currentEdition() == Nubra::Edition::multiOutput;
    if (multi) {
        m_style = new CMidiStyleControl(
            CRect(16, 10, 262, 248), m_controller, getSharedBitmap(CMidiStyleControl::kOffBitmap),
            getSharedBitmap(CMidiStyleControl::kOnBitmap), getSharedBitmap(CMidiStyleControl::kActivityBitmap));
        addView(m_style);
        // The columns' names over their cells in the list's header row; the page title stands
        // further right.
        addPageCaption(this, m_style->shifterCell(-1), "Shifter", CDrawContext::kCenterText);
        addPageCaption(this, m_style->channelCell(-1), "Channel", CDrawContext::kCenterText);
        addPageCaption(this, m_style->nameCell(-1), "Pad", CDrawContext::kCenterText);
        addPageCaption(this, m_style->noteCell(-1), "Note", CDrawContext::kCenterText);
    }
    for (const ControlRow& k : kVelocityKnobs)
        m_controls.addKnob(k);
    m_velocityCurve = new CListeningCurveDisplay(kVelocityCurveRect, PadParam::kVelocityCurve, m_controller);
    m_velocityCurve->setCurveColour(kVelocityCurveColour);
    addView(m_velocityCurve);
    for (const ControlRow& k : kKnobs)
        m_controls.addKnob(k);
    m_controls.addMenu(CRect(697, 89, 743, 100), PadParam::kPanKeytrack, kPanKeytrack, kItemsPerColumn, 0, "Pan Track");
    for (const ControlRow& k : kRetriggerKnobs)
        m_controls.addKnob(k);
    if (multi) {
        std::vector<const char*> notes;
        for (int32_t i = 0; i + 1 < kStopNoteEntries; ++i) {
            Nubra::getMidiNoteName(kFirstStopNote + i, m_stopNoteNames[i], int32_t(sizeof m_stopNoteNames[i]));
            notes.push_back(m_stopNoteNames[i]);
        }
        std::snprintf(m_stopNoteNames[kStopNoteEntries - 1], sizeof m_stopNoteNames[0], "Off");
        notes.push_back(m_stopNoteNames[kStopNoteEntries - 1]);
        m_controls.addMenu(CRect(697, 118, 743, 129), PadParam::kKillNote, notes, kItemsPerColumn, kStopNoteStyle,
                           "Stop Note");
    }
    m_controls.addSwitch(820, 3, PadParam::kChorderEnabledAll);
    m_nameField = new Tovik_TextEdit(kNameFieldRect, kChorderNameTag, "", nullptr, 0, nullptr);
    m_nameField->setFont(editorFontDesc(), kFontSize);
    m_nameField->setFontColor(EditorPalette::kAccent);
    m_nameField->setListener(this);
    addView(m_nameField);
    m_nameBar.showName(CDrumPadController::kDefaultPresetName);
    m_nameBar.attach(*this, getFrame(), *m_presets, m_nameField, kPresetBarRect, kBarButtons);
    // Raised clear of the caption of the voices' volume column under it.
    m_controls.addKnob(bareKnobAt(kChorderMainVolumeRow, 934, 23, kMiniDialStrip, false, "Volume"));
    for (int32_t i = 0; i < kChorderVoices; ++i) {
        const double y = 52 + 20 * i;
        const bool first = i == 0;
        m_controls.addSwitch(820, y, kChorderEnabledRow + i);
        m_controls.addField(CRect(855, y + 6, 877, y + 17), kChorderOffsetRow + i);
        m_controls.addKnob(
            bareKnobAt(kChorderDetuneRow + i, 884, y, nullptr, true, first ? kChorderCaptions[0] : nullptr));
        m_controls.addKnob(
            bareKnobAt(kChorderPanRow + i, 908, y, nullptr, true, first ? kChorderCaptions[1] : nullptr));
        m_controls.addKnob(
            bareKnobAt(kChorderVolumeRow + i, 932, y, nullptr, true, first ? kChorderCaptions[2] : nullptr));
    }
    m_controls.addWheel(CRect(288, 140, 355, 155), PadParam::kPitchBend, true, "Pitch Bend");
    m_controls.addWheel(CRect(434, 140, 501, 155), PadParam::kModWheel, false, "Mod Wheel");

    CMidiKeys::CInfo keys;
    // Above the page's frame line, 248 units down.
    keys.size = CRect(281, 161, 948, 246);
    keys.controller = m_controller;
    for (int i = 0; i < CMidiKeys::kBitmapCount; ++i)
        keys.bitmaps[std::size_t(i)] = getSharedBitmap(CMidiKeys::kBitmapNames[i]);
    keys.keyCount = 49;
    keys.firstNote = 36;
    keys.create();
    m_keys = static_cast<CMidiKeys*>(keys.view);
    addView(m_keys);
}

void CMidiPage::padChanged(int) {
    m_controls.bindToCurrentPad();
    refreshPresetNames();
}

void CMidiPage::refreshPresetNames() {
    if (m_controller == nullptr || m_nameField == nullptr)
        return;
    m_nameBar.showName(m_controller->getChorderPresetName(m_controller->getCurrentPad()));
    m_nameField->setDirty(true);
}

void CMidiPage::valueChanged(CView* view) {
    if (view == m_nameField && m_controller != nullptr)
        m_controller->setChorderPresetName(m_controller->getCurrentPad(), m_nameField->getText());
}

} // namespace Tovik
