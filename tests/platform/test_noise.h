// SPDX-License-Identifier: GPL-3.0-or-later
// Repeatable white noise in [-1, 1) for the vector, transform and convolution tests.
#pragma once

#include <random>
#include <vector>

namespace platform_test {

inline std::vector<float> noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) {
        x = dist(generator);
    }
    return v;
}

} // namespace platform_test
