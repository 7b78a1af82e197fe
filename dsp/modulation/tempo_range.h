// SPDX-License-Identifier: GPL-3.0-or-later
// The host tempi a synced rate follows: outside this range a tempo is taken at its ends, so a
// stopped host reporting 0 BPM never yields a zero or runaway synced rate. Shared by the running
// oscillators and the LFO the editor draws, so that both turn a tempo into the same rate.
#pragma once

namespace DSP {

inline constexpr double kMinSyncTempo = 10.0;
inline constexpr double kMaxSyncTempo = 999.0;

} // namespace DSP
