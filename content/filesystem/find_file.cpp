// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/find_file.h"

#include "framework/core/paths.h"

CFindFile::CFindFile(const char* folder, bool createFolder, uint32_t flags) : includeFlags(flags) {
    if (folder == nullptr) {
        pattern = "*";
        // Without a folder name there is nothing to create, so createFolder is ignored here.
        search.open(nullptr, false, static_cast<int32_t>(includeFlags));
        return;
    }
    std::string path = Core::fileSystemPath(folder);
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    pattern = path + "/*";
    // An empty folder after the cut is the root.
    search.open(path.empty() ? "/" : path.c_str(), createFolder, static_cast<int32_t>(includeFlags));
}

bool CFindFile::next(char* name, std::size_t nameSize) {
    return search.next(name, nameSize) != 0;
}

bool CFindFile::next(std::string& name) {
    char buffer[Core::kDirectoryEntrySize];
    if (!next(buffer, sizeof buffer)) {
        // Cleared so that the caller does not keep the previous entry's name after the walk ends.
        name.clear();
        return false;
    }
    name = buffer;
    return true;
}

void CFindFile::close() {
    search.close();
}
