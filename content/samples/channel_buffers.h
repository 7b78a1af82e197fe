// SPDX-License-Identifier: GPL-3.0-or-later
// Channel data of a sample: an array of two float channel pointers, each into its own heap block
// with 256 zeroed guard frames before the first frame and after the last, which the
// interpolation kernels read. A mono sample may name one buffer in both entries.
#pragma once

#include <cstdint>

// Zeroed guard frames on each side of a channel buffer.
inline constexpr int32_t kChannelGuardFrames = 256;
// Largest frame count a channel buffer takes, so that its byte size stays within int32.
inline constexpr int32_t kMaxChannelFrames = (INT32_MAX - 2 * kChannelGuardFrames * 4) / 4;

// A zero-filled channel of frames frames (0 allowed); null when frames is out of range or the
// memory cannot be had.
float* allocateChannelBuffer(int32_t frames);
void freeChannelBuffer(float* channel);

// A two-entry channel array with both entries null; null when out of memory.
float** allocateChannelArray();
// Frees each distinct buffer of the array once, then the array. A null array is ignored.
void freeChannelData(float** data);

// The array with two separate zeroed buffers (or, when shareMono, one buffer named twice); null
// when any allocation fails (nothing is leaked then).
float** allocateChannelData(int32_t frames, bool shareMono);
