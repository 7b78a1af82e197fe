// SPDX-License-Identifier: GPL-3.0-or-later
// The installed content packs as browser trees, one root per pack (the two factory packs share
// one root, "Factory"). A root shows its pack's sample folders, bank-preset folders and single
// pad-preset folders; every folder node's path is the pack marker "#CRVN#" and the path inside
// the pack, and listing a folder asks the root's own folder tree of its packs, never the disk.
// The library database owns the roots; the packs belong to the data manager.
#pragma once

#include "content/filedb/node.h"
#include "content/packs/data_manager_reload.h"
#include "content/packs/pack_tree.h"

#include <string>

class CCorvaneDataManager;
namespace FileSystem {
class CPackFile;
}

namespace FileDB {

class CCorvaneNode : public CNode {
public:
    static constexpr int32_t kModeSamples = 0;
    static constexpr int32_t kModeSinglePresets = 1;
    static constexpr int32_t kModeBankPresets = 2;

    // folderTree belongs to the content root; manager may be null (the node then lists nothing).
    CCorvaneNode(CNode* parent, CFileItemStore* store, FileItem* item, int32_t mode, CCorvaneDataManager* manager,
                 PackTreeNode* folderTree);

    void populate() override;
    // Mode 0 takes ".wav", a preset mode ".padPreset" and ".CorvaneBank", any case; flags untouched.
    bool acceptFile(const char* name, int32_t* flags) const override;
    CNode* createChild(CNode* parent, CFileItemStore* store, FileItem* item) const override;

    // The mode is also the content mode, from which the browser picks the row's icon.
    void setMode(int32_t mode);
    int32_t getMode() const { return m_mode; }

protected:
    int32_t m_mode;
    CCorvaneDataManager* m_manager;
    PackTreeNode* m_folderTree;
};

class CCorvaneContentRootNode : public CCorvaneNode, public IDataManagerUpdateListener {
public:
    // Reads the pack's table into the root's own folder tree and registers for manager updates.
    CCorvaneContentRootNode(CFileItemStore* store, FileItem* item, FileSystem::CPackFile* pack,
                            CCorvaneDataManager* manager);
    ~CCorvaneContentRootNode() override;

    // Merges a second pack (the other factory pack) into the root's tree and sections.
    void addPack(FileSystem::CPackFile* pack);
    void populate() override;
    int32_t getKind() const override { return kKindRoot; }
    void dataManagerUpdated(CCorvaneDataManager* manager) override;

    bool isFactory() const { return m_factory; }
    bool hasSinglePresets() const { return m_hasSinglePresets; }
    bool hasBankPresets() const { return m_hasBankPresets; }

    // True when a file with that extension (any case) lies in the folder or below it.
    static bool folderHoldsExtension(const PackTreeNode* folder, const std::string& extension);

private:
    // Lists one folder of the pack (the top for an empty listedFolder) into the root itself.
    void addFolderEntries(CPackFolderIterator& iterator, const std::string& listedFolder, const char* const* extensions,
                          int extensionCount, int32_t mode, const std::string& firstWord);

    bool m_hasSamples = false;
    bool m_hasSinglePresets = false;
    bool m_hasBankPresets = false;
    bool m_factory = false;
    std::string m_packName; // the first pack's base name
    PackTreeNode m_ownTree;
};

} // namespace FileDB
