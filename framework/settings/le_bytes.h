// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian 32-bit fields of the stored formats, read and written byte by byte so that no
// reader depends on the alignment of the bytes it was given.
#pragma once

#include <cstdint>

inline std::int32_t readLE32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

inline std::uint32_t readLEU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(readLE32(p));
}

inline void writeLE32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void writeLE32(std::uint8_t* p, std::int32_t value) {
    writeLE32(p, static_cast<std::uint32_t>(value));
}
