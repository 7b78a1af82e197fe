// SPDX-License-Identifier: GPL-3.0-or-later
// Merges arbitrary bytes into a data store that already holds a few client blocks, then
// serialises it. The first byte picks the masks. Seeds: the records that
// tests/framework/settings/test_fuzz_seeds.cpp writes.
#include "framework/settings/data_store.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > static_cast<size_t>(std::numeric_limits<std::uint32_t>::max())) {
        return 0;
    }
    const std::int32_t include = data[0] & 0x3;
    const std::int32_t exclude = (data[0] >> 2) & 0x3;
    Core::CDataStore store;
    store.getEntry("PadView", 8, nullptr, 1);
    store.getEntry("ScrollView", 2, nullptr, 2);
    store.deserialize(data + 1, static_cast<std::uint32_t>(size - 1), include, exclude);
    void* out = nullptr;
    std::uint32_t outSize = 0;
    store.serialize(&out, &outSize, 0, 0);
    return 0;
}
