// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/atomics.h"
#include "framework/nubra/channel_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(AtomicsTest, ReturnOldValueAndCountExactlyAcrossThreads) {
    int32_t counter = 5;
    EXPECT_EQ(atomicIncrement(&counter), 5);
    EXPECT_EQ(atomicDecrement(&counter), 6);
    EXPECT_EQ(counter, 5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                atomicIncrement(&counter);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 40005);
}

TEST(AtomicsTest, FreeVectorStorageLeavesNoCapacity) {
    std::vector<int> v(100, 1);
    freeVectorStorage(v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), 0u);
    EXPECT_EQ(returnZero(1, "x", 2.0), 0);
}

TEST(CNChannelBufferTest, AllocatesAlignedZeroedChannelsAndReallocates) {
    Nubra::CNChannelBuffer buffer;
    EXPECT_EQ(buffer.channelCount(), 0u);
    buffer.allocate(300, 4);
    ASSERT_EQ(buffer.channelCount(), 4u);
    EXPECT_EQ(buffer.frameCount(), 300u);
    for (uint64_t c = 0; c < 4; ++c) {
        float* ch = buffer.channel(c);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ch) % 64, 0u);
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(ch[i], 0.0f);
        }
        ch[0] = 1.0f;
    }
    EXPECT_EQ(buffer.channel(4), nullptr);
    buffer.allocate(10, 1);
    EXPECT_EQ(buffer.channelCount(), 1u);
    EXPECT_EQ(buffer.channel(0)[0], 0.0f);
    buffer.release();
    EXPECT_EQ(buffer.channels(), nullptr);
}

TEST(CNChannelBufferTest, TryLockFailsWhileAnotherThreadHoldsIt) {
    Nubra::CNChannelBuffer buffer;
    ASSERT_TRUE(buffer.tryLock());
    bool otherTook = true;
    std::thread([&] { otherTook = buffer.tryLock(); }).join();
    EXPECT_FALSE(otherTook);
    buffer.unlock();
    std::thread([&] {
        otherTook = buffer.tryLock();
        if (otherTook) {
            buffer.unlock();
        }
    }).join();
    EXPECT_TRUE(otherTook);
}

} // namespace
