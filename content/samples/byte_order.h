// SPDX-License-Identifier: GPL-3.0-or-later
// Loads of fixed-order integers and floats from unaligned bytes, for the sample readers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace SampleBytes {

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
// Signed 24-bit values, sign-extended.
inline int32_t le24(const uint8_t* p) {
    return static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
}
inline int32_t be24(const uint8_t* p) {
    return static_cast<int32_t>((p[2] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[0]) << 24)) >> 8;
}
inline float floatFromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

} // namespace SampleBytes
