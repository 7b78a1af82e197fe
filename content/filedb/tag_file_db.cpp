// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/tag_file_db.h"

#include "content/filedb/file_item_store.h"
#include "content/filedb/stored_lists.h"
#include "content/filedb/tag_root.h"

namespace FileDB {

CTagFileDB::CTagFileDB(CFileItemStore* store) : CFileDB(kKindTags, store) {
    setTagDB(this);
}

CTagFileDB::~CTagFileDB() {
    saveList();
}

void CTagFileDB::load() {
    readList();
    if (getRoot() == nullptr)
        setRoot(new CTagRootNode(&m_taggedPaths, getStore(), getStore()->addPath("#TAG#", ITEM_ROOT)));
    getRoot()->populate();
}

void CTagFileDB::readList() {
    std::vector<StoredListEntry> entries;
    readStoredList(kTagListFormat, getSettingsFolder(), entries);
    for (StoredListEntry& entry : entries)
        m_taggedPaths.push_back(std::move(entry.path));
}

void CTagFileDB::saveList() {
    std::vector<StoredListEntry> entries;
    for (const std::string& path : m_taggedPaths)
        entries.push_back({path, 0});
    writeStoredList(kTagListFormat, getSettingsFolder(), entries);
}

void CTagFileDB::rebuildTaggedList() {
    std::vector<FileItem*> items;
    getStore()->collect(items, ITEM_FILE | ITEM_TAGGED, ITEM_FOLDER | ITEM_FILE | ITEM_TAGGED);
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const FileItem* item : items)
        paths.push_back(item->path);
    m_taggedPaths.swap(paths);
    rebuildRows();
}

} // namespace FileDB
