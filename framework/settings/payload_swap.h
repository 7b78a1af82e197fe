// SPDX-License-Identifier: GPL-3.0-or-later
// The payload swap of the chunk-file and resource containers: four-byte reversals at every even
// offset, overlapping. The writer reverses upwards from offset 0 to 2m - 4 (m = size / 2), the
// reader downwards; fewer than four bytes, and the last byte of an odd size, stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>

void swapPayload(std::uint8_t* bytes, std::size_t size);
void unswapPayload(std::uint8_t* bytes, std::size_t size);
