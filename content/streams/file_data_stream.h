// SPDX-License-Identifier: GPL-3.0-or-later
// A data stream over a file on disk, opened for raw reading. The end is reported only after a
// read has tried to go past the last byte.
#pragma once

#include "content/samples/sample_limits.h"
#include "content/streams/data_stream.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

class CFileDataStream : public IDataStream {
public:
    // The sample readers read a file forward, with relative seeks of one chunk at most, so
    // 32-bit offsets reach the whole of a file of the readers' largest size.
    static constexpr std::uint64_t kMaxBytes = SampleLimits::kMaxFileBytes;

    CFileDataStream() = default;
    ~CFileDataStream() override;

    // path may use '\' or '/'; the file system gets '/'. True when the file opened: a regular
    // file of at most kMaxBytes (a folder, a device or a pipe is refused).
    bool open(const std::string& path);
    void close();

    int32_t read(void* destination, int32_t byteCount) override;
    int32_t seek(int32_t offset, int32_t origin) override;
    bool isEof() override;

private:
    std::FILE* file = nullptr;
    bool isOpen = false;
};
