// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 effect in the test's own process, around the test instance: slicing, events,
// capabilities, automation both ways, chunk hand-over checks, buffers and the real-time rule.
#include "framework/nubra/four_char_code.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/sampler/host_limits.h"
#include "tests/support/allocation_counter.h"
#include "tests/wrappers/vst2/instance/test_instance.h"
#include "tests/wrappers/vst2/vst2_block_render.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "wrappers/vst2/nubra_vst.h"
#include "wrappers/vst2/vst2_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// The edition and the instance creator are registered before the effect is created, because
// creation builds the instance through that creator and the output count follows the edition. The
// effect is reached three ways: as NubraVST, through its AEffect table as a host would, and
// through the instance, whose cast relies on the registered creator.
class NubraVSTTest : public ::testing::Test {
protected:
    void SetUp() override {
        Nubra::setEdition(Nubra::Edition::multiOutput);
        Nubra::registerInstanceCreator(&createCorvaneInstance);
        vst = static_cast<NubraVST*>(createEffectInstance(&CVst2TestHost::callback));
        ASSERT_NE(vst, nullptr);
        effect = vst->getAeffect();
        instance = static_cast<CVst2TestInstance*>(vst->getInstance());
        ASSERT_NE(instance, nullptr);
    }
    // Runs even when an assertion in SetUp failed, hence the null check. The effect is given up
    // through effClose and not deleted here, so vst, effect and instance must not be used after
    // it.
    void TearDown() override {
        if (effect != nullptr) {
            host.dispatch(effect, effClose);
        }
    }
    // Copies the recorded slice lengths so a test can compare them with an expected list in one
    // go.
    std::vector<int32_t> slices() const {
        std::vector<int32_t> lengths;
        for (int32_t i = 0; i < instance->sliceCount(); ++i) {
            lengths.push_back(instance->sliceLength(i));
        }
        return lengths;
    }

    CVst2TestHost host;
    NubraVST* vst = nullptr;
    AEffect* effect = nullptr;
    CVst2TestInstance* instance = nullptr;
};

TEST_F(NubraVSTTest, RunsBlocksInMillisecondSlices) {
    struct Case {
        float sampleRate;
        int32_t frames;
        std::vector<int32_t> expected;
    };
    // 1000 frames at 48 frames per millisecond are 20 full slices, 960 frames, and a rest of 40.
    std::vector<int32_t> thousandAt48k(20, 48);
    thousandAt48k.push_back(40);
    const Case cases[] = {
        {48000.0f, 1000, thousandAt48k},
        {48000.0f, 48, {48}},
        {48000.0f, 30, {30}},
        {44100.0f, 100, {44, 44, 12}},
        // A rate that cannot play is not taken: the 44.1 kHz before it stays.
        {500.0f, 4, {4}},
    };
    for (const Case& c : cases) {
        host.start(effect, c.sampleRate, 1024);
        instance->clearSlices();
        host.process(effect, c.frames);
        EXPECT_EQ(slices(), c.expected) << c.sampleRate << " Hz, " << c.frames << " frames";
    }
}

TEST_F(NubraVSTTest, GrowsItsBuffersAndWritesEveryOutput) {
    // Before the host sets a block size, and past the one it set.
    host.process(effect, 256);
    EXPECT_EQ(host.outputs[0][255], 0.0f);
    // 7 is the mark for a frame the effect did not write; silence and sound both replace it.
    for (size_t c = 0; c < host.outputs.size(); ++c) {
        EXPECT_NE(host.outputs[c][255], 7.0f) << c;
    }
    host.start(effect, 48000.0f, 64);
    // Frame 200 lies past the 64 frames announced. Silence at 199 and sound at 200 show that the
    // offset counts from the start of the host's block and not from a piece of it.
    host.sendMidi(effect, {CVst2TestHost::midi(200, 0x90, 60, 127)});
    host.process(effect, 300);
    EXPECT_EQ(host.outputs[0][199], 0.0f);
    EXPECT_NE(host.outputs[0][200], 0.0f);
    EXPECT_NE(host.outputs[31][299], 7.0f);
}

// A host may change the block size while its audio thread plays, against the rule that asks it to
// suspend first: the change lands between two blocks, never under one (no block plays through
// buffers being freed), and every block still writes every output.
TEST_F(NubraVSTTest, ABlockSizeChangedWhileBlocksPlayLandsBetweenBlocks) {
    constexpr int kBlocks = 4000;
    constexpr int kChanges = 4000;
    constexpr int32_t kFrames = 256;
    // No value the instance writes (its transport outputs included).
    constexpr float kUnwritten = -1234.5f;
    // Covers sizes below, above and equal to the block being played, and the smallest possible
    // one, so changes both grow and shrink the buffers.
    const int32_t sizes[] = {64, 4096, kFrames, 1};
    host.start(effect, 48000.0f, kFrames);
    std::vector<float> in(2 * kFrames, 0.0f), out(32 * kFrames);
    std::vector<float*> inputs = {in.data(), in.data() + kFrames};
    std::vector<float*> outputs;
    for (int32_t c = 0; c < 32; ++c)
        outputs.push_back(out.data() + kFrames * c);
    std::atomic<bool> go{false};
    int unwrittenBlocks = 0;
    std::thread audio([&] {
        // Spins until the main thread is ready, so that the blocks and the size changes overlap
        // instead of running one after the other.
        while (!go.load()) {
        }
        for (int block = 0; block < kBlocks; ++block) {
            std::fill(out.begin(), out.end(), kUnwritten);
            effect->processReplacing(effect, inputs.data(), outputs.data(), kFrames);
            // One leftover mark in any of the 32 outputs spoils the block. The thread merely
            // counts; the total is read after join(), which is why a plain int is enough.
            if (std::find(out.begin(), out.end(), kUnwritten) != out.end())
                ++unwrittenBlocks;
        }
    });
    go = true;
    for (int change = 0; change < kChanges; ++change)
        host.dispatch(effect, effSetBlockSize, 0, sizes[change % 4]);
    audio.join();
    EXPECT_EQ(unwrittenBlocks, 0);
    // The last change is number 3999, and 3999 % 4 is 3, so both the effect and its instance must
    // end at a block size of 1.
    EXPECT_EQ(vst->getBlockSize(), sizes[(kChanges - 1) % 4]);
    EXPECT_EQ(instance->getBlockSize(), sizes[(kChanges - 1) % 4]);
}

TEST_F(NubraVSTTest, EventsOfSeveralCallsReachTheNextBlock) {
    host.start(effect, 48000.0f, 256);
    host.sendMidi(effect, {CVst2TestHost::midi(10, 0x90, 60, 100)});
    // A second call before the block must add to the first one's events, not replace them: losing
    // the note-on would leave frame 10 silent, losing the note-off would leave frame 50 sounding.
    host.sendMidi(effect, {CVst2TestHost::midi(50, 0x80, 60, 0)});
    host.process(effect, 256);
    EXPECT_EQ(host.outputs[0][9], 0.0f);
    // Velocity 100 of 127 at gain 1 and centre pan; the voice starts at the top of its cosine, so
    // the first sample equals the amplitude exactly.
    EXPECT_FLOAT_EQ(host.outputs[0][10], 100.0f / 127.0f);
    EXPECT_NE(host.outputs[0][49], 0.0f);
    EXPECT_EQ(host.outputs[0][50], 0.0f);
    host.process(effect, 256);
    EXPECT_EQ(host.outputs[0][0], 0.0f) << "events are handed over once";
}

TEST_F(NubraVSTTest, AnswersCapabilitiesByExactText) {
    struct Case {
        const char* text;
        intptr_t answer;
    };
    // The pairs that differ only in case show that the comparison is exact: "bypass" is known,
    // "Bypass" is not.
    const Case cases[] = {
        {"receiveVstMidiEvent", 1}, {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1},
        {"receiveVstTimeInfo", 1},  {"bypass", 1},           {"Bypass", 0},
        {"receivevstevents", 0},    {"offline", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.dispatch(effect, effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
    }
    // Asking without a text must be answered with 0 as well.
    EXPECT_EQ(host.dispatch(effect, effCanDo), 0);
}

TEST_F(NubraVSTTest, ReportsOnlyChangesThatDidNotComeFromTheHost) {
    Nubra::ParameterProperty* tune = instance->getParameter(CVst2TestInstance::kTune);
    effect->setParameter(effect, CVst2TestInstance::kTune, 0.25f);
    EXPECT_TRUE(host.automations.empty());

    tune->setValue(12.0f);
    ASSERT_EQ(host.automations.size(), 1u);
    EXPECT_EQ(host.automations[0].index, CVst2TestInstance::kTune);
    // The host hears normalised values: 12 in a range of -24 to 24 is (12 + 24) / 48 = 0.75.
    EXPECT_FLOAT_EQ(host.automations[0].value, 0.75f);

    instance->getParameter(CVst2TestInstance::kHold)->setValue(1.0f);
    EXPECT_EQ(host.automations.size(), 1u) << "a parameter that cannot be automated is not reported";

    // A host that sets the value back while it is told keeps the instance's value.
    host.onAutomate = [](AEffect* e, int32_t index, float) { e->setParameter(e, index, 0.0f); };
    tune->setValue(-12.0f);
    EXPECT_FLOAT_EQ(tune->getValue(), -12.0f);
    // Removed before the gesture below, whose reported value would otherwise be answered by the
    // same callback.
    host.onAutomate = nullptr;

    instance->beginEdit(tune);
    instance->performEditIndex(CVst2TestInstance::kTune, 0.5f);
    instance->endEdit(tune);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.count(audioMasterEndEdit), 1);
    EXPECT_FLOAT_EQ(host.automations.back().value, 0.5f);
    // The call returns 1 although nothing is sent: the count of begin messages stays at the one
    // from the real gesture.
    EXPECT_EQ(vst->beginEdit(-1), 1);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1) << "no host index, no gesture";
}

TEST_F(NubraVSTTest, RefusesAChunkHandOverWithoutBytes) {
    const std::vector<uint8_t> before = host.chunk(effect);
    std::vector<uint8_t> bytes = before;
    struct Case {
        void* data;
        intptr_t size;
    };
    // The last size is 2^31 plus the length of the chunk. Cut to 32 bits it would turn negative,
    // so the size has to be checked at its full width.
    const Case cases[] = {
        {nullptr, static_cast<intptr_t>(bytes.size())},
        {bytes.data(), 0},
        {bytes.data(), -1},
        {bytes.data(), static_cast<intptr_t>(INT32_MAX) + 1 + static_cast<intptr_t>(bytes.size())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.dispatch(effect, effSetChunk, 0, c.size, c.data), 0) << c.size;
    }
    // Tells a refusal in the effect from one in the instance: the state alone would be unchanged
    // in both cases, but the instance counts what it refuses.
    EXPECT_EQ(instance->refusedStates(), 0) << "nothing reached the instance";
    EXPECT_EQ(host.chunk(effect), before);
}

TEST_F(NubraVSTTest, ACorruptChunkLeavesTheStateAsItWas) {
    effect->setParameter(effect, CVst2TestInstance::kGain, 0.6f);
    const std::vector<uint8_t> good = host.chunk(effect);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tooLoud = 3.0f;
    struct Case {
        const char* what;
        size_t at;
        const void* bytes;
        size_t length;
        int32_t sizeChange;
    };
    // The offsets follow the layout written by getState: magic at 0, version at 4, count at 8 and
    // the gain, the first value, at 12. A gain of 3 exceeds its maximum of 2. The last two cases
    // leave the bytes alone and change just the length.
    const Case cases[] = {
        {"magic", 0, "XXXX", 4, 0},       {"version", 4, "\x07\0\0\0", 4, 0},   {"count", 8, "\x09\0\0\0", 4, 0},
        {"not a number", 12, &nan, 4, 0}, {"out of range", 12, &tooLoud, 4, 0}, {"truncated", 0, nullptr, 0, -1},
        {"extended", 0, nullptr, 0, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.bytes != nullptr) {
            std::memcpy(bad.data() + c.at, c.bytes, c.length);
        }
        bad.resize(static_cast<size_t>(static_cast<int32_t>(bad.size()) + c.sizeChange));
        // The current gain is made to differ from the 0.6 inside the chunk, so a refused chunk
        // that was applied even in part would show.
        effect->setParameter(effect, CVst2TestInstance::kGain, 0.1f);
        const std::vector<uint8_t> current = host.chunk(effect);
        host.setChunk(effect, bad);
        EXPECT_EQ(host.chunk(effect), current) << c.what;
    }
    // All seven cases get as far as the instance and are refused there, unlike the hand-overs
    // without bytes, which the effect stops itself.
    EXPECT_EQ(instance->refusedStates(), 7);
}

TEST_F(NubraVSTTest, BankAndProgramChunksAreTheSameState) {
    effect->setParameter(effect, CVst2TestInstance::kPan, 0.9f);
    const std::vector<uint8_t> bank = host.chunk(effect, false);
    EXPECT_EQ(host.chunk(effect, true), bank);
    effect->setParameter(effect, CVst2TestInstance::kPan, 0.1f);
    EXPECT_EQ(host.setChunk(effect, bank, false), static_cast<intptr_t>(bank.size()));
    // Compared with a tolerance because the value goes through the pan range and back: 0.9 is
    // stored as 0.8 on -1 to 1.
    EXPECT_NEAR(effect->getParameter(effect, CVst2TestInstance::kPan), 0.9f, 1e-6);
}

TEST_F(NubraVSTTest, TakesTheTempoFromTheHostOr120) {
    EXPECT_FLOAT_EQ(vst->getTempo(), 90.0f);
    EXPECT_FLOAT_EQ(instance->getHostTempo(), 90.0f);
    // Without time information the tempo falls back to 120 and the transport counts as stopped,
    // both in the effect's own answer and in what the instance is given with a block.
    host.giveTimeInfo = false;
    EXPECT_FLOAT_EQ(vst->getTempo(), 120.0f);
    host.process(effect, 64);
    EXPECT_FLOAT_EQ(instance->lastTempo(), 120.0f);
    EXPECT_FALSE(instance->lastPlaying());
    host.giveTimeInfo = true;
    host.process(effect, 64);
    EXPECT_TRUE(instance->lastPlaying());
}

// The host's process level, asked with every block: only an offline one makes the instance
// render offline, and a host that goes back to real time takes it back.
TEST_F(NubraVSTTest, RendersOfflineWhileTheHostsProcessLevelIsOffline) {
    struct Case {
        intptr_t level;
        bool offline;
    };
    // Offline comes up twice, each time followed by a level that has to clear it, so a flag that
    // was set once and kept would fail.
    const Case cases[] = {
        {kVstProcessLevelOffline, true},   {kVstProcessLevelRealtime, false}, {kVstProcessLevelOffline, true},
        {kVstProcessLevelPrefetch, false}, {kVstProcessLevelUser, false},     {kVstProcessLevelUnknown, false},
    };
    host.start(effect, 44100.0f, 256);
    for (const Case& c : cases) {
        host.processLevel = c.level;
        // The level is picked up with a block, so changing it has no effect until one is
        // processed.
        host.process(effect, 64);
        EXPECT_EQ(instance->isOfflineRendering(), c.offline) << "process level " << c.level;
    }
}

TEST_F(NubraVSTTest, KeepsTextsWithinTheHostsLimits) {
    struct Case {
        int32_t opcode;
        int32_t index;
        size_t limit;
    };
    // The release parameter is used because its name has 34 characters, longer than a host's short
    // text field.
    const Case cases[] = {
        {effGetParamName, CVst2TestInstance::kRelease, kVstMaxParamStrLen},
        {effGetParamDisplay, CVst2TestInstance::kRelease, kVstMaxParamStrLen},
        {effGetProgramName, 0, kVstMaxProgNameLen},
        {effGetEffectName, 0, kVstMaxEffectNameLen},
        {effGetProgramNameIndexed, 0, kVstMaxProgNameLen},
    };
    for (const Case& c : cases) {
        char buffer[128];
        // Filled with x and larger than the limits, so a write past the end of a field leaves a
        // visible trace instead of damaging the stack.
        std::memset(buffer, 'x', sizeof(buffer));
        host.dispatch(effect, c.opcode, c.index, 0, buffer);
        // Strictly less than the limit, so the closing zero fits inside the field too.
        EXPECT_LT(strnlen(buffer, sizeof(buffer)), c.limit) << c.opcode;
        for (size_t i = c.limit; i < sizeof(buffer); ++i) {
            ASSERT_EQ(buffer[i], 'x') << c.opcode << " wrote byte " << i;
        }
    }
}

TEST_F(NubraVSTTest, BypassesResetsAndAnswersVendorCodes) {
    const int32_t resets = instance->resets();
    EXPECT_EQ(host.dispatch(effect, effSetBypass, 0, 1), 1);
    EXPECT_TRUE(instance->isBypassed());
    // Switching bypass on must also reset the instance, which ends a sounding note and drops the
    // waiting events.
    EXPECT_GT(instance->resets(), resets);
    host.dispatch(effect, effSetBypass, 0, 0);
    EXPECT_FALSE(instance->isBypassed());

    const int32_t before = instance->resets();
    // Takes a reference to five characters, so a literal that is not exactly four letters and its
    // closing zero does not compile.
    const auto code = [](const char(&text)[5]) { return Nubra::makeFourCharCode(text); };
    EXPECT_EQ(host.dispatch(effect, effVendorSpecific, code("tAud"), code("kRST")), 1);
    EXPECT_EQ(instance->resets(), before + 1);
    EXPECT_EQ(host.dispatch(effect, effVendorSpecific, code("stCA"), code("Whee"), nullptr, 1.0f), 0);
    // Differs from the accepted code in the case of its last letter; the answer is 0 and no reset
    // is asked for.
    EXPECT_EQ(host.dispatch(effect, effVendorSpecific, code("tAud"), code("kRSt")), 0);

    host.dispatch(effect, effMainsChanged, 0, 1);
    EXPECT_GE(host.count(audioMasterWantMidi), 1) << "a synth asks for MIDI when resumed";
}

TEST_F(NubraVSTTest, ProcessingAllocatesNothing) {
    host.start(effect, 48000.0f, 512);
    std::vector<float> in(2 * 512), out(32 * 512);
    std::vector<float*> inputs = {in.data(), in.data() + 512};
    std::vector<float*> outputs;
    for (int32_t c = 0; c < 32; ++c) {
        outputs.push_back(out.data() + 512 * c);
    }
    std::vector<VstMidiEvent> notes;
    for (int32_t i = 0; i < 64; ++i) {
        notes.push_back(CVst2TestHost::midi(i * 8, i % 2 == 0 ? 0x90 : 0x80, 60, 100));
    }
    // Has the shape of the host's event list, a count, a reserved word and then the pointers, but
    // with room for 64 of them. The fields must keep this order, since the effect reads them
    // through a plain pointer.
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[64];
    } list{64, 0, {}};
    for (int32_t i = 0; i < 64; ++i) {
        list.events[i] = reinterpret_cast<VstEvent*>(&notes[static_cast<size_t>(i)]);
    }
    // One block runs before the counter exists, so work done just once at the start is not held
    // against the blocks that follow.
    effect->processReplacing(effect, inputs.data(), outputs.data(), 512);
    testing_support::CAllocationCounter counter;
    for (int32_t block = 0; block < 4; ++block) {
        // The effect is called through its own function pointers and the list was built
        // beforehand, so allocations in the test host's helpers do not enter the count.
        effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
        effect->processReplacing(effect, inputs.data(), outputs.data(), 512);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(NubraVSTTest, ABlockLongerThanAnnouncedPlaysInPiecesWithoutAllocating) {
    // Notes on either side of the 512-frame boundaries, and one held across a boundary.
    const std::vector<VstMidiEvent> notes = {
        CVst2TestHost::midi(100, 0x90, 60, 100), CVst2TestHost::midi(511, 0x80, 60, 0),
        CVst2TestHost::midi(512, 0x90, 67, 90),  CVst2TestHost::midi(1300, 0x90, 72, 127),
        CVst2TestHost::midi(1301, 0x80, 67, 0),  CVst2TestHost::midi(2047, 0x80, 72, 0),
    };
    constexpr int32_t kAnnounced = 512;
    // Four full pieces and a rest of 100 frames, 2148 in all, so the last piece is a short one.
    constexpr int32_t kLong = 4 * kAnnounced + 100;
    struct Case {
        float sampleRate;
        int32_t announced;
    };
    // At 44.1 kHz the announced size is not a whole number of process slices.
    const Case cases[] = {{48000.0f, kAnnounced}, {44100.0f, kAnnounced}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        // Two fresh effects, so nothing of one render is left in the other's instance.
        NubraVST* const plugins[2] = {static_cast<NubraVST*>(createEffectInstance(&CVst2TestHost::callback)),
                                      static_cast<NubraVST*>(createEffectInstance(&CVst2TestHost::callback))};
        AEffect* const effects[2] = {plugins[0]->getAeffect(), plugins[1]->getAeffect()};
        for (AEffect* e : effects) {
            host.start(e, c.sampleRate, c.announced);
        }
        // The host's time information has to name the same rate, because the transport positions
        // are among the outputs being compared.
        host.timeInfo.sampleRate = c.sampleRate;
        CBlockRender reference(effects[0], kLong);
        // The reference gets the same notes in blocks of the announced size; the other effect gets
        // everything as a single block, and the two must agree in every channel and frame.
        reference.render(host, notes, c.announced);
        CBlockRender longBlock(effects[1], kLong);
        longBlock.render(host, notes, kLong);

        EXPECT_EQ(longBlock.allocations, 0);
        EXPECT_EQ(plugins[1]->getBlockSize(), c.announced) << "the announced size stays";
        for (size_t ch = 0; ch < reference.out.size(); ++ch) {
            for (size_t i = 0; i < reference.out[ch].size(); ++i) {
                // The transport's quarter-note position is summed slice by slice: a rounding apart.
                ASSERT_NEAR(longBlock.out[ch][i], reference.out[ch][i], 1e-6) << "channel " << ch << ", frame " << i;
            }
        }
        // The last frame belongs to the short final piece, so this shows that the rest is played
        // and not cut off.
        EXPECT_NE(longBlock.out[0][kLong - 1], 7.0f);
        for (AEffect* e : effects) {
            host.dispatch(e, effClose);
        }
    }
}

// Memory that runs out while the host sets the effect up leaves it without new buffers. Its
// blocks then play through the buffers made before (in pieces of their size), or as silence when
// none could ever be made; the audio thread never makes buffers itself.
TEST_F(NubraVSTTest, BuffersThatCouldNotBeMadeAreNeverMadeOnTheAudioThread) {
    constexpr int32_t kMadeBefore = 512;
    constexpr int32_t kAnnounced = 2048;
    struct Case {
        const char* what;
        bool refusedFromCreation; // else only the change to the announced block size is refused
        bool sounds;
    };
    const Case cases[] = {
        {"a block size change", false, true},
        {"the effect's whole set-up", true, false},
    };
    const std::vector<VstMidiEvent> notes = {CVst2TestHost::midi(100, 0x90, 60, 100)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AEffect* made = nullptr;
        {
            // The refusal lasts as long as this object. It begins before the effect is created or
            // just before the larger size is announced, and it ends with this scope, so rendering
            // happens with memory available again. Buffers made late by the audio thread would
            // therefore succeed and show up in the allocation count.
            std::unique_ptr<testing_support::CNothrowAllocationRefusal> refusal;
            if (c.refusedFromCreation) {
                refusal = std::make_unique<testing_support::CNothrowAllocationRefusal>();
            }
            auto* plugin = static_cast<NubraVST*>(createEffectInstance(&CVst2TestHost::callback));
            ASSERT_NE(plugin, nullptr);
            made = plugin->getAeffect();
            host.start(made, 48000.0f, kMadeBefore);
            if (refusal == nullptr) {
                refusal = std::make_unique<testing_support::CNothrowAllocationRefusal>();
            }
            host.dispatch(made, effSetBlockSize, 0, kAnnounced);
            // The announced size is reported even though its buffers could not be made, so
            // getBlockSize() says nothing about how large the buffers are.
            EXPECT_EQ(plugin->getBlockSize(), kAnnounced);
        }
        host.timeInfo.sampleRate = 48000.0;
        CBlockRender block(made, kAnnounced);
        block.render(host, notes, kAnnounced);
        EXPECT_EQ(block.allocations, 0);
        for (const std::vector<float>& channel : block.out) {
            // Silence must be written too: a block without buffers may not leave the host's memory
            // as it found it.
            ASSERT_EQ(std::count(channel.begin(), channel.end(), 7.0f), 0) << "every output is written";
        }
        // The note starts at 100 and has no note-off, so it should still sound at frame 2047. In
        // the first case that takes four pieces of 512 frames; in the second there is nothing to
        // play through.
        EXPECT_EQ(block.out[0][kAnnounced - 1] != 0.0f, c.sounds);
        host.dispatch(made, effClose);
    }
}

// The host hears no answer to a rate: one that cannot play is not taken, and the effect and its
// instance go on at the last good one.
TEST_F(NubraVSTTest, TakesOnlyPlayableRatesAndKeepsTheLastGood) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float rate;
        bool taken;
    };
    // The values on both sides of the limits, 7999 and 8000, 384000 and 384001, fix the range as
    // inclusive. Refused rates follow accepted ones, so the rate that has to survive differs along
    // the way.
    const Case cases[] = {
        {48000.0f, true}, {0.0f, false},      {-1.0f, false},      {1.0f, false},     {100.0f, false},
        {7999.0f, false}, {8000.0f, true},    {1e9f, false},       {384000.0f, true}, {384001.0f, false},
        {kNaN, false},    {kInfinity, false}, {-kInfinity, false}, {44100.0f, true},
    };
    host.start(effect, 48000.0f, 1024);
    float rate = 48000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        host.dispatch(effect, effSetSampleRate, 0, 0, nullptr, c.rate);
        // Carries the last accepted rate forward as the expected value.
        rate = c.taken ? c.rate : rate;
        EXPECT_EQ(vst->getSampleRate(), rate);
        EXPECT_EQ(instance->getSampleRate(), rate);
        instance->clearSlices();
        host.sendMidi(effect, {CVst2TestHost::midi(0, 0x90, 60, 100)});
        host.process(effect, 1000);
        // The same rounding as the instance's getProcessSliceSize().
        const int32_t slice = static_cast<int32_t>(rate / 1000.0f);
        ASSERT_GT(instance->sliceCount(), 0);
        EXPECT_EQ(instance->sliceLength(0), std::min(slice, 1000));
        // The number of slices rounded up. At 48000 Hz it is (1000 + 47) / 48 = 21, at 384000 Hz
        // it is (1000 + 383) / 384 = 3.
        EXPECT_EQ(instance->sliceCount(), (1000 + slice - 1) / slice);
        for (const float sample : host.outputs[0]) {
            ASSERT_TRUE(std::isfinite(sample));
        }
        // A refused rate that reached the oscillator as NaN or infinity would spoil the samples,
        // so the note has to be finite and still audible at the end of the block.
        EXPECT_NE(host.outputs[0][999], 0.0f) << "the note sounds";
    }
}

// A block size past the maximum (or of no frames) is not taken: the buffers stay as they are, and
// a longer block the host hands over plays through them in pieces, as announced blocks would.
TEST_F(NubraVSTTest, RefusesABlockPastTheMaximumAndPlaysLongerBlocksInPieces) {
    constexpr int32_t kMax = HostLimits::kMaxBlockFrames;
    struct Case {
        int32_t frames;
        bool taken;
    };
    // Zero, negative and far too large sizes are mixed with good ones, including the maximum
    // itself and the smallest size of 1. The list has to end with 512 and a refusal, because the
    // comparison below relies on 512-frame buffers.
    const Case cases[] = {
        {512, true},  {0, false}, {-1, false},        {kMax + 1, false}, {1 << 24, false}, {INT32_MAX, false},
        {kMax, true}, {1, true},  {INT32_MIN, false}, {512, true},       {1 << 24, false},
    };
    host.start(effect, 48000.0f, 512);
    int32_t frames = 512;
    for (const Case& c : cases) {
        host.dispatch(effect, effSetBlockSize, 0, c.frames);
        frames = c.taken ? c.frames : frames;
        EXPECT_EQ(vst->getBlockSize(), frames) << c.frames;
        EXPECT_EQ(instance->getBlockSize(), frames) << c.frames;
    }
    // The last refused size left 512-frame buffers: a block five times as long plays as five.
    const std::vector<VstMidiEvent> notes = {CVst2TestHost::midi(100, 0x90, 60, 100),
                                             CVst2TestHost::midi(1900, 0x80, 60, 0)};
    // The reference effect has seen nothing but 512 frames, while the tested one has been through
    // the whole list. Equal output shows that neither the refused nor the earlier accepted sizes
    // left anything behind.
    NubraVST* const fresh = static_cast<NubraVST*>(createEffectInstance(&CVst2TestHost::callback));
    AEffect* const reference = fresh->getAeffect();
    host.start(reference, 48000.0f, 512);
    host.timeInfo.sampleRate = 48000.0;
    CBlockRender announced(reference, 5 * 512);
    announced.render(host, notes, 512);
    CBlockRender longBlock(effect, 5 * 512);
    longBlock.render(host, notes, 5 * 512);
    host.dispatch(reference, effClose);
    EXPECT_EQ(longBlock.allocations, 0);
    for (size_t ch = 0; ch < announced.out.size(); ++ch) {
        for (size_t i = 0; i < announced.out[ch].size(); ++i) {
            ASSERT_NEAR(longBlock.out[ch][i], announced.out[ch][i], 1e-6) << "channel " << ch << ", frame " << i;
        }
    }
    EXPECT_NE(longBlock.out[0][1000], 0.0f) << "the note sounds";
}

// Every normalised value a host sets is taken within 0..1 (one that is not a number changes
// nothing), and every one handed back, asked for or reported, is within 0..1.
TEST_F(NubraVSTTest, EveryNormalisedValueInAndOutIsWithinZeroAndOne) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float given;
        float stored;
    };
    // The order matters: a NaN has to leave the value set just before it, 0.25 the first time and
    // 1 the second. Infinities are limited like other values out of range.
    const Case cases[] = {
        {0.25f, 0.25f}, {kNaN, 0.25f},      {-1.0f, 0.0f},     {0.75f, 0.75f},
        {2.0f, 1.0f},   {-kInfinity, 0.0f}, {kInfinity, 1.0f}, {kNaN, 1.0f},
    };
    // A parameter with a range and an on/off one. The second also has to give back 0.25 and 0.75
    // as they were set, so it is not rounded to 0 or 1.
    for (const int32_t index :
         {static_cast<int32_t>(CVst2TestInstance::kGain), static_cast<int32_t>(CVst2TestInstance::kHold)}) {
        for (const Case& c : cases) {
            effect->setParameter(effect, index, c.given);
            EXPECT_FLOAT_EQ(effect->getParameter(effect, index), c.stored) << index << " given " << c.given;
        }
    }
    // The editor's edits and the instance's own changes reach the host within 0..1 too.
    host.automations.clear();
    // Three changes but two reports: 1.5 is limited to 1, the NaN is dropped, and -30, a plain
    // value below the minimum of -24, is reported as 0.
    instance->performEditIndex(CVst2TestInstance::kTune, 1.5f);
    instance->performEditIndex(CVst2TestInstance::kTune, kNaN);
    instance->getParameter(CVst2TestInstance::kTune)->setValue(-30.0f);
    ASSERT_EQ(host.automations.size(), 2u);
    EXPECT_EQ(host.automations[0].value, 1.0f);
    EXPECT_EQ(host.automations[1].value, 0.0f);
}

TEST_F(NubraVSTTest, TakesAtMostTheReservedEventsPerBlockWithoutAllocating) {
    host.start(effect, 48000.0f, 512);
    std::vector<VstMidiEvent> notes;
    for (int32_t i = 0; i < 3000; ++i) {
        notes.push_back(CVst2TestHost::midi(i % 512, i % 2 == 0 ? 0x90 : 0x80, 60, 100));
    }
    // Three calls before one block: 9,000 events, more than twice the reserve.
    CVstEventList list(notes);
    std::vector<float> in(2 * 512), out(32 * 512);
    std::vector<float*> inputs = {in.data(), in.data() + 512};
    std::vector<float*> outputs;
    for (int32_t c = 0; c < 32; ++c) {
        outputs.push_back(out.data() + 512 * c);
    }
    testing_support::CAllocationCounter counter;
    // Nothing is asked about which events are kept. The surplus must neither make the reserve grow
    // nor keep the block from being played.
    for (int32_t call = 0; call < 3; ++call) {
        effect->dispatcher(effect, effProcessEvents, 0, 0, list.list(), 0.0f);
    }
    effect->processReplacing(effect, inputs.data(), outputs.data(), 512);
    EXPECT_EQ(counter.count(), 0);
}

// Holds the thread that notifies it inside a property's change until the test lets it go; it is
// told before the effect, which was registered first.
class CHeldNotification : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty*) override {
        m_entered.set_value();
        m_release.get_future().wait();
    }
    void waitUntilInside() { m_entered.get_future().wait(); }
    void release() { m_release.set_value(); }

private:
    std::promise<void> m_entered;
    std::promise<void> m_release;
};

TEST_F(NubraVSTTest, AHostValueIsNotReportedBackWhileAnotherThreadSetsParameters) {
    Nubra::ParameterProperty* tune = instance->getParameter(CVst2TestInstance::kTune);
    CHeldNotification held;
    // From here on a change of the tune stops in the listener, so it is registered just for the
    // one change below.
    tune->addListener(&held, false);
    // One thread is inside its setParameter of the tune while another sets the gain.
    std::thread first([&] { effect->setParameter(effect, CVst2TestInstance::kTune, 0.25f); });
    held.waitUntilInside();
    // The main thread goes through a complete setParameter while the first is still inside its
    // own. If both shared one mark for a change that came from the host, finishing here would
    // clear it and the tune would then be reported back.
    effect->setParameter(effect, CVst2TestInstance::kGain, 0.75f);
    held.release();
    first.join();
    // The listener is a local, so it has to be taken off before it goes out of scope while the
    // parameter lives on.
    tune->removeListener(&held);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.automations.empty()) << "reported parameter " << host.automations.front().index;
    EXPECT_FLOAT_EQ(tune->getValueNormalized(), 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, CVst2TestInstance::kGain), 0.75f);
}

TEST_F(NubraVSTTest, AHostValueIsAppliedWhileAnotherThreadReportsAnEdit) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Keeps the editor's thread inside the host's callback until the main thread has set the gain.
    // The promise can be set once, so a second report would throw.
    host.onAutomate = [&](AEffect*, int32_t, float) {
        entered.set_value();
        released.wait();
    };
    // The interface thread is inside the editor's report of the tune while the host sets the gain.
    std::thread editor([&] { instance->performEditIndex(CVst2TestInstance::kTune, 0.5f); });
    entered.get_future().wait();
    // Must return while the other thread is still inside its report. If it waited for that report
    // to finish, the test would hang here, since the release comes afterwards.
    effect->setParameter(effect, CVst2TestInstance::kGain, 0.75f);
    release.set_value();
    editor.join();
    // The callback refers to locals of this test, so it is removed before they go.
    host.onAutomate = nullptr;
    EXPECT_FLOAT_EQ(effect->getParameter(effect, CVst2TestInstance::kGain), 0.75f);
    ASSERT_EQ(host.automations.size(), 1u);
    EXPECT_EQ(host.automations[0].index, CVst2TestInstance::kTune);
}

// A host may switch programs on one thread while it saves or asks for the program on another.
TEST_F(NubraVSTTest, TheProgramIsSetAndReadOnTwoHostThreads) {
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int32_t i = 0; i < 20000; ++i) {
            // Alternates between 1 and 0. The last round, 19999, is odd and sets 0, which is the
            // program expected after join().
            host.dispatch(effect, effSetProgram, 0, 1 - i % 2);
        }
        done = true;
    });
    while (!done) {
        // The reader may see either program but no other value, and saving the state at the same
        // time must still give bytes.
        const intptr_t program = host.dispatch(effect, effGetProgram);
        EXPECT_TRUE(program >= 0 && program <= 1) << program;
        EXPECT_FALSE(host.chunk(effect, true).empty());
    }
    switcher.join();
    EXPECT_EQ(host.dispatch(effect, effGetProgram), 0);
}

TEST_F(NubraVSTTest, ListsItsOnePlugInAsAShell) {
    char name[64] = {};
    EXPECT_EQ(host.dispatch(effect, effShellGetNextPlugin, 0, 0, name), Nubra::makeFourCharCode("JTCV"));
    EXPECT_STREQ(name, "JTV Corvane");
    // The second call ends the list with 0 and an empty name, and the third starts it again, so
    // the effect remembers between calls where it is.
    EXPECT_EQ(host.dispatch(effect, effShellGetNextPlugin, 0, 0, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(host.dispatch(effect, effShellGetNextPlugin, 0, 0, name), Nubra::makeFourCharCode("JTCV"));
}

TEST(NubraVSTHostTest, GivesTheExtraInputToHostsThatTakeIt) {
    struct Case {
        const char* product;
        int32_t version;
        bool extra;
    };
    // Only the exact name Cubase, in upper or lower case, with a version below 7000 goes without
    // the extra input. A longer name such as "Cubase 12" does not match and gets it, as does a
    // host that gives no name.
    const Case cases[] = {
        {"Cubase", 6500, false},   {"CUBASE", 7000, true},    {"cubase", 8000, true},
        {"Cubase 12", 6500, true}, {"Other Host", 100, true}, {nullptr, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NubraVST::hostTakesExtraInput(c.product, c.version), c.extra)
            << (c.product != nullptr ? c.product : "(none)") << " " << c.version;
    }
}

TEST(NubraVSTEntryTest, RefusesAnEffectWithoutInstance) {
    CVst2TestHost host;
    Nubra::registerInstanceCreator([](Nubra::NubraCallback*) -> Nubra::NubraOS* { return nullptr; });
    EXPECT_EQ(createEffectInstance(&CVst2TestHost::callback), nullptr);
    // The registration outlasts this test, so the working creator is put back for whatever runs
    // next.
    Nubra::registerInstanceCreator(&createCorvaneInstance);
}

} // namespace
