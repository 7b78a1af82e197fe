// SPDX-License-Identifier: GPL-3.0-or-later
// The root of the tagged-files tree: every tagged path as a file entry directly below it, in the
// order of the tag database's list, which the database owns and this root only reads. Always
// open; nothing is looked for on disk.
#pragma once

#include "content/filedb/node.h"

#include <string>
#include <vector>

namespace FileDB {

class CTagRootNode : public CNode {
public:
    CTagRootNode(const std::vector<std::string>* taggedPaths, CFileItemStore* store, FileItem* item);

    // Rebuilds the entries from the list: tagged, pad presets and banks also ITEM_PRESET.
    void populate() override;
    void setExpanded(bool) override { m_expanded = true; }
    int32_t getKind() const override { return kKindRoot; }

private:
    const std::vector<std::string>* m_taggedPaths;
};

} // namespace FileDB
