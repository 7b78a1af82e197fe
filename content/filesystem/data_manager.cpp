// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/data_manager.h"

#include "content/filesystem/block_codec.h"
#include "content/filesystem/find_file.h"

#include <algorithm>
#include <new>
#include <vector>

namespace FileSystem {

namespace {

// Separators to '/', doubled ones collapsed, one at the end.
std::string folderPath(const char* folder) {
    std::string out;
    for (const char* p = folder; *p != '\0'; ++p) {
        // Converting before the comparison lets mixed runs collapse as well: "data\/packs" becomes
        // "data/packs/".
        const char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(c);
    }
    // An empty folder turns into "/", so the returned path is never empty.
    if (out.empty() || out.back() != '/') {
        out.push_back('/');
    }
    return out;
}

} // namespace

CDataManager::~CDataManager() {
    // Owners finalize first; this only catches packs an owner left behind.
    releasePacks();
}

CResult CDataManager::initialize(const char* folder) {
    // A call that fails before the folder is stored again leaves it empty, which finalize reads as
    // not initialised.
    contentFolder.clear();
    if (folder == nullptr) {
        return CResult(1, 0, "CDataManager:initialize -> Path==NULL!");
    }
    CResult result = CBaseObject::initialize();
    if (result != CResult::success) {
        return result;
    }
    // Drops the packs of an earlier initialize, so a repeated call does not list them a second
    // time.
    releasePacks();
    contentFolder = folderPath(folder);
    // The listing order depends on the file system; sorted, the first of two packs holding the
    // same path is always the same one.
    std::vector<std::string> candidates;
    {
        CFindFile find(contentFolder.c_str(), false, 0);
        for (std::string name; find.next(name);) {
            // The match is case-sensitive and may sit anywhere in the name, so "a.fpk.bak" is a
            // candidate too. Hidden entries arrive as empty names and never match.
            if (name.find(".fpk") != std::string::npos) {
                candidates.push_back(name);
            }
        }
    }
    if (candidates.empty()) {
        return CResult(1, 0, "CDataManager::No ContentFile found");
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates) {
        // The result is dropped on purpose of the loop: a pack that does not open is left out and
        // the next one is still tried. The call is virtual, so null lets an override make its own
        // kind of pack.
        addPackFile(name.c_str(), nullptr);
    }
    return CResult::success;
}

CResult CDataManager::addPackFile(const char* fileName, CPackFile* pack) {
    if (fileName == nullptr) {
        delete pack;
        return CResult(1, 0, "CDataManager::addPackFile fileName string empty ");
    }
    // contentFolder already ends in '/': "data/" and "a.fpk" give "data/a.fpk".
    const std::string fullPath = contentFolder + fileName;
    if (pack == nullptr) {
        pack = new (std::nothrow) CPackFile(packIdText);
        if (pack == nullptr) {
            return CResult(1, CResult::kTagNoMemory, "CDataManager:Could not allocate packfile");
        }
    }
    const CResult result = pack->open(fullPath.c_str(), this);
    if (result != CResult::success) {
        pack->finalize();
        delete pack;
        return result;
    }
    // From here the list owns the pack through its node, and releasePacks deletes both. The node
    // joins at the newest end; for the first pack, oldestPack and newestPack point to the same
    // node.
    auto* node = new PackListNode();
    node->pack = pack;
    node->older = newestPack;
    if (newestPack != nullptr) {
        newestPack->newer = node;
    } else {
        oldestPack = node;
    }
    newestPack = node;
    return CResult::success;
}

CResult CDataManager::finalize() {
    // folderPath never returns an empty string, so an empty folder means none was stored and the
    // base finalize is skipped.
    if (contentFolder.empty()) {
        return CResult::success;
    }
    const CResult result = CBaseObject::finalize();
    releasePacks();
    return result;
}

void CDataManager::releasePacks() {
    for (PackListNode* node = newestPack; node != nullptr;) {
        // Read before the node is deleted, as the walk goes from newest to oldest.
        PackListNode* older = node->older;
        node->pack->finalize();
        delete node->pack;
        delete node;
        node = older;
    }
    // With both ends null a further call does nothing, so the destructor can follow finalize.
    oldestPack = nullptr;
    newestPack = nullptr;
}

CResult CDataManager::compressFile(std::FILE* source, std::FILE* destination, uint32_t blockSize,
                                   uint32_t& storedBytes) {
    return compressBlockStream(source, destination, blockSize, storedBytes);
}

CResult CDataManager::uncompressFile(std::FILE* source, std::FILE* destination, uint32_t blockSize,
                                     uint32_t storedSize) {
    return uncompressBlockStream(source, destination, blockSize, storedSize);
}

CResult CDataManager::uncompressBlock(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                                      uint32_t sourceLength) {
    // The qualified name selects the codec's free function; unqualified, the call would find this
    // member and recurse.
    return FileSystem::uncompressBlock(destination, destinationLength, source, sourceLength);
}

} // namespace FileSystem
