// SPDX-License-Identifier: GPL-3.0-or-later
// The tagged-files database: every file the user tagged anywhere in the browser, as one flat
// list under a root without a row of its own, kept from one editor to the next in "TagList.dat".
// The tag itself is ITEM_TAGGED on the shared items; the list follows the items whenever a
// database changes a tag. The list file is written when the database is destroyed.
#pragma once

#include "content/filedb/file_db.h"

#include <string>
#include <vector>

namespace FileDB {

class CTagFileDB : public CFileDB {
public:
    explicit CTagFileDB(CFileItemStore* store);
    // Writes the list file.
    ~CTagFileDB() override;

    // Appends the stored paths to the list, makes the root when there is none and populates it.
    void load() override;
    void readList();
    void saveList();
    // The list from the store's tagged files, in store order; then the rows.
    void rebuildTaggedList();

private:
    std::vector<std::string> m_taggedPaths;
};

} // namespace FileDB
