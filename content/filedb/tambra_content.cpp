// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/tambra_content.h"

#include "content/filedb/file_item_store.h"
#include "framework/core/paths.h"

#include <algorithm>

namespace FileDB {

namespace {

constexpr const char* kPresetExtension = ".ksp";

std::string forwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

CTambraContentRoot::CTambraContentRoot(CFileItemStore* store, FileItem* item, ITambraContentLists* bridge)
    : CNode(nullptr, store, item), m_bridge(bridge) {
    setColour(kTambraContentColour);
}

void CTambraContentRoot::populate() {
    if (m_populated)
        return;
    m_populated = true;
    if (m_bridge != nullptr)
        m_bridge->refreshContentLists();

    std::vector<std::string> names;
    if (m_bridge != nullptr)
        m_bridge->getSampleNames(names);
    FileItem* samples = getStore()->findOrAdd("Samples", "#TMBR#ATK#", ITEM_FOLDER | ITEM_TAMBRA);
    addChild(new CTambraContentNode(this, getStore(), samples, "#atk/", CTambraContentNode::kBranch, ".wav", names));

    names.clear();
    if (m_bridge != nullptr)
        m_bridge->getPresetNames(names);
    FileItem* presets = getStore()->findOrAdd("Presets", "#TMBR#KCK#", ITEM_FOLDER | ITEM_TAMBRA);
    addChild(new CTambraContentNode(this, getStore(), presets, "#kck/", CTambraContentNode::kBranch, kPresetExtension,
                                    names));
}

CTambraContentNode::CTambraContentNode(CNode* parent, CFileItemStore* store, FileItem* item, const std::string& prefix,
                                       int32_t level, const std::string& extension, std::vector<std::string>& names)
    : CNode(parent, store, item), m_level(level), m_extension(extension), m_prefix(forwardSlashes(prefix)),
      m_entryFlags(extension == kPresetExtension ? ITEM_TAMBRA_PRESET : ITEM_TAMBRA_SAMPLE) {
    setColour(kTambraContentColour);
    buildFromNames(names);
}

void CTambraContentNode::buildFromNames(std::vector<std::string>& names) {
    if (m_level == kBranch)
        buildFolders(names);
    else
        buildEntries(names);
}

void CTambraContentNode::buildFolders(std::vector<std::string>& names) {
    clearEntries();
    size_t i = 0;
    while (i < names.size()) {
        const std::string name = forwardSlashes(names[i]);
        std::string folderName;
        if (const size_t at = name.find(m_prefix); at != std::string::npos) {
            folderName = name.substr(at + m_prefix.size());
            folderName = folderName.substr(0, folderName.find('/'));
        }
        const std::string folderPath = Core::pathFolder(name);
        FileItem* item =
            getStore()->findOrAdd(folderName.c_str(), folderPath.c_str(), m_entryFlags | ITEM_FOLDER | ITEM_TAMBRA);
        if (findChildByItem(item) != nullptr) {
            ++i;
            continue;
        }
        const std::string childPrefix = "/" + folderName + "/";
        addChild(new CTambraContentNode(this, getStore(), item, childPrefix, kFolder, m_extension, names));
        // Names placed in that folder go, so later names of it make no second folder node.
        std::erase_if(names,
                      [&](const std::string& n) { return forwardSlashes(n).find(childPrefix) != std::string::npos; });
        i = 0;
    }
}

void CTambraContentNode::buildEntries(const std::vector<std::string>& names) {
    const std::string itemPath = forwardSlashes(getPath());
    clearEntries();
    for (const std::string& original : names) {
        // Matched with forward slashes; the entry keeps the name the sibling renders it by.
        if (itemPath.empty() || forwardSlashes(original).find(itemPath) != std::string::npos)
            addEntry(original.c_str(), false, m_entryFlags);
    }
    sortEntries();
}

} // namespace FileDB
