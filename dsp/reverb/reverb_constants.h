// SPDX-License-Identifier: GPL-3.0-or-later
// Constants shared by the reverb family's building blocks.
#pragma once

namespace Reverb {

// Added to every value written back into a recursive buffer or smoothed value.
inline constexpr double kDenormalGuard = 1e-19;
// States below this magnitude are flushed to 0.
inline constexpr float kFlushThreshold = 1e-34f;
// The generator behind the jittered line lengths.
inline constexpr unsigned kLcgMultiplier = 214013u;
inline constexpr unsigned kLcgIncrement = 2531011u;
inline constexpr int kLcgSeed = 34;
inline constexpr float kLcgRange = 32767.0f;

} // namespace Reverb
