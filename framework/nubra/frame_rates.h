// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's frame rates by their "TargetFPS" preference names, slowest first: the preferences
// store the name and the idle list runs at its period. The one table of them.
#pragma once

#include <array>
#include <cstdint>

namespace Nubra {

struct FrameRate {
    const char* name;
    int32_t periodMs;
};
inline constexpr std::array<FrameRate, 4> kFrameRates = {
    {{"FPS_LOW", 100}, {"FPS_MED", 50}, {"FPS_HIGH", 25}, {"FPS_ULTRA", 12}}};
// The rate a missing or unknown name counts as.
inline constexpr int32_t kDefaultFrameRate = 2;

} // namespace Nubra
