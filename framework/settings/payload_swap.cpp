// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/settings/payload_swap.h"

#include <algorithm>

namespace {

void reverseFour(std::uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

} // namespace

void swapPayload(std::uint8_t* bytes, std::size_t size) {
    if (size < 4) {
        return;
    }
    // Computed only once size is at least 4, since a smaller size would wrap the unsigned
    // subtraction.
    const std::size_t last = (size / 2) * 2 - 4;
    for (std::size_t offset = 0; offset <= last; offset += 2) {
        reverseFour(bytes + offset);
    }
}

void unswapPayload(std::uint8_t* bytes, std::size_t size) {
    if (size < 4) {
        return;
    }
    // The offset runs two above the position reversed, so the unsigned counter ends at 0 without
    // wrapping; size 7 reverses at 2, then 0.
    for (std::size_t offset = (size / 2) * 2 - 4 + 2; offset >= 2; offset -= 2) {
        reverseFour(bytes + offset - 2);
    }
}
