// SPDX-License-Identifier: GPL-3.0-or-later
// The vector part of our signal-processing layer, which the DSP code calls: 64-byte aligned
// float buffers and the few vector operations on them. Every operation refuses a null
// pointer or a count of 0 or less with a status and leaves its output untouched, as the callers
// rely on that (a refused maximum keeps the caller's initial value).
#pragma once

#include <cstddef>

namespace ipp {

enum class Status { ok = 0, nullPointer = -8, badSize = -6, noMemory = -9 };

inline constexpr std::size_t kAlignment = 64;

// Allocation: 64-byte aligned, contents undefined; null for count <= 0 or when memory runs out.
float* malloc32f(int count);
void* mallocBytes(int bytes);
// Like malloc32f, with every sample zero: the channel buffers of the buses start silent.
float* malloc32fZeroed(int count);
// Frees what malloc32f or mallocBytes returned; null is ignored.
void free(void* p);

// audio thread: the vector operations below allocate nothing.
Status zero(float* dst, int count);
Status set(float value, float* dst, int count);
Status copy(const float* src, float* dst, int count);
// Like copy, but the ranges may overlap.
Status move(const float* src, float* dst, int count);
// srcDst[i] += src[i]
Status addInPlace(const float* src, float* srcDst, int count);
// dst[i] = a[i] + b[i]
Status add(const float* a, const float* b, float* dst, int count);
// srcDst[i] += value
Status addConstInPlace(float value, float* srcDst, int count);
// srcDst[i] *= value
Status mulConstInPlace(float value, float* srcDst, int count);
// dst[i] = src[i] * value
Status mulConst(const float* src, float value, float* dst, int count);
// srcDst[i] *= src[i]
Status mulInPlace(const float* src, float* srcDst, int count);
Status max(const float* src, int count, float* result);
Status min(const float* src, int count, float* result);

} // namespace ipp
