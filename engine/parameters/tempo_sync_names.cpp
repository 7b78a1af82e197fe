// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/tempo_sync_names.h"

#include <array>
#include <strings.h>

namespace {

// Translates tempo-sync indexes to names and back through one shared table, so a name's position
// is its index and moving an entry changes the result of both directions.
constexpr std::array<const char*, kTempoSyncNameCount> kNames = {
    "",     "16/1", "8/1",  "4/1",  "3/1",  "2/1",   "1/1",  "1/2",  "1/4",  "1/8",  "1/16", "1/32", "4/1T",
    "2/1T", "1/1T", "1/2T", "1/4T", "1/8T", "1/16T", "4/1D", "2/1D", "1/1D", "1/2D", "1/4D", "1/8D", "1/16D"};

} // namespace

const char* formatLFOSyncRateName(int32_t index) {
    if (index < 0 || index >= kTempoSyncNameCount)
        return "index error";
    return kNames[static_cast<std::size_t>(index)];
}

int32_t parseLFOSyncRateName(const char* name) {
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < kTempoSyncNameCount; ++i) {
        // Letter case is ignored, so "1/4t" finds "1/4T" and returns 16.
        if (strcasecmp(name, kNames[static_cast<std::size_t>(i)]) == 0)
            return i;
    }
    return -1;
}
