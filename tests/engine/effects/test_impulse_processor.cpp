// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_processor.h"

#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using P = CImpulseProcessor;
using Signal = std::vector<float>;
// The neutral processor is prepared for this block size, and run uses it unless a test passes its
// own, so a call to process there never exceeds the prepared size.
constexpr int kBlock = 256;

// The same seed gives the same signal again. Tests that compare both channels give left and right
// different seeds, so a swap or a leak between channels would fail.
Signal noise(int n, unsigned seed) {
    return test_signals::noise(static_cast<size_t>(n), seed, 0.5f);
}

// The pre-delay line reads before it writes, so even at 0 ms the wet path is one sample late.
constexpr size_t kWetLatency = 1;

// The input as the wet path should deliver it: sample 0 has no predecessor and gives 0, sample 1
// gives x[0], and so on. Expected values use this instead of indexing the input directly.
float delayed(const Signal& x, size_t i) {
    return i >= kWetLatency ? x[i - kWetLatency] : 0.0f;
}

// A processor whose chain is neutral (no pre-delay, flat envelope, wet only, unthreaded tail),
// with its glides already at their targets.
std::unique_ptr<P> neutralProcessor() {
    auto p = std::make_unique<P>();
    // Without the background thread the tail is computed within process, so the results compared
    // below do not depend on scheduling.
    p->setThreaded(false);
    p->setBlockSize(kBlock);
    // The values go by parameter index, so the list must keep the order of the parameter enum. A
    // parameter inserted in the middle shifts the later values, and one added at the end gets 0,
    // because C++ fills a short array with zeros without an error.
    const float values[P::kNumParameters] = {1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < P::kNumParameters; ++i) {
        p->setParameter(i, values[i]);
    }
    // This has to come after the parameters: it puts the glides at the targets just set. A test
    // that changes a gliding parameter afterwards and compares samples from the first one on calls
    // resetState again.
    p->resetState();
    return p;
}

struct Output {
    Signal left, right;
};

// Feeds the signal through in consecutive blocks. The left length governs the loop, so right must
// be at least as long. Nothing is reset before or after, so a second run on the same processor
// goes on from the state the first one left.
Output run(P& p, const Signal& left, const Signal& right, int block = kBlock) {
    Output out{Signal(left.size()), Signal(right.size())};
    for (size_t start = 0; start < left.size(); start += static_cast<size_t>(block)) {
        // The last block takes what is left: 1000 frames in blocks of 256 run as 256, 256, 256 and
        // 232.
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), left.size() - start));
        p.process(left.data() + start, right.data() + start, out.left.data() + start, out.right.data() + start, n);
    }
    return out;
}

// Both channels are handed over with the length of left, so right may not be shorter. Tests set
// the pitch before calling this, as the impulse is shaped with the parameters in force at that
// moment. A failing ASSERT leaves only this helper, not the test that called it.
void install(P& p, const Signal& left, const Signal& right) {
    const float* channels[2] = {left.data(), right.data()};
    ASSERT_TRUE(p.setImpulse(channels, static_cast<int>(left.size())));
    ASSERT_FALSE(p.hasError());
}

TEST(ImpulseProcessor, WithoutAnImpulseTheInputPassesUnchanged) {
    P p;
    p.setBlockSize(kBlock);
    // Each of these settings would change the signal if the chain ran. The comparison below is
    // exact, so even the one sample of wet latency would make it fail.
    p.setParameter(P::kInputGain, 2.0f);
    p.setParameter(P::kDryWet, 1.0f);
    p.setParameter(P::kMidBoost, 6.0f);
    p.setParameter(P::kOutputGain, 0.1f);
    const Signal l = noise(1000, 1), r = noise(1000, 2);
    const Output out = run(p, l, r);
    EXPECT_EQ(out.left, l);
    EXPECT_EQ(out.right, r);
}

TEST(ImpulseProcessor, AnEmptyImpulsePassesThroughWithoutError) {
    P p;
    p.setBlockSize(kBlock);
    // Rendering with no impulse set counts as having none, not as a failure: the error flag stays
    // clear and the input still passes through bit for bit.
    p.renderImpulse();
    EXPECT_FALSE(p.hasError());
    const Signal l = noise(300, 1);
    EXPECT_EQ(run(p, l, l).left, l);
}

TEST(ImpulseProcessor, AUnitImpulseGivesTheInputTimesTheConvolverGain) {
    auto p = neutralProcessor();
    // With a flat envelope and no pitch change, the single 1 at frame 0 survives the shaping, so
    // the convolution reduces to one sample of delay and the convolver's fixed gain.
    Signal unit(100, 0.0f);
    unit[0] = 1.0f;
    install(*p, unit, unit);
    const Signal l = noise(2000, 3), r = noise(2000, 4);
    const Output out = run(*p, l, r);
    for (size_t i = 0; i < l.size(); ++i) {
        ASSERT_NEAR(out.left[i], delayed(l, i) * CPartitionedConvolver::kOutputGain, 1e-5) << i;
        ASSERT_NEAR(out.right[i], delayed(r, i) * CPartitionedConvolver::kOutputGain, 1e-5) << i;
    }
}

// Each background stage is late by exactly the frames before its part, so an impulse frame
// arrives at its own position wherever it lies.
TEST(ImpulseProcessor, TheTailLinesUpWithTheHead) {
    // The positions cover the impulse's start, a spot well inside the head, both sides of the
    // border between head and tail, and a frame deep in the tail. A stage that came one frame
    // early or late would move its peak.
    for (int position : {0, 1, 2047, 2048, 5000, P::kHeadLength - 1, P::kHeadLength, P::kHeadLength + 700}) {
        auto p = neutralProcessor();
        // The impulse reaches past the furthest position, kHeadLength + 700, so the 1 is never in
        // the last frame, which shaping turns to zero.
        Signal impulse(static_cast<size_t>(P::kHeadLength + 1000), 0.0f);
        impulse[static_cast<size_t>(position)] = 1.0f;
        install(*p, impulse, impulse);
        Signal click(static_cast<size_t>(P::kHeadLength + 2000), 0.0f);
        // The click sits at frame 10, so the peak is due at position + 10 + 1: an impulse frame at
        // 5000 has to sound at output frame 5011. The buffer leaves room for the furthest
        // position.
        click[10] = 1.0f;
        const Output out = run(*p, click, click);
        const auto peak = std::max_element(out.left.begin(), out.left.end());
        EXPECT_EQ(peak - out.left.begin(), position + 10 + static_cast<int>(kWetLatency)) << position;
        EXPECT_NEAR(*peak, CPartitionedConvolver::kOutputGain, 1e-5) << position;
    }
}

// The frames a long comparison checks: every one while that is cheap, else a spread of them
// plus those around each stage's first frame and the last ones.
std::vector<int> checkedFrames(int frames, int taps) {
    // The budget counts multiply-adds per channel of the direct convolution, which costs up to
    // taps of them for each checked frame.
    constexpr int64_t kBudget = 60'000'000;
    // The product needs 64 bits. For 5 seconds, 222000 frames times 220500 taps is about 49
    // billion, and divided by the budget this gives a stride of 815, so some 273 frames are
    // checked. Short impulses come out below 1 and are raised to a stride of 1.
    const int stride = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(frames) * taps / kBudget));
    std::vector<int> checked;
    for (int t = 0; t < frames; t += stride) {
        checked.push_back(t);
    }
    for (const P::Stage& stage : P::kStages) {
        // Two frames on either side of a stage's start, where a gap or an overlap between parts
        // would show. The upper limit stops before the last three frames, which are added below,
        // and leaves the loop empty for a stage that starts after the end. A frame may appear
        // twice in the list, which only repeats a check.
        for (int t = std::max(stage.firstFrame - 2, 0); t <= std::min(stage.firstFrame + 2, frames - 4); ++t) {
            checked.push_back(t);
        }
    }
    // Needs at least three frames, which the caller's length + 1500 guarantees.
    for (int t = frames - 3; t < frames; ++t) {
        checked.push_back(t);
    }
    return checked;
}

// The stages' parts of an impulse add up to its one convolution with no latency, wherever the
// impulse ends: within the first partition, at a partition's or a stage's edge, or seconds on.
// The processor runs in the instrument's 1 ms slices.
TEST(ImpulseProcessor, TheStagesAddUpToADirectConvolution) {
    // Shorter than the block size the processor was prepared for, so partitions have to fill up
    // over several calls.
    constexpr int kSlice = 44;
    // A stage's partition is half its FFT size, so this is the length of the first stage's first
    // partition.
    const int head = P::kStages[0].fftSize / 2;
    // Two frames shape into one sounding frame.
    const int lengths[] = {2,
                           head - 1,
                           head,
                           head + 1,
                           P::kStages[1].firstFrame - 1,
                           P::kStages[1].firstFrame,
                           P::kStages[1].firstFrame + 1,
                           P::kHeadLength - 1,
                           P::kHeadLength,
                           P::kHeadLength + 1,
                           P::kHeadLength + P::kStages[P::kNumStages - 1].fftSize / 2 + 1,
                           5 * 44100};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        auto p = neutralProcessor();
        // Four different seeds for two impulses and two inputs, so no channel can pass with the
        // other one's data.
        Signal hl = noise(length, 7), hr = noise(length, 8);
        install(*p, hl, hr);
        // Shaping interpolates towards the next frame, so the shaped impulse, as long as the one
        // given, ends in a zero.
        hl.back() = 0.0f;
        hr.back() = 0.0f;
        // Past the impulse's end, so its last frames are heard too.
        const int frames = length + 1500;
        const Signal l = noise(frames, 9), r = noise(frames, 10);
        const Output out = run(*p, l, r, kSlice);
        const Signal* inputs[2] = {&l, &r};
        const Signal* impulses[2] = {&hl, &hr};
        const Signal* outputs[2] = {&out.left, &out.right};
        const std::vector<int> checked = checkedFrames(frames, length);
        for (int c = 0; c < 2; ++c) {
            std::vector<double> expected;
            double peak = 0.0;
            for (int t : checked) {
                double sum = 0.0;
                // Limits m so that the input index stays at 0 or above. At t = 0 the limit is -1,
                // the loop does not run and the expected output is 0, as the wet latency demands.
                const int last = std::min(length - 1, t - static_cast<int>(kWetLatency));
                for (int m = 0; m <= last; ++m) {
                    sum += static_cast<double>((*impulses[c])[static_cast<size_t>(m)]) *
                           (*inputs[c])[static_cast<size_t>(t - static_cast<int>(kWetLatency) - m)];
                }
                expected.push_back(sum * CPartitionedConvolver::kOutputGain);
                // The tolerance is relative to the loudest expected value, since the sum of noise
                // products grows with the impulse's length. It takes a second loop because the
                // peak is known only after all checked frames are computed.
                peak = std::max(peak, std::fabs(expected.back()));
            }
            for (size_t i = 0; i < checked.size(); ++i) {
                ASSERT_NEAR((*outputs[c])[static_cast<size_t>(checked[i])], expected[i], 1e-5 * peak)
                    << "channel " << c << ", frame " << checked[i];
            }
        }
    }
}

TEST(ImpulseProcessor, TheTailRunsOnlyBeyondTheHeadLength) {
    struct Case {
        int frames;
        float pitch;
        bool tail;
    };
    // Pitch counts in octaves here, and it is the shaped length, not the given one, that decides
    // about the tail. That is why 30000 frames an octave up need none while 10000 an octave down
    // do.
    const Case cases[] = {{P::kHeadLength, 0.0f, false},
                          {P::kHeadLength + 2, 0.0f, true}, // 16386 frames shape into 16385
                          {44100, 1.0f, true},              // +12 semitones: 22050 frames
                          {30000, 1.0f, false},             // 15000 frames
                          {10000, -1.0f, true}};            // -12 semitones: 20000 frames
    for (const Case& c : cases) {
        auto p = neutralProcessor();
        p->setParameter(P::kImpulsePitch, c.pitch);
        const Signal impulse = noise(c.frames, 5);
        install(*p, impulse, impulse);
        EXPECT_EQ(p->isTailActive(), c.tail) << c.frames << " " << c.pitch;
        // Each stage holds its share of the shaped impulse in partitions of half its FFT size.
        const float factor = c.pitch > 0.0f ? 1.0f + c.pitch : 1.0f + 0.5f * c.pitch;
        const int shaped = CImpulseRenderer::shapedLength(c.frames, factor);
        for (int i = 0; i < P::kNumStages; ++i) {
            const int first = P::kStages[i].firstFrame;
            // A stage ends where the next one starts or where the shaped impulse ends, whichever
            // is first. The last stage has no successor and takes all the rest.
            const int end = i + 1 < P::kNumStages ? std::min(P::kStages[i + 1].firstFrame, shaped) : shaped;
            const int partition = P::kStages[i].fftSize / 2;
            // Rounds up, as a partly filled partition still counts: 1000 frames in partitions of
            // 512 need 2. A stage that starts at or after the impulse's end holds none.
            const int expected = end > first ? (end - first + partition - 1) / partition : 0;
            EXPECT_EQ(p->getStagePartitionCount(i), expected) << c.frames << " " << c.pitch << " stage " << i;
        }
        // The reported length is that of the impulse as given, whatever the pitch made of it.
        EXPECT_EQ(p->getImpulseLength(), c.frames);
    }
}

TEST(ImpulseProcessor, MixAndHighPassShapeTheWetSignal) {
    struct Case {
        float mix;
        float highPass;
        float wetShare;
        float dryShare;
    };
    // At the middle of the mix both paths are at full level, not at half: the shares are 1 and 1.
    // A high-pass value of 1 removes the wet signal completely.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}, {0.5f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        auto p = neutralProcessor();
        p->setParameter(P::kDryWet, c.mix);
        p->setParameter(P::kHighPass, c.highPass);
        // The mix was 1 before. Without this the output would glide to the new values and the
        // first samples would miss the expected ones.
        p->resetState();
        Signal unit(10, 0.0f);
        unit[0] = 1.0f;
        install(*p, unit, unit);
        const Signal l = noise(1000, 6);
        const Output out = run(*p, l, l);
        for (size_t i = 0; i < l.size(); ++i) {
            // Only the wet part is one sample late. The dry part is the input at the same index,
            // so at a mix of 0.5 the two are summed one sample apart.
            const float expected = delayed(l, i) * c.wetShare * CPartitionedConvolver::kOutputGain + l[i] * c.dryShare;
            ASSERT_NEAR(out.left[i], expected, 1e-5) << "mix " << c.mix << " high-pass " << c.highPass << " at " << i;
        }
    }
}

TEST(ImpulseProcessor, PreDelayMovesTheWetSignalByItsMilliseconds) {
    auto p = neutralProcessor();
    p->setParameter(P::kPreDelay, 10.0f); // 441 samples
    // Lets the delay start at its new length instead of gliding there, so the click comes out as
    // one peak at 441 + 1.
    p->resetState();
    Signal unit(10, 0.0f);
    unit[0] = 1.0f;
    install(*p, unit, unit);
    Signal click(2000, 0.0f);
    click[0] = 1.0f;
    const Output out = run(*p, click, click);
    const auto peak = std::max_element(out.left.begin(), out.left.end());
    EXPECT_EQ(peak - out.left.begin(), 441 + static_cast<int>(kWetLatency));
}

TEST(ImpulseProcessor, ProcessingAllocatesNothing) {
    for (bool threaded : {false, true}) {
        auto p = neutralProcessor();
        p->setThreaded(threaded);
        p->setParameter(P::kInputGain, 0.5f); // gliding
        p->setParameter(P::kMidBoost, 3.0f);
        // The impulse is longer than the head, so the tail stages work too, once within process
        // and once on the background thread.
        const Signal impulse = noise(40000, 7);
        install(*p, impulse, impulse);
        const Signal l = noise(40000, 8);
        Output out{Signal(l.size()), Signal(l.size())};
        // Counting starts after the impulse and all buffers exist. The loop calls process itself
        // because run would allocate its output. Only whole blocks are fed, 156 of them, and the
        // last 64 frames are left out.
        testing_support::CAllocationCounter counter;
        for (size_t start = 0; start + kBlock <= l.size(); start += kBlock) {
            p->process(l.data() + start, l.data() + start, out.left.data() + start, out.right.data() + start, kBlock);
        }
        EXPECT_EQ(counter.count(), 0) << "threaded " << threaded;
    }
}

TEST(ImpulseProcessor, ClearingSilencesARingingTailAtTheNextBlock) {
    for (bool threaded : {false, true}) {
        auto p = neutralProcessor();
        p->setThreaded(threaded);
        // Longer than the head, so after the run there is sound waiting in the background stages
        // as well as in the first one.
        const Signal impulse = noise(30000, 9);
        install(*p, impulse, impulse);
        const Signal l = noise(40000, 10);
        run(*p, l, l);
        p->resetState();
        p->clearBuffers();
        // Uncleared, the impulse would ring for up to 30000 frames, so 4000 frames of silent input
        // would show any remainder. The first of them are checked too, so the clearing must take
        // effect at once.
        const Output out = run(*p, Signal(4000, 0.0f), Signal(4000, 0.0f));
        for (size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_LT(std::fabs(out.left[i]), 1e-10f) << "threaded " << threaded << " at " << i;
        }
    }
}

TEST(ImpulseProcessor, StoresParameterValuesAsGiven) {
    P p;
    p.setParameter(P::kLowPass, 0.5f);
    p.setParameter(P::kImpulseGain, 0.25f);
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kLowPass), 0.5f);
    EXPECT_FLOAT_EQ(p.getParameterValue(P::kImpulseGain), 0.25f);
    p.setParameter(P::kImpulsePitch, 1.0f);
    // The getters above return the value as set, while the pitch factor is derived from it and
    // read here after a render: 1 gives 2 and -1 gives 0.5.
    p.renderImpulse();
    EXPECT_FLOAT_EQ(p.getPitchFactor(), 2.0f);
    p.setParameter(P::kImpulsePitch, -1.0f);
    p.renderImpulse();
    EXPECT_FLOAT_EQ(p.getPitchFactor(), 0.5f);
}

} // namespace
