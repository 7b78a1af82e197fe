// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/channel_buffers.h"
#include "content/samples/empty_sample.h"
#include "content/samples/path_digest.h"
#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "framework/core/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Counts its own deletions so the tests can see exactly when an object goes.
class CountedReference : public CReference {
public:
    // The counter is borrowed: it has to outlive the object, because the destructor writes to it.
    explicit CountedReference(std::atomic<int>* deletions) : m_deletions(deletions) {}
    ~CountedReference() override { m_deletions->fetch_add(1); }

private:
    std::atomic<int>* m_deletions;
};

// An object starts with one reference. With the added one it takes two releases, and the return
// value tells them apart: 0 while the object lives on, 1 from the release that deleted it.
TEST(Reference, LastReleaseDeletes) {
    std::atomic<int> deletions{0};
    auto* object = new CountedReference(&deletions);
    object->addRef();
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(deletions, 1);
}

// The same for a sample, whose count is its own.
class CountedSample : public CWavSample {
public:
    explicit CountedSample(std::atomic<int>* deletions) : CWavSample(nullptr), m_deletions(deletions) {}
    ~CountedSample() override { m_deletions->fetch_add(1); }

private:
    std::atomic<int>* m_deletions;
};

struct SharedKind {
    const char* name;
    std::function<CReference*(std::atomic<int>*)> make;
};
const SharedKind kSharedKinds[] = {
    {"reference", [](std::atomic<int>* deletions) { return new CountedReference(deletions); }},
    {"sample", [](std::atomic<int>* deletions) { return new CountedSample(deletions); }},
};

TEST(Reference, ConcurrentAddsAndReleasesDeleteExactlyOnce) {
    constexpr int kThreads = 8;
    for (const SharedKind& kind : kSharedKinds) {
        SCOPED_TRACE(kind.name);
        for (int round = 0; round < 200; ++round) {
            std::atomic<int> deletions{0};
            CReference* object = kind.make(&deletions);
            // Adds seven references to the first, making one for each of the eight threads. They
            // have to exist before a thread starts, or an early thread could delete the object
            // while others have yet to use it.
            for (int i = 1; i < kThreads; ++i) {
                object->addRef();
            }
            // Sums the return values: 16 references meet 16 releases, of which exactly one may
            // report the deletion.
            std::atomic<int> deleters{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < kThreads; ++i) {
                // Each thread takes one more reference and drops two: its own and the one it
                // was given.
                threads.emplace_back([&] {
                    object->addRef();
                    deleters += object->release();
                    deleters += object->release();
                });
            }
            for (auto& t : threads) {
                // The threads use locals of this round by reference, so they have to end before
                // the checks read them and the round closes.
                t.join();
            }
            ASSERT_EQ(deletions, 1);
            ASSERT_EQ(deleters, 1);
        }
    }
}

// Counts the locks entered on any thread while it is installed.
class LockCount : private Core::ILockObserver {
public:
    // Counting covers the object's scope. The destructor leaves no observer installed rather than
    // the previous one, so the scopes of two such objects must not overlap.
    LockCount() { Core::setLockObserver(this); }
    ~LockCount() { Core::setLockObserver(nullptr); }
    // The observer is registered by its address, and a copy going out of scope would uninstall the
    // original.
    LockCount(const LockCount&) = delete;
    LockCount& operator=(const LockCount&) = delete;
    int entered() const { return m_entered.load(); }

private:
    void lockEntered(LockHandle) override { m_entered.fetch_add(1); }
    void lockLeaving(LockHandle) override {}
    std::atomic<int> m_entered{0};
};

// The audio thread takes and drops sample references: counting must never wait on a lock.
TEST(Sample, ReferencesAreCountedWithoutALock) {
    auto* sample = new CWavSample(nullptr);
    ISample* const samples[] = {sample, &g_emptySample};
    for (ISample* s : samples) {
        SCOPED_TRACE(s->getPath());
        // Created anew for each sample and after the getPath call above, so the count starts from
        // zero and covers just the reference calls.
        LockCount locks;
        s->addRef();
        EXPECT_EQ(s->getUseCount(), 2);
        s->release();
        EXPECT_EQ(s->getUseCount(), 1);
        EXPECT_EQ(locks.entered(), 0);
    }
    sample->release();
}

TEST(Sample, UseCountKeepsTheSampleUntilTheLastRelease) {
    auto* sample = new CWavSample(nullptr);
    EXPECT_EQ(sample->getUseCount(), 1);
    sample->addRef();
    EXPECT_EQ(sample->release(), 0);
    EXPECT_EQ(sample->getUseCount(), 1);
    EXPECT_EQ(sample->release(), 1);
}

TEST(Sample, NewSampleStartsEmpty) {
    CWavSample sample(nullptr);
    EXPECT_EQ(sample.getChannels(), 0);
    EXPECT_EQ(sample.getFrameCount(), 0);
    EXPECT_EQ(sample.getData(), nullptr);
    EXPECT_FALSE(sample.getLoop().enabled);
    EXPECT_EQ(sample.getErrorText(), nullptr);
}

TEST(Sample, PathDigestFollowsThePathText) {
    CWavSample sample(nullptr);
    // RFC 1321 test suite values.
    sample.setPath("");
    const ISample::PathDigest empty = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                       0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
    EXPECT_EQ(sample.getPathDigest(), empty);
    sample.setPath("message digest");
    const ISample::PathDigest message = {0xf9, 0x6b, 0x69, 0x7d, 0x7c, 0xb7, 0x93, 0x8d,
                                         0x52, 0x5a, 0x2f, 0x31, 0xaa, 0xf1, 0x61, 0xd0};
    EXPECT_EQ(sample.getPathDigest(), message);
    // Setting the same text again must give the same digest, not one that continues from the
    // earlier text.
    sample.setPath("message digest");
    EXPECT_EQ(sample.getPathDigest(), message);
    EXPECT_EQ(sample.getPath(), "message digest");
    // Longer than one block.
    EXPECT_EQ(computePathDigest(std::string(80, '1')), computePathDigest(std::string(80, '1')));
    // 80 and 81 characters exceed MD5's 64-byte block, so the digest has to carry its state from
    // one block to the next.
    EXPECT_NE(computePathDigest(std::string(80, '1')), computePathDigest(std::string(81, '1')));
}

TEST(Sample, ChannelBuffersHaveZeroedGuardFrames) {
    float** data = allocateChannelData(10, false);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data[0], data[1]);
    // The channel pointers lead to the first real frame, with guard frames on both sides, which
    // makes the negative indexes valid here.
    for (int i = -kChannelGuardFrames; i < 10 + kChannelGuardFrames; ++i) {
        ASSERT_EQ(data[0][i], 0.0f);
        ASSERT_EQ(data[1][i], 0.0f);
    }
    freeChannelData(data);
    // A frame count below zero or above the limit gives null instead of a buffer.
    EXPECT_EQ(allocateChannelBuffer(-1), nullptr);
    EXPECT_EQ(allocateChannelBuffer(kMaxChannelFrames + 1), nullptr);
}

TEST(Sample, SharedMonoBufferIsFreedOnce) {
    // The sanitizer build reports a double free if the shared buffer went twice.
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(4, true);
    ASSERT_EQ(data[0], data[1]);
    // setData hands the buffers to the sample, so the test does not free them; the release below
    // deletes the sample and them with it.
    sample->setData(data);
    sample->release();
}

TEST(EmptySample, StandsInForNoSample) {
    EXPECT_EQ(g_emptySample.getChannels(), 0);
    EXPECT_EQ(g_emptySample.getSampleRate(), 1.0f);
    EXPECT_EQ(g_emptySample.getFrameCount(), 0);
    EXPECT_EQ(g_emptySample.getBits(), 0);
    EXPECT_EQ(g_emptySample.getPath(), "no sample");
    EXPECT_EQ(g_emptySample.getPathDigest(), computePathDigest("no sample"));
    EXPECT_EQ(g_emptySample.getLoop(), SampleLoop{});
    EXPECT_EQ(g_emptySample.getExpId(), kDefaultExpId);
    // The data exists although the frame count is 0: both sides share one buffer with at least two
    // zero values to read.
    float** data = g_emptySample.getData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], data[1]);
    EXPECT_EQ(data[0][0], 0.0f);
    EXPECT_EQ(data[0][1], 0.0f);

    CMemoryDataStream stream;
    // The stream was not opened, yet reading succeeds and leaves the sample empty.
    EXPECT_TRUE(g_emptySample.readFromStream(&stream));
    EXPECT_EQ(g_emptySample.getFrameCount(), 0);
}

TEST(EmptySample, ReleaseNeverDeletesTheSharedInstance) {
    g_emptySample.addRef();
    // The first release undoes the addRef. The second would delete an ordinary sample, but here it
    // returns 0 and the count still reads 1, which ReferencesAreCountedWithoutALock relies on for
    // this shared object.
    EXPECT_EQ(g_emptySample.release(), 0);
    EXPECT_EQ(g_emptySample.release(), 0);
    EXPECT_EQ(g_emptySample.getUseCount(), 1);
}

} // namespace
