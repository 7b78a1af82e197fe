// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

TEST(IppVector, AllocatesAlignedBuffersAndRefusesEmptyCounts) {
    // Seven floats fill no whole vector of eight, so alignment has to hold for odd counts too.
    float* p = ipp::malloc32f(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ipp::kAlignment, 0u);
    ipp::free(p);
    // Zero and negative counts yield null, not a pointer to an empty block. Since free takes null,
    // callers can release the result without checking it.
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
    // The largest value in v is 2, so -99 can only survive if neither refused call writes a
    // result.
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
    // The steps build on one another: out is 1.5, -1.5, 3.5 after the addition, 3, -3, 7 after the
    // doubling and 4, -2, 8 at the end.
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
    // The source comes first and the ranges overlap. The result must be 1, 1, 2, 3; copying
    // upwards one element at a time would smear the first value into 1, 1, 1, 1.
    ipp::move(overlap, overlap + 1, 3);
    EXPECT_EQ(overlap[3], 3.0f);
}

// Every element as the one-at-a-time loop makes it, in order: for whole vectors and their
// remainders, in place, apart, and with the output one float past the input, where each element
// reads the one just written.
TEST(IppVector, ElementwiseOperationsGoInOrderWhateverTheLayout) {
    // Pairs a library call with its scalar rule. Both take the source first, and an operation that
    // works on the output alone ignores it.
    struct Operation {
        const char* name;
        std::function<void(const float* src, float* srcDst, int n)> run;
        std::function<float(float src, float srcDst)> one;
    };
    const Operation operations[] = {
        {"addInPlace", [](const float* s, float* d, int n) { ipp::addInPlace(s, d, n); },
         [](float s, float d) { return d + s; }},
        {"add", [](const float* s, float* d, int n) { ipp::add(s, d, d, n); }, [](float s, float d) { return s + d; }},
        {"mulInPlace", [](const float* s, float* d, int n) { ipp::mulInPlace(s, d, n); },
         [](float s, float d) { return d * s; }},
        {"mulConst", [](const float* s, float* d, int n) { ipp::mulConst(s, 0.75f, d, n); },
         [](float s, float) { return s * 0.75f; }},
        {"addConstInPlace", [](const float*, float* d, int n) { ipp::addConstInPlace(0.125f, d, n); },
         [](float, float d) { return d + 0.125f; }},
        {"mulConstInPlace", [](const float*, float* d, int n) { ipp::mulConstInPlace(-1.5f, d, n); },
         [](float, float d) { return d * -1.5f; }},
    };
    for (const Operation& op : operations) {
        // The counts lie below, at and just above eight, and 23 is two eights with seven left
        // over.
        for (int n : {1, 7, 8, 9, 23}) {
            for (int shift : {0, 1, n + 3}) {
                SCOPED_TRACE(testing::Message() << op.name << " n " << n << " output " << shift << " past the input");
                // The furthest output ends at 2n + 3, which leaves five floats behind it to reveal
                // writes past the end. The values repeat every five elements, so neighbouring
                // groups of eight differ.
                std::vector<float> memory(2 * n + 8), want;
                for (size_t i = 0; i < memory.size(); ++i) {
                    memory[i] = 0.5f + static_cast<float>(i % 5) * 0.25f;
                }
                want = memory;
                const float* src = memory.data();
                op.run(src, memory.data() + shift, n);
                // want is read and written in the same array, so earlier results feed later ones.
                // For addInPlace with shift 1, want[1] becomes 0.75 + 0.5 = 1.25 and want[2]
                // becomes 1 + 1.25 = 2.25; loading the sources beforehand would give 1.75.
                for (int i = 0; i < n; ++i) {
                    want[static_cast<size_t>(shift + i)] =
                        op.one(want[static_cast<size_t>(i)], want[static_cast<size_t>(shift + i)]);
                }
                EXPECT_EQ(memory, want);
            }
        }
    }
}

} // namespace
