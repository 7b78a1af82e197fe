// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/distortion_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

TEST(DistortionTable, EntriesFollowTheShapingFormula) {
    const float* t = DistortionTable::table();
    // The first and last entries are included: the curve starts at 0 and ends close to 0.28 * 161
    // / 161 = 0.28.
    for (int j : {0, 1, 100, 16000, 32000}) {
        const double u = j / 32001.0;
        const double expected = 0.28 * (160.0 + u) * u / (u * u + 1.0 + 159.0 * u);
        EXPECT_NEAR(t[j], expected, 1e-6) << j;
    }
}

TEST(DistortionTable, ShapeIsOddAndSaturatesForAnyInput) {
    const float* t = DistortionTable::table();
    // 0.5 falls on entry 16000, and the sign is put back afterwards, so the table needs only the
    // positive half.
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, 0.5f), t[16000]);
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, -0.5f), -t[16000]);
    const float inf = std::numeric_limits<float>::infinity();
    // Anything beyond full scale, infinity included, must end at the last entry instead of
    // indexing past the table, and NaN must become silence.
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, 7.0f), t[32000]);
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, inf), t[32000]);
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, -inf), -t[32000]);
    EXPECT_FLOAT_EQ(DistortionTable::shape(t, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(DistortionTable, ConcurrentFirstUseSeesOneTable) {
    // Each thread writes only its own element, and the elements are read after all joins, so the
    // test itself has no data race.
    std::vector<const float*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = DistortionTable::table(); });
    for (auto& th : threads)
        th.join();
    for (const float* p : seen)
        EXPECT_EQ(p, seen[0]);
}
