// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/aligned_memory.h"
#include "dsp/core/float_buffer.h"
#include "dsp/core/vector_buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Takes the address as an integer and checks its remainder. A null pointer gives remainder 0 and
// would count as aligned, so the allocation tests assert that the pointer is not null first.
bool isAligned(const void* p, std::uintptr_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(AlignedMemory, AlignsToPowersOfTwoAndRefusesOthers) {
    for (std::size_t alignment : {2u, 16u, 64u, 4096u}) {
        void* p = DSP::alignedMalloc(100, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(isAligned(p, alignment)) << alignment;
        static_cast<char*>(p)[99] = 1; // the whole block is usable
        DSP::alignedFree(p);
    }
    // 24 is 16 + 8, not a power of two, so the request comes back as null rather than being
    // rounded up to 32.
    EXPECT_EQ(DSP::alignedMalloc(100, 24), nullptr);
    DSP::alignedFree(nullptr);
}

TEST(AlignedMemory, SmallAlignmentsArePlainAllocations) {
    for (std::size_t alignment : {0u, 1u}) {
        void* p = DSP::alignedMalloc(32, alignment);
        ASSERT_NE(p, nullptr);
        // The block goes back through std::free and not alignedFree, so alignments 0 and 1 have to
        // hand out a pointer exactly as the C allocator gave it, with nothing stored in front.
        std::free(p);
    }
}

TEST(FloatBuffer, IsZeroedAlignedAndFreedByTheLastRelease) {
    auto* buffer = new DSP::MEMORY::CFloatBuffer(33);
    ASSERT_EQ(buffer->getSize(), 33);
    EXPECT_TRUE(isAligned(buffer->getData(), 16));
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(buffer->getData()[i], 0.0f);
    }
    buffer->getData()[5] = 3.0f;
    buffer->clear();
    EXPECT_EQ(buffer->getData()[5], 0.0f);

    // A new buffer already holds one reference, so this makes two. release returns 0 while a
    // reference is left and 1 on the call that deletes the object, after which the pointer must
    // not be touched.
    buffer->addRef();
    EXPECT_EQ(buffer->getReferenceCount(), 2);
    EXPECT_EQ(buffer->release(), 0);
    EXPECT_EQ(buffer->getReferenceCount(), 1);
    EXPECT_EQ(buffer->release(), 1); // freed; the sanitiser build reports a leak otherwise
}

TEST(FloatBuffer, EmptyCountGivesNoData) {
    auto* buffer = new DSP::MEMORY::CFloatBuffer(0);
    EXPECT_EQ(buffer->getData(), nullptr);
    EXPECT_EQ(buffer->getSize(), 0);
    // With no data behind it, clear has to cope with a null pointer and a size of 0.
    buffer->clear();
    EXPECT_EQ(buffer->release(), 1);
}

TEST(VectorBuffers, ReplaceAllocatesZeroedAndFreesTheOld) {
    float* buffer = nullptr;
    DSP::replaceIppBuffer(buffer, 10);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(isAligned(buffer, 64));
    EXPECT_EQ(buffer[9], 0.0f);
    buffer[9] = 1.0f;
    DSP::replaceIppBuffer(buffer, 20);
    // Slot 9 held 1.0 in the old block, so reading 0 shows that the old contents are not carried
    // over.
    EXPECT_EQ(buffer[9], 0.0f);
    // A count of 0 frees the block and leaves the caller's pointer null.
    DSP::replaceIppBuffer(buffer, 0);
    EXPECT_EQ(buffer, nullptr);
    float* zeroed = DSP::ippAllocZeroed(4);
    zeroed[0] = 5.0f;
    DSP::ippZeroFloats(zeroed, 4);
    EXPECT_EQ(zeroed[0], 0.0f);
    DSP::ippFreeIfSet(zeroed);
    DSP::ippFreeIfSet(nullptr);
    EXPECT_EQ(DSP::ippAllocZeroed(0), nullptr);
}

TEST(VectorBuffers, ReallocateArrayReturnsAFreshArray) {
    void* p = DSP::reallocateArray(nullptr, 16);
    ASSERT_NE(p, nullptr);
    // The old pointer is given up here and p takes the new one. Nothing is asserted about the old
    // contents.
    p = DSP::reallocateArray(p, 64);
    static_cast<char*>(p)[63] = 1;
    DSP::deleteArray(p);
}

TEST(VectorBuffers, MaxAndPeakOfABlock) {
    // The value farthest from zero is negative, so the two functions must differ: the signed
    // maximum is 0.3 and the peak, taken on magnitudes, is 0.8.
    const float block[5] = {-0.8f, 0.1f, 0.3f, -0.2f, 0.0f};
    EXPECT_EQ(DSP::bufferMax(block, 5), 0.3f);
    EXPECT_EQ(DSP::bufferPeak(block, 5), 0.8f);
    const float positive[2] = {0.5f, 0.25f};
    EXPECT_EQ(DSP::bufferPeak(positive, 2), 0.5f);
}

TEST(VectorBuffers, RefusedCountsNeverReadAsSilence) {
    // The block is silent and would measure 0.0, so -99 and 9999 can't be mistaken for a measured
    // result. A null block is refused in the same way, even with a count of 4.
    const float block[1] = {0.0f};
    EXPECT_EQ(DSP::bufferMax(block, 0), -99.0f);
    EXPECT_EQ(DSP::bufferPeak(block, 0), 9999.0f);
    EXPECT_EQ(DSP::bufferPeak(nullptr, 4), 9999.0f);
}

} // namespace
