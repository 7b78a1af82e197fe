// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/file_db.h"

#include "content/filedb/favorites.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/filedb/tag_file_db.h"

#include <algorithm>

namespace FileDB {

namespace {

// Turns a tree of folder nodes into the flat rows a list view shows, and edits the shared items
// behind those rows. load fills the root, rebuildRows walks the open nodes, and the row methods
// then work by index into the result. Rows hold bare pointers to nodes, items and names, so they
// must be rebuilt once the tree changes. The path search opens folders and rebuilds the rows
// itself. A changed flag is written to the item before the linked database rebuilds its list.
const std::string kNoName;
// Root items that carry one of these have a row of their own (content packs, sibling content).
constexpr int32_t kShownRootFlags = ITEM_PACK_SAMPLE | ITEM_PRESET | ITEM_PACK_PRESET | ITEM_TAMBRA;

// True when path begins with the folder key and the next character ends a path component.
bool isBelow(const std::string& path, const std::string& folder) {
    if (!path.starts_with(folder))
        return false;
    // A shared beginning is not enough: /home/me2/a.wav starts with /home/me, but the next
    // character is 2, so it is not below. The folder itself counts as below, and an empty folder
    // holds every path.
    return folder.empty() || folder.back() == '/' || path.size() == folder.size() || path[folder.size()] == '/';
}

} // namespace

std::string searchKey(const std::string& path) {
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    std::string collapsed;
    collapsed.reserve(key.size());
    for (const char c : key) {
        if (c == '/' && !collapsed.empty() && collapsed.back() == '/')
            continue;
        collapsed += c;
    }
    if (collapsed.size() > 1 && collapsed.back() == '/')
        collapsed.pop_back();
    return collapsed;
}

CFileDB::CFileDB(int32_t kind, CFileItemStore* store) : m_kind(kind), m_store(store) {
    Core::createCriticalSection(&m_lock);
}

CFileDB::~CFileDB() {
    // Rows point into the nodes, so they go before the tree; the lock goes last.
    m_rows.clear();
    m_root.reset();
    Core::deleteCriticalSection(&m_lock);
}

void CFileDB::load() {
    // The root is made once; a later load only populates it again. Other kinds must have set their
    // root by now, or nothing happens.
    if (m_kind == kKindFileSystem && !m_root) {
        FileItem* item = m_store->addPath("#FILESYSTEM#", ITEM_ROOT);
        m_root = std::make_unique<CFileSystemRootNode>(m_store, item, m_drives);
    }
    if (m_root)
        m_root->populate();
}

void CFileDB::setDriveSource(CFileSystemRootNode::DriveSource drives) {
    m_drives = std::move(drives);
    if (auto* root = dynamic_cast<CFileSystemRootNode*>(m_root.get()))
        root->setDriveSource(m_drives);
}

void CFileDB::rebuildRows() {
    m_rows.clear();
    if (m_root)
        flattenNode(m_root.get(), 0);
}

void CFileDB::collapseAll() {
    if (!m_root)
        return;
    m_root->collapseAll();
    // flattenNode stops at a closed node, so a closed root would leave the list without its
    // children.
    m_root->setExpanded(true);
}

int32_t CFileDB::findRowOfPath(const std::string& path) {
    if (!m_root)
        return -1;
    return searchTree(m_root.get(), searchKey(path));
}

void CFileDB::flattenNode(CNode* node, int32_t depth) {
    FileItem* item = node->getItem();
    const int32_t flags = item != nullptr ? item->flags : 0;
    if (node->getKind() != CNode::kKindRoot || (flags & kShownRootFlags) != 0)
        m_rows.push_back({item != nullptr ? &node->getShownName() : &kNoName, node, kRowNode, depth, item});
    if (!node->isExpanded())
        return;
    // Reached only for open nodes, so a rebuild does not list folders that stay closed.
    node->populate();
    for (const auto& child : node->getChildren())
        flattenNode(child.get(), depth + 1);
    for (FileItem* entry : node->getEntries())
        m_rows.push_back({&entry->name, node, kRowFile, depth + 1, entry});
}

int32_t CFileDB::revealEntry(CNode* node, const FileItem* item) {
    // Each ancestor must be open before the rebuild, or flattenNode stops above the node and the
    // item gets no row there.
    for (CNode* up = node; up != nullptr; up = up->getParent())
        up->setExpanded(true);
    {
        Core::CScopedLock lock(&m_lock);
        rebuildRows();
    }
    return findRowOfItem(item);
}

int32_t CFileDB::searchTree(CNode* node, const std::string& path) {
    bool ended = false;
    return searchBelow(node, path, ended);
}

int32_t CFileDB::searchBelow(CNode* node, const std::string& path, bool& ended) {
    node->populate();
    const std::string folder = searchKey(node->getPath());
    for (const FileItem* entry : node->getEntries()) {
        if (searchKey(entry->path) == path) {
            // The rows were rebuilt, and with them the tree: the search ends here either way.
            ended = true;
            return revealEntry(node, entry);
        }
    }
    std::vector<CNode*> candidates;
    if (!isBelow(path, folder)) {
        // A root's own path need not be a beginning of its children's paths, as with #FILESYSTEM#,
        // so a root tries every child while another node gives up.
        if (node->getKind() != CNode::kKindRoot)
            return -1;
        for (const auto& child : node->getChildren())
            candidates.push_back(child.get());
        // The nearest drive first: a file of the home folder opens under the home drive, not down
        // the whole tree of the root drive that also holds it.
        std::stable_sort(candidates.begin(), candidates.end(), [&](const CNode* a, const CNode* b) {
            const auto reach = [&](const CNode* n) {
                const std::string key = searchKey(n->getPath());
                // For /home/me/a.wav the drive / scores 1 and the drive /home/me scores 8, so the
                // second is tried first. A drive that does not hold the path scores 0 and comes
                // last, in its old order.
                return isBelow(path, key) ? key.size() : 0;
            };
            return reach(a) > reach(b);
        });
    } else {
        // With folder /home and path /home/me/a.wav, rest goes from /me/a.wav to me/a.wav to me,
        // the one child name worth descending into.
        std::string rest = path.substr(folder.size());
        if (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        rest = rest.substr(0, rest.find('/'));
        for (const auto& child : node->getChildren()) {
            if (child->getItemName() == rest)
                candidates.push_back(child.get());
        }
    }
    for (CNode* child : candidates) {
        const int32_t row = searchBelow(child, path, ended);
        // ended with a row of -1 means the file was found but got no row; going on would use
        // candidates that the rebuild may have freed.
        if (row >= 0 || ended)
            return row;
    }
    return -1;
}

CNode* CFileDB::getRowNode(int32_t i) const {
    return inRange(i) ? m_rows[i].node : nullptr;
}

int32_t CFileDB::findRowOfItem(const FileItem* item) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].item == item)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CFileDB::getRowType(int32_t i) const {
    return inRange(i) ? m_rows[i].type : kRowNode;
}

FileItem* CFileDB::getRowItem(int32_t i) const {
    return inRange(i) ? m_rows[i].item : nullptr;
}

int32_t CFileDB::getRowDepth(int32_t i) const {
    return inRange(i) ? m_rows[i].depth : 0;
}

const std::string& CFileDB::getRowName(int32_t i) const {
    return inRange(i) ? *m_rows[i].name : kNoName;
}

NodeColour CFileDB::getRowColour(int32_t i) const {
    NodeColour colour = kDefaultNodeColour;
    // A file row holds the node of its folder, so it takes that folder's colour.
    if (inRange(i))
        m_rows[i].node->getColour(&colour);
    return colour;
}

void CFileDB::getRowAncestors(int32_t i, std::vector<CNode*>& ancestors) const {
    std::vector<CNode*> found;
    if (inRange(i)) {
        // The walk begins at the row's own node: the folder itself for a folder row, the listing
        // folder for a file row.
        for (CNode* node = m_rows[i].node; node != nullptr; node = node->getParent()) {
            const int32_t flags = node->getItem() != nullptr ? node->getItem()->flags : 0;
            // A root flagged 0x440 (ITEM_ROOT with ITEM_PACK_SAMPLE) is kept as a folder; one with
            // 0x400 alone is left out.
            const bool plainRoot = (flags & ITEM_ROOT) != 0 && (flags & (ITEM_PACK_SAMPLE | ITEM_TAMBRA)) == 0;
            if ((flags & ITEM_FILE) == 0 && !plainRoot)
                found.push_back(node);
        }
    }
    ancestors.swap(found);
}

bool CFileDB::toggleRowExpanded(int32_t i) {
    if (!inRange(i) || m_rows[i].type != kRowNode)
        return false;
    CNode* node = m_rows[i].node;
    const bool open = !node->isExpanded();
    node->setExpanded(open);
    return open;
}

bool CFileDB::setRowExpanded(int32_t i, bool state) {
    if (!inRange(i) || m_rows[i].type != kRowNode)
        return true;
    CNode* node = m_rows[i].node;
    if (node->isExpanded() == state)
        return false;
    node->setExpanded(state);
    return true;
}

void CFileDB::collapseChildren(int32_t i, bool recursive, bool rebuild) {
    if (!inRange(i) || m_rows[i].type != kRowNode)
        return;
    for (const auto& child : m_rows[i].node->getChildren()) {
        if (recursive)
            child->collapseAll();
        // Without recursive, deeper nodes keep their state and show open again once the child is
        // reopened.
        child->setExpanded(false);
    }
    // Last, because the rebuild replaces the rows that i indexes.
    if (rebuild)
        rebuildRows();
}

bool CFileDB::hasRowFlag(int32_t i, int32_t flag) const {
    return inRange(i) && m_rows[i].item != nullptr && (m_rows[i].item->flags & flag) != 0;
}

bool CFileDB::changeRowFlag(int32_t i, int32_t flag, bool set) {
    if (!inRange(i) || m_rows[i].item == nullptr)
        return false;
    if (set)
        m_rows[i].item->flags |= flag;
    else
        m_rows[i].item->flags &= ~flag;
    return true;
}

void CFileDB::changeFavourite(int32_t i, bool set) {
    // The flag is changed first because the linked list is gathered from the items' flags. A row
    // without an item stops before the link.
    if (changeRowFlag(i, ITEM_FAVOURITE, set) && m_favouritesLink != nullptr)
        m_favouritesLink->rebuildFavouriteList();
}

void CFileDB::changeLibrary(int32_t i, bool set) {
    if (changeRowFlag(i, ITEM_LIBRARY, set) && m_libraryLink != nullptr)
        m_libraryLink->rebuildRoots();
}

void CFileDB::changeTagged(int32_t i, bool set) {
    if (changeRowFlag(i, ITEM_TAGGED, set) && m_tagLink != nullptr)
        m_tagLink->rebuildTaggedList();
}

void CFileDB::setRowFavourite(int32_t i) {
    changeFavourite(i, true);
}
void CFileDB::clearRowFavourite(int32_t i) {
    changeFavourite(i, false);
}
void CFileDB::setRowInLibrary(int32_t i) {
    changeLibrary(i, true);
}
void CFileDB::clearRowInLibrary(int32_t i) {
    changeLibrary(i, false);
}
void CFileDB::setRowTagged(int32_t i) {
    changeTagged(i, true);
}
void CFileDB::clearRowTagged(int32_t i) {
    changeTagged(i, false);
}

void CFileDB::clearAllTags() {
    if (m_rows.empty())
        return;
    for (const BrowserRow& row : m_rows) {
        if (row.item != nullptr)
            row.item->flags &= ~ITEM_TAGGED;
    }
    // One rebuild after the loop serves all rows.
    if (m_tagLink != nullptr)
        m_tagLink->rebuildTaggedList();
}

} // namespace FileDB
