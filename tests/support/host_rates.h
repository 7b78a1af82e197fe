// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sample rates a host may ask a plug-in for, and whether each is taken: both ends of the range
// that plays, just past them, and what cannot play at all; and what every format's output must be
// whatever was asked.

#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>

namespace test_host_rates {

struct Case {
    double rate;
    bool taken;
};

inline constexpr Case kCases[] = {
    {0.0, false},
    {-1.0, false},
    {1.0, false},
    {100.0, false},
    {7999.0, false},
    {8000.0, true},
    {384000.0, true},
    {384001.0, false},
    {1e9, false},
    {std::numeric_limits<double>::quiet_NaN(), false},
    {std::numeric_limits<double>::infinity(), false},
};

// Every frame a number, the note heard and nothing past full scale.
inline ::testing::AssertionResult playsWithinFullScale(std::span<const float> out) {
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!std::isfinite(out[i]))
            return ::testing::AssertionFailure() << "frame " << i << " is " << out[i];
    const float loudest = test_signals::peak(out);
    if (loudest <= 0.01f || loudest > 1.0f)
        return ::testing::AssertionFailure() << "the peak is " << loudest;
    return ::testing::AssertionSuccess();
}

} // namespace test_host_rates
