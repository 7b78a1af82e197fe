// SPDX-License-Identifier: GPL-3.0-or-later
// The pack: many files in one file, each body a block stream (block_codec.h), with the table of
// contents in memory as a list of entries. Builds a pack from a folder, writes it, reopens it and
// extracts single files. The content pack (custom_pack.h) derives from it and replaces the header
// and the on-disk table; every step is virtual so that its overrides apply.
//
// Plain pack layout (little-endian):
//   +0  char[28] ID text, NUL-terminated, the rest zero
//   +28 u32 entry count   +32 u32 block size   +36 u32 version (2)   +40, +44 u32 reserved (0)
//   +48 the bodies, in table order, back to back
// The plain pack keeps its table only in memory: reopened, it has no entries.
#pragma once

#include "content/filesystem/result.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace FileSystem {
class CDataManager;
}

// One file of a pack.
struct PackEntry {
    uint32_t size = 0;          // uncompressed bytes
    uint32_t storedSize = 0;    // bytes of the body with its block heads
    uint32_t offsetPlusOne = 0; // absolute offset of the body in the pack file + 1
    std::string sourcePath;     // the file it was built from, '/' separators
    uint8_t nameDigest[16] = {};
    std::string name; // relative path inside the pack, '/' separators
    PackEntry* next = nullptr;
    PackEntry* previous = nullptr;
};

namespace FileSystem {

struct PlainPackHeader {
    static constexpr uint32_t kSize = 48;
    static constexpr uint32_t kIdSize = 28;
    static constexpr uint32_t kVersion = 2;

    char id[kIdSize] = {};
    uint32_t entryCount = 0;
    uint32_t blockSize = 0;
    uint32_t version = kVersion;

    void encode(uint8_t bytes[kSize]) const;
    void decode(const uint8_t bytes[kSize]);
};

class CPackFile : public CBaseObject {
public:
    explicit CPackFile(const char* idText);
    // Frees any entries an owner left behind without finalize.
    ~CPackFile() override;

    // Resets the header and the table, then initialises the object.
    CResult initialize() override;
    CResult finalize() override;
    virtual CResult open(const char* packPath, CDataManager* manager);
    // Builds the pack file at outputPath from every file below sourceFolder.
    virtual CResult initialize(const char* sourceFolder, const char* outputPath, uint32_t blockSize);
    virtual int getHeaderSize() { return PlainPackHeader::kSize; }
    virtual CResult makeFromDir(const char* folder);
    virtual CResult loadFromFile(const char* packPath);
    virtual CResult addFile(const char* filePath, const char* baseFolder);
    virtual CResult addFolder(const char* folder, const char* baseFolder);
    virtual CResult saveToFile(const char* packPath);
    virtual CResult saveHeader(std::FILE* file);
    virtual CResult loadHeader(std::FILE* file);
    virtual CResult saveBodies(std::FILE* file);
    virtual CResult saveToc(std::FILE* file);
    virtual CResult loadToc(std::FILE* file);
    virtual CResult saveFileBody(std::FILE* file, PackEntry* entry);
    // Writes the entry's file below destFolder; names that would leave it are refused.
    virtual CResult extractFile(PackEntry* entry, const char* destFolder);

    PackEntry* getFirstEntry() const { return firstEntry; }
    PackEntry* getLastEntry() const { return lastEntry; }
    uint32_t getEntryCount() const { return header.entryCount; }
    uint32_t getBlockSize() const { return header.blockSize; }
    const std::string& getPath() const { return path; }

protected:
    // Appends a zeroed entry to the table.
    PackEntry* appendEntry();
    void freeEntries();

    PlainPackHeader header;
    PackEntry* firstEntry = nullptr;
    PackEntry* lastEntry = nullptr;
    std::string path;
    const char* idText = "";
};

} // namespace FileSystem
