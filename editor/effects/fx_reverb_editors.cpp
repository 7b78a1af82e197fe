// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_reverb_editors.h"

#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_reverb.h"

namespace Tovik {
namespace {

constexpr std::array<const char*, 12> kGateTimes = {"1/32", "1/16", "1/8",   "1/4",   "1/32D", "1/16D",
                                                    "1/8D", "1/4D", "1/32T", "1/16T", "1/8T",  "1/4T"};

using G = CFXGatedReverb;
constexpr std::array kGatedControls = {
    menuRow(G::kTime, {8, 40, 85, 52}, kGateTimes, 4),
    knobRow(G::kDamp, 6, 73),
    knobRow(G::kColor, 98, 73),
    knobRow(G::kMix, 6, 203),
};
constexpr FXEditorLayout kGatedLayout{"CFXGatedReverbEditor", "GatedReverb.png", kGatedControls};

using V = CFXReverb;
constexpr std::array kReverbControls = {
    knobRow(V::kTime, 6, 35), knobRow(V::kPreDelay, 98, 35), knobRow(V::kDamp, 6, 73), knobRow(V::kWidth, 98, 73),
    knobRow(V::kMod, 6, 111), knobRow(V::kColor, 98, 111),   knobRow(V::kMix, 6, 203),
};
constexpr FXEditorLayout kReverbLayout{"CFXReverbEditor", "FXReverb.png", kReverbControls};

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
