// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/midi_monitor.h"

#include "gui/drawing/timer_object.h"
#include "gui/views/frame.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

namespace {

using namespace Tovik;

// Checks the MIDI monitor's text for an event and the way that text holds, dims and comes to rest.
// This helper builds the event records, with unnamed fields left at zero. The text table needs no
// window, while the fixture puts a monitor in a frame and drives the shared timer by hand, so time
// passes only when a test pumps it. An event that has a text restarts the hold; one without a text
// leaves the display as it was.
MidiEventRecord event(int32_t type, int32_t note = 0, float velocity = 0.0f, float value = 0.0f,
                      int32_t controller = 0) {
    MidiEventRecord record;
    record.type = type;
    record.note = note;
    record.velocity = velocity;
    record.value = value;
    record.controller = controller;
    return record;
}

TEST(MidiMonitorText, EachShownKindNamesItsEvent) {
    struct Case {
        MidiEventRecord event;
        const char* text;
    };
    // Scaled values are cut, not rounded: 0.5 * 127 = 63.5 shows as 63. Out-of-range input is
    // clamped, so note 500 reads as 127, controller 200 as 127, -4 as 0 and a bend of 1.02 as
    // 32767. Note 60 gives 60 / 12 - 2 = octave 3, and a natural note has a space where the sharp
    // sign would stand. Kinds that are not shown give an empty text.
    const Case cases[] = {
        {event(Nubra::kMidiNoteOn, 60, 100.0f / 127.0f), "C 3 Velocity: 100"},
        {event(Nubra::kMidiNoteOn, 61, 1.0f), "C#3 Velocity: 127"},
        {event(Nubra::kMidiNoteOn, 0, 0.5f), "C#-2 Velocity: 63"}, // note 0 counts as 1
        {event(Nubra::kMidiNoteOn, 127, 0.5f), "G 8 Velocity: 63"},
        {event(Nubra::kMidiNoteOn, 500, 0.5f), "G 8 Velocity: 63"},
        {event(Nubra::kMidiPitchBend, 0, 0.0f, 1.02f), "Pitch Bend = 32767"},
        {event(Nubra::kMidiPitchBend, 0, 0.0f, 0.0f), "Pitch Bend = 0"},
        {event(Nubra::kMidiPitchBend, 0, 0.0f, -1.0f), "Pitch Bend = -32767"},
        {event(Nubra::kMidiController, 0, 0.0f, 0.5f, 1), "CC 1 ModWheel = 63"},
        {event(Nubra::kMidiController, 0, 0.0f, 1.0f, 200), "CC 127 Poly on / Mono Off = 127"},
        {event(Nubra::kMidiController, 0, 0.0f, 0.0f, -4), "CC 0 Bank Select = 0"},
        {event(Nubra::kMidiController, 0, 0.0f, 0.0f, 99), "CC 99 NRP Number MSB = 0"},
        {event(Nubra::kMidiAllNotesOff), "all notes off"},
        {event(Nubra::kMidiAllSoundOff), "all sounds off"},
        {event(Nubra::kMidiNoteOff, 60, 0.5f), ""},
        {event(0xA0, 60, 0.5f), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMidiMonitor::describeEvent(c.event), c.text) << c.event.type << " " << c.event.note;
}

class MidiMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pumped source has to be in place before the monitor can start its timer.
        setTimerTickSource(&ticks);
        frame = new CFrame(CRect(0, 0, 300, 30), nullptr, &editor);
        monitor = new CMidiMonitor(CRect(0, 0, 300, 30));
        frame->addView(monitor);
    }
    void TearDown() override {
        // The frame and its monitor go first, while the pumped source is still the current one;
        // then the default source returns for later tests.
        testing_support::closeFrame(frame);
        setTimerTickSource(defaultTimerTickSource());
    }
    // Lets the shared timer run for about that many milliseconds of its clock.
    void runFor(int ms) {
        // Each pump counts as one period, so the time is rounded up to whole periods. The loop
        // also ends once the shared timer has stopped, as nothing more can change then.
        for (int passed = 0; passed < ms && ticks.isRunning(); passed += ticks.period())
            ticks.pump();
    }
    // Pixels of the strip drawn in something other than the black behind it.
    int litPixels() {
        // Draws first, so the count is of the present state. The caller must have set an opaque
        // black background, or the background itself would count as lit.
        frame->draw(nullptr);
        return testing_support::countDiffering(*frame, 0, 0, 300, 30, testing_support::Rgba{0, 0, 0, 255});
    }

    CPumpedTickSource ticks{true};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 300, 30};
    CFrame* frame = nullptr;
    CMidiMonitor* monitor = nullptr;
};

TEST_F(MidiMonitorTest, DrawsNothingBeforeTheFirstEvent) {
    frame->setBackgroundColor(CColor{0, 0, 0, 255});
    EXPECT_EQ(litPixels(), 0);
    EXPECT_FALSE(monitor->isTimerRunning());
}

TEST_F(MidiMonitorTest, HoldsBrightForHalfASecondThenDimsToRestAndStops) {
    frame->setBackgroundColor(CColor{0, 0, 0, 255});
    monitor->showEvent(event(Nubra::kMidiNoteOn, 60, 0.8f));
    EXPECT_EQ(monitor->getLevel(), 255);
    EXPECT_EQ(monitor->getTextAlpha(), 255);
    EXPECT_TRUE(monitor->isTimerRunning());
    EXPECT_GT(litPixels(), 0);

    // After 400 ms the hold still stands, after 600 it has ended, and by 1800 the fade is over.
    // The wide gaps keep the test independent of the exact tick period.
    runFor(400);
    EXPECT_EQ(monitor->getLevel(), 255);
    runFor(200);
    EXPECT_LT(monitor->getLevel(), 255);
    runFor(1200);
    EXPECT_EQ(monitor->getLevel(), 0);
    // The text's opacity does not follow the level down to nothing: level 255 gives 255, level 0
    // gives 100.
    EXPECT_EQ(monitor->getTextAlpha(), 100);
    EXPECT_FALSE(monitor->isTimerRunning());
    // At rest the text stays, dimmed.
    EXPECT_EQ(monitor->getText(), "C 3 Velocity: 101");
    EXPECT_GT(litPixels(), 0);
}

TEST_F(MidiMonitorTest, ANewEventHoldsForItsOwnHalfSecondAndANoteOffChangesNothing) {
    monitor->showEvent(event(Nubra::kMidiNoteOn, 60, 0.5f));
    runFor(300);
    monitor->showEvent(event(Nubra::kMidiController, 0, 0.0f, 0.5f, 7));
    EXPECT_EQ(monitor->getHold(), CMidiMonitor::kHoldMs);
    runFor(400);
    EXPECT_EQ(monitor->getLevel(), 255); // 700 ms after the first event, 400 after the second

    // Read just before the note-off, so the comparison does not depend on how many ticks the hold
    // has already run.
    const int32_t hold = monitor->getHold();
    monitor->showEvent(event(Nubra::kMidiNoteOff, 60, 0.5f));
    EXPECT_EQ(monitor->getText(), "CC 7 Main Volume = 63");
    EXPECT_EQ(monitor->getHold(), hold);
    EXPECT_EQ(monitor->getLevel(), 255);
}

TEST_F(MidiMonitorTest, TheTimerStopsWithTheMonitor) {
    monitor->showEvent(event(Nubra::kMidiAllNotesOff));
    ASSERT_TRUE(ticks.isRunning());
    frame->removeView(monitor, true);
    // The frame has destroyed the monitor, so the pointer is cleared.
    monitor = nullptr;
    ticks.pump(); // no tick reaches the destroyed monitor, and the shared timer has no client left
    EXPECT_EQ(CTimerObject::entryCount(), 0);
    EXPECT_FALSE(ticks.isRunning());
}

} // namespace
