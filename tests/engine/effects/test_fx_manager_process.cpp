// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_manager.h"

#include "tests/engine/effects/fx_chain_fixture.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using testing_support::ChainFixture;
using testing_support::FakeEffect;
using testing_support::StereoBuffer;

// Runs audio, notes and MIDI through an effect chain filled with fake effects and compares the
// samples and the calls the fakes recorded. A fake multiplies its input by a gain and adds an
// offset, so the order of the slots shows in the result. The chain cuts a call into sub-blocks, 64
// frames at the fixture's setting, and cuts again at a scheduled retrigger. It also counts silent
// samples and rests when no effect can still ring, so tests of resting depend on the exact number
// of frames fed before. Comparisons of two chains use local fixture objects.
class ChainProcessTest : public ChainFixture {};

// A second chain inside one test.
class LocalChainForOutput : public ChainFixture {
public:
    // GoogleTest leaves TestBody pure virtual, so a fixture needs this empty body to be created as
    // a plain local object. SetUp does not run for such an object; its constructor must do all the
    // preparation.
    void TestBody() override {}
};

TEST_F(ChainProcessTest, RunsTheSlotsInOrder) {
    put(1, 1, 1.0f, 1.0f); // + 1
    put(2, 2, 2.0f, 0.0f); // x 2
    // The input 1 goes through slot 1 first: (1 + 1) * 2 = 4. After the swap it is 1 * 2 + 1 = 3.
    EXPECT_NEAR(run(1.0f), 4.0f, 1e-4f);
    chain.swapSlots(1, 2);
    EXPECT_NEAR(run(1.0f), 3.0f, 1e-4f);
    // Taking slot 1 out moves slots 2 to 5 down by one, so the adding effect lands in slot 1 and
    // the doubling one in slot 5, which gives 4 again.
    chain.moveSlot(1, 5);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 1, 0, 0, 0, 2, 0, 0}));
    EXPECT_NEAR(run(1.0f), 4.0f, 1e-4f) << "empty slots pass the signal on";
}

TEST_F(ChainProcessTest, BypassedSlotsAndTheWholeChain) {
    put(1, 1, 1.0f, 1.0f);
    put(2, 2, 2.0f, 0.0f);
    chain.setSlotBypass(1, true);
    EXPECT_TRUE(chain.isSlotBypassed(1));
    // Only the doubling effect still runs: 1 * 2 = 2.
    EXPECT_NEAR(run(1.0f), 2.0f, 1e-4f);
    chain.setAllBypassed(true);
    EXPECT_TRUE(chain.isSlotBypassed(2));
    EXPECT_TRUE(chain.isSlotBypassed(6)) << "an empty slot counts as bypassed with the chain";
    EXPECT_NEAR(run(1.0f), 1.0f, 1e-4f);
    // Clearing the chain-wide bypass must not touch the flags set per slot, so the result returns
    // to 2 and not to 4.
    chain.setAllBypassed(false);
    EXPECT_TRUE(chain.isSlotBypassed(1)) << "the slot's own bypass stays";
    EXPECT_FALSE(chain.isSlotBypassed(0));
    EXPECT_NEAR(run(1.0f), 2.0f, 1e-4f);
}

TEST_F(ChainProcessTest, TranceGateRunsAtItsPosition) {
    testing_support::HalvingGate gate;
    chain.setGateStage(&gate);
    put(1, 1, 1.0f, 1.0f);
    struct Case {
        int32_t position;
        bool on;
        float expected;
    };
    // The gate halves the signal just before the slot with its number, and position 8 comes after
    // the last slot. Before slot 1 that gives 1 * 0.5 + 1 = 1.5, after it (1 + 1) * 0.5 = 1.
    // Positions 9 and -1 lie outside and leave the gate out, as does switching it off.
    const Case cases[] = {
        {0, true, 1.5f}, {1, true, 1.5f}, {2, true, 1.0f},  {5, true, 1.0f},
        {8, true, 1.0f}, {9, true, 2.0f}, {-1, true, 2.0f}, {2, false, 2.0f},
    };
    for (const Case& c : cases) {
        chain.setTranceGatePosition(c.position);
        chain.setGateOn(c.on);
        EXPECT_NEAR(run(1.0f), c.expected, 1e-4f) << "position " << c.position;
    }
}

TEST_F(ChainProcessTest, PadGateWithoutATranceGatePassesTheSignal) {
    // No gate stage has been set, so the switch has nothing to act on.
    chain.setGateOn(true);
    EXPECT_NEAR(run(0.5f), 0.5f, 1e-4f);
}

TEST_F(ChainProcessTest, RetriggerSplitsTheBlock) {
    // At the fixture's block size the call would be cut every 64 frames, which would hide the cut
    // made by the retrigger.
    chain.setBlockSize(512);
    FakeEffect* effect = put(1, 1);
    chain.scheduleRetrigger(100);
    StereoBuffer in(512, 0.5f);
    StereoBuffer out(512);
    FXTransport transport;
    transport.samplePosition = 1000.0;
    chain.process(in.bus, out.bus, transport, 512);
    // The cut falls at the scheduled frame: 100 frames, then 512 - 100 = 412. The second piece
    // carries the flag and a sample position advanced by those 100 frames.
    EXPECT_EQ(effect->framesSeen, (std::vector<int32_t>{100, 412}));
    EXPECT_EQ(effect->retriggerFlagSeen, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(effect->positionsSeen, (std::vector<double>{1000.0, 1100.0}));
    EXPECT_EQ(effect->retriggers, 1);
    EXPECT_EQ(chain.getRetriggerFlag(), 1);

    // The flag outlives the block that raised it and is cleared by this reset.
    chain.resetAllEffects();
    EXPECT_EQ(chain.getRetriggerFlag(), 0);
    EXPECT_EQ(effect->resets, 1);
}

TEST_F(ChainProcessTest, RetriggerAtTheStartOrBeyondTheBlock) {
    chain.setBlockSize(512);
    FakeEffect* effect = put(1, 1);
    StereoBuffer in(512, 0.5f);
    StereoBuffer out(512);
    // At frame 0 there is nothing to run before the retrigger, so the block stays whole.
    chain.scheduleRetrigger(0);
    chain.process(in.bus, out.bus, FXTransport{}, 512);
    EXPECT_EQ(effect->framesSeen, std::vector<int32_t>{512});
    EXPECT_EQ(effect->retriggers, 1);

    effect->framesSeen.clear();
    // Frame 600 lies 88 frames into the next call (600 - 512), so this call runs whole and the
    // next is cut into 88 and 424. The chain has to carry the remaining distance from call to
    // call.
    chain.scheduleRetrigger(600);
    chain.process(in.bus, out.bus, FXTransport{}, 512);
    EXPECT_EQ(effect->retriggers, 1);
    chain.process(in.bus, out.bus, FXTransport{}, 512);
    EXPECT_EQ(effect->framesSeen, (std::vector<int32_t>{512, 88, 424}));
    EXPECT_EQ(effect->retriggers, 2);
    chain.process(in.bus, out.bus, FXTransport{}, 512);
    EXPECT_EQ(effect->retriggers, 2) << "it fires once";
}

TEST_F(ChainProcessTest, BlocksLongerThanTheBlockSizeRunInPieces) {
    FakeEffect* effect = put(1, 1, 2.0f, 0.0f);
    StereoBuffer in(200);
    StereoBuffer out(200);
    for (int32_t i = 0; i < 200; ++i) {
        // A ramp gives each frame its own value, so a piece that is repeated, skipped or written
        // to the wrong offset fails; the negated right side shows swapped channels.
        in.left[i] = float(i);
        in.right[i] = -float(i);
    }
    chain.process(in.bus, out.bus, FXTransport{}, 200);
    // 200 = 3 * 64 + 8; the last piece is shorter, not padded.
    EXPECT_EQ(effect->framesSeen, (std::vector<int32_t>{64, 64, 64, 8}));
    for (int32_t i = 0; i < 200; ++i) {
        ASSERT_NEAR(out.left[i], 2.0f * float(i), 1e-2f) << i;
        ASSERT_NEAR(out.right[i], -2.0f * float(i), 1e-2f) << i;
    }
}

TEST_F(ChainProcessTest, EveryOutputFrameIsWritten) {
    // The voice handler hands the chain an output bus it has not cleared: whatever the chain
    // does or skips, no frame may keep what was there before.
    struct Case {
        const char* what;
        float eqGain;       // dB of band 1
        bool effect;        // a fake effect in slot 2
        bool allBypassed;
        bool silentFirst;   // the chain has already rested on silence
        bool noInput;       // the input bus has no channels
    };
    const Case cases[] = {
        {"flat equaliser alone", 0.0f, false, false, false, false},
        {"flat equaliser at rest", 0.0f, false, false, true, false},
        {"boosted equaliser", 6.0f, false, false, false, false},
        {"beside another effect", 0.0f, true, false, false, false},
        {"another effect at rest", 0.0f, true, false, true, false},
        {"everything bypassed", 0.0f, true, true, false, false},
        {"no input", 0.0f, false, false, false, true},
    };
    // Far above what an input of 0.25 can give, even with 6 dB of boost, which about doubles it.
    constexpr float kStale = 7.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh chain for each case keeps settings and the count of silence from leaking into
        // the next.
        LocalChainForOutput local;
        local.chain.getEqualizer()->getParameter(CFXEQ_Band::kGain)->setValue(c.eqGain);
        if (c.effect) {
            local.put(2, 1);
        }
        local.chain.setAllBypassed(c.allBypassed);
        // The resting cases feed silence in the checked block too: a chain that skips its effects
        // must still write its output.
        StereoBuffer in(150, c.silentFirst ? 0.0f : 0.25f);
        StereoBuffer out(150);
        if (c.silentFirst) {
            // Long enough for even the tail of an effect to run out at 1000 Hz.
            for (int32_t block = 0; block < 30; ++block) {
                local.chain.process(in.bus, out.bus, FXTransport{}, 150);
            }
        }
        // Left without attach or allocate, this bus has no channels.
        AudioStereoBus none;
        // Filled only now, because the silent blocks above write to the same buffer.
        std::fill(out.left.begin(), out.left.end(), kStale);
        std::fill(out.right.begin(), out.right.end(), kStale);
        local.chain.process(c.noInput ? none : in.bus, out.bus, FXTransport{}, 150);
        for (int32_t i = 0; i < 150; ++i) {
            ASSERT_NE(out.left[i], kStale) << i;
            ASSERT_NE(out.right[i], kStale) << i;
        }
    }
}

TEST_F(ChainProcessTest, ProcessAllocatesNothing) {
    testing_support::HalvingGate gate;
    chain.setGateStage(&gate);
    chain.setGateOn(true);
    chain.setTranceGatePosition(3);
    put(1, 1, 1.0f, 0.1f);
    put(4, 2, 0.5f, 0.0f);
    chain.getEqualizer()->getParameter(1)->setValue(6.0f);
    chain.getEqualizer()->setAnalysisEnabled(true);
    StereoBuffer in(1000, 0.25f);
    StereoBuffer out(1000);
    // Allocations made on a first call fall outside the count.
    chain.process(in.bus, out.bus, FXTransport{}, 64);
    // The fakes note each piece in vectors. 1000 frames with one cut make at most 17 pieces, so
    // room for 100 keeps the fakes' own growth out of the count.
    fake(1)->framesSeen.reserve(100);
    fake(1)->positionsSeen.reserve(100);
    fake(1)->retriggerFlagSeen.reserve(100);
    fake(4)->framesSeen.reserve(100);
    fake(4)->positionsSeen.reserve(100);
    fake(4)->retriggerFlagSeen.reserve(100);
    testing_support::CAllocationCounter counter;
    // The retrigger is scheduled inside the counted span, so scheduling must not allocate either.
    chain.scheduleRetrigger(300);
    chain.process(in.bus, out.bus, FXTransport{}, 1000);
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(ChainProcessTest, EffectsWithoutATailStopAfterTwiceTheSampleRateOfSilence) {
    FakeEffect* plain = put(0, 1); // takes the equaliser's place
    FakeEffect* tail = put(2, 2);
    tail->reportsTail = true;
    StereoBuffer silence(500);
    StereoBuffer out(500);
    // Each call of 500 frames runs in 8 pieces, seven of 64 and one of 52, so three calls make 24
    // runs and 1500 silent samples.
    for (int i = 0; i < 3; ++i) {
        chain.process(silence.bus, out.bus, FXTransport{}, 500);
    }
    EXPECT_EQ(plain->framesSeen.size(), 24u);
    // The count of silence reaches 2000 in the last of this call's 8 pieces: the plain effect runs
    // 7 times and the one that reports a tail 8 times.
    chain.process(silence.bus, out.bus, FXTransport{}, 500);
    EXPECT_EQ(plain->framesSeen.size(), 31u) << "the block that reaches 2000 silent samples skips it from there";
    EXPECT_EQ(tail->framesSeen.size(), 32u);
    EXPECT_TRUE(chain.needsProcessing());

    // With no effect holding it awake the chain goes to rest, and its output must be exact zeros.
    tail->reportsTail = false;
    chain.process(silence.bus, out.bus, FXTransport{}, 500);
    EXPECT_FALSE(chain.needsProcessing());
    for (int32_t i = 0; i < 500; ++i) {
        ASSERT_EQ(out.left[i], 0.0f);
    }

    // One sample just above the threshold wakes the chain up.
    silence.left[250] = 2e-10f;
    chain.process(silence.bus, out.bus, FXTransport{}, 500);
    EXPECT_TRUE(chain.needsProcessing());
    // Sub-blocks of 64: the one holding sample 250 (the fourth) and the four after it run.
    EXPECT_EQ(plain->framesSeen.size(), 31u + 5u);
}

TEST_F(ChainProcessTest, NotesAndMidiReachTheEffects) {
    FakeEffect* first = put(1, 1);
    FakeEffect* second = put(3, 2);
    chain.setSlotBypass(3, true);
    chain.notifyNote(1, 60, 0.8f, 0);
    chain.notifyNote(0, 60, 0.0f, 10);
    // The fake stores 1000 times the first argument plus the note number, so 1060 comes from the
    // call with 1 and 60 from the call with 0.
    EXPECT_EQ(first->notes, (std::vector<int32_t>{1060, 60}));
    EXPECT_EQ(second->notes, (std::vector<int32_t>{1060, 60})) << "notes reach bypassed slots too";
    MidiEventRecord event;
    chain.processMidiEvent(event);
    EXPECT_EQ(first->midiEvents, 1);
    // MIDI events, unlike notes, skip a bypassed slot.
    EXPECT_EQ(second->midiEvents, 0);

    chain.setAllBypassed(true);
    chain.processMidiEvent(event);
    EXPECT_EQ(first->midiEvents, 1);
    // While the whole chain is bypassed, a due retrigger does not reach the effect either, but
    // notes still do: the third one arrives below.
    chain.scheduleRetrigger(0);
    run(0.5f);
    EXPECT_EQ(first->retriggers, 0);
    chain.notifyNote(1, 61, 1.0f, 0);
    EXPECT_EQ(first->notes.size(), 3u);
}

TEST_F(ChainProcessTest, SlotQueriesOutsideTheChain) {
    EXPECT_EQ(chain.getSlotEffect(8), nullptr);
    EXPECT_EQ(chain.getSlotEffect(-1), nullptr);
    EXPECT_EQ(chain.getSlotName(-1), nullptr);
    EXPECT_FALSE(chain.hasEffect(9));
    EXPECT_FLOAT_EQ(chain.getSlotMix(2), 0.5f);
    put(2, 4);
    EXPECT_EQ(chain.findEffectParameter(2, "#FX#kPad1FX2Offset"), fake(2)->getParameter(FakeEffect::kOffset));
    // The identifier names slot 3 while the effect sits in slot 2, so the full text must match and
    // not just its ending.
    EXPECT_EQ(chain.findEffectParameter(2, "#FX#kPad1FX3Offset"), nullptr);
    EXPECT_EQ(chain.findEffectParameter(5, "#FX#kPad1FX2Offset"), nullptr);
}

} // namespace

namespace {

class ChainIdleTest : public testing_support::ChainFixture {};

// A second chain inside one test.
class LocalChain : public testing_support::ChainFixture {
public:
    void TestBody() override {}
};

TEST_F(ChainIdleTest, AFlatEqualiserRestsFromTheFirstSilentSubBlock) {
    StereoBuffer sound(64, 0.5f);
    StereoBuffer silence(64);
    StereoBuffer out(64);
    // Sound goes first, so that the rest seen below comes from the silent block and not from a
    // chain that never started.
    chain.process(sound.bus, out.bus, FXTransport{}, 64);
    EXPECT_TRUE(chain.needsProcessing());
    EXPECT_TRUE(chain.isTransparent());
    // One silent sub-block is enough here, where a chain that can ring waits for 2000 silent
    // samples.
    chain.process(silence.bus, out.bus, FXTransport{}, 64);
    EXPECT_FALSE(chain.needsProcessing()) << "nothing in the chain can ring";
    for (int32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(out.left[i], 0.0f);
    }
    chain.process(sound.bus, out.bus, FXTransport{}, 64);
    EXPECT_TRUE(chain.needsProcessing());
    // Compared exactly: waking up must not fade in or change the first sample.
    EXPECT_EQ(out.left[0], 0.5f);
}

TEST_F(ChainIdleTest, ABoostedEqualiserOrAnotherEffectKeepsTheTail) {
    struct Case {
        const char* what;
        bool boost, effect;
    };
    for (const Case c : {Case{"boosted band", true, false}, Case{"another effect", false, true}}) {
        SCOPED_TRACE(c.what);
        // Each case gets its own chain, so the silence of the first does not count in the second.
        LocalChain local;
        if (c.boost) {
            local.chain.getEqualizer()->getParameter(CFXEQ_Band::kGain)->setValue(6.0f);
        }
        if (c.effect) {
            local.put(3, 1);
        }
        StereoBuffer sound(64, 0.5f);
        StereoBuffer silence(64);
        StereoBuffer out(64);
        local.chain.process(sound.bus, out.bus, FXTransport{}, 64);
        EXPECT_FALSE(local.chain.isTransparent());
        // 1000 Hz: the tail lasts 2000 samples of silence.
        for (int32_t block = 0; block < 30; ++block) {
            // 30 blocks of 64 frames make 1920 silent samples, 80 short of the limit.
            local.chain.process(silence.bus, out.bus, FXTransport{}, 64);
        }
        EXPECT_TRUE(local.chain.needsProcessing());
        // It rests once the tail has played out (the boosted band's own ringing counts too).
        for (int32_t block = 0; block < 200; ++block) {
            // These 12800 samples go well past the limit and leave time for the band's ringing to
            // fade.
            local.chain.process(silence.bus, out.bus, FXTransport{}, 64);
        }
        EXPECT_FALSE(local.chain.needsProcessing());
    }
}

} // namespace

namespace {

// Can use LocalChain from the block above, since all unnamed namespaces of one source file are the
// same namespace.
class ChainEqualizerAloneTest : public testing_support::ChainFixture {};

TEST_F(ChainEqualizerAloneTest, TheEqualiserAloneGivesWhatItGivesBesideAnotherEffect) {
    // The same equaliser settings in a chain of its own and in one with a fake effect that
    // passes the signal unchanged (gain 1, offset 0): the samples must be the same, through a
    // retrigger split, silence and a band moved while it plays.
    struct Case {
        const char* what;
        float gain; // of band 1, in dB
    };
    for (const Case c : {Case{"flat", 0.0f}, Case{"boosted", 6.0f}}) {
        SCOPED_TRACE(c.what);
        LocalChain alone, beside;
        // This effect matters by being there: it keeps the chain from counting as transparent, so
        // in the flat case the two chains do not rest at the same time.
        beside.put(5, 1, 1.0f, 0.0f);
        for (LocalChain* local : {&alone, &beside})
            local->chain.getEqualizer()->getParameter(CFXEQ_Band::kGain)->setValue(c.gain);
        StereoBuffer in(64), outAlone(64), outBeside(64);
        for (int32_t block = 0; block < 12; ++block) {
            for (int32_t i = 0; i < 64; ++i) {
                // The phase runs on from block to block, apart from blocks 6 and 7, which are
                // silent. Those 128 samples are enough to put a flat equaliser on its own to rest,
                // while the chain with the second effect keeps running.
                const float v = block >= 6 && block < 8 ? 0.0f : 0.4f * std::sin(0.07f * float(64 * block + i));
                in.left[i] = v;
                in.right[i] = -0.5f * v;
            }
            // The retrigger cuts block 3 into 17 and 47 frames in both chains.
            if (block == 3) {
                for (LocalChain* local : {&alone, &beside})
                    local->chain.scheduleRetrigger(17);
            }
            // The band moves after the silence, from 0 to 3 dB or from 6 to 9 dB, so in the first
            // case a flat equaliser stops being flat while it plays.
            if (block == 9) {
                for (LocalChain* local : {&alone, &beside})
                    local->chain.getEqualizer()->getParameter(CFXEQ_Band::kGain)->setValue(c.gain + 3.0f);
            }
            alone.chain.process(in.bus, outAlone.bus, FXTransport{}, 64);
            beside.chain.process(in.bus, outBeside.bus, FXTransport{}, 64);
            // Compared without tolerance: a shortcut taken for the lone equaliser must give the
            // very same samples.
            ASSERT_EQ(outAlone.left, outBeside.left) << "block " << block;
            ASSERT_EQ(outAlone.right, outBeside.right) << "block " << block;
        }
    }
}

} // namespace
