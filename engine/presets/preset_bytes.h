// SPDX-License-Identifier: GPL-3.0-or-later
// The little-endian load the pad's preset readers use to look at a blob's step count before
// handing it to its record reader. Callers check the blob's size first.
#pragma once

#include <cstdint>

namespace PresetBytes {

inline int32_t getI32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

} // namespace PresetBytes
