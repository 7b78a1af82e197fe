// SPDX-License-Identifier: GPL-3.0-or-later
// The LFOs' tempo-sync choices by name: what a synced rate shows and the key the voice handler's
// state stores each LFO's choice under, so the names must never change.
#pragma once

#include <cstdint>

inline constexpr int32_t kTempoSyncNameCount = 26;

// "" for index 0, "16/1" .. "1/16D" for 1..25, "index error" outside 0..25.
const char* formatLFOSyncRateName(int32_t index);
// The index of a name (compared without regard to case), -1 for null or a name not in the list.
int32_t parseLFOSyncRateName(const char* name);
