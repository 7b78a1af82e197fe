// SPDX-License-Identifier: GPL-3.0-or-later
// Aligned allocation on plain memory: the raw pointer is kept in the 8 bytes just before the
// aligned block, so alignedFree finds it again. Not for the audio thread.
#pragma once

#include <cstddef>

namespace DSP {

// An alignment below 2 gives an ordinary allocation; one that is not a power of two gives null.
void* alignedMalloc(std::size_t bytes, std::size_t alignment);
// Frees what alignedMalloc returned with an alignment of 2 or more; null is ignored.
void alignedFree(void* p);

} // namespace DSP
