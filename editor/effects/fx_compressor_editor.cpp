// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_compressor_editor.h"

#include "editor/effects/fx_dynamics_views.h"
#include "engine/effects/fx_compressor.h"

namespace Tovik {
namespace {

using P = CFXCompressor;
// The rows are added in this order. The threshold has no knob here, because the view made in the
// constructor edits it.
constexpr std::array kControls = {
    captioned(knobRow(P::kInputGain, 6, 81), "Input"),
    captioned(knobRow(P::kRatio, 98, 81), "Ratio"),
    captioned(knobRow(P::kAttack, 6, 112), "Attack"),
    captioned(knobRow(P::kRelease, 6, 143), "Release"),
    // The bottom row lies on the other panels' bottom row, inside the panel; the effect's title
    // sits under the ratio curve.
    captioned(knobRow(P::kOutputGain, 6, 203), "Output"),
    captioned(switchRow(P::kAutoGain, {129, 209, 139, 219}, kWhiteSwitch, true), "Auto Gain", {104, 198, 164, 207}),
};
constexpr FXEditorLayout kLayout{"CFXCompressorEditor", "Compressor.png", kControls};

CBitmap* g_background = nullptr;

} // namespace

// The cast gives null when the effect is not a CFXCompressor. The editor is still built then, and
// onTimer returns early.
CFXCompressorEditor::CFXCompressorEditor(CInsertFX* effect)
    : CFXGenericEditor(effect), m_compressor(dynamic_cast<CFXCompressor*>(effect)) {
    buildControls(kLayout, &g_background);
    m_thresholdView = new CTresholdView(CRect(8, 40, 177, 52), parameter(P::kThreshold));
    addView(m_thresholdView);
    addView(new CRatioDisplay(CRect(112, 106, 165, 159), parameter(P::kRatio), parameter(P::kThreshold)));
    m_gainReductionView = new CGainReductionView(CRect(8, 179, 177, 186));
    addView(m_gainReductionView);
    createPresetBar(kPresetBarRect);
    // The timer starts last because onTimer uses both meter views without a null test, so they
    // must exist before the first tick.
    startTimer(this, kMeterPeriodMs, true);
}

CFXCompressorEditor::~CFXCompressorEditor() {
    // Stopping here keeps a tick from reaching an editor that is being destroyed.
    stopTimer(this);
}

void CFXCompressorEditor::onTimer(int) {
    if (!isVisible() || m_compressor == nullptr)
        return;
    // The gain goes over as a linear factor, and the view turns it into dB when it draws.
    m_gainReductionView->setValue(m_compressor->getMeterGain());
    float left = 0.0f;
    float right = 0.0f;
    m_compressor->getMeterValues(&left, &right);
    m_thresholdView->feedPeaks(left, right);
}

} // namespace Tovik
