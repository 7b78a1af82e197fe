// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's base for file formats that are read and written as one block; the
// single-effect preset file derives from it. Reading allocates the block, freeData gives it back.
#pragma once

#include <cstdint>

namespace Nubra {

class CFileFormat {
public:
    static constexpr std::int32_t kOk = 0;
    static constexpr std::int32_t kFailed = -1;

    virtual ~CFileFormat() = default;

    // kOk with the whole file in a new block; kFailed when it cannot be opened or read whole,
    // and the out parameters are then left as they were.
    virtual std::int32_t readFile(const char* path, std::uint8_t** data, std::int64_t* size);
    // kOk once every byte is written; kFailed otherwise. A failed write never leaves a cut file.
    virtual std::int32_t writeFile(const char* path, const void* data, std::int64_t size);
    virtual const char* getExtension() const { return ".none"; }
    virtual void freeData(std::uint8_t* data);
};

// A format for C++ header exports: it reads and writes nothing itself.
class CFileFormatCppHeader : public CFileFormat {
public:
    std::int32_t readFile(const char* path, std::uint8_t** data, std::int64_t* size) override;
    std::int32_t writeFile(const char* path, const void* data, std::int64_t size) override;
    const char* getExtension() const override { return ".h"; }
};

} // namespace Nubra
