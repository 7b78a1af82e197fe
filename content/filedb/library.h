// SPDX-License-Identifier: GPL-3.0-or-later
// The library database: one root per installed content pack (the factory packs merged into
// "Factory"), the sibling instrument's content when it is hosted, then the folders the user
// added to the library, kept from one editor to the next in "LibList.dat" (written when the
// database is destroyed). It rebuilds its content roots when the shared data manager is rebuilt.
#pragma once

#include "content/filedb/corvane_content.h"
#include "content/filedb/file_db.h"
#include "content/filedb/tambra_content.h"
#include "content/packs/data_manager_reload.h"

#include <memory>
#include <string>
#include <vector>

class ITambraBridge;

namespace FileDB {

// One library folder, listed from disk like any folder.
class CLibraryNode : public CNode {
public:
    using CNode::CNode;
    std::string getPath() const override { return getItem() != nullptr ? getItem()->path : std::string(); }
    int32_t getKind() const override { return kKindEntry; }
};

// The root of the library folders, without a row of its own; always open.
class CLibraryRootNote : public CNode {
public:
    CLibraryRootNote(CFileItemStore* store, FileItem* item, int32_t flagsToAdd, const std::vector<std::string>* roots);

    // One node per library folder in list order; folders that stay keep their nodes.
    void populate() override;
    void setExpanded(bool) override { m_expanded = true; }
    int32_t getKind() const override { return kKindRoot; }

private:
    int32_t m_flagsToAdd;
    const std::vector<std::string>* m_roots;
};

class CFileDB_Library : public CFileDB, public IDataManagerUpdateListener {
public:
    // Takes the process-wide sibling bridge when it hosts an instance; registers for manager updates.
    explicit CFileDB_Library(CFileItemStore* store);
    // Writes the list file.
    ~CFileDB_Library() override;

    void load() override;
    void rebuildRows() override;
    void collapseAll() override;
    int32_t findRowOfPath(const std::string& path) override;
    void dataManagerUpdated(CCorvaneDataManager* manager) override;

    void saveList();
    // The library folders from the store's items, in store order; then the rows.
    void rebuildRoots();

    const std::vector<std::string>& getRoots() const { return m_roots; }
    const std::vector<std::unique_ptr<CCorvaneContentRootNode>>& getContentRoots() const { return m_contentRoots; }

private:
    class CBridgeContentLists : public ITambraContentLists {
    public:
        ITambraBridge* bridge = nullptr;
        void refreshContentLists() override;
        void getSampleNames(std::vector<std::string>& names) override;
        void getPresetNames(std::vector<std::string>& names) override;
    };

    std::vector<std::unique_ptr<CCorvaneContentRootNode>> buildContentRoots(CCorvaneDataManager* manager);
    int32_t findInSiblingTree(CNode* node, const std::string& path, bool& ended);

    std::vector<std::string> m_roots;
    CBridgeContentLists m_bridgeLists;
    std::vector<std::unique_ptr<CCorvaneContentRootNode>> m_contentRoots;
    std::unique_ptr<CTambraContentRoot> m_siblingRoot;
};

// True when a's item name sorts before b's in natural order.
bool compareNodeNames(const CNode& a, const CNode& b);

} // namespace FileDB
