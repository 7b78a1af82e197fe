// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the content-package container (".delivery" files): lists the entries, gives their
// names and inflates an entry into a file or into memory, reporting progress. The format is the
// system's own, not a ZIP archive; only the content-package installer reads it.
//
// Layout (little-endian u32 fields):
//   header, 24 bytes at 0: "CRZP", version (0 or 1), (unused), offset of the first entry,
//          a word that must be 0, number of entries.
//   entry at E: +0 (unused), +4 record length (E to the next entry), +8 name length without
//          its NUL, +12 data offset from E, +16 uncompressed size, +20 compressed size;
//          the name at E + data offset - name length - 1, then a NUL, then at E + data offset
//          the data as one zlib stream (header, deflate data, checksum).
#pragma once

#include "content/delivery_package/source/zip_streams.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class IUnzipProcessCallback {
public:
    virtual ~IUnzipProcessCallback() = default;
    // Compressed bytes consumed so far and the entry's compressed size.
    virtual void onProgress(uint32_t done, uint32_t total) = 0;
};

class CZipContainer {
public:
    // Codes of getError(); the first failure is kept until the container is destroyed.
    enum Error : int32_t {
        kNoError = 0,
        kErrorOpen = 1,
        kErrorMagic = 2,
        kErrorVersion = 3,
        kErrorStream = 4,
        kErrorCreate = 5,
        kErrorMemory = 6,
        // 7 is the installer's own result for a refused entry name.
        kErrorTooLarge = 8, // an extraction to disk would pass what the package declares or the disk holds
    };
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kEntryHeadSize = 24;
    static constexpr uint32_t kNameBufferSize = 2048;
    static constexpr uint32_t kInflateChunk = 131072;
    // Bytes beyond the declared size in a buffer from extractToMemory, room for a NUL.
    static constexpr uint32_t kMemorySpare = 2048;
    // Free space an extraction to disk always leaves on the destination's disk.
    static constexpr uint64_t kDiskMargin = 64ull << 20;

    CZipContainer();
    ~CZipContainer();
    CZipContainer(const CZipContainer&) = delete;
    CZipContainer& operator=(const CZipContainer&) = delete;

    // path uses '/' separators.
    void open(const std::string& path);
    void close();
    void setProgressCallback(IUnzipProcessCallback* callback) { progress = callback; }

    void readDirectory();
    int32_t getEntryCount() const { return static_cast<int32_t>(entryOffsets.size()); }
    // The name, valid until the next call; null for a bad index or a damaged entry.
    const char* getEntryName(int32_t index);
    // Creates the destination's folders, then the file. The entry may not inflate past its
    // declared size, the extractions to disk since readDirectory not past the sizes the package
    // declares in all, and none past the disk's free space less kDiskMargin (kErrorTooLarge).
    // A failure removes the file and the folders made for it.
    void extractToFile(int32_t index, const std::string& destinationPath);
    // On success a new buffer of the declared size plus kMemorySpare bytes; nothing otherwise.
    void extractToMemory(int32_t index, uint8_t** buffer, uint32_t* size);
    static void freeBuffer(uint8_t* buffer);

    int32_t getError() const { return error; }

private:
    struct EntryHead {
        uint32_t recordLength = 0;
        uint32_t nameLength = 0;
        uint32_t dataOffset = 0;
        uint32_t uncompressedSize = 0;
        uint32_t compressedSize = 0;
    };

    void fail(int32_t code);
    bool readAt(uint64_t offset, void* destination, uint32_t count);
    bool loadEntryHead(int32_t index);
    EntryHead head() const;
    bool inflateEntry(int32_t index, I_Zip_Stream& output);

    std::FILE* file = nullptr;
    uint64_t fileSize = 0;
    uint8_t entryHeader[kEntryHeadSize] = {};
    int32_t currentEntry = -1;
    std::vector<uint32_t> entryOffsets;
    uint64_t declaredTotal = 0; // the uncompressed sizes of every entry in the directory
    uint64_t writtenTotal = 0;  // bytes extracted to disk since readDirectory
    IUnzipProcessCallback* progress = nullptr;
    std::string entryName;
    char nameBuffer[kNameBufferSize] = {};
    int32_t error = kNoError;
};
