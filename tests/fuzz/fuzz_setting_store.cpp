// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a settings blob and touches every entry it took: nothing may read
// outside the bytes given, whatever the header and entry sizes claim. Seeds: the blobs that
// tests/framework/settings/test_fuzz_seeds.cpp writes (plain, zlib and scrambled modes).
#include "framework/settings/setting_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    CSettingStore store;
    store.deserialize(data, static_cast<std::int32_t>(size));
    volatile std::size_t sink = 0;
    for (int i = 0; i < store.getCount(); ++i) {
        const SettingEntry* entry = store.getEntry(i);
        sink = sink + static_cast<std::size_t>(store.getInt(entry->name));
        sink = sink + std::strlen(store.getString(entry->name));
        const void* value = nullptr;
        std::int32_t valueSize = 0;
        store.getBlob(entry->name, &value, &valueSize);
        for (std::int32_t b = 0; b < valueSize; ++b) {
            sink = sink + static_cast<const std::uint8_t*>(value)[b];
        }
    }
    const void* blob = nullptr;
    std::int32_t blobSize = 0;
    store.serialize(&blob, &blobSize);
    CSettingStore again;
    again.deserialize(blob, blobSize);
    return 0;
}
