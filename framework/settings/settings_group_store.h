// SPDX-License-Identifier: GPL-3.0-or-later
// A tree of settings stores: each node keeps its own values (tag "CGRP") and named sub-groups,
// and the whole tree travels as one settings blob in which each sub-group is a blob entry
// holding its own group blob. Every stored state of the system is such a tree.
#pragma once

#include "framework/settings/setting_store.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSettingsGroupStore : public CSettingStore {
public:
    // Name of the first entry of a group blob, which holds the group's own values.
    static constexpr const char* kOwnValuesName = "__THIS_GROUP_SETTINGS__";
    // Sub-groups nested deeper than this in a blob being read are not taken.
    static constexpr int kMaxDepth = 32;

    CSettingsGroupStore();
    ~CSettingsGroupStore() override;

    CSettingsGroupStore* getOrCreateGroup(const char* name);
    CSettingsGroupStore* findGroup(const char* name) const;
    void clearGroups();

    int getGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Null when the index is out of range.
    CSettingsGroupStore* getGroup(int index) const;
    const char* getGroupName(int index) const;

    // The blob is the scratch store's, valid until this group's next serialize or deserialize.
    void serialize(const void** data, std::int32_t* size);
    // Merges the blob into the tree: groups it does not name keep their contents.
    void deserialize(const void* data, std::int32_t length);

private:
    struct GroupRecord {
        char name[64];
        std::unique_ptr<CSettingsGroupStore> group;
    };

    void deserializeAt(const void* data, std::int32_t length, int depth);

    std::vector<std::unique_ptr<GroupRecord>> m_groups;
    CSettingStore m_scratch;
};
