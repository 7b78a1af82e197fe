// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_vector.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace ipp {

namespace {

// Offers checked arithmetic on float arrays and hands out aligned memory. Each vector operation
// calls check first and touches the arrays only after Status::ok. Sums and products then go
// through eachElement, which takes the SSE path or the scalar one depending on how the arrays
// overlap, while clearing and copying go to the C library. The allocators share alignedBlock,
// which hides the C library's own pointer in front of the block, so a block must go back through
// this namespace's free and not through std::free.
Status check(const void* p, int count) {
    if (p == nullptr) {
        return Status::nullPointer;
    }
    return count <= 0 ? Status::badSize : Status::ok;
}

Status check(const void* a, const void* b, int count) {
    if (a == nullptr || b == nullptr) {
        return Status::nullPointer;
    }
    return count <= 0 ? Status::badSize : Status::ok;
}

// Whether dst is src itself or shares none of its count floats: then four at a time give what one
// at a time gives.
bool sameOrApart(const float* src, const float* dst, int count) {
    // Compared as integers, because ordering pointers into different arrays has no defined result
    // in C++. For count 8 (32 bytes) and src at 1000, a dst at 1032 is apart and a dst at 1004 is
    // not.
    const auto s = reinterpret_cast<std::uintptr_t>(src);
    const auto d = reinterpret_cast<std::uintptr_t>(dst);
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(float);
    return s == d || s + bytes <= d || d + bytes <= s;
}

// dst[i] = op(a[i], b[i]) (b = nullptr: op(a[i], value)), element by element, so the result is the
// same bit for bit however many go at once. Eight at a time on SSE where the arrays allow.
template <class Wide, class One>
void eachElement(const float* a, const float* b, float value, float* dst, int count, Wide wide, One one) {
    int i = 0;
#if defined(__SSE2__)
    // With a partial overlap such as dst = a + 1, each store changes the next element to be read.
    // Loading eight ahead would miss that, so such calls fall through to the scalar loop.
    if (sameOrApart(a, dst, count) && (b == nullptr || sameOrApart(b, dst, count))) {
        const __m128 constant = _mm_set1_ps(value);
        // For count 19 this handles 0 to 15 and leaves i at 16; the scalar loop does the last
        // three.
        for (; i + 8 <= count; i += 8) {
            // The unaligned loads and stores let callers pass pointers into the middle of a
            // buffer.
            const __m128 b0 = b != nullptr ? _mm_loadu_ps(b + i) : constant;
            const __m128 b1 = b != nullptr ? _mm_loadu_ps(b + i + 4) : constant;
            const __m128 y0 = wide(_mm_loadu_ps(a + i), b0);
            const __m128 y1 = wide(_mm_loadu_ps(a + i + 4), b1);
            _mm_storeu_ps(dst + i, y0);
            _mm_storeu_ps(dst + i + 4, y1);
        }
    }
#else
    (void)wide;
#endif
    // Does the tail after the SSE loop, or the whole array when that loop was skipped and i is
    // still 0.
    for (; i < count; ++i) {
        dst[i] = one(a[i], b != nullptr ? b[i] : value);
    }
}

#if defined(__SSE2__)
const auto kWideAdd = [](__m128 x, __m128 y) { return _mm_add_ps(x, y); };
const auto kWideMul = [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); };
#else
// Without SSE2 eachElement never calls wide, so a null placeholder keeps the call sites the same.
const auto kWideAdd = nullptr;
const auto kWideMul = nullptr;
#endif
const auto kAdd = [](float x, float y) { return x + y; };
const auto kMul = [](float x, float y) { return x * y; };

} // namespace

namespace {

// Every block keeps the address the C library gave it just before the aligned address handed out,
// so free finds it. Zeroed blocks come from calloc, whose large blocks are fresh pages that the
// system zeroes when first touched: a zeroed buffer that is never written costs no time.
void* alignedBlock(std::size_t bytes, bool zeroed) {
    // Covers the worst case: the saved pointer plus the padding up to the next 64-byte boundary.
    const std::size_t total = bytes + kAlignment + sizeof(void*);
    void* raw = zeroed ? std::calloc(1, total) : std::malloc(total);
    if (raw == nullptr) {
        return nullptr;
    }
    // Skipping one pointer's width before rounding up guarantees room for the saved address. With
    // 8-byte pointers and raw at 1008, start is 1016, the block begins at 1024 and raw is stored
    // at 1016.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + kAlignment - 1) / kAlignment * kAlignment);
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

// Keeps the byte size within a 32-bit int: with 4-byte floats the largest count accepted is
// 536870911.
bool countFits(int count) {
    return count > 0 && static_cast<std::size_t>(count) <= static_cast<std::size_t>(0x7fffffff) / sizeof(float);
}

} // namespace

void* mallocBytes(int bytes) {
    return bytes > 0 ? alignedBlock(static_cast<std::size_t>(bytes), false) : nullptr;
}

float* malloc32f(int count) {
    return countFits(count) ? static_cast<float*>(alignedBlock(static_cast<std::size_t>(count) * sizeof(float), false))
                            : nullptr;
}

float* malloc32fZeroed(int count) {
    return countFits(count) ? static_cast<float*>(alignedBlock(static_cast<std::size_t>(count) * sizeof(float), true))
                            : nullptr;
}

void free(void* p) {
    // Null has to be caught before the slot in front of the block is read.
    if (p != nullptr) {
        std::free(static_cast<void**>(p)[-1]);
    }
}

Status zero(float* dst, int count) {
    const Status s = check(dst, count);
    if (s == Status::ok) {
        std::memset(dst, 0, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status set(float value, float* dst, int count) {
    const Status s = check(dst, count);
    if (s == Status::ok) {
        for (int i = 0; i < count; ++i) {
            dst[i] = value;
        }
    }
    return s;
}

// The ranges must not overlap, as memcpy requires; overlapping ones belong to move.
Status copy(const float* src, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status move(const float* src, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        std::memmove(dst, src, static_cast<std::size_t>(count) * sizeof(float));
    }
    return s;
}

Status addInPlace(const float* src, float* srcDst, int count) {
    const Status s = check(src, srcDst, count);
    if (s == Status::ok) {
        // srcDst is both first operand and destination, so only a src that partly overlaps it
        // forces the scalar loop. The 0.0f is ignored because the second operand is not null.
        eachElement(srcDst, src, 0.0f, srcDst, count, kWideAdd, kAdd);
    }
    return s;
}

Status add(const float* a, const float* b, float* dst, int count) {
    // Three pointers need two checks; the second is there for a null dst.
    Status s = check(a, b, count);
    if (s == Status::ok) {
        s = check(dst, count);
    }
    if (s == Status::ok) {
        eachElement(a, b, 0.0f, dst, count, kWideAdd, kAdd);
    }
    return s;
}

Status addConstInPlace(float value, float* srcDst, int count) {
    const Status s = check(srcDst, count);
    if (s == Status::ok) {
        // The null second operand makes eachElement use value for all elements.
        eachElement(srcDst, nullptr, value, srcDst, count, kWideAdd, kAdd);
    }
    return s;
}

Status mulConstInPlace(float value, float* srcDst, int count) {
    const Status s = check(srcDst, count);
    if (s == Status::ok) {
        eachElement(srcDst, nullptr, value, srcDst, count, kWideMul, kMul);
    }
    return s;
}

Status mulConst(const float* src, float value, float* dst, int count) {
    const Status s = check(src, dst, count);
    if (s == Status::ok) {
        eachElement(src, nullptr, value, dst, count, kWideMul, kMul);
    }
    return s;
}

Status mulInPlace(const float* src, float* srcDst, int count) {
    const Status s = check(src, srcDst, count);
    if (s == Status::ok) {
        eachElement(srcDst, src, 0.0f, srcDst, count, kWideMul, kMul);
    }
    return s;
}

Status max(const float* src, int count, float* result) {
    Status s = check(src, result, count);
    if (s == Status::ok) {
        // Starting from the first element instead of 0 gives the right answer for all-negative
        // input, and check has made sure that element exists.
        float m = src[0];
        for (int i = 1; i < count; ++i) {
            m = src[i] > m ? src[i] : m;
        }
        *result = m;
    }
    return s;
}

Status min(const float* src, int count, float* result) {
    Status s = check(src, result, count);
    if (s == Status::ok) {
        // Same scan as in max with the comparison turned round; result is written once, after the
        // last read of src.
        float m = src[0];
        for (int i = 1; i < count; ++i) {
            m = src[i] < m ? src[i] : m;
        }
        *result = m;
    }
    return s;
}

} // namespace ipp
