// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/jtv_sampler.h"

#include "content/packs/shared_data_manager.h"
#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "content/sibling/tambra_bridge.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sibling/shared_tambra_bridge.h"
#include "instrument/sibling/tambra_wrapper.h"
#include "tests/instrument/sampler/host_parameter_count.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;
using InstrumentTest::RecordingPad;

// This has to equal the harness's default block size, because the set-up test expects each pad to
// have been given exactly this many frames.
constexpr int32_t kFrames = 256;

// Everything that scales with the edition is checked against the pad count: output buses, host
// parameters and the first index past the end of the list.
TEST(JTVSampler, PublishesTheHostListOfEachEdition) {
    struct Case {
        Nubra::Edition edition;
        int32_t pads;
    };
    for (const Case& c : {Case{Nubra::Edition::multiOutput, kMaxPadCount}, Case{Nubra::Edition::singleOutput, 1}}) {
        InstrumentHarness h(c.edition);
        CJTV_Sampler& s = *h.instrument;
        EXPECT_EQ(s.getPadCount(), c.pads);
        EXPECT_EQ(s.getNumOutputBuses(), c.pads);
        const int32_t parameters = InstrumentTest::hostParameterCount(c.pads);
        ASSERT_EQ(s.getNumParameters(), parameters);
        EXPECT_EQ(s.getParameter(0), s.getAutomationSlot(0));
        // Hosts keep automation by host index: pad 1's first row stays at 64, after the slots.
        EXPECT_EQ(s.getParameter(64), s.findParameter("kPad1VCOAttackTime"));
        EXPECT_EQ(s.getParameter(-1), nullptr);
        EXPECT_EQ(s.getParameter(parameters), nullptr);
        EXPECT_EQ(s.getParameterIndex(s.getAutomationSlot(5)), 5);
        EXPECT_EQ(s.getAutomationProperty(5), s.getAutomationSlot(5));
        EXPECT_EQ(s.findParameter("kPad1LFO1Rate"), s.getParameters().getPadParameter(0, PadParam::kLFO1Rate));
        EXPECT_EQ(s.findParameter("Aut 1"), nullptr);
        // The buffer starts non-empty so that the empty string afterwards proves the call wrote to
        // it, even for a negative program index.
        char name[16] = "x";
        EXPECT_EQ(s.getProgramNameIndexed(-7, name), 1);
        EXPECT_STREQ(name, "");
        EXPECT_STREQ(s.getBankName(), "Init");
    }
}

// Covers what construction alone gives the pads, before any MIDI or rendering. Recording pads
// stand in for real ones, so each value handed over can be read back.
TEST(JTVSampler, SetsUpEachPadOnItsChannelBusAndDrumNoteAndLoadsTheDefaultSaw) {
    InstrumentHarness h;
    // These are the white keys from 48 upward, one for each pad, so pad index 7 sits on 60, an
    // octave above the first pad.
    const int32_t notes[] = {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74};
    for (int32_t pad = 0; pad < 16; ++pad) {
        const RecordingPad& p = *h.pads[static_cast<size_t>(pad)];
        EXPECT_EQ(p.channel, pad);
        // Each pad starts on the first bus although the edition has a bus for each pad. Spreading
        // them out is a later choice.
        EXPECT_EQ(p.bus, 0);
        EXPECT_EQ(p.drumNote, notes[pad]);
        EXPECT_EQ(p.sampleRate, 48000.0f);
        EXPECT_EQ(p.blockSize, kFrames);
        EXPECT_EQ(p.lock, h.instrument->getAudioLock()) << "every pad shares the audio lock";
        EXPECT_EQ(h.instrument->getPadExpansionId(pad), 127834);
        EXPECT_EQ(p.bindings, 1);
    }
    EXPECT_STREQ(h.instrument->findParameter("kPad4GuiMod2")->getName(), "Pad 4 knob 2")
        << "the modifier rows show the pad's own names";
    const RecordingPad& first = *h.pads[0];
    ASSERT_NE(first.sample, nullptr) << "a fresh instance plays the default sample";
    EXPECT_EQ(first.sampleLayer, IInstrumentPad::kLayerA);
    EXPECT_FALSE(first.tambraMode);
    EXPECT_EQ(first.sample->getPath(), "Init Saw");
    EXPECT_GT(first.sample->getFrameCount(), 0);
    EXPECT_EQ(first.sample->getRefCount(), 1) << "the instrument dropped its own reference";
    EXPECT_EQ(h.pads[1]->sample, nullptr);

    // With a single pad, that pad still gets the same channel, bus, note and default sample as the
    // first of sixteen.
    InstrumentHarness single(Nubra::Edition::singleOutput);
    ASSERT_EQ(single.pads.size(), 1u);
    EXPECT_EQ(single.pads[0]->channel, 0);
    EXPECT_EQ(single.pads[0]->bus, 0);
    EXPECT_EQ(single.pads[0]->drumNote, 48);
    EXPECT_NE(single.pads[0]->sample, nullptr);
}

// The expected log runs shut down 0, delete 0, shut down 1, delete 1, and so on. Shutting all pads
// down first and deleting them afterwards would fail, as would reverse order.
TEST(JTVSampler, DestructionShutsEachPadDownThenDeletesItInIndexOrder) {
    InstrumentHarness h;
    // The log is shared by all recording pads, so entries left by earlier instances have to go
    // before this one ends.
    InstrumentTest::padEndings().clear();
    // From here on the pointers in h.pads refer to deleted pads, so only the log may be read.
    h.instrument.reset();
    std::vector<std::pair<char, int32_t>> expected;
    for (int32_t pad = 0; pad < 16; ++pad) {
        expected.emplace_back('s', pad);
        expected.emplace_back('d', pad);
    }
    EXPECT_EQ(InstrumentTest::padEndings(), expected);
}

// A recording pad sounds at 0.01 times its one-based number, so the peak on a bus tells which pads
// played there: 0.02 is pad 2 alone, and 0.01 + 0.04 is pads 1 and 4 together.
TEST(JTVSampler, NotesSoundOnTheBusOfEachPadOnTheirChannel) {
    struct Case {
        const char* what;
        int32_t channel;
        int32_t mutedPad;
        int32_t padBus[2];           // bus of pads 0 and 1
        std::vector<float> busLevel; // expected peak of buses 0..3
        // The default lets most cases leave this out, and a negative value skips the drum-kit step
        // below.
        int32_t drumKitPad = -1;     // a pad in drum-kit mode, which listens on channel 1
    };
    const Case cases[] = {
        {"channel 1 plays pad 1 on bus 1", 0, -1, {0, 0}, {0.01f, 0, 0, 0}},
        {"channel 2 plays pad 2", 1, -1, {0, 0}, {0.02f, 0, 0, 0}},
        {"pad 2 on bus 4", 1, -1, {0, 3}, {0, 0, 0, 0.02f}},
        {"muted pad stays silent", 1, 1, {0, 3}, {0, 0, 0, 0}},
        {"no pad on channel 3 sounds but pad 3", 2, -1, {2, 2}, {0.03f, 0, 0, 0}},
        {"a drum-kit pad plays with pad 1 on channel 1", 0, -1, {0, 0}, {0.01f + 0.04f, 0, 0, 0}, 3},
        {"a drum-kit pad leaves its own channel", 3, -1, {0, 0}, {0, 0, 0, 0}, 3},
        {"a muted drum-kit pad stays silent", 0, 3, {0, 0}, {0.01f, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        // A new instrument for each case keeps held notes, mutes and bus choices from leaking into
        // the next one.
        InstrumentHarness h;
        h.pads[0]->bus = c.padBus[0];
        h.pads[1]->bus = c.padBus[1];
        if (c.mutedPad >= 0) {
            h.instrument->setPadMuted(c.mutedPad, true);
        }
        if (c.drumKitPad >= 0) {
            h.pads[static_cast<size_t>(c.drumKitPad)]->drumKitMode = true;
        }
        // The channel goes into the low four bits of the note-on status, so channel index 2 sends
        // 0x92.
        h.play({raw(static_cast<uint8_t>(0x90 | c.channel), 60, 100)});
        h.render(kFrames);
        for (int32_t bus = 0; bus < 4; ++bus) {
            EXPECT_NEAR(h.peak(bus, kFrames), c.busLevel[static_cast<size_t>(bus)], 1e-6f) << c.what << ", bus " << bus;
        }
    }
}

TEST(JTVSampler, PadsSharingABusSumThereAndAMutedPadStillEndsItsNote) {
    InstrumentHarness h;
    // Moving pad index 4 to the first channel makes one note reach two pads on the same bus,
    // giving 0.01 + 0.05.
    h.pads[4]->channel = 0;
    h.play({raw(0x90, 60, 100)});
    h.render(kFrames);
    EXPECT_NEAR(h.peak(0, kFrames), 0.01f + 0.05f, 1e-6f);
    // The mute comes between note-on and note-off. If muting also blocked the note-off, the pad
    // would hold the note and sound it again once unmuted.
    h.instrument->setPadMuted(4, true);
    h.play({raw(0x80, 60, 0)});
    EXPECT_EQ(h.pads[4]->held, 0) << "the note-off reached the muted pad";
    EXPECT_EQ(h.pads[4]->noteOffs, 1);
}

TEST(JTVSampler, ControllersStopAndResetEveryPadWhateverItsChannelAndMute) {
    InstrumentHarness h;
    h.instrument->setPadMuted(7, true);
    // Controller 123 is MIDI's all notes off and 120, sent further down, is all sound off. Both
    // arrive on a single channel, yet each pad has to act, so these two go round the usual channel
    // filter.
    h.play({raw(0xB3, 123, 0)});
    for (const RecordingPad* p : h.pads) {
        EXPECT_EQ(p->stops, 1);
    }
    EXPECT_EQ(h.pads[7]->effectEvents, 0) << "a muted pad's effect chain hears nothing";
    EXPECT_EQ(h.pads[6]->effectEvents, 1);
    h.play({raw(0xB9, 120, 0)});
    for (const RecordingPad* p : h.pads) {
        EXPECT_EQ(p->resets, 1);
    }
    // An ordinary controller does follow the channel: 0xB5 reaches pad index 5, with 127 scaled to
    // 1.0, while pad index 4 still shows -1 for no controller.
    h.play({raw(0xB5, 7, 127)});
    EXPECT_EQ(h.pads[5]->lastController, 7);
    EXPECT_EQ(h.pads[5]->lastControllerValue, 1.0f);
    EXPECT_EQ(h.pads[4]->lastController, -1);
}

TEST(JTVSampler, LearnedControllersFanOutToThePadParameters) {
    InstrumentHarness h;
    CMidiCCAssignmentList& list = h.instrument->getAssignmentList();
    list.add(74, "kPad3FilterFreq", 2);
    list.add(74, "kPad9MasterVolume", 8);
    // Two entries for controller 74 must stand side by side; a second assignment does not replace
    // the first.
    ASSERT_EQ(list.size(), 2);
    h.play({raw(0xB0, 74, 127)}); // on channel 1: no pad 3 or 9 there, learning works anyway
    EXPECT_EQ(h.pads[2]->lastRow, PadParam::kFilterFreq);
    EXPECT_EQ(h.pads[8]->lastRow, PadParam::kMasterVolume);
    // The fan-out moves the parameter itself, not just the pad, so the host and the sound agree:
    // 127 becomes the normalized maximum.
    EXPECT_FLOAT_EQ(h.instrument->findParameter("kPad3FilterFreq")->getValueNormalized(), 1.0f);

    // Sample markers learned for a controller are kept clear of their partners by the pad.
    list.add(20, "kPad2SampleAOffset", 1);
    h.play({raw(0xB0, 20, 127)});
    EXPECT_EQ(h.pads[1]->lastRow, PadParam::kSampleAOffset);
}

TEST(JTVSampler, APadParameterChangeReachesItsPadAsItsRow) {
    InstrumentHarness h;
    Nubra::ParameterProperty* property =
        h.instrument->getPropertyManager().findById(padParameterId(3, PadParam::kLFO1Rate));
    ASSERT_NE(property, nullptr);
    property->setValue(property->getMax());
    EXPECT_EQ(h.pads[3]->lastRow, PadParam::kLFO1Rate);
    EXPECT_EQ(h.pads[2]->parameterChanges, 0);
    // Mutes and automation slots are not pad rows, so moving them must leave the pad's change
    // count at the one made above.
    h.instrument->getParameters().getPadMuteSolo(3)->muteProperty.setValue(1.0f);
    h.instrument->getAutomationSlot(0)->setValue(1.0f);
    EXPECT_EQ(h.pads[3]->parameterChanges, 1);
}

TEST(JTVSampler, BypassSilencesEveryUsedBusButStillTakesMidi) {
    InstrumentHarness h;
    // The buffers start at a non-zero level, so silence after the block proves that bypass wrote
    // zeros and did not simply skip the output.
    h.fill(0.7f);
    h.instrument->setBypass(true);
    EXPECT_TRUE(h.instrument->isBypassed());
    h.play({raw(0x90, 60, 100)});
    EXPECT_EQ(h.pads[0]->held, 1) << "notes reach the pads while bypassed";
    h.render(kFrames, 4);
    for (int32_t bus = 0; bus < 4; ++bus) {
        EXPECT_EQ(h.peak(bus, kFrames), 0.0f) << bus;
    }
    EXPECT_EQ(h.channels[8][0], 0.7f) << "a bus the block does not use stays as it was";
    EXPECT_EQ(h.pads[0]->blocks, 0) << "no pad renders";
    h.instrument->setBypass(false);
    // The note taken while bypassed is still held, so it sounds at pad 1's level as soon as bypass
    // ends.
    h.render(kFrames, 4);
    EXPECT_NEAR(h.peak(0, kFrames), 0.01f, 1e-6f);
}

// Runs notes, controllers, pitch bend, tempo changes and a playing preview together, since each of
// these takes its own path through the block.
TEST(JTVSampler, ProcessingAllocatesNothing) {
    InstrumentHarness h;
    auto* sample = new CWavSample(nullptr);
    sample->setData(allocateChannelData(48000, true));
    sample->setChannels(1);
    sample->setFrameCount(48000);
    sample->setSampleRate(44100.0f);
    // The sample's 44100 differs from the 48000 given here, so the preview has to convert rates.
    // Its 48000 frames outlast the 5120 rendered below, which keeps it playing throughout.
    h.instrument->getPreviewPlayer().startPreview(sample, 0, false, 1, 48000.0f);
    // The test gives up its own reference straight away; the preview continues on the one the
    // player took.
    sample->release();
    std::vector<MidiEventRecord> events;
    // Room is reserved up front because the vector is refilled inside the counted scope, where its
    // own growth would count as an allocation.
    events.reserve(8);
    // One block runs before counting starts, so work done only on the first block is not measured.
    h.render(kFrames);
    long allocations = 0;
    {
        testing_support::CAllocationCounter counter;
        for (int block = 0; block < 20; ++block) {
            events.assign({raw(0x90, 60, 90), raw(0xB0, 1, 64), raw(0xE0, 0, 80), raw(0x80, 60, 0)});
            h.instrument->parseMidiEvents(events);
            // Every other block reports a tempo that is not a number, so refusing an unusable
            // tempo is measured too.
            h.tempo = block % 2 == 0 ? 120.0f : NAN;
            h.render(kFrames);
        }
        // The count is read before the checks run, because the test library may allocate on its
        // own.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(JTVSampler, ThePreviewPlaysOnTheBusOfThePreviewPad) {
    InstrumentHarness h;
    // The preview pad is moved off the first bus, so a preview that ignored the pad's bus would
    // show up on bus 0.
    h.pads[5]->bus = 2;
    h.instrument->setPreviewPad(5);
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(4800, false);
    for (int32_t i = 0; i < 4800; ++i) {
        data[0][i] = 0.5f;
        data[1][i] = -0.5f;
    }
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(4800);
    sample->setSampleRate(48000.0f);
    h.instrument->getPreviewPlayer().startPreview(sample, 0, false, 1, 48000.0f);
    sample->release();
    h.render(kFrames);
    EXPECT_NEAR(h.peak(2, kFrames), 0.5f, 0.01f);
    EXPECT_EQ(h.peak(0, kFrames), 0.0f);

    h.instrument->setBypass(true);
    // Frames left are noted before the bypassed block. An unchanged number means the preview
    // resumes where it stopped and does not run on unheard.
    const int32_t remaining = h.instrument->getPreviewPlayer().current().remaining;
    h.render(kFrames);
    EXPECT_EQ(h.instrument->getPreviewPlayer().current().remaining, remaining) << "bypass holds the preview";

    // Unlike the pad lookups, which refuse a bad index, the preview pad is clamped to the nearest
    // valid one: 20 becomes 15 and -3 becomes 0.
    h.instrument->setPreviewPad(20);
    EXPECT_EQ(h.instrument->getPreviewPad(), 15);
    h.instrument->setPreviewPad(-3);
    EXPECT_EQ(h.instrument->getPreviewPad(), 0);
}

// A rate that cannot play is refused whatever calls with it, so the slice is always a millisecond
// of a playable rate: the one before when the new one is refused.
TEST(JTVSampler, SliceSizeIsAMillisecondOfTheLastPlayableRate) {
    // A starting rate with its own slice size, 32, makes a refused rate easy to tell from one that
    // was taken.
    constexpr float kBefore = 32000.0f;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float rate;
        bool taken;
        int32_t slice;
    };
    // The fraction is dropped, so 44100 gives 44 and 22050 gives 22. Both ends of the range, 8000
    // and 384000, are playable; one step outside either end is refused and leaves 32.
    const Case cases[] = {
        {44100, true, 44}, {48000, true, 48},   {96000, true, 96},      {22050, true, 22},
        {8000, true, 8},   {384000, true, 384}, {7999, false, 32},      {384001, false, 32},
        {999, false, 32},  {500, false, 32},    {0, false, 32},         {-1, false, 32},
        {1e9f, false, 32}, {kNaN, false, 32},   {kInfinity, false, 32}, {-kInfinity, false, 32},
    };
    for (const Case& c : cases) {
        InstrumentHarness h(Nubra::Edition::multiOutput, kBefore);
        h.instrument->setSampleRate(c.rate);
        // A rate that is not a number never reaches the comparison, since refused cases compare
        // with the earlier rate.
        EXPECT_EQ(h.instrument->getSampleRate(), c.taken ? c.rate : kBefore) << c.rate;
        EXPECT_EQ(h.instrument->getProcessSliceSize(), c.slice) << c.rate;
        // The expected slice count rounds up: 64 frames in slices of 44 give (64 + 43) / 44 = 2,
        // the second slice being short, and a slice of 384 covers the block in one go.
        EXPECT_EQ(h.render(64, 16, 1000), (64 + c.slice - 1) / c.slice) << "the slice loop ends at " << c.rate;
    }
}

TEST(JTVSampler, IndexesFromOutsideAreRefused) {
    InstrumentHarness h;
    // The pads themselves do not limit these bus numbers, so the instrument has to check them when
    // it mixes.
    h.pads[0]->bus = 30;
    h.pads[1]->bus = -1;
    h.pads[2]->bus = 5; // beyond the four buses the block carries
    h.play({raw(0x90, 60, 100), raw(0x91, 60, 100), raw(0x92, 60, 100)});
    h.fill(0.0f);
    h.render(kFrames, 4);
    // All sixteen buses are checked, not just the four in use, because the note on bus 5 must not
    // spill into a buffer the block did not hand over.
    for (int32_t bus = 0; bus < 16; ++bus) {
        EXPECT_EQ(h.peak(bus, kFrames), 0.0f) << bus;
    }
    h.instrument->setPadMuted(16, true);
    h.instrument->setPadMuted(-1, true);
    EXPECT_EQ(h.instrument->getPad(16), nullptr);
    EXPECT_EQ(h.instrument->getPad(-1), nullptr);
    // An impossible pad gets the same expansion ID that a new pad starts with, so callers always
    // have a usable number.
    EXPECT_EQ(h.instrument->getPadExpansionId(99), 127834);
    // A pad number past the end must change no pad at all; clamping it would write to the last
    // one.
    h.instrument->assignToPad(40, 0.5f);
    for (const RecordingPad* p : h.pads) {
        EXPECT_EQ(p->hostValue, 0.0f);
    }
    h.instrument->assignToPad(3, 0.5f);
    EXPECT_EQ(h.pads[3]->hostValue, 0.5f);
}

// Tempo is read from the host at each block but handed on only when it changes, which is why the
// test watches the number of changes as well as the value.
TEST(JTVSampler, ATempoChangeReachesEveryPad) {
    InstrumentHarness h;
    h.tempo = 128.0f;
    h.render(48);
    EXPECT_EQ(h.pads[9]->tempoChanges, 0) << "128 is the tempo a new instance starts from";
    h.tempo = 140.0f;
    h.render(48);
    EXPECT_EQ(h.pads[9]->tempo, 140.0f);
    EXPECT_EQ(h.instrument->getTransport().tempo, 140.0f);
    EXPECT_EQ(h.pads[9]->tempoChanges, 1);
    // Not a number, zero, negative and infinite tempos are all dropped before they reach a pad.
    for (float unusable : {NAN, 0.0f, -10.0f, INFINITY}) {
        h.tempo = unusable;
        h.render(48);
        EXPECT_EQ(h.pads[9]->tempo, 140.0f) << "the pads keep the last usable tempo";
    }
    EXPECT_EQ(h.pads[9]->tempoChanges, 1);
    // A usable tempo straight after the refused ones must still get through, so refusing leaves
    // nothing blocked.
    h.tempo = 90.0f;
    h.render(48);
    EXPECT_EQ(h.pads[9]->tempo, 90.0f);
}

// An editor with no window of its own: whether it watches the read-outs is the test's to say.
class WatchingEditor final : public IInstrumentEditor {
public:
    // Static so that the test can switch it without holding the editor that the instrument makes
    // for itself. All editors of this class share it, so it is set before the instance exists.
    static inline std::atomic<bool> watching{false};

    Nubra::IEditor* getHostEditor() override { return nullptr; }
    IStateEditor* getStateEditor() override { return nullptr; }
    ISamplerMessageSink* getMessageSink() override { return nullptr; }
    bool watchesReadouts() const override { return watching.load(); }
    void timerTick(int32_t, float) override {}
    void notifyBPMChanged() override {}
    void feedAnalyser(const float*, const float*, int32_t) override {}
    void onArpTGChanged(int32_t, void*) override {}
    void clearPadCustoms() override {}
    void updatePreviewPosition(bool, float, int32_t) override {}
    void onMidiEvent(const MidiEventRecord*, int32_t, int32_t, bool) override {}
    void onMidiController(int32_t, float) override {}

    // Matches the creator hook's signature; the new editor belongs to whoever called it.
    static IInstrumentEditor* make(CJTV_Sampler&) { return new WatchingEditor; }
};

// Read-outs cost work that only a viewer needs. Having no editor counts as being watched, while an
// editor that is not watching turns them off.
TEST(JTVSampler, ThePadsKeepTheirReadoutsWhileTheEditorWatchesThemOrThereIsNoEditor) {
    {
        InstrumentHarness alone;
        alone.render(48);
        EXPECT_TRUE(alone.pads[3]->readoutsShown) << "tests and the offline host read them";
    }
    // The creator is in place only while the harness is built. This instance keeps its editor, and
    // later tests get none.
    setInstrumentEditorCreator(&WatchingEditor::make);
    WatchingEditor::watching = false;
    InstrumentHarness h;
    setInstrumentEditorCreator(nullptr);
    h.render(48);
    for (RecordingPad* pad : h.pads)
        EXPECT_FALSE(pad->readoutsShown);
    WatchingEditor::watching = true;
    // Each flip of the flag is followed by a block, since the pads take up the new state when the
    // instrument renders.
    h.render(48);
    for (RecordingPad* pad : h.pads)
        EXPECT_TRUE(pad->readoutsShown);
    WatchingEditor::watching = false;
    h.render(48);
    EXPECT_FALSE(h.pads[15]->readoutsShown);
}

// Follows the two shared objects through their whole life: counted for each instance, opened late
// if the sibling appears, and released with the last user.
TEST(JTVSampler, TwoInstancesShareAndCountTheDataManagerAndTheBridge) {
    // Declared before the harness so that it outlives the instrument and can still be read after
    // the bridge has gone.
    InstrumentTest::StandInProbe stand;
    InstrumentHarness first;
    ASSERT_EQ(getSharedTambraBridge(), nullptr) << "the sibling is not installed in the temporary machine";
    // An instance counts as a user even when no bridge could be opened, so the count and the
    // pointer have to be read separately.
    EXPECT_EQ(getTambraBridgeUsers(), 1);
    EXPECT_EQ(g_dataManagerUsers, 1);
    EXPECT_EQ(g_dataManager.load(), nullptr) << "no content installed";
    EXPECT_TRUE(first.instrument->isNoContentWarningPending());

    // The sibling appears only after the first instance was made; it is the next construction that
    // finds it.
    ASSERT_TRUE(first.machine.registerStandIn("Tambra VST x64"));
    auto second = std::make_unique<CJTV_Sampler>(nullptr);
    CTambraWrapper* bridge = getSharedTambraBridge();
    ASSERT_NE(bridge, nullptr) << "a later instance tries again";
    // The bridge opens at its own starting rate and block size, not at those the first instance
    // was already running with.
    EXPECT_EQ(stand.probe.sampleRate, 44100.0f);
    EXPECT_EQ(stand.probe.blockSize, 512);
    EXPECT_EQ(getTambraBridgeUsers(), 2);
    EXPECT_EQ(g_dataManagerUsers, 2);
    EXPECT_TRUE(second->isNoContentWarningPending()) << "every instance made without content warns";

    EXPECT_TRUE(getTambraBridge()->hasSiblingInstance()) << "the content layer lists and renders through it";
    getTambraBridge()->refreshContentLists();
    std::vector<std::string> names;
    getTambraBridge()->getSampleNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Snare"}));

    auto third = std::make_unique<CJTV_Sampler>(nullptr);
    EXPECT_EQ(getSharedTambraBridge(), bridge) << "one bridge for all";
    third->setSampleRate(96000.0f);
    EXPECT_EQ(stand.probe.sampleRate, 96000.0f) << "the rate last set by any instance";

    third.reset();
    second.reset();
    // The first instance never opened the bridge itself, yet it keeps it alive, because release
    // goes by the user count and not by who opened it.
    EXPECT_EQ(getSharedTambraBridge(), bridge);
    EXPECT_EQ(getTambraBridgeUsers(), 1);
    first.instrument.reset();
    EXPECT_EQ(getSharedTambraBridge(), nullptr);
    EXPECT_FALSE(getTambraBridge()->hasSiblingInstance()) << "the stand-in is back";
    EXPECT_EQ(getTambraBridgeUsers(), 0);
    EXPECT_EQ(g_dataManagerUsers, 0);
    EXPECT_EQ(stand.probe.instances, 0);
}

} // namespace

namespace {

// The stored text is matched with its case, so "high" is not recognised: it gives mode 0 and is
// replaced by "OFF". With nothing stored, the same default is written out.
TEST(JTVSampler, TakesTheAntiAliasModeFromThePreferencesAndWritesItBack) {
    struct Case {
        const char* stored; // null: none stored
        int32_t mode;
        const char* written;
    };
    const Case cases[] = {{nullptr, 0, "OFF"}, {"HIGH", 2, "HIGH"}, {"NORMAL", 1, "NORMAL"}, {"high", 0, "OFF"}};
    for (const Case& c : cases) {
        // A new machine for each case keeps the value written by one from being read by the next.
        InstrumentTest::TemporaryMachine machine;
        if (c.stored != nullptr) {
            ASSERT_TRUE(writeRegistryString(preferencesKeyPath(), "AAMODE", c.stored));
        }
        // The factory is needed only during construction, and the shared list is emptied first so
        // that index 9 is a pad of this instance.
        setInstrumentPadFactory(InstrumentTest::makeRecordingPad);
        InstrumentTest::madePads().clear();
        CJTV_Sampler instrument(nullptr);
        setInstrumentPadFactory(nullptr);
        EXPECT_EQ(instrument.getAntiAliasMode(), c.mode) << (c.stored ? c.stored : "none");
        EXPECT_EQ(InstrumentTest::madePads()[9]->antiAliasMode, c.mode);
        std::string written;
        // Read while the instrument is still alive, so the write-back happens on construction and
        // not on shutdown.
        readRegistryString(preferencesKeyPath(), "AAMODE", written, nullptr);
        EXPECT_EQ(written, c.written);
    }
}

} // namespace

namespace {

// Having a startup preset is enough to skip the default sample, even when the file gives nothing
// to load. The single-output edition never looks at it and so still gets its saw.
TEST(JTVSampler, AStartupPresetThatReadsEmptyLoadsNothingAndTheSingleEditionIgnoresIt) {
    struct Case {
        Nubra::Edition edition;
        bool defaultSampleLoaded;
    };
    for (const Case& c : {Case{Nubra::Edition::multiOutput, false}, Case{Nubra::Edition::singleOutput, true}}) {
        InstrumentTest::TemporaryMachine machine;
        const std::string preset = machine.temp / "empty.bank";
        // Opening and closing the stream leaves a file of zero bytes: the path exists but holds no
        // bank.
        std::ofstream(preset).close();
        // Path, edition and pad factory are process-wide settings read by the constructor, so all
        // three are in place before the instrument is made.
        setStartupPreset(preset.c_str());
        Nubra::setEdition(c.edition);
        setInstrumentPadFactory(InstrumentTest::makeRecordingPad);
        InstrumentTest::madePads().clear();
        {
            // The inner scope ends the instrument before the factory and edition are put back, so
            // it never outlives the edition it was made for.
            CJTV_Sampler instrument(nullptr);
            EXPECT_EQ(InstrumentTest::madePads()[0]->sample != nullptr, c.defaultSampleLoaded);
        }
        setInstrumentPadFactory(nullptr);
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
}

} // namespace
