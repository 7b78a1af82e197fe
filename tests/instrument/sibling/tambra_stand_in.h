// SPDX-License-Identifier: GPL-3.0-or-later
// What the stand-in sibling library tells the tests: a probe it writes into, attached through its
// export "tambraStandInAttach". Shared by the library and the suites that load it.
#pragma once

#include <cstdint>

struct TambraStandInProbe {
    static constexpr int kMaxEvents = 16;
    static constexpr int kEventClose = 1;
    static constexpr int kEventInstanceDeleted = 2;
    static constexpr int kEventOpenEditor = 3;

    int32_t events[kMaxEvents] = {};
    int32_t eventCount = 0;
    int32_t pluginId = -1;
    float tempoSeen = 0.0f;
    int32_t editResults = 0;
    float sampleRate = 0.0f;
    int32_t blockSize = 0;
    int32_t midiEvents = 0;
    int32_t resets = 0;
    int32_t bypassed = -1;
    int32_t stateBytesSet = 0;
    int32_t instances = 0;
    int32_t presetLoads = 0;
    int32_t frozenNotices = 0;
    char lastPreset[64] = {};
    void* editorWindow = nullptr;
};

// The stand-in's numbers.
inline constexpr float kStandInOutput = 0.25f;
inline constexpr int32_t kStandInHostedCount = 3;
inline constexpr int32_t kStandInFirstHostedCode = 100;
inline constexpr int32_t kStandInFixedCode = 500; // PITCH_BEND; no hosted parameter has it
inline constexpr int32_t kStandInExtraCode = 900;
inline constexpr int32_t kStandInFrozenFrames = 1000;
inline constexpr const char* kStandInState = "STATE";
// The size of its editor: left, top, right, bottom.
inline constexpr double kStandInEditorRect[4] = {10, 20, 410, 320};

using TambraStandInAttach = void (*)(TambraStandInProbe* probe);
