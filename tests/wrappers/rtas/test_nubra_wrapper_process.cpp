// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS wrapper process through the test host: its controls and master bypass, edit gestures,
// the 'tAUD' chunk, the transport and MIDI it gathers, and the instance's callbacks.
#include "tests/wrappers/rtas/rtas_fixture.h"
#include "wrappers/rtas/cplugincontrol_nubrapp.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using WrapperTest::ParameterRow;

// Puts the wrapper process through the calls a host makes and checks both ends: what the host side
// recorded and what the instance received. make() builds host, process and instance from the
// current WrapperTest::setup() and RtasHostEngine settings, so a test changes those first and
// reads process and instance afterwards. Parameters count from 0 and controls from 1, with the
// wrapper's own bypass as the last control when the instance brings none. A chunk is read in two
// steps, GetChunkSize() and then GetChunk(), and its state starts 56 bytes into the record.
TEST_F(RtasProcessTest, PublishesEveryParameterAsAControlAndAppendsItsOwnBypass) {
    make();
    const int32_t n = instance->getNumParameters();
    ASSERT_EQ(process->GetNumControls(), n + 1);
    const auto& table = process->controlTable();
    for (int32_t i = 0; i < n; ++i) {
        // The key is the host index of the parameter and doubles as the control's ID; the control
        // number is one higher because controls count from 1.
        EXPECT_EQ(table[size_t(i)].key, i);
        EXPECT_EQ(table[size_t(i)].controlNumber, i + 1);
        EXPECT_EQ(process->GetControl(i + 1)->GetID(), OSType(i));
    }
    // The own bypass has no host index, so its key is the four-character code 'rbyp' as an
    // integer, and it takes the number after the last parameter: n + 1.
    EXPECT_EQ(table.back().key, int32_t(makeOSType("rbyp")));
    EXPECT_EQ(process->bypassControlIndex(), n + 1);
    EXPECT_EQ(process->GetMasterBypassControl(), n + 1);
    EXPECT_TRUE(process->ownBypass());
    const Nubra::ParameterProperty& bypass = process->bypassProperty();
    EXPECT_STREQ(bypass.getId(), "bypass");
    EXPECT_STREQ(bypass.getShortName(), "BYPASS");
    EXPECT_STREQ(bypass.getName(), "");
    EXPECT_EQ(bypass.getUnitCode(), 8);
    EXPECT_FLOAT_EQ(bypass.getMin(), 0.0f);
    EXPECT_FLOAT_EQ(bypass.getMax(), 1.0f);
    EXPECT_FLOAT_EQ(bypass.getDefault(), 0.0f);
    EXPECT_EQ(process->GetControl(n + 1)->GetID(), makeOSType("rbyp"));
    EXPECT_EQ(process->controlTableSize(), n + 1);
}

TEST_F(RtasProcessTest, AnInstanceBypassInAnyCaseIsTheMasterBypass) {
    // Inserted at index 2, the row becomes control 3. As the instance now has a bypass, nothing is
    // appended and the control count equals the parameter count.
    WrapperTest::setup().rows.insert(WrapperTest::setup().rows.begin() + 2, ParameterRow{"KByPass", 0, 1, 0, 8});
    make();
    EXPECT_EQ(process->GetNumControls(), instance->getNumParameters());
    EXPECT_EQ(process->bypassControlIndex(), 3);
    EXPECT_FALSE(process->ownBypass());
    EXPECT_EQ(process->instanceBypass(), instance->parameter(2));
}

TEST_F(RtasProcessTest, AHostIndexWithoutParameterMakesNoControl) {
    // Control numbers stay contiguous when a host index is skipped: indices 0, 2 and 3 become
    // controls 1, 2 and 3, and the own bypass becomes 4. From the gap on, control number minus one
    // is no longer the host index, so code has to go through the table to get from one to the
    // other.
    WrapperTest::setup().missing = {1};
    make();
    const auto& table = process->controlTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].key, 0);
    EXPECT_EQ(table[1].key, 2);
    EXPECT_EQ(table[1].controlNumber, 2);
    EXPECT_EQ(table[2].key, 3);
    EXPECT_EQ(table[2].controlNumber, 3);
    EXPECT_EQ(process->bypassControlIndex(), 4);
}

TEST_F(RtasProcessTest, OnlyAPositiveValueOnTheBypassControlBypasses) {
    make();
    const int32_t bypass = process->bypassControlIndex();
    // Controls span the whole int32 range, so the middle lies at 0. The comparison is strict: 0
    // itself leaves the bypass off and 1 turns it on. In the same way 0.5001 maps to a small
    // positive number and 0.4999 to a negative one.
    struct Case {
        int32_t value;
        bool bypassed;
    } cases[] = {{0, false},
                 {-5, false},
                 {INT32_MIN, false},
                 {1, true},
                 {RtasControlMapping::normalizedToControl(0.5001), true},
                 {RtasControlMapping::normalizedToControl(0.4999), false}};
    for (const Case& c : cases) {
        process->SetControlValue(bypass, c.value);
        EXPECT_EQ(process->bypassed(), c.bypassed) << c.value;
        EXPECT_EQ(process->IsLibraryBypassed(), c.bypassed) << c.value;
    }
}

TEST_F(RtasProcessTest, AGestureTouchesTheControlAndSendsEveryChangeUntilItEnds) {
    make();
    // beginEdit() takes the host index, while the touch recorded by the host carries the control
    // number, hence 1 here and 2 on the next line.
    EXPECT_EQ(process->beginEdit(1), 1);
    EXPECT_EQ(process->hostTouches(), std::vector<int32_t>{2});
    EXPECT_TRUE(process->controlTable()[1].touched);
    // While the control is touched, a normalized change made on the instance's side travels to the
    // host: 1.0 arrives as INT32_MAX and 0.0 as INT32_MIN.
    instance->parameter(1)->setNormalizedValueAll(1.0f);
    EXPECT_EQ(process->GetControlValue(2), INT32_MAX);
    EXPECT_FLOAT_EQ(instance->parameter(1)->getValue(), 24.0f) << "the gesture's value is not fed back";
    instance->parameter(1)->setNormalizedValueAll(0.0f);
    EXPECT_EQ(process->GetControlValue(2), INT32_MIN);
    EXPECT_EQ(process->endEdit(1), 1);
    EXPECT_EQ(process->hostReleases(), std::vector<int32_t>{2});
    EXPECT_FALSE(process->controlTable()[1].touched);
    // After endEdit() the parameter goes to its maximum, yet the control must keep the INT32_MIN
    // it got from the last change inside the gesture.
    instance->parameter(1)->setNormalizedValueAll(1.0f);
    EXPECT_EQ(process->GetControlValue(2), INT32_MIN) << "an untouched control's changes are not sent";
}

TEST_F(RtasProcessTest, AGestureOnAHostIndexWithoutControlDoesNothing) {
    WrapperTest::setup().missing = {1};
    make();
    // The return value is 1 even when nothing happens, so it does not tell whether a control was
    // touched. The three calls cover a gap in the table, an index past its end and a negative one.
    EXPECT_EQ(process->beginEdit(1), 1);
    EXPECT_EQ(process->beginEdit(99), 1);
    EXPECT_EQ(process->endEdit(-1), 1);
    EXPECT_TRUE(process->hostTouches().empty());
    EXPECT_TRUE(process->hostReleases().empty());
}

TEST_F(RtasProcessTest, HostAutomationReachesTheParameter) {
    make();
    // The opposite direction of a gesture: the top of the control range gives the parameter's
    // maximum, 2.0.
    process->SetControlValue(1, INT32_MAX);
    EXPECT_FLOAT_EQ(instance->parameter(0)->getValue(), 2.0f);
    // Control 4 is parameter 3. The value 0 is the middle of the int32 range and so lands at 50,
    // but the range has no exact centre, which is why a small tolerance is allowed.
    process->SetControlValue(4, 0);
    EXPECT_NEAR(instance->parameter(3)->getValue(), 50.0f, 1e-3f);
}

TEST_F(RtasProcessTest, AnswersTheInstanceAsAnRtasHost) {
    make();
    // 10 is the tempo reported when the transport supplies none, the same default that
    // readTransport() falls back to.
    EXPECT_FLOAT_EQ(process->getTempo(), 10.0f);
    EXPECT_EQ(process->getWrapperKind(), 3);
    EXPECT_STREQ(instance->getWrapperName(), "RTAS");
    // The buffer is filled beforehand to show that a refusal, returned as false, leaves the
    // caller's text as it was.
    char text[8] = "keep";
    EXPECT_FALSE(process->getHostProductString(text));
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(process->getHostVendorVersion(), -1);
    RtasHostEngine::current().tickCount = 1234;
    EXPECT_EQ(process->RefreshTickCount(), 1234u);
    // The process's own count is compared with its earlier value, while the group's count is
    // expected to be exactly 1: one idle() on the process also idles the group once.
    const int32_t idles = process->processIdles();
    process->idle();
    EXPECT_EQ(process->processIdles(), idles + 1);
    EXPECT_EQ(host->group()->idles(), 1);
}

TEST_F(RtasProcessTest, RegistersItsChunkAndTakesTheHostsRate) {
    make(2, 2, 96000.0);
    ASSERT_EQ(process->chunkDefinitions().size(), 1u);
    EXPECT_EQ(process->chunkDefinitions()[0].id, makeOSType("tAUD"));
    EXPECT_EQ(process->chunkDefinitions()[0].name, "NubraOSChunk");
    EXPECT_EQ(process->chunkDefinitions()[0].flags, -152);
    EXPECT_FLOAT_EQ(instance->getSampleRate(), 96000.0f);
}

TEST_F(RtasProcessTest, TheChunkIsTheStateAfterTheHeaderAndRoundTripsByteForByte) {
    // resize() keeps the rows already set up and fills the rest up to 249 with the same row.
    WrapperTest::setup().rows.resize(249, ParameterRow{"kFill", 0, 1, 0.5f, 1}); // a 1000-byte state
    make();
    int32_t size = 0;
    ASSERT_EQ(process->GetChunkSize(kNubraRtasChunkID, &size), kRtasNoError);
    EXPECT_EQ(size, 1056);
    // Four bytes more than the chunk needs, all preset to 0xEE, so that a write past the end shows
    // up at index 1056.
    std::vector<uint8_t> record(size_t(size) + 4, 0xEE);
    auto* chunk = reinterpret_cast<RtasChunkRecord*>(record.data());
    // The caller states the room it has in fSize before the read. GetChunk() refuses a record
    // whose fSize is below the size it reported.
    chunk->fSize = size;
    ASSERT_EQ(process->GetChunk(kNubraRtasChunkID, chunk), kRtasNoError);
    EXPECT_EQ(chunk->fSize, 1056);
    const void* state = nullptr;
    ASSERT_EQ(instance->getState(&state), 1000);
    EXPECT_EQ(std::memcmp(record.data() + 56, state, 1000), 0);
    EXPECT_EQ(record[4], 0xEE) << "the library's header is left alone";
    EXPECT_EQ(record[1056], 0xEE);

    // Changed after the first read, so the value can reach the second instance only if saveChunk()
    // picks up the current state and not the one read above.
    instance->parameter(7)->setValue(0.125f);
    const std::vector<uint8_t> saved = host->saveChunk(kNubraRtasChunkID);
    CRtasTestHost second;
    ASSERT_TRUE(second.createProcess());
    ASSERT_EQ(second.restoreChunk(kNubraRtasChunkID, saved), kRtasNoError);
    EXPECT_EQ(second.saveChunk(kNubraRtasChunkID), saved);
    // last() now gives the instance created for the second host, while the fixture's instance
    // pointer still refers to the first.
    EXPECT_FLOAT_EQ(WrapperTest::CTestInstance::last()->parameter(7)->getValue(), 0.125f);
}

TEST_F(RtasProcessTest, ASecondReadWithoutANewQueryGivesTheSameStateNotAnEmptyOne) {
    make();
    int32_t size = 0;
    ASSERT_EQ(process->GetChunkSize(kNubraRtasChunkID, &size), kRtasNoError);
    std::vector<uint8_t> first(static_cast<size_t>(size)), second(static_cast<size_t>(size));
    reinterpret_cast<RtasChunkRecord*>(first.data())->fSize = size;
    reinterpret_cast<RtasChunkRecord*>(second.data())->fSize = size;
    ASSERT_EQ(process->GetChunk(kNubraRtasChunkID, reinterpret_cast<RtasChunkRecord*>(first.data())), kRtasNoError);
    // The state changes and is fetched afresh between the two reads, yet the second read must
    // return the bytes of the first. What a read delivers is fixed by the size query, so the size
    // given to the host and the data that follow cannot drift apart.
    instance->parameter(0)->setValue(0.0f);
    const void* fresh = nullptr;
    instance->getState(&fresh);
    ASSERT_EQ(process->GetChunk(kNubraRtasChunkID, reinterpret_cast<RtasChunkRecord*>(second.data())), kRtasNoError);
    EXPECT_EQ(first, second);
    EXPECT_EQ(reinterpret_cast<RtasChunkRecord*>(second.data())->fSize, size);
}

TEST_F(RtasProcessTest, AReadWithoutAQueryOrIntoTooSmallARecordWritesNothing) {
    make();
    // 256 bytes leave room for the header and more, so the first refusal comes from the missing
    // size query and not from a lack of space.
    std::vector<uint8_t> record(256, 0xEE);
    auto* chunk = reinterpret_cast<RtasChunkRecord*>(record.data());
    chunk->fSize = 256;
    EXPECT_EQ(process->GetChunk(kNubraRtasChunkID, chunk), kRtasErrorChunkUnavailable);
    EXPECT_EQ(chunk->fSize, 256);
    EXPECT_EQ(record[56], 0xEE);
    int32_t size = 0;
    process->GetChunkSize(kNubraRtasChunkID, &size);
    // One byte short is enough to be refused. The error differs from the one for a missing query,
    // and the first state byte, at offset 56, stays untouched.
    chunk->fSize = size - 1;
    EXPECT_EQ(process->GetChunk(kNubraRtasChunkID, chunk), kRtasErrorBadChunk);
    EXPECT_EQ(record[56], 0xEE);
}

TEST_F(RtasProcessTest, AWrittenChunkOfOnlyAHeaderIsAnEmptyStateAndAShorterOneIsIgnored) {
    make();
    // The state length is the size field minus the 56-byte header: 57 gives 1 byte and 56 gives an
    // empty state that is still handed over. Anything below 56 has to be caught before the
    // subtraction, since INT32_MIN - 56 does not fit in an int32.
    struct Case {
        int32_t sizeField;
        bool reaches;
        size_t stateSize;
    } cases[] = {{56, true, 0}, {57, true, 1}, {55, false, 0}, {0, false, 0}, {-100, false, 0}, {INT32_MIN, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeField);
        instance->statesSet.clear();
        // The result is the same whether or not the chunk is used, so statesSet, cleared for each
        // case, is what tells them apart.
        EXPECT_EQ(host->restoreRecord(kNubraRtasChunkID, c.sizeField, {7}), kRtasNoError);
        ASSERT_EQ(instance->statesSet.size(), c.reaches ? 1u : 0u);
        if (c.reaches) {
            EXPECT_EQ(instance->statesSet[0].size(), c.stateSize);
        }
    }
}

TEST_F(RtasProcessTest, TheLibrarysOwnChunksNeverReachTheInstance) {
    make();
    process->SetControlValue(1, 12345);
    for (OSType id : {kRtasControlsChunkID, kRtasMidiChunkID}) {
        // Starts at -1 so that the check below passes only if saveChunk() really stores a result.
        int32_t result = -1;
        const std::vector<uint8_t> data = host->saveChunk(id, &result);
        EXPECT_EQ(result, kRtasNoError);
        EXPECT_EQ(host->restoreChunk(id, data), kRtasNoError);
    }
    // Both ids were saved and restored without error, but no state was handed to the instance on
    // the way.
    EXPECT_TRUE(instance->statesSet.empty());
    process->SetControlValue(1, 0);
    host->restoreChunk(kRtasControlsChunkID, host->saveChunk(kRtasControlsChunkID));
    EXPECT_EQ(process->GetControlValue(1), 0);
}

TEST_F(RtasProcessTest, WithoutAnInstanceOnlyTheBypassControlExistsAndChunksAreDropped) {
    // The creator has to be replaced before make(), which is where the instance would be created.
    Nubra::registerInstanceCreator(&WrapperTest::createNoInstance);
    make();
    EXPECT_EQ(process->GetNumControls(), 1);
    EXPECT_EQ(process->bypassControlIndex(), 1);
    int32_t size = -1;
    EXPECT_EQ(process->GetChunkSize(kNubraRtasChunkID, &size), kRtasNoError);
    // Without an instance the chunk is just its header: 56 bytes and an empty state.
    EXPECT_EQ(size, 56);
    EXPECT_EQ(host->restoreChunk(kNubraRtasChunkID, {1, 2, 3}), kRtasNoError);
    host->render(64);
    for (const auto& channel : host->outputs)
        EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f) << "silence without an instance";
    // The bypass state is kept by the process itself, so the control works with no instance behind
    // it.
    process->SetControlValue(1, INT32_MAX);
    EXPECT_TRUE(process->bypassed());
}

TEST_F(RtasProcessTest, ReadsTheTransportOrItsDefaults) {
    // Positions follow from 48000 samples a second. At 120 beats a minute a quarter note lasts
    // 24000 samples, so 30000 is 1.25 quarters and the next beat, at 48000, is 18000 away. At the
    // default tempo of 10 it lasts 288000, which leaves 240000 from position 48000. When the
    // transport is not playing, samplesToBeat is -1.
    struct Case {
        RtasHostEngine::Transport transport;
        int32_t midiInit;
        float tempo;
        int32_t numerator, denominator;
        bool playing;
        double position, quarters;
        int32_t toBeat;
    } cases[] = {
        // No transport at all: the MIDI side did not open.
        {{}, 1, 10.0f, 4, 2, false, 0.0, 0.0, -1},
        {{true, true, true, true, 120.0, 3, 4, true, 30000}, 0, 120.0f, 3, 4, true, 30000.0, 1.25, 18000},
        {{false, false, false, false, 120.0, 3, 4, true, 30000}, 0, 10.0f, 4, 2, false, 0.0, 0.0, -1},
        // A tempo of 0 or below is no tempo: the default, never a division by zero.
        {{true, true, true, true, 0.0, 4, 4, true, 48000}, 0, 10.0f, 4, 4, true, 48000.0, 48000.0 / 288000.0, 240000},
        {{true, true, true, true, -60.0, 4, 4, false, 100}, 0, 10.0f, 4, 4, false, 100.0, 100.0 / 288000.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        // Both settings go in before make(), because a failed MIDI set-up during it decides
        // whether there is a transport to ask at all.
        RtasHostEngine::current().transport = c.transport;
        RtasHostEngine::current().midiInitResult = c.midiInit;
        make();
        ProcessData data;
        process->readTransport(data);
        EXPECT_FLOAT_EQ(data.tempo, c.tempo);
        EXPECT_EQ(data.timeSigNumerator, c.numerator);
        EXPECT_EQ(data.timeSigDenominator, c.denominator);
        EXPECT_EQ(data.playing, c.playing);
        EXPECT_DOUBLE_EQ(data.samplePosition, c.position);
        EXPECT_NEAR(data.quarterNotePosition, c.quarters, 1e-12);
        EXPECT_EQ(data.samplesToBeat, c.toBeat);
    }
}

TEST_F(RtasProcessTest, GathersThePacketsOfTheBlockInOrder) {
    make();
    std::vector<MidiEventRecord> events;
    // With nothing delivered, gathering must leave the vector empty.
    process->gatherMidiEvents(events);
    EXPECT_TRUE(events.empty());
    process->DeliverMIDI({CRtasTestHost::packet(3, 0x90, 60, 100), CRtasTestHost::packet(9, 0xB1, 7, 64),
                          CRtasTestHost::packet(40, 0x80, 60, 0)});
    process->gatherMidiEvents(events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].sampleOffset, 3);
    EXPECT_EQ(events[1].sampleOffset, 9);
    // The status byte keeps its channel in the low four bits: 0xB1 is a controller message on the
    // second channel.
    EXPECT_EQ(events[1].status, 0xB1);
    EXPECT_EQ(events[1].data1, 7);
    EXPECT_EQ(events[1].data2, 64);
    EXPECT_EQ(events[2].status, 0x80);
    // Gathering fills in the offset and the raw MIDI bytes; note and type stay 0, even for the
    // note-on packet.
    EXPECT_EQ(events[0].note, 0);
    EXPECT_EQ(events[0].type, 0);
}

TEST_F(RtasProcessTest, AnInstrumentListensOnEveryChannelOfANodeNamedAfterItsType) {
    make();
    CEffectMIDIRTASBufferedNode* node = process->attachedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "JTV Corvane");
    // One bit for each of the 16 MIDI channels.
    EXPECT_EQ(node->GetChannelMask(), 0xFFFFu);
}

} // namespace
