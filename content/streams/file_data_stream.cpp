// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/streams/file_data_stream.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"

#include <unistd.h>

// Reads a disk file through a buffered C stream. open() closes any earlier file first, and close()
// can be called repeatedly because isOpen guards the fclose.
CFileDataStream::~CFileDataStream() {
    close();
}

bool CFileDataStream::open(const std::string& path) {
    close();
    Core::FileCheck check;
    const int fd = Core::openRegularFile(path.c_str(), kMaxBytes, check);
    file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    // fdopen takes over the descriptor only when it succeeds; after a failure it would leak unless
    // closed here.
    if (file == nullptr && fd >= 0) {
        ::close(fd);
    }
    isOpen = file != nullptr;
    return isOpen;
}

void CFileDataStream::close() {
    if (isOpen) {
        std::fclose(file);
    }
    file = nullptr;
    isOpen = false;
}

int32_t CFileDataStream::read(void* destination, int32_t byteCount) {
    if (!isOpen || destination == nullptr || byteCount <= 0) {
        return 0;
    }
    // A read error also shows up as a short count, so callers cannot tell it from the end.
    return static_cast<int32_t>(std::fread(destination, 1, static_cast<size_t>(byteCount), file));
}

int32_t CFileDataStream::seek(int32_t offset, int32_t origin) {
    if (!isOpen) {
        return -1;
    }
    const int whence = origin == kFromCurrent ? SEEK_CUR : origin == kFromEnd ? SEEK_END : SEEK_SET;
    return std::fseek(file, offset, whence) == 0 ? 0 : 1;
}

bool CFileDataStream::isEof() {
    // The end flag is set only by a read that runs past the last byte; reading exactly to the end
    // still gives false.
    return !isOpen || std::feof(file) != 0;
}
