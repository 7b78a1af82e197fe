// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/partitioned_convolver.h"

#include "tests/dsp/convolution/blocking_lock_counter.h"
#include "tests/dsp/convolution/convolver_test_access.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"
#include "tests/support/subnormal_check.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

namespace {

using Signal = std::vector<float>;

struct Stereo {
    Signal left, right;
};

Stereo noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Stereo s{Signal(static_cast<size_t>(n)), Signal(static_cast<size_t>(n))};
    for (int i = 0; i < n; ++i) {
        s.left[static_cast<size_t>(i)] = dist(generator);
        s.right[static_cast<size_t>(i)] = dist(generator);
    }
    return s;
}

// y[t] = gain x sum h[m] x[t - m - latency], in double precision.
Signal bruteForce(const Signal& x, const Signal& h, int latency, int length) {
    Signal y(static_cast<size_t>(length), 0.0f);
    for (int t = 0; t < length; ++t) {
        double sum = 0.0;
        for (int m = 0; m < static_cast<int>(h.size()); ++m) {
            const int i = t - m - latency;
            if (i >= 0 && i < static_cast<int>(x.size())) {
                sum += static_cast<double>(h[static_cast<size_t>(m)]) * x[static_cast<size_t>(i)];
            }
        }
        y[static_cast<size_t>(t)] = static_cast<float>(sum * CPartitionedConvolver::kOutputGain);
    }
    return y;
}

// Runs the input through in blocks of the given size (the last one shorter). Waiting for the
// worker after each block keeps a threaded run deterministic while no block spans two periods.
Stereo run(CPartitionedConvolver& c, const Stereo& in, int block, bool direct, bool waitForWorker = false) {
    const int n = static_cast<int>(in.left.size());
    Stereo out{Signal(static_cast<size_t>(n)), Signal(static_cast<size_t>(n))};
    for (int start = 0; start < n; start += block) {
        const int count = std::min(block, n - start);
        c.process(in.left.data() + start, in.right.data() + start, out.left.data() + start, out.right.data() + start,
                  count, direct);
        if (waitForWorker) {
            c.waitForPendingWork();
        }
    }
    return out;
}

// Waits until a thread other than the caller holds the convolver's worker lock; false only at
// the generous deadline.
bool waitUntilTheWorkerIsOnItsJob(CPartitionedConvolver& c) {
    LockHandle* lock = CPartitionedConvolverTestAccess::workerLock(c);
    return testing_support::waitUntil([lock] {
        if (!Core::tryEnterCriticalSection(lock)) {
            return true;
        }
        Core::leaveCriticalSection(lock);
        return false;
    });
}

void expectClose(const Signal& actual, const Signal& expected, const char* what) {
    ASSERT_TRUE(test_signals::spansMatch(actual, expected, 2e-5)) << what;
}

struct Case {
    const char* name;
    int fftSize;
    int impulseFrames;
    int block;
    bool direct;
    bool threaded;
    ipp::FFTBackend backend;
};

class ConvolverAgainstBruteForce : public ::testing::TestWithParam<Case> {};

TEST_P(ConvolverAgainstBruteForce, MatchesTimeDomainConvolution) {
    const Case& c = GetParam();
    const Stereo impulse = noise(c.impulseFrames, 11);
    const Stereo input = noise(400, 12);
    CPartitionedConvolver convolver(c.fftSize, c.threaded, c.backend);
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    ASSERT_TRUE(convolver.setImpulse(c.impulseFrames, channels));
    EXPECT_EQ(convolver.partitionCount(), (c.impulseFrames + c.fftSize / 2 - 1) / (c.fftSize / 2));
    const Stereo out = run(convolver, input, c.block, c.direct, c.threaded);
    const int latency = convolver.latency(c.direct);
    expectClose(out.left, bruteForce(input.left, impulse.left, latency, 400), "left");
    expectClose(out.right, bruteForce(input.right, impulse.right, latency, 400), "right");
}

// Input that falls silent and sounds again, on each channel at other times, for stretches shorter
// than a partition and longer than the impulse and the frames a direct share reaches back, and
// a click on the first frame of a block that is silent after it: the silent blocks the convolver
// passes by change nothing, and once the input has been silent for the impulse's length (and the
// partitions the sums still hold) the output is exactly zero.
TEST_P(ConvolverAgainstBruteForce, MatchesTimeDomainConvolutionThroughSilence) {
    const Case& c = GetParam();
    constexpr int kFrames = 2400;
    constexpr int kLastSound = 1280;
    const Stereo impulse = noise(c.impulseFrames, 13);
    Stereo input = noise(kFrames, 14);
    const auto silence = [](Signal& s, int from, int to) { std::fill(s.begin() + from, s.begin() + to, 0.0f); };
    silence(input.left, 37, 450);
    silence(input.left, 700, kFrames);
    silence(input.right, 0, 20);
    silence(input.right, 90, 101);
    silence(input.right, 520, 900);
    silence(input.right, 1000, kFrames);
    // Each on a block's first frame for every partition size below.
    input.left[1024] = 0.9f;
    input.right[kLastSound] = -0.9f;
    CPartitionedConvolver convolver(c.fftSize, c.threaded, c.backend);
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    ASSERT_TRUE(convolver.setImpulse(c.impulseFrames, channels));
    const Stereo out = run(convolver, input, c.block, c.direct, c.threaded);
    const int latency = convolver.latency(c.direct);
    expectClose(out.left, bruteForce(input.left, impulse.left, latency, kFrames), "left");
    expectClose(out.right, bruteForce(input.right, impulse.right, latency, kFrames), "right");
    const int silentFrom = kLastSound + c.impulseFrames + latency + 3 * (c.fftSize / 2);
    ASSERT_LT(silentFrom, kFrames);
    for (int t = silentFrom; t < kFrames; ++t) {
        ASSERT_EQ(out.left[static_cast<size_t>(t)], 0.0f) << t;
        ASSERT_EQ(out.right[static_cast<size_t>(t)], 0.0f) << t;
    }
}

using ipp::FFTBackend;
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvolverAgainstBruteForce,
    ::testing::Values(Case{"DirectShorterThanOnePartition", 32, 5, 7, true, false, FFTBackend::fftw},
                      Case{"DirectExactlyOnePartition", 32, 16, 16, true, false, FFTBackend::fftw},
                      Case{"DirectSeveralPartitions", 32, 40, 7, true, false, FFTBackend::fftw},
                      Case{"DirectBlocksLongerThanAPartition", 32, 40, 50, true, false, FFTBackend::fftw},
                      Case{"DirectRadix2", 32, 40, 13, true, false, FFTBackend::radix2},
                      // Impulses around one partition: the time-domain part alone, and with one
                      // more partition whose frames are all but one zero padding.
                      Case{"DirectOneFrame", 32, 1, 7, true, false, FFTBackend::fftw},
                      Case{"DirectOneFrameShortOfAPartition", 32, 15, 5, true, false, FFTBackend::fftw},
                      Case{"DirectOnePartition", 32, 16, 9, true, false, FFTBackend::fftw},
                      Case{"DirectOneFrameIntoTheSecondPartition", 32, 17, 16, true, false, FFTBackend::fftw},
                      // Partitions of 128 in the instrument's 1 ms slices and in longer blocks,
                      // which the time-domain part takes in runs of 32, 16 and 8 and a rest.
                      Case{"DirectSlicesOfOneMillisecond", 256, 300, 44, true, false, FFTBackend::fftw},
                      Case{"DirectLongBlocks", 256, 300, 100, true, false, FFTBackend::fftw},
                      Case{"BackgroundOneFrameIntoTheSecondPartition", 32, 17, 6, false, false, FFTBackend::fftw},
                      Case{"BackgroundSlicesOfOneMillisecond", 256, 300, 44, false, false, FFTBackend::fftw},
                      Case{"BackgroundOneFrame", 32, 1, 7, false, false, FFTBackend::fftw},
                      Case{"BackgroundExactlyOnePartition", 32, 16, 33, false, false, FFTBackend::fftw},
                      Case{"BackgroundSeveralPartitions", 32, 70, 5, false, false, FFTBackend::fftw},
                      Case{"ThreadedSeveralPartitions", 32, 70, 16, false, true, FFTBackend::fftw},
                      Case{"ThreadedUnevenBlocks", 32, 45, 11, false, true, FFTBackend::fftw}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A head convolver over the first frames and a background tail over the rest add up to the whole
// convolution when the tail's latency equals the head's length.
TEST(PartitionedConvolver, HeadAndTailAddUpToTheWholeConvolution) {
    constexpr int kHeadFFT = 16; // partitions of 8
    constexpr int kTailFFT = 32; // partitions of 16, latency 32
    constexpr int kHeadLength = 32;
    for (int frames : {31, 32, 33, 100}) {
        const Stereo impulse = noise(frames, 3);
        const Stereo input = noise(300, 4);
        CPartitionedConvolver head(kHeadFFT, false);
        CPartitionedConvolver tail(kTailFFT, false);
        ASSERT_EQ(tail.latency(false), kHeadLength);
        const int h = std::min(kHeadLength, frames);
        const float* headChannels[2] = {impulse.left.data(), impulse.right.data()};
        ASSERT_TRUE(head.setImpulse(h, headChannels));
        Stereo out = run(head, input, 9, true);
        if (frames > h) {
            const float* tailChannels[2] = {impulse.left.data() + h, impulse.right.data() + h};
            ASSERT_TRUE(tail.setImpulse(frames - h, tailChannels));
            const Stereo late = run(tail, input, 9, false);
            for (size_t i = 0; i < out.left.size(); ++i) {
                out.left[i] += late.left[i];
                out.right[i] += late.right[i];
            }
        }
        SCOPED_TRACE(frames);
        expectClose(out.left, bruteForce(input.left, impulse.left, 0, 300), "left");
        expectClose(out.right, bruteForce(input.right, impulse.right, 0, 300), "right");
    }
}

TEST(PartitionedConvolver, ThreadedAndUnthreadedGiveTheSameOutput) {
    const Stereo impulse = noise(300, 5);
    const Stereo input = noise(2000, 6);
    CPartitionedConvolver threaded(64, true);
    CPartitionedConvolver plain(64, false);
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    ASSERT_TRUE(threaded.setImpulse(300, channels));
    ASSERT_TRUE(plain.setImpulse(300, channels));
    const Stereo a = run(threaded, input, 20, false, true);
    const Stereo b = run(plain, input, 20, false);
    for (size_t i = 0; i < a.left.size(); ++i) {
        ASSERT_FLOAT_EQ(a.left[i], b.left[i]) << i;
        ASSERT_FLOAT_EQ(a.right[i], b.right[i]) << i;
    }
}

TEST(PartitionedConvolver, TheWorkerFlushesProductsBelowTheSmallestNormalFloat) {
    // The worker starts from this thread, which leaves denormals on. The whole convolution of the
    // faint impulse and input lies below the smallest normal float, and the worker sums all of it:
    // the audio side only adds up and scales what the worker gives.
    testing_support::CNoFlushScope thread;
    const Signal faintImpulse(300, 1e-21f);
    const Stereo faintInput{Signal(2048, 1e-20f), Signal(2048, 1e-20f)};
    CPartitionedConvolver threaded(64, true);
    const float* channels[2] = {faintImpulse.data(), faintImpulse.data()};
    ASSERT_TRUE(threaded.setImpulse(300, channels));
    const Stereo out = run(threaded, faintInput, 32, false, true);
    EXPECT_EQ(testing_support::subnormalCount(out.left) + testing_support::subnormalCount(out.right), 0);
}

TEST(PartitionedConvolver, WithoutAnImpulseCopiesTheInputWithoutGain) {
    const Stereo input = noise(100, 7);
    for (bool direct : {true, false}) {
        CPartitionedConvolver convolver(32, false);
        EXPECT_TRUE(convolver.isReady());
        const Stereo out = run(convolver, input, 30, direct);
        EXPECT_EQ(out.left, input.left);
        EXPECT_EQ(out.right, input.right);
        // Released after an impulse: the same.
        const Stereo impulse = noise(10, 8);
        const float* channels[2] = {impulse.left.data(), impulse.right.data()};
        ASSERT_TRUE(convolver.setImpulse(10, channels));
        convolver.releaseImpulse();
        EXPECT_EQ(run(convolver, input, 30, direct).left, input.left);
    }
}

struct AddingCase {
    const char* name;
    // 0: no impulse; -1: an empty one, which leaves the convolver not ready.
    int impulseFrames;
    bool threaded;
    bool offline;
    // Both convolvers are cleared before the block that starts here (none when negative).
    int clearAtFrame = -1;
};

void PrintTo(const AddingCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvolverAdding : public ::testing::TestWithParam<AddingCase> {};

// The background variant added to a bus gives the bits of its output added to that bus, through
// silent input, a clear, without an impulse and while not ready; the bus's negative zeros come out
// positive as they did when a silent output was added to it.
TEST_P(ConvolverAdding, AddsTheBitsOfItsOutput) {
    constexpr int kFFTSize = 64;
    constexpr int kBlock = 13;
    const AddingCase& c = GetParam();
    const Stereo impulse = noise(std::max(c.impulseFrames, 1), 51);
    Stereo input = noise(30 * kFFTSize / 2, 52);
    std::fill(input.left.begin() + 100, input.left.begin() + 400, 0.0f);
    std::fill(input.right.begin() + 300, input.right.end(), 0.0f);
    const int n = static_cast<int>(input.left.size());
    Stereo bus = noise(n, 53);
    for (int i = 0; i < n; i += 3) {
        bus.left[static_cast<size_t>(i)] = -0.0f;
        bus.right[static_cast<size_t>(i + 1 < n ? i + 1 : i)] = -0.0f;
    }
    CPartitionedConvolver writing(kFFTSize, c.threaded);
    CPartitionedConvolver adding(kFFTSize, c.threaded);
    for (CPartitionedConvolver* convolver : {&writing, &adding}) {
        const float* channels[2] = {impulse.left.data(), impulse.right.data()};
        if (c.impulseFrames != 0) {
            convolver->setImpulse(std::max(c.impulseFrames, 0), channels);
        }
        convolver->setOfflineRendering(c.offline);
    }
    Stereo expected = bus;
    Stereo out = bus;
    Signal left(kBlock), right(kBlock);
    for (int start = 0; start < n; start += kBlock) {
        const int count = std::min(kBlock, n - start);
        if (start == c.clearAtFrame) {
            writing.clear();
            adding.clear();
        }
        writing.process(input.left.data() + start, input.right.data() + start, left.data(), right.data(), count,
                        false);
        for (int i = 0; i < count; ++i) {
            expected.left[static_cast<size_t>(start + i)] += left[static_cast<size_t>(i)];
            expected.right[static_cast<size_t>(start + i)] += right[static_cast<size_t>(i)];
        }
        adding.processAdding(input.left.data() + start, input.right.data() + start, out.left.data() + start,
                             out.right.data() + start, count);
        if (c.threaded && !c.offline) {
            writing.waitForPendingWork();
            adding.waitForPendingWork();
        }
    }
    const auto sameBits = [](const Signal& a, const Signal& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) {
                   return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
               });
    };
    EXPECT_TRUE(sameBits(out.left, expected.left));
    EXPECT_TRUE(sameBits(out.right, expected.right));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvolverAdding,
                         ::testing::Values(AddingCase{"Unthreaded", 200, false, false},
                                           AddingCase{"UnthreadedOffline", 200, false, true},
                                           AddingCase{"ThreadedWorkerWaitedFor", 200, true, false},
                                           AddingCase{"ThreadedOffline", 200, true, true},
                                           AddingCase{"ClearedMidPeriod", 200, false, true, 13 * 20},
                                           AddingCase{"WithoutAnImpulse", 0, false, false},
                                           AddingCase{"NotReady", -1, false, false}),
                         [](const ::testing::TestParamInfo<AddingCase>& info) { return std::string(info.param.name); });

TEST(PartitionedConvolver, AnEmptyImpulseIsNotReadyAndOutputsSilence) {
    CPartitionedConvolver convolver(32, false);
    const float zero = 0.0f;
    const float* channels[2] = {&zero, &zero};
    EXPECT_FALSE(convolver.setImpulse(0, channels));
    EXPECT_FALSE(convolver.isReady());
    const Stereo input = noise(50, 9);
    Stereo out{Signal(50, 0.5f), Signal(50, 0.5f)};
    convolver.process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 50, true);
    EXPECT_EQ(out.left, Signal(50, 0.0f));
    EXPECT_EQ(out.right, Signal(50, 0.0f));
}

TEST(PartitionedConvolver, ClearSilencesTheHistory) {
    const Stereo impulse = noise(40, 1);
    const Stereo input = noise(200, 2);
    CPartitionedConvolver convolver(32, false);
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    ASSERT_TRUE(convolver.setImpulse(40, channels));
    run(convolver, input, 16, false);
    convolver.clear();
    const Stereo silence{Signal(200, 0.0f), Signal(200, 0.0f)};
    const Stereo out = run(convolver, silence, 16, false);
    EXPECT_EQ(out.left, silence.left);
}

// Holds the worker's lock on a thread of its own from construction to destruction, as a worker
// busy on a long job would; the lock is recursive, so the audio thread cannot be the holder.
class CWorkerLockHolder {
public:
    explicit CWorkerLockHolder(CPartitionedConvolver& convolver)
        : holder([this, &convolver] {
              Core::CScopedLock hold(CPartitionedConvolverTestAccess::workerLock(convolver));
              held = true;
              while (!done) {
                  std::this_thread::yield();
              }
          }) {
        while (!held) {
            std::this_thread::yield();
        }
    }
    ~CWorkerLockHolder() {
        done = true;
        holder.join();
    }
    CWorkerLockHolder(const CWorkerLockHolder&) = delete;
    CWorkerLockHolder& operator=(const CWorkerLockHolder&) = delete;

private:
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder;
};

// While the worker holds its job the audio thread must not wait: it makes the period up itself
// and hands the block over with the next one.
TEST(PartitionedConvolver, ABusyWorkerNeverBlocksTheAudioThread) {
    const Stereo impulse = noise(64, 1);
    const Stereo input = noise(64 * 20, 2);
    CPartitionedConvolver convolver(64, true);
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    ASSERT_TRUE(convolver.setImpulse(64, channels));
    run(convolver, noise(64, 3), 32, false, true);

    Stereo out;
    {
        // Several period ends pass while the lock is held; returning at all is the point.
        CWorkerLockHolder busy(convolver);
        out = run(convolver, input, 32, false);
    }
    for (float v : out.left) {
        ASSERT_TRUE(std::isfinite(v));
    }
    // Afterwards the convolver goes on delivering.
    const Stereo later = run(convolver, input, 32, false, true);
    EXPECT_GT(*std::max_element(later.left.begin(), later.left.end()), 0.0f);
}

// A threaded convolver fed one period per call, with its whole input and output kept, so a test
// can choose what happens around each period end and then compare with a direct convolution.
class ThreadedConvolverRun {
public:
    static constexpr int kFFTSize = 64;
    static constexpr int kPeriod = kFFTSize / 2;
    // Long enough that a block missing from the history is still heard many periods later.
    static constexpr int kPartitions = 12;
    static constexpr int kImpulseFrames = kPartitions * kPeriod - 5;
    // Of the direct convolution's peak.
    static constexpr double kTolerance = 1e-5;

    explicit ThreadedConvolverRun(int periods)
        : impulse(noise(kImpulseFrames, 21)),
          input(noise(periods * kPeriod, 22)), output{Signal(input.left.size()), Signal(input.right.size())} {}

    // False when the impulse could not be set.
    bool start() {
        const float* channels[2] = {impulse.left.data(), impulse.right.data()};
        return convolver.setImpulse(kImpulseFrames, channels) && convolver.partitionCount() == kPartitions;
    }

    // The next count periods; with waitForWorker set every period end's job is finished before
    // the next period starts, so no block is deferred.
    void periods(int count, bool waitForWorker, std::chrono::microseconds pause = {}) {
        for (int i = 0; i < count; ++i, ++next) {
            const size_t start = static_cast<size_t>(next * kPeriod);
            convolver.process(input.left.data() + start, input.right.data() + start, output.left.data() + start,
                              output.right.data() + start, kPeriod, false);
            if (waitForWorker) {
                convolver.waitForPendingWork();
            }
            if (pause.count() > 0) {
                std::this_thread::sleep_for(pause);
            }
        }
    }

    int periodsDone() const { return next; }

    // The output of periods [first, last) against the time-domain convolution.
    void expectDirectConvolution(int first, int last) const {
        const int latency = convolver.latency(false);
        const int frames = static_cast<int>(input.left.size());
        const Signal expected[2] = {bruteForce(input.left, impulse.left, latency, frames),
                                    bruteForce(input.right, impulse.right, latency, frames)};
        const Signal* actual[2] = {&output.left, &output.right};
        for (int c = 0; c < 2; ++c) {
            const double tolerance = kTolerance * double(test_signals::peak(expected[c]));
            for (int t = first * kPeriod; t < last * kPeriod; ++t) {
                const size_t i = static_cast<size_t>(t);
                ASSERT_NEAR((*actual[c])[i], expected[c][i], tolerance)
                    << "channel " << c << ", period " << t / kPeriod << ", frame " << t % kPeriod;
            }
        }
    }

    CPartitionedConvolver convolver{kFFTSize, true};

private:
    Stereo impulse;
    Stereo input;
    Stereo output;
    int next = 0;
};

struct DeferralCase {
    const char* name;
    int deferrals;
};

void PrintTo(const DeferralCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvolverAfterDeferrals : public ::testing::TestWithParam<DeferralCase> {};

// Period ends that find the worker busy defer their blocks and make their results up from the
// history and the blocks deferred so far; the hand-over that follows must put every one of them
// into the history, in order. No period repeats an older one: the output is a direct
// convolution's throughout, the deferred stretch and the catching up included.
TEST_P(ConvolverAfterDeferrals, EveryDeferredBlockEntersTheHistory) {
    constexpr int kBefore = 4;
    constexpr int kCatchUp = 3;
    const int deferrals = GetParam().deferrals;
    const int total = kBefore + deferrals + kCatchUp + ThreadedConvolverRun::kPartitions + 2;
    ThreadedConvolverRun run(total);
    ASSERT_TRUE(run.start());
    run.periods(kBefore, true);
    {
        CWorkerLockHolder busy(run.convolver);
        run.periods(deferrals, false);
    }
    run.periods(total - run.periodsDone(), true);
    run.expectDirectConvolution(0, total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvolverAfterDeferrals,
    ::testing::Values(DeferralCase{"One", 1}, DeferralCase{"TwoInARow", 2}, DeferralCase{"ThreeInARow", 3},
                      // More than the history holds: only the newest count.
                      DeferralCase{"MoreThanThePartitions", ThreadedConvolverRun::kPartitions + 3}),
    [](const ::testing::TestParamInfo<DeferralCase>& info) { return std::string(info.param.name); });

// A worker slower than a period makes the audio thread defer blocks at period ends it cannot
// foresee. Under ThreadSanitizer this shows that the audio thread and the worker share nothing
// unguarded, the transforms' work memory and the history the made-up periods read included; the
// output is a direct convolution's during the slow stretch and after it, while blocks of the slow
// stretch are still in the history.
TEST(PartitionedConvolver, ASlowWorkerLosesNoBlockAndSharesNothingUnguarded) {
    constexpr int kSlowPeriods = 200;
    const int total = kSlowPeriods + ThreadedConvolverRun::kPartitions;
    ThreadedConvolverRun run(total);
    ASSERT_TRUE(run.start());
    CPartitionedConvolverTestAccess::delayJobs(run.convolver, 1);
    // A few period ends pass during each job, so hand-overs and deferrals mix.
    run.periods(kSlowPeriods, false, std::chrono::microseconds(200));
    CPartitionedConvolverTestAccess::delayJobs(run.convolver, 0);
    run.convolver.waitForPendingWork();
    run.periods(total - run.periodsDone(), true);
    run.expectDirectConvolution(0, total);
}

// A worker late for many period ends in a row: every one of them is made up on the audio thread,
// which neither allocates nor waits for the worker, and no period repeats the one before it.
TEST(PartitionedConvolver, ALateWorkersPeriodsAreMadeUpWithoutAllocatingOrWaiting) {
    const int total = 3 * ThreadedConvolverRun::kPartitions;
    ThreadedConvolverRun run(total);
    ASSERT_TRUE(run.start());
    run.periods(2, true);
    // Far longer than the periods below take: the job handed over next holds the worker throughout.
    CPartitionedConvolverTestAccess::delayJobs(run.convolver, 200);
    run.periods(1, false);
    ASSERT_TRUE(waitUntilTheWorkerIsOnItsJob(run.convolver));
    long allocations = 0;
    long blockingLocks = 0;
    {
        testing_support::CAllocationCounter allocationCounter;
        testing_support::CBlockingLockCounter lockCounter;
        run.periods(total - run.periodsDone(), false);
        allocations = allocationCounter.count();
        blockingLocks = lockCounter.count();
    }
    CPartitionedConvolverTestAccess::delayJobs(run.convolver, 0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(blockingLocks, 0);
    run.expectDirectConvolution(0, total);
}

struct BounceCase {
    const char* name;
    int jobDelayMs;
    // One period runs in real time first and the bounce starts while the worker is on its job.
    bool workerBusyAtStart;
    // The input falls silent for stretches of a few periods, each channel at other times.
    bool silentStretches = false;
    // Both convolvers are cleared before the block that starts here (none when negative).
    int clearAtFrame = -1;
};

void PrintTo(const BounceCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineConvolver : public ::testing::TestWithParam<BounceCase> {};

// Offline, a period end waits for a job the worker may still be on and then makes the result
// itself, and with it the next period's: the bounce is the unthreaded convolver's, sample for
// sample, however slow the worker, through silence and across a clear.
TEST_P(OfflineConvolver, BouncesTheSameWhateverTheWorkersSpeed) {
    constexpr int kFFTSize = 64;
    constexpr int kPeriod = kFFTSize / 2;
    constexpr int kBlock = 13;
    const BounceCase& c = GetParam();
    const Stereo impulse = noise(10 * kPeriod - 3, 31);
    Stereo input = noise(40 * kPeriod, 32);
    if (c.silentStretches) {
        std::fill(input.left.begin() + 3 * kPeriod + 5, input.left.begin() + 7 * kPeriod, 0.0f);
        std::fill(input.left.begin() + 20 * kPeriod, input.left.begin() + 33 * kPeriod + 1, 0.0f);
        std::fill(input.right.begin() + 6 * kPeriod, input.right.begin() + 9 * kPeriod + 7, 0.0f);
        std::fill(input.right.begin() + 25 * kPeriod, input.right.end(), 0.0f);
    }
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    const int32_t frames = static_cast<int32_t>(impulse.left.size());
    const auto clearAt = [&c](CPartitionedConvolver& convolver, int start) {
        if (start == c.clearAtFrame) {
            convolver.clear();
        }
    };

    CPartitionedConvolver plain(kFFTSize, false);
    ASSERT_TRUE(plain.setImpulse(frames, channels));
    const int n = static_cast<int>(input.left.size());
    Stereo expected{Signal(static_cast<size_t>(n)), Signal(static_cast<size_t>(n))};
    for (int start = 0; start < n; start += kBlock) {
        clearAt(plain, start);
        const int count = std::min(kBlock, n - start);
        plain.process(input.left.data() + start, input.right.data() + start, expected.left.data() + start,
                      expected.right.data() + start, count, false);
    }

    CPartitionedConvolver threaded(kFFTSize, true);
    ASSERT_TRUE(threaded.setImpulse(frames, channels));
    CPartitionedConvolverTestAccess::delayJobs(threaded, c.jobDelayMs);
    Stereo out{Signal(static_cast<size_t>(n)), Signal(static_cast<size_t>(n))};
    int start = 0;
    if (c.workerBusyAtStart) {
        threaded.process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), kPeriod, false);
        ASSERT_TRUE(waitUntilTheWorkerIsOnItsJob(threaded));
        start = kPeriod;
    }
    threaded.setOfflineRendering(true);
    for (; start < n; start += kBlock) {
        clearAt(threaded, start);
        const int count = std::min(kBlock, n - start);
        threaded.process(input.left.data() + start, input.right.data() + start, out.left.data() + start,
                         out.right.data() + start, count, false);
    }
    CPartitionedConvolverTestAccess::delayJobs(threaded, 0);
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
    if (c.clearAtFrame < 0) {
        const int latency = threaded.latency(false);
        expectClose(out.left, bruteForce(input.left, impulse.left, latency, n), "left");
        expectClose(out.right, bruteForce(input.right, impulse.right, latency, n), "right");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineConvolver,
                         ::testing::Values(BounceCase{"FastWorker", 0, false}, BounceCase{"SlowWorker", 20, false},
                                           BounceCase{"WorkerBusyWhenTheBounceStarts", 100, true},
                                           BounceCase{"ThroughSilence", 0, false, true},
                                           // Mid-period, after a period end that made the next
                                           // period's sum too (the 19th) and before that period's.
                                           BounceCase{"ClearedBetweenTwoPeriodEnds", 0, false, false, 13 * 48}),
                         [](const ::testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

struct UnthreadedBounceCase {
    const char* name;
    // The offline flag flips before every block whose first frame is a multiple of this (never
    // when 0): at period edges and within periods, so each mode takes over from the other.
    int toggleEvery;
    bool silentStretches;
};

void PrintTo(const UnthreadedBounceCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineUnthreadedConvolver : public ::testing::TestWithParam<UnthreadedBounceCase> {};

// Offline, an unthreaded background convolver makes each period's sum at its end, beside the next
// one's, instead of over the period's calls: the output is the real-time one, sample for sample,
// also when the host switches between the two within a period.
TEST_P(OfflineUnthreadedConvolver, BouncesAsInRealTime) {
    constexpr int kFFTSize = 64;
    constexpr int kPeriod = kFFTSize / 2;
    constexpr int kBlock = 11;
    const UnthreadedBounceCase& c = GetParam();
    const Stereo impulse = noise(9 * kPeriod + 5, 41);
    Stereo input = noise(40 * kPeriod, 42);
    if (c.silentStretches) {
        std::fill(input.left.begin() + 2 * kPeriod + 3, input.left.begin() + 15 * kPeriod, 0.0f);
        std::fill(input.right.begin() + 5 * kPeriod, input.right.begin() + 8 * kPeriod + 9, 0.0f);
        std::fill(input.right.begin() + 26 * kPeriod, input.right.end(), 0.0f);
    }
    const float* channels[2] = {impulse.left.data(), impulse.right.data()};
    const int32_t frames = static_cast<int32_t>(impulse.left.size());
    CPartitionedConvolver realTime(kFFTSize, false);
    CPartitionedConvolver offline(kFFTSize, false);
    ASSERT_TRUE(realTime.setImpulse(frames, channels));
    ASSERT_TRUE(offline.setImpulse(frames, channels));
    const Stereo expected = run(realTime, input, kBlock, false);
    const int n = static_cast<int>(input.left.size());
    Stereo out{Signal(static_cast<size_t>(n)), Signal(static_cast<size_t>(n))};
    bool on = true;
    for (int start = 0; start < n; start += kBlock) {
        if (c.toggleEvery > 0 && start % c.toggleEvery == 0) {
            on = !on;
        }
        offline.setOfflineRendering(on);
        const int count = std::min(kBlock, n - start);
        offline.process(input.left.data() + start, input.right.data() + start, out.left.data() + start,
                        out.right.data() + start, count, false);
    }
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
    const int latency = offline.latency(false);
    expectClose(out.left, bruteForce(input.left, impulse.left, latency, n), "left");
    expectClose(out.right, bruteForce(input.right, impulse.right, latency, n), "right");
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineUnthreadedConvolver,
                         ::testing::Values(UnthreadedBounceCase{"OfflineThroughout", 0, false},
                                           UnthreadedBounceCase{"OfflineThroughSilence", 0, true},
                                           UnthreadedBounceCase{"SwitchedOftenAndMidPeriod", 3 * 11, false},
                                           UnthreadedBounceCase{"SwitchedRarelyThroughSilence", 10 * 11, true}),
                         [](const ::testing::TestParamInfo<UnthreadedBounceCase>& info) {
                             return std::string(info.param.name);
                         });

// The audio thread wakes the worker at every hand-over; it must not do so through a lock it
// could have to wait for. Tried locks are allowed and not counted.
TEST(PartitionedConvolver, HandingAJobToTheWorkerTakesNoBlockingLock) {
    ThreadedConvolverRun run(8);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.convolver.isThreaded());
    run.periods(2, true);
    for (int i = 0; i < 4; ++i) {
        long blockingLocks = 0;
        {
            testing_support::CBlockingLockCounter counter;
            run.periods(1, false);
            blockingLocks = counter.count();
        }
        EXPECT_EQ(blockingLocks, 0) << "period " << run.periodsDone() - 1;
        run.convolver.waitForPendingWork();
    }
    // The jobs were handed over and run.
    run.expectDirectConvolution(0, run.periodsDone());
}

TEST(PartitionedConvolver, DestroyingAThreadedConvolverStopsItsWorker) {
    const Stereo impulse = noise(300, 1);
    const Stereo input = noise(1000, 2);
    for (int i = 0; i < 5; ++i) {
        auto convolver = std::make_unique<CPartitionedConvolver>(32, true);
        const float* channels[2] = {impulse.left.data(), impulse.right.data()};
        ASSERT_TRUE(convolver->setImpulse(300, channels));
        run(*convolver, input, 16, false);
        convolver.reset();
    }
}

} // namespace
