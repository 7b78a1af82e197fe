// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/midi_router.h"

#include "instrument/midi_learn/midi_cc_link_table.h"
#include "instrument/sampler/instrument_parameters.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Remembers what reached it.
class FakePad : public IRoutedPad {
public:
    // Drum-kit mode overrides the pad's own channel and reports channel 0, so a drum-kit pad with
    // channel 5 answers to channel 0 and no longer to 5.
    int32_t getCurrentMidiChannel() const override { return drumKitMode ? 0 : channel; }
    void noteOn(int32_t note, float, int32_t offset) override {
        lastNote = note;
        lastOffset = offset;
        ++noteOns;
    }
    void noteOff(int32_t note, int32_t) override {
        lastNote = note;
        ++noteOffs;
    }
    // Shares lastValue with setPitchBend, so a test that sends both kinds of event sees just the
    // later value; the separate counters tell which call came.
    void setMidiController(int32_t number, float value) override {
        lastController = number;
        lastValue = value;
        ++controllers;
    }
    void setPitchBend(float value) override {
        lastValue = value;
        ++bends;
    }
    void forwardMidiToTambra(const MidiEventRecord&) override { ++forwarded; }
    void stopAllNotes() override { ++stops; }
    void reset() override { ++resets; }
    void processEffectMidi(const MidiEventRecord&) override { ++effectEvents; }

    int32_t channel = 0;
    bool drumKitMode = false;
    // The counters start at zero and only grow, so a test that routes several events to one rig
    // has to expect running sums.
    int noteOns = 0, noteOffs = 0, controllers = 0, bends = 0, forwarded = 0, stops = 0, resets = 0, effectEvents = 0;
    // -1 marks "nothing arrived yet": the notes, offsets and controllers these tests send are zero
    // or more.
    int32_t lastNote = -1, lastOffset = -1, lastController = -1;
    float lastValue = -1.0f;
};

class Owner : public IMidiLearnOwner {
public:
    int32_t getPadCount() const override { return kMaxPadCount; }
    // Leaves the value as it is, so a learned parameter's value isn't altered on the owner's side.
    void constrainMarkerValue(int32_t, int32_t, float&) override {}
};

class Editor : public IMidiRouteListener {
public:
    // One callback serves two kinds of notice, told apart by the event pointer: non-null counts as
    // the monitored event, null as a pad notice. The tests expect one of each for a routed note.
    void onMidiEvent(const MidiEventRecord* event, int32_t, int32_t note, bool on) override {
        (event != nullptr ? monitored : padNotices) += 1;
        lastNote = note;
        lastOn = on;
    }
    void onMidiController(int32_t number, float) override { learnedController = number; }
    int monitored = 0, padNotices = 0;
    int32_t lastNote = -1, learnedController = -1;
    bool lastOn = false;
};

// Sixteen pads on channels 0..15, as the instrument sets them up.
struct Rig {
    // Declaration order matters here: parameters is built on manager and table on the address of
    // owner, so both must come after what they refer to. The router comes last and is therefore
    // destroyed first, while the pads, table, parameters and editor given to it still exist.
    Nubra::CPropertyManager manager;
    CInstrumentParameters parameters{manager, kMaxPadCount};
    Owner owner;
    CMidiCCLinkTable table{&owner};
    std::array<FakePad, kMaxPadCount> pads;
    std::array<IRoutedPad*, kMaxPadCount> padPointers{};
    Editor editor;
    // Held by pointer because it can't be built in the initialiser list: the pad pointers are
    // filled and the parameters created in the constructor body first.
    std::unique_ptr<CMidiRouter> router;

    Rig() {
        parameters.create(nullptr, nullptr);
        for (int32_t i = 0; i < kMaxPadCount; ++i) {
            pads[static_cast<size_t>(i)].channel = i;
            padPointers[static_cast<size_t>(i)] = &pads[static_cast<size_t>(i)];
        }
        router = std::make_unique<CMidiRouter>(padPointers.data(), kMaxPadCount, parameters, &table);
        router->setListener(&editor);
    }
    // Sets the flag straight in the parameters the router was given, so it takes effect for the
    // next routed event without telling the router.
    void mute(int32_t pad) { parameters.getPadMuteSolo(pad)->muted = true; }
    // Fills in what the note tests need; controller and value are left for the caller to set. The
    // offset of 5 differs from the pads' initial -1, so a test can see that it was passed on.
    MidiEventRecord event(int32_t type, int32_t channel, int32_t note = 60) {
        MidiEventRecord e;
        e.type = type;
        e.channel = static_cast<uint8_t>(channel);
        e.note = note;
        e.velocity = 0.8f;
        e.sampleOffset = 5;
        return e;
    }
    // Takes a pointer to member, so one loop sums whichever counter is named, as in
    // total(&FakePad::stops).
    int total(int FakePad::*counter) const {
        int sum = 0;
        for (const FakePad& pad : pads) {
            sum += pad.*counter;
        }
        return sum;
    }
};

TEST(MidiRouter, NotesReachThePadsOnTheirChannelByMuteAndDrumKitMode) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t channel;
        int32_t mutedPad;   // -1: none
        int32_t drumKitPad; // -1: none
        std::vector<int32_t> reached;
    };
    const Case cases[] = {
        {"note on, channel 1", Nubra::kMidiNoteOn, 0, -1, -1, {0}},
        {"note on, channel 4", Nubra::kMidiNoteOn, 3, -1, -1, {3}},
        {"note on, channel 16", Nubra::kMidiNoteOn, 15, -1, -1, {15}},
        {"note on to a muted pad", Nubra::kMidiNoteOn, 3, 3, -1, {}},
        {"note off to a muted pad", Nubra::kMidiNoteOff, 3, 3, -1, {3}},
        {"drum-kit pad listens on channel 1", Nubra::kMidiNoteOn, 0, -1, 5, {0, 5}},
        {"drum-kit pad leaves its own channel", Nubra::kMidiNoteOn, 5, -1, 5, {}},
        {"no pad listens beyond channel 16", Nubra::kMidiNoteOn, 200, -1, -1, {}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps counts, mutes and drum-kit flags from carrying over.
        Rig rig;
        if (c.mutedPad >= 0) {
            rig.mute(c.mutedPad);
        }
        if (c.drumKitPad >= 0) {
            rig.pads[static_cast<size_t>(c.drumKitPad)].drumKitMode = true;
        }
        MidiEventRecord e = rig.event(c.type, c.channel);
        rig.router->route(e);
        for (int32_t pad = 0; pad < kMaxPadCount; ++pad) {
            const FakePad& p = rig.pads[static_cast<size_t>(pad)];
            const bool expected = std::find(c.reached.begin(), c.reached.end(), pad) != c.reached.end();
            // Exactly one note call is expected on a listed pad; on the others the sum must differ
            // from 1.
            EXPECT_EQ(p.noteOns + p.noteOffs == 1, expected) << c.what << ", pad " << pad;
        }
        // The editor hears of the event once in each way even when no pad is reached, as with the
        // muted pad or channel 200.
        EXPECT_EQ(rig.editor.padNotices, 1) << c.what;
        EXPECT_EQ(rig.editor.monitored, 1) << c.what;
    }
}

TEST(MidiRouter, NoteNumbersAreShiftedByTheOffsetAndClampedTo1Through127) {
    struct Case {
        int32_t note;
        int32_t offset;
        int32_t arrives;
    };
    // 127 + 12 = 139 ends at 127, and 5 - 12 = -7 ends at 1; note 0 is raised to 1 even without an
    // offset. 60 + INT32_MAX doesn't fit in 32 bits, so that row also checks that the sum doesn't
    // wrap round to a negative note and arrive as 1.
    const Case cases[] = {{127, 12, 127}, {5, -12, 1},          {0, 0, 1},
                          {60, 12, 72},   {60, INT32_MAX, 127}, {60, INT32_MIN, 1}};
    for (const Case& c : cases) {
        Rig rig;
        rig.router->setNoteOffset(c.offset);
        MidiEventRecord e = rig.event(Nubra::kMidiNoteOn, 0, c.note);
        rig.router->route(e);
        // The router writes the shifted note back into the caller's event, which is why route
        // takes a variable here and not a temporary.
        EXPECT_EQ(e.note, c.arrives) << c.note << " + " << c.offset;
        EXPECT_EQ(rig.pads[0].lastNote, c.arrives);
        EXPECT_EQ(rig.pads[0].lastOffset, 5);
    }
}

TEST(MidiRouter, AllNotesOffAndResetReachEveryPadButOnlyUnmutedEffectChains) {
    for (int32_t type : {Nubra::kMidiAllNotesOff, Nubra::kMidiAllSoundOff}) {
        Rig rig;
        rig.mute(2);
        rig.mute(9);
        MidiEventRecord e = rig.event(type, 7);
        rig.router->route(e);
        // All-notes-off stops every pad and resets none; all-sound-off does the reverse. With 16
        // pads the expected stops and resets are 16 and 0, or 0 and 16.
        const int expectedStops = type == Nubra::kMidiAllNotesOff ? kMaxPadCount : 0;
        EXPECT_EQ(rig.total(&FakePad::stops), expectedStops);
        EXPECT_EQ(rig.total(&FakePad::resets), kMaxPadCount - expectedStops);
        // The mutes on pads 2 and 9 hold back only the effect chains; the stops and resets above
        // count those pads too.
        EXPECT_EQ(rig.total(&FakePad::effectEvents), kMaxPadCount - 2);
        EXPECT_EQ(rig.pads[2].effectEvents, 0);
        EXPECT_EQ(rig.total(&FakePad::noteOns), 0);
    }
}

TEST(MidiRouter, ControllersGoToTheChannelsPadsAndFanOutThroughTheLearnTable) {
    Rig rig;
    Nubra::ParameterProperty* cutoff = rig.parameters.getPadParameter(4, 51);
    Nubra::ParameterProperty* volume = rig.parameters.getPadParameter(9, 49);
    ASSERT_TRUE(rig.table.link(74, cutoff));
    ASSERT_TRUE(rig.table.link(74, volume));
    rig.mute(2);

    MidiEventRecord e = rig.event(Nubra::kMidiController, 2);
    // 74 + 128 = 202, whose low seven bits are 74 again, the number both parameters are linked to.
    e.controller = 74 + 128; // only the low seven bits count
    // Above the normalised range on purpose: the linked parameters are expected to end at 1.0.
    e.value = 1.5f;
    rig.router->route(e);
    EXPECT_EQ(rig.pads[2].controllers, 0) << "muted";
    EXPECT_EQ(rig.total(&FakePad::controllers), 0);
    EXPECT_EQ(cutoff->getValueNormalized(), 1.0f) << "learned parameters follow whatever the channel";
    EXPECT_EQ(volume->getValueNormalized(), 1.0f);
    EXPECT_EQ(rig.editor.learnedController, 74);

    e = rig.event(Nubra::kMidiController, 6);
    // Controller 1 has no link, so this event tests the path to the pad alone.
    e.controller = 1;
    e.value = 0.25f;
    rig.router->route(e);
    EXPECT_EQ(rig.pads[6].controllers, 1);
    EXPECT_EQ(rig.pads[6].lastController, 1);
    EXPECT_EQ(rig.pads[6].lastValue, 0.25f);
    EXPECT_EQ(rig.pads[6].forwarded, 1);

    // A busy table drops the learned value; the pads still get the controller.
    std::thread holder;
    {
        // The lock stays held until the other thread has been joined. If route waited for the
        // table, the join would never return and the test would hang.
        Core::CScopedLock held(rig.table.getLock());
        holder = std::thread([&] {
            MidiEventRecord busy = rig.event(Nubra::kMidiController, 6);
            busy.controller = 74;
            busy.value = 0.0f;
            rig.router->route(busy);
        });
        holder.join();
    }
    // The busy event carried 0.0, so a value still at 1.0 shows that it wasn't applied.
    EXPECT_EQ(cutoff->getValueNormalized(), 1.0f);
    // One from controller 1 earlier and one from the event routed while the table was locked.
    EXPECT_EQ(rig.pads[6].controllers, 2);
}

TEST(MidiRouter, PitchBendGoesToTheUnmutedPadsOfTheChannel) {
    Rig rig;
    // Puts two pads on channel 0, so that the mute alone decides which of them gets the bend.
    rig.pads[3].channel = 0;
    rig.mute(3);
    MidiEventRecord e = rig.event(Nubra::kMidiPitchBend, 0);
    e.value = -0.5f;
    rig.router->route(e);
    EXPECT_EQ(rig.pads[0].bends, 1);
    EXPECT_EQ(rig.pads[0].lastValue, -0.5f);
    EXPECT_EQ(rig.pads[0].forwarded, 1);
    EXPECT_EQ(rig.pads[3].bends, 0);
    EXPECT_EQ(rig.total(&FakePad::bends), 1);
}

TEST(MidiRouter, RoutingAllocatesNothing) {
    Rig rig;
    // With a link in place, the controller event below also goes through the learn table and sets
    // a parameter, so that path is counted as well.
    ASSERT_TRUE(rig.table.link(7, rig.parameters.getPadParameter(0, 49)));
    std::vector<MidiEventRecord> events;
    for (int32_t type : {Nubra::kMidiNoteOn, Nubra::kMidiNoteOff, Nubra::kMidiController, Nubra::kMidiPitchBend,
                         Nubra::kMidiAllNotesOff, Nubra::kMidiAllSoundOff}) {
        MidiEventRecord e = rig.event(type, 0);
        e.controller = 7;
        e.value = 0.5f;
        events.push_back(e);
    }
    // Created only after the rig and the event list are built, as both allocate; from here to the
    // check, only routing runs.
    testing_support::CAllocationCounter counter;
    for (MidiEventRecord& e : events) {
        rig.router->route(e);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
