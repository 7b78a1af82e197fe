// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_synced_lfo_effect.h"

#include "framework/nubra/parameter_value_forms.h"

namespace {

// Turns the speed, sync and synced-speed controls into a single LFO rate for the derived effect.
// applyRateParameter stores the edited control in an atomic, and updateLfoRates then passes
// currentRate to the effect's setLfoRates. A tempo change takes the same path while sync is on.
// The division names are built once, on first use, and shared by all effects.
const SyncDivisionNames& divisionNames() {
    static const auto* names = [] {
        static SyncDivisionNames table;
        buildSyncDivisionNames(table);
        return &table;
    }();
    return *names;
}

} // namespace

CFXSyncedLfoEffect::CFXSyncedLfoEffect(const std::vector<ParameterTableEntry>& table, SyncControls controls)
    : CTableInsertFX(table, EditDelivery::kAtOnce), controls(controls) {}

void CFXSyncedLfoEffect::formatSyncDivision(float value, char* text, int32_t size, bool) {
    formatSyncDivisionName(divisionNames(), value, text, size);
}

void CFXSyncedLfoEffect::attachSyncDivisionText() {
    if (Nubra::ParameterProperty* p = getParameter(controls.speedSynced)) {
        p->setValueToText(&CFXSyncedLfoEffect::formatSyncDivision);
        // The same reading is used in applyRateParameter to pick the division, so the name shown
        // and the rate played agree.
        p->setValueReading(kSyncDivisionReading);
    }
}

double CFXSyncedLfoEffect::currentRate() const {
    if (sync.load(std::memory_order_relaxed)) {
        return syncRateHz(division.load(std::memory_order_relaxed), tempo, getSampleRate());
    }
    return freeRate.load(std::memory_order_relaxed);
}

void CFXSyncedLfoEffect::setTempo(float bpm) {
    CInsertFX::setTempo(bpm);
    // A free rate does not depend on the tempo, so it is left alone.
    if (sync.load(std::memory_order_relaxed)) {
        updateLfoRates();
    }
}

bool CFXSyncedLfoEffect::applyRateParameter(int32_t index, float v) {
    if (index == controls.speed) {
        freeRate.store(v, std::memory_order_relaxed);
    } else if (index == controls.sync) {
        const bool on = ValueForm::switchOn(v);
        sync.store(on, std::memory_order_relaxed);
        refreshParameter(on ? controls.speedSynced : controls.speed);
        if (!on) {
            // The restart goes first, so the spread is applied again to LFOs that are already back
            // at their start.
            restartFreeLfos();
            refreshParameter(controls.spread);
        }
    } else if (index == controls.speedSynced) {
        division.store(ValueForm::index(kSyncDivisionReading, v), std::memory_order_relaxed);
    } else {
        // Leaves before the rate update, so the caller can handle the index itself.
        return false;
    }
    updateLfoRates();
    return true;
}

void CFXSyncedLfoEffect::resetSyncAndPhase() {
    // Needs the parameters to be built already.
    getParameter(controls.sync)->resetToDefault();
    getParameter(controls.phase)->resetToDefault();
}
