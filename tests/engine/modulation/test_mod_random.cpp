// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/mod_random.h"

#include <gtest/gtest.h>

namespace {

TEST(ModRandomGenerator, FollowsTheStandardSequence) {
    CModRandomGenerator generator;
    // The standard generator's first outputs from seed 1.
    EXPECT_EQ(generator.next(), 41);
    EXPECT_EQ(generator.next(), 18467);
    EXPECT_EQ(generator.next(), 6334);
    generator.seed(1);
    EXPECT_EQ(generator.next(), 41);
}

} // namespace
