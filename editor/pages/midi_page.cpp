// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/midi_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/midi_keys.h"
#include "editor/pages/midi_style_control.h"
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
constexpr int32_t kFrames = 128;
constexpr const char* kDialStrip = "pages/common/DialFilmstrip.png";
constexpr const char* kMiniDialStrip = "common/CorvaneDialMini.png";
constexpr const char* kWheelStrip = "pages/midi/MidiWheelsFilmstrip.png";
constexpr const char* kSmallButton = "pages/common/SmallButton.png";
// Knob size when the film strip is missing from the resources.
constexpr double kFallbackKnob = 30.0;
constexpr double kSwitchSize = 25.0;
constexpr double kSwitchInset = 6.0;
constexpr float kSnapWidth = 0.1f;
constexpr float kWheelSnapWidth = 0.05f;
constexpr int32_t kItemsPerColumn = 12;
constexpr int32_t kStopNoteStyle = 0x400;

// The velocity, key-tracking, pitch-bend, panorama and retrigger knobs: x, y, row, steps (0 for
// none), centre snap. Each has a value field.
struct KnobSpec {
    double x, y;
    int32_t row;
    int32_t steps;
    bool centreSnap;
};

constexpr KnobSpec kKnobs[] = {
    {294, 35, 153, 0, false},  {294, 93, 154, 0, false},  {353, 35, 155, 0, false}, {353, 93, 156, 0, false},
    {522, 35, 58, 0, false},   {522, 93, 82, 0, false},   {581, 35, 158, 0, false}, {581, 93, 159, 0, false},
    {640, 35, 160, 25, false}, {640, 93, 161, 25, false}, {710, 35, 164, 0, false},
};
constexpr KnobSpec kRetriggerKnobs[] = {{769, 35, 110, 0, true}, {769, 93, 111, 0, false}};

const std::vector<const char*> kPanKeytrack = {"-100%", "-75%", "-50%", "-25%", "Off", "25%", "50%", "75%", "100%"};

constexpr int32_t kChorderVoices = 4;
constexpr int32_t kChorderEnabledRow = 208;
constexpr int32_t kChorderOffsetRow = 212;
constexpr int32_t kChorderDetuneRow = 216;
constexpr int32_t kChorderVolumeRow = 220;
constexpr int32_t kChorderPanRow = 224;

} // namespace

CMidiPage::CMidiPage(const CRect& size, CFrame* frame, CDrumPadController* controller)
    : CViewContainer(size, frame, getSharedBitmap(kBackground)), m_controller(controller),
      m_presets(std::make_unique<CMidiPageBrowserIF>(this)) {
    setTransparency(true);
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

void CMidiPage::bind(CControl* control, int32_t row) {
    m_bound.push_back({control, row});
    addView(control);
}

void CMidiPage::addKnob(double x, double y, int32_t row, int32_t steps, bool centreSnap, bool valueField,
                        const char* strip) {
    CBitmap* bitmap = getSharedBitmap(strip != nullptr ? strip : kDialStrip);
    const double width = bitmap != nullptr ? bitmap->getWidth() : kFallbackKnob;
    const double frameHeight = bitmap != nullptr ? bitmap->getHeight() / kFrames : kFallbackKnob;
    Tovik_AnimKnob::CInfo info;
    info.size = CRect(x, y, x + width, y + frameHeight);
    info.background = bitmap;
    info.subPixmaps = kFrames;
    info.heightOfOneImage = frameHeight;
    info.snapOn = centreSnap;
    info.snapWidth = kSnapWidth;
    info.snapCentre = 0.5f;
    info.fineFactor = 10.0f;
    info.circularHit = true;
    info.easing = true;
    info.stepped = steps > 0;
    info.stepCount = steps;
    info.create();
    bind(static_cast<CControl*>(info.view), row);
    if (valueField) {
        auto* field = new Tovik_TextEdit(CRect(x - 12, y + 25, x + 34, y + 36), 0, "", nullptr, 0, nullptr);
        field->setFont(editorFontDesc(), kFontSize);
        field->setFontColor(kAccent);
        field->setTransparency(true);
        bind(field, row);
    }
}

void CMidiPage::addSwitch(double x, double y, int32_t row) {
    const CRect rect(x, y, x + kSwitchSize, y + kSwitchSize);
    auto* button =
        new Tovik_ActionButton(rect, nullptr, getSharedBitmap(kSmallButton), int32_t(kSwitchSize), true, 1.0f);
    button->setButtonMode(Tovik_ActionButton::kToggle);
    m_bound.push_back({button, row});
    addView(
        button,
        CRect(rect.left + kSwitchInset, rect.top + kSwitchInset, rect.right - kSwitchInset, rect.bottom - kSwitchInset),
        true);
}

void CMidiPage::addMenu(const CRect& rect, int32_t row, const std::vector<const char*>& entries, int32_t style) {
    auto* menu = new COptionMenu(rect, nullptr, entries.data(), int32_t(entries.size()));
    menu->setItemsPerColumn(kItemsPerColumn);
    menu->setFont(editorFontDesc(), kFontSize);
    menu->setFontColor(kAccent);
    menu->setTransparency(true);
    if (style != 0)
        menu->setStyle(style);
    bind(menu, row);
}

void CMidiPage::addWheel(const CRect& rect, int32_t row, bool springBack) {
    CBitmap* bitmap = getSharedBitmap(kWheelStrip);
    Tovik_AnimKnob::CInfo info;
    info.size = rect;
    info.background = bitmap;
    info.subPixmaps = kFrames;
    info.heightOfOneImage = bitmap != nullptr ? bitmap->getHeight() / kFrames : rect.getHeight();
    info.snapWidth = kWheelSnapWidth;
    info.circularHit = false;
    info.resetOnRelease = springBack;
    info.create();
    bind(static_cast<CControl*>(info.view), row);
}

void CMidiPage::createControls() {
    const bool multi = Nubra::currentEdition() == Nubra::Edition::multiOutput;
    if (multi) {
        m_style = new CMidiStyleControl(
            CRect(16, 10, 262, 248), m_controller, getSharedBitmap(CMidiStyleControl::kOffBitmap),
            getSharedBitmap(CMidiStyleControl::kOnBitmap), getSharedBitmap(CMidiStyleControl::kActivityBitmap));
        addView(m_style);
    }
    for (const KnobSpec& k : kKnobs)
        addKnob(k.x, k.y, k.row, k.steps, k.centreSnap, true);
    addMenu(CRect(697, 89, 743, 100), PadParam::kPanKeytrack, kPanKeytrack);
    for (const KnobSpec& k : kRetriggerKnobs)
        addKnob(k.x, k.y, k.row, k.steps, k.centreSnap, true);
    if (multi) {
        std::vector<const char*> notes;
        for (int32_t i = 0; i + 1 < kStopNoteEntries; ++i) {
            Nubra::getMidiNoteName(kFirstStopNote + i, m_stopNoteNames[i], int32_t(sizeof m_stopNoteNames[i]));
            notes.push_back(m_stopNoteNames[i]);
        }
        std::snprintf(m_stopNoteNames[kStopNoteEntries - 1], sizeof m_stopNoteNames[0], "Off");
        notes.push_back(m_stopNoteNames[kStopNoteEntries - 1]);
        addMenu(CRect(697, 118, 743, 129), PadParam::kKillNote, notes, kStopNoteStyle);
    }
    addSwitch(820, 3, PadParam::kChorderEnabledAll);
    m_nameField = new Tovik_TextEdit(CRect(823, 28, 915, 39), kChorderNameTag, "", nullptr, 0, nullptr);
    m_nameField->setFont(editorFontDesc(), kFontSize);
    m_nameField->setFontColor(kAccent);
    m_nameField->setListener(this);
    addView(m_nameField);
    addKnob(934, 25, 207, 0, false, false, kMiniDialStrip);
    for (int32_t i = 0; i < kChorderVoices; ++i) {
        const double y = 52 + 20 * i;
        addSwitch(820, y, kChorderEnabledRow + i);
        auto* offset = new Tovik_TextEdit(CRect(855, y + 6, 877, y + 17), 0, "", nullptr, 0, nullptr);
        offset->setFont(editorFontDesc(), kFontSize);
        offset->setFontColor(kAccent);
        offset->setTransparency(true);
        bind(offset, kChorderOffsetRow + i);
        addKnob(884, y, kChorderDetuneRow + i, 0, true, false);
        addKnob(908, y, kChorderPanRow + i, 0, true, false);
        addKnob(932, y, kChorderVolumeRow + i, 0, true, false);
    }
    addWheel(CRect(288, 140, 355, 155), PadParam::kPitchBend, true);
    addWheel(CRect(434, 140, 501, 155), PadParam::kModWheel, false);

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

CControl* CMidiPage::findBoundControl(int32_t row) const {
    for (const Bound& b : m_bound) {
        if (b.row == row)
            return b.control;
    }
    return nullptr;
}

void CMidiPage::padChanged(int) {
    if (m_controller == nullptr)
        return;
    for (const Bound& b : m_bound) {
        Nubra::ParameterProperty* property = m_controller->getCurrentPadParameter(b.row);
        b.control->setParameterProperty(property);
        if (property != nullptr && b.control->isTypeOf("COptionMenu"))
            static_cast<COptionMenu*>(b.control)->selectItem(property->getValueInt(), false);
        b.control->setDirty(true);
    }
    refreshPresetNames();
}

void CMidiPage::refreshPresetNames() {
    if (m_controller == nullptr || m_nameField == nullptr)
        return;
    m_nameField->setText(m_controller->getChorderPresetName(m_controller->getCurrentPad()));
    m_nameField->setDirty(true);
}

void CMidiPage::valueChanged(CView* view) {
    if (view == m_nameField && m_controller != nullptr)
        m_controller->setChorderPresetName(m_controller->getCurrentPad(), m_nameField->getText());
}

} // namespace Tovik
