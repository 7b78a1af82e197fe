// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/custom_pack.h"

#include "framework/core/md5.h"

#include <cstring>
#include <sys/types.h>

using FileSystem::CResult;

namespace {

// Writes and reads the content pack's header and table of contents, and prints progress while
// bodies are stored. loadHeader has to run before loadToc, which needs the entry count to judge
// the table's length. The table is found from the end of the file: the last four bytes give its
// length, and from that follows its start. Numbers go through put32 and get32, so the byte order
// of the machine does not matter.
constexpr uint8_t kMagic[4] = {'C', 'R', 'V', 'N'};
constexpr uint8_t kNoContentId[CCustomPack::kContentIdSize] = {};

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Each byte is widened before the shift; left as int, a top byte of 0x80 or more would run into
// the sign bit. The bytes 1C 01 00 00 give 284.
uint32_t get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

CResult tableDoesNotFit() {
    return CResult(1, 0, "CorvaneContent: loadToc->table does not fit the file");
}

} // namespace

// Null arguments are replaced here, so saveHeader can measure the name and copy 16 id bytes
// without a check.
CCustomPack::CCustomPack(const char* name, const uint8_t* id)
    : FileSystem::CPackFile(""), packName(name != nullptr ? name : ""), contentId(id != nullptr ? id : kNoContentId) {}

// Gives 0 to 254. The generator keeps its default seed, so every new pack object draws the same
// sequence.
uint8_t CCustomPack::filler() {
    return static_cast<uint8_t>(random() % 255);
}

CResult CCustomPack::open(const char* packPath, FileSystem::CDataManager* manager) {
    dataManager = manager;
    return FileSystem::CPackFile::open(packPath, manager);
}

CResult CCustomPack::initialize(const char* sourceFolder, const char* outputPath, uint32_t blockSize) {
    return FileSystem::CPackFile::initialize(sourceFolder, outputPath, blockSize);
}

CResult CCustomPack::saveHeader(std::FILE* file) {
    std::memset(packHeader, 0, sizeof packHeader);
    std::memcpy(packHeader, kMagic, 4);
    put32(packHeader + 4, header.entryCount);
    put32(packHeader + 8, header.blockSize);
    // Filler covers the whole field first; the name and its NUL then go over the front of it.
    for (uint32_t i = 0; i < kNameFieldSize; ++i) {
        packHeader[16 + i] = filler();
    }
    const size_t nameLength = strnlen(packName, kNameFieldSize - 1);
    std::memcpy(packHeader + 16, packName, nameLength);
    packHeader[16 + nameLength] = 0;
    std::memcpy(packHeader + 80, contentId, kContentIdSize);
    if (std::fwrite(packHeader, 1, kHeaderSize, file) != kHeaderSize) {
        return CResult(1, 0, "Error couldn't save pack file");
    }
    return CResult::success;
}

CResult CCustomPack::loadHeader(std::FILE* file) {
    if (std::fread(packHeader, 1, kHeaderSize, file) != kHeaderSize || std::memcmp(packHeader, kMagic, 4) != 0) {
        return CResult(1, CResult::kTagBadMagic, "CorvaneContent: loadHeader->ID does not match");
    }
    header.entryCount = get32(packHeader + 4);
    header.blockSize = get32(packHeader + 8);
    // Setting the last byte by hand terminates the name even when the field in the file has no
    // NUL. From here on packName and contentId point into this object, no longer at the
    // constructor's arguments.
    std::memcpy(headerName, packHeader + 16, kNameFieldSize - 1);
    headerName[kNameFieldSize - 1] = '\0';
    packName = headerName;
    contentId = packHeader + 80;
    return CResult::success;
}

CResult CCustomPack::saveFileBody(std::FILE* file, PackEntry* entry) {
    const std::string& source = entry->sourcePath;
    // Both forms fill 75 columns, so the percentages line up: a 100-character path prints as three
    // dots, its last 71 characters and one space.
    if (source.size() <= 75) {
        std::printf("%-75s", source.c_str());
    } else {
        std::printf("...%-72s", source.c_str() + source.size() - 71);
    }
    const CResult result = FileSystem::CPackFile::saveFileBody(file, entry);
    // An empty file has no ratio; it is shown as 0 rather than dividing by its size.
    const int percent =
        entry->size > 0 ? static_cast<int>(static_cast<float>(entry->storedSize) * 100.0f / entry->size) : 0;
    std::printf("%03d%%\n", percent);
    totalStoredSize += static_cast<int32_t>(entry->storedSize);
    totalSize += static_cast<int32_t>(entry->size);
    ++filesWritten;
    return result;
}

CResult CCustomPack::saveToc(std::FILE* file) {
    // The length written last counts from here, so it takes in the 512-byte block and the records
    // but not its own four bytes: two entries give 512 + 2 * 284 = 1080.
    const off_t start = ftello(file);
    const uint8_t skipped[kSkippedBlockSize] = {};
    if (std::fwrite(skipped, 1, sizeof skipped, file) != sizeof skipped) {
        return CResult(1, 0, "Error couldn't save pack file");
    }
    for (PackEntry* entry = firstEntry; entry != nullptr; entry = entry->next) {
        // The NUL needs a place in the 256 bytes too. A longer name ends the save with the table
        // only partly written.
        if (entry->name.size() >= kRecordNameSize) {
            return CResult(1, 0, ("CorvaneContent: saveToc->name too long " + entry->name).c_str());
        }
        uint8_t record[kRecordSize];
        for (uint8_t& byte : record) {
            byte = filler();
        }
        std::memcpy(record + 28, entry->name.c_str(), entry->name.size() + 1);
        put32(record, entry->size);
        put32(record + 4, entry->storedSize);
        put32(record + 8, entry->offsetPlusOne);
        stringMD5(entry->name, record + 12);
        std::memcpy(entry->nameDigest, record + 12, 16);
        if (std::fwrite(record, 1, kRecordSize, file) != kRecordSize) {
            return CResult(1, 0, "Error couldn't save pack file");
        }
        std::printf(".");
    }
    uint8_t length[4];
    put32(length, static_cast<uint32_t>(ftello(file) - start));
    if (std::fwrite(length, 1, 4, file) != 4) {
        return CResult(1, 0, "Error couldn't save pack file");
    }
    std::printf(":DONE:\n");
    return CResult::success;
}

CResult CCustomPack::loadToc(std::FILE* file) {
    // Success is set only after an entry has passed its checks, so a table with no entries returns
    // this failure with its empty text.
    CResult result(1, 0, "");
    if (fseeko(file, 0, SEEK_END) != 0) {
        return tableDoesNotFit();
    }
    const uint64_t fileSize = static_cast<uint64_t>(ftello(file));
    uint8_t lengthBytes[4];
    // The minimum of 100 bytes also keeps the subtraction in the table length check from wrapping
    // below zero.
    if (fileSize < kHeaderSize + 4 || fseeko(file, static_cast<off_t>(fileSize - 4), SEEK_SET) != 0 ||
        std::fread(lengthBytes, 1, 4, file) != 4) {
        return tableDoesNotFit();
    }
    const uint64_t tocLength = get32(lengthBytes);
    // The table lies between the header and the length field and holds every record.
    if (tocLength > fileSize - kHeaderSize - 4 ||
        tocLength < kSkippedBlockSize + static_cast<uint64_t>(kRecordSize) * header.entryCount) {
        return tableDoesNotFit();
    }
    // For a 2000-byte file with two entries and a length of 1080, the table starts at 916 and its
    // records run from 1428 to 1996, where the length field begins.
    const uint64_t tocStart = fileSize - 4 - tocLength;
    if (fseeko(file, static_cast<off_t>(tocStart + kSkippedBlockSize), SEEK_SET) != 0) {
        return tableDoesNotFit();
    }
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        uint8_t record[kRecordSize];
        if (std::fread(record, 1, kRecordSize, file) != kRecordSize) {
            return tableDoesNotFit();
        }
        PackEntry* entry = appendEntry();
        entry->size = get32(record);
        entry->storedSize = get32(record + 4);
        entry->offsetPlusOne = get32(record + 8);
        std::memcpy(entry->nameDigest, record + 12, 16);
        const char* name = reinterpret_cast<const char*>(record + 28);
        entry->name.assign(name, strnlen(name, kRecordNameSize - 1));
        entry->sourcePath = entry->name;
        // A body must lie between the header and the table.
        const uint64_t offset = static_cast<uint64_t>(entry->offsetPlusOne) - 1;
        // The first test also rejects a stored 0, whose offset has wrapped to a huge value. For
        // the rest the 64-bit sum cannot wrap. With the table at 916, a body at 96 may hold up to
        // 820 bytes.
        if (entry->offsetPlusOne < kHeaderSize + 1 || offset + entry->storedSize > tocStart) {
            return CResult(1, 0, ("CorvaneContent: loadToc->entry outside the file " + entry->name).c_str());
        }
        result = CResult::success;
    }
    return result;
}
