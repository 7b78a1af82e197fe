// SPDX-License-Identifier: GPL-3.0-or-later
// The body of the browser list-file fuzz targets: arbitrary bytes read as one list format, and
// every entry taken must be a path the list may hold.
#pragma once

#include "content/filedb/stored_lists.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

inline int fuzzStoredList(const FileDB::StoredListFormat& format, const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    const std::vector<uint8_t> input(data, data + size);
    std::vector<FileDB::StoredListEntry> entries;
    FileDB::parseStoredList(format, input.data(), static_cast<int32_t>(input.size()), entries);
    for (const FileDB::StoredListEntry& entry : entries) {
        if (!FileDB::isSafeStoredPath(entry.path))
            __builtin_trap();
    }
    if (input != std::vector<uint8_t>(data, data + size))
        __builtin_trap();
    return 0;
}
