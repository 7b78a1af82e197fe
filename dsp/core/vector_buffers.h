// SPDX-License-Identifier: GPL-3.0-or-later
// Buffer services over the vector library: library-aligned float buffers, replacing them,
// zeroing, plain array (re)allocation, and the maximum and peak of a block that the dynamics
// cores read for their look-ahead and silence tests.
#pragma once

namespace DSP {

// What a refused maximum reports, and what a refused peak reports: a peak that never reads as
// silence.
inline constexpr float kRefusedMaximum = -99.0f;
inline constexpr float kRefusedPeak = 9999.0f;

void ippFreeIfSet(void* p);
// count zeroed floats; null for count <= 0.
float* ippAllocZeroed(int count);
// Allocates and zeroes the new buffer (null for count <= 0), stores it, then frees the old one.
void replaceIppBuffer(float*& buffer, int count);
// audio thread
void ippZeroFloats(float* p, int count);

void deleteArray(void* p);
// Deletes the array and returns a new one of the given bytes (contents undefined).
void* reallocateArray(void* p, int bytes);

// audio thread
float bufferMax(const float* p, int count);
// audio thread: the largest magnitude among count samples.
float bufferPeak(const float* p, int count);

} // namespace DSP
