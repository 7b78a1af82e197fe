// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst3/wrapper_fixture.h"

#include "instrument/sampler/host_limits.h"
#include "tests/support/allocation_counter.h"
#include "wrappers/vst3/nubra_vst3.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Doubles as the parameter's index: performEditIndex(0, ...) and the recorded handler strings such
// as "begin 0" refer to the same parameter as this id.
constexpr ParamID kGain = 0;
constexpr ParamID kFallbackBypass = Nubra_VST3::kFallbackBypassId;
constexpr ParamID kProgramChange = Nubra_VST3::kProgramChangeId;
// Controller parameters sit in runs of 130 per MIDI channel, so an id is kFirstController +
// channel * 130 + controller. Controller 7 on channel 0 is offset 7; slot 129 on channel 2, which
// arrives as pitch bend, is offset 2 * 130 + 129 = 389.
constexpr ParamID kFirstController = Nubra_VST3::kFirstControllerId;
constexpr int16 kNote = 69;

// Drives a hosted plug-in the way a host would and then reads what the test instrument logged: the
// slices it was asked to render and the MIDI events it received. Tests queue input in
// plugin->events and plugin->changes, render a block, and compare the logs, the output peaks and
// the parameter values. The logs build up until clearLogs(), so a test that renders more than once
// clears them before the block it measures.
class NubraVST3Process : public Vst3Test::WrapperTest {
protected:
    // The multi-output edition is what gives the helpers here their 16 stereo output buses to
    // check.
    void SetUp() override { open(Nubra::Edition::multiOutput); }

    // Lists the length of each render call the instrument has logged, in order. One host block can
    // give several entries, and their sum is the number of frames rendered.
    std::vector<int32_t> sliceFrames() const {
        std::vector<int32_t> frames;
        for (const Vst3Test::SliceRecord& s : instrument->slices()) {
            frames.push_back(s.frames);
        }
        return frames;
    }

    // Compares with exactly zero, so even a tiny leak between buses fails. The sounding bus is
    // skipped rather than tested, so callers check its peak themselves, whether they expect sound
    // or silence there.
    bool outputsSilentBut(int32 soundingBus) const {
        for (int32 b = 0; b < 16; ++b) {
            if (b == soundingBus) {
                continue;
            }
            if (Vst3Test::peak(plugin->output(b, 0)) != 0.0f || Vst3Test::peak(plugin->output(b, 1)) != 0.0f) {
                return false;
            }
        }
        return true;
    }

    // The saved state loaded into a fresh instance, through the component or the controller.
    struct Loaded {
        std::unique_ptr<Vst3Test::CHostedPlugin> plugin;
        // Borrowed, not owned: it is the instrument behind plugin, so use it only while the Loaded
        // object is alive.
        Vst3Test::CTestInstrument* instrument = nullptr;
    };
    // Starts a fresh instance and feeds it the saved bytes through one of the two routes a host
    // may take. Checks here are EXPECT because ASSERT needs a function returning void; a failure
    // is recorded and the load carries on.
    Loaded loadIntoSecondInstance(const std::vector<uint8_t>& saved, bool throughController) {
        Steinberg::PClassInfo info{};
        EXPECT_EQ(factory->getClassInfo(0, &info), kResultOk);
        Loaded loaded;
        loaded.plugin = std::make_unique<Vst3Test::CHostedPlugin>(factory, info.cid);
        // Fetched straight after the plug-in is created: once another instance exists, the last
        // test instrument is no longer this one.
        loaded.instrument = Vst3Test::lastTestInstrument();
        EXPECT_EQ(loaded.plugin->start(), kResultOk);
        Vst3Test::CMemoryStream stream(saved);
        EXPECT_EQ(throughController ? loaded.plugin->controller->setComponentState(&stream)
                                    : loaded.plugin->component->setState(&stream),
                  kResultOk);
        return loaded;
    }

    // One block over input buses of the given channel buffers (a null entry: a channel the host
    // gives no buffer for) and stereo output buses, the first one's left buffer left out when
    // asked. The allocations the block made go into allocations.
    tresult processBuses(const std::vector<std::vector<float*>>& inputChannels, bool withoutFirstLeft, int32 frames,
                         long& allocations) {
        const int32 outputBuses = plugin->component->getBusCount(kAudio, kOutput);
        // Channels lie flat, two to a bus: bus b has its left at 2 * b and its right at 2 * b + 1,
        // so bus 3 uses entries 6 and 7.
        std::vector<std::vector<float>> outputs(static_cast<size_t>(2 * outputBuses),
                                                std::vector<float>(static_cast<size_t>(frames)));
        std::vector<float*> outputPointers;
        for (std::vector<float>& channel : outputs)
            outputPointers.push_back(channel.data());
        if (withoutFirstLeft)
            outputPointers[0] = nullptr;
        std::vector<AudioBusBuffers> outputBuffers(static_cast<size_t>(outputBuses));
        for (int32 b = 0; b < outputBuses; ++b) {
            outputBuffers[static_cast<size_t>(b)].numChannels = 2;
            // Points into outputPointers itself, so that vector must not grow from here until
            // process() has returned.
            outputBuffers[static_cast<size_t>(b)].channelBuffers32 = &outputPointers[static_cast<size_t>(2 * b)];
        }
        // A copy, because the parameter is const while channelBuffers32 needs a pointer to
        // non-const channel pointers. The buffers behind them are still the caller's.
        std::vector<std::vector<float*>> inputPointers = inputChannels;
        std::vector<AudioBusBuffers> inputBuffers(inputPointers.size());
        for (size_t b = 0; b < inputPointers.size(); ++b) {
            inputBuffers[b].numChannels = static_cast<int32>(inputPointers[b].size());
            inputBuffers[b].channelBuffers32 = inputPointers[b].data();
        }
        // Zeroed first, so whatever is not set below stays null. That covers the process context
        // and the parameter changes: anything queued in plugin->changes does not travel with this
        // block.
        Vst::ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = static_cast<int32>(inputBuffers.size());
        data.inputs = inputBuffers.empty() ? nullptr : inputBuffers.data();
        data.numOutputs = outputBuses;
        data.outputs = outputBuffers.data();
        data.inputEvents = &plugin->events;
        // Starts counting only once all the vectors above are built, and is read before anything
        // else runs, so the count covers process() alone.
        testing_support::CAllocationCounter counter;
        const tresult result = plugin->processor->process(data);
        allocations = counter.count();
        // process() is called directly here, so the queue is emptied by hand; otherwise the same
        // notes would be sent again with the next block.
        plugin->events.clear();
        return result;
    }

    // What a state saved before the bypass record holds: the header and the chunk, nothing after.
    static std::vector<uint8_t> withoutBypassRecord(std::vector<uint8_t> saved) {
        // The first four bytes hold the chunk's length, lowest byte first, and the header is 8
        // bytes in all. Bytes 2C 01 00 00 mean 44 + 256 = 300, so 308 bytes are kept. The top byte
        // is cast before its shift because a value of 0x80 or more would not fit a signed int when
        // shifted by 24.
        const uint32_t size = saved[0] | saved[1] << 8 | saved[2] << 16 | static_cast<uint32_t>(saved[3]) << 24;
        saved.resize(8 + size);
        return saved;
    }
};

} // namespace

// At 44100 Hz the instance renders in chunks of 44 samples.
TEST_F(NubraVST3Process, SplitsBlocksIntoChunksAndAtScheduledChanges) {
    struct Case {
        const char* what;
        int32_t frames;
        int32_t changeOffset; // -1: none
        std::vector<int32_t> slices;
        size_t firstSliceWithChange;
    };
    // A block shorter than two chunks (88) stays whole, so 64 is one slice while 128 gives 44, 44,
    // 40. A change gets a slice of a single sample at its offset, and chunking starts afresh after
    // it: offset 50 in 128 gives 44 + 6 before it, 1 for it, then the remaining 77 as 44 + 33. An
    // offset of 100 in a block of 64 is pulled back to sample 63.
    const Case cases[] = {
        {"short block in one call", 64, -1, {64}, 0},
        {"long block in chunks", 128, -1, {44, 44, 40}, 0},
        {"change inside the block", 64, 10, {10, 1, 53}, 1},
        {"change at the start", 64, 0, {1, 63}, 0},
        {"change past the end lands on the last sample", 64, 100, {63, 1}, 1},
        {"change inside a chunk", 128, 50, {44, 6, 1, 44, 33}, 2},
    };
    for (const Case& c : cases) {
        // Gain starts each case at 0 so that the scheduled 1.0 shows up in the slice records, and
        // the log is emptied so that slices of the previous case are not counted.
        instrument->gain().setValue(0.0f);
        instrument->clearLogs();
        if (c.changeOffset >= 0) {
            plugin->changes.add(kGain, c.changeOffset, 1.0);
        }
        ASSERT_EQ(plugin->render(c.frames), kResultOk) << c.what;
        EXPECT_EQ(sliceFrames(), c.slices) << c.what;
        if (c.changeOffset >= 0) {
            const auto& slices = instrument->slices();
            for (size_t i = 0; i < slices.size(); ++i) {
                // The new value holds from the one-sample slice onwards. For the change at 50,
                // slices 0 and 1 (44 and 6 frames) still see gain 0 and slices 2 to 4 see 1.
                EXPECT_EQ(slices[i].gain, i < c.firstSliceWithChange ? 0.0f : 1.0f) << c.what << " slice " << i;
            }
        }
    }
}

TEST_F(NubraVST3Process, UsesOnlyTheLastPointOfAQueue) {
    instrument->gain().setValue(0.0f);
    plugin->changes.add(kGain, 5, 0.9);
    plugin->changes.add(kGain, 20, 0.25);
    ASSERT_EQ(plugin->render(64), kResultOk);
    // The point at 5 causes no split and its 0.9 is heard nowhere; only the last point, at 20,
    // cuts the block: 20 + 1 + 43 = 64.
    EXPECT_EQ(sliceFrames(), (std::vector<int32_t>{20, 1, 43}));
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.25f);
    EXPECT_NEAR(plugin->controller->getParamNormalized(kGain), 0.25, 1e-6);
}

TEST_F(NubraVST3Process, IgnoresHostValuesWhileTheEditorDragsAndForwardsItsGestures) {
    instrument->gain().setValue(0.5f);
    plugin->handler.calls.clear();
    // From here until endEdit() the edit in progress owns the parameter, so the host's 0.1 must
    // not pull it away from 0.5 in the block that follows.
    instrument->beginEdit(&instrument->gain());
    plugin->changes.add(kGain, 0, 0.1);
    ASSERT_EQ(plugin->render(32), kResultOk);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.5f);
    instrument->performEditIndex(0, 0.75f);
    instrument->endEdit(&instrument->gain());
    EXPECT_EQ(plugin->handler.calls, (std::vector<std::string>{"begin 0", "perform 0 0.750000", "end 0"}));

    // The same host value as before, now with the gesture over, shows that it was the open edit
    // that held it back and that the hold is released.
    plugin->changes.add(kGain, 0, 0.1);
    ASSERT_EQ(plugin->render(32), kResultOk);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.1f);
    // The non-automatable parameter reaches the host through no gesture.
    plugin->handler.calls.clear();
    instrument->beginEdit(instrument->getParameter(2));
    EXPECT_TRUE(plugin->handler.calls.empty());
}

TEST_F(NubraVST3Process, DeliversNotesAndControllerParametersAsMidiBeforeAudio) {
    plugin->events.noteOn(12, 3, kNote, 1.0f);
    plugin->changes.add(kFirstController + 7, 9, 1.0);             // controller 7, channel 0
    plugin->changes.add(kFirstController + 2 * 130 + 129, 4, 0.5); // pitch bend, channel 2
    ASSERT_EQ(plugin->render(64), kResultOk);
    const auto& events = instrument->events();
    // The log is in delivery order, not time order: both controller parameters come before the
    // note although the note was queued first, and the offsets read 9, 4, 12. Each event keeps its
    // own offset.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Nubra::kMidiController);
    EXPECT_EQ(events[0].controller, 7);
    EXPECT_FLOAT_EQ(events[0].value, 1.0f);
    EXPECT_EQ(events[0].sampleOffset, 9);
    EXPECT_EQ(events[1].type, Nubra::kMidiPitchBend);
    EXPECT_EQ(events[1].channel, 2);
    EXPECT_EQ(events[2].type, Nubra::kMidiNoteOn);
    EXPECT_EQ(events[2].note, kNote);
    EXPECT_EQ(events[2].channel, 3);
    EXPECT_EQ(events[2].sampleOffset, 12);
    // The note came in on channel 3 yet sounds on bus 0, so the output bus here does not follow
    // the MIDI channel.
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
    EXPECT_TRUE(outputsSilentBut(0));
}

TEST_F(NubraVST3Process, DeliversEveryNoteOnVelocityAtItsOwnStep) {
    // One note-on per MIDI velocity step, as the host's normalised velocity.
    for (int16 step = 1; step <= 127; ++step) {
        // The step is also the sample offset, which lets the check below work out the expected
        // velocity from the event alone: the event at offset 64 must carry 64 / 127.
        plugin->events.noteOn(step, 0, kNote, static_cast<float>(step) / 127.0f);
    }
    ASSERT_EQ(plugin->render(256), kResultOk);
    const auto& events = instrument->events();
    ASSERT_EQ(events.size(), 127u);
    for (const MidiEventRecord& e : events) {
        EXPECT_EQ(e.type, Nubra::kMidiNoteOn) << "at step " << e.sampleOffset;
        EXPECT_FLOAT_EQ(e.velocity, static_cast<float>(e.sampleOffset) / 127.0f);
    }
}

TEST_F(NubraVST3Process, RefusesABlockLongerThanTheSetUpAfterDeliveringItsEvents) {
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    // The refusal concerns the audio only. The note queued above is still logged as one event,
    // while no slice is rendered.
    EXPECT_EQ(plugin->render(Vst3Test::CHostedPlugin::kMaxBlock + 1), kResultFalse);
    EXPECT_EQ(instrument->events().size(), 1u);
    EXPECT_TRUE(instrument->slices().empty());
    // The host hears silence, not what its buffers held before the call.
    for (int32 bus = 0; bus < 16; ++bus)
        for (int32 channel = 0; channel < 2; ++channel)
            EXPECT_EQ(Vst3Test::peak(plugin->output(bus, channel)), 0.0f) << "bus " << bus << ", channel " << channel;
}

TEST_F(NubraVST3Process, FillsTheTransportWithOrWithoutAContext) {
    ASSERT_EQ(plugin->render(32, true), kResultOk);
    ASSERT_EQ(plugin->render(32, false), kResultOk);
    const auto& slices = instrument->slices();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].tempo, 120.0f);
    EXPECT_TRUE(slices[0].playing);
    // Without a context the tempo drops to 1 and the transport reads as stopped; the 120 of the
    // block before is not carried over.
    EXPECT_EQ(slices[1].tempo, 1.0f);
    EXPECT_FALSE(slices[1].playing);
    EXPECT_EQ(instrument->getCallback()->getTempo(), 1.0f);
}

// The processing set-up's mode: only offline makes the instance render offline; a set-up back to
// real time (or prefetch) takes it back, as a host does around a bounce.
TEST_F(NubraVST3Process, RendersOfflineWhileTheSetUpModeIsOffline) {
    struct Case {
        int32 mode;
        bool offline;
    };
    // Offline comes before each of the other two modes, so real time and prefetch each have to
    // clear a flag that is really set.
    const Case cases[] = {{kOffline, true}, {kRealtime, false}, {kOffline, true}, {kPrefetch, false}};
    EXPECT_FALSE(instrument->isOfflineRendering());
    for (const Case& c : cases) {
        // A new set-up belongs to the inactive state, so each round deactivates, sets up and
        // activates again, and only then reads the mode.
        ASSERT_EQ(plugin->component->setActive(0), kResultOk);
        ProcessSetup setup{c.mode, kSample32, Vst3Test::CHostedPlugin::kMaxBlock, 44100.0};
        ASSERT_EQ(plugin->processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(plugin->component->setActive(1), kResultOk);
        EXPECT_EQ(instrument->isOfflineRendering(), c.offline) << "process mode " << c.mode;
    }
}

// A set-up while the host processes breaks the rule that it comes while suspended: while the host
// has said processing is on it is refused and the last set-up stays; once processing is off (or
// the component inactive) it is taken.
TEST_F(NubraVST3Process, RefusesASetUpWhileProcessingIsOn) {
    constexpr int32 kSmaller = 256;
    struct Case {
        const char* what;
        bool processingOn;
        bool deactivate;
        tresult answer;
    };
    const Case cases[] = {
        {"processing on", true, false, kResultFalse},
        {"processing off again", false, false, kResultOk},
        {"processing on, then the component deactivated", true, true, kResultOk},
    };
    // Tracks the block size that should be in force, so that a refused set-up can be told from an
    // accepted one.
    int32 maxBlock = Vst3Test::CHostedPlugin::kMaxBlock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(plugin->processor->setProcessing(c.processingOn ? 1 : 0), kResultOk);
        // In the third case processing was switched on and is not switched off again; deactivating
        // the component is enough for the set-up to be taken.
        if (c.deactivate) {
            ASSERT_EQ(plugin->component->setActive(0), kResultOk);
        }
        // Asks for whichever size is not in force, since asking for the current one could not show
        // a refusal. The first case asks for 256 and is refused, the second asks for 256 again and
        // gets it, and the third asks for kMaxBlock.
        const int32 asked = maxBlock == kSmaller ? Vst3Test::CHostedPlugin::kMaxBlock : kSmaller;
        ProcessSetup setup{kRealtime, kSample32, asked, 44100.0};
        EXPECT_EQ(plugin->processor->setupProcessing(setup), c.answer);
        if (c.answer == kResultOk)
            maxBlock = asked;
        EXPECT_EQ(instrument->getBlockSize(), maxBlock);
        if (c.deactivate) {
            ASSERT_EQ(plugin->component->setActive(1), kResultOk);
        }
        // A block of the set-up in force plays.
        EXPECT_EQ(plugin->render(maxBlock), kResultOk);
    }
}

// A host that never says processing is on may still send a set-up while its audio thread plays:
// the set-up lands between two blocks, never under one (no block plays through buffers being
// freed), and every block still writes its outputs.
TEST_F(NubraVST3Process, ASetUpSentWhileBlocksPlayLandsBetweenBlocks) {
    constexpr int kBlocks = 3000;
    constexpr int kSetUps = 3000;
    constexpr int32 kFrames = 64;
    // No size is below kFrames, so a block of 64 fits whichever set-up it happens to meet and a
    // failed block cannot be put down to its length.
    const int32 sizes[] = {kFrames, 4096, 1024, 65536};
    std::atomic<bool> go{false};
    // Plain ints are enough for both counters: only the audio thread touches them while it runs,
    // and the test reads them after join().
    int failedBlocks = 0;
    int unwrittenBlocks = 0;
    std::thread audio([&] {
        // Spins until the main thread is ready, so that blocks and set-ups start together and
        // overlap as much as possible.
        while (!go.load()) {
        }
        for (int block = 0; block < kBlocks; ++block) {
            if (plugin->render(kFrames, false, false) != kResultOk)
                ++failedBlocks;
            // The hosted plug-in's outputs start at a value no block writes.
            if (plugin->output(15, 1)[kFrames - 1] == 0.25f)
                ++unwrittenBlocks;
        }
    });
    go = true;
    int refused = 0;
    for (int change = 0; change < kSetUps; ++change) {
        ProcessSetup setup{kRealtime, kSample32, sizes[change % 4], 44100.0};
        if (plugin->processor->setupProcessing(setup) != kResultOk)
            ++refused;
    }
    audio.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(failedBlocks, 0);
    EXPECT_EQ(unwrittenBlocks, 0);
    // The last set-up sent must be the one in force: change 2999 picks index 2999 % 4 = 3, which
    // is 65536.
    EXPECT_EQ(instrument->getBlockSize(), sizes[(kSetUps - 1) % 4]);
}

// A block that meets a set-up the host sends while it plays (against the rule) plays silence,
// but its notes and parameter changes still reach the instance: a note ended in it stops.
TEST_F(NubraVST3Process, ABlockMeetingASetUpStillDeliversItsNotesAndChanges) {
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    ASSERT_EQ(plugin->render(64), kResultOk);
    // Makes sure the note is sounding first; otherwise the silence checked later would prove
    // nothing.
    ASSERT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
    // The host's other thread stays inside its set-up, holding it, until the block has played.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool held = false;
    // Runs inside the set-up and parks the host thread there. The held flag lets only the first
    // call through, because setting the same promise twice throws.
    instrument->onSampleRate = [&] {
        if (!held) {
            held = true;
            entered.set_value();
            released.wait();
        }
    };
    tresult setUp = kResultFalse;
    std::thread host([&] {
        ProcessSetup setup{kRealtime, kSample32, Vst3Test::CHostedPlugin::kMaxBlock, 48000.0};
        setUp = plugin->processor->setupProcessing(setup);
    });
    // Returns only once the other thread is inside its set-up, so the next block is certain to
    // meet it rather than merely likely to.
    entered.get_future().wait();
    plugin->events.noteOff(10, 0, kNote);
    plugin->changes.add(kGain, 20, 0.25);
    // Results are kept in variables and checked after the join. Leaving the test early while the
    // host thread is still joinable would end the whole program, and that thread would still be
    // waiting for its release.
    const tresult meeting = plugin->render(64);
    const float meetingPeak = Vst3Test::peak(plugin->output(0, 0));
    release.set_value();
    host.join();
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    instrument->onSampleRate = nullptr;
    EXPECT_EQ(setUp, kResultOk);
    EXPECT_EQ(meeting, kResultOk);
    EXPECT_EQ(meetingPeak, 0.0f) << "the block meeting the set-up is silent";
    EXPECT_EQ(plugin->lastProcessAllocations(), 0);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.25f);
    ASSERT_EQ(plugin->render(64), kResultOk);
    // The gain is 0.25 by now, not zero, so the silence can only come from the note-off delivered
    // during the silent block.
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0)), 0.0f) << "the note ended";
}

// A block without output buses still carries its notes and changes; the next block plays them.
TEST_F(NubraVST3Process, ABlockWithoutOutputsStillDeliversItsNotesAndChanges) {
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    plugin->changes.add(kGain, 0, 0.5);
    // Only the queues are filled in: no buses and zero frames. The next lines call process()
    // directly, so both queues are cleared by hand afterwards to keep the note and the change from
    // being sent twice.
    Vst::ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.inputEvents = &plugin->events;
    data.inputParameterChanges = &plugin->changes;
    EXPECT_EQ(plugin->processor->process(data), kResultOk);
    plugin->events.clear();
    plugin->changes.clear();
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.5f);
    ASSERT_EQ(plugin->render(64), kResultOk);
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
}

TEST_F(NubraVST3Process, RendersWhenTheHostConnectsNoInput) {
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    // The third argument leaves out the input. The instrument still sees one input bus, so it need
    // not handle a missing one.
    ASSERT_EQ(plugin->render(64, true, false), kResultOk);
    ASSERT_EQ(instrument->slices().size(), 1u);
    EXPECT_EQ(instrument->slices()[0].inputCount, 1) << "a silent input stands in";
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
    EXPECT_TRUE(outputsSilentBut(0));
}

// Input buses reach the instance as the host gives them: a mono bus on both sides, each bus its
// own, and a channel without a buffer as silence, never as what the instance rendered before
// into an output channel the host left out.
TEST_F(NubraVST3Process, InputBusesReachTheInstanceAsTheHostGivesThem) {
    constexpr int32 kFrames = 64;
    std::vector<float> loud(kFrames, 0.5f);
    std::vector<float> quiet(kFrames, 0.25f);
    struct Case {
        const char* what;
        std::vector<std::vector<float*>> buses;
        // What the instrument should measure per side. A bus the host did not send reads as 0.
        float levels[4]; // bus 0 left and right, bus 1 left and right
    };
    const Case cases[] = {
        {"a mono bus", {{loud.data()}}, {0.5f, 0.5f, 0.0f, 0.0f}},
        {"two mono buses", {{loud.data()}, {quiet.data()}}, {0.5f, 0.5f, 0.25f, 0.25f}},
        {"a stereo bus without its left buffer", {{nullptr, quiet.data()}}, {0.0f, 0.25f, 0.0f, 0.0f}},
        {"a mono bus without its buffer", {{nullptr}}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a stereo bus and one without buffers",
         {{loud.data(), quiet.data()}, {nullptr, nullptr}},
         {0.5f, 0.25f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long allocations = -1;
        // The sounding note renders into the stand-in for the output channel the host leaves out.
        plugin->events.noteOn(0, 0, kNote, 1.0f);
        // Leaves real audio behind in the spare buffer used for the missing output channel. If
        // silent inputs shared that buffer, the next block would show a level where the table says
        // 0.
        ASSERT_EQ(processBuses({}, true, kFrames, allocations), kResultOk);
        instrument->clearLogs();
        ASSERT_EQ(processBuses(c.buses, false, kFrames, allocations), kResultOk);
        EXPECT_EQ(allocations, 0);
        // 64 frames are below two chunks at 44100 Hz, so a single slice record holds the levels of
        // the entire block.
        ASSERT_EQ(instrument->slices().size(), 1u);
        const Vst3Test::SliceRecord& slice = instrument->slices()[0];
        // A bus counts even if none of its channels has a buffer: the last case reports two
        // inputs, the second of them silent.
        EXPECT_EQ(slice.inputCount, static_cast<int32_t>(c.buses.size()));
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_EQ(slice.inputLevels[side], c.levels[side]) << "bus " << side / 2 << " side " << side % 2;
    }
}

TEST_F(NubraVST3Process, FallbackBypassBypassesTheInstance) {
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    ASSERT_EQ(plugin->render(64), kResultOk);
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);

    plugin->changes.add(kFallbackBypass, 0, 1.0);
    ASSERT_EQ(plugin->render(64), kResultOk);
    EXPECT_TRUE(instrument->isBypassed());
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0)), 0.0f);
    // This check skips bus 0, which is why its peak is tested separately just above.
    EXPECT_TRUE(outputsSilentBut(0));
    EXPECT_EQ(plugin->controller->getParamNormalized(kFallbackBypass), 1.0);

    plugin->changes.add(kFallbackBypass, 0, 0.0);
    ASSERT_EQ(plugin->render(64), kResultOk);
    EXPECT_FALSE(instrument->isBypassed());
    // No new note is sent, so the sound comes from the note started before the bypass: bypassing
    // mutes the output but does not end held notes.
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
}

TEST_F(NubraVST3Process, ABlockWithoutSamplesStillAppliesItsChanges) {
    instrument->gain().setValue(0.0f);
    plugin->changes.add(kGain, 0, 0.6);
    ASSERT_EQ(plugin->render(0), kResultOk);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.6f);
    // With zero frames there is nothing to render, so the change is applied without a slice being
    // requested.
    EXPECT_TRUE(instrument->slices().empty());
}

TEST_F(NubraVST3Process, ReachesTheHostThroughTheCallback) {
    Nubra::NubraCallback& callback = *instrument->getCallback();
    EXPECT_EQ(callback.getWrapperKind(), Nubra::kWrapperVst3);
    EXPECT_EQ(callback.getTempo(), Nubra::kDefaultHostTempo) << "before the first block";
    EXPECT_EQ(callback.getHostVendorVersion(), -1);
    EXPECT_EQ(callback.setLatency(128), 1);
    EXPECT_EQ(plugin->processor->getLatencySamples(), 128u);
    plugin->handler.calls.clear();
    EXPECT_EQ(callback.ioChanged(), 1);
    callback.updateHost();
    EXPECT_EQ(callback.updateDisplay(), 1);
    // Three calls reach the host as exactly two restarts, in this order. The handler's log was
    // cleared after setLatency() so that nothing it caused is counted here.
    EXPECT_EQ(plugin->handler.calls, (std::vector<std::string>{"restart 26", "restart 20"}));
    EXPECT_EQ(callback.beginEdit(999999), 0) << "no such parameter";
}

TEST_F(NubraVST3Process, StateRoundTripsIntoASecondInstance) {
    instrument->gain().setValue(0.3f);
    instrument->cutoff().setValue(440.0f);
    instrument->setProgram(0);
    const std::vector<uint8_t> saved = plugin->saveState();
    ASSERT_GT(saved.size(), 8u);

    Steinberg::PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    Vst3Test::CHostedPlugin second(factory, info.cid);
    auto* secondInstrument = Vst3Test::lastTestInstrument();
    ASSERT_EQ(second.start(), kResultOk);
    Vst3Test::CMemoryStream stream(saved);
    ASSERT_EQ(second.component->setState(&stream), kResultOk);
    EXPECT_FLOAT_EQ(secondInstrument->gain().getValue(), 0.3f);
    EXPECT_FLOAT_EQ(secondInstrument->cutoff().getValue(), 440.0f);
    EXPECT_NEAR(second.controller->getParamNormalized(0), 0.3, 1e-6) << "the host sees the restored value";
    // Saving again must give the same bytes, which also covers whatever the state holds beyond the
    // two parameters compared above.
    EXPECT_EQ(second.saveState(), saved);
}

TEST_F(NubraVST3Process, BypassSurvivesAStateLoadAndAnOlderStateLoadsUnbypassed) {
    struct Case {
        const char* what;
        bool bypassed;
        bool olderLayout;
        bool loadedBypassed;
    };
    const Case cases[] = {
        {"on", true, false, true},
        {"off", false, false, false},
        {"on, saved without the bypass record", true, true, false},
    };
    for (const Case& c : cases) {
        plugin->changes.add(kFallbackBypass, 0, c.bypassed ? 1.0 : 0.0);
        ASSERT_EQ(plugin->render(64), kResultOk) << c.what;
        ASSERT_EQ(instrument->isBypassed(), c.bypassed) << c.what;
        // The third case cuts the bypass record off a state saved while bypassed, so the loaded
        // instance has nothing to go by and must come up unbypassed.
        const std::vector<uint8_t> saved =
            c.olderLayout ? withoutBypassRecord(plugin->saveState()) : plugin->saveState();
        // A host may hand the state to the component or to the controller, and both routes must
        // leave the instance and the host's view in agreement.
        for (const bool throughController : {false, true}) {
            const Loaded second = loadIntoSecondInstance(saved, throughController);
            EXPECT_EQ(second.instrument->isBypassed(), c.loadedBypassed) << c.what << ", " << throughController;
            EXPECT_EQ(second.plugin->controller->getParamNormalized(kFallbackBypass), c.loadedBypassed ? 1.0 : 0.0)
                << c.what << ", the host's view, " << throughController;
        }
    }
}

// The test instrument has one program, so the parameter maps programs 0 to 1 onto 0 to 1.
TEST_F(NubraVST3Process, ProgramChangeParameterShowsTheLoadedProgram) {
    struct Case {
        const char* what;
        double hostValue;
        int32_t instanceProgram;
        int32_t loadedProgram;
        double loadedNormalized;
    };
    const Case cases[] = {
        {"chosen by the host", 1.0, 1, 1, 1.0},
        {"back to the first", 0.0, 0, 0, 0.0},
    };
    // The order matters: the second case starts from program 1, so going back to 0 is a real
    // change and not the starting value.
    for (const Case& c : cases) {
        ASSERT_EQ(plugin->controller->setParamNormalized(kProgramChange, c.hostValue), kResultOk) << c.what;
        ASSERT_EQ(instrument->getProgram(), c.instanceProgram) << c.what;
        const std::vector<uint8_t> saved = plugin->saveState();
        for (const bool throughController : {false, true}) {
            const Loaded second = loadIntoSecondInstance(saved, throughController);
            EXPECT_EQ(second.instrument->getProgram(), c.loadedProgram) << c.what << ", " << throughController;
            const ParamValue shown = second.plugin->controller->getParamNormalized(kProgramChange);
            EXPECT_EQ(shown, c.loadedNormalized) << c.what << ", " << throughController;
            EXPECT_EQ(second.plugin->controller->normalizedParamToPlain(kProgramChange, shown),
                      std::min(c.loadedProgram, 1))
                << c.what << ", " << throughController;
        }
    }
}

// A state whose program the program-change parameter cannot show is refused whole: the program
// would otherwise be kept and saved with every song.
TEST_F(NubraVST3Process, RefusesAStateWithAProgramPastTheProgramList) {
    instrument->gain().setValue(0.3f);
    const std::vector<uint8_t> saved = plugin->saveState();
    instrument->gain().setValue(0.8f);
    // The two states differ in gain (0.3 against 0.8). If a refused state were applied in part,
    // the bytes saved afterwards would no longer match this copy.
    const std::vector<uint8_t> before = plugin->saveState();
    for (const int32_t program : {-1, 2, 1000, INT32_MAX}) {
        SCOPED_TRACE(program);
        std::vector<uint8_t> bytes = saved;
        // Writes the program into bytes 4 to 7 of the header, lowest byte first: 1000 becomes E8
        // 03 00 00 and -1 becomes four FF bytes. The rest of the state stays valid, so the program
        // is the sole reason for a refusal.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(program) >> (8 * i));
        Vst3Test::CMemoryStream stream(bytes);
        EXPECT_EQ(plugin->component->setState(&stream), kResultFalse);
        EXPECT_EQ(instrument->getProgram(), 0);
        EXPECT_EQ(plugin->saveState(), before);
    }
}

TEST_F(NubraVST3Process, RefusesACorruptStateAndKeepsTheCurrentOne) {
    instrument->gain().setValue(0.3f);
    std::vector<uint8_t> saved = plugin->saveState();
    instrument->gain().setValue(0.8f);
    const int32_t applied = instrument->statesApplied();

    // One byte short of the chunk (a short bypass record after it would only be ignored).
    std::vector<uint8_t> truncated = withoutBypassRecord(saved);
    // The header still claims the full chunk, so the stream now ends one byte before the length it
    // promises.
    truncated.pop_back();
    Vst3Test::CMemoryStream shortStream(truncated);
    EXPECT_EQ(plugin->component->setState(&shortStream), kResultFalse);
    std::vector<uint8_t> oversized = saved;
    // This is the top byte of the length, so the claim becomes at least 0x7F000000, over two
    // billion bytes. Loading must fail without reading past what the stream holds.
    oversized[3] = 0x7F; // claims far more than the stream holds
    Vst3Test::CMemoryStream hugeStream(oversized);
    EXPECT_EQ(plugin->controller->setComponentState(&hugeStream), kResultFalse);
    EXPECT_LE(hugeStream.bytesRead(), oversized.size());
    // The count has not moved, so the instance was not handed either chunk; the damage was noticed
    // before anything was applied.
    EXPECT_EQ(instrument->statesApplied(), applied);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.8f);

    EXPECT_EQ(plugin->component->setState(nullptr), kResultFalse);
    EXPECT_EQ(plugin->component->getState(nullptr), kResultFalse);
    Vst3Test::CMemoryStream whole(saved);
    // The untouched bytes load through the controller's setState() too, which shows that the
    // refusals above were down to the damage.
    EXPECT_EQ(plugin->controller->setState(&whole), kResultOk);
    EXPECT_FLOAT_EQ(instrument->gain().getValue(), 0.3f);
}

TEST_F(NubraVST3Process, RendersABusyBlockWithoutAllocating) {
    ASSERT_EQ(plugin->render(256), kResultOk); // first block after activation
    for (int32_t i = 0; i < 8; ++i) {
        plugin->events.noteOn(3 * i, 0, static_cast<int16>(kNote + i), 0.7f);
        // Ids 0 and 1 take turns, so each queue gets four points. The last ones, at 17 * 6 = 102
        // and 17 * 7 = 119, are those that cut the block.
        plugin->changes.add(static_cast<ParamID>(i % 2), 17 * i, 0.1 * i);
        plugin->changes.add(kFirstController + static_cast<ParamID>(i), 5 * i, 0.5);
    }
    plugin->changes.add(kFallbackBypass, 100, 0.0);
    ASSERT_EQ(plugin->render(256), kResultOk);
    EXPECT_GT(instrument->slices().size(), 5u);
    EXPECT_EQ(plugin->lastProcessAllocations(), 0);

    // A count of zero proves little if the counter is blind, so one known allocation checks the
    // counter itself.
    testing_support::CAllocationCounter counter;
    auto probe = std::make_unique<int>(1);
    EXPECT_EQ(counter.count(), 1) << "the counter sees allocations";
}

// A set-up the instance cannot play is refused whole and the last good one stays: the instance's
// rate, the slices it renders and the block the host may hand over.
TEST_F(NubraVST3Process, RefusesASetUpThatCannotPlayAndKeepsTheLastGoodOne) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr int32 kBlock = Vst3Test::CHostedPlugin::kMaxBlock;
    constexpr int32 kMaxBlock = HostLimits::kMaxBlockFrames;
    struct Case {
        double rate;
        int32 maxBlock;
        int32 sampleSize;
        bool taken;
    };
    // The pairs around each limit fix it exactly: 7999 is refused and 8000 taken, 384000 taken and
    // 384001 refused, and block sizes run from 1 to kMaxBlock. Refused cases also follow accepted
    // ones, so there is a changed set-up for them to leave alone.
    const Case cases[] = {
        {0.0, kBlock, kSample32, false},
        {-1.0, kBlock, kSample32, false},
        {1.0, kBlock, kSample32, false},
        {100.0, kBlock, kSample32, false},
        {7999.0, kBlock, kSample32, false},
        {8000.0, kBlock, kSample32, true},
        {384000.0, kBlock, kSample32, true},
        {384001.0, kBlock, kSample32, false},
        {1e9, kBlock, kSample32, false},
        {kNaN, kBlock, kSample32, false},
        {kInfinity, kBlock, kSample32, false},
        {-kInfinity, kBlock, kSample32, false},
        {48000.0, 0, kSample32, false},
        {48000.0, -1, kSample32, false},
        {48000.0, kMaxBlock + 1, kSample32, false},
        {48000.0, 1 << 24, kSample32, false},
        {48000.0, INT32_MAX, kSample32, false},
        {48000.0, kBlock, kSample64, false},
        {48000.0, kMaxBlock, kSample32, true},
        {44100.0, 1, kSample32, true},
        {96000.0, kBlock, kSample32, true},
    };
    // The fixture started at 44.1 kHz in real time; every set-up here asks for an offline render.
    double rate = 44100.0;
    int32 maxBlock = kBlock;
    bool offline = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks up to " << c.maxBlock);
        ASSERT_EQ(plugin->component->setActive(0), kResultOk);
        ProcessSetup setup{kOffline, c.sampleSize, c.maxBlock, c.rate};
        EXPECT_EQ(plugin->processor->setupProcessing(setup), c.taken ? kResultOk : kResultFalse);
        ASSERT_EQ(plugin->component->setActive(1), kResultOk);
        // These three variables model the set-up in force. They move only on an accepted case, so
        // after a refusal the checks below still expect the previous rate, size and mode.
        if (c.taken) {
            rate = c.rate;
            maxBlock = c.maxBlock;
            offline = true;
        }
        EXPECT_EQ(instrument->getSampleRate(), static_cast<float>(rate));
        EXPECT_EQ(instrument->getBlockSize(), maxBlock);
        EXPECT_EQ(instrument->isOfflineRendering(), offline) << "a refused set-up keeps the last mode";

        // The context has to state the rate in force, not the one just refused.
        plugin->context.sampleRate = rate;
        plugin->events.noteOn(0, 0, kNote, 1.0f);
        instrument->clearLogs();
        ASSERT_EQ(plugin->render(maxBlock), kResultOk);
        // A chunk is a thousandth of the rate with the fraction dropped: 8 frames at 8000 Hz, 44
        // at 44100, 384 at 384000. With a maximum block of 1 at 44100 Hz, 1 is below 88 and the
        // block is rendered whole.
        const int32_t slice = static_cast<int32_t>(rate / 1000.0);
        const std::vector<int32_t> slices = sliceFrames();
        ASSERT_FALSE(slices.empty());
        EXPECT_EQ(slices[0], maxBlock < 2 * slice ? maxBlock : slice);
        int32_t rendered = 0;
        for (const int32_t frames : slices) {
            rendered += frames;
        }
        EXPECT_EQ(rendered, maxBlock);
        for (const float sample : plugin->output(0, 0)) {
            ASSERT_TRUE(std::isfinite(sample));
        }
        EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.0f) << "the note sounds";
        EXPECT_EQ(plugin->render(maxBlock + 1), kResultFalse) << "a block past the set-up's maximum";
    }
}

// Every normalised value a host hands over is taken within 0..1 (one that is not a number is
// refused, and what it would have changed stays), and every one handed back is within 0..1.
TEST_F(NubraVST3Process, EveryNormalisedValueInAndOutIsWithinZeroAndOne) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double given;
        bool taken;
        double stored;
    };
    // The order carries meaning: a NaN is refused, so its stored value is that of the case before
    // it, 0.25 the first time and 1.0 the second. Infinities are not refused but clamped to the
    // nearer end.
    const Case cases[] = {
        {0.25, true, 0.25}, {kNaN, false, 0.25},     {-1.0, true, 0.0},      {0.75, true, 0.75},
        {2.0, true, 1.0},   {-kInfinity, true, 0.0}, {kInfinity, true, 1.0}, {kNaN, false, 1.0},
    };
    // The controller side: the program change acts at once, the rest waits for process().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(plugin->controller->setParamNormalized(kProgramChange, c.given), c.taken ? kResultOk : kResultFalse);
        EXPECT_EQ(plugin->controller->getParamNormalized(kProgramChange), c.stored);
        // 0.75 is stored as given but still selects program 0; among these values only 1.0 reaches
        // program 1.
        EXPECT_EQ(instrument->getProgram(), c.stored == 1.0 ? 1 : 0) << "one program: the parameter reads 0 or 1";
    }
    // Through process(): the fallback bypass and an instance parameter.
    instrument->gain().setValue(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        plugin->changes.add(kFallbackBypass, 0, c.given);
        plugin->changes.add(kGain, 0, c.given);
        ASSERT_EQ(plugin->render(32), kResultOk);
        EXPECT_EQ(plugin->controller->getParamNormalized(kFallbackBypass), c.stored);
        // The switch tips at one half: 0.25 leaves the instance running and 0.75 bypasses it,
        // while the parameter keeps the exact value it was given.
        EXPECT_EQ(instrument->isBypassed(), c.stored >= 0.5);
        EXPECT_FLOAT_EQ(instrument->gain().getValue(), static_cast<float>(c.stored));
        EXPECT_EQ(plugin->controller->getParamNormalized(kGain), c.stored);
    }
    // A controller parameter turns into MIDI only with a value.
    instrument->clearLogs();
    plugin->changes.add(kFirstController + 7, 0, kNaN);
    plugin->changes.add(kFirstController + 8, 0, 2.0);
    ASSERT_EQ(plugin->render(32), kResultOk);
    // Only one event arrives: the NaN for controller 7 is dropped, and the 2.0 for controller 8 is
    // clamped to 1.0.
    ASSERT_EQ(instrument->events().size(), 1u);
    EXPECT_EQ(instrument->events()[0].controller, 8);
    EXPECT_FLOAT_EQ(instrument->events()[0].value, 1.0f);
    // Conversions and the instance's own edits: within 0..1 as well.
    EXPECT_EQ(plugin->controller->plainParamToNormalized(kGain, 5.0), 1.0);
    EXPECT_EQ(plugin->controller->plainParamToNormalized(kFirstController, -3.0), 0.0);
    plugin->handler.calls.clear();
    instrument->performEditIndex(0, 1.5f);
    instrument->performEditIndex(0, std::numeric_limits<float>::quiet_NaN());
    // The edit to 1.5 reaches the host as 1.0, and the NaN edit produces no call at all.
    EXPECT_EQ(plugin->handler.calls, (std::vector<std::string>{"perform 0 1.000000"}));
}
