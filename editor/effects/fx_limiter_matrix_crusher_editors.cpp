// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_limiter_matrix_crusher_editors.h"

#include "editor/effects/fx_dynamics_views.h"
#include "engine/effects/fx_bitcrusher.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_stereo_matrix.h"

namespace Tovik {
namespace {

using L = CFXLimiter;
// Builds the panels of three effects from constant tables. Each row ties an effect parameter to a
// knob position and a caption, and each constructor hands its table to buildControls before it
// adds the preset bar. Only the limiter has a part that moves by itself, a meter driven by a
// timer.
constexpr std::array kLimiterControls = {
    captioned(knobRow(L::kInputGain, 6, 81), "Input"),
    captioned(knobRow(L::kRelease, 98, 81), "Release"),
    // On the other panels' bottom row, inside the panel.
    captioned(knobRow(L::kOutputGain, 6, 203), "Output"),
};
constexpr FXEditorLayout kLimiterLayout{"CFXLimiterEditor", "Limiter.png", kLimiterControls};

using M = CFXStereoMatrix;
constexpr std::array kMatrixControls = {
    captioned(knobRow(M::kDelayLeft, 6, 35), "Left Delay"),
    captioned(knobRow(M::kDelayRight, 98, 35), "Right Delay"),
    captioned(knobRow(M::kMonoLevel, 6, 73), "Mono"),
    captioned(knobRow(M::kStereoLevel, 98, 73), "Stereo"),
    captioned(knobRow(M::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kMatrixLayout{"CFXStereoMatrixEditor", "Stereo.png", kMatrixControls};

using B = CFXBitcrusher;
constexpr std::array kCrusherControls = {
    captioned(knobRow(B::kBits, 6, 35), "Bits"),
    captioned(knobRow(B::kRate, 6, 73), "Rate"),
    captioned(knobRow(B::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kCrusherLayout{"CFXBitcrusherEditor", "BitCrusher.png", kCrusherControls};

// One picture pointer per editor type, shared by all its instances and passed by address so that
// buildControls can set it.
CBitmap* g_limiterBackground = nullptr;
CBitmap* g_matrixBackground = nullptr;
CBitmap* g_crusherBackground = nullptr;

} // namespace

// The cast gives null for any other effect, which onTimer checks. The timer starts last because a
// tick uses the meter view without testing it.
CFXLimiterEditor::CFXLimiterEditor(CInsertFX* effect)
    : CFXGenericEditor(effect), m_limiter(dynamic_cast<CFXLimiter*>(effect)) {
    buildControls(kLimiterLayout, &g_limiterBackground);
    m_gainReductionView = new CGainReductionView_Limiter(CRect(5, 153, 174, 160));
    addView(m_gainReductionView);
    createPresetBar(kPresetBarRect);
    startTimer(this, kMeterPeriodMs, true);
}

// Stops the ticks before the base class takes the child views down, so onTimer cannot reach a
// meter that is gone.
CFXLimiterEditor::~CFXLimiterEditor() {
    stopTimer(this);
}

void CFXLimiterEditor::onTimer(int) {
    // A hidden editor leaves its meter alone; the next tick after it is shown brings it up.
    if (isVisible() && m_limiter != nullptr)
        m_gainReductionView->setValue(m_limiter->getMeterGain());
}

CFXStereoMatrixEditor::CFXStereoMatrixEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kMatrixLayout, &g_matrixBackground);
    createPresetBar(kPresetBarRect);
}

CFXBitcrusherEditor::CFXBitcrusherEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kCrusherLayout, &g_crusherBackground);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
