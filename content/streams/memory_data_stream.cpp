// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/streams/memory_data_stream.h"

#include <algorithm>
#include <cstring>

// Serves reads from the caller's block through a cursor and a count of bytes left, which read and
// seek change together so that both describe one position. The block is not copied, so it must
// outlive the reads.
void CMemoryDataStream::open(const void* block, int32_t blockSize) {
    begin = static_cast<const uint8_t*>(block);
    cursor = begin;
    size = block == nullptr || blockSize < 0 ? 0 : blockSize;
    remaining = size;
}

int32_t CMemoryDataStream::read(void* destination, int32_t byteCount) {
    if (destination == nullptr || byteCount <= 0 || remaining <= 0) {
        return 0;
    }
    // A read past the end is cut short: with 10 bytes left, a request for 16 returns 10 and the
    // next one 0.
    const int32_t count = std::min(remaining, byteCount);
    std::memcpy(destination, cursor, static_cast<size_t>(count));
    cursor += count;
    remaining -= count;
    return count;
}

int32_t CMemoryDataStream::seek(int32_t offset, int32_t origin) {
    // Positions are computed as offsets from the start, in 64 bits, so no pointer is ever
    // formed outside the block.
    const int64_t position = size - remaining;
    int64_t target = 0;
    switch (origin) {
    case kFromStart:
        if (offset < 0) {
            return -1;
        }
        target = offset;
        break;
    case kFromCurrent:
        target = position + offset;
        break;
    case kFromEnd:
        if (offset > 0) {
            return -1;
        }
        target = static_cast<int64_t>(size) + offset;
        break;
    default:
        return -1;
    }
    // The end itself is a valid target: offset 0 from the end leaves nothing to read.
    if (target < 0 || target > size) {
        return -1;
    }
    cursor = begin + target;
    remaining = static_cast<int32_t>(size - target);
    return 0;
}
