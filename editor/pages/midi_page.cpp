// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/midi_keys.h"
#include "editor/pages/midi_style_control.h"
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

const CColor kAccent{255, 194, 29, 255};
constexpr int32_t kFontSize = 10;
constexpr const char* kMiniDialStrip = "common/CorvaneDialMini.png";
constexpr int32_t kItemsPerColumn = 12;
constexpr int32_t kStopNoteStyle = 0x400;
// A knob's value field: under the knob.
constexpr CPageParameterControls::FieldPlace kValueField = {-12, 25, 46, 11};

using Knob = CPageParameterControls::Knob;

// The velocity, key-tracking, pitch-bend and panorama knobs, then the retrigger knobs after the
// pan key-tracking menu; each has a value field.
// The velocity knobs come before the velocity curve, the others after it.
// Each knob's caption stands over it.
const Knob kVelocityKnobs[] = {{294, 35, PadParam::kSampleAVelocity, 0, false, true, nullptr, "Velocity A"},
                               {294, 93, PadParam::kSampleBVelocity, 0, false, true, nullptr, "Velocity B"},
                               {353, 35, PadParam::kVCFVelocity, 0, false, true, nullptr, "Filter Vel."},
                               {353, 93, PadParam::kVCFEnvVelocity, 0, false, true, nullptr, "Env Vel."}};
const Knob kKnobs[] = {
    {522, 35, PadParam::kSampleARootNote, 0, false, true, nullptr, "Root A"},
    {522, 93, PadParam::kSampleBRootNote, 0, false, true, nullptr, "Root B"},
    {581, 35, PadParam::kKeyTrackSampleA, 0, false, true, nullptr, "Keytrack A"},
    {581, 93, PadParam::kKeyTrackSampleB, 0, false, true, nullptr, "Keytrack B"},
    {640, 35, PadParam::kPBRangeUp, 25, false, true, nullptr, "Bend Up"},
    {640, 93, PadParam::kPBRangeDown, 25, false, true, nullptr, "Bend Down"},
    {710, 35, PadParam::kPanorama, 0, false, true, nullptr, "Pan"},
};
const CRect kVelocityCurveRect(403, 44, 484, 125);
const CColor kVelocityCurveColour{255, 198, 33, 255};
const CRect kNameFieldRect(823, 28, 915, 39);
const CRect kPresetBarRect(823, 28, 929, 39);
// Only the menu button, inside the right end of the field.
constexpr CPresetNameBar::Buttons kBarButtons = {nullptr, nullptr, "pages/midi/ArrowDownSmall.png", 96, 1};
const Knob kRetriggerKnobs[] = {{769, 35, PadParam::kRetriggerKeyTrack, 0, true, true, nullptr, "Retrig Track"},
                                {769, 93, PadParam::kRetriggerFadeTime, 0, false, true, nullptr, "Retrig Fade"}};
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
      m_presets(std::make_unique<CMidiPageBrowserIF>(this)), m_controls(*this, controller, kValueField) {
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
    }
    for (const Knob& k : kVelocityKnobs)
        m_controls.addKnob(k);
    m_velocityCurve = new CListeningCurveDisplay(kVelocityCurveRect, PadParam::kVelocityCurve, m_controller);
    m_velocityCurve->setCurveColour(kVelocityCurveColour);
    addView(m_velocityCurve);
    for (const Knob& k : kKnobs)
        m_controls.addKnob(k);
    m_controls.addMenu(CRect(697, 89, 743, 100), PadParam::kPanKeytrack, kPanKeytrack, kItemsPerColumn, 0, "Pan Track");
    for (const Knob& k : kRetriggerKnobs)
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
    m_nameField->setFontColor(kAccent);
    m_nameField->setListener(this);
    addView(m_nameField);
    m_nameBar.showName(CDrumPadController::kDefaultPresetName);
    m_nameBar.attach(*this, getFrame(), *m_presets, m_nameField, kPresetBarRect, kBarButtons);
    // Raised clear of the caption of the voices' volume column under it.
    m_controls.addKnob({934, 23, kChorderMainVolumeRow, 0, false, false, kMiniDialStrip, "Volume"});
    for (int32_t i = 0; i < kChorderVoices; ++i) {
        const double y = 52 + 20 * i;
        const bool first = i == 0;
        m_controls.addSwitch(820, y, kChorderEnabledRow + i);
        m_controls.addField(CRect(855, y + 6, 877, y + 17), kChorderOffsetRow + i);
        m_controls.addKnob(
            {884, y, kChorderDetuneRow + i, 0, true, false, nullptr, first ? kChorderCaptions[0] : nullptr});
        m_controls.addKnob(
            {908, y, kChorderPanRow + i, 0, true, false, nullptr, first ? kChorderCaptions[1] : nullptr});
        m_controls.addKnob(
            {932, y, kChorderVolumeRow + i, 0, true, false, nullptr, first ? kChorderCaptions[2] : nullptr});
    }
    m_controls.addWheel(CRect(288, 140, 355, 155), PadParam::kPitchBend, true, "Pitch Bend");
    m_controls.addWheel(CRect(434, 140, 501, 155), PadParam::kModWheel, false, "Mod Wheel");

    CMidiKeys::CInfo keys;
    keys.size = CRect(281, 161, 948, 261);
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
