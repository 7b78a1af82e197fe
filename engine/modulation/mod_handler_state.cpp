// SPDX-License-Identifier: GPL-3.0-or-later
// The stored matrix: rows by the id texts of their sources and targets, never by list position.
//   "NUM_SLOTS" int (at least 10), "BYPASS" int (0 or 1), then one sub-group "MMX_SLOT_%i" per
//   row with "SOURCE_ID" text, "ENABLED" int, "STRENGTH" float, "TARGET_ID" text.
#include "engine/modulation/mod_handler.h"
#include "engine/modulation/mod_state_ids.h"

#include "framework/settings/settings_group_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Writes the rows and the bypass to a settings group and reads them back. Loading adapts each
// stored id to this pad, looks up its list index and passes that to the same row setters the
// interface uses. The loading flag is up while the rows change, and one recompile follows when all
// are in place.
constexpr const char* kNumSlotsKey = "NUM_SLOTS";
constexpr const char* kBypassKey = "BYPASS";
constexpr const char* kSlotGroupFormat = "MMX_SLOT_%i";
constexpr const char* kSourceIdKey = "SOURCE_ID";
constexpr const char* kEnabledKey = "ENABLED";
constexpr const char* kStrengthKey = "STRENGTH";
constexpr const char* kTargetIdKey = "TARGET_ID";
constexpr const char* kEmptyId = "NOID";

CSettingsGroupStore* slotGroup(CSettingsGroupStore* group, int row) {
    char name[32];
    std::snprintf(name, sizeof(name), kSlotGroupFormat, row);
    return group->getOrCreateGroup(name);
}

// A damaged state may hold any float: keep strengths in their range.
float storedStrength(float value) {
    // NaN has to be caught first: its comparisons are all false, so clamp would hand it back
    // unchanged.
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, -1.0f, 1.0f);
}

const char* storedId(CSettingStore* store, const char* key) {
    const char* id = store->getString(key);
    return id != nullptr ? id : kEmptyId;
}

} // namespace

void CModHandler::saveState(CSettingsGroupStore* group) {
    if (group == nullptr) {
        return;
    }
    // A matrix of 3 rows still writes 10 groups; the fixed slots array has entries for the other
    // 7.
    const int n = std::max(slotCount.load(), kMinSlots);
    group->setInt(kNumSlotsKey, n);
    group->setInt(kBypassKey, bypassed.load() ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        CSettingsGroupStore* row = slotGroup(group, i);
        row->setString(kSourceIdKey, slots[i].getSource()->getId());
        row->setInt(kEnabledKey, slots[i].enabled ? 1 : 0);
        row->setFloat(kStrengthKey, slots[i].getStrength());
        row->setString(kTargetIdKey, slots[i].getTarget()->getId());
    }
}

void CModHandler::loadState(CSettingsGroupStore* group) {
    if (group == nullptr) {
        return;
    }
    loading = true;
    // Bounds a damaged count: 45 becomes 30 and -2 becomes 0, which reads no rows.
    const int n = std::clamp(static_cast<int>(group->getInt(kNumSlotsKey)), 0, kMaxSlots);

    const bool bypass = group->hasValue(kBypassKey) && group->getInt(kBypassKey) != 0;
    // Recorded before the store below, while bypassed still holds the old value. Disarming
    // afterwards keeps the row setters from recording steps of their own during the load.
    if (undoArmed) {
        undoEditor->recordModBypassUndo(this, padIndex, -1, bypassed.load(), bypass);
    }
    undoArmed = false;
    bypassed.store(bypass);
    bypassChanged.store(true);

    for (int i = 0; i < n; ++i) {
        CSettingsGroupStore* row = slotGroup(group, i);
        char sourceId[kModIdBufferSize];
        char targetId[kModIdBufferSize];
        rewritePadId(storedId(row, kSourceIdKey), padIndex, sourceId);
        rewritePadId(storedId(row, kTargetIdKey), padIndex, targetId);
        const int enabled = row->getInt(kEnabledKey);
        const float strength = storedStrength(row->getFloat(kStrengthKey));

        // An id without a match gives index 0, the empty entry. Rows go in ascending order because
        // a setter can append only at the current count.
        setSlotTarget(i, getTargetIndexById(replaceLegacyTargetId(targetId)));
        setSlotSource(i, getSourceIndexById(sourceId));
        setSlotStrength(i, strength);
        // The row may still lie beyond the count after the setters; its enabled flag is then left
        // alone.
        if (i < slotCount.load()) {
            slots[i].enabled = enabled != 0;
        }
    }

    loading = false;
    if (!shutDown) {
        recompile();
    }
    sortPadTargetGroups();
}
