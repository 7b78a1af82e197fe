// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/insert_fx_mod_target.h"

#include <cmath>

namespace {

// Feeds modulation into one effect parameter through two floats that the effect owns. set replaces
// a channel and add accumulates into it, both passing the input through finiteOrZero and then
// shape; apply afterwards reports a changed pair to the effect. The reference held on the effect
// keeps the pair pointer valid for the target's lifetime.
float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

CInsertFXModTarget::CInsertFXModTarget(CInsertFX* effect, int32_t parameterIndex, Nubra::ParameterProperty* parameter)
    : name(parameter != nullptr ? parameter->getName() : "---"), id(parameter != nullptr ? parameter->getId() : "NOID"),
      pair(nullptr), parameterIndex(parameterIndex), parameter(parameter), effect(effect) {
    if (effect != nullptr) {
        effect->addRef();
        pair = effect->getModulationPair(parameterIndex);
    }
    // With a pair always present, get, set and add need no null check.
    if (pair == nullptr) {
        pair = sparePair;
    }
    if (parameter != nullptr) {
        parameter->addListener(this, false);
    }
}

CInsertFXModTarget::~CInsertFXModTarget() {
    // Must precede the release, which may destroy the effect and with it the properties it holds.
    if (parameter != nullptr) {
        parameter->removeListener(this);
    }
    if (effect != nullptr) {
        effect->release();
    }
}

float CInsertFXModTarget::get(int channel) {
    return pair[channelIndex(channel)];
}

void CInsertFXModTarget::set(float value, int channel) {
    pair[channelIndex(channel)] = shape(finiteOrZero(value));
}

// Clamping happens per call, so order matters: 0.8 plus 0.5 stops at 1, and adding -0.5 then gives
// 0.5, not 0.8.
void CInsertFXModTarget::add(float value, int channel) {
    float& slot = pair[channelIndex(channel)];
    const float sum = finiteOrZero(slot) + shape(finiteOrZero(value));
    slot = sum > 1.0f ? 1.0f : (sum < -1.0f ? -1.0f : sum);
}

void CInsertFXModTarget::apply() {
    // Written as a negated equality so that a NaN always counts as a change.
    const bool changed = !(pair[0] == lastApplied[0]) || !(pair[1] == lastApplied[1]);
    if (!changed) {
        return;
    }
    if (effect != nullptr) {
        effect->onModulationChanged(parameterIndex, parameter);
    }
    lastApplied[0] = pair[0];
    lastApplied[1] = pair[1];
}

void CInsertFXModTarget::parameterChanged(Nubra::ParameterProperty* property) {
    if (property != nullptr) {
        id = property->getId();
    }
}
