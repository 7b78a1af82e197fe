// SPDX-License-Identifier: GPL-3.0-or-later
// The "MUTE_SOLO_CHUNK" value of the state chunk: the four per-pad flags of the multi-output
// edition's 16 pads as one fixed record. One reader and one writer, side by side.
#pragma once

#include "engine/parameters/pad_parameter_table.h"

#include <array>
#include <cstdint>

struct MuteSoloFlags {
    std::array<int32_t, kMaxPadCount> muted{};
    std::array<int32_t, kMaxPadCount> soloed{};
    std::array<int32_t, kMaxPadCount> mutedBeforeSolo{};
    std::array<int32_t, kMaxPadCount> reserved{};
};

inline constexpr int32_t kMuteSoloChunkSize = 260;

using MuteSoloChunk = std::array<uint8_t, kMuteSoloChunkSize>;

MuteSoloChunk writeMuteSoloChunk(const MuteSoloFlags& flags);
// False, and the flags untouched, for any size but 260 bytes.
bool readMuteSoloChunk(const void* data, int32_t size, MuteSoloFlags& flags);
