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

// Six rows of a knob on the left and a knob or menu on the right, close enough together that the
// effect's title fits under the last one in the panel's corner.
constexpr double kFirstRow = 35;
constexpr double kRowPitch = 31;
constexpr double kLeftKnob = 6;
constexpr double kRightKnob = 98;
constexpr double rowTop(int row) {
    return kFirstRow + row * kRowPitch;
}
// A menu in the right column, where a knob's value field would be.
constexpr std::array<double, 4> rightMenu(int row) {
    return {127, rowTop(row) + 5, 177, rowTop(row) + 17};
}
// A caption longer than its value field is wide: centred over the field as the others are, in a
// place wide enough for it at the column's size, reaching neither the knob beside it nor the right
// column.
constexpr CaptionPlacement kLongFieldCaption{kFXCaptionHeight, kFXCaption.gap, 62};
constexpr FXControlRow longCaptioned(FXControlRow row, const char* caption) {
    return captionedAbove(row, row.field, caption, kLongFieldCaption);
}

constexpr std::array kControls = {
    captioned(knobRow(P::kFrequency, kLeftKnob, rowTop(0)), "Freq."),
    captioned(knobRow(P::kStrength, kLeftKnob, rowTop(1)), "Strength"),
    captioned(knobRow(P::kLfoToRate, kLeftKnob, rowTop(2)), "LFO>Rate"),
    longCaptioned(knobRow(P::kLfoToStrength, kLeftKnob, rowTop(3)), "LFO>Strength"),
    captioned(knobRow(P::kLfoOffset, kLeftKnob, rowTop(4)), "LFO Offset"),
    captioned(menuRow(P::kMode, rightMenu(5), kModes, 4), "Mode"),
    captioned(menuRow(P::kLfoShape, rightMenu(0), kShapes, 5), "LFO Shape"),
    captioned(knobRow(P::kLfoPhase, kRightKnob, rowTop(1)), "LFO Phase"),
    captioned(knobRow(P::kLfoRate, kRightKnob, rowTop(2)), "LFO Rate"),
    captioned(menuRow(P::kLfoSync, rightMenu(3), kOffOn, 4), "LFO Sync"),
    captioned(menuRow(P::kLfoRetrigger, rightMenu(4), kRetrigger, 4), "Retrigger"),
    captioned(knobRow(P::kMix, kLeftKnob, rowTop(5)), "Mix"),
};
constexpr FXEditorLayout kLayout{"CFXModMasterEditor", "RingMod.png", kControls};

CBitmap* g_background = nullptr;

} // namespace

CFXModMasterEditor::CFXModMasterEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kLayout, &g_background);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
