// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed table that the settings blob's scrambled mode combines its payload with. The same
// bytes in every deliverable, so a blob written by one is read by all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kScrambleTableSize = 3945;

extern const std::array<std::uint8_t, kScrambleTableSize> kScrambleTable;

// Payload byte i ^= table byte (i mod 3945); the same call scrambles and unscrambles.
inline void scrambleSettingsPayload(std::uint8_t* payload, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        payload[i] ^= kScrambleTable[i % kScrambleTableSize];
    }
}
