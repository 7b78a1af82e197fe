// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/stored_group.h"

// Holds a settings group as bytes between a load and a later save. Each keep replaces the earlier
// bytes, and a null or empty group leaves nothing to restore.
void CStoredGroup::keep(CSettingsGroupStore* group) {
    m_blob.clear();
    if (group == nullptr)
        return;
    const void* data = nullptr;
    int32_t size = 0;
    group->serialize(&data, &size);
    if (data != nullptr && size > 0)
        m_blob.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void CStoredGroup::restoreInto(CSettingsGroupStore& group) const {
    if (!m_blob.empty())
        group.deserialize(m_blob.data(), static_cast<int32_t>(m_blob.size()));
}
