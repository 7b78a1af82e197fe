// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/midi_keys.h"
#include "editor/pages/midi_style_control.h"
#include "editor/pages/pad_following_curve.h"
#include "editor/pages/page_caption.h"
#include "editor/pages/page_layout.h"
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

#include <array>
#include <cstdio>
#include <cstring>

namespace Tovik {

namespace {

// Lays out the MIDI page in fixed page coordinates and keeps it on the selected pad. The
// constructor builds the controls first, then hands the controller to the preset list, then starts
// listening for pad changes. Each pad change binds the parameter controls again and fetches that
// pad's chorder preset name from the controller. A name typed into the field travels the other
// way, through valueChanged to the controller. Without a controller the page is still laid out,
// but it follows no pad and stores no name.
constexpr int32_t kFontSize = 10;
constexpr const char* kMiniDialStrip = "common/CorvaneDialMini.png";
// Twelve entries make each column of the stop-note menu one octave: the list starts at note 36, so
// every column starts on the same note class. Its 50 entries fill four columns, and two are left
// for a fifth.
constexpr int32_t kItemsPerColumn = 12;
constexpr int32_t kStopNoteStyle = 0x400;
// A knob's value field under the knob, its caption over the knob; menus are 11 high, their
// captions over them.
constexpr PageLayoutRule kLayout{.valueField = {-12, 25, 46, 11}, .fieldHeight = 11};
constexpr double kMenuWidth = 46;

// The velocity knobs come before the velocity curve, the other knobs after it.
constexpr ControlRow kVelocityKnobs[] = {knobRow(kLayout, PadParam::kSampleAVelocity, 294, 35, "Velocity A"),
                                         knobRow(kLayout, PadParam::kSampleBVelocity, 294, 93, "Velocity B"),
                                         knobRow(kLayout, PadParam::kVCFVelocity, 353, 35, "Filter Vel."),
                                         knobRow(kLayout, PadParam::kVCFEnvVelocity, 353, 93, "Env Vel.")};
constexpr int32_t kBendSteps = 25;
constexpr const char* kPanKeytrack[] = {"-100%", "-75%", "-50%", "-25%", "Off", "25%", "50%", "75%", "100%"};
// The key-tracking, pitch-bend and panorama knobs, the pan key-tracking menu, then the retrigger
// knobs.
constexpr ControlRow kKeyRows[] = {
    knobRow(kLayout, PadParam::kSampleARootNote, 522, 35, "Root A"),
    knobRow(kLayout, PadParam::kSampleBRootNote, 522, 93, "Root B"),
    knobRow(kLayout, PadParam::kKeyTrackSampleA, 581, 35, "Keytrack A"),
    knobRow(kLayout, PadParam::kKeyTrackSampleB, 581, 93, "Keytrack B"),
    stepped(knobRow(kLayout, PadParam::kPBRangeUp, 640, 35, "Bend Up"), kBendSteps),
    stepped(knobRow(kLayout, PadParam::kPBRangeDown, 640, 93, "Bend Down"), kBendSteps),
    knobRow(kLayout, PadParam::kPanorama, 710, 35, "Pan"),
    menuRow(kLayout, PadParam::kPanKeytrack, {697, 89, kMenuWidth}, kPanKeytrack, kItemsPerColumn, "Pan Track"),
    snapping(knobRow(kLayout, PadParam::kRetriggerKeyTrack, 769, 35, "Retrig Track")),
    knobRow(kLayout, PadParam::kRetriggerFadeTime, 769, 93, "Retrig Fade")};
const CRect kVelocityCurveRect(403, 44, 484, 125);
const CColor kVelocityCurveColour = EditorPalette::kCurve;
const CRect kNameFieldRect(823, 28, 915, 39);
// Shares the name field's left, top and bottom edges and runs 14 units further right (929 against
// 915).
const CRect kPresetBarRect(823, 28, 929, 39);
// Only the menu button, inside the right end of the field.
constexpr CPresetNameBar::Buttons kBarButtons = {nullptr, nullptr, "pages/midi/ArrowDownSmall.png", 96, 1};
// The chorder voices' knobs, in columns under their captions.
constexpr const char* kChorderCaptions[] = {"Tune", "Pan", "Vol"};

// Over the main volume's knob (934 to 951), ending a little inside the page's frame (956).
constexpr std::array<double, 4> kMainVolumeCaption{911, 12, 954, 22};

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

// The preset list and the control set receive the page while it is still being built.
// createControls must run before addListener, because padChanged works on the bound controls and
// the name field.
CMidiPage::CMidiPage(const CRect& size, CFrame* frame, CDrumPadController* controller, CEditorUndo* undo)
    : CViewContainer(size, frame, getSharedBitmap(kBackground)), m_controller(controller),
      m_presets(std::make_unique<CMidiPageBrowserIF>(this)),
      m_controls(*this, controller, nullptr, CPageParameterControls::Family::kPlain) {
    setTransparency(true);
    m_presets->setUndo(undo);
    createControls();
    if (m_controller != nullptr) {
        // The list first, so that it shows the pad's preset before the page binds its controls.
        m_presets->setController(m_controller);
        m_controller->addListener(this);
    }
}

// Takes the page down in reverse: first it leaves the controller, so that no pad change reaches a
// half-destroyed page. A page built without a controller was not registered and skips this.
CMidiPage::~CMidiPage() {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    // The list was given this page and the name bar works with the list, so it goes while the name
    // field still exists; the child views follow.
    m_presets.reset();
    removeAll(true);
}

bool CMidiPage::isTypeOf(const char* className) const {
    return className != nullptr && (std::strcmp(className, "CMidiPage") == 0 || CViewContainer::isTypeOf(className));
}

// Runs once, from the constructor. In editions other than multi-output the style control and the
// stop-note menu are not made, so m_style stays null and getStyleControl returns null.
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
        // Row -1 is the style control's header row. Its cells already include the view's position,
        // so they serve as page coordinates: with the left edge at 16, the channel column spans 54
        // to 107.
        addPageCaption(this, m_style->channelCell(-1), "Channel", CDrawContext::kCenterText);
        addPageCaption(this, m_style->nameCell(-1), "Pad", CDrawContext::kCenterText);
        addPageCaption(this, m_style->noteCell(-1), "Note", CDrawContext::kCenterText);
    }
    m_controls.place(kVelocityKnobs);
    m_velocityCurve = new CListeningCurveDisplay(kVelocityCurveRect, PadParam::kVelocityCurve, m_controller);
    m_velocityCurve->setCurveColour(kVelocityCurveColour);
    addView(m_velocityCurve);
    m_controls.place(kKeyRows);
    if (multi) {
        std::vector<const char*> notes;
        // Fills all entries but the last with note names: positions 0 to 48 stand for notes 36 to
        // 84.
        for (int32_t i = 0; i + 1 < kStopNoteEntries; ++i) {
            // The texts are kept in a member array, so the pointers handed to the menu stay valid
            // as long as the page; the vector holding them ends with this block.
            Nubra::getMidiNoteName(kFirstStopNote + i, m_stopNoteNames[i], int32_t(sizeof m_stopNoteNames[i]));
            notes.push_back(m_stopNoteNames[i]);
        }
        // "Off" must come last, at position 49, after the 49 notes.
        std::snprintf(m_stopNoteNames[kStopNoteEntries - 1], sizeof m_stopNoteNames[0], "Off");
        notes.push_back(m_stopNoteNames[kStopNoteEntries - 1]);
        m_controls.place(withMenuStyle(menuRow(kLayout, PadParam::kKillNote, {697, 118, kMenuWidth}, notes.data(),
                                               int32_t(notes.size()), kItemsPerColumn, "Stop Note"),
                                       kStopNoteStyle));
    }
    m_controls.place(smallButtonRow(PadParam::kChorderEnabledAll, 820, 3));
    m_nameField = new Tovik_TextEdit(kNameFieldRect, kChorderNameTag, "", nullptr, 0, nullptr);
    m_nameField->setFont(editorFontDesc(), kFontSize);
    m_nameField->setFontColor(EditorPalette::kAccent);
    // From here on an edit of the field arrives in valueChanged.
    m_nameField->setListener(this);
    addView(m_nameField);
    // A first text until refreshPresetNames puts the pad's own name here; without a controller it
    // stays.
    m_nameBar.showName(CDrumPadController::kDefaultPresetName);
    // Needs the finished name field and the preset list, so it comes after both.
    m_nameBar.attach(*this, getFrame(), *m_presets, m_nameField, kPresetBarRect, kBarButtons);
    // Raised clear of the caption of the voices' volume column under it; its caption stands over it as
    // far right as the page's frame leaves room for.
    m_controls.place(withCaptionPlace(drawnWith(bareKnobRow(kChorderMainVolumeRow, 934, 23, "Volume"), kMiniDialStrip),
                                      kMainVolumeCaption));
    for (int32_t i = 0; i < kChorderVoices; ++i) {
        // Voices stand 20 units apart, at 52, 72, 92 and 112. The offset field starts 6 units
        // lower than the voice's button and knobs, at 58 for the first voice.
        const double y = 52 + 20 * i;
        // Only the first voice's knobs carry captions, which then head the whole column.
        const bool first = i == 0;
        m_controls.place(smallButtonRow(kChorderEnabledRow + i, 820, y));
        m_controls.addField(CRect(855, y + 6, 877, y + 17), kChorderOffsetRow + i);
        const ControlRow knobs[] = {
            snapping(bareKnobRow(kChorderDetuneRow + i, 884, y, first ? kChorderCaptions[0] : nullptr)),
            snapping(bareKnobRow(kChorderPanRow + i, 908, y, first ? kChorderCaptions[1] : nullptr)),
            snapping(bareKnobRow(kChorderVolumeRow + i, 932, y, first ? kChorderCaptions[2] : nullptr))};
        m_controls.place(knobs);
    }
    m_controls.addWheel(CRect(288, 140, 355, 155), PadParam::kPitchBend, true, "Pitch Bend");
    m_controls.addWheel(CRect(434, 140, 501, 155), PadParam::kModWheel, false, "Mod Wheel");

    // The keyboard is built from a filled-in record: create() leaves the new view in keys.view, so
    // every field has to be set before that call.
    CMidiKeys::CInfo keys;
    // Above the page's frame line, 248 units down.
    keys.size = CRect(281, 161, 948, 246);
    keys.controller = m_controller;
    for (int i = 0; i < CMidiKeys::kBitmapCount; ++i)
        keys.bitmaps[std::size_t(i)] = getSharedBitmap(CMidiKeys::kBitmapNames[i]);
    // 49 keys from note 36 show notes 36 to 84, the same range as the stop-note menu. The two
    // ranges are set separately, so a change to one has to be repeated in the other if they are to
    // match.
    keys.keyCount = 49;
    keys.firstNote = 36;
    keys.create();
    m_keys = static_cast<CMidiKeys*>(keys.view);
    addView(m_keys);
}

// The pad number passed in is not used: both calls ask for the controller's current pad.
void CMidiPage::padChanged(int) {
    m_controls.bindToCurrentPad();
    refreshPresetNames();
}

// Reads the name from the controller each time. The field is null until createControls has made
// it, and the preset list, which knows this page, exists earlier; hence the check.
void CMidiPage::refreshPresetNames() {
    if (m_controller == nullptr || m_nameField == nullptr)
        return;
    m_nameBar.showName(m_controller->getChorderPresetName(m_controller->getCurrentPad()));
    m_nameField->setDirty(true);
}

// Handles the name field alone and ignores other views. The text is stored for the pad that is
// current when the call arrives.
void CMidiPage::valueChanged(CView* view) {
    if (view == m_nameField && m_controller != nullptr)
        m_controller->setChorderPresetName(m_controller->getCurrentPad(), m_nameField->getText());
}

} // namespace Tovik
