// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as one block stream of a pack: +0 u32 block size, +4 u32 file size, then
// the stream. Reads the file whole, then in odd pieces from odd places, and line by line. Nothing
// may read outside the file or the buffers, and no head may make the reader take memory the file
// cannot back.
#include "content/filesystem/compress_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) {
        return 0;
    }
    char path[] = "/tmp/fuzz-compress-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return 0;
    }
    const bool written = write(fd, data + 8, size - 8) == static_cast<ssize_t>(size - 8);
    ::close(fd);
    if (written) {
        FileSystem::CCompressFile file;
        file.initialize(nullptr, nullptr, path, le32(data), le32(data + 4), 1);
        const int32_t length = file.getSize();
        std::vector<uint8_t> buffer(static_cast<size_t>(length > 0 && length < (1 << 20) ? length : 1 << 20));
        file.read(static_cast<int32_t>(buffer.size()), buffer.data());
        for (size_t i = 8; i + 1 < size && i < 64; i += 2) {
            file.seek(data[i] * 37, data[i + 1] % 3);
            file.read(data[i + 1] * 11, buffer.data());
        }
        file.seek(0, 0);
        char line[1025];
        for (int i = 0; i < 8 && file.readLine(line, sizeof line) != nullptr && !file.isEof(); ++i) {
        }
        file.finalize();
    }
    std::remove(path);
    return 0;
}
