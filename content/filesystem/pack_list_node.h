// SPDX-License-Identifier: GPL-3.0-or-later
// One open pack in a data manager's list, oldest first. Files opened from the pack point to it
// for their stamp, so it lives until the manager is finalized.
#pragma once

#include <cstdint>

namespace FileSystem {
class CPackFile;
}

struct PackListNode {
    FileSystem::CPackFile* pack = nullptr; // owned by the manager
    int32_t stamp = 0;
    PackListNode* newer = nullptr;
    PackListNode* older = nullptr;
};
