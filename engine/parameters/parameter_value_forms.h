// SPDX-License-Identifier: GPL-3.0-or-later
// How a parameter's float value is read where it acts: a menu value as an index, a switch as on
// or off, a pan as a position, and the tempo at which synced times are the values as set. Every
// reader takes these forms from here, so that a voice, the voice handler, its state and the
// value-to-text hooks can never read one value two ways.
#pragma once

#include <cmath>

namespace ValueForm {

// A menu value as an index: int(x + 0.02), so that a value stored a hair under a whole number
// still picks it. Truncates toward zero.
constexpr int menuIndex(float x) {
    return static_cast<int>(x + 0.02f);
}

// The same nudge rounded down, as the voices take the loop mode. It agrees with menuIndex from
// -0.02 up; below, a loop mode modulated past its range stays outside the modes (the cursor keeps
// its direction) rather than becoming Forward.
inline int menuIndexRoundedDown(float x) {
    return static_cast<int>(std::floor(x + 0.02f));
}

// A switch is on above one half.
constexpr bool switchOn(float x) {
    return x > 0.5f;
}

// A pan of -1 (left) .. 1 (right) as the 0..1 position the voices mix with.
constexpr float pan(float x) {
    return (x + 1.0f) * 0.5f;
}

// Tempo-synced envelope times are the values at this tempo: a synced envelope's times are scaled
// by kTempoSyncReference / tempo.
inline constexpr float kTempoSyncReference = 128.0f;

} // namespace ValueForm
