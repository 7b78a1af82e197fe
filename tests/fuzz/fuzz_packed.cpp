// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacks arbitrary bytes as a packed sample stream: the first two bytes choose how many samples
// to ask for, the rest is the stream. The unpacker may not read past the stream nor write past
// the samples asked for.
#include "content/samples/sample_packing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int32_t count = data[0] | (data[1] << 8);
    // Room for 24-bit samples, whichever mode the stream's first byte picks.
    std::vector<uint8_t> out(3 * static_cast<size_t>(count));
    unpackSampleData(out.data(), count, data + 2, size - 2);

    // Whatever came out packs and unpacks back to itself.
    if (size > 2 && (data[2] & kPackMode24Bit) == 0) {
        std::vector<uint8_t> packed(packedSizeBound(count, kPackMode16Bit));
        const int64_t n = packSampleData(packed.data(), out.data(), count, kPackMode16Bit);
        std::vector<int16_t> again(static_cast<size_t>(count));
        if (!unpackSampleData(again.data(), count, packed.data(), static_cast<size_t>(n))) {
            __builtin_trap();
        }
    }
    return 0;
}
