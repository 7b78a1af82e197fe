// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_arp_speed_target.h"
#include "engine/modulation/pattern_arp_tables.h"

#include "tests/engine/modulation/arp_test_listener.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/held_lock_watch.h"
#include "tests/support/lock_wait_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using arptest::ArpEvent;

// 60 BPM at 2048 Hz: a bar is 8192 samples, so "1/16" steps are 512 samples and every position
// is exact.
constexpr float kRate = 2048.0f;
constexpr float kTempo = 60.0f;

class PatternArpTest : public ::testing::Test {
public:
    PatternArpTest() {
        Core::createCriticalSection(&audioLock);
        arp = std::make_unique<CPatternArp>(&listener, &audioLock);
        arp->setSampleRate(kRate);
        arp->setTempo(kTempo);
        arp->setSpeed(kArpSpeed16th);
        arp->setGate(1.0f);
    }
    ~PatternArpTest() override {
        arp.reset();
        Core::deleteCriticalSection(&audioLock);
    }

    // Runs blocks until the absolute sample `until`, calling `at` before the block that starts
    // at each listed sample.
    void run(long until, int block = 256) {
        while (listener.blockStart < until) {
            arp->process(block);
            listener.blockStart += block;
        }
    }
    void setStepLength(int i, float length) {
        ArpStep s = arp->getStep(i);
        s.length = length;
        arp->setStep(i, s);
    }

    LockHandle audioLock = nullptr;
    arptest::RecordingListener listener;
    std::unique_ptr<CPatternArp> arp;
};

TEST_F(PatternArpTest, PlaysNoteStreamsToTheSample) {
    struct Case {
        const char* name;
        std::function<void(PatternArpTest&)> setup;
        long until;
        std::vector<ArpEvent> expected;
    };
    const Case cases[] = {
        {"1/16, gate 1: released at each border, the next a sample later",
         [](PatternArpTest&) {},
         1700,
         {{'n', 60, 100},
          {'f', 60, 612},
          {'n', 60, 613},
          {'f', 60, 1124},
          {'n', 60, 1125},
          {'f', 60, 1636},
          {'n', 60, 1637}}},
        {"1/32 halves the step",
         [](PatternArpTest& t) { t.arp->setSpeed(kArpSpeed32nd); },
         700,
         {{'n', 60, 100}, {'f', 60, 356}, {'n', 60, 357}, {'f', 60, 612}, {'n', 60, 613}}},
        {"1/8 doubles it",
         [](PatternArpTest& t) { t.arp->setSpeed(5); },
         2200,
         {{'n', 60, 100}, {'f', 60, 1124}, {'n', 60, 1125}, {'f', 60, 2148}, {'n', 60, 2149}}},
        {"gate 0 holds half a step",
         [](PatternArpTest& t) { t.arp->setGate(0.0f); },
         900,
         {{'n', 60, 100}, {'f', 60, 356}, {'n', 60, 613}, {'f', 60, 868}}},
        {"a step of length 2 skips the step after it",
         [](PatternArpTest& t) { t.setStepLength(0, 2.0f); },
         1700,
         {{'n', 60, 100}, {'f', 60, 1124}, {'n', 60, 1125}, {'f', 60, 1636}, {'n', 60, 1637}}},
        {"an off step occupies its time silently",
         [](PatternArpTest& t) {
             ArpStep s = t.arp->getStep(1);
             s.on = 0;
             t.arp->setStep(1, s);
         },
         1200,
         {{'n', 60, 100}, {'f', 60, 612}, {'n', 60, 1125}}},
        {"step offsets transpose",
         [](PatternArpTest& t) {
             ArpStep s = t.arp->getStep(1);
             s.semitoneOffset = 3;
             s.octaveOffset = -1;
             t.arp->setStep(1, s);
         },
         1200,
         {{'n', 60, 100}, {'f', 60, 612}, {'n', 51, 613}, {'f', 51, 1124}, {'n', 60, 1125}}},
        {"shuffle at 1/32 with gate 0.5 starts late and ends past the next step",
         [](PatternArpTest& t) {
             t.arp->setSpeed(kArpSpeed32nd);
             t.arp->setShuffle(1.0f);
             t.arp->setGate(0.0f);
         },
         1200,
         {{'n', 60, 100},
          {'f', 60, 228},
          {'n', 60, 357},
          {'f', 60, 484},
          {'n', 60, 804},
          {'f', 60, 1028},
          {'n', 60, 1124},
          {'f', 60, 1252}}},
        {"shuffle at 1/16 starts odd steps 0.375 late",
         [](PatternArpTest& t) { t.arp->setShuffle(1.0f); },
         1200,
         {{'n', 60, 100}, {'f', 60, 612}, {'n', 60, 804}, {'f', 60, 1124}, {'n', 60, 1125}}},
        {"a note past the pattern end sounds across the wrap",
         [](PatternArpTest& t) {
             t.arp->setLength(2);
             t.setStepLength(1, 3.0f);
         },
         2200,
         {{'n', 60, 100}, {'f', 60, 612}, {'n', 60, 613}, {'f', 60, 2148}, {'n', 60, 2149}}},
    };
    for (const auto& c : cases) {
        listener = {};
        arp = std::make_unique<CPatternArp>(&listener, &audioLock);
        arp->setSampleRate(kRate);
        arp->setTempo(kTempo);
        arp->setSpeed(kArpSpeed16th);
        arp->setGate(1.0f);
        c.setup(*this);
        arp->updateRate();
        arp->noteOn(60, 1.0f, 100);
        run(c.until);
        EXPECT_EQ(listener.notes(), c.expected) << c.name;
    }
}

TEST_F(PatternArpTest, PlaysEachModeStepByStep) {
    struct Case {
        int mode;
        std::vector<int> notes; // the note-ons of the first eight steps, keys 60 64 67, two octaves
    };
    const Case cases[] = {
        {kArpModeUp, {60, 64, 67, 72, 76, 79, 60, 64}},
        {kArpModeDown, {72, 67, 64, 60, 79, 76, 72, 67}},
        {kArpModeAlternate, {60, 64, 67, 72, 76, 79, 76, 72}},
        {kArpModeAlternate2, {60, 67, 60, 64, 60, 67, 60, 76}},
        {kArpModeOrder, {67, 60, 64, 79, 72, 76, 67, 60}},
        {kArpModePoly,
         {60, 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79}},
    };
    for (const auto& c : cases) {
        listener = {};
        arp = std::make_unique<CPatternArp>(&listener, &audioLock);
        arp->setSampleRate(kRate);
        arp->setTempo(kTempo);
        arp->setSpeed(kArpSpeed16th);
        arp->setOctaves(2);
        arp->setMode(c.mode);
        for (int key : {67, 60, 64})
            arp->noteOn(key, 1.0f, 0);
        run(8 * 512 - 256);
        std::vector<int> notes;
        for (const ArpEvent& e : listener.notes())
            if (e.kind == 'n')
                notes.push_back(e.note);
        EXPECT_EQ(notes, c.notes) << getArpModeName(c.mode);
    }
}

TEST_F(PatternArpTest, LegatoFollowsTheGate) {
    arp->noteOn(60, 1.0f, 0);
    run(1100);
    EXPECT_EQ(listener.legatoFlags(), (std::vector<int>{1, 1}));
    listener = {};
    arp = std::make_unique<CPatternArp>(&listener, &audioLock);
    arp->setSampleRate(kRate);
    arp->setTempo(kTempo);
    arp->setSpeed(kArpSpeed16th);
    arp->setGate(0.0f);
    arp->noteOn(60, 1.0f, 0);
    run(1100);
    EXPECT_EQ(listener.legatoFlags(), (std::vector<int>{0, 0}));
}

TEST_F(PatternArpTest, NoteVelocityFollowsTheStepCurve) {
    ArpStep s = arp->getStep(0);
    s.velocity = 0.5f; // 3v / (2v + 1) = 0.75
    arp->setStep(0, s);
    arp->noteOn(60, 0.8f, 0);
    run(256);
    ASSERT_EQ(listener.velocities.size(), 1u);
    EXPECT_FLOAT_EQ(listener.velocities[0], 0.75f * 0.8f);
}

TEST_F(PatternArpTest, LastKeyReleaseStopsTheNoteAndTheNextKeyStartsAtStepZero) {
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 0);
    run(768); // 60 at 0, 64 at 513
    arp->noteOff(60, 0);
    arp->noteOff(64, 44);
    run(1024);
    arp->noteOn(67, 1.0f, 10);
    arp->noteOn(60, 1.0f, 20); // joins 10 samples later: pulled to the same sample
    run(1600);
    const std::vector<ArpEvent> expected{{'n', 60, 0},    {'f', 60, 512},  {'n', 64, 513},     {'f', 64, 812},
                                         {'n', 60, 1034}, {'f', 60, 1546}, {'n', 64 + 3, 1547}};
    EXPECT_EQ(listener.notes(), expected);
    EXPECT_EQ(arp->getHeldCount(), 2);
}

TEST_F(PatternArpTest, PolyPlaysChordsAndLetsKeysJoinAndLeaveAtOnce) {
    arp->setMode(kArpModePoly);
    arp->setOctaves(2);
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 3);
    arp->noteOn(67, 1.0f, 5);
    run(256);
    arp->noteOn(71, 1.0f, 10); // joins the sounding chord at once
    run(768);                  // second step: transposed by an octave
    arp->noteOff(64, 20);      // its transposed note goes at once
    run(1024);
    const std::vector<ArpEvent> expected{{'n', 60, 0},       {'n', 64, 0},   {'n', 67, 0},   {'n', 71, 256 + 10},
                                         {'f', 60, 512},     {'f', 64, 512}, {'f', 67, 512}, {'f', 71, 512},
                                         {'n', 72, 513},     {'n', 76, 513}, {'n', 79, 513}, {'n', 83, 513},
                                         {'f', 76, 768 + 20}};
    EXPECT_EQ(listener.notes(), expected);
}

// A key that arrives while the next chord waits for its shuffled start joins that chord when it
// starts, once; sounding it at once as well would leave one of its two voices without a release.
TEST_F(PatternArpTest, PolyKeyBeforeAShuffledStartSoundsOnce) {
    arp->setMode(kArpModePoly);
    arp->setShuffle(1.0f); // step 1 starts at 704
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 0);
    run(640, 128);
    arp->noteOn(67, 1.0f, 10);
    run(1100, 128);
    const std::vector<ArpEvent> expected{{'n', 60, 0},    {'n', 64, 0},    {'f', 60, 512},  {'f', 64, 512},
                                         {'n', 60, 704},  {'n', 64, 704},  {'n', 67, 704},  {'f', 60, 1024},
                                         {'f', 64, 1024}, {'f', 67, 1024}, {'n', 60, 1025}, {'n', 64, 1025},
                                         {'n', 67, 1025}};
    EXPECT_EQ(listener.notes(), expected);
}

TEST_F(PatternArpTest, PolyReleasesTheWholeChordWithTheLastKey) {
    arp->setMode(kArpModePoly);
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 0);
    run(256);
    arp->noteOff(60, 7);
    arp->noteOff(64, 9);
    run(1024);
    const std::vector<ArpEvent> expected{{'n', 60, 0}, {'n', 64, 0}, {'f', 60, 256 + 7}, {'f', 64, 256 + 9}};
    EXPECT_EQ(listener.notes(), expected);
}

TEST_F(PatternArpTest, RestartContinuesTheSequenceInTime) {
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 0);
    arp->noteOn(67, 1.0f, 0);
    run(256);
    listener.events.clear();
    arp->restart(5 * 512.0 + 100.0);
    EXPECT_DOUBLE_EQ(arp->getPlayPosition(), 5.0 + 100.0 / 512.0);
    arp->process(1);
    listener.blockStart += 1;
    arp->process(1);
    // The note of step 0 goes at once; five on steps have passed, so step 5 plays the third key.
    const std::vector<ArpEvent> expected{{'f', 60, 256}, {'n', 67, 257}};
    EXPECT_EQ(listener.notes(), expected);
}

TEST_F(PatternArpTest, ResetPlayStateForgetsEverythingSilently) {
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(62, 1.0f, 600);
    run(256);
    arp->resetPlayState();
    EXPECT_EQ(arp->getHeldCount(), 0);
    EXPECT_EQ(arp->getPendingCount(), 0);
    run(2000);
    EXPECT_EQ(listener.notes(), (std::vector<ArpEvent>{{'n', 60, 0}}));
}

TEST_F(PatternArpTest, AFullQueueNeverDropsARelease) {
    // 127 note-ons far ahead fill the queue; the release that follows must still get in.
    for (int note = 0; note < CPatternArp::kMaxPending; ++note)
        arp->noteOn(note, 1.0f, 600);
    EXPECT_EQ(arp->getPendingCount(), CPatternArp::kMaxPending);
    arp->noteOn(127, 1.0f, 600); // dropped: the queue is full
    arp->noteOff(0, 700);        // takes the place of the newest note-on (126)
    run(1024);
    EXPECT_EQ(arp->getHeldCount(), CPatternArp::kMaxPending - 2);
    for (int i = 0; i < arp->getHeldCount(); ++i)
        EXPECT_NE(arp->getSortedNote(i).note, 0);

    // A queue of releases only: a further release still gets the spare place.
    CPatternArp other(&listener, &audioLock);
    for (int note = 0; note < CPatternArp::kMaxPending; ++note)
        other.noteOff(note, 600);
    other.noteOff(127, 600);
    EXPECT_EQ(other.getPendingCount(), CPatternArp::kMaxPending + 1);
    other.noteOff(5, 600); // a second release of a queued key changes nothing
    EXPECT_EQ(other.getPendingCount(), CPatternArp::kMaxPending + 1);
}

TEST_F(PatternArpTest, HeldListStopsAt127Keys) {
    for (int i = 0; i < 130; ++i)
        arp->applyNoteEvent({1, i % 128, 1.0f, 0}, 0);
    EXPECT_EQ(arp->getHeldCount(), CPatternArp::kMaxHeld);
}

// Edits from the interface thread wait for the running block: while another thread holds
// the audio lock, none of them may land.
TEST_F(PatternArpTest, EditsWaitForTheAudioLock) {
    const std::vector<std::function<void()>> edits{
        [&] {
            arp->setStep(3, ArpStep{3, 0, 5, 0, 0.5f, 2.0f});
        },
        [&] { arp->setLength(8); },
        [&] { arp->resetPattern(); },
        [&] { arp->resetPlayState(); },
    };
    for (const auto& edit : edits) {
        std::atomic<bool> done{false};
        testing_support::CLockWaitWatch watch(audioLock);
        Core::enterCriticalSection(&audioLock);
        std::thread editor([&] {
            edit();
            done = true;
        });
        EXPECT_TRUE(watch.awaitWaiter());
        EXPECT_FALSE(done.load());
        Core::leaveCriticalSection(&audioLock);
        editor.join();
        EXPECT_TRUE(done.load());
    }
}

// Keys from the editor in "Poly" mode take the audio lock and then the queue; host keys arrive
// on the audio thread inside the audio lock. Both orders agree, so neither side can wait on the
// other forever.
TEST_F(PatternArpTest, PolyKeysFromTwoThreadsNeverDeadlock) {
    arp->setMode(kArpModePoly);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int i = 0; i < 2000; ++i) {
            arp->noteOn(40 + i % 20, 1.0f, 0);
            arp->noteOff(40 + (i + 7) % 20, 0);
        }
        stop = true;
    });
    // The editor may finish before the first block; the audio side still runs a few blocks so
    // both sides are seen taking the locks.
    int blocks = 0;
    while (!stop || blocks < 50) {
        Core::CScopedLock audio(&audioLock);
        arp->noteOn(70 + blocks % 10, 1.0f, 3);
        arp->process(64);
        arp->noteOff(70 + blocks % 10, 5);
        ++blocks;
    }
    editor.join();
    EXPECT_GE(blocks, 50);
}

TEST_F(PatternArpTest, SetStepKeepsTheIndexAndRejectsEmptyLengths) {
    arp->setStep(4, ArpStep{99, 1, 2, 1, 0.5f, 0.0f});
    const ArpStep s = arp->getStep(4);
    EXPECT_EQ(s.index, 4);
    EXPECT_EQ(s.semitoneOffset, 2);
    EXPECT_EQ(s.length, 1.0f);
    arp->setLength(99);
    EXPECT_EQ(arp->getLength(), 32);
    arp->setLength(1);
    EXPECT_EQ(arp->getLength(), 2);
    arp->setSpeed(40);
    EXPECT_EQ(arp->getSpeed(), 26);
}

// An editor writes a whole pattern at once: one hold of the audio lock, so no block plays a mix
// of the old and the new steps.
TEST_F(PatternArpTest, SetStepsWritesTheStepsInOneHoldOfTheAudioLock) {
    std::array<ArpStep, CPatternArp::kStepCount + 4> source{};
    for (int i = 0; i < static_cast<int>(source.size()); ++i)
        source[static_cast<size_t>(i)] = ArpStep{77, uint8_t(i % 2), int8_t(i % 5), 1, 0.25f, i == 3 ? -1.0f : 1.5f};
    {
        testing_support::CHeldLockWatch watch(audioLock);
        arp->setSteps(source.data(), 12);
        EXPECT_EQ(watch.holds(), 1);
    }
    for (int i = 0; i < CPatternArp::kStepCount; ++i) {
        const ArpStep s = arp->getStep(i);
        EXPECT_EQ(s.index, i);
        if (i < 12) {
            EXPECT_EQ(s.on, i % 2) << i;
            EXPECT_EQ(s.semitoneOffset, i % 5) << i;
            EXPECT_EQ(s.length, i == 3 ? 1.0f : 1.5f) << i;
        } else {
            EXPECT_EQ(s.velocity, 1.0f) << "step " << i << " beyond the count was changed";
        }
    }
    arp->setSteps(source.data(), 99);
    EXPECT_EQ(arp->getStep(31).velocity, 0.25f);
    arp->setSteps(nullptr, 5);
}

TEST_F(PatternArpTest, RateFollowsSpeedTempoAndSampleRate) {
    struct Case {
        int speed;
        double samplesPerStep; // at 120 BPM and 48000 Hz, a bar is 96000 samples
    };
    const Case cases[] = {{0, 375.0}, {4, 6000.0}, {13, 9000.0}, {22, 4000.0}, {8, 96000.0}, {26, 64000.0}};
    arp->setSampleRate(48000.0f);
    arp->setTempo(120.0f);
    for (const auto& c : cases) {
        arp->setSpeed(c.speed);
        EXPECT_NEAR(1.0 / arp->getRate(), c.samplesPerStep, 1e-6) << c.speed;
    }
    arp->setTempo(0.0f); // counts as 1 BPM
    arp->setSpeed(4);
    arp->updateRate();
    EXPECT_NEAR(1.0 / arp->getRate(), 6000.0 * 120.0, 1e-3);
}

TEST_F(PatternArpTest, SpeedTargetScalesTheRate) {
    CPatternArpSpeedModTarget* target = arp->getSpeedTarget();
    EXPECT_STREQ(target->getId(), "MMX_ARP_SPEED");
    EXPECT_STREQ(target->getName(), "Arp. Speed Modifier");
    EXPECT_EQ(target->get(0), 1.0f);
    struct Case {
        float c0, c1;
        double multiplier;
    };
    const Case cases[] = {{0, 0, 1.0},  {0.5f, 0, 2.0},     {-1, 0, 0.5},
                          {1, 0, 50.0}, {0.5f, 0.5f, 50.0}, {-1, -1, 1.0 / 3.0}};
    for (const auto& c : cases) {
        target->set(0.0f, 0);
        target->set(0.0f, 1);
        target->add(c.c0, 0);
        target->add(c.c1, 1);
        target->apply();
        EXPECT_NEAR(arp->getSpeedMultiplier(), c.multiplier, 1e-9) << c.c0 << " " << c.c1;
    }
    target->set(0.0f, 0);
    target->add(0.7f, 0);
    target->add(0.7f, 0);
    EXPECT_EQ(target->get(0), 1.0f);

    // Doubled speed: the first note ends after half a step.
    target->set(0.0f, 1);
    target->set(0.5f, 0);
    target->apply();
    arp->noteOn(60, 1.0f, 0);
    run(512);
    EXPECT_EQ(listener.notes()[1], (ArpEvent{'f', 60, 256}));
}

TEST_F(PatternArpTest, ProcessAllocatesNothing) {
    arp->setMode(kArpModePoly);
    arp->noteOn(60, 1.0f, 0);
    arp->noteOn(64, 1.0f, 0);
    arp->process(1);
    listener.events.reserve(4096);
    listener.velocities.reserve(4096);
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 40; ++i)
        arp->process(256);
    arp->noteOff(60, 3);
    arp->noteOn(67, 1.0f, 5);
    arp->setMode(kArpModeRandom);
    for (int i = 0; i < 40; ++i)
        arp->process(256);
    arp->restart(12345.0);
    EXPECT_EQ(counter.count(), 0);
}

} // namespace

// A display reads where the last block left the pattern while keys are held, and -1 once none
// is, on its own thread while the audio thread plays.
TEST_F(PatternArpTest, DisplaysReadThePositionTheLastBlockEndedAt) {
    EXPECT_EQ(arp->getShownPlayPosition(), -1.0);
    arp->noteOn(60, 1.0f, 0);
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::atomic<int> outOfRange{0};
    std::thread display([&] {
        do {
            if (!(arp->getShownPlayPosition() >= -1.0))
                outOfRange.fetch_add(1);
            reading = true;
        } while (!done.load());
    });
    while (!reading.load())
        std::this_thread::yield();
    for (int block = 0; block < 100; ++block) {
        arp->process(256);
        EXPECT_EQ(arp->getShownPlayPosition(), arp->getPlayPosition());
    }
    done = true;
    display.join();
    EXPECT_EQ(outOfRange.load(), 0);
    arp->noteOff(60, 0);
    arp->process(256);
    EXPECT_EQ(arp->getShownPlayPosition(), -1.0);
}
