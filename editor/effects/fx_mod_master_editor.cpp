// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_mod_master_editor.h"

#include "engine/effects/fx_mod_master.h"

namespace Tovik {
namespace {

using P = CFXModMaster;
constexpr std::array<const char*, 4> kModes = {"RingMod", "AutoPan", "FreqMod", "FrqModNsty"};
constexpr std::array<const char*, 6> kShapes = {"Sine", "Tri", "Ramp Down", "Ramp Up", "DblSine", "AbsDblSin"};
constexpr std::array<const char*, 2> kOffOn = {"Off", "On"};
constexpr std::array<const char*, 3> kRetrigger = {"FreeRun", "FirstNote", "AllNotes"};

constexpr std::array kControls = {
    captioned(knobRow(P::kFrequency, 6, 35), "Freq."),
    captioned(knobRow(P::kStrength, 6, 68), "Strength"),
    captioned(knobRow(P::kLfoToRate, 6, 102), "LFO>Rate"),
    captioned(knobRow(P::kLfoToStrength, 6, 136), "LFO>Strength"),
    captioned(knobRow(P::kLfoOffset, 6, 170), "LFO Offset"),
    captioned(menuRow(P::kMode, {127, 209, 177, 221}, kModes, 4), "Mode"),
    captioned(menuRow(P::kLfoShape, {127, 40, 177, 52}, kShapes, 5), "LFO Shape"),
    captioned(knobRow(P::kLfoPhase, 98, 68), "LFO Phase"),
    captioned(knobRow(P::kLfoRate, 98, 102), "LFO Rate"),
    captioned(menuRow(P::kLfoSync, {127, 141, 177, 153}, kOffOn, 4), "LFO Sync"),
    captioned(menuRow(P::kLfoRetrigger, {127, 175, 177, 187}, kRetrigger, 4), "Retrigger"),
    captioned(knobRow(P::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kLayout{"CFXModMasterEditor", "RingMod.png", kControls};

CBitmap* g_background = nullptr;

} // namespace

CFXModMasterEditor::CFXModMasterEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kLayout, &g_background);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
