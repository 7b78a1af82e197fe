// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/tag_root.h"

#include "framework/core/paths.h"

#include <strings.h>

namespace FileDB {

namespace {

constexpr const char* kPresetExtensions[] = {".padPreset", ".corvaneBank"};

int32_t tagFlagsOf(const std::string& path) {
    const std::string extension = Core::pathExtension(path);
    for (const char* preset : kPresetExtensions) {
        if (strcasecmp(extension.c_str(), preset) == 0)
            return ITEM_TAGGED | ITEM_PRESET;
    }
    return ITEM_TAGGED;
}

} // namespace

CTagRootNode::CTagRootNode(const std::vector<std::string>* taggedPaths, CFileItemStore* store, FileItem* item)
    : CNode(nullptr, store, item), m_taggedPaths(taggedPaths) {
    m_expanded = true;
}

void CTagRootNode::populate() {
    clearAll();
    if (m_taggedPaths == nullptr)
        return;
    for (const std::string& path : *m_taggedPaths)
        addEntry(path.c_str(), true, tagFlagsOf(path));
}

} // namespace FileDB
