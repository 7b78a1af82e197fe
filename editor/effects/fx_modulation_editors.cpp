// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_modulation_editors.h"

#include "editor/effects/fx_freq_sliders.h"
#include "engine/effects/fx_chorus.h"
#include "engine/effects/fx_flanger.h"
#include "engine/effects/fx_phaser.h"
#include "gui/views/anim_knob.h"
#include "gui/views/text_edit.h"

namespace Tovik {
namespace {

// The first two rows of each synced layout are the speed and the phase knob.
using P = CFXPhaser;
// followSync takes the speed and phase knobs from the first two entries buildControls returns, so
// a row inserted ahead of them would make the sync switch act on the wrong knobs. The speed field
// stops at x = 72 to leave room for the sync switch at 75.
constexpr std::array kPhaserControls = {
    captioned(knobRow(P::kSpeed, 6, 35, {35, 40, 72, 52}), "Speed"),
    captioned(knobRow(P::kPhase, 98, 166, {127, 170, 177, 182}), "Phase"),
    captioned(knobRow(P::kStages, 98, 35), "Stages"),
    captioned(knobRow(P::kDepth, 6, 73), "Depth"),
    captioned(knobRow(P::kFeedback, 98, 73), "Feedback"),
    captioned(knobRow(P::kSpread, 6, 166, {35, 170, 85, 182}), "Spread"),
    captioned(knobRow(P::kMix, 6, 203), "Mix"),
    captioned(knobRow(P::kGain, 98, 203), "Gain"),
    captioned(switchRow(P::kSync, {75, 41, 85, 51}, kWhiteSwitch, false), "Sync", {62, 30, 98, 39}),
};
constexpr FXEditorLayout kPhaserLayout{"CFXPhaserEditor", "Phaser.png", kPhaserControls};
// The sweep slider has no row in the table; the constructor adds it and its caption by hand, in
// the gap between the knob rows at 73 and 166.
const CRect kSweepSlider(8, 118, 177, 130);
constexpr const char* kSweepCaption = "Sweep Range";

using F = CFXFlanger;
// The order is not that of the screen: speed and phase come first for followSync, although the
// time knob sits above them. Each switch caption is centred over its switch, as with 16 to 76 over
// 41 to 51, both centred on 46.
constexpr std::array kFlangerControls = {
    captioned(knobRow(F::kSpeed, 6, 73, {35, 78, 72, 90}), "Speed"),
    captioned(knobRow(F::kPhase, 98, 111), "Phase"),
    captioned(knobRow(F::kTime, 6, 35), "Time"),
    captioned(knobRow(F::kFeedback, 98, 35), "Feedback"),
    captioned(knobRow(F::kDepth, 98, 73), "Depth"),
    captioned(knobRow(F::kSpread, 6, 111), "Spread"),
    captioned(knobRow(F::kMix, 6, 203), "Mix"),
    captioned(knobRow(F::kGain, 98, 203), "Gain"),
    captioned(switchRow(F::kPhaseOutput, {41, 160, 51, 170}, kWhiteSwitch, false), "Phase Out", {16, 149, 76, 158}),
    captioned(switchRow(F::kPhaseFeedback, {135, 160, 145, 170}, kWhiteSwitch, false), "Phase FB",
              {110, 149, 170, 158}),
    captioned(switchRow(F::kSync, {75, 79, 85, 89}, kWhiteSwitch, false), "Sync", {62, 68, 98, 77}),
};
constexpr FXEditorLayout kFlangerLayout{"CFXFlangerEditor", "Flanger.png", kFlangerControls};

using C = CFXChorus;
// No sync handling reads these rows by position, so their order carries no such rule.
constexpr std::array kChorusControls = {
    captioned(knobRow(C::kTime, 6, 35), "Time"),      captioned(knobRow(C::kStages, 98, 35), "Stages"),
    captioned(knobRow(C::kSpeed, 6, 73), "Speed"),    captioned(knobRow(C::kDepth, 98, 73), "Depth"),
    captioned(knobRow(C::kOffset, 6, 111), "Offset"), captioned(knobRow(C::kMix, 6, 203), "Mix"),
};
constexpr FXEditorLayout kChorusLayout{"CFXChorusEditor", "Chorus.png", kChorusControls};

// One pointer for each editor class, shared by its instances and handed to buildControls by
// address.
CBitmap* g_phaserBackground = nullptr;
CBitmap* g_flangerBackground = nullptr;
CBitmap* g_chorusBackground = nullptr;

} // namespace

// Only stores the ids. The knobs do not exist until the derived constructor has called
// buildControls, so the hookup waits for followSync.
CFXSyncedRateEditor::CFXSyncedRateEditor(CInsertFX* effect, const RateParameters& rates)
    : CFXGenericEditor(effect), m_rates(rates) {}

// Undoes the registration made in followSync; with no sync parameter nothing was registered.
CFXSyncedRateEditor::~CFXSyncedRateEditor() {
    if (m_syncParameter != nullptr)
        m_syncParameter->removeListener(this);
}

// Must be called after buildControls, with at least two entries in the list, as the indexing is
// unchecked. The knobs themselves may be null.
void CFXSyncedRateEditor::followSync(const std::vector<KnobAndField>& made) {
    m_speedKnob = made[0].knob;
    m_speedField = made[0].field;
    m_phaseKnob = made[1].knob;
    if (m_speedKnob != nullptr)
        m_speedKnob->setStepCount(kSyncedSteps);
    if (m_phaseKnob != nullptr)
        m_phaseKnob->setActive(false);
    m_syncParameter = parameter(m_rates.sync);
    // Registered last, so that a notification finds the knobs already stored.
    if (m_syncParameter != nullptr)
        m_syncParameter->addListener(this, true);
}

void CFXSyncedRateEditor::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr || property != m_syncParameter)
        return;
    const bool on = property->getValueBool();
    // One knob and field serve two parameters, the free and the synced rate. Switching sync
    // changes the knob's stepping and drag distance and then points it at the other parameter; if
    // that one is missing, the knob keeps the parameter it had.
    if (m_speedKnob != nullptr) {
        m_speedKnob->setStepped(on);
        m_speedKnob->setPixelRange(on ? kSyncedDragPixels : kFreeDragPixels);
        if (Nubra::ParameterProperty* rate = parameter(on ? m_rates.syncedRate : m_rates.freeRate)) {
            m_speedKnob->setParameterProperty(rate);
            if (m_speedField != nullptr)
                m_speedField->setParameterProperty(rate);
            // Comes after both the knob and the field have been attached, so that neither is still
            // on the old parameter when the views are notified.
            rate->notifyViews(nullptr);
        }
        m_speedKnob->setDirty(true);
    }
    if (m_phaseKnob != nullptr)
        m_phaseKnob->setActive(on);
}

CFXPhaserEditor::CFXPhaserEditor(CInsertFX* effect)
    : CFXSyncedRateEditor(effect, {P::kSpeed, P::kSpeedSynced, P::kSync}) {
    const std::vector<KnobAndField> made = buildControls(kPhaserLayout, &g_phaserBackground);
    // High is passed before low; neither has a knob in the table, so this slider is their control
    // here.
    addView(new CPhaserColorSlider(kSweepSlider, parameter(P::kHigh), parameter(P::kLow)));
    addCaptionAbove(kSweepSlider, kSweepCaption);
    createPresetBar(kPresetBarRect);
    followSync(made);
}

CFXFlangerEditor::CFXFlangerEditor(CInsertFX* effect)
    : CFXSyncedRateEditor(effect, {F::kSpeed, F::kSpeedSynced, F::kSync}) {
    const std::vector<KnobAndField> made = buildControls(kFlangerLayout, &g_flangerBackground);
    createPresetBar(kPresetBarRect);
    followSync(made);
}

// Derives straight from the generic editor, so the list from buildControls is not needed and is
// dropped.
CFXChorusEditor::CFXChorusEditor(CInsertFX* effect) : CFXGenericEditor(effect) {
    buildControls(kChorusLayout, &g_chorusBackground);
    createPresetBar(kPresetBarRect);
}

} // namespace Tovik
