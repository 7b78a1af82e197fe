// SPDX-License-Identifier: GPL-3.0-or-later
// A sample's loop region, copied by value: end is the frame after the last looped frame.
#pragma once

#include <cstdint>

struct SampleLoop {
    int32_t start = 0;
    int32_t end = 0;
    bool enabled = false;

    bool operator==(const SampleLoop&) const = default;
};
