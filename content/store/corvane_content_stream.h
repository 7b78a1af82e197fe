// SPDX-License-Identifier: GPL-3.0-or-later
// The data stream over one file inside the content packs, so the sample readers read "#CRVN#"
// samples as they read memory and disk files. While open it holds a reference to the shared data
// manager it opened from, so a reload cannot delete the manager under it. Used by one thread at a
// time for the length of one read.
#pragma once

#include "content/filesystem/data_file.h"
#include "content/packs/shared_data_manager.h"
#include "content/streams/data_stream.h"

#include <cstdint>
#include <string>

class CCorvaneContentStream : public IDataStream {
public:
    CCorvaneContentStream() = default;
    ~CCorvaneContentStream() override;

    // The pack-relative path (no marker; either separator). False with no data manager or when
    // no pack holds the path.
    bool open(const std::string& packPath);
    void close();

    // Bytes read, 0 when closed, -1 when the pack cannot deliver them.
    int32_t read(void* destination, int32_t byteCount) override;
    // Origins as the pack file takes them (2 counts back from the end); -1 when closed.
    int32_t seek(int32_t offset, int32_t origin) override;
    bool isEof() override;

    // The stamp of the pack holding the open file.
    int32_t getFileStamp() const;
    const std::string& getPath() const { return path; }

private:
    FileSystem::CDataFile* file = nullptr;
    bool isOpen = false;
    std::string path;
    DataManagerRef manager;
};
