// SPDX-License-Identifier: GPL-3.0-or-later
// The byte scramble of the packed resources: bytes at even offsets of the scrambled range are
// combined with the first key byte, those at odd offsets with the second. One key serves both
// container formats; the packer and the readers share it from here.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t kResourceScrambleKey[2] = {0x5C, 0xA7};

// The same call scrambles and unscrambles.
inline void scrambleResourceBytes(std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] ^= kResourceScrambleKey[i & 1];
    }
}
