// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/flush_denormals_scope.h"

#include "framework/nubra/float_mode_stack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

#if defined(__x86_64__) || defined(__i386__)

// A product below the smallest normal float, computed at run time.
float tinyProduct() {
    // volatile keeps the compiler from working out the product itself, which would ignore the mode
    // set in the control register. The exact result is about 1e-40, while the smallest normal
    // float is about 1.18e-38.
    volatile float a = 1e-30f;
    volatile float b = 1e-10f;
    return a * b;
}

class FlushDenormalsScopeTest : public ::testing::Test {
protected:
    void SetUp() override { m_original = CFloatModeStack::readControlRegister(); }
    void TearDown() override { CFloatModeStack::writeControlRegister(m_original); }

private:
    uint32_t m_original = 0;
};

TEST_F(FlushDenormalsScopeTest, FlushesInsideAndRestoresTheCallersRegisterExactly) {
    // Rounding toward zero and two exceptions unmasked besides the block mode: all must come back.
    for (const uint32_t callers : {0x1F80u, 0x1D80u, 0x7F80u, 0x9FC0u}) {
        SCOPED_TRACE(callers);
        CFloatModeStack::writeControlRegister(callers);
        {
            CFlushDenormalsScope scope;
            const uint32_t inside = CFloatModeStack::readControlRegister();
            // The low six bits are status flags that arithmetic may set at any time, so they are
            // left out. For 0x9FC0 both flush bits are already set and the scope changes nothing.
            EXPECT_EQ(inside & ~0x3Fu,
                      callers | CFlushDenormalsScope::kFlushToZero | CFlushDenormalsScope::kDenormalsAreZero);
            // The product is computed only with all six exception masks set, because an unmasked
            // exception raised by arithmetic would trap. 0x1D80 skips it.
            if ((callers & 0x1F80u) == 0x1F80u) {
                EXPECT_EQ(std::fpclassify(tinyProduct()), FP_ZERO);
            }
        }
        // Compared without a mask: the product above raises status flags, and they must be gone
        // again too.
        EXPECT_EQ(CFloatModeStack::readControlRegister(), callers);
    }
}

TEST_F(FlushDenormalsScopeTest, OnTopOfTheBlockModeItUnwindsBeforeThePop) {
    CFloatModeStack::writeControlRegister(0x1F80);
    EXPECT_EQ(std::fpclassify(tinyProduct()), FP_SUBNORMAL) << "the test thread starts without flushing";
    CFloatModeStack modes;
    modes.push(CFloatModeStack::kBlockProcessingMode);
    {
        // The inner block ends the scope before the pop. In the other order the scope's restore
        // would come last and put the block mode back.
        CFlushDenormalsScope scope;
        EXPECT_EQ(std::fpclassify(tinyProduct()), FP_ZERO);
    }
    EXPECT_EQ(std::fpclassify(tinyProduct()), FP_SUBNORMAL);
    modes.pop();
    // The subnormal products leave status flags set, so only the kept bits can be compared here.
    EXPECT_EQ(CFloatModeStack::readControlRegister() & CFloatModeStack::kKeptBits, 0x1F80u);
}

#endif

} // namespace
