// SPDX-License-Identifier: GPL-3.0-or-later
// The translations beside the effect: host events into raw MIDI records, the host's time info
// into the block's transport, and a block into the instance's slices.
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "wrappers/vst2/vst2_events.h"
#include "wrappers/vst2/vst2_slices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two lists go into one vector, so the result shows both that a later call appends behind the
// earlier records and that order is kept. Of the five entries, the sysex event and the null
// pointer leave no record, which makes three.
TEST(Vst2EventsTest, KeepsMidiEventsOfSeveralListsInOrderAndDropsTheRest) {
    VstMidiEvent on = CVst2TestHost::midi(5, 0x93, 60, 127);
    VstMidiSysexEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof(sysex);
    VstMidiEvent cc = CVst2TestHost::midi(7, 0xB0, 123, 0);
    VstMidiEvent off = CVst2TestHost::midi(9, 0x83, 60, 0x40);

    // Stands in for VstEvents through the casts below, with room for three pointers. Its fields
    // must keep the order and types of VstEvents, or the callee would read the count and pointers
    // from the wrong place.
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[3];
    } first{3,
            0,
            {reinterpret_cast<VstEvent*>(&on), reinterpret_cast<VstEvent*>(&sysex), reinterpret_cast<VstEvent*>(&cc)}};
    // The null entry comes first, so the note-off behind it is found only if a null is skipped
    // rather than taken as the end of the list.
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[2];
    } second{2, 0, {nullptr, reinterpret_cast<VstEvent*>(&off)}};

    std::vector<MidiEventRecord> list;
    constexpr size_t kRoomy = 16;
    appendVstMidiEvents(reinterpret_cast<const VstEvents*>(&first), list, kRoomy);
    appendVstMidiEvents(reinterpret_cast<const VstEvents*>(&second), list, kRoomy);
    // A null list is accepted and adds nothing; the size check below would catch an extra record.
    appendVstMidiEvents(nullptr, list, kRoomy);

    struct Expected {
        int32_t offset;
        uint8_t status, data1, data2;
        int32_t type;
        float velocity;
    };
    // The type is the status without its channel nibble, so 0x93 gives 0x90. Velocity is data2 /
    // 127 for the note-on and note-off, but stays 0 for the controller.
    const Expected expected[] = {
        {5, 0x93, 60, 127, 0x90, 1.0f},
        {7, 0xB0, 123, 0, 0xB0, 0.0f},
        {9, 0x83, 60, 0x40, 0x80, 64.0f / 127.0f},
    };
    // Must stop the test on a mismatch, because the loop runs to the list's size and indexes the
    // expected array with it.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        const MidiEventRecord& r = list[i];
        EXPECT_EQ(r.sampleOffset, expected[i].offset) << i;
        EXPECT_EQ(r.status, expected[i].status) << i;
        EXPECT_EQ(r.data1, expected[i].data1) << i;
        EXPECT_EQ(r.data2, expected[i].data2) << i;
        EXPECT_EQ(r.type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(r.velocity, expected[i].velocity) << i;
        EXPECT_EQ(r.note, 0) << "left for the instance to decode";
        EXPECT_EQ(r.channel, 0);
    }

    // A full list keeps the earliest events and takes no more.
    std::vector<MidiEventRecord> full;
    // The limit counts records kept, not entries read: the sysex event between the two takes no
    // room, so the events at 5 and 7 both fit. The second call then finds the list full and the
    // note-off at 9 is left out.
    appendVstMidiEvents(reinterpret_cast<const VstEvents*>(&first), full, 2);
    appendVstMidiEvents(reinterpret_cast<const VstEvents*>(&second), full, 2);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0].sampleOffset, 5);
    EXPECT_EQ(full[1].sampleOffset, 7);
}

TEST(Vst2SlicesTest, ASliceOfNoSamplesRunsOneSampleAtATimeRatherThanNever) {
    Nubra::NubraOS instance(nullptr);
    // The same two buffers are passed twice to the block, so it is processed in place; each must
    // hold at least its 4 samples.
    std::vector<float> channels[2] = {std::vector<float>(4), std::vector<float>(4)};
    float* pointers[2] = {channels[0].data(), channels[1].data()};
    ProcessData data(pointers, 1, pointers, 1, 4);
    // With a slice size of 0 the position would never advance through the 4 samples; a smallest
    // step of one sample lets the call end.
    EXPECT_EQ(processInSlices(instance, data, 4, 0, 48000.0), 4);
}

TEST(Vst2TransportTest, TakesPositionsTempoAndFlagsFromTheTimeInfo) {
    struct Case {
        int32_t flags;
        bool changed, playing, cycle, recording, writing, reading;
    };
    // Only the last case sets kVstTempoValid, yet position and tempo are expected in all four, so
    // they are taken whatever the flags say.
    const Case cases[] = {
        {0, false, false, false, false, false, false},
        {kVstTransportChanged, true, false, false, false, false, false},
        {kVstTransportPlaying | kVstTransportCycleActive, false, true, true, false, false, false},
        {kVstTransportRecording | kVstAutomationWriting | kVstAutomationReading | kVstTempoValid, false, false, false,
         true, true, true},
    };
    for (const Case& c : cases) {
        VstTimeInfo info{};
        info.samplePos = 1000.0;
        info.ppqPos = 2.5;
        info.barStartPos = 2.0;
        info.tempo = 120.0;
        info.timeSigNumerator = 3;
        info.timeSigDenominator = 4;
        info.flags = c.flags;
        // A fresh block for each case, so no flag set by an earlier one can carry over.
        ProcessData data;
        setTransportFromTimeInfo(data, info, 48000.0);
        EXPECT_EQ(data.samplePosition, 1000.0);
        EXPECT_EQ(data.quarterNotePosition, 2.5);
        EXPECT_EQ(data.barStart, 2.0);
        EXPECT_EQ(data.tempo, 120.0f);
        // At 120 beats per minute and 48000 Hz a beat is 48000 * 60 / 120 = 24000 samples; from
        // 2.5 to beat 3 is half of that.
        EXPECT_EQ(data.samplesToBeat, 12000) << "half a beat to go at 24000 samples per beat";
        EXPECT_EQ(data.timeSigNumerator, 0) << "the time signature is not passed on";
        EXPECT_EQ(data.transportChanged, c.changed) << c.flags;
        EXPECT_EQ(data.playing, c.playing) << c.flags;
        EXPECT_EQ(data.cycleActive, c.cycle) << c.flags;
        EXPECT_EQ(data.recording, c.recording) << c.flags;
        EXPECT_EQ(data.automationWriting, c.writing) << c.flags;
        EXPECT_EQ(data.automationReading, c.reading) << c.flags;
    }
}

} // namespace
