// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/presets/trance_gate_preset.h"

#include "engine/parameters/pad_parameter_table.h"
#include "framework/settings/setting_store.h"
#include "tests/engine/presets/preset_test_bytes.h"
#include "tests/engine/voice/fake_pad_parameters.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PresetTestBytes;

namespace {

// The tests below spell these sizes out as 84 and 24, so a change to either constant shows up as a
// failure there.
constexpr int kHeader = TranceGatePreset::kHeaderSize;
constexpr int kStep = TranceGatePreset::kStepRecordSize;

// A blob of count steps per lane laid out by hand; step i of lane l has level (l + 1) x i / 1000.
std::vector<uint8_t> handBuiltBlob(int32_t count, const char* speed, const char* delay, const char* fade) {
    // Both lanes are stored, so a step costs 48 bytes: a count of 64 gives 84 + 3072 = 3156.
    std::vector<uint8_t> b(static_cast<size_t>(kHeader + 2 * kStep * count), 0);
    putText(b, 0, "TGAT");
    put32(b, 4, static_cast<uint32_t>(count));
    // Five floats in stored order: mix, contour, stereo width, gate and decay. Mode and length
    // follow as integers.
    putF(b, 8, 0.25f);
    putF(b, 12, 0.5f);
    putF(b, 16, 0.75f);
    putF(b, 20, 0.6f);
    putF(b, 24, 0.1f);
    put32(b, 28, 1);
    put32(b, 32, 12);
    // The three name fields are 16 bytes each and end at 84, where the steps begin. A name of 16
    // characters fills its field and leaves no terminator.
    putText(b, 36, speed);
    putText(b, 52, delay);
    putText(b, 68, fade);
    for (int lane = 0; lane < 2; ++lane) {
        for (int i = 0; i < count; ++i) {
            // The lanes follow one another and are packed by count, not by capacity. With 64
            // steps, step 10 of the second lane is record 74, at 84 + 74 x 24 = 1860.
            const size_t at = static_cast<size_t>(kHeader + (lane * count + i) * kStep);
            b[at] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 7); // any byte above 0 is on
            putF(b, at + 4, static_cast<float>(lane + 1) * static_cast<float>(i) / 1000.0f);
            putF(b, at + 8, 0.5f);
            // Odd steps are linked. The 4 bytes after the link level stay zero and complete the
            // 24-byte record.
            put32(b, at + 12, static_cast<uint32_t>(i % 2));
            putF(b, at + 16, 0.125f);
        }
    }
    return b;
}

// Every step of both lanes gets values, also those past the length of 24, because the written blob
// holds the full capacity whatever the length is.
TranceGateSettings sampleSettings() {
    TranceGateSettings s;
    s.mix = 0.3f;
    s.contour = 0.4f;
    s.stereoWidth = 0.2f;
    s.gate = 0.9f;
    s.decay = 0.7f;
    s.mode = CTranceGate::kModeStereo;
    s.length = 24;
    s.speed = 19; // "1/16D"
    s.delay = 8;  // "4/1"
    s.fade = 16;  // "-4/1"
    for (int lane = 0; lane < 2; ++lane) {
        for (int i = 0; i < TranceGatePattern::kStepCapacity; ++i) {
            TranceGateStep& step = s.pattern.lanes[lane][i];
            // The lanes alternate in opposite phase, so a mix-up of the two would show at every
            // step.
            step.on = (i + lane) % 2;
            step.level = static_cast<float>(i) / 128.0f;
            // 0 in the first lane and 0.25 in the second, which also marks the lane a record came
            // from.
            step.secondLevel = 0.25f * static_cast<float>(lane);
            step.link = i % 5 == 0 ? 1 : 0;
            step.linkLevel = 1.0f - static_cast<float>(i) / 256.0f;
        }
    }
    return s;
}

// The single values use EXPECT and are all reported, while the steps use ASSERT, so the first
// difference ends the loop instead of flooding the log. ASSERT returns from this helper only; the
// calling test carries on.
void expectSameSettings(const TranceGateSettings& a, const TranceGateSettings& b) {
    EXPECT_EQ(a.mix, b.mix);
    EXPECT_EQ(a.contour, b.contour);
    EXPECT_EQ(a.stereoWidth, b.stereoWidth);
    EXPECT_EQ(a.gate, b.gate);
    EXPECT_EQ(a.decay, b.decay);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.delay, b.delay);
    EXPECT_EQ(a.fade, b.fade);
    for (int lane = 0; lane < 2; ++lane) {
        for (int i = 0; i < TranceGatePattern::kStepCapacity; ++i) {
            const TranceGateStep& x = a.pattern.lanes[lane][i];
            const TranceGateStep& y = b.pattern.lanes[lane][i];
            ASSERT_EQ(x.on, y.on) << lane << ":" << i;
            ASSERT_EQ(x.level, y.level) << lane << ":" << i;
            ASSERT_EQ(x.secondLevel, y.secondLevel) << lane << ":" << i;
            ASSERT_EQ(x.link, y.link) << lane << ":" << i;
            ASSERT_EQ(x.linkLevel, y.linkLevel) << lane << ":" << i;
        }
    }
}

} // namespace

TEST(TranceGateSettingsBlob, WritesTheStoredLayout) {
    const TranceGateSettings s = sampleSettings();
    std::vector<uint8_t> b(TranceGatePreset::kBlobSize, 0xEE);
    writeTranceGateBlob(s, b.data());

    // Stops the test if the total moves, since the offsets below are fixed numbers: 84 + 2 x 24 x
    // 128 = 6228.
    ASSERT_EQ(TranceGatePreset::kBlobSize, 6228);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 4), "TGAT");
    // This is the number of steps stored per lane, the full 128. The length of 24 is a separate
    // field at offset 32.
    EXPECT_EQ(get32(&b[4]), 128u);
    EXPECT_EQ(getF(&b[8]), 0.3f);
    EXPECT_EQ(getF(&b[24]), 0.7f);
    EXPECT_EQ(get32(&b[28]), 1u);
    EXPECT_EQ(get32(&b[32]), 24u);
    // Names zero padded to their 16-byte fields.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[36])), "1/16D");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[52])), "4/1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[68])), "-4/1");
    // "1/16D" takes 5 of the 16 bytes, so bytes 5 to 15 must have been cleared.
    for (int i = 5; i < 16; ++i)
        EXPECT_EQ(b[36 + i], 0) << i;
    // Step 5 of the first lane at 84 + 24 x 5, step 0 of the second lane at 3156.
    const uint8_t* step5 = &b[84 + 24 * 5];
    EXPECT_EQ(step5[0], 1);
    // The on flag is a single byte; the three after it are padding and must be zeroed, not left at
    // 0xEE.
    EXPECT_EQ(step5[1] | step5[2] | step5[3], 0);
    EXPECT_EQ(getF(step5 + 4), 5.0f / 128.0f);
    // Step 5 is linked because sampleSettings links each fifth step, starting at 0.
    EXPECT_EQ(get32(step5 + 12), 1u);
    EXPECT_EQ(getF(step5 + 16), 1.0f - 5.0f / 256.0f);
    // The last 4 bytes of the record hold no setting but are written as zero too.
    EXPECT_EQ(get32(step5 + 20), 0u);
    const uint8_t* right0 = &b[3156];
    // On, because (0 + 1) % 2 is 1; step 0 of the first lane is off, so a wrong lane offset would
    // fail here.
    EXPECT_EQ(right0[0], 1);
    EXPECT_EQ(getF(right0 + 8), 0.25f);
}

TEST(TranceGateSettingsBlob, ReadsAHandBuiltBlobOfSixtyFourSteps) {
    const std::vector<uint8_t> b = handBuiltBlob(64, "1/16T", "1/4", "-1/2");
    TranceGateSettings s;
    ASSERT_TRUE(readTranceGateBlob(b.data(), static_cast<int32_t>(b.size()), s));

    EXPECT_EQ(s.mix, 0.25f);
    EXPECT_EQ(s.contour, 0.5f);
    EXPECT_EQ(s.stereoWidth, 0.75f);
    EXPECT_EQ(s.gate, 0.6f);
    EXPECT_EQ(s.decay, 0.1f);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.length, 12);
    // The names come back as positions in their tables: "1/16T" is speed 11, "1/4" is delay 3 and
    // "-1/2" is fade 12.
    EXPECT_EQ(s.speed, 11);
    EXPECT_EQ(s.delay, 3);
    EXPECT_EQ(s.fade, 12);
    // The second lane starts at 84 + 24 x 64, not at the written blob's 3156.
    EXPECT_EQ(s.pattern.lanes[1][10].level, 0.02f);
    // Half the second lane's value at the same step: 1 x 10 / 1000 against 2 x 10 / 1000.
    EXPECT_EQ(s.pattern.lanes[0][10].level, 0.01f);
    EXPECT_EQ(s.pattern.lanes[0][3].on, 0);
    // Stored as 7 and read as 1, so the reader turns any non-zero byte into a plain 1.
    EXPECT_EQ(s.pattern.lanes[0][4].on, 1);
    // Step 63 is the last one stored, so the second lane was read right to the end of the blob.
    EXPECT_EQ(s.pattern.lanes[1][63].link, 1);
    // Steps past the stored count keep the reset pattern.
    for (int lane = 0; lane < 2; ++lane) {
        for (int i = 64; i < 128; ++i) {
            EXPECT_EQ(s.pattern.lanes[lane][i].on, 1);
            EXPECT_EQ(s.pattern.lanes[lane][i].level, 1.0f);
            EXPECT_EQ(s.pattern.lanes[lane][i].link, 0);
        }
    }
}

TEST(TranceGateSettingsBlob, NamesOutsideTheirTablesReadAsTheFirstEntry) {
    // A full 16-byte name without a terminator must not be read past its field.
    const std::vector<uint8_t> b = handBuiltBlob(2, "1/256", "16 characters!!!", "");
    TranceGateSettings s;
    // Starting from 5 proves that the zeros below were written by the reader and are not left
    // over.
    s.speed = s.delay = s.fade = 5;
    ASSERT_TRUE(readTranceGateBlob(b.data(), static_cast<int32_t>(b.size()), s));
    EXPECT_EQ(s.speed, 0);
    EXPECT_EQ(s.delay, 0);
    EXPECT_EQ(s.fade, 0);
}

TEST(TranceGateSettingsBlob, RejectsCountsThatDisagreeWithTheBytes) {
    struct Case {
        const char* what;
        int32_t count;
        int32_t size; // bytes handed to the reader
    };
    // Where possible only one thing is wrong. The count of -1 comes with a full 6228 bytes, and
    // 129 steps come with all the bytes they need, 48 for each step across both lanes, so only the
    // limit of 128 refuses them. The 64-step case is a single byte short.
    const Case cases[] = {
        {"shorter than the header", 0, 83},           {"negative count", -1, 6228},
        {"count above 128", 129, 84 + 48 * 129},      {"second lane cut short", 64, 84 + 48 * 64 - 1},
        {"first lane cut short", 128, 84 + 24 * 128},
    };
    for (const Case& c : cases) {
        // Built without steps, then grown with zeros and given its count by hand, because the
        // builder could not size a blob for a count of -1.
        std::vector<uint8_t> b = handBuiltBlob(0, "1/8", "Off", "Off");
        // At least 84 bytes, so the count can be patched and the 83-byte case can be cut from a
        // complete header.
        b.resize(static_cast<size_t>(std::max(c.size, 84)), 0);
        put32(b, 4, static_cast<uint32_t>(c.count));
        // Exactly the bytes given, so ASan sees any read past them.
        std::vector<uint8_t> exact(b.begin(), b.begin() + c.size);
        TranceGateSettings s;
        // A rejected blob must not change the caller's settings; the marker would be lost if the
        // mix were stored before the checks were done.
        s.mix = -5.0f;
        EXPECT_FALSE(readTranceGateBlob(exact.data(), c.size, s)) << c.what;
        EXPECT_EQ(s.mix, -5.0f) << c.what;
    }
    TranceGateSettings s;
    EXPECT_FALSE(readTranceGateBlob(nullptr, 6228, s));
    // A count of 0 is a valid header with no steps.
    const std::vector<uint8_t> empty = handBuiltBlob(0, "1/8", "Off", "Off");
    EXPECT_TRUE(readTranceGateBlob(empty.data(), static_cast<int32_t>(empty.size()), s));
    // "1/8" is entry 4, so the header is still read in full when no steps follow it.
    EXPECT_EQ(s.speed, 4);
}

TEST(TranceGateState, RoundTripsThroughASerialisedStore) {
    const TranceGateSettings written = sampleSettings();
    CSettingStore store;
    // The shuffle is passed beside the settings and gets an entry of its own; it is not part of
    // the blob.
    writeTranceGateState(store, written, 0.35f);
    EXPECT_STREQ(store.getString("Version"), "1.5.0");
    ASSERT_EQ(store.getCount(), 3);
    EXPECT_STREQ(store.getEntry(0)->name, "Version");
    EXPECT_STREQ(store.getEntry(1)->name, "TG_SETTINGS");
    EXPECT_STREQ(store.getEntry(2)->name, "TG_SHUFFLE");

    const void* data = nullptr;
    int32_t size = 0;
    // The copy is filled from the flat bytes alone, so the comparison below covers the store's own
    // format as well as the blob's.
    store.serialize(&data, &size);
    CSettingStore copy;
    copy.deserialize(data, size);
    const auto state = readTranceGateState(copy);
    ASSERT_TRUE(state.has_value());
    // Checked with ASSERT because dereferencing an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(state->shuffle.has_value());
    EXPECT_EQ(*state->shuffle, 0.35f);
    expectSameSettings(state->settings, written);
}

TEST(TranceGateState, MissingOrMalformedSettingsReadAsAbsent) {
    CSettingStore store;
    store.setString("Version", "1.5.0");
    store.setFloat("TG_SHUFFLE", 0.5f);
    // A version and a shuffle alone make no state; the settings entry is the one that is required.
    EXPECT_FALSE(readTranceGateState(store).has_value());

    // The magic is right, but 40 bytes cannot hold the 84-byte header.
    const uint8_t tooShort[40] = {'T', 'G', 'A', 'T'};
    store.setBlob("TG_SETTINGS", tooShort, sizeof(tooShort));
    EXPECT_FALSE(readTranceGateState(store).has_value());

    // The reverse case: settings without a shuffle are a valid state whose shuffle stays empty.
    CSettingStore noShuffle;
    const std::vector<uint8_t> b = handBuiltBlob(8, "1/8", "Off", "Off");
    noShuffle.setBlob("TG_SETTINGS", b.data(), static_cast<int32_t>(b.size()));
    const auto state = readTranceGateState(noShuffle);
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->shuffle.has_value());
}

TEST(TranceGateState, SetsTheGateParametersAndTheShuffleOnlyWhenStored) {
    TranceGateState state;
    state.settings = sampleSettings();
    FakePadParameters parameters;
    applyTranceGateParameters(state, parameters);
    // The shuffle goes to a row of the arp, so a preset without one must not reset what the arp
    // has there.
    EXPECT_FALSE(parameters.wasSet[PadParam::kArpShuffle]);
    // Applying a preset does not switch the gate on or off.
    EXPECT_FALSE(parameters.wasSet[PadParam::kTGEnabled]);
    EXPECT_EQ(parameters.values[PadParam::kTGMix], 0.3f);
    EXPECT_EQ(parameters.values[PadParam::kTGContour], 0.4f);
    EXPECT_EQ(parameters.values[PadParam::kTGWidth], 0.2f);
    EXPECT_EQ(parameters.values[PadParam::kTGGate], 0.9f);
    EXPECT_EQ(parameters.values[PadParam::kTGDecay], 0.7f);
    EXPECT_EQ(parameters.values[PadParam::kTGMode], 1.0f);
    EXPECT_EQ(parameters.values[PadParam::kTGLength], 24.0f);
    // Speed, delay and fade are sent as their table positions in plain floats, so index 19 arrives
    // as 19 and is not scaled to 0..1.
    EXPECT_EQ(parameters.values[PadParam::kTGSpeed], 19.0f);
    EXPECT_EQ(parameters.values[PadParam::kTGDelay], 8.0f);
    EXPECT_EQ(parameters.values[PadParam::kTGFadeIn], 16.0f);

    state.shuffle = 0.8f;
    applyTranceGateParameters(state, parameters);
    EXPECT_EQ(parameters.values[PadParam::kArpShuffle], 0.8f);
}

TEST(TranceGateState, CapturesTheGateAsItStands) {
    CTranceGate gate;
    gate.setMix(0.4f);
    gate.setSpeed(7);
    gate.setDelay(2);
    gate.setFade(10);
    gate.setLength(8);
    gate.setMode(CTranceGate::kModeStereo);
    TranceGatePattern pattern;
    // Puts every step in its known starting state, on, so the single step turned off below can be
    // recognised in the capture.
    pattern.reset();
    pattern.lanes[1][3].on = 0;
    gate.setPattern(pattern);

    const TranceGateSettings s = captureTranceGateSettings(gate);
    EXPECT_EQ(s.mix, 0.4f);
    EXPECT_EQ(s.speed, 7);
    EXPECT_EQ(s.delay, 2);
    EXPECT_EQ(s.fade, 10);
    EXPECT_EQ(s.length, 8);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.pattern.lanes[1][3].on, 0);
}

TEST(TranceGatePresetFile, SavesAndLoadsBack) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("Pulse.tgPreset");
    const TranceGateSettings written = sampleSettings();
    ASSERT_TRUE(saveTranceGatePresetFile(path.c_str(), written, 0.6f));

    CSettingStore store;
    ASSERT_EQ(loadTranceGatePresetFile(path.c_str(), store), PresetFileStatus::kRead);
    // One flat store: three entries, no groups.
    EXPECT_EQ(store.getCount(), 3);
    const auto state = readTranceGateState(store);
    ASSERT_TRUE(state.has_value());
    // The shuffle given to the save comes back next to the settings, not inside them.
    EXPECT_EQ(*state->shuffle, 0.6f);
    expectSameSettings(state->settings, written);
}

TEST(TranceGatePresetFile, TellsMissingEmptyAndUnusableFilesApart) {
    testing_support::TempFolder folder;
    CSettingStore store;
    EXPECT_EQ(loadTranceGatePresetFile(folder.file("none.tgPreset").c_str(), store), PresetFileStatus::kAbsent);
    // A file of no bytes counts as absent, the same as one that does not exist.
    testing_support::writeBytes(folder.file("empty.tgPreset"), {});
    EXPECT_EQ(loadTranceGatePresetFile(folder.file("empty.tgPreset").c_str(), store), PresetFileStatus::kAbsent);
    testing_support::writeBytes(folder.file("junk.tgPreset"), {1, 2, 3, 4, 5, 6, 7});
    // kRead means that the file had bytes, not that they make sense. A caller has to check
    // readTranceGateState as well, which finds nothing in these seven.
    EXPECT_EQ(loadTranceGatePresetFile(folder.file("junk.tgPreset").c_str(), store), PresetFileStatus::kRead);
    EXPECT_FALSE(readTranceGateState(store).has_value());
    EXPECT_FALSE(saveTranceGatePresetFile(folder.file("no/such/folder/x.tgPreset").c_str(), sampleSettings(), 0.0f));
}
