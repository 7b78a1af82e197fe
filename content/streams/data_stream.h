// SPDX-License-Identifier: GPL-3.0-or-later
// The byte stream the sample readers read through, so one reader serves memory blocks, disk
// files and files inside content packs. Used by one thread at a time; reference counted.
#pragma once

#include "content/samples/reference.h"

#include <cstdint>

class IDataStream : public CReference {
public:
    enum Origin : int32_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

    // Copies up to byteCount bytes; returns the number copied (0 at the end).
    virtual int32_t read(void* destination, int32_t byteCount) = 0;
    // 0 on success, non-zero on failure.
    virtual int32_t seek(int32_t offset, int32_t origin) = 0;
    virtual bool isEof() = 0;
};
