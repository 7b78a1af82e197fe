// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_parameters.h"

#include <cstdio>

namespace {

// Added at every step, so a glide towards zero settles near 1e-18 instead of sinking into denormal
// numbers, which many processors handle slowly.
constexpr double kDenormalOffset = 1e-19;
constexpr double kGlide = 0.1;

} // namespace

CModSourcePP::CModSourcePP(Nubra::ParameterProperty* parameter) : parameter(parameter) {
    std::snprintf(id, sizeof id, "PP_SOURCE_%s", parameter->getId());
}

// audio thread
float CModSourcePP::advance(int) {
    value = parameter->getValue();
    return value;
}

CModSourceSmoothPP::CModSourceSmoothPP(Nubra::ParameterProperty* parameter) : parameter(parameter) {
    std::snprintf(id, sizeof id, "SMOOTH_PP_SOURCE_%s", parameter->getId());
}

// audio thread: one glide step per block, whatever its length.
float CModSourceSmoothPP::advance(int) {
    raw = parameter->getValue();
    // Each call covers a tenth of the remaining distance: from 0 towards 1 it gives about 0.1,
    // 0.19 and 0.271.
    smoothed = static_cast<float>(smoothed + kDenormalOffset + kGlide * (static_cast<double>(raw) - smoothed));
    return smoothed;
}

void CModSourceSmoothPP::reset() {
    raw = parameter->getValue();
    smoothed = raw;
}
