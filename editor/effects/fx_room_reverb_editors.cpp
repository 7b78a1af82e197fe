// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_room_reverb_editors.h"

#include "editor/effects/fx_freq_sliders.h"
#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"

namespace Tovik {
namespace {

// Tables lay out the menus and knobs of the room and the algorithmic reverb. Each constructor
// builds them, then adds by hand the one control its table does not hold, the tone slider with its
// caption. The preset bar comes last in both.
constexpr std::array<const char*, 2> kRoomTypes = {"Chamber 1", "Chamber 2"};
constexpr std::array<const char*, 3> kReverbTypes = {"Room", "Hall", "Arena"};
constexpr std::array<const char*, 2> kOffOn = {"Off", "On"};
// Both editors place the slider and its caption from this one rectangle, so a change here moves
// them in both.
const CRect kToneSlider(10, 157, 175, 169);
constexpr const char* kToneCaption = "Tone";

using R = CFXAA_Room;
constexpr std::array kRoomControls = {
    captioned(menuRow(R::kType, {8, 40, 85, 52}, kRoomTypes, 4), "Type"),
    captioned(knobRow(R::kPreDelay, 98, 35), "Pre-Delay"),
    captioned(knobRow(R::kDamp, 6, 73), "Damp"),
    captioned(menuRow(R::kSync, {127, 78, 177, 90}, kOffOn, 4), "Sync"),
    captioned(knobRow(R::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kRoomLayout{"CFXAARoomEditor", "Room.png", kRoomControls};

using V = CFXAA_Reverb;
constexpr std::array kReverbControls = {
    captioned(menuRow(V::kType, {8, 40, 85, 52}, kReverbTypes, 4), "Type"),
    captioned(knobRow(V::kDecay, 98, 35), "Decay"),
    captioned(knobRow(V::kMod, 6, 73), "Mod"),
    captioned(knobRow(V::kPreDelay, 98, 73), "Pre-Delay"),
    captioned(knobRow(V::kDamp, 6, 112), "Damp"),
    captioned(knobRow(V::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kReverbLayout{"CFXAAReverbEditor", "Reverb.png", kReverbControls};

CBitmap* g_roomBackground = nullptr;
CBitmap* g_reverbBackground = nullptr;

} // namespace

CFXAARoomEditor::CFXAARoomEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kRoomLayout, &g_roomBackground);
    // The slider works on two parameters, the high EQ first and the low EQ second, where a table
    // row carries one.
    addView(new CRoomFreqSlider(kToneSlider, parameter(R::kHighEq), parameter(R::kLowEq)));
    addCaptionAbove(kToneSlider, kToneCaption);
    createPresetBar(kPresetBarRect);
}

CFXAAReverbEditor::CFXAAReverbEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kReverbLayout, &g_reverbBackground);
    // Same order as in the room editor, but the constants come from V, the other effect's class.
    addView(new CReverbFreqSlider(kToneSlider, parameter(V::kHighEq), parameter(V::kLowEq)));
    addCaptionAbove(kToneSlider, kToneCaption);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
