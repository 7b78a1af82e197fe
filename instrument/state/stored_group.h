// SPDX-License-Identifier: GPL-3.0-or-later
// A settings group kept whole as its blob, for the groups another part of the program owns (the
// editor's settings and pad data) while that part is not there to read them: what was loaded is
// written back unchanged, so no state a later editor wrote is lost.
#pragma once

#include "framework/settings/settings_group_store.h"

#include <cstdint>
#include <vector>

class CStoredGroup {
public:
    // Keeps the group's contents; null forgets them.
    void keep(CSettingsGroupStore* group);
    // Merges what was kept into the group; nothing when nothing was kept.
    void restoreInto(CSettingsGroupStore& group) const;
    bool isEmpty() const { return m_blob.empty(); }
    void forget() { m_blob.clear(); }

private:
    std::vector<uint8_t> m_blob;
};
