// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/aligned_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace DSP {

namespace {
// Over-allocates with malloc, rounds the address to the alignment and stores the raw pointer in
// the header just below the block, where alignedFree reads it back.
constexpr std::size_t kHeaderBytes = 8;
}

void* alignedMalloc(std::size_t bytes, std::size_t alignment) {
    if (alignment < 2) {
        return std::malloc(bytes);
    }
    if ((alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    // Keeps the sum below from wrapping round to a small allocation.
    if (bytes > SIZE_MAX - alignment - kHeaderBytes) {
        return nullptr;
    }
    void* raw = std::malloc(bytes + alignment + kHeaderBytes);
    if (raw == nullptr) {
        return nullptr;
    }
    // Rounding down loses at most alignment - 1 bytes, so the header stays inside the allocation:
    // raw 0x1000 with alignment 16 gives start 0x1018, block 0x1010 and header 0x1008.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + alignment + kHeaderBytes;
    const std::uintptr_t aligned = start & ~(static_cast<std::uintptr_t>(alignment) - 1);
    void* p = reinterpret_cast<void*>(aligned);
    std::memcpy(static_cast<char*>(p) - kHeaderBytes, &raw, sizeof(raw));
    return p;
}

void alignedFree(void* p) {
    if (p == nullptr) {
        return;
    }
    void* raw = nullptr;
    std::memcpy(&raw, static_cast<char*>(p) - kHeaderBytes, sizeof(raw));
    std::free(raw);
}

} // namespace DSP
