// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a content package: lists the directory, reads every name and inflates
// every entry into memory. Nothing may read outside the file or the buffers, and no declared
// size may make the reader take memory the file cannot back.
#include "content/delivery_package/source/zip_container.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char path[] = "/tmp/fuzz-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return 0;
    }
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) {
        CZipContainer container;
        container.open(path);
        container.readDirectory();
        const int32_t count = container.getEntryCount();
        for (int32_t i = 0; i < count && i < 64; ++i) {
            container.getEntryName(i);
            uint8_t* buffer = nullptr;
            uint32_t length = 0;
            container.extractToMemory(i, &buffer, &length);
            CZipContainer::freeBuffer(buffer);
        }
        container.close();
    }
    std::remove(path);
    return 0;
}
