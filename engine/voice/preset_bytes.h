// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian stores and loads at unaligned offsets, and bounded name fields, for the pad's
// preset and pattern blobs. Callers check the size of what they read before every load.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace PresetBytes {

inline void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void putI32(uint8_t* p, int32_t v) {
    putU32(p, static_cast<uint32_t>(v));
}
inline void putFloat(uint8_t* p, float v) {
    putU32(p, std::bit_cast<uint32_t>(v));
}

inline uint32_t getU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t getI32(const uint8_t* p) {
    return static_cast<int32_t>(getU32(p));
}
inline float getFloat(const uint8_t* p) {
    return std::bit_cast<float>(getU32(p));
}

// Copies at most field - 1 characters of text into a zero-filled field, so it stays terminated.
inline void putName(uint8_t* p, int field, const char* text) {
    std::memset(p, 0, static_cast<size_t>(field));
    if (text != nullptr)
        std::memcpy(p, text, strnlen(text, static_cast<size_t>(field - 1)));
}
// The text of a name field, ending at its first zero or at the field's end, never past it.
inline std::string getName(const uint8_t* p, int field) {
    const auto* text = reinterpret_cast<const char*>(p);
    return std::string(text, strnlen(text, static_cast<size_t>(field)));
}

} // namespace PresetBytes
