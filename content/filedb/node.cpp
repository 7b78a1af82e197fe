// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/node.h"

#include "content/filedb/file_item_store.h"
#include "content/filesystem/find_file.h"
#include "framework/core/paths.h"
#include "framework/core/string_lists.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace FileDB {

namespace {

struct NodeExtension {
    const char* extension;
    int32_t flags;
};
constexpr NodeExtension kNodeExtensions[] = {
    {".wav", ITEM_FILE},
    {".aif", ITEM_FILE},
    {".aiff", ITEM_FILE},
    {".PadPreset", ITEM_PRESET | ITEM_FILE},
    {".CorvaneBank", ITEM_PRESET | ITEM_FILE},
};

void replaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

} // namespace

CNode::CNode(CNode* parent, CFileItemStore* store, FileItem* item) : m_parent(parent), m_store(store), m_item(item) {}

CNode::~CNode() = default;

FileItem* CNode::addEntry(const char* path, bool allowDuplicate, int32_t flags) {
    FileItem* item = m_store->addPath(path, flags | ITEM_FILE);
    if (!allowDuplicate) {
        for (FileItem* entry : m_entries) {
            if (entry == item)
                return entry;
        }
    }
    m_entries.push_back(item);
    return item;
}

void CNode::populate() {
    std::string folder = getPath();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    replaceChar(folder, '/', '\\');

    CFindFile walk(folder.c_str(), false, 0);
    clearEntries();
    setChildrenKeep(false);
    std::string name;
    while (walk.next(name)) {
        if (!name.empty() && name[0] == '/') {
            // Skips "." and ".." and every folder whose name starts with a dot.
            if (name.size() > 1 && name[1] == '.')
                continue;
            std::string path = folder + name.substr(1);
            replaceChar(path, '\\', '/');
            if (path.back() != '/')
                path += '/';
            FileItem* item = m_store->findOrAdd(name.substr(1).c_str(), path.c_str(), ITEM_FOLDER);
            if (!acceptFolder(path.c_str(), item))
                continue;
            if (CNode* existing = findChildByItem(item)) {
                existing->setKeep(true);
            } else {
                CNode* child = createChild(this, m_store, item);
                child->setColour(m_colour);
                addChild(child);
            }
            continue;
        }
        int32_t flags = 0;
        if (acceptFile(name.c_str(), &flags))
            addEntry((folder + name).c_str(), false, flags);
    }
    walk.close();
    sortEntries();
    deleteUnkept();
}

void CNode::setChildrenKeep(bool keep) {
    for (const auto& child : m_children)
        child->setKeep(keep);
}

void CNode::deleteUnkept() {
    std::erase_if(m_children, [](const std::unique_ptr<CNode>& child) { return !child->isKept(); });
}

std::string CNode::getPath() const {
    return m_item != nullptr ? m_item->path : std::string();
}

bool CNode::acceptFile(const char* name, int32_t* flags) const {
    const std::string extension = Core::pathExtension(name != nullptr ? name : "");
    for (const NodeExtension& row : kNodeExtensions) {
        if (strcasecmp(extension.c_str(), row.extension) == 0) {
            *flags = row.flags;
            return true;
        }
    }
    return false;
}

bool CNode::acceptFolder(const char*, FileItem*) const {
    return true;
}

CNode* CNode::createChild(CNode* parent, CFileItemStore* store, FileItem* item) const {
    return new CNode(parent, store, item);
}

void CNode::addChild(CNode* child) {
    if (child == nullptr)
        return;
    if (child->m_item != nullptr && m_item != nullptr)
        child->m_item->flags |= m_item->flags & ~kUninheritedFlags;
    m_children.emplace_back(child);
}

CNode* CNode::findChildByItem(const FileItem* item) const {
    if (item == nullptr)
        return nullptr;
    for (const auto& child : m_children) {
        if (child->m_item != nullptr && child->m_item->hasId(item->id))
            return child.get();
    }
    return nullptr;
}

void CNode::removeChild(CNode* node) {
    if (node == nullptr || node->m_item == nullptr)
        return;
    const auto found = std::find_if(m_children.begin(), m_children.end(), [node](const std::unique_ptr<CNode>& c) {
        return c->m_item != nullptr && c->m_item->hasId(node->m_item->id);
    });
    if (found != m_children.end())
        m_children.erase(found);
}

std::string CNode::getItemName() const {
    return m_item != nullptr ? m_item->name : std::string();
}

void CNode::collapseAll() {
    for (const auto& child : m_children)
        child->collapseAll();
    setExpanded(false);
}

void CNode::clearAll() {
    m_children.clear();
    m_entries.clear();
}

void CNode::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const FileItem* a, const FileItem* b) { return naturalCompare(a->name, b->name) < 0; });
}

} // namespace FileDB
