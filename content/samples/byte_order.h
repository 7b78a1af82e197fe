// SPDX-License-Identifier: GPL-3.0-or-later
// Loads of fixed-order integers and floats from unaligned bytes, for the sample readers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace SampleBytes {

// Integer PCM to float: 8- and 24-bit by their full scale, 16-bit by 32767 (so full scale reads
// as exactly 1), 32-bit by 2^31.
constexpr float kScale8 = 1.0f / 128.0f;
constexpr double kScale16 = 32767.0;
constexpr float kScale24 = 1.0f / 8388608.0f;
constexpr double kScale32 = 2147483648.0;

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
