// SPDX-License-Identifier: GPL-3.0-or-later
// The sibling instrument's content as a browser tree: a root with the branches "Samples" and
// "Presets", each split into one folder per folder part of the sibling's names. Nothing lies on
// disk; the whole tree is built from the bridge's name lists the first time the root is opened.
// The library database owns the root; the bridge is the instrument's and is not owned.
#pragma once

#include "content/filedb/node.h"
#include "content/filedb/tambra_content_lists.h"

#include <string>
#include <vector>

namespace FileDB {

inline constexpr NodeColour kTambraContentColour = {122, 138, 176, 255};

class CTambraContentRoot : public CNode {
public:
    // bridge may be null: the branches are then made without folders.
    CTambraContentRoot(CFileItemStore* store, FileItem* item, ITambraContentLists* bridge);

    // Builds the tree once; later calls do nothing, whatever the sibling's content is now.
    void populate() override;
    int32_t getKind() const override { return kKindRoot; }

private:
    ITambraContentLists* m_bridge;
    bool m_populated = false;
};

// A branch (level 0: "Samples" or "Presets") or a folder under one (level 1). Its constructor
// builds its whole content from the names; a level-0 node removes the names it has placed.
class CTambraContentNode : public CNode {
public:
    static constexpr int32_t kBranch = 0;
    static constexpr int32_t kFolder = 1;

    CTambraContentNode(CNode* parent, CFileItemStore* store, FileItem* item, const std::string& prefix, int32_t level,
                       const std::string& extension, std::vector<std::string>& names);

    void populate() override {}
    void buildFromNames(std::vector<std::string>& names);

    int32_t getLevel() const { return m_level; }
    const std::string& getExtension() const { return m_extension; }

private:
    void buildFolders(std::vector<std::string>& names);
    void buildEntries(const std::vector<std::string>& names);

    int32_t m_level;
    std::string m_extension;
    std::string m_prefix;
    int32_t m_entryFlags;
};

} // namespace FileDB
