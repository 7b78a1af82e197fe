// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/float_mode_stack.h"

#include <gtest/gtest.h>

namespace {

#if defined(__x86_64__) || defined(__i386__)

// Restores the test thread's register whatever a test leaves behind.
class FloatModeStackTest : public ::testing::Test {
protected:
    void SetUp() override { m_original = CFloatModeStack::readControlRegister(); }
    void TearDown() override { CFloatModeStack::writeControlRegister(m_original); }
    // Compares only the bits the stack preserves, because arithmetic between two reads may set
    // status flags in the register.
    static uint32_t kept() { return CFloatModeStack::readControlRegister() & CFloatModeStack::kKeptBits; }

private:
    uint32_t m_original = 0;
};

TEST_F(FloatModeStackTest, PushDropsStatusAndDenormalBitsAndPopRestores) {
    // 0x9FC0 is 0x1F80, all exceptions masked, plus flush-to-zero (0x8000) and denormals-are-zero
    // (0x40). The push saves it without the 0x40 bit, so the pop brings back 0x9F80 and not the
    // full starting value.
    CFloatModeStack::writeControlRegister(0x9FC0);
    CFloatModeStack stack;
    stack.push(CFloatModeStack::kBlockProcessingMode);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.saved(0), 0x9F80u);
    EXPECT_EQ(kept(), 0x1F80u);
    stack.pop();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(kept(), 0x9F80u);
}

TEST_F(FloatModeStackTest, NestedPushesUnwindInOrder) {
    CFloatModeStack::writeControlRegister(0x1F80);
    CFloatModeStack stack;
    stack.push(0x9F80);
    // 0x7F80 selects rounding toward zero and has no flush bit, so each level differs from its
    // neighbour and a pop in the wrong order would show.
    stack.push(0x7F80);
    EXPECT_EQ(kept(), 0x7F80u);
    stack.pop();
    EXPECT_EQ(kept(), 0x9F80u);
    stack.pop();
    EXPECT_EQ(kept(), 0x1F80u);
}

TEST_F(FloatModeStackTest, PushesBeyondEightNeitherOverflowNorUnbalance) {
    CFloatModeStack::writeControlRegister(0x1F80);
    CFloatModeStack stack;
    for (int i = 0; i < CFloatModeStack::kDepth; ++i) {
        stack.push(0x9F80);
    }
    stack.push(0x7F80); // ninth: refused, register unchanged
    stack.push(0x7F80);
    EXPECT_EQ(kept(), 0x9F80u);
    // These two pops pair with the two refused pushes, so they must leave the register alone. If
    // refused pushes were not counted, the pops would already unwind two real levels.
    stack.pop();
    stack.pop();
    EXPECT_EQ(kept(), 0x9F80u);
    // The eight stored levels unwind now, and the last of them restores the value from before the
    // first push.
    for (int i = 0; i < CFloatModeStack::kDepth; ++i) {
        stack.pop();
    }
    EXPECT_EQ(kept(), 0x1F80u);
    EXPECT_EQ(stack.count(), 0);
    stack.pop(); // without a push
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(kept(), 0x1F80u);
}

#endif

} // namespace
