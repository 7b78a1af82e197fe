// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide shaping curve of the distortion, shared by every distortion and read by the
// sample voices for their drive stages. Built once, on first use, thread-safely.
#pragma once

namespace DistortionTable {

inline constexpr int kSize = 32001;
inline constexpr int kLastIndex = 32000;

// The table; built on the first call (a function-local static, so concurrent first calls wait
// for one build). Call it once outside the audio thread to have it ready.
const float* table();

// audio thread: the shaped value of h, odd-symmetric; |h| >= 1 gives the last entry.
inline float shape(const float* t, float h) {
    // Clamped first so that huge or non-finite input never overflows the index conversion.
    const float c = h > 2.0f ? 2.0f : (h < -2.0f ? -2.0f : (h == h ? h : 0.0f));
    const int k = static_cast<int>(static_cast<float>(kLastIndex) * c);
    return k >= 0 ? t[k < kLastIndex ? k : kLastIndex] : -t[-k < kLastIndex ? -k : kLastIndex];
}

} // namespace DistortionTable
