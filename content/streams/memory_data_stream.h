// SPDX-License-Identifier: GPL-3.0-or-later
// A data stream over a block of memory it does not own (built-in samples, renders, in-memory
// WAV images). Before open it behaves as an empty block.
#pragma once

#include "content/streams/data_stream.h"

class CMemoryDataStream : public IDataStream {
public:
    CMemoryDataStream() = default;

    void open(const void* block, int32_t blockSize);

    int32_t read(void* destination, int32_t byteCount) override;
    // A target before the start or past the end fails with -1 and keeps the position.
    int32_t seek(int32_t offset, int32_t origin) override;
    bool isEof() override { return remaining <= 0; }

private:
    const uint8_t* begin = nullptr;
    const uint8_t* cursor = nullptr;
    int32_t size = 0;
    int32_t remaining = 0;
};
