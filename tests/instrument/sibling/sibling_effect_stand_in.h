// SPDX-License-Identifier: GPL-3.0-or-later
// What the stand-in sibling effect library does, shared by the library and the suite that
// loads it: its gain, latency and first state, and the exports through which it reports the
// host tempo it last heard and the module it was made as.
#pragma once

#include <cstdint>

inline constexpr float kSiblingEffectGain = 0.5f;
inline constexpr int32_t kSiblingEffectLatency = 64;
inline constexpr const char* kSiblingEffectFreshState = "FRESH";

using SiblingEffectTempoFunction = float (*)();
using SiblingEffectModuleFunction = int32_t (*)();
