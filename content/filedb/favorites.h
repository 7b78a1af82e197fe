// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites database: the folders the user marked as favourites, side by side under a root
// without a row of its own, each an openable folder listed from disk or, for folders of the
// installed content, from the content packs. "FavList.dat" keeps the list from one editor to the
// next; it is written when the database is destroyed. The favourite flag is ITEM_FAVOURITE on
// the shared items; the list follows the items whenever a database changes a favourite.
#pragma once

#include "content/filedb/file_db.h"
#include "content/filedb/stored_lists.h"

#include <memory>
#include <string>
#include <vector>

namespace FileDB {

using FavouriteEntry = StoredListEntry;

// A favourite folder and every folder below one.
class CFavoritesNode : public CNode {
public:
    // contentLocation: the content folder, below which only pad-preset folders are listed.
    CFavoritesNode(CNode* parent, CFileItemStore* store, FileItem* item,
                   std::shared_ptr<const std::string> contentLocation);

    FileItem* addEntry(const char* path, bool allowDuplicate, int32_t flags) override;
    // From the content packs for content folders, nothing for sibling content, else from disk.
    void populate() override;
    int32_t getKind() const override { return kKindEntry; }
    bool acceptFolder(const char* path, FileItem* item) const override;
    CNode* createChild(CNode* parent, CFileItemStore* store, FileItem* item) const override;
    void populateFromPack();

private:
    std::shared_ptr<const std::string> m_contentLocation;
};

class CFavoritesRootNode : public CNode {
public:
    CFavoritesRootNode(CFileItemStore* store, FileItem* item, int32_t flagsToAdd,
                       const std::vector<FavouriteEntry>* favourites,
                       std::shared_ptr<const std::string> contentLocation);

    // One node per favourite, ordered by path; favourites that stay keep their nodes.
    void populate() override;
    void setExpanded(bool) override { m_expanded = true; }
    int32_t getKind() const override { return kKindRoot; }

private:
    int32_t m_flagsToAdd;
    const std::vector<FavouriteEntry>* m_favourites;
    std::shared_ptr<const std::string> m_contentLocation;
};

class CFavoriteFileDB : public CFileDB {
public:
    explicit CFavoriteFileDB(CFileItemStore* store);
    // Writes the list file.
    ~CFavoriteFileDB() override;

    void load() override;
    void readList();
    void saveList();
    // The list from the store's favourite folders, in store order; then the rows.
    void rebuildFavouriteList();
    // The content folder ('/' separators); read from the preferences at load when not set.
    void setContentLocation(const std::string& folder);

    const std::vector<FavouriteEntry>& getFavourites() const { return m_favourites; }

private:
    std::vector<FavouriteEntry> m_favourites;
    std::shared_ptr<const std::string> m_contentLocation;
};

// True when a's path sorts before b's by compareTextPrefix (a path's beginning equals the path).
bool compareNodePaths(const CNode& a, const CNode& b);

} // namespace FileDB
