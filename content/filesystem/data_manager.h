// SPDX-License-Identifier: GPL-3.0-or-later
// The general data manager: scans a content folder for pack files (names holding ".fpk"), keeps
// every pack that opens in a list, oldest first, and owns the block codec the packs are written
// and read with. The product's manager (corvane_data_manager.h) decides which pack kind to make.
// The owner calls finalize before deleting it; packs are released there.
#pragma once

#include "content/filesystem/pack_file.h"
#include "content/filesystem/pack_list_node.h"
#include "content/filesystem/result.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace FileSystem {

class CDataManager : public CBaseObject {
public:
    CDataManager() = default;
    ~CDataManager() override;

    using CBaseObject::initialize;
    // Adds every pack of the folder. Fails when the folder is null or holds no pack name; a
    // folder whose packs all fail to open still succeeds.
    CResult initialize(const char* folder);
    CResult finalize() override;
    // Opens contentFolder + fileName as a pack (made here when pack is null). A pack that fails
    // to open is destroyed, also one the caller passed in.
    virtual CResult addPackFile(const char* fileName, CPackFile* pack);

    static CResult compressFile(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t& storedBytes);
    static CResult uncompressFile(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t storedSize);
    static CResult uncompressBlock(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                                   uint32_t sourceLength);

    // '/' separators, ending with one; empty before initialize.
    const std::string& getContentFolder() const { return contentFolder; }
    PackListNode* getOldestPack() const { return oldestPack; }
    PackListNode* getNewestPack() const { return newestPack; }

protected:
    void releasePacks();

    std::string contentFolder;
    const char* packIdText = "";
    PackListNode* oldestPack = nullptr;
    PackListNode* newestPack = nullptr;
};

} // namespace FileSystem
