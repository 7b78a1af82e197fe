// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/node.h"

#include "content/filedb/file_item_store.h"
#include "content/filesystem/find_file.h"
#include "framework/core/paths.h"
#include "framework/core/string_lists.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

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
    {".aifc", ITEM_FILE},
    {".PadPreset", ITEM_PRESET | ITEM_FILE},
    {".CorvaneBank", ITEM_PRESET | ITEM_FILE},
};

void replaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

std::string resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(Core::fileSystemPath(path).c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// True when the folder entry is a symbolic link to the listed folder itself or to a folder above
// it: opening it would show the same tree again below itself, without end. realFolder is the
// listed folder's resolved path, worked out on the first link met.
bool linksBackUp(const std::string& folder, const std::string& name, std::string& realFolder) {
    struct stat info {};
    if (lstat(Core::fileSystemPath(folder + name).c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    const std::string target = resolvedPath(folder + name);
    if (target.empty())
        return false;
    if (realFolder.empty())
        realFolder = resolvedPath(folder);
    return target == "/" || realFolder == target || realFolder.starts_with(target + "/");
}

} // namespace

std::string folderDisplayName(const std::string& path) {
    std::string text = Core::fileSystemPath(path);
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text.empty())
        return std::string(1, '/');
    return text.back() == ':' ? text : Core::pathBaseName(text);
}

CNode::CNode(CNode* parent, CFileItemStore* store, FileItem* item) : m_parent(parent), m_store(store), m_item(item) {}

CNode::~CNode() = default;

FileItem* CNode::addEntry(const char* path, bool allowDuplicate, int32_t flags) {
    FileItem* item = m_store->addPath(path, flags | ITEM_FILE);
    // A set beside the list keeps the duplicate test constant-time for folders of many files.
    if (!allowDuplicate && m_entrySet.count(item) != 0)
        return item;
    m_entries.push_back(item);
    m_entrySet.insert(item);
    return item;
}

void CNode::populate() {
    std::string folder = getPath();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    replaceChar(folder, '/', '\\');

    clearEntries();
    setChildrenKeep(false);
    // Only absolute folders are listed: a relative path (a content or sibling path, or one read
    // from a damaged list) would name a folder below whatever the current folder happens to be.
    if (folder[0] != '\\') {
        deleteUnkept();
        return;
    }
    CFindFile walk(folder.c_str(), false, 0);
    const bool atDepthLimit = getDepth() >= kMaxFolderDepth;
    std::string realFolder;
    std::string name;
    while (walk.next(name)) {
        // The folder path takes '\\' as its separator: a name holding one would stand for another
        // file in another folder, so it is not listed at all.
        if (name.find('\\') != std::string::npos)
            continue;
        if (!name.empty() && name[0] == '/') {
            // Skips "." and ".." and every folder whose name starts with a dot.
            if (name.size() > 1 && name[1] == '.')
                continue;
            if (atDepthLimit || linksBackUp(folder, name.substr(1), realFolder))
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
    // The walk gives the names in the disk's order; a person looks for a folder by its name. The
    // nodes themselves are kept, only their order changes.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const std::unique_ptr<CNode>& a, const std::unique_ptr<CNode>& b) {
                         return naturalCompare(a->getItemName(), b->getItemName()) < 0;
                     });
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

int32_t CNode::getDepth() const {
    int32_t depth = 0;
    for (const CNode* up = m_parent; up != nullptr; up = up->m_parent)
        ++depth;
    return depth;
}

void CNode::setName(const std::string& name) {
    if (m_item != nullptr)
        m_item->name = name;
}

const std::string& CNode::getShownName() const {
    static const std::string kNone;
    if (!m_shownName.empty())
        return m_shownName;
    return m_item != nullptr ? m_item->name : kNone;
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
    clearEntries();
}

void CNode::sortChildren(bool (*less)(const CNode& a, const CNode& b)) {
    // Insertion sort: it only ever compares neighbours, so any comparison keeps it in bounds.
    for (size_t i = 1; i < m_children.size(); ++i) {
        for (size_t j = i; j > 0 && less(*m_children[j], *m_children[j - 1]); --j)
            std::swap(m_children[j], m_children[j - 1]);
    }
}

void CNode::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const FileItem* a, const FileItem* b) { return naturalCompare(a->name, b->name) < 0; });
}

} // namespace FileDB
