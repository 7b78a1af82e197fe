// SPDX-License-Identifier: GPL-3.0-or-later
// A tree of settings stores: each node keeps its own values (tag "CGRP") and named sub-groups,
// and the whole tree travels as one settings blob in which each sub-group is a blob entry
// holding its own group blob. Every stored state of the system is such a tree.
#pragma once

#include "framework/settings/setting_store.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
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
    // Merges the blob into the tree: groups it does not name keep their contents. The blob is
    // checked whole, at every level, before any of it goes in: a refused one leaves the tree as
    // it was.
    SettingsFault deserialize(const void* data, std::int32_t length);

private:
    struct GroupRecord {
        char name[64];
        std::unique_ptr<CSettingsGroupStore> group;
    };

    // The first fault of the blob or of any level below it that a read would take.
    static SettingsFault checkAt(const void* data, std::int32_t length, int depth);
    void deserializeAt(const void* data, std::int32_t length, int depth);

    // The groups in creation order, which the blob keeps; the index finds the first group of a
    // name (cut as stored) without a walk of the list. Its keys view the records' own names.
    std::vector<std::unique_ptr<GroupRecord>> m_groups;
    std::unordered_map<std::string_view, CSettingsGroupStore*> m_index;
    CSettingStore m_scratch;
};
