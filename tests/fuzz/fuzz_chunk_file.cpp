// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a chunk file of the default name "ppst" and reads every sub-chunk it
// took. Seeds: the containers that tests/framework/settings/test_fuzz_seeds.cpp writes.
#include "framework/settings/chunk_file.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    // The reader must not change its input: hand it a copy it could scribble on.
    const std::vector<std::uint8_t> input(data, data + size);
    CChunkFile file;
    file.read(input.data(), static_cast<std::int32_t>(input.size()));
    const std::uint8_t* chunk = nullptr;
    volatile std::uint8_t sink = 0;
    const std::int32_t chunkSize = file.getChunk("PresetName", &chunk);
    for (std::int32_t i = 0; i < chunkSize; ++i) {
        sink = sink ^ chunk[i];
    }
    if (input != std::vector<std::uint8_t>(data, data + size)) {
        __builtin_trap();
    }
    return 0;
}
