// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/deferred_midi_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets the decoded type and note directly, so the queue can be tested without parsing raw MIDI
// bytes.
MidiEventRecord event(int32_t type, int32_t note, int32_t offset = 17) {
    MidiEventRecord e;
    e.type = type;
    e.note = note;
    e.sampleOffset = offset;
    return e;
}

TEST(DeferredMidiQueue, HandsEventsBackInOrderAtTheBlockStart) {
    CDeferredMidiQueue queue;
    for (int32_t note = 1; note <= 3; ++note) {
        // The offsets go in as 10, 20 and 30, so the zeros checked below can only come from the
        // queue. Note 2 is the one note-off, which shows that types keep their place in the order.
        ASSERT_TRUE(queue.push(event(note == 2 ? Nubra::kMidiNoteOff : Nubra::kMidiNoteOn, note, 10 * note)));
    }
    std::vector<MidiEventRecord> routed;
    queue.drain([&](const MidiEventRecord& e) { routed.push_back(e); });
    ASSERT_EQ(routed.size(), 3u);
    for (int32_t note = 1; note <= 3; ++note) {
        EXPECT_EQ(routed[static_cast<size_t>(note - 1)].note, note);
        EXPECT_EQ(routed[static_cast<size_t>(note - 1)].sampleOffset, 0) << "their own block has gone by";
    }
    EXPECT_EQ(routed[1].type, Nubra::kMidiNoteOff);
    EXPECT_TRUE(queue.empty());
}

TEST(DeferredMidiQueue, KeepsItsLastPlacesForTheEventsThatEndNotes) {
    // Places that any event may take; the rest of the capacity is left to note-off, all notes off
    // and all sound off.
    constexpr int32_t kOpen = CDeferredMidiQueue::kCapacity - CDeferredMidiQueue::kEndingReserve;
    struct Case {
        const char* what;
        int32_t noteOns; // pushed first
        int32_t endings; // then these note-offs
        int32_t last;    // then one event of this type
        bool lastKept;
        uint32_t dropped; // in all
    };
    // In the second row kOpen + 40 note-ons fill the open places and lose 40; the note-off then
    // takes a reserved place, so the count stays at 40.
    const Case cases[] = {
        {"a note-on finds the open places full", kOpen, 0, Nubra::kMidiNoteOn, false, 1},
        {"a note-off after a burst of note-ons", kOpen + 40, 0, Nubra::kMidiNoteOff, true, 40},
        {"all notes off after a burst of note-ons", kOpen + 1, 0, Nubra::kMidiAllNotesOff, true, 1},
        {"all sound off after a burst of note-ons", kOpen, 0, Nubra::kMidiAllSoundOff, true, 0},
        {"a note-off when every place is taken", kOpen, CDeferredMidiQueue::kEndingReserve, Nubra::kMidiNoteOff, false,
         1},
    };
    for (const Case& c : cases) {
        CDeferredMidiQueue queue;
        for (int32_t i = 0; i < c.noteOns; ++i) {
            queue.push(event(Nubra::kMidiNoteOn, 60));
        }
        for (int32_t i = 0; i < c.endings; ++i) {
            queue.push(event(Nubra::kMidiNoteOff, 60));
        }
        EXPECT_EQ(queue.push(event(c.last, 61)), c.lastKept) << c.what;
        EXPECT_EQ(queue.droppedCount(), c.dropped) << c.what;
        // Each drained event overwrites the one before, so this ends as the last in the queue. The
        // final event alone carries note 61; if it was refused, a 60 is left here.
        MidiEventRecord newest;
        queue.drain([&](const MidiEventRecord& e) { newest = e; });
        EXPECT_EQ(newest.note == 61, c.lastKept) << c.what << ": a kept event comes last";
    }
}

} // namespace
