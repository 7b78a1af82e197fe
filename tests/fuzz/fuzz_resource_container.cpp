// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a resource container and touches every listed resource. Seeds: the
// containers that tests/framework/resources/test_fuzz_seeds.cpp writes.
#include "framework/resources/resource_container.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CResourceContainer container;
    container.read(data, size);
    volatile std::uint8_t sink = 0;
    for (std::size_t i = 0; i < container.getResourceCount(); ++i) {
        std::int32_t length = 0;
        const std::uint8_t* block = container.getResource(container.getResourceName(i), &length);
        for (std::int32_t b = 0; block != nullptr && b < length; ++b) {
            sink = sink ^ block[b];
        }
    }
    return 0;
}
