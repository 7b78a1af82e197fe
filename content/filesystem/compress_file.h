// SPDX-License-Identifier: GPL-3.0-or-later
// Random-access reader of one block stream inside a pack file (block_codec.h): decompresses only
// the blocks a read touches and keeps the last one. Each file has its own handle on the pack, so
// files opened on different threads read at the same time. A stream whose block heads do not fit
// its buffers or its size, or run past the pack file, is corrupt: every read then fails with -1.
#pragma once

#include "content/filesystem/data_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PackListNode;

struct PackEntry;

namespace FileSystem {

class CCompressFile : public CDataFile {
public:
    static constexpr int32_t kLineReadLimit = 1024;

    CCompressFile() = default;
    ~CCompressFile() override;

    using CDataFile::initialize;
    // The file of an entry of the pack held by the node.
    CResult initialize(CDataManager* manager, PackListNode* node, const PackEntry& entry);
    // The stream of size uncompressed bytes at offsetPlusOne - 1 in the pack file at packPath.
    CResult initialize(CDataManager* manager, PackListNode* node, const std::string& packPath, uint32_t blockSize,
                       uint32_t size, uint32_t offsetPlusOne);
    CResult finalize() override;

    // Fails with -1, keeping the position, for a target outside [0, size].
    int32_t seek(int32_t offset, int32_t origin) override;
    int32_t read(int32_t byteCount, void* buffer) override;
    bool isEof() override;
    // Reads up to kLineReadLimit bytes (and at most size - 1) and ends the text after the first
    // line feed among them; the position moves past every byte read.
    char* readLine(char* buffer, int32_t size) override;

    int32_t getSize() const { return size; }
    int32_t getPosition() const { return position; }
    PackListNode* getPackNode() const { return packNode; }

private:
    CResult walkBlocks(uint64_t packFileSize);
    // Every block but the last holds blockSize bytes: a head that says otherwise would leave
    // stale bytes in the cache, or claim a size the stream does not hold.
    uint32_t expectedLength(int32_t index) const;
    // The block in blockBuffer; false when it cannot be read or decoded.
    bool loadBlock(int32_t index);
    void releaseResources();

    uint32_t blockSize = 0;
    int32_t blockCount = 0;
    std::vector<uint8_t> blockBuffer;
    std::vector<uint8_t> compressedBuffer;
    int32_t cachedBlock = -1;
    std::vector<uint64_t> blockOffsets;
    int32_t position = 0;
    int32_t size = 0;
    uint32_t offsetPlusOne = 0;
    std::FILE* file = nullptr;
    PackListNode* packNode = nullptr;
    bool corrupt = false;
};

} // namespace FileSystem
