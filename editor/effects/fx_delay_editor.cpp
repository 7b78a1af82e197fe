// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_delay_editor.h"

#include "editor/effects/fx_freq_sliders.h"
#include "engine/effects/fx_delay.h"
#include "gui/views/option_menu.h"

namespace Tovik {
namespace {

using P = CFXDelay;
constexpr std::array<const char*, 8> kTypes = {"Mono L+R", "Stereo", "CrossOver", "PingPong",
                                               "Mono L",   "Mono R", "PngPng LR", "Pattern"};
// Three runs of six entries. With kTimeMenuColumn at 6, the plain, D and T values each fill one
// column of the menu.
constexpr std::array<const char*, 18> kNoteValues = {"1/32",  "1/16",  "1/8",  "1/4",  "1/2",  "1/1",
                                                     "1/32D", "1/16D", "1/8D", "1/4D", "1/2D", "1/1D",
                                                     "1/32T", "1/16T", "1/8T", "1/4T", "1/2T", "1/1T"};
constexpr int32_t kPatternCount = 12;
constexpr int32_t kTimeMenuColumn = 6;
// The same rectangle as the "Time" row below. The two menus take turns in this place, so a move of
// one must be made to the other.
const CRect kTimeMenuRect(8, 78, 58, 90);
const CRect kFilterSlider(10, 117, 175, 129);
constexpr const char* kFilterCaption = "HP / LP Filter";

// The order matters: the constructor fetches the note-value menu by position, so "Time" must stay
// the second row.
constexpr std::array kControls = {
    captioned(menuRow(P::kType, {8, 40, 85, 52}, kTypes, 4), "Type"),
    captioned(menuRow(P::kSyncedTime, {8, 78, 58, 90}, kNoteValues, kTimeMenuColumn), "Time"),
    captioned(knobRow(P::kLofi, 99, 35, {127, 40, 177, 52}, true), "Lofi"),
    captioned(knobRow(P::kFeedback, 99, 73, {127, 78, 177, 90}), "Feedback"),
    captioned(knobRow(P::kModDepth, 7, 165, {35, 170, 85, 182}), "Mod"),
    captioned(knobRow(P::kResonance, 99, 165, {127, 170, 177, 182}), "Q"),
    captioned(knobRow(P::kMix, 7, 203, {35, 208, 85, 220}), "Mix"),
    // The shift knob shows no value text.
    captioned(knobRow(P::kShift, 63, 73, {0, 0, 0, 0}, true), "Shift"),
    captioned(switchRow(P::kFeedbackReset, {147, 209, 157, 219}, kRedSwitch, true, true), "FB Reset",
              {122, 198, 182, 207}),
};
constexpr FXEditorLayout kLayout{"CFXDelayEditor", "Delay.png", kControls};

CBitmap* g_background = nullptr;

} // namespace

CFXDelayEditor::CFXDelayEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    const std::vector<KnobAndField> made = buildControls(kLayout, &g_background);
    // Index 1 is the "Time" row of kControls. The static cast is unchecked and relies on that row
    // being a menu.
    m_noteValueMenu = static_cast<COptionMenu*>(made[1].control);
    auto* delay = dynamic_cast<CFXDelay*>(effect);
    const char* const* patterns = delay != nullptr ? delay->getPatternModeNames() : nullptr;
    // Both menus are bound to the same parameter, so a choice is stored as an index whose meaning
    // depends on the type: a note value or a ratio pattern. Without pattern names the entry count
    // is 0, so the null table goes with an empty menu.
    m_ratioMenu = addOptionMenu(kTimeMenuRect, parameter(P::kSyncedTime), patterns,
                                patterns != nullptr ? kPatternCount : 0, kTimeMenuColumn);
    m_ratioMenu->setVisible(false);
    // The low-pass parameter comes first in the call, although the caption names HP first.
    addView(new CDelayFreqSlider(kFilterSlider, parameter(P::kLowPass), parameter(P::kHighPass)));
    addCaptionAbove(kFilterSlider, kFilterCaption);
    createPresetBar(kPresetBarRect);
    m_typeParameter = parameter(P::kType);
    // Registering comes after both menu pointers are set, so that a notification finds both menus
    // ready to be switched.
    if (m_typeParameter != nullptr)
        m_typeParameter->addListener(this, true);
}

CFXDelayEditor::~CFXDelayEditor() {
    if (m_typeParameter != nullptr)
        m_typeParameter->removeListener(this);
}

// The one place that decides which time menu shows. It reads the type afresh on each call, so it
// can be repeated at will.
void CFXDelayEditor::applyTypeRule() {
    if (m_typeParameter == nullptr)
        return;
    const bool pattern = m_typeParameter->getValueInt() == P::kPatternType;
    if (m_ratioMenu != nullptr)
        m_ratioMenu->setVisible(pattern);
    if (m_noteValueMenu != nullptr)
        m_noteValueMenu->setVisible(!pattern);
}

void CFXDelayEditor::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr && property == m_typeParameter)
        applyTypeRule();
}

void CFXDelayEditor::setVisible(bool visible) {
    // The base call comes first so that the type rule has the last word on the two menus, whatever
    // the base did to their visibility.
    CFXGenericEditor::setVisible(visible);
    applyTypeRule();
}

} // namespace Tovik
