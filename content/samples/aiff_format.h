// SPDX-License-Identifier: GPL-3.0-or-later
// What an AIFF or AIFF-C "COMM" chunk may describe for the readers to decode: the compression
// types taken (big- and little-endian integers, 32-bit floats) and the integer sample sizes.
// The one table that the sample reader and the impulse reader both take an AIFF file's format
// from, so that a file plays, or is refused for the same reason, wherever it is loaded.
#pragma once

#include <cstring>

namespace AiffFormats {

enum class Compression { kBigEndian, kLittleEndian, kFloat, kUnknown };

struct CompressionType {
    char code[5];
    Compression kind;
};

inline constexpr CompressionType kCompressionTypes[] = {
    {"NONE", Compression::kBigEndian},
    {"sowt", Compression::kLittleEndian},
    {"fl32", Compression::kFloat},
};

// The kind of the four-character code at an AIFF-C "COMM" chunk's +18.
inline Compression findCompression(const unsigned char* code) {
    for (const CompressionType& type : kCompressionTypes) {
        if (std::memcmp(type.code, code, 4) == 0) {
            return type.kind;
        }
    }
    return Compression::kUnknown;
}

enum class PcmKind { kSigned8, kSigned16, kSigned24, kSigned32, kFloat32 };

struct PcmLayout {
    int bits;
    PcmKind kind;
    int bytes;
    bool rightFromTwoOrMore; // a file of more than two channels plays its first two, not its first
};

// One row per sample size; 20-bit data sits in 3 bytes like 24-bit data.
inline constexpr PcmLayout kLayouts[] = {
    {8, PcmKind::kSigned8, 1, false},  {16, PcmKind::kSigned16, 2, false}, {20, PcmKind::kSigned24, 3, true},
    {24, PcmKind::kSigned24, 3, true}, {32, PcmKind::kSigned32, 4, false},
};

inline constexpr PcmLayout kLayoutFloat = {32, PcmKind::kFloat32, 4, false};

// False for a sample size (or float data of a size) the readers do not decode.
inline bool selectLayout(int bits, bool isFloat, PcmLayout& layout) {
    if (isFloat) {
        layout = kLayoutFloat;
        return bits == kLayoutFloat.bits;
    }
    for (const PcmLayout& row : kLayouts) {
        if (row.bits == bits) {
            layout = row;
            return true;
        }
    }
    return false;
}

} // namespace AiffFormats
