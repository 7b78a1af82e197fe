// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_trance_gate.h"

#include <cstdio>

namespace {

// A channel at or below this gain is left out of the mean, so a gate open on one side only is not
// reported at half its gain.
constexpr float kSilent = 1e-8f;
// A step that is off counts as this level, which no comparison level matches.
constexpr float kOffStepLevel = -1.0f;

using Lanes = decltype(TranceGatePattern::lanes);

// The link level of the current step in each lane, or kOffStepLevel for an off step.
void currentLevels(const CTranceGate& gate, int step, float levels[2]) {
    const Lanes& lanes = gate.getPattern().lanes;
    for (int lane = 0; lane < 2; ++lane) {
        const TranceGateStep& s = lanes[static_cast<size_t>(lane)][static_cast<size_t>(step)];
        levels[lane] = s.on != 0 ? s.linkLevel : kOffStepLevel;
    }
}

// Steps tied to step s in a lane: 1 plus the directly following linked steps; 0 when s is not
// linked.
int chainLength(const std::array<TranceGateStep, TranceGatePattern::kStepCapacity>& lane, int s) {
    // With links on steps 4, 5 and 6 but not 7, step 4 gives 3 and step 5 gives 2.
    if (lane[static_cast<size_t>(s)].link == 0)
        return 0;
    int length = 1;
    // The count stops at the end of the step array and does not wrap round to step 0.
    for (int i = s + 1; i < TranceGatePattern::kStepCapacity && lane[static_cast<size_t>(i)].link != 0; ++i)
        ++length;
    return length;
}

} // namespace

// audio thread
float CModSourceTranceGateOutput::advance(int) {
    const float l = gate->getLeftOutput();
    const float r = gate->getRightOutput();
    // Gains of 0.8 and 0.4 give 0.6, while 0.8 and 0 give 0.8. When both are silent the tiny left
    // value passes through.
    if (l > kSilent)
        value = r > kSilent ? (l + r) * 0.5f : l;
    else
        value = r > kSilent ? r : l;
    return value;
}

// The id counts steps from 0 and the name from 1: step 0 is "TG_TICK_#0" and "Tick 1 On/Off".
CModSourceTranceGateTick::CModSourceTranceGateTick(const CTranceGate* gate, int32_t step)
    : CTranceGateTickSource(gate), step(step) {
    std::snprintf(id, sizeof id, "TG_TICK_#%i", step);
    std::snprintf(name, sizeof name, "Tick %i On/Off", step + 1);
}

// audio thread
float CModSourceTranceGateTick::advance(int) {
    value = 0.0f;
    const CTranceGate::StepPosition position = gate->getCurrentStep();
    // Positions before this step end here, so the tests below only need an upper limit. The range
    // check must also come before step is used as an array index.
    if (!position.sounding || position.step < step || step < 0 || step >= TranceGatePattern::kStepCapacity)
        return value;
    const Lanes& lanes = gate->getPattern().lanes;
    const int p = position.step;
    const int left = chainLength(lanes[TranceGatePattern::kLeft], step);
    const int right = chainLength(lanes[TranceGatePattern::kRight], step);
    // Without a link in either lane the tick is high during its own step only, and one lane being
    // on is enough.
    if (left == 0 && right == 0) {
        const bool on = lanes[0][static_cast<size_t>(step)].on != 0 || lanes[1][static_cast<size_t>(step)].on != 0;
        value = p == step && on ? 1.0f : 0.0f;
    } else {
        // The longer chain decides. With links on steps 4 and 5 in one lane, the source for step 4
        // has a length of 2 and stays high at positions 4, 5 and 6.
        value = (p <= step + left || p <= step + right) ? 1.0f : 0.0f;
    }
    return value;
}

CModSourceTranceTickAtLevel::CModSourceTranceTickAtLevel(const CTranceGate* gate, float level, int32_t percent)
    : CTranceGateTickSource(gate), level(level) {
    std::snprintf(id, sizeof id, "TG_ALL_TICKS_AT_LEVEL_%i", percent);
    std::snprintf(name, sizeof name, "All Ticks with %i Level", percent);
}

// audio thread
float CModSourceTranceTickAtLevel::advance(int) {
    value = 0.0f;
    const CTranceGate::StepPosition position = gate->getCurrentStep();
    if (!position.sounding)
        return value;
    float levels[2];
    currentLevels(*gate, position.step, levels);
    // This is an exact float comparison, so level must be the very value the step stores; one that
    // differs by rounding does not match.
    value = (levels[0] == level || levels[1] == level) ? 1.0f : 0.0f;
    return value;
}

CModSourceTranceTickAboveLevel::CModSourceTranceTickAboveLevel(const CTranceGate* gate, float level, int32_t percent)
    : CTranceGateTickSource(gate), level(level) {
    std::snprintf(id, sizeof id, "TG_ALL_TICKS_ABOVE_LEVEL_%i", percent);
    std::snprintf(name, sizeof name, "All above %i Level", percent);
}

// audio thread
float CModSourceTranceTickAboveLevel::advance(int) {
    value = 0.0f;
    const CTranceGate::StepPosition position = gate->getCurrentStep();
    if (!position.sounding)
        return value;
    float levels[2];
    currentLevels(*gate, position.step, levels);
    // The comparison is strict: a step at exactly this level gives 0. An off step reads as -1 and
    // so stays below any level from 0 up.
    value = (levels[0] > level || levels[1] > level) ? 1.0f : 0.0f;
    return value;
}

CModSourceTranceTickState::CModSourceTranceTickState(const CTranceGate* gate, uint8_t state)
    : CTranceGateTickSource(gate), state(state) {
    std::snprintf(id, sizeof id, "TG_ALL_TICKS_STATE_%i", static_cast<int>(state));
    std::snprintf(name, sizeof name, "%s", state != 0 ? "All Active" : "All Inactive");
}

// audio thread
float CModSourceTranceTickState::advance(int) {
    value = 0.0f;
    const CTranceGate::StepPosition position = gate->getCurrentStep();
    if (!position.sounding)
        return value;
    const Lanes& lanes = gate->getPattern().lanes;
    const size_t s = static_cast<size_t>(position.step);
    const bool leftOn = lanes[0][s].on != 0;
    const bool rightOn = lanes[1][s].on != 0;
    // Any nonzero state counts as active. When one lane is on and the other off, the active and
    // the inactive source are both 1 in the same step.
    value = (leftOn == (state != 0) || rightOn == (state != 0)) ? 1.0f : 0.0f;
    return value;
}
