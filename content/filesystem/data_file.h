// SPDX-License-Identifier: GPL-3.0-or-later
// One file read out of a pack: seek, read, end test and line reads over its uncompressed bytes.
// Made by the data manager's openFile and handed back to its closeFile.
#pragma once

#include "content/filesystem/result.h"

#include <cstdint>

namespace FileSystem {

class CDataManager;

class CDataFile : public CBaseObject {
public:
    using CBaseObject::initialize;

    // Stores the manager whose codec the file uses, then initialises the object.
    virtual CResult attach(CDataManager* manager);
    // Origins: 0 from the start, 1 from the position, 2 back from the end. 0 or -1 on failure.
    virtual int32_t seek(int32_t offset, int32_t origin) = 0;
    // Bytes copied, 0 at the end, -1 when the file cannot deliver them.
    virtual int32_t read(int32_t byteCount, void* buffer) = 0;
    virtual bool isEof() = 0;
    // One line, terminated, into buffer; null on failure.
    virtual char* readLine(char* buffer, int32_t size) = 0;

protected:
    CDataManager* dataManager = nullptr;
};

} // namespace FileSystem
