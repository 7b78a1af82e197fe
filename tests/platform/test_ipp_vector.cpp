// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_vector.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IppVector, AllocatesAlignedBuffersAndRefusesEmptyCounts) {
    float* p = ipp::malloc32f(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ipp::kAlignment, 0u);
    ipp::free(p);
    EXPECT_EQ(ipp::malloc32f(0), nullptr);
    EXPECT_EQ(ipp::malloc32f(-3), nullptr);
    ipp::free(nullptr);
}

TEST(IppVector, ZeroedAllocationIsAlignedAndSilent) {
    for (int count : {1, 16, 1000}) {
        float* p = ipp::malloc32fZeroed(count);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ipp::kAlignment, 0u);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(p[i], 0.0f) << i;
        }
        ipp::free(p);
    }
    EXPECT_EQ(ipp::malloc32fZeroed(0), nullptr);
}

TEST(IppVector, RefusedOperationsLeaveTheirOutputUntouched) {
    float v[2] = {1.0f, 2.0f};
    float result = -99.0f;
    EXPECT_EQ(ipp::max(v, 0, &result), ipp::Status::badSize);
    EXPECT_EQ(ipp::max(nullptr, 2, &result), ipp::Status::nullPointer);
    EXPECT_EQ(result, -99.0f);
    EXPECT_EQ(ipp::zero(v, -1), ipp::Status::badSize);
    EXPECT_EQ(v[0], 1.0f);
}

TEST(IppVector, ArithmeticMatchesElementwiseResults) {
    float a[3] = {1.0f, -2.0f, 3.0f};
    float b[3] = {0.5f, 0.5f, 0.5f};
    float out[3];
    ASSERT_EQ(ipp::add(a, b, out, 3), ipp::Status::ok);
    EXPECT_FLOAT_EQ(out[1], -1.5f);
    ipp::mulConstInPlace(2.0f, out, 3);
    EXPECT_FLOAT_EQ(out[2], 7.0f);
    ipp::addConstInPlace(1.0f, out, 3);
    EXPECT_FLOAT_EQ(out[0], 4.0f);
    float mn = 0, mx = 0;
    ipp::min(a, 3, &mn);
    ipp::max(a, 3, &mx);
    EXPECT_EQ(mn, -2.0f);
    EXPECT_EQ(mx, 3.0f);
    float overlap[4] = {1, 2, 3, 4};
    ipp::move(overlap, overlap + 1, 3);
    EXPECT_EQ(overlap[3], 3.0f);
}

} // namespace
