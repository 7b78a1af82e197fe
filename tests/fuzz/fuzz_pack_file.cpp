// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a pack file: as a plain pack, then as the only pack of a content
// folder through the data manager, which merges its names into the folder tree; every folder of
// the tree is listed and every file opened and read. Nothing may read outside the file.
#include "content/filesystem/pack_file.h"
#include "content/packs/corvane_data_manager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void listFolder(PackTreeNode* root, const std::string& folder, int depth) {
    if (depth > 8) {
        return;
    }
    CPackFolderIterator iterator(root);
    iterator.openFolder(folder.empty() ? nullptr : folder.c_str());
    for (std::string name; iterator.next(name) != nullptr;) {
        if (!name.empty() && name.front() == '/') {
            listFolder(root, folder + name.substr(1) + "/", depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char folder[] = "/tmp/fuzz-pack-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 0;
    }
    const std::string path = std::string(folder) + "/content.fpk";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, out) == size;
        std::fclose(out);
        if (written) {
            FileSystem::CPackFile plain("");
            plain.open(path.c_str(), nullptr);
            plain.finalize();

            CCorvaneDataManager manager;
            manager.initialize(folder);
            listFolder(manager.getFolderTree(), "", 0);
            std::vector<std::string> names;
            for (PackListNode* node = manager.getOldestPack(); node != nullptr; node = node->newer) {
                for (PackEntry* entry = node->pack->getFirstEntry(); entry != nullptr && names.size() < 16;
                     entry = entry->next) {
                    names.push_back(entry->name);
                }
            }
            std::vector<uint8_t> buffer(4096);
            for (const std::string& name : names) {
                if (FileSystem::CDataFile* file = manager.openFile(name)) {
                    while (file->read(static_cast<int32_t>(buffer.size()), buffer.data()) > 0) {
                    }
                    manager.closeFile(file);
                }
            }
            manager.finalize();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
