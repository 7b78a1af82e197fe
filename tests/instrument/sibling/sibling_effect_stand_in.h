// SPDX-License-Identifier: GPL-3.0-or-later
// What the stand-in sibling effect library does, shared by the library and the suite that
// loads it: its gain, latency and first state, and the exports through which it reports the
// host tempo it last heard and the module it was made as, and what it was asked of its editor.
#pragma once

#include <cstdint>

inline constexpr float kSiblingEffectGain = 0.5f;
inline constexpr int32_t kSiblingEffectLatency = 64;
inline constexpr const char* kSiblingEffectFreshState = "FRESH";

using SiblingEffectTempoFunction = float (*)();
using SiblingEffectModuleFunction = int32_t (*)();

// The stand-in's own editor: what its sampler interface was asked. The suites may clear
// reportsSize, and the editor size is then left as the caller passed it.
struct SiblingEffectEditorCalls {
    int32_t opens = 0;
    int32_t closes = 0;
    void* window = nullptr;
    bool reportsSize = true;
};
// Left, top, right, bottom.
inline constexpr double kSiblingEffectEditorRect[4] = {10, 20, 410, 320};

using SiblingEffectEditorCallsFunction = SiblingEffectEditorCalls* (*)();
