// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_arp_tables.h"

#include "tests/engine/modulation/arp_test_listener.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PatternArpNoteOrder : public ::testing::Test {
public:
    void press(int note, float velocity = 1.0f) { arp.applyNoteEvent({1, note, velocity, 0}, 0); }
    void release(int note) { arp.applyNoteEvent({0, note, 0.0f, 0}, 0); }
    std::vector<int> take(int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(arp.nextNote(nullptr));
        return out;
    }

    arptest::RecordingListener listener;
    CPatternArp arp{&listener, nullptr};
};

TEST_F(PatternArpNoteOrder, PlaysEachModeInItsOrder) {
    struct Case {
        const char* name;
        int mode;
        int octaves;
        std::vector<int> keys;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"up, two octaves", kArpModeUp, 2, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 60, 64}},
        {"up, keys pressed out of order", kArpModeUp, 1, {67, 60, 64}, {60, 64, 67, 60}},
        // The first key resets the run at index 0, before the others join.
        {"down, two octaves", kArpModeDown, 2, {60, 64, 67}, {72, 67, 64, 60, 79, 76, 72, 67}},
        {"alternate, two octaves",
         kArpModeAlternate,
         2,
         {60, 64, 67},
         {60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64, 67, 72}},
        {"alternate, one octave", kArpModeAlternate, 1, {60, 64, 67}, {60, 64, 67, 64, 60, 64, 67}},
        {"alternate, one key over three octaves", kArpModeAlternate, 3, {60}, {60, 72, 84, 72, 60, 72, 84}},
        {"alternate, two keys", kArpModeAlternate, 1, {60, 64}, {60, 64, 60, 64, 60}},
        {"alternate2, four keys, two octaves", kArpModeAlternate2, 2, {60, 64, 67, 71}, {60, 71, 60, 64, 60, 71, 60,
                                                                                         79, 60, 71, 60, 76, 60, 71,
                                                                                         60, 67, 60, 71, 60, 64}},
        {"alternate2, two keys", kArpModeAlternate2, 1, {60, 64}, {60, 64, 60, 64, 60, 64, 60, 60}},
        {"alternate2, one key", kArpModeAlternate2, 2, {60}, {60, 60, 60, 60, 60, 60, 60, 72, 60, 60, 60, 60}},
        {"order keeps arrival and duplicates", kArpModeOrder, 1, {67, 60, 64, 60}, {67, 60, 64, 60, 67, 60}},
        {"order over two octaves", kArpModeOrder, 2, {64, 60}, {64, 60, 76, 72, 64}},
        {"poly transposes by octaves", kArpModePoly, 3, {60, 64, 67}, {0, 12, 24, 0, 12}},
    };
    for (const auto& c : cases) {
        CPatternArp fresh(&listener, nullptr);
        fresh.setMode(c.mode);
        fresh.setOctaves(c.octaves);
        for (int key : c.keys)
            fresh.applyNoteEvent({1, key, 1.0f, 0}, 0);
        std::vector<int> played;
        for (size_t i = 0; i < c.expected.size(); ++i)
            played.push_back(fresh.nextNote(nullptr));
        EXPECT_EQ(played, c.expected) << c.name;
    }
}

TEST_F(PatternArpNoteOrder, DownTakesKeysThatJoinDuringTheRun) {
    arp.setMode(kArpModeDown);
    arp.setOctaves(2);
    press(60);
    EXPECT_EQ(arp.nextNote(nullptr), 72);
    press(64);
    press(67);
    EXPECT_EQ(take(6), (std::vector<int>{67, 64, 60, 79, 76, 72}));
}

TEST_F(PatternArpNoteOrder, HandsBackTheChosenKeysVelocity) {
    press(60, 0.25f);
    press(64, 0.75f);
    float velocity = 0.0f;
    EXPECT_EQ(arp.nextNote(&velocity), 60);
    EXPECT_EQ(velocity, 0.25f);
    EXPECT_EQ(arp.nextNote(&velocity), 64);
    EXPECT_EQ(velocity, 0.75f);
    arp.setMode(kArpModePoly);
    velocity = -1.0f;
    arp.nextNote(&velocity);
    EXPECT_EQ(velocity, -1.0f);
}

TEST_F(PatternArpNoteOrder, RandomDrawsOctavesFromItsOwnGenerator) {
    arp.setMode(kArpModeRandom);
    arp.setOctaves(3);
    press(60);
    CModRandomGenerator expected; // the same standard sequence from the standard seed
    std::vector<int> want{60};
    for (int i = 0; i < 7; ++i) {
        expected.next(); // the key index draw
        want.push_back(60 + (expected.next() % 3) * 12);
    }
    EXPECT_EQ(take(8), want);
}

TEST_F(PatternArpNoteOrder, RandomWithNoKeysHeldDoesNotDivideByZero) {
    arp.setMode(kArpModeRandom);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(arp.nextNote(nullptr) % 12, 0);
    press(60);
    release(60);
    arp.setOctaves(0); // clamped to one octave: the octave draw has something to divide by
    EXPECT_EQ(arp.getOctaves(), 1);
    EXPECT_EQ(arp.nextNote(nullptr), 0);
}

TEST_F(PatternArpNoteOrder, FirstKeyRestartsTheRunAndLastKeyResets) {
    arp.setOctaves(2);
    press(60);
    press(64);
    take(3);
    release(60);
    release(64);
    press(62);
    EXPECT_EQ(take(2), (std::vector<int>{62, 74}));
}

} // namespace
