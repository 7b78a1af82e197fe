// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a group blob (nested blobs inside blob entries) and writes the tree
// again. Seeds: the group blobs that tests/framework/settings/test_fuzz_seeds.cpp writes.
#include "framework/settings/settings_group_store.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    CSettingsGroupStore group;
    group.deserialize(data, static_cast<std::int32_t>(size));
    const void* blob = nullptr;
    std::int32_t blobSize = 0;
    group.serialize(&blob, &blobSize);
    CSettingsGroupStore again;
    again.deserialize(blob, blobSize);
    return 0;
}
