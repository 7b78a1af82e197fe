// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/compress_file.h"

#include "content/filesystem/block_codec.h"
#include "content/filesystem/pack_file.h"
#include "content/filesystem/pack_list_node.h"
#include "framework/core/paths.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace FileSystem {

namespace {

bool seekTo(std::FILE* file, uint64_t offset) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

} // namespace

CCompressFile::~CCompressFile() {
    releaseResources();
}

void CCompressFile::releaseResources() {
    blockBuffer = {};
    compressedBuffer = {};
    blockOffsets = {};
    cachedBlock = -1;
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

CResult CCompressFile::initialize(CDataManager* manager, PackListNode* node, const PackEntry& entry) {
    if (node == nullptr || node->pack == nullptr) {
        return initialize(manager, node, std::string(), 0, 0, 0);
    }
    return initialize(manager, node, node->pack->getPath(), node->pack->getBlockSize(), entry.size,
                      entry.offsetPlusOne);
}

CResult CCompressFile::initialize(CDataManager* manager, PackListNode* node, const std::string& packPath,
                                  uint32_t packBlockSize, uint32_t fileSize, uint32_t fileOffsetPlusOne) {
    releaseResources();
    position = 0;
    size = 0;
    corrupt = false;
    packNode = node;
    CResult result = attach(manager);
    if (result != CResult::success) {
        return result;
    }
    offsetPlusOne = fileOffsetPlusOne;
    blockSize = packBlockSize;
    // Sizes beyond the int32 position cannot be read; such an entry is not ours.
    if (fileSize > static_cast<uint32_t>(INT32_MAX) || blockSize == 0 || blockSize > kMaxBlockSize ||
        offsetPlusOne == 0) {
        corrupt = true;
        return CResult(1, 0, "CCompressFile::initialize - corrupt block stream");
    }
    size = static_cast<int32_t>(fileSize);
    blockCount = static_cast<int32_t>(blockCountFor(fileSize, blockSize));
    file = std::fopen(Core::fileSystemPath(packPath).c_str(), "rb");
    if (file == nullptr) {
        size = 0;
        return CResult(1, 0, ("CCompressFile::initialize - couldn't open file " + packPath).c_str());
    }
    uint64_t packFileSize = 0;
    if (fseeko(file, 0, SEEK_END) == 0) {
        packFileSize = static_cast<uint64_t>(ftello(file));
    }
    result = walkBlocks(packFileSize);
    if (result != CResult::success) {
        corrupt = true;
        size = 0;
        return result;
    }
    // No block holds more than the file; the compressed buffer grows with the blocks read.
    blockBuffer.resize(std::min<uint32_t>(blockSize, std::max<uint32_t>(fileSize, 1)));
    return CResult::success;
}

CResult CCompressFile::walkBlocks(uint64_t packFileSize) {
    const CResult corruptStream(1, 0, "CCompressFile::initialize - corrupt block stream");
    const uint64_t start = offsetPlusOne - 1;
    // Every block has at least its head: a count the file cannot hold is refused before the table
    // is made.
    if (start > packFileSize || static_cast<uint64_t>(blockCount) * kBlockHeadSize > packFileSize - start) {
        return corruptStream;
    }
    blockOffsets.assign(static_cast<size_t>(blockCount), 0);
    uint64_t running = 0;
    for (int32_t index = 0; index < blockCount; ++index) {
        blockOffsets[static_cast<size_t>(index)] = running;
        uint8_t headBytes[kBlockHeadSize];
        if (!seekTo(file, start + running) || std::fread(headBytes, 1, kBlockHeadSize, file) != kBlockHeadSize) {
            return corruptStream;
        }
        const BlockHead head = decodeBlockHead(headBytes);
        running += kBlockHeadSize + static_cast<uint64_t>(head.storedLength);
        if (!blockHeadFits(head, blockSize) || head.rawLength != expectedLength(index) ||
            start + running > packFileSize) {
            return corruptStream;
        }
    }
    return CResult::success;
}

CResult CCompressFile::finalize() {
    releaseResources();
    return CDataFile::finalize();
}

int32_t CCompressFile::seek(int32_t offset, int32_t origin) {
    int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(position) + offset;
        break;
    case 2:
        target = static_cast<int64_t>(size) - offset;
        break;
    default:
        return 0;
    }
    if (target < 0 || target > size) {
        return -1;
    }
    position = static_cast<int32_t>(target);
    return 0;
}

uint32_t CCompressFile::expectedLength(int32_t index) const {
    const uint64_t before = static_cast<uint64_t>(index) * blockSize;
    return static_cast<uint32_t>(std::min<uint64_t>(blockSize, static_cast<uint64_t>(size) - before));
}

bool CCompressFile::loadBlock(int32_t index) {
    if (index == cachedBlock) {
        return true;
    }
    cachedBlock = -1;
    uint8_t headBytes[kBlockHeadSize];
    const uint64_t at = offsetPlusOne - 1 + blockOffsets[static_cast<size_t>(index)];
    if (!seekTo(file, at) || std::fread(headBytes, 1, kBlockHeadSize, file) != kBlockHeadSize) {
        return false;
    }
    const BlockHead head = decodeBlockHead(headBytes);
    if (!blockHeadFits(head, blockSize) || head.rawLength != expectedLength(index)) {
        return false;
    }
    if (compressedBuffer.size() < head.storedLength) {
        compressedBuffer.resize(head.storedLength);
    }
    if (std::fread(compressedBuffer.data(), 1, head.storedLength, file) != head.storedLength) {
        return false;
    }
    uint32_t produced = head.rawLength;
    const CResult result = uncompressBlock(blockBuffer.data(), produced, compressedBuffer.data(), head.storedLength);
    if (result != CResult::success || produced != head.rawLength) {
        return false;
    }
    cachedBlock = index;
    return true;
}

int32_t CCompressFile::read(int32_t byteCount, void* buffer) {
    if (corrupt) {
        return -1;
    }
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(position) + byteCount, size);
    if (end <= position || buffer == nullptr) {
        position = std::min(position, size);
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t at = position;
    while (at < end) {
        const int32_t index = static_cast<int32_t>(at / blockSize);
        if (!loadBlock(index)) {
            return -1;
        }
        const int64_t blockStart = static_cast<int64_t>(index) * blockSize;
        const int64_t copyEnd = std::min<int64_t>(end, blockStart + blockSize);
        std::memcpy(out, blockBuffer.data() + (at - blockStart), static_cast<size_t>(copyEnd - at));
        out += copyEnd - at;
        at = copyEnd;
    }
    const int32_t copied = static_cast<int32_t>(at - position);
    position = static_cast<int32_t>(at);
    return copied;
}

bool CCompressFile::isEof() {
    return static_cast<uint32_t>(position) >= static_cast<uint32_t>(size);
}

char* CCompressFile::readLine(char* buffer, int32_t bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) {
        return nullptr;
    }
    const int32_t limit = std::min(kLineReadLimit, bufferSize - 1);
    const int32_t got = read(limit, buffer);
    if (got < 0) {
        buffer[0] = '\0';
        return nullptr;
    }
    buffer[got] = '\0';
    if (char* feed = static_cast<char*>(std::memchr(buffer, '\n', static_cast<size_t>(got)))) {
        feed[1] = '\0';
    }
    return buffer;
}

} // namespace FileSystem
