// SPDX-License-Identifier: GPL-3.0-or-later
// What the wrapper suites that play the real instrument share: the note of pad 1, the level that
// counts as silence, and the edition each parameterised test runs in.
#pragma once

#include "framework/nubra/instance_factory.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace WrapperTest {

// Pad 1's drum note: the pads sit on the white keys upwards from C3.
inline constexpr uint8_t kFirstPadNote = 48;
// Silence may carry the signal path's anti-denormal offsets, far below hearing.
inline constexpr float kSilence = 1e-6f;

struct Edition {
    Nubra::Edition edition;
    const char* name;
    size_t outputChannels;
};

inline void PrintTo(const Edition& edition, std::ostream* out) {
    *out << edition.name;
}

} // namespace WrapperTest
