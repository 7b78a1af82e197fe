// SPDX-License-Identifier: GPL-3.0-or-later
// Repeatable white noise in [-1, 1) for the vector, transform and convolution tests.
#pragma once

#include "tests/support/signal/test_signals.h"

#include <vector>

namespace platform_test {

inline std::vector<float> noise(int n, unsigned seed) {
    return test_signals::noise(static_cast<size_t>(n), seed);
}

} // namespace platform_test
