// SPDX-License-Identifier: GPL-3.0-or-later
// Builders of hand-made little-endian byte fixtures for the preset format tests.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace PresetTestBytes {

// Writes through at(), so a field placed past the fixture's end throws instead of overwriting
// other memory.
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline void putF(std::vector<uint8_t>& b, size_t at, float v) {
    put32(b, at, std::bit_cast<uint32_t>(v));
}
// The caller must leave room for the text. No terminator is written, so a name ends only where the
// fixture already holds a zero.
inline void putText(std::vector<uint8_t>& b, size_t at, const std::string& text) {
    std::memcpy(b.data() + at, text.data(), text.size());
}
// p[3] is widened before its shift because it would otherwise promote to int, where a byte of 0x80
// or more shifted by 24 reaches the sign bit.
inline uint32_t get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline float getF(const uint8_t* p) {
    return std::bit_cast<float>(get32(p));
}

} // namespace PresetTestBytes
