// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/atomics.h"
#include "framework/nubra/channel_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Checks atomic counters, the release of vector storage and a buffer of float channels with a
// lock. The buffer is allocated, filled from an array of outside channel pointers, copied back out
// and released; copying before allocation is covered as well. The copy tests look at every sample
// on both sides, so a sample copied beyond the shared area is caught as surely as one left out.
TEST(AtomicsTest, ReturnOldValueAndCountExactlyAcrossThreads) {
    int32_t counter = 5;
    // Both functions return the value from before the change: 5 goes to 6, then 6 is returned and
    // the counter is back at 5.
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
    // The starting 5 plus 4 threads times 10000; a lost update would leave the total lower.
    EXPECT_EQ(counter, 40005);
}

TEST(AtomicsTest, FreeVectorStorageLeavesNoCapacity) {
    std::vector<int> v(100, 1);
    // clear() alone would empty the vector but may keep its memory, hence the check on capacity.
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
        // Each channel must start on a 64-byte boundary, not just the first. 300 floats take 1200
        // bytes, no multiple of 64, so channels packed end to end would fail here.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ch) % 64, 0u);
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(ch[i], 0.0f);
        }
        // Leaves a non-zero sample behind, so the later allocate has to clear its memory and
        // cannot pass on old contents.
        ch[0] = 1.0f;
    }
    EXPECT_EQ(buffer.channel(4), nullptr);
    // Allocating again without a release replaces the earlier layout, here with a smaller one.
    buffer.allocate(10, 1);
    EXPECT_EQ(buffer.channelCount(), 1u);
    EXPECT_EQ(buffer.channel(0)[0], 0.0f);
    buffer.release();
    EXPECT_EQ(buffer.channels(), nullptr);
}

TEST(CNChannelBufferTest, TryLockFailsWhileAnotherThreadHoldsIt) {
    Nubra::CNChannelBuffer buffer;
    ASSERT_TRUE(buffer.tryLock());
    // Starts as the opposite of the expected result. The temporary thread is joined in the same
    // statement, so a plain bool can be read afterwards.
    bool otherTook = true;
    std::thread([&] { otherTook = buffer.tryLock(); }).join();
    EXPECT_FALSE(otherTook);
    buffer.unlock();
    std::thread([&] {
        otherTook = buffer.tryLock();
        if (otherTook) {
            // The thread that took the lock gives it back, so the buffer is not destroyed while
            // locked.
            buffer.unlock();
        }
    }).join();
    EXPECT_TRUE(otherTook);
}

// A buffer of 3 channels x 16 frames (its allocation ends right after the last frame); the
// outside side always has 4 channels of 20 frames.
TEST(CNChannelBufferTest, CopiesOnlyTheChannelsAndFramesBothSidesHave) {
    struct Case {
        const char* name;
        uint64_t count;
        uint64_t frames;
        uint64_t channelsCopied;
        uint64_t framesCopied;
    };
    // The last two numbers are the smaller of each side: channels up to 3 and frames up to 16.
    // With 3 channels and 20 frames, 3 times 16 samples move.
    const Case cases[] = {
        {"all of the buffer", 3, 16, 3, 16},
        {"fewer outside channels", 2, 16, 2, 16},
        {"more outside channels than the buffer", 4, 16, 3, 16},
        {"fewer frames", 3, 5, 3, 5},
        {"more frames than the buffer holds", 3, 20, 3, 16},
        {"no frames", 3, 0, 0, 0},
    };
    constexpr uint64_t kBufferChannels = 3;
    constexpr uint64_t kBufferFrames = 16;
    constexpr uint64_t kOutsideChannels = 4;
    constexpr uint64_t kOutsideFrames = 20;
    // Gives each sample its own value, so a mixed-up channel or frame shows: channel 1, frame 4 is
    // 100 * 2 + 4 + 1 = 205. None equals 0 or -1, the values that mark untouched samples.
    const auto outsideValue = [](uint64_t c, uint64_t i) { return static_cast<float>(100 * (c + 1) + i + 1); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nubra::CNChannelBuffer buffer;
        buffer.allocate(kBufferFrames, kBufferChannels);
        std::vector<std::vector<float>> outside(kOutsideChannels, std::vector<float>(kOutsideFrames));
        std::vector<float*> pointers;
        for (uint64_t ch = 0; ch < kOutsideChannels; ++ch) {
            for (uint64_t i = 0; i < kOutsideFrames; ++i) {
                outside[ch][i] = outsideValue(ch, i);
            }
            // The pointers stay valid for both copies because the outside vectors are refilled in
            // place and not resized.
            pointers.push_back(outside[ch].data());
        }
        buffer.copyFromChannels(pointers.data(), c.count, c.frames);
        for (uint64_t ch = 0; ch < kBufferChannels; ++ch) {
            for (uint64_t i = 0; i < kBufferFrames; ++i) {
                // Samples outside the shared area must still hold the zeros from allocate.
                const bool copied = ch < c.channelsCopied && i < c.framesCopied;
                ASSERT_EQ(buffer.channel(ch)[i], copied ? outsideValue(ch, i) : 0.0f) << ch << "/" << i;
            }
        }

        for (auto& channel : outside) {
            // Wipes the source values, so any that reappear must have come out of the buffer.
            std::fill(channel.begin(), channel.end(), -1.0f);
        }
        buffer.copyToChannels(pointers.data(), c.count, c.frames);
        for (uint64_t ch = 0; ch < kOutsideChannels; ++ch) {
            for (uint64_t i = 0; i < kOutsideFrames; ++i) {
                const bool copied = ch < c.channelsCopied && i < c.framesCopied;
                ASSERT_EQ(outside[ch][i], copied ? outsideValue(ch, i) : -1.0f) << ch << "/" << i;
            }
        }
    }
}

TEST(CNChannelBufferTest, SkipsNullOutsideChannelsAndCopiesNothingIntoAnEmptyBuffer) {
    Nubra::CNChannelBuffer buffer;
    float left[2] = {1.0f, 2.0f};
    float* pointers[2] = {left, nullptr};
    // Nothing has been allocated yet, so there are no channels to copy and left keeps its values.
    buffer.copyFromChannels(pointers, 2, 2);
    buffer.copyToChannels(pointers, 2, 2);
    EXPECT_EQ(left[0], 1.0f);

    buffer.allocate(2, 2);
    // The null second pointer is skipped: channel 0 is filled and channel 1 keeps its zeros.
    buffer.copyFromChannels(pointers, 2, 2);
    EXPECT_EQ(buffer.channel(0)[1], 2.0f);
    EXPECT_EQ(buffer.channel(1)[0], 0.0f);
    // A null pointer array is accepted even with non-zero counts; returning normally is all that
    // is tested.
    buffer.copyFromChannels(nullptr, 2, 2);
    buffer.copyToChannels(nullptr, 2, 2);
}

} // namespace
