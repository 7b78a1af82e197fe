// SPDX-License-Identifier: GPL-3.0-or-later
// The content pack (".fpk" in the content folder): a pack with its own 96-byte header and the
// table of contents stored after the bodies, so the data manager can reopen it. Given a source
// folder, a pack name and a content id it also builds one, printing its progress.
//
// Layout (little-endian):
//   +0 header (96 bytes):
//        +0 "CRVN"  +4 u32 entry count  +8 u32 block size  +12 u32 0
//        +16 char[64] pack name, NUL-terminated (at most 63 characters), then filler bytes
//        +80 16-byte content id
//   +96 the bodies, one block stream per entry, in table order
//   then a 512-byte block (zeros; skipped by the reader)
//   then one 284-byte record per entry, in table order:
//        +0 u32 size  +4 u32 stored size  +8 u32 offset of the body + 1
//        +12 MD5 of the name (without its NUL)
//        +28 char[256] name, '/' separators, NUL-terminated (at most 255 characters), then filler
//   last 4 bytes: u32 table length, from the start of the 512-byte block to this field
// The reader checks the table length, the entry count and every body's place against the file.
#pragma once

#include "content/filesystem/pack_file.h"

#include <cstdint>
#include <random>

class CCustomPack : public FileSystem::CPackFile {
public:
    static constexpr uint32_t kHeaderSize = 96;
    static constexpr uint32_t kNameFieldSize = 64;
    static constexpr uint32_t kContentIdSize = 16;
    static constexpr uint32_t kSkippedBlockSize = 512;
    static constexpr uint32_t kRecordSize = 284;
    static constexpr uint32_t kRecordNameSize = 256;

    // packName and contentId (16 bytes, or null for zeros) are kept by pointer until a header is read.
    CCustomPack(const char* packName, const uint8_t* contentId);

    using FileSystem::CPackFile::initialize;
    FileSystem::CResult open(const char* packPath, FileSystem::CDataManager* manager) override;
    FileSystem::CResult initialize(const char* sourceFolder, const char* outputPath, uint32_t blockSize) override;
    int getHeaderSize() override { return kHeaderSize; }
    FileSystem::CResult saveHeader(std::FILE* file) override;
    FileSystem::CResult loadHeader(std::FILE* file) override;
    FileSystem::CResult saveToc(std::FILE* file) override;
    FileSystem::CResult loadToc(std::FILE* file) override;
    FileSystem::CResult saveFileBody(std::FILE* file, PackEntry* entry) override;

    const char* getPackName() const { return packName; }
    const uint8_t* getContentId() const { return contentId; }
    int32_t getStamp() const { return stamp; }
    int32_t getFilesWritten() const { return filesWritten; }

private:
    uint8_t filler();

    int32_t totalStoredSize = 0;
    int32_t totalSize = 0;
    int32_t filesWritten = 0;
    uint8_t packHeader[kHeaderSize] = {};
    // The name field of the header read, always terminated.
    char headerName[kNameFieldSize] = {};
    const char* packName = "";
    const uint8_t* contentId = nullptr;
    int32_t stamp = 0;
    FileSystem::CDataManager* dataManager = nullptr;
    std::minstd_rand random;
};
