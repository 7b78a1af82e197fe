// SPDX-License-Identifier: GPL-3.0-or-later
// The product's data manager: every pack of the content folder is a content pack, their paths
// are merged into one folder tree for the browsers, and single files open as block-compressed
// files. After initialize the packs and the tree are only read, so files may be opened and read
// on several threads at once; each file has its own handle on its pack.
#pragma once

#include "content/filesystem/compress_file.h"
#include "content/filesystem/data_manager.h"
#include "content/packs/pack_tree.h"

#include <cstdint>
#include <string_view>

class CCorvaneDataManager : public FileSystem::CDataManager {
public:
    CCorvaneDataManager();
    ~CCorvaneDataManager() override;

    // Makes a content pack when pack is null; on success stamps the node and merges the pack's
    // names into the folder tree.
    FileSystem::CResult addPackFile(const char* fileName, FileSystem::CPackFile* pack) override;

    // The file of a pack path (either separator, ASCII letter case ignored); the first pack added
    // that holds it wins. Null when no pack does. Hand it back with closeFile.
    FileSystem::CDataFile* openFile(std::string_view path);
    FileSystem::CResult closeFile(FileSystem::CDataFile* file);
    // The stamp of the pack the file was opened from.
    int32_t getFileStamp(FileSystem::CDataFile* file) const;

    PackTreeNode* getFolderTree() { return &folderTree; }

private:
    PackTreeNode folderTree;
};
