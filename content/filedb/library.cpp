// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/library.h"

#include "content/filedb/file_item_store.h"
#include "content/filedb/stored_lists.h"
#include "content/filesystem/pack_file.h"
#include "content/packs/shared_data_manager.h"
#include "content/sibling/tambra_bridge.h"
#include "framework/core/paths.h"
#include "framework/core/string_lists.h"

#include <algorithm>
#include <strings.h>

namespace FileDB {

namespace {

constexpr const char* kPackMarker = "#CRVN#";
constexpr int32_t kContentRootFlags = ITEM_ROOT | ITEM_FOLDER;
constexpr int32_t kLibraryFolderFlags = ITEM_FOLDER | ITEM_LIBRARY;

// The comparison ignores case, so "Basic" and "PREMIUM" count as factory packs too.
bool isFactoryPackName(const std::string& baseName) {
    return strcasecmp(baseName.c_str(), "basic") == 0 || strcasecmp(baseName.c_str(), "premium") == 0;
}

} // namespace

bool compareNodeNames(const CNode& a, const CNode& b) {
    return naturalCompare(a.getItemName(), b.getItemName()) < 0;
}

// Only the pointer to the list is stored: the vector must outlive any populate call, and its owner
// may change the contents but must not move the vector itself.
CLibraryRootNote::CLibraryRootNote(CFileItemStore* store, FileItem* item, int32_t flagsToAdd,
                                   const std::vector<std::string>* roots)
    : CNode(nullptr, store, item), m_flagsToAdd(flagsToAdd), m_roots(roots) {
    m_expanded = true;
}

void CLibraryRootNote::populate() {
    setChildrenKeep(false);
    for (const std::string& root : *m_roots) {
        const std::string name = folderDisplayName(root);
        FileItem* item = getStore()->findOrAdd(name.c_str(), root.c_str(), m_flagsToAdd | ITEM_FOLDER);
        if (CNode* existing = findChildByItem(item))
            existing->setKeep(true);
        else
            addChild(new CLibraryNode(this, getStore(), item));
    }
    // The nodes are collected first because removeChild erases from the very vector this loop
    // walks. The test goes by exact path, whereas the keep marks go by item, so a child marked as
    // kept is still removed when its path is not in the list.
    std::vector<CNode*> gone;
    for (const auto& child : getChildren()) {
        if (std::find(m_roots->begin(), m_roots->end(), child->getPath()) == m_roots->end())
            gone.push_back(child.get());
    }
    for (CNode* child : gone)
        removeChild(child);
    deleteUnkept();
}

// Without a bridge the three forwarding methods do nothing, and the name vectors passed to the
// other two come back unchanged.
void CFileDB_Library::CBridgeContentLists::refreshContentLists() {
    if (bridge != nullptr)
        bridge->refreshContentLists();
}

void CFileDB_Library::CBridgeContentLists::getSampleNames(std::vector<std::string>& names) {
    if (bridge != nullptr)
        bridge->getSampleNames(names);
}

void CFileDB_Library::CBridgeContentLists::getPresetNames(std::vector<std::string>& names) {
    if (bridge != nullptr)
        bridge->getPresetNames(names);
}

CFileDB_Library::CFileDB_Library(CFileItemStore* store) : CFileDB(kKindLibrary, store) {
    setLibraryDB(this);
    ITambraBridge* bridge = getTambraBridge();
    // The choice is made once, here: load creates the sibling root only when this pointer is set,
    // so an instance that appears later is not picked up by this database.
    m_bridgeLists.bridge = bridge != nullptr && bridge->hasSiblingInstance() ? bridge : nullptr;
    addDataManagerUpdateListener(this);
}

CFileDB_Library::~CFileDB_Library() {
    // Unregistering comes first so that no manager update is delivered to a database that is being
    // taken apart. The rows are then cleared before the content and sibling nodes they were built
    // from are destroyed.
    removeDataManagerUpdateListener(this);
    saveList();
    clearRows();
    m_contentRoots.clear();
    m_siblingRoot.reset();
}

void CFileDB_Library::load() {
    std::vector<StoredListEntry> entries;
    // The list must be read before the root is populated below, since CLibraryRootNote takes its
    // folders from m_roots.
    readStoredList(kLibraryListFormat, getSettingsFolder(), entries);
    for (StoredListEntry& entry : entries)
        m_roots.push_back(std::move(entry.path));

    // The constructor already registered for manager updates, so dataManagerUpdated may have
    // filled the content roots before load runs; those are kept.
    if (m_contentRoots.empty()) {
        const DataManagerRef manager = g_dataManager.load();
        if (manager)
            m_contentRoots = buildContentRoots(manager.get());
    }
    if (!m_siblingRoot && m_bridgeLists.bridge != nullptr) {
        FileItem* item = getStore()->addPath("Tambra Content", ITEM_ROOT | ITEM_TAMBRA);
        m_siblingRoot = std::make_unique<CTambraContentRoot>(getStore(), item, &m_bridgeLists);
    }
    if (getRoot() == nullptr) {
        FileItem* item = getStore()->addPath("#Library#", ITEM_ROOT);
        auto* root = new CLibraryRootNote(getStore(), item, ITEM_LIBRARY, &m_roots);
        root->setName("Library");
        root->setColour(kDefaultNodeColour);
        setRoot(root);
        root->populate();
    }
    CFileDB::load();
    rebuildRows();
}

// Packs are visited from oldest to newest. The first factory pack creates the "Factory" root and
// later ones join it: "basic", "Strings" and "premium" give two roots, "Factory" with two packs
// and "Strings" with one. A null manager gives an empty list.
std::vector<std::unique_ptr<CCorvaneContentRootNode>> CFileDB_Library::buildContentRoots(CCorvaneDataManager* manager) {
    std::vector<std::unique_ptr<CCorvaneContentRootNode>> roots;
    if (manager == nullptr)
        return roots;
    CCorvaneContentRootNode* factory = nullptr;
    for (const PackListNode* node = manager->getOldestPack(); node != nullptr; node = node->newer) {
        if (node->pack == nullptr)
            continue;
        const std::string baseName = Core::pathBaseName(node->pack->getPath());
        const bool isFactory = isFactoryPackName(baseName);
        if (isFactory && factory != nullptr) {
            factory->addPack(node->pack);
            continue;
        }
        FileItem* item = getStore()->addPath(isFactory ? "Factory" : baseName.c_str(), kContentRootFlags);
        roots.push_back(std::make_unique<CCorvaneContentRootNode>(getStore(), item, node->pack, manager));
        // This pointer stays valid while the vector grows, because only the unique_ptrs move, not
        // the nodes they own.
        if (isFactory)
            factory = roots.back().get();
    }
    // Sorting waits until the merge is done. It places "Factory" by name like any other root, and
    // roots whose names compare equal stay in pack order.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return compareNodeNames(*a, *b); });
    return roots;
}

void CFileDB_Library::rebuildRows() {
    clearRows();
    for (const auto& root : m_contentRoots)
        flattenNode(root.get(), 0);
    if (m_siblingRoot)
        flattenNode(m_siblingRoot.get(), 0);
    if (getRoot() != nullptr)
        flattenNode(getRoot(), 0);
}

void CFileDB_Library::collapseAll() {
    CFileDB::collapseAll();
    if (m_siblingRoot)
        m_siblingRoot->collapseAll();
    for (const auto& root : m_contentRoots)
        root->collapseAll();
}

// The lookups run from the most specific to the most general, and each later one is tried only
// while no row has been found. The base class search comes last and takes whatever the content and
// sibling trees did not resolve.
int32_t CFileDB_Library::findRowOfPath(const std::string& path) {
    int32_t row = -1;
    const auto searchContent = [this](const std::string& key) {
        // A search that finds its entry rebuilds the rows, which may replace nothing here: the
        // content roots are only replaced by a data-manager update.
        for (const auto& root : m_contentRoots) {
            if (const int32_t found = searchTree(root.get(), searchKey(key)); found >= 0)
                return found;
        }
        return -1;
    };
    // Only the first two characters of the marker are compared, so any path starting with "#C" is
    // searched in the content roots.
    if (path.size() >= 2 && path.compare(0, 2, kPackMarker, 2) == 0)
        row = searchContent(path);
    // A path with neither a leading slash nor a marker is retried as pack content:
    // "Strings/Pad.wav" is looked up as "#CRVN#Strings/Pad.wav".
    if (row < 0 && !path.empty() && path[0] != '/' && path[0] != '#')
        row = searchContent(kPackMarker + path);
    if (row < 0 && path.size() >= 2 && path.compare(0, 2, "#T") == 0 && m_siblingRoot) {
        bool ended = false;
        row = findInSiblingTree(m_siblingRoot.get(), searchKey(path), ended);
    }
    if (row < 0)
        row = CFileDB::findRowOfPath(path);
    return row;
}

// Searches depth first and populates each node it visits, so entries can be found in folders that
// were never opened. The path must already have gone through searchKey. The ended flag tells
// "entry found, but no row for it" from "not here": once it is set, callers stop even if the row
// is negative.
int32_t CFileDB_Library::findInSiblingTree(CNode* node, const std::string& path, bool& ended) {
    node->populate();
    const std::string folder = searchKey(node->getPath());
    for (const FileItem* entry : node->getEntries()) {
        if (searchKey(entry->path) == path) {
            ended = true;
            return revealEntry(node, entry);
        }
    }
    std::vector<CNode*> candidates;
    // When the path lies below this folder, only children named like its next component are
    // followed: with folder "a" and path "a/b/c", the rest is "b/c" and the name looked for is
    // "b". Otherwise every child is tried.
    if (path.starts_with(folder)) {
        std::string rest = path.substr(folder.size());
        if (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        rest = rest.substr(0, rest.find('/'));
        for (const auto& child : node->getChildren()) {
            if (child->getItemName() == rest)
                candidates.push_back(child.get());
        }
    } else {
        for (const auto& child : node->getChildren())
            candidates.push_back(child.get());
    }
    for (CNode* child : candidates) {
        const int32_t row = findInSiblingTree(child, path, ended);
        if (row >= 0 || ended)
            return row;
    }
    return -1;
}

void CFileDB_Library::dataManagerUpdated(CCorvaneDataManager* manager) {
    // The rows go first, while the nodes they were built from still exist. A null manager leaves
    // the database without content roots.
    clearRows();
    std::vector<std::unique_ptr<CCorvaneContentRootNode>> fresh = buildContentRoots(manager);
    m_contentRoots.swap(fresh);
    fresh.clear(); // the old roots, which point into the old manager's packs
    rebuildRows();
}

void CFileDB_Library::saveList() {
    std::vector<StoredListEntry> entries;
    for (const std::string& root : m_roots)
        entries.push_back({root, 0});
    writeStoredList(kLibraryListFormat, getSettingsFolder(), entries);
}

void CFileDB_Library::rebuildRoots() {
    std::vector<FileItem*> items;
    getStore()->collect(items, kLibraryFolderFlags, ITEM_FOLDER | ITEM_FILE | ITEM_LIBRARY);
    std::vector<std::string> roots;
    for (const FileItem* item : items)
        roots.push_back(item->path);
    // Swapping replaces the contents but not the vector object, so the pointer held by the library
    // root node stays good. The list file is not written here; that is left to saveList.
    m_roots.swap(roots);
    rebuildRows();
}

} // namespace FileDB
