// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_state_ids.h"

#include <cstdio>
#include <cstring>

namespace {

// Adapts ids from stored states before they are looked up: one function puts in the loading pad's
// number, the other swaps outdated target ids for current ones.
constexpr const char* kPadMark = "kPad";

struct LegacyTargetId {
    const char* stored;
    const char* current;
};

constexpr LegacyTargetId kLegacyTargetIds[] = {
    {"Offset", "Offset A"},
    {"Rnd.Offst", "Rnd.Offst A"},
    {"Arp. Shuffle", "Arp./TG Shuffle"},
};

} // namespace

void rewritePadId(const char* id, int padIndex, char* out) {
    if (id == nullptr) {
        out[0] = '\0';
        return;
    }
    const char* mark = std::strstr(id, kPadMark);
    const char* digits = mark != nullptr ? mark + std::strlen(kPadMark) : nullptr;
    if (digits == nullptr || *digits < '0' || *digits > '9') {
        std::snprintf(out, kModIdBufferSize, "%s", id);
        return;
    }
    // Skips the whole old number, so with padIndex 4 "kPad12X" becomes "kPad5X". Only the first
    // mark is examined.
    const char* rest = digits;
    while (*rest >= '0' && *rest <= '9') {
        ++rest;
    }
    std::snprintf(out, kModIdBufferSize, "%.*s%i%s", static_cast<int>(digits - id), id, padIndex + 1, rest);
}

// Needs a non-null id and an exact match; otherwise the caller's own pointer comes back, valid
// only as long as its buffer.
const char* replaceLegacyTargetId(const char* id) {
    for (const LegacyTargetId& legacy : kLegacyTargetIds) {
        if (std::strcmp(id, legacy.stored) == 0) {
            return legacy.current;
        }
    }
    return id;
}
