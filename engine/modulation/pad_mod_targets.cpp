// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_targets.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <cstdio>

float modulatedPadParameterValue(int32_t index, const Nubra::ParameterProperty& parameter, float c0, float c1) {
    const float minimum = parameter.getMin();
    const float maximum = parameter.getMax();
    const float skew = parameter.getSkew();
    const float n = parameter.getValueNormalized();
    if (index == kRetriggerParameterIndex) {
        const float shifted = Nubra::clampNormalized(n + c0 + c1);
        return minimum + Nubra::normalizedToPlainSkewed(shifted, 0.0f, 1.0f, skew) * (maximum - minimum);
    }
    const float shifted = Nubra::clampNormalized(n + 0.5f * c1);
    const float j = Nubra::normalizedToPlainSkewed(shifted, 0.0f, 1.0f, skew);
    const float scaled = c0 > 0.0f ? j + (1.0f - j) * c0 : j + j * c0;
    return minimum + scaled * (maximum - minimum);
}

CVoiceHandlerModTarget::CVoiceHandlerModTarget(IPadParameterDispatch* handler, int32_t index,
                                               Nubra::ParameterProperty* parameter, float* pair, const char* menuName)
    : pair(pair), index(index), parameter(parameter), handler(handler) {
    std::snprintf(id, sizeof id, "%s", parameter->getName());
    std::snprintf(name, sizeof name, "%s", menuName != nullptr ? menuName : parameter->getName());
}

void CVoiceHandlerModTarget::add(float value, int channel) {
    float& c = pair[channel & 1];
    // The sum is clamped at each addition, so order matters: from 0.8, adding 0.5 and then -0.5
    // ends at 0.5.
    c = std::clamp(c + value, -1.0f, 1.0f);
}

// audio thread
void CVoiceHandlerModTarget::apply() {
    const float c0 = pair[0];
    const float c1 = pair[1];
    // lastApplied starts at -1, so a first call with the pair at (0, 0) yields mask 3 and pushes
    // both channels.
    const int32_t mask = (c0 != lastApplied[0] ? 1 : 0) | (c1 != lastApplied[1] ? 2 : 0);
    if (mask == 0)
        return;
    handler->applyParameter(index, parameter, mask);
    // Stores the values read at the top, so a pair changed during applyParameter is still noticed
    // next time.
    lastApplied[0] = c0;
    lastApplied[1] = c1;
}

CModTargetPP::CModTargetPP(Nubra::ParameterProperty* parameter) : parameter(parameter) {
    std::snprintf(name, sizeof name, "%s", parameter->getName());
    // The prefix takes 9 of the 96 characters; a parameter id beyond 86 is cut.
    std::snprintf(id, sizeof id, "PPTARGET:%s", parameter->getId());
}

float CModTargetPP::get(int) {
    return parameter->getValueNormalized();
}

void CModTargetPP::set(float value, int) {
    parameter->setNormalizedValueAll(Nubra::clampNormalized(value));
}

void CModTargetPP::add(float value, int channel) {
    set(get(channel) + value, channel);
}

void CModTargetPP::apply() {
    parameter->notifyListeners(nullptr);
}
