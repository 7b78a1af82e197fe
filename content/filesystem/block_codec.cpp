// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/block_codec.h"

#include <vector>
#include <zlib.h>

namespace FileSystem {

namespace {

CResult failure(const char* text) {
    return CResult(1, 0, text);
}

CResult mapCompressResult(int status) {
    switch (status) {
    case Z_OK:
        return CResult::success;
    case Z_MEM_ERROR:
        return failure("CDataManager::compressBlock - not enough memory");
    case Z_BUF_ERROR:
        return failure("CDataManager::compressBlock - not enough out buffer");
    default:
        return failure("CDataManager::compressBlock.unknow zlib error");
    }
}

CResult mapUncompressResult(int status) {
    switch (status) {
    case Z_OK:
        return CResult::success;
    case Z_MEM_ERROR:
        return failure("CDataManager::uncompressBlock - not enough memory");
    case Z_BUF_ERROR:
        return failure("CDataManager::uncompressBlock - not enough out buffer");
    case Z_DATA_ERROR:
        return failure("CDataManager::uncompressBlock -  input data was corrupted");
    default:
        return failure("CDataManager::compressBlock - unknow zlib error");
    }
}

const char* const kCorruptStream = "CDataManager::uncompressBlock -  input data was corrupted";

} // namespace

void encodeBlockHead(const BlockHead& head, uint8_t bytes[kBlockHeadSize]) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(head.rawLength >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(head.storedLength >> (8 * i));
    }
}

BlockHead decodeBlockHead(const uint8_t bytes[kBlockHeadSize]) {
    BlockHead head;
    for (int i = 0; i < 4; ++i) {
        head.rawLength |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        head.storedLength |= static_cast<uint32_t>(bytes[4 + i]) << (8 * i);
    }
    return head;
}

bool blockHeadFits(const BlockHead& head, uint32_t blockSize) {
    return blockSize > 0 && blockSize <= kMaxBlockSize && head.rawLength <= blockSize &&
           head.storedLength <= blockSize + kCompressedSlack;
}

uint32_t blockCountFor(uint32_t size, uint32_t blockSize) {
    return blockSize == 0 ? 0 : size / blockSize + 1;
}

CResult compressBlockStream(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t& storedBytes) {
    storedBytes = 0;
    if (blockSize == 0 || blockSize > kMaxBlockSize) {
        return failure("CDataManager::compressFile - block size out of range");
    }
    std::vector<uint8_t> input(blockSize);
    std::vector<uint8_t> output(static_cast<size_t>(blockSize) + kCompressedSlack);
    for (;;) {
        const size_t n = std::fread(input.data(), 1, blockSize, source);
        uLongf packed = static_cast<uLongf>(n + kCompressedSlack);
        const CResult result = mapCompressResult(compress2(output.data(), &packed, input.data(), n, 9));
        if (result != CResult::success) {
            std::printf("Error: %s\n", result.message);
            return result;
        }
        uint8_t head[kBlockHeadSize];
        encodeBlockHead({static_cast<uint32_t>(n), static_cast<uint32_t>(packed)}, head);
        if (std::fwrite(head, 1, kBlockHeadSize, destination) != kBlockHeadSize ||
            std::fwrite(output.data(), 1, packed, destination) != packed) {
            return failure("CDataManager::compressFile - couldn't write block");
        }
        storedBytes += static_cast<uint32_t>(packed) + kBlockHeadSize;
        // A short block is the last: the source has ended (or failed, which ends it too).
        if (n < blockSize) {
            if (std::ferror(source)) {
                return failure("CDataManager::compressFile - couldn't read source");
            }
            return CResult::success;
        }
    }
}

CResult uncompressBlockStream(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t storedSize) {
    if (blockSize == 0 || blockSize > kMaxBlockSize) {
        return failure(kCorruptStream);
    }
    std::vector<uint8_t> packed(static_cast<size_t>(blockSize) + kCompressedSlack);
    std::vector<uint8_t> output(blockSize);
    uint64_t consumed = 0;
    while (consumed < storedSize) {
        uint8_t headBytes[kBlockHeadSize];
        if (std::fread(headBytes, 1, kBlockHeadSize, source) != kBlockHeadSize) {
            return failure(kCorruptStream);
        }
        const BlockHead head = decodeBlockHead(headBytes);
        if (!blockHeadFits(head, blockSize) ||
            std::fread(packed.data(), 1, head.storedLength, source) != head.storedLength) {
            return failure(kCorruptStream);
        }
        uint32_t produced = head.rawLength;
        const CResult result = uncompressBlock(output.data(), produced, packed.data(), head.storedLength);
        if (result != CResult::success) {
            return result;
        }
        if (std::fwrite(output.data(), 1, produced, destination) != produced) {
            return failure("Couldn't write output file");
        }
        consumed += static_cast<uint64_t>(head.storedLength) + kBlockHeadSize;
    }
    return CResult::success;
}

CResult uncompressBlock(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                        uint32_t sourceLength) {
    uLongf length = destinationLength;
    const int status = uncompress(destination, &length, source, sourceLength);
    destinationLength = static_cast<uint32_t>(length);
    return mapUncompressResult(status);
}

} // namespace FileSystem
