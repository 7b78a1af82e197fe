// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_reverb_editors.h"

#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_reverb.h"

namespace Tovik {
namespace {

// Two constant tables lay out the controls of the gated reverb and the reverb, and each
// constructor hands its table to buildControls, then adds the preset bar. The rows name parameters
// by the effect class's own constants, so a table fits the effect it was written for.
constexpr std::array<const char*, 12> kGateTimes = {"1/32", "1/16", "1/8",   "1/4",   "1/32D", "1/16D",
                                                    "1/8D", "1/4D", "1/32T", "1/16T", "1/8T",  "1/4T"};

using G = CFXGatedReverb;
// Knobs stand in columns at x 6 and 98, with the mix set apart at y 203; a menu row takes a full
// rectangle instead.
constexpr std::array kGatedControls = {
    captioned(menuRow(G::kTime, {8, 40, 85, 52}, kGateTimes, 4), "Time"),
    captioned(knobRow(G::kDamp, 6, 73), "Damp"),
    captioned(knobRow(G::kColor, 98, 73), "Color"),
    captioned(knobRow(G::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kGatedLayout{"CFXGatedReverbEditor", "GatedReverb.png", kGatedControls};

using V = CFXReverb;
constexpr std::array kReverbControls = {
    captioned(knobRow(V::kTime, 6, 35), "Time"), captioned(knobRow(V::kPreDelay, 98, 35), "Pre-Delay"),
    captioned(knobRow(V::kDamp, 6, 73), "Damp"), captioned(knobRow(V::kWidth, 98, 73), "Width"),
    captioned(knobRow(V::kMod, 6, 111), "Mod"),  captioned(knobRow(V::kColor, 98, 111), "Color"),
    captioned(knobRow(V::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kReverbLayout{"CFXReverbEditor", "FXReverb.png", kReverbControls};

// One slot per kind of editor, not per editor: each editor of a kind passes buildControls the same
// address.
CBitmap* g_gatedBackground = nullptr;
CBitmap* g_reverbBackground = nullptr;

} // namespace

CFXGatedReverbEditor::CFXGatedReverbEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kGatedLayout, &g_gatedBackground);
    createPresetBar(kPresetBarRect);
}

CFXReverbEditor::CFXReverbEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kReverbLayout, &g_reverbBackground);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
