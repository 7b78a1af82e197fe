// SPDX-License-Identifier: GPL-3.0-or-later
// The block stream every file inside a pack is stored as: the file cut into blocks of the pack's
// block size, each compressed with zlib on its own. One writer and one reader, side by side.
//
// Layout (little-endian), blocks back to back without gaps:
//   +0 u32 uncompressed length, +4 u32 compressed length, +8 the zlib stream (compress2, level 9).
// Every block holds blockSize bytes except the last, which holds the rest; a file whose length is
// a multiple of blockSize (an empty one included) ends with a block of length 0, so a file of n
// bytes has n / blockSize + 1 blocks. A compressed block is at most blockSize + 12000 bytes.
#pragma once

#include "content/filesystem/result.h"

#include <cstdint>
#include <cstdio>

namespace FileSystem {

inline constexpr uint32_t kBlockHeadSize = 8;
// Room a compressed block may take beyond its uncompressed length.
inline constexpr uint32_t kCompressedSlack = 12000;
// Largest block size a pack may declare; a larger one cannot come from our writer and would make
// every reader take that much memory.
inline constexpr uint32_t kMaxBlockSize = 16u << 20;

struct BlockHead {
    uint32_t rawLength = 0;
    uint32_t storedLength = 0;
};

void encodeBlockHead(const BlockHead& head, uint8_t bytes[kBlockHeadSize]);
BlockHead decodeBlockHead(const uint8_t bytes[kBlockHeadSize]);
// True when a block of this head can be decoded into the buffers of a stream of blockSize.
bool blockHeadFits(const BlockHead& head, uint32_t blockSize);
// The number of blocks of a stream of size bytes; 0 for a block size of 0.
uint32_t blockCountFor(uint32_t size, uint32_t blockSize);

// Appends the block stream of everything the source holds from its position at the destination's
// position; storedBytes gets the stream's length with its heads.
CResult compressBlockStream(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t& storedBytes);
// Writes the bytes of the storedSize-byte stream at the source's position to the destination. A
// stream that ends early or holds a block that does not fit blockSize fails.
CResult uncompressBlockStream(std::FILE* source, std::FILE* destination, uint32_t blockSize, uint32_t storedSize);
// Decodes one block; destinationLength is the capacity in and the length produced out.
CResult uncompressBlock(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                        uint32_t sourceLength);

} // namespace FileSystem
