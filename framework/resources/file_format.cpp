// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/resources/file_format.h"

#include "framework/core/files.h"

namespace Nubra {

std::int32_t CFileFormat::readFile(const char* path, std::uint8_t** data, std::int64_t* size) {
    char* bytes = nullptr;
    std::int64_t length = 0;
    if (data == nullptr || size == nullptr || !readWholeFile(path, &bytes, &length)) {
        return kFailed;
    }
    *data = reinterpret_cast<std::uint8_t*>(bytes);
    *size = length;
    return kOk;
}

std::int32_t CFileFormat::writeFile(const char* path, const void* data, std::int64_t size) {
    if (path == nullptr || (data == nullptr && size > 0)) {
        return kFailed;
    }
    return writeWholeFile(path, data, size) ? kOk : kFailed;
}

// Blocks come from readWholeFile, which allocates them as char arrays.
void CFileFormat::freeData(std::uint8_t* data) {
    delete[] reinterpret_cast<char*>(data);
}

std::int32_t CFileFormatCppHeader::readFile(const char*, std::uint8_t**, std::int64_t*) {
    return kOk;
}

std::int32_t CFileFormatCppHeader::writeFile(const char*, const void*, std::int64_t) {
    return kOk;
}

} // namespace Nubra
