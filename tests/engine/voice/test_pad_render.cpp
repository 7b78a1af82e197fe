// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's block: sample-exact note starts inside a block and across the modulation envelope's
// split, a generated sample through the voices, the gain, the trance gate and the effect chain,
// the audition, the real-time rules (no allocation, changes from other threads) and the audio
// lock around a layer's release.
#include "tests/engine/voice/pad_rig.h"
#include "tests/engine/voice/voice_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/lock_wait_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// The comparison with this level is strict, so a frame at exactly 1e-4 still counts as silence, as
// does any smaller residue.
constexpr float kAudible = 1e-4f;

// Gives the index of the first frame on either side of zero that exceeds the threshold, or -1 when
// the whole buffer is silent, so a result above -1 means something sounded.
int firstAudible(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > kAudible)
            return static_cast<int>(i);
    return -1;
}

// The layer holds a constant 0.5 rather than a tone: a tone may start near zero and hide its first
// frames, whereas here the frame a voice starts on is already audible and onsets can be compared
// exactly.
std::unique_ptr<PadRig> makeRig() {
    auto rig = std::make_unique<PadRig>();
    rig->neutral();
    rig->loadSample(20000, [](int) { return 0.5f; });
    return rig;
}

// Takes the rig's lock as the tests do for direct calls into the pad, because some of them change
// the pad from a second thread. The offset counts frames from the start of the next block
// rendered.
void noteOn(PadRig& rig, int note, int offset) {
    Core::CScopedLock guard(&rig.lock);
    rig.pad->noteOn(note, 1.0f, offset);
}

TEST(PadRender, StartsANoteOnItsSampleInsideTheBlock) {
    struct Case {
        int block, offset;
    };
    // The cases cover the first, second and last frame of a 64-frame block, a block shorter than
    // 64, and an offset of 200 that lies well past the first 64 frames of a longer block.
    for (const Case c : {Case{64, 0}, Case{64, 1}, Case{64, 37}, Case{64, 63}, Case{48, 20}, Case{256, 200}}) {
        auto rig = makeRig();
        noteOn(*rig, 60, c.offset);
        rig->render(c.block, c.block);
        EXPECT_EQ(firstAudible(rig->left), c.offset) << c.block << "/" << c.offset;
        EXPECT_EQ(firstAudible(rig->right), c.offset) << c.block << "/" << c.offset;
    }
}

TEST(PadRender, TheModulationEnvelopeSplitLinesUpSampleExactly) {
    // One pad takes its note at sample 20 of a 64-sample block, so it renders the block in two
    // parts; the other gets the same note at the start of a block that begins at sample 20.
    for (int offset : {1, 20, 63}) {
        auto split = makeRig();
        auto whole = makeRig();
        noteOn(*split, 60, offset);
        // The handler holds the note's frame as a pending trigger until a block takes it up; once
        // rendered, the value is negative again, which the end of the loop checks.
        EXPECT_EQ(split->handler().getPendingTriggerOffset(), offset);
        split->render(64 * 8, 64);

        std::vector<float> reference;
        // Runs the second pad through the same number of silent frames first, so both pads have
        // the same rendered time behind them when the note starts and only the split differs.
        whole->render(offset, offset);
        noteOn(*whole, 60, 0);
        whole->render(64 * 8 - offset, 64);
        ASSERT_EQ(firstAudible(split->left), offset);
        // The rig's buffers hold the latest render call only, so the second pad's frame 0 is the
        // split pad's frame at the offset. With offset 20, frame 20 is compared with frame 0 and
        // the last frame, 511, with 491.
        for (int n = offset; n < 64 * 8; ++n)
            ASSERT_NEAR(split->left[n], whole->left[n - offset], 1e-6f) << offset << " at " << n;
        EXPECT_LT(split->handler().getPendingTriggerOffset(), 0);
    }
}

TEST(PadRender, AnEnvelopeStartAtTheBlockEdgeDoesNotSplit) {
    auto rig = makeRig();
    noteOn(*rig, 60, 0);
    // Zero is a real pending trigger, not the absence of one: code that tests this value must
    // compare with less than zero, or a note on the block's first frame would be missed.
    EXPECT_EQ(rig->handler().getPendingTriggerOffset(), 0);
    rig->render(64, 64);
    // One reset for one note: starting at the edge must neither skip the envelope's start nor run
    // it twice, and the envelope must still be running after the block.
    EXPECT_EQ(rig->feed.modEnvResets, 1);
    EXPECT_LT(rig->handler().getPendingTriggerOffset(), 0);
    EXPECT_FALSE(rig->handler().getModEnvelope()->isFinished());
}

TEST(PadRender, PlaysAGeneratedSampleThroughTheChainWithItsPeaks) {
    PadRig rig;
    rig.neutral();
    rig.loadSample(44100, testTone);
    noteOn(rig, 60, 0);
    rig.render(4410, 64);
    // At the root note the voice plays the sample as it is, scaled by one constant stereo gain.
    const int probe = 1025; // a crest of the tone
    ASSERT_GT(std::fabs(testTone(probe)), 0.1f);
    // The gain is taken from this single frame, which is why the frame was first checked to be
    // well away from zero. Every frame from 2000 to 4409 must then fit the same gain, which a
    // filter, drift in pitch or fade would break.
    const float gain = rig.left[probe] / testTone(probe);
    EXPECT_GT(gain, 0.3f) << rig.left[probe] << " " << rig.left[probe + 1] << " " << testTone(probe + 1);
    float peak = 0.0f;
    for (int n = 2000; n < 4410; ++n) {
        EXPECT_NEAR(rig.left[n], gain * testTone(n), 2e-3f) << n;
        peak = std::max(peak, std::fabs(rig.left[n]));
    }
    float peakLeft = 0.0f, peakRight = 0.0f;
    rig.pad->takePeakLevels(&peakLeft, &peakRight);
    EXPECT_NEAR(peakLeft, peak, 1e-3f);
    EXPECT_GT(peakRight, 0.0f);
    // Taking the peaks also clears them: with nothing rendered in between, the second call has to
    // give zero, so two readers would take levels away from each other.
    rig.pad->takePeakLevels(&peakLeft, &peakRight);
    EXPECT_EQ(peakLeft, 0.0f);
}

TEST(PadRender, ReadoutsUnshownAreSparedAndNeverLeftStale) {
    // 20000 frames of a constant; released, the voice plays to the sample's end and stops.
    auto rig = makeRig();
    CVoiceHandler& h = rig->handler();
    // Reads just the stage of a published envelope state. The stage starts at -1 so that a state
    // which writes nothing cannot pass for a real one.
    auto stage = [&h](int kind) {
        float phase = 0.0f;
        int32_t s = -1;
        h.getShownEnvelopeState(kind)->getState(phase, s);
        return s;
    };
    h.setReadoutsShown(false);
    noteOn(*rig, 60, 0);
    rig->render(64 * 8, 64);
    // Starting from -1 makes sure the zeros checked below were written by the call and are not
    // left over from the variables.
    float peakLeft = -1.0f, peakRight = -1.0f;
    rig->pad->takePeakLevels(&peakLeft, &peakRight);
    EXPECT_EQ(peakLeft, 0.0f) << "no meter reads the peaks";
    EXPECT_EQ(peakRight, 0.0f);
    // Published once, when the voice started: the position of the first block.
    EXPECT_FLOAT_EQ(h.getLayerPlayPosition(0), 64.0f);

    h.setReadoutsShown(true);
    rig->render(64, 64);
    // The 8 hidden blocks moved the voice on although nothing was published, so the first shown
    // block gives 512 + 64 = 576 frames, not 128.
    EXPECT_FLOAT_EQ(h.getLayerPlayPosition(0), 64.0f * 9);
    // Each pair starts from different values, so the comparisons below fail if either getState
    // call leaves its outputs untouched.
    float phase = -1.0f, shownPhase = -2.0f;
    int32_t modStage = -1, shownStage = -2;
    h.getModEnvelope()->getState(phase, modStage);
    h.getShownEnvelopeState(3)->getState(shownPhase, shownStage);
    EXPECT_EQ(shownPhase, phase) << "the pad's modulation envelope";
    EXPECT_EQ(shownStage, modStage);
    rig->pad->takePeakLevels(&peakLeft, &peakRight);
    EXPECT_GT(peakLeft, 0.1f);
    EXPECT_GT(peakRight, 0.1f);

    // The voice ends while nothing shows its read-outs: a display opened later finds no voice.
    h.setReadoutsShown(false);
    {
        Core::CScopedLock guard(&rig->lock);
        rig->pad->noteOff(60, 0);
    }
    // The voice has played 576 of its 20000 frames, so 25000 more carry it past the end of the
    // sample while the read-outs are still hidden.
    rig->render(25000, 256);
    ASSERT_EQ(h.getActiveVoiceCount(), 0);
    EXPECT_EQ(h.getLayerPlayPosition(0), 0.0f);
    int32_t start = 0, end = 0;
    h.getLayerLoopRange(0, &start, &end);
    // A layer without a voice reports -1 for both loop ends. Zero could not serve, since it is a
    // valid frame.
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    EXPECT_EQ(stage(0), CPublishedEnvelopeState::kFinishedStage) << "the amplitude envelope";
}

TEST(PadRender, TheSlotVolumeGlidesForTheUserAndJumpsForModulation) {
    auto rig = makeRig();
    noteOn(*rig, 60, 0);
    rig->render(256);
    // The last frame of the first render is the reference level for the glide, taken once the note
    // has been sounding for 256 frames.
    const float before = rig->left[255];
    rig->set(PadParam::kMasterVolume, 0.5f);
    rig->render(4);
    EXPECT_GT(rig->left[1], 0.9f * before); // 0.01 per sample: barely moved
    // Modulation takes another path than the user's change: it is set on the handler and applied
    // straight away, without the glide, so the second frame of the next render is already silent.
    rig->handler().setModulation(PadParam::kMasterVolume, 0, -1.0f);
    rig->handler().applyParameter(PadParam::kMasterVolume, &rig->params[PadParam::kMasterVolume], 1);
    rig->render(4);
    EXPECT_LT(std::fabs(rig->left[1]), 1e-4f); // driven to the minimum at once
}

TEST(PadRender, TheTranceGateClosesTheOutputOnItsOffSteps) {
    auto rig = makeRig();
    CTranceGate* gate = &rig->handler().getTranceGate();
    for (int i = 0; i < TranceGatePattern::kStepCapacity; ++i)
        gate->editPattern().lanes[0][i].on = 0;
    // The steps were switched off in the edit pattern; applying it hands that pattern to the gate
    // before the gate is enabled and the note starts.
    gate->applyPattern();
    rig->set(PadParam::kTGContour, 0.0f);
    rig->set(PadParam::kTGEnabled, 1.0f);
    noteOn(*rig, 60, 0);
    rig->render(8192, 64);
    EXPECT_TRUE(gate->isActive());
    float late = 0.0f;
    // Looks at the second half of the render only, which leaves the gate 4096 frames to close.
    for (int n = 4096; n < 8192; ++n)
        late = std::max(late, std::fabs(rig->left[n]));
    EXPECT_LT(late, 1e-3f);

    // The control case: with the gate off the same sample still sounds at frame 6000, so the
    // silence above comes from the gate and not from a note that had ended.
    auto open = makeRig();
    open->set(PadParam::kTGEnabled, 0.0f);
    noteOn(*open, 60, 0);
    open->render(8192, 64);
    EXPECT_GT(std::fabs(open->left[6000]), 0.1f);
}

TEST(PadRender, ASilentPadAddsNothingToItsBus) {
    auto rig = makeRig();
    // The bus is filled beforehand as if another pad had already played into it. A pad that
    // cleared or overwrote the bus instead of adding to it would wipe out the 0.25.
    std::vector<float> left(64, 0.25f), right(64, 0.25f);
    AudioStereoBus bus;
    bus.attach(left.data(), right.data(), 64);
    {
        Core::CScopedLock guard(&rig->lock);
        rig->pad->process(bus, nullptr, 64);
    }
    for (int n = 0; n < 64; ++n)
        ASSERT_EQ(left[n], 0.25f);
}

TEST(PadRender, AuditionsAHalfRateSampleAtHalfASamplePerFrame) {
    PadRig rig;
    rig.neutral();
    rig.loadSample(
        100, [](int) { return 0.5f; }, 0, 22050.0f);
    rig.handler().auditionSample(0);
    ASSERT_TRUE(rig.handler().isAuditioning());
    // At half a sample per frame the 100 frames last 200 output frames: after 190 the audition
    // still runs, with output frame 150 near sample frame 75, and 20 more take it past the end.
    rig.render(190, 10);
    EXPECT_TRUE(rig.handler().isAuditioning());
    EXPECT_GT(std::fabs(rig.left[150]), 0.1f);
    rig.render(20, 10);
    EXPECT_FALSE(rig.handler().isAuditioning());
}

TEST(PadRender, TheRealArpeggiatorPlaysIntoTheHandler) {
    auto rig = makeRig();
    ASSERT_NE(rig->pad->getPatternArp(), nullptr);
    rig->set(PadParam::kArpState, 1.0f);
    rig->set(PadParam::kArpSpeed, 10.0f);
    rig->handler().applyPendingParameters();
    noteOn(*rig, 64, 0);
    // With the arpeggiator on, the key starts no voice by itself. The voices counted after the
    // render come from the arpeggiator's steps, which run as blocks are processed.
    EXPECT_EQ(rig->handler().getActiveVoiceCount(), 0);
    rig->render(44100, 64);
    EXPECT_GT(rig->handler().getActiveVoiceCount(), 0);
    EXPECT_EQ(rig->handler().getLastNote(), 64);
    EXPECT_GT(firstAudible(rig->left), -1);
}

TEST(PadRender, BlockRenderingAllocatesNothing) {
    struct Case {
        const char* name;
        bool arpeggiator;
    };
    for (const Case c : {Case{"keys straight into the handler", false}, Case{"through the arpeggiator", true}}) {
        SCOPED_TRACE(c.name);
        // The pad's own sources and matrix: an LFO row on the cut-off runs every block.
        PadRig rig(false, 44100.0f, true);
        rig.neutral();
        rig.loadSample(44100, testTone, 0);
        rig.loadSample(
            30000, [](int n) { return 0.3f * std::sin(0.003f * n); }, 1);
        rig.set(PadParam::kAmpEnvEnabled, 1.0f);
        rig.set(PadParam::kFilterEnvEnabled, 1.0f);
        rig.set(PadParam::kFilterFreq, 0.5f);
        rig.set(PadParam::kTGEnabled, 1.0f);
        rig.set(PadParam::kArpState, c.arpeggiator ? 1.0f : 0.0f);
        rig.set(PadParam::kArpSpeed, 12.0f);
        rig.set(PadParam::kLFO1Rate, 5.0f);
        CModHandler& matrix = rig.handler().getModHandler();
        // The lookups go by name and must give an index above zero; otherwise the matrix row would
        // have no real source or target and the test would count allocations without modulation
        // running.
        ASSERT_GT(matrix.getSourceIndexById("kLFO1"), 0);
        ASSERT_GT(matrix.getTargetIndexById("Filter Cutoff"), 0);
        matrix.setSlotSource(0, matrix.getSourceIndexById("kLFO1"));
        matrix.setSlotTarget(0, matrix.getTargetIndexById("Filter Cutoff"));
        matrix.setSlotStrength(0, 0.5f);
        matrix.setSlotEnabled(0, true, nullptr);
        matrix.recompile();
        rig.handler().applyPendingParameters();
        std::vector<float> left(48), right(48);
        AudioStereoBus bus;
        bus.attach(left.data(), right.data(), 48);
        ProcessData transport;
        transport.tempo = 120.0f;
        // The counter starts after the pad, the matrix and the buffers are set up, so whatever
        // they allocated is left out and only the block loop is counted.
        testing_support::CAllocationCounter counter;
        for (int block = 0; block < 400; ++block) {
            Core::CScopedLock guard(&rig.lock);
            // A note starts every 10 blocks and is released 5 blocks later; integer division gives
            // both the same key, for example 42 at blocks 20 and 25. The offset modulo 48 stays
            // inside the block.
            if (block % 10 == 0)
                rig.pad->noteOn(40 + block / 10, 0.9f, block % 48);
            if (block % 10 == 5)
                rig.pad->noteOff(40 + block / 10, 7);
            rig.params[PadParam::kFilterReso].setValue(0.001f * block);
            rig.pad->setPitchBend(0.001f * block);
            rig.pad->setMidiController(74, 0.002f * block);
            rig.pad->process(bus, &transport, 48);
        }
        EXPECT_EQ(counter.count(), 0);
        EXPECT_GT(rig.handler().getActiveVoiceCount(), 0);
    }
}

TEST(PadRender, ParameterChangesFromAnotherThreadArriveWhole) {
    auto rig = makeRig();
    noteOn(*rig, 60, 0);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; i <= 2000; ++i) {
            rig->set(PadParam::kTGMix, static_cast<float>(i % 100) / 100.0f);
            rig->set(PadParam::kFilterFreq, static_cast<float>(i % 50) / 50.0f);
        }
        // The final value is written before the flag is raised, so whoever sees the flag can count
        // on 0.25 having been set.
        rig->set(PadParam::kTGMix, 0.25f);
        done = true;
    });
    while (!done)
        rig->render(64, 64);
    editor.join();
    // The loop's last block may have begun before the final value was set. One more block after
    // the join is certain to come after it.
    rig->render(64, 64);
    EXPECT_FLOAT_EQ(rig->handler().getTranceGate().getMix(), 0.25f);
}

TEST(PadRender, ReleasingALayerWaitsForTheRunningBlock) {
    auto rig = makeRig();
    ASSERT_NE(rig->handler().getSample(0), nullptr);
    std::atomic<bool> released{false};
    testing_support::CLockWaitWatch watch(rig->lock);
    // This thread plays the audio thread and holds the lock as if in the middle of a block.
    Core::enterCriticalSection(&rig->lock); // the audio thread's block
    std::thread editor([&] {
        rig->handler().releaseLayerSample(0);
        released = true;
    });
    // Waits until the editor is seen waiting for the lock. Without this the checks below could
    // pass merely because the other thread had not started yet.
    EXPECT_TRUE(watch.awaitWaiter());
    EXPECT_FALSE(released.load());
    EXPECT_NE(rig->handler().getSample(0), nullptr);
    // The lock has to be left before the join: the editor cannot finish while it is held, and the
    // test would hang.
    Core::leaveCriticalSection(&rig->lock);
    editor.join();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(rig->handler().getSample(0), nullptr);
    // The markers' texts read the layer's scale, which the release emptied.
    const auto* scale = static_cast<const CSamplePositionScale*>(rig->params[PadParam::kSampleAOffset].getFormatUserData());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->get().frames, 0);
}

} // namespace

namespace {

TEST(PadSamples, ANewSampleSetsItsLayersParametersUnlessLoopsAreIgnored) {
    struct Case {
        bool ignoreLoops;
        bool sampleLoops;
        float loopOn, loopStart, loopEnd;
    };
    // The loop points are fractions of the 1000 frames, so 100 and 900 become 0.1 and 0.9. A
    // sample without a loop switches looping off and opens the range to 0 to 1.
    const Case cases[] = {
        {false, true, 1.0f, 0.1f, 0.9f},
        {false, false, 0.0f, 0.0f, 1.0f},
        {true, true, 1.0f, 0.3f, 0.7f}, // the values set before the load
    };
    for (const Case& c : cases) {
        PadRig rig;
        rig.set(PadParam::kSampleALoopEnable, 1.0f);
        rig.set(PadParam::kSampleALoopStart, 0.3f);
        rig.set(PadParam::kSampleALoopEnd, 0.7f);
        rig.set(PadParam::kSampleAOffset, 0.4f);
        rig.handler().setIgnoreSampleLoops(c.ignoreLoops);
        auto* sample = new TestSample(1000, 44100.0f, [](int) { return 0.1f; });
        if (c.sampleLoops)
            sample->setLoop(SampleLoop{100, 900, true});
        rig.pad->setSample(0, sample);
        // The test gives up its own reference once the pad has been handed the sample, and does
        // not use the pointer after this.
        sample->release();
        // The start and end markers go back to the full sample in each case, also when loops are
        // ignored: the 0.4 set before the load does not survive.
        EXPECT_FLOAT_EQ(rig.params[PadParam::kSampleAOffset].getValue(), 0.0f);
        EXPECT_FLOAT_EQ(rig.params[PadParam::kSampleASEnd].getValue(), 1.0f);
        EXPECT_FLOAT_EQ(rig.params[PadParam::kSampleALoopEnable].getValue(), c.loopOn);
        EXPECT_NEAR(rig.params[PadParam::kSampleALoopStart].getValue(), c.loopStart, 1e-6f);
        EXPECT_NEAR(rig.params[PadParam::kSampleALoopEnd].getValue(), c.loopEnd, 1e-6f);
        EXPECT_FLOAT_EQ(rig.params[PadParam::kSampleAScrtchMin].getValue(), 0.85f);
        // The markers' texts read the layer's frame count and rate, held by value.
        const auto* scale = static_cast<const CSamplePositionScale*>(rig.params[PadParam::kSampleAOffset].getFormatUserData());
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->get().frames, 1000);
        EXPECT_EQ(scale->get().rate, 44100.0f);
    }
}

} // namespace

namespace {

TEST(PadThreads, SampleAndLimitChangesFromTheEditorNeverMeetARunningBlock) {
    auto rig = makeRig();
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; i < 200; ++i) {
            auto* sample = new TestSample(2000 + i, 44100.0f, [](int n) { return 0.3f * std::sin(0.05f * n); });
            // Loads alternate between the two layers, and every third round also releases layer 1,
            // so blocks run against layers that are replaced, emptied and filled again while
            // voices may be playing them.
            rig->pad->setSample(i % 2, sample);
            sample->release();
            if (i % 3 == 0)
                rig->handler().releaseLayerSample(1);
            rig->handler().setVoiceLimit(1 + i % 20);
        }
        done = true;
    });
    int note = 0;
    while (!done) {
        noteOn(*rig, 40 + (note++ % 40), 3);
        rig->render(96, 48);
        for (float x : rig->left)
            ASSERT_TRUE(std::isfinite(x));
        Core::CScopedLock guard(&rig->lock);
        // Checked against the fixed pool size, not the current limit, because the editor moves the
        // limit between 1 and 20 while blocks run.
        ASSERT_LE(rig->handler().getActiveVoiceCount(), CVoiceHandler::kMaxPoolVoices);
    }
    editor.join();
}

} // namespace
