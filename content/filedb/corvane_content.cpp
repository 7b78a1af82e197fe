// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/corvane_content.h"

#include "content/filedb/file_item_store.h"
#include "content/filesystem/pack_file.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <strings.h>

namespace FileDB {

namespace {

// Builds the browser tree of an installed content pack from the pack's entry table. The root adds
// the table's entries to its own folder tree, notes which kinds of content it saw and lists the
// sample and preset sections; the child nodes list their folders from that same tree. Paths carry
// the pack marker for the item store and lose it for tree lookups. A listing clears the keep marks
// of the children, marks or adds what it finds, then deletes the unkept. The nodes must be gone
// before the tree is freed.
constexpr const char* kPackMarker = "#CRVN#";
constexpr size_t kPackMarkerLength = 6;
constexpr const char* kSampleExtensions[] = {".wav"};
constexpr const char* kPresetExtensions[] = {".padPreset", ".CorvaneBank"};
constexpr const char* kFactoryPackNames[] = {"Basic", "Premium"};
constexpr const char* kFactoryRootName = "Factory";
constexpr const char* kBankFolder = "Pad Presets Bank";
constexpr const char* kSingleFolder = "Pad Presets Single";
// A file the factory content carries as a hint: listed as a notice, never loaded.
constexpr const char* kNoticeFile = "remember to activate multi outputs!.wav";

// The wanted extensions include their dot, and case is ignored, so "Kick.WAV" matches ".wav".
bool hasExtension(const std::string& name, const char* const* extensions, int count) {
    const std::string extension = Core::pathExtension(name);
    return std::any_of(extensions, extensions + count,
                       [&](const char* wanted) { return strcasecmp(extension.c_str(), wanted) == 0; });
}

bool isFactoryPack(const std::string& baseName) {
    return std::any_of(std::begin(kFactoryPackNames), std::end(kFactoryPackNames),
                       [&](const char* name) { return strcasecmp(baseName.c_str(), name) == 0; });
}

// A pack's own folder inside one of the preset folders: "<folder>/<pack name>/".
std::string packPresetFolder(const char* folder, const std::string& packName) {
    std::string path(folder);
    path += '/';
    path += packName;
    path += '/';
    return path;
}

NodeColour colourOfMode(int32_t mode) {
    return mode == CCorvaneNode::kModeSamples ? kPackSampleColour : kPackPresetColour;
}

// These flags go on file entries: mode 0 gives a pack sample, and both preset modes give the same
// pair of preset flags.
int32_t entryFlagsOfMode(int32_t mode) {
    return mode == CCorvaneNode::kModeSamples ? ITEM_PACK_SAMPLE : ITEM_PRESET | ITEM_PACK_PRESET;
}

} // namespace

// The colour set here is a starting value; the code that creates a node sets its mode and colour
// afterwards.
CCorvaneNode::CCorvaneNode(CNode* parent, CFileItemStore* store, FileItem* item, int32_t mode,
                           CCorvaneDataManager* manager, PackTreeNode* folderTree)
    : CNode(parent, store, item), m_mode(mode), m_manager(manager), m_folderTree(folderTree) {
    setColour(kPackSampleColour);
}

void CCorvaneNode::setMode(int32_t mode) {
    m_mode = mode;
    setContentMode(mode);
}

// Without a manager or a tree the node keeps what it listed before.
void CCorvaneNode::populate() {
    if (m_manager == nullptr || m_folderTree == nullptr)
        return;
    std::string folder = getPath();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // The tree knows folders without the marker: "#CRVN#Drums/Kicks" becomes folder
    // "#CRVN#Drums/Kicks/" and is looked up as "Drums/Kicks/". The marked form stays in folder,
    // because the paths of children and entries are built from it.
    const std::string packFolder =
        folder.compare(0, kPackMarkerLength, kPackMarker) == 0 ? folder.substr(kPackMarkerLength) : folder;
    CPackFolderIterator iterator(m_folderTree);
    // A path that is just the marker, or empty, ends up as "/" here and opens the top of the tree.
    iterator.openFolder(packFolder == "/" ? nullptr : packFolder.c_str());
    clearEntries();
    setChildrenKeep(false);
    NodeColour colour;
    getColour(&colour);
    std::string name;
    while (iterator.next(name) != nullptr) {
        // The iterator gives sub-folders with a leading '/', which tells them from files; "/."
        // names are skipped.
        if (!name.empty() && name[0] == '/') {
            if (name.size() > 1 && name[1] == '.')
                continue;
            const std::string folderName = name.substr(1);
            std::string path = folder + folderName;
            std::replace(path.begin(), path.end(), '\\', '/');
            if (path.back() != '/')
                path += '/';
            FileItem* item = getStore()->findOrAdd(folderName.c_str(), path.c_str(), ITEM_FOLDER);
            if (!acceptFolder(path.c_str(), item))
                continue;
            // A child that is already there is reused, so its own state survives a new listing.
            if (CNode* existing = findChildByItem(item)) {
                existing->setKeep(true);
            } else {
                // createChild makes a sample node, so the mode and colour of this node are handed
                // down by hand; otherwise a preset folder's sub-folders would list ".wav" files.
                // The cast relies on createChild returning a CCorvaneNode.
                auto* child = static_cast<CCorvaneNode*>(createChild(this, getStore(), item));
                child->setMode(m_mode);
                child->setColour(colour);
                addChild(child);
            }
            continue;
        }
        int32_t flags = 0;
        if (acceptFile(name.c_str(), &flags))
            addEntry((folder + name).c_str(), false, entryFlagsOfMode(m_mode));
    }
    sortEntries();
    deleteUnkept();
}

bool CCorvaneNode::acceptFile(const char* name, int32_t*) const {
    const std::string text = name != nullptr ? name : "";
    if (m_mode == kModeSamples)
        return hasExtension(text, kSampleExtensions, 1);
    // Both preset modes are above 0 and take the same extensions; a negative mode accepts nothing.
    if (m_mode > 0)
        return hasExtension(text, kPresetExtensions, 2);
    return false;
}

CNode* CCorvaneNode::createChild(CNode* parent, CFileItemStore* store, FileItem* item) const {
    return new CCorvaneNode(parent, store, item, kModeSamples, m_manager, m_folderTree);
}

// The base gets the address of m_ownTree before that member is constructed, which works because it
// just stores the pointer. The tree is first used in the body, where initPackTree has to come
// before addPack. A null pack leaves an empty tree and an empty name.
CCorvaneContentRootNode::CCorvaneContentRootNode(CFileItemStore* store, FileItem* item, FileSystem::CPackFile* pack,
                                                 CCorvaneDataManager* manager)
    : CCorvaneNode(nullptr, store, item, kModeSamples, manager, &m_ownTree) {
    initPackTree(&m_ownTree);
    addPack(pack);
    m_packName = pack != nullptr ? Core::pathBaseName(pack->getPath()) : std::string();
    // The first pack's name decides this; a pack merged later through addPack changes neither
    // m_factory nor m_packName.
    m_factory = isFactoryPack(m_packName);
    if (item != nullptr) {
        if (m_factory)
            item->name = kFactoryRootName;
        item->flags |= m_factory ? ITEM_PACK_SAMPLE : ITEM_PRESET | ITEM_PACK_PRESET;
    }
    setColour(m_factory ? kPackSampleColour : kPackPresetColour);
    // Registered last, so an update finds the tree filled and the name and factory flag settled.
    addDataManagerUpdateListener(this);
}

CCorvaneContentRootNode::~CCorvaneContentRootNode() {
    // Unregistered first, so that no update repopulates the root while it is being taken apart.
    removeDataManagerUpdateListener(this);
    clearAll(); // the nodes point into the folder tree
    freePackTree(&m_ownTree);
}

// The section flags are set and never cleared here, so a second pack can add sections but not
// remove those of the first.
void CCorvaneContentRootNode::addPack(FileSystem::CPackFile* pack) {
    if (pack == nullptr)
        return;
    for (const PackEntry* entry = pack->getFirstEntry(); entry != nullptr; entry = entry->next) {
        addPathToTree(&m_ownTree, entry);
        if (strcasecmp(Core::pathExtension(entry->name).c_str(), ".wav") == 0)
            m_hasSamples = true;
        // The trailing '/' makes this match a folder and not a file name. Unlike the extension
        // test, it depends on case.
        if (entry->name.find("Pad Presets Single/") != std::string::npos)
            m_hasSinglePresets = true;
        if (entry->name.find("Pad Presets Bank/") != std::string::npos)
            m_hasBankPresets = true;
    }
}

// Walks the subtree with its own stack instead of recursion and stops at the first match. A null
// folder holds nothing.
bool CCorvaneContentRootNode::folderHoldsExtension(const PackTreeNode* folder, const std::string& extension) {
    if (folder == nullptr)
        return false;
    std::vector<const PackTreeNode*> pending = {folder};
    while (!pending.empty()) {
        const PackTreeNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            if (child->kind == PackTreeNode::kFolder)
                pending.push_back(child.get());
            else if (strcasecmp(Core::pathExtension(child->name).c_str(), extension.c_str()) == 0)
                return true;
        }
    }
    return false;
}

// Runs up to three passes over the root's children. The keep marks are cleared once before and the
// unkept deleted once after all passes; doing either inside a pass would drop the children of
// another section.
void CCorvaneContentRootNode::populate() {
    if (m_manager == nullptr)
        return;
    CPackFolderIterator iterator(&m_ownTree);
    setChildrenKeep(false);
    const std::string name = m_factory ? kFactoryRootName : m_packName;
    // The first word goes into the section titles: "Deep House Kit" gives "Deep", and a name
    // without a space is used whole, as find then returns npos.
    const std::string firstWord = name.substr(0, name.find(' '));
    if (m_hasSamples)
        addFolderEntries(iterator, "", kSampleExtensions, 1, kModeSamples, firstWord);
    if (m_hasBankPresets || m_hasSinglePresets) {
        // An ordinary pack keeps its banks in "Pad Presets Bank/<pack name>/", so that folder is
        // listed directly. The factory root merges packs with different names and lists the top
        // instead, where addFolderEntries recognises the preset folders by name.
        addFolderEntries(iterator, m_factory ? "" : packPresetFolder(kBankFolder, name), kPresetExtensions, 2,
                         kModeBankPresets, firstWord);
        addFolderEntries(iterator, m_factory ? "" : packPresetFolder(kSingleFolder, name), kPresetExtensions, 2,
                         kModeSinglePresets, firstWord);
    } else {
        // Neither preset folder was seen, so preset files are looked for in the pack's ordinary
        // folders.
        addFolderEntries(iterator, "", kPresetExtensions, 2, kModeSinglePresets, firstWord);
    }
    deleteUnkept();
}

void CCorvaneContentRootNode::addFolderEntries(CPackFolderIterator& iterator, const std::string& listedFolder,
                                               const char* const* extensions, int extensionCount, int32_t mode,
                                               const std::string& firstWord) {
    // A pack may have one preset folder and not the other; the section that is not found is
    // skipped.
    if (iterator.openFolder(listedFolder.empty() ? nullptr : listedFolder.c_str()) == nullptr)
        return;
    std::string name;
    while (PackTreeNode* entry = iterator.next(name)) {
        if (!name.empty() && name[0] == '/') {
            if (name.size() > 1 && name[1] == '.')
                continue;
            // The whole subtree is checked, so a folder appears when a matching file lies several
            // levels down and stays hidden when it has none.
            const bool holds = std::any_of(extensions, extensions + extensionCount, [&](const char* extension) {
                return folderHoldsExtension(entry, extension);
            });
            if (!holds)
                continue;
            const std::string folderName = name.substr(1);
            const std::string path = kPackMarker + listedFolder + folderName;
            FileItem* item = getStore()->findOrAdd(folderName.c_str(), path.c_str(),
                                                   mode == kModeSamples ? ITEM_FOLDER | ITEM_PACK_SAMPLE
                                                                        : ITEM_FOLDER | ITEM_PRESET);
            // Passes can meet the same folder twice, and the first one decides its mode: a top
            // folder with both ".wav" files and presets stays a sample node.
            if (CNode* existing = findChildByItem(item)) {
                existing->setKeep(true);
                continue;
            }
            auto* child = static_cast<CCorvaneNode*>(createChild(this, getStore(), item));
            int32_t childMode = mode;
            NodeColour colour = colourOfMode(mode);
            std::string shown = folderName;
            // The slash is taken off so that the comparison with the section folder names holds
            // whether or not the iterator gave one.
            if (!shown.empty() && shown.back() == '/')
                shown.pop_back();
            // The folder's name overrules the mode of the pass, so this folder becomes a bank
            // section even if the sample pass finds it first. With the first word "Deep" it is
            // shown as "Deep Banks".
            if (shown == kBankFolder) {
                shown = firstWord + " Banks";
                childMode = kModeBankPresets;
                colour = kPackPresetColour;
            } else if (shown == kSingleFolder) {
                shown = firstWord + " Presets";
                childMode = kModeSinglePresets;
                colour = kPackPresetColour;
            }
            child->setMode(childMode);
            child->setColour(colour);
            child->setName(shown);
            addChild(child);
            continue;
        }
        int32_t flags = 0;
        // Tests against the root's own mode, which is samples from the constructor, and not
        // against the mode argument. Loose ".wav" files are therefore what gets listed at this
        // level, in preset passes too.
        if (!CCorvaneNode::acceptFile(name.c_str(), &flags))
            continue;
        // Marked like every other pack path, so the sample store can open it.
        const std::string path = kPackMarker + listedFolder + name;
        // The notice passes the test above because of its ".wav" ending; ITEM_NOTICE in place of
        // ITEM_PACK_SAMPLE sets it apart.
        if (name == kNoticeFile) {
            FileItem* item = addEntry(path.c_str(), false, ITEM_NOTICE);
            item->name = Core::pathBaseName(name);
        } else {
            addEntry(path.c_str(), false, ITEM_PACK_SAMPLE);
        }
    }
}

// The children hold the old manager pointer, so they are dropped and built again instead of being
// kept. With a null manager the root stays empty.
void CCorvaneContentRootNode::dataManagerUpdated(CCorvaneDataManager* manager) {
    m_manager = manager;
    clearAll();
    populate();
}

} // namespace FileDB
