// SPDX-License-Identifier: GPL-3.0-or-later
// Group blob: a settings blob whose entry 0 ("__THIS_GROUP_SETTINGS__") holds the blob of the
// group's own values (empty when it has none) and whose entries 1..n hold the group blobs of
// the sub-groups, named by them, in creation order. All its entries carry the tag "CGRP".
#include "framework/settings/settings_group_store.h"

#include <cstring>

namespace {

constexpr const char* kGroupTag = "CGRP";

// A name as the group list keeps it: cut to the stored length.
std::string_view storedName(const char* name) {
    return std::string_view(name, strnlen(name, CSettingStore::kNameLength));
}

} // namespace

CSettingsGroupStore::CSettingsGroupStore() : CSettingStore(kGroupTag), m_scratch(kGroupTag) {}

CSettingsGroupStore::~CSettingsGroupStore() = default;

CSettingsGroupStore* CSettingsGroupStore::findGroup(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = m_index.find(storedName(name));
    return found != m_index.end() ? found->second : nullptr;
}

CSettingsGroupStore* CSettingsGroupStore::getOrCreateGroup(const char* name) {
    if (CSettingsGroupStore* found = findGroup(name)) {
        return found;
    }
    auto record = std::make_unique<GroupRecord>();
    std::memset(record->name, 0, sizeof(record->name));
    if (name != nullptr) {
        std::strncpy(record->name, name, kNameLength);
    }
    record->group = std::make_unique<CSettingsGroupStore>();
    record->group->setCompressFlag(getCompressFlag());
    CSettingsGroupStore* group = record->group.get();
    // A second group of no name (made for a null one) leaves the first one found.
    m_index.emplace(storedName(record->name), group);
    m_groups.push_back(std::move(record));
    return group;
}

void CSettingsGroupStore::clearGroups() {
    m_index.clear();
    m_groups.clear();
}

CSettingsGroupStore* CSettingsGroupStore::getGroup(int index) const {
    if (index < 0 || index >= getGroupCount()) {
        return nullptr;
    }
    return m_groups[static_cast<std::size_t>(index)]->group.get();
}

const char* CSettingsGroupStore::getGroupName(int index) const {
    if (index < 0 || index >= getGroupCount()) {
        return nullptr;
    }
    return m_groups[static_cast<std::size_t>(index)]->name;
}

void CSettingsGroupStore::serialize(const void** data, std::int32_t* size) {
    m_scratch.clear();
    m_scratch.setCompressFlag(getCompressFlag());
    const void* own = nullptr;
    std::int32_t ownSize = 0;
    CSettingStore::serialize(&own, &ownSize);
    m_scratch.setBlob(kOwnValuesName, own, ownSize);
    for (const auto& record : m_groups) {
        const void* child = nullptr;
        std::int32_t childSize = 0;
        record->group->serialize(&child, &childSize);
        m_scratch.setBlob(record->name, child, childSize);
    }
    m_scratch.serialize(data, size);
}

SettingsFault CSettingsGroupStore::deserialize(const void* data, std::int32_t length) {
    const SettingsFault fault = checkAt(data, length, 0);
    if (fault == SettingsFault::kNone) {
        deserializeAt(data, length, 0);
    }
    return fault;
}

SettingsFault CSettingsGroupStore::checkAt(const void* data, std::int32_t length, int depth) {
    CSettingStore level(kGroupTag);
    if (const SettingsFault fault = level.deserialize(data, length); fault != SettingsFault::kNone) {
        return fault;
    }
    const int count = level.getCount();
    if (count == 0) {
        return SettingsFault::kNone;
    }
    const SettingEntry* own = level.getEntry(0);
    if (own->valueSize != 0) {
        CSettingStore values(kGroupTag);
        if (const SettingsFault fault = values.deserialize(own->value(), own->valueSize);
            fault != SettingsFault::kNone) {
            return fault;
        }
    }
    // Levels past the depth limit are not taken, so nothing there can refuse the blob.
    if (depth >= kMaxDepth) {
        return SettingsFault::kNone;
    }
    for (int i = 1; i < count; ++i) {
        const SettingEntry* entry = level.getEntry(i);
        if (entry->valueSize != 0) {
            if (const SettingsFault fault = checkAt(entry->value(), entry->valueSize, depth + 1);
                fault != SettingsFault::kNone) {
                return fault;
            }
        }
    }
    return SettingsFault::kNone;
}

// Only for a blob checkAt passed: no read below fails.
void CSettingsGroupStore::deserializeAt(const void* data, std::int32_t length, int depth) {
    m_scratch.clear();
    m_scratch.deserialize(data, length);
    const int count = m_scratch.getCount();
    if (count == 0) {
        m_scratch.clear();
        return;
    }
    // Entry 0 holds the own values whatever its name says.
    const SettingEntry* own = m_scratch.getEntry(0);
    if (own->valueSize != 0) {
        CSettingStore::deserialize(own->value(), own->valueSize);
    }
    if (depth < kMaxDepth) {
        for (int i = 1; i < count; ++i) {
            const SettingEntry* entry = m_scratch.getEntry(i);
            CSettingsGroupStore* group = getOrCreateGroup(entry->name);
            if (entry->valueSize != 0) {
                group->deserializeAt(entry->value(), entry->valueSize, depth + 1);
            }
        }
    }
    m_scratch.clear();
}
