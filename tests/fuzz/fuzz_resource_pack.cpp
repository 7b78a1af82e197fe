// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a resource pack and fetches every listed resource: nothing may be
// read outside the bytes, whatever the table and its entries claim. Seeds: the packs that
// tests/framework/resources/test_fuzz_seeds.cpp writes.
#include "framework/resources/resource_pack.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CResourcePack pack(data, size);
    volatile std::uint8_t sink = 0;
    for (std::size_t i = 0; i < pack.getEntryCount(); ++i) {
        std::int32_t length = 0;
        const std::uint8_t* block = pack.getResource(pack.getEntryName(i), &length);
        for (std::int32_t b = 0; block != nullptr && b < length; ++b) {
            sink = sink ^ block[b];
        }
        pack.freeResource(block);
    }
    return 0;
}
