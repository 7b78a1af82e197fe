// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_distortion_editors.h"

#include "editor/effects/fx_mb_display.h"
#include "engine/effects/fx_distortion.h"
#include "engine/effects/fx_mb_distortion.h"
#include "gui/views/option_menu.h"

namespace Tovik {
namespace {

// Multiband parameters: drive and gain of band k at 2 + 2k and 3 + 2k.
constexpr int32_t kLevel0 = CFXMBDistortion::kLevel1;
// Bands lie two parameters apart, so kGain0, kGain0 + 2 and kGain0 + 4 are parameters 3, 5 and 7,
// between the drives at 2, 4 and 6.
constexpr int32_t kGain0 = CFXMBDistortion::kGain1;
// The rows run 1, 3, 2, so a row's position is not its band number. The parameter offset decides
// the band: "Level 3" uses kLevel0 + 4.
constexpr std::array kMBControls = {
    captioned(knobRow(kLevel0, 6, 134), "Level 1"),
    captioned(knobRow(kLevel0 + 4, 98, 134), "Level 3"),
    captioned(knobRow(kLevel0 + 2, 38, 169), "Level 2"),
    captioned(knobRow(CFXMBDistortion::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kMBLayout{"CFXMBDistortionEditor", "MBDistortion.png", kMBControls};

using D = CFXDistortion;
constexpr std::array<const char*, 3> kAlgorithms = {"Digital", "Clip Distortion", "Logic"};
// "Algorithm" must stay the last row, because the constructor takes the menu from the end of the
// built list.
constexpr std::array kControls = {
    captioned(knobRow(D::kLevel, 6, 35), "Level"),
    captioned(knobRow(D::kGain, 6, 73), "Gain"),
    captioned(knobRow(D::kSymmetry, 6, 111), "Symmetry"),
    captioned(knobRow(D::kClipFilter, 98, 73), "Clip Filter"),
    captioned(knobRow(D::kTone, 98, 111), "Tone"),
    captioned(knobRow(D::kMix, 6, 203), "Mix"),
    captioned(menuRow(D::kAlgorithm, {101, 40, 178, 52}, kAlgorithms, 3), "Algorithm"),
};
constexpr FXEditorLayout kLayout{"CFXDistortionEditor", "Distortion.png", kControls};

// One pointer per editor class, since the two layouts name different pictures. Being static, each
// is shared by all editors of its class.
CBitmap* g_mbBackground = nullptr;
CBitmap* g_background = nullptr;

} // namespace

CFXMBDistortionEditor::CFXMBDistortionEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kMBLayout, &g_mbBackground);
    // The picture edits both split frequencies and the three band gains, which is why kMBControls
    // has no rows for them.
    m_display = new CMBDisplay(CRect(3, 28, 183, 106), parameter(CFXMBDistortion::kLowSplit),
                               parameter(CFXMBDistortion::kHighSplit),
                               {parameter(kGain0), parameter(kGain0 + 2), parameter(kGain0 + 4)});
    addView(m_display);
    createPresetBar(kPresetBarRect);
}

CFXDistortionEditor::CFXDistortionEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    const std::vector<KnobAndField> made = buildControls(kLayout, &g_background);
    // The last built control belongs to the "Algorithm" row, and the unchecked cast depends on it
    // being a menu.
    m_algorithmMenu = static_cast<COptionMenu*>(made.back().control);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
