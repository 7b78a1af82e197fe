// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/distortion_table.h"

#include <array>

namespace DistortionTable {

namespace {

// Entry j = kGain (kKnee + u) u / (u^2 + 1 + (kKnee - 1) u) with u = j / kSize.
constexpr double kGain = 0.28;
constexpr double kKnee = 160.0;

std::array<float, kSize> build() {
    std::array<float, kSize> t{};
    for (int j = 0; j < kSize; ++j) {
        const double u = static_cast<double>(j) / kSize;
        t[j] = static_cast<float>(kGain * (kKnee + u) * u / (u * u + 1.0 + (kKnee - 1.0) * u));
    }
    return t;
}

} // namespace

const float* table() {
    static const std::array<float, kSize> t = build();
    return t.data();
}

} // namespace DistortionTable
