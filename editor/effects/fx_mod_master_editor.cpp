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
    knobRow(P::kFrequency, 6, 35),
    knobRow(P::kStrength, 6, 68),
    knobRow(P::kLfoToRate, 6, 102),
    knobRow(P::kLfoToStrength, 6, 136),
    knobRow(P::kLfoOffset, 6, 170),
    menuRow(P::kMode, {127, 209, 177, 221}, kModes, 4),
    menuRow(P::kLfoShape, {127, 40, 177, 52}, kShapes, 5),
    knobRow(P::kLfoPhase, 98, 68),
    knobRow(P::kLfoRate, 98, 102),
    menuRow(P::kLfoSync, {127, 141, 177, 153}, kOffOn, 4),
    menuRow(P::kLfoRetrigger, {127, 175, 177, 187}, kRetrigger, 4),
    knobRow(P::kMix, 6, 203),
};
constexpr FXEditorLayout kLayout{"CFXModMasterEditor", "RingMod.png", kControls};

CBitmap* g_background = nullptr;

} // namespace

CFXModMasterEditor::CFXModMasterEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kLayout, &g_background);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
