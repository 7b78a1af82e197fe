// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/favorites.h"

#include "content/filedb/file_item_store.h"
#include "content/packs/content_location.h"
#include "content/packs/pack_tree.h"
#include "content/packs/shared_data_manager.h"
#include "framework/core/paths.h"
#include "framework/core/string_lists.h"

#include <algorithm>

namespace FileDB {

namespace {

// Keeps the user's favourite folders and shows them as browser trees. The database reads the
// stored list, and its root turns the entries into folder nodes; such a node then lists its
// content from the disk or from the installed packs' folder tree, depending on its item's flags.
// The root reads the database's own list through a pointer, so changes to the list show at the
// next populate. Pack folders are stored with the pack marker but shown and looked up without it,
// so the marker is taken off on the way in and put back when the list is rebuilt.
constexpr const char* kPackMarker = "#CRVN#";
constexpr size_t kPackMarkerLength = 6;
// The folder name by which a favourite names the top of the installed content.
constexpr const char* kContentTopFolder = "Corvane Sample Content/";

struct FlagColour {
    int32_t flag;
    NodeColour colour;
};
// When several flags apply, the later row wins.
constexpr FlagColour kFavouriteColours[] = {
    {ITEM_TAMBRA, {122, 138, 176, 255}},
    {ITEM_PACK_SAMPLE, kPackSampleColour},
    {ITEM_PRESET, kPackPresetColour},
};

// A null item gets the default colour. An item with both ITEM_PACK_SAMPLE and ITEM_PRESET gets the
// preset colour, as that row comes later.
NodeColour colourOf(const FileItem* item) {
    NodeColour colour = kDefaultNodeColour;
    for (const FlagColour& row : kFavouriteColours) {
        if (item != nullptr && (item->flags & row.flag) != 0)
            colour = row.colour;
    }
    return colour;
}

bool hasPackMarker(const std::string& path) {
    return path.compare(0, kPackMarkerLength, kPackMarker) == 0;
}

// A stored favourite path as the root's node shows it: the pack marker taken off.
std::string withoutPackMarker(const std::string& path) {
    // "#CRVN#Drums/" becomes "Drums/". The second character tells the marker from other '#' paths
    // such as "#FAVORITES#", and a path that is nothing but the marker is returned unchanged.
    if (path.size() > kPackMarkerLength && path[0] == '#' && path[1] == kPackMarker[1])
        return path.substr(kPackMarkerLength);
    return path;
}

std::string forwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string withoutTrailingSlash(std::string text) {
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

// Orders the root's folders by path, not by the name shown.
bool compareNodePaths(const CNode& a, const CNode& b) {
    return compareTextPrefix(a.getPath().c_str(), b.getPath().c_str()) < 0;
}

CFavoritesNode::CFavoritesNode(CNode* parent, CFileItemStore* store, FileItem* item,
                               std::shared_ptr<const std::string> contentLocation)
    : CNode(parent, store, item), m_contentLocation(std::move(contentLocation)) {}

// A ".padPreset" file that comes without pack or preset flags gets both here, and the whole node
// takes the preset colour. Entries from populateFromPack already carry ITEM_PACK_SAMPLE and pass
// through unchanged.
FileItem* CFavoritesNode::addEntry(const char* path, bool allowDuplicate, int32_t flags) {
    if ((flags & (ITEM_PACK_SAMPLE | ITEM_PRESET)) == 0 &&
        Core::pathExtension(path != nullptr ? path : "") == ".padPreset") {
        setColour(kPackPresetColour);
        flags |= ITEM_PACK_SAMPLE | ITEM_PRESET;
    }
    return CNode::addEntry(path, allowDuplicate, flags);
}

// Chooses the source by the item's flags. Without pack flags the disk is listed, except for an
// ITEM_TAMBRA item, which is left with no entries.
void CFavoritesNode::populate() {
    clearEntries();
    const int32_t flags = getItem() != nullptr ? getItem()->flags : 0;
    const auto has = [flags](int32_t mask) { return (flags & mask) != 0; };
    if (has(ITEM_PACK_SAMPLE | ITEM_PACK_PRESET)) {
        const std::string path = getPath();
        // One of the two pack flags is set at this point, so the test fails in a single case:
        // ITEM_PACK_SAMPLE together with ITEM_PRESET, no ITEM_PACK_PRESET, and a path that does
        // not start with '#'. That is a preset folder on disk.
        const bool fromPack = (!path.empty() && path[0] == '#') || (has(ITEM_ROOT) && !has(ITEM_PRESET)) ||
                              (has(ITEM_FOLDER | ITEM_PACK_SAMPLE) && !has(ITEM_PRESET)) || has(ITEM_PACK_PRESET);
        if (fromPack)
            populateFromPack();
        else
            CNode::populate();
    } else if (!has(ITEM_TAMBRA)) {
        CNode::populate();
    }
}

void CFavoritesNode::populateFromPack() {
    // Loaded once, so the whole listing uses one manager even if g_dataManager changes meanwhile.
    // Without a manager the existing children stay.
    const DataManagerRef manager = g_dataManager.load();
    if (!manager)
        return;
    std::string folder = withoutPackMarker(getPath());
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    CPackFolderIterator iterator(manager->getFolderTree());
    // The slash added above lets this match with or without one in the stored path. Clearing
    // folder makes the paths below relative to the top, so a child becomes "Drums/" and not
    // "Corvane Sample Content/Drums/".
    if (folder == kContentTopFolder) {
        iterator.openFolder(nullptr);
        folder.clear();
    } else {
        iterator.openFolder(folder.c_str());
    }
    setChildrenKeep(false);
    std::string name;
    while (iterator.next(name) != nullptr) {
        if (!name.empty() && name[0] == '/') {
            const std::string folderName = name.substr(1);
            if (folderName.empty() || folderName[0] == '.')
                continue;
            std::string path = forwardSlashes(folder + folderName);
            if (path.back() != '/')
                path += '/';
            // ITEM_PACK_SAMPLE sends the child's own populate to the pack tree as well, since its
            // path has no marker to show where it belongs.
            FileItem* item = getStore()->findOrAdd(folderName.c_str(), path.c_str(), ITEM_FOLDER | ITEM_PACK_SAMPLE);
            if (!acceptFolder(path.c_str(), item))
                continue;
            if (CNode* existing = findChildByItem(item)) {
                existing->setKeep(true);
            } else {
                auto* child = new CFavoritesNode(this, getStore(), item, m_contentLocation);
                NodeColour colour;
                getColour(&colour);
                child->setColour(colour);
                addChild(child);
            }
            continue;
        }
        int32_t flags = 0;
        // Files get the marker and folders do not: in "Drums/", "a.wav" is entered as
        // "#CRVN#Drums/a.wav".
        if (acceptFile(name.c_str(), &flags))
            addEntry((kPackMarker + folder + name).c_str(), false, flags | ITEM_PACK_SAMPLE);
    }
    deleteUnkept();
    sortEntries();
}

// Folders outside the content location are accepted. One inside needs "Pad" in its path from where
// the location starts: with "D:/Content", "D:/Content/Drums/" is refused and "D:/Content/Pad
// Presets Bank/" accepted. With no location set, everything passes.
bool CFavoritesNode::acceptFolder(const char* path, FileItem*) const {
    if (m_contentLocation == nullptr || m_contentLocation->empty() || path == nullptr)
        return true;
    const std::string text = path;
    const size_t at = text.find(*m_contentLocation);
    return at == std::string::npos || text.find("Pad", at) != std::string::npos;
}

CNode* CFavoritesNode::createChild(CNode* parent, CFileItemStore* store, FileItem* item) const {
    auto* child = new CFavoritesNode(parent, store, item, m_contentLocation);
    child->setColour(colourOf(item));
    return child;
}

// The list is not copied, so it must outlive this node.
CFavoritesRootNode::CFavoritesRootNode(CFileItemStore* store, FileItem* item, int32_t flagsToAdd,
                                       const std::vector<FavouriteEntry>* favourites,
                                       std::shared_ptr<const std::string> contentLocation)
    : CNode(nullptr, store, item), m_flagsToAdd(flagsToAdd), m_favourites(favourites),
      m_contentLocation(std::move(contentLocation)) {
    m_expanded = true;
}

void CFavoritesRootNode::populate() {
    setChildrenKeep(false);
    std::vector<std::string> listed;
    for (const FavouriteEntry& entry : *m_favourites) {
        std::string path = entry.path;
        int32_t type = entry.type;
        std::string name = folderDisplayName(path);
        // "#CRVN#Drums/Kicks/" gives the path "Drums/Kicks/" and the name "Kicks". The added flag
        // replaces the marker as the sign that the folder belongs to a pack.
        if (path.size() > kPackMarkerLength && path[0] == '#' && path[1] == kPackMarker[1]) {
            path = path.substr(kPackMarkerLength);
            name = Core::pathBaseName(withoutTrailingSlash(path));
            type |= ITEM_PACK_SAMPLE;
        }
        // Holds the path without its marker, the form in which the children are compared below.
        listed.push_back(path);
        FileItem* item = getStore()->findOrAdd(name.c_str(), path.c_str(), m_flagsToAdd | ITEM_FOLDER | type);
        if (CNode* existing = findChildByItem(item)) {
            existing->setKeep(true);
        } else {
            auto* child = new CFavoritesNode(this, getStore(), item, m_contentLocation);
            child->setColour(colourOf(item));
            addChild(child);
        }
    }
    // Collected first and removed afterwards, because removeChild changes the list this loop
    // walks.
    std::vector<CNode*> gone;
    for (const auto& child : getChildren()) {
        if (std::find(listed.begin(), listed.end(), child->getPath()) == listed.end())
            gone.push_back(child.get());
    }
    for (CNode* child : gone)
        removeChild(child);
    sortChildren(compareNodePaths);
    deleteUnkept();
}

CFavoriteFileDB::CFavoriteFileDB(CFileItemStore* store) : CFileDB(kKindFavourites, store) {
    setFavouritesDB(this);
}

// Changes to the list that were not saved before are written here.
CFavoriteFileDB::~CFavoriteFileDB() {
    saveList();
}

// Makes a new string instead of changing the shared one, so nodes that already exist keep the old
// location.
void CFavoriteFileDB::setContentLocation(const std::string& folder) {
    m_contentLocation = std::make_shared<const std::string>(folder);
}

// May be called again: the list is read anew, while the root is made once and sees the new list
// through its pointer. The location has to be set before the root is made, because the root takes
// its own copy of the shared pointer.
void CFavoriteFileDB::load() {
    readList();
    if (getRoot() == nullptr) {
        if (!m_contentLocation)
            setContentLocation(readContentLocation(false));
        FileItem* item = getStore()->addPath("#FAVORITES#", ITEM_ROOT);
        setRoot(new CFavoritesRootNode(getStore(), item, ITEM_ROOT | ITEM_FAVOURITE, &m_favourites, m_contentLocation));
    }
    CFileDB::load();
}

void CFavoriteFileDB::readList() {
    readStoredList(kFavouriteListFormat, getSettingsFolder(), m_favourites);
}

void CFavoriteFileDB::saveList() {
    writeStoredList(kFavouriteListFormat, getSettingsFolder(), m_favourites);
}

void CFavoriteFileDB::rebuildFavouriteList() {
    std::vector<FileItem*> items;
    getStore()->collect(items, ITEM_FOLDER | ITEM_FAVOURITE, ITEM_FOLDER | ITEM_FILE | ITEM_FAVOURITE);
    std::vector<FavouriteEntry> favourites;
    for (const FileItem* item : items) {
        FavouriteEntry entry{item->path, item->flags};
        // Folders of the content-pack tree already carry the marker; a second one would name a
        // folder no pack holds.
        const bool packSamples = (item->flags & ITEM_PACK_SAMPLE) != 0 && (item->flags & ITEM_PRESET) == 0;
        // A pack folder "Drums/" is stored as "#CRVN#Drums/", which the root's populate strips
        // again. Folders flagged ITEM_PRESET keep their path as it is.
        if (packSamples && !hasPackMarker(entry.path))
            entry.path = kPackMarker + entry.path;
        favourites.push_back(std::move(entry));
    }
    // The new list is built aside and swapped in, so m_favourites stays the same object and the
    // root's pointer remains valid. The rows are rebuilt after that, from the new content.
    m_favourites.swap(favourites);
    rebuildRows();
}

} // namespace FileDB
