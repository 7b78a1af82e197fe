// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_midi_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Steinberg::Vst;

// Checks how VST3 controller values and events become MIDI records, and how a note-on record
// decodes again. Channel, controller number and normalised value go through
// makeControllerEventRecord, while note and data events go through makeMidiEventRecord, whose
// result says whether a record was made. The velocity test passes its record on to
// decodeMidiEvents, so rounding and decoding are checked together. The tests share no state, but
// the raw-record test reuses one record, so leftovers of an earlier event would show.
TEST(Vst3MidiEvents, ControllerParametersBecomeMidiBytes) {
    struct Case {
        int32_t channel;
        int32_t controller;
        double value;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    };
    // Values scale to the top step and round: 0.5 * 127 = 63.5 gives 64. Controller 129 is the
    // 14-bit pitch bend with its low seven bits in data1: 0.5 * 16383 = 8191.5 gives 8192 = 64 *
    // 128 + 0, hence 0x00 and 0x40.
    const Case cases[] = {
        {0, 7, 1.0, 0xB0, 7, 127},       {15, 1, 0.5, 0xBF, 1, 64},       {3, 127, 0.0, 0xB3, 127, 0},
        {0, 129, 0.5, 0xE0, 0x00, 0x40}, {2, 129, 1.0, 0xE2, 0x7F, 0x7F}, {1, 129, 0.0, 0xE1, 0, 0},
        {4, 128, 0.7, 0x00, 0, 0}, // channel aftertouch: no MIDI bytes, ignored by the instance
    };
    for (const Case& c : cases) {
        const MidiEventRecord r = Nubra::makeControllerEventRecord(c.channel, c.controller, c.value, 17);
        EXPECT_EQ(r.sampleOffset, 17);
        EXPECT_EQ(r.status, c.status) << c.controller << " on " << c.channel;
        EXPECT_EQ(r.data1, c.data1) << c.controller << " on " << c.channel;
        EXPECT_EQ(r.data2, c.data2) << c.controller << " on " << c.channel;
        EXPECT_EQ(r.channel, c.channel);
    }
}

// A host's normalised value need not be an exact step: anything within less than half a step of
// one is that step.
TEST(Vst3MidiEvents, ControllerAndBendValuesGoToTheNearestStep) {
    for (const double nudge : {-0.45, 0.0, 0.45}) {
        for (int32_t step = 0; step <= 127; ++step) {
            // The outermost values leave the range 0 to 1: step 0 with -0.45 lies just below 0,
            // and step 127 with 0.45 is 127.45 / 127, about 1.0035. Both must still give the end
            // step.
            const double value = (step + nudge) / 127.0;
            const MidiEventRecord r = Nubra::makeControllerEventRecord(0, 74, value, 0);
            ASSERT_EQ(r.data2, step) << "nudge " << nudge;
        }
        for (int32_t bend = 0; bend <= 16383; ++bend) {
            const MidiEventRecord r = Nubra::makeControllerEventRecord(0, 129, (bend + nudge) / 16383.0, 0);
            ASSERT_EQ(r.data1 + 128 * r.data2, bend) << "nudge " << nudge;
        }
    }
}

TEST(Vst3MidiEvents, NotesAndDataEventsBecomeRawRecords) {
    Event on{};
    on.sampleOffset = 5;
    on.type = Event::kNoteOnEvent;
    on.noteOn = {9, 60, 0.0f, 1.0f, 0, -1};
    MidiEventRecord r;
    ASSERT_TRUE(Nubra::makeMidiEventRecord(on, r));
    EXPECT_EQ(r.sampleOffset, 5);
    EXPECT_EQ(r.status, 0x99);
    EXPECT_EQ(r.data1, 60);
    EXPECT_EQ(r.data2, 127);
    EXPECT_EQ(r.note, 60);
    EXPECT_EQ(r.type, 0x90);
    EXPECT_EQ(r.channel, 9);

    Event off{};
    off.type = Event::kNoteOffEvent;
    // The release velocity of 0.5 is not carried over: data2 and velocity must come out as 0,
    // although r still holds data2 = 127 from the note-on.
    off.noteOff = {2, 61, 0.5f, -1, 0.0f};
    ASSERT_TRUE(Nubra::makeMidiEventRecord(off, r));
    EXPECT_EQ(r.status, 0x82);
    EXPECT_EQ(r.data1, 61);
    EXPECT_EQ(r.data2, 0);
    EXPECT_EQ(r.velocity, 0.0f);

    const uint8_t bytes[] = {0xB4, 64, 127, 0x11, 0x22};
    Event data{};
    data.type = Event::kDataEvent;
    data.data = {sizeof(bytes), DataEvent::kMidiSysEx, bytes};
    ASSERT_TRUE(Nubra::makeMidiEventRecord(data, r));
    EXPECT_EQ(r.status, 0xB4);
    EXPECT_EQ(r.data1, 64);
    EXPECT_EQ(r.data2, 127);
    EXPECT_EQ(r.data3, 0x11) << "only the first four bytes";
    EXPECT_EQ(r.type, 0xB0);

    const uint8_t shortBytes[] = {0xC1};
    data.data = {1, DataEvent::kMidiSysEx, shortBytes};
    ASSERT_TRUE(Nubra::makeMidiEventRecord(data, r));
    EXPECT_EQ(r.status, 0xC1);
    // r held 64 here from the previous event, so the conversion has to clear the bytes that a
    // short event does not supply.
    EXPECT_EQ(r.data1, 0) << "nothing read past the event's bytes";

    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    EXPECT_FALSE(Nubra::makeMidiEventRecord(pressure, r));
    data.data = {4, DataEvent::kMidiSysEx, nullptr};
    EXPECT_FALSE(Nubra::makeMidiEventRecord(data, r));
}

TEST(Vst3MidiEvents, NoteOnVelocityRoundsToTheNearestStepAndNeverTurnsIntoANoteOff) {
    // Each step as the host sends it, and a little to either side of it: the step is kept, and
    // the decoded note is a note-on of exactly that velocity.
    const float nudges[] = {0.0f, -0.49f, 0.49f};
    for (int32_t step = 1; step <= 127; ++step) {
        for (float nudge : nudges) {
            // 127.49 / 127 would pass full velocity, so it is capped at 1.0, which is still step
            // 127. At the other end 0.51 / 127 is nearest to step 1.
            const float velocity = std::min(1.0f, (static_cast<float>(step) + nudge) / 127.0f);
            Event on{};
            on.type = Event::kNoteOnEvent;
            on.noteOn = {0, 60, 0.0f, velocity, 0, -1};
            std::vector<MidiEventRecord> records(1);
            ASSERT_TRUE(Nubra::makeMidiEventRecord(on, records[0]));
            EXPECT_EQ(records[0].data2, step) << "velocity " << velocity;
            Nubra::decodeMidiEvents(records);
            EXPECT_EQ(records[0].type, Nubra::kMidiNoteOn) << "velocity " << velocity;
            EXPECT_FLOAT_EQ(records[0].velocity, static_cast<float>(step) / 127.0f);
        }
    }

    struct Case {
        float velocity;
        uint8_t data2;
    };
    // Plain rounding would turn 0.003 * 127 = 0.381 into 0, which MIDI reads as a note-off, so
    // positive velocities are held at 1 or more. Values outside the range go to its nearer end,
    // and NaN counts as 0.
    const Case edges[] = {
        {1e-6f, 1}, {0.003f, 1}, // far below one step, still a note
        {0.0f, 0},               // the one velocity that means a note-off
        {-0.5f, 0}, {1.5f, 127}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : edges) {
        Event on{};
        on.type = Event::kNoteOnEvent;
        on.noteOn = {0, 60, 0.0f, c.velocity, 0, -1};
        MidiEventRecord r;
        ASSERT_TRUE(Nubra::makeMidiEventRecord(on, r));
        EXPECT_EQ(r.data2, c.data2) << "velocity " << c.velocity;
    }
}
