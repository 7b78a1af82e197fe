// SPDX-License-Identifier: GPL-3.0-or-later
// Four-character codes: a 32-bit integer whose bytes, most significant first, spell the text.
#pragma once

#include <cstdint>

namespace Nubra {

constexpr int32_t makeFourCharCode(const char (&text)[5]) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[3])));
}

static_assert(makeFourCharCode("JTCV") == 0x4A544356);

} // namespace Nubra
