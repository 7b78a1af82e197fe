// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/presets/arp_preset.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/settings/setting_store.h"
#include "tests/engine/presets/preset_test_bytes.h"
#include "tests/engine/voice/fake_pad_parameters.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PresetTestBytes;

namespace {

// An "ARP_PRESET" blob of n steps laid out by hand; sizeField replaces the size at offset 4.
std::vector<uint8_t> handBuiltBlob(int32_t n, int32_t sizeField, const char* mode, const char* speed) {
    // Clamping n keeps a negative count from becoming a huge size_t. Eight steps give 88 + 160 =
    // 248 bytes, and the zero fill supplies the padding and terminators that putText leaves out.
    std::vector<uint8_t> b(static_cast<size_t>(88 + 20 * std::max(n, 0)), 0);
    putText(b, 0, "ARPC");
    put32(b, 4, static_cast<uint32_t>(sizeField));
    put32(b, 8, static_cast<uint32_t>(n));
    put32(b, 12, 3);
    putText(b, 16, mode);
    putText(b, 48, speed);
    putF(b, 80, 0.3f);
    putF(b, 84, 0.7f);
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(88 + 20 * i);
        // Odd steps are on, so a reader must return 1 for step 3 and 0 for step 2.
        put32(b, at, i % 2);
        put32(b, at + 4, static_cast<uint32_t>(i - 4)); // negative values narrow to signed bytes
        // The octave offset is a 32-bit -1, all four bytes 0xFF, and has to come back as a signed
        // byte of -1.
        put32(b, at + 8, static_cast<uint32_t>(-1));
        putF(b, at + 12, 0.5f);
        putF(b, at + 16, 2.0f);
    }
    return b;
}

// Only the first 12 steps get values of their own. A blob carries just s.length steps and the
// reader fills the others with the default step, so the later ones must stay at defaultArpStep for
// a comparison of the whole table to hold after a round trip.
ArpPresetSettings sampleSettings() {
    ArpPresetSettings s;
    s.length = 12;
    s.octaves = 3;
    s.mode = kArpModeAlternate2;
    s.speed = 9;
    s.shuffle = 0.45f;
    s.gate = 0.55f;
    for (int i = 0; i < CPatternArp::kStepCount; ++i) {
        s.steps[i] = defaultArpStep(i);
        if (i < s.length) {
            // Steps 0, 3, 6 and 9 are off, the other eight on.
            s.steps[i].on = i % 3 != 0;
            // Runs from -6 to 5, so both signs pass through the widening to 32 bits and back.
            s.steps[i].semitoneOffset = static_cast<int8_t>(i - 6);
            s.steps[i].octaveOffset = static_cast<int8_t>(i % 2 ? -1 : 1);
            s.steps[i].velocity = static_cast<float>(i) / 16.0f;
            s.steps[i].length = 0.5f + static_cast<float>(i);
        }
    }
    return s;
}

// Compares the whole table, not just the steps within length, so the steps the reader fills in are
// checked too. Floats are compared exactly because the blob keeps their bit patterns.
void expectSameSteps(const ArpPresetSettings& a, const ArpPresetSettings& b) {
    for (int i = 0; i < CPatternArp::kStepCount; ++i) {
        EXPECT_EQ(a.steps[i].index, b.steps[i].index) << i;
        EXPECT_EQ(a.steps[i].on, b.steps[i].on) << i;
        EXPECT_EQ(a.steps[i].semitoneOffset, b.steps[i].semitoneOffset) << i;
        EXPECT_EQ(a.steps[i].octaveOffset, b.steps[i].octaveOffset) << i;
        EXPECT_EQ(a.steps[i].velocity, b.steps[i].velocity) << i;
        EXPECT_EQ(a.steps[i].length, b.steps[i].length) << i;
    }
}

} // namespace

TEST(ArpPresetBlob, WritesTheStoredLayout) {
    const ArpPresetSettings s = sampleSettings();
    // An assertion that stops the test, because the buffer is sized from this value and the fixed
    // offsets below rely on it: 88 + 240 = 328 bytes.
    ASSERT_EQ(arpPresetBlobSize(s), 88 + 20 * 12);
    // The 0xEE fill exposes bytes the writer skips; in a zeroed buffer missing padding would go
    // unnoticed.
    std::vector<uint8_t> b(static_cast<size_t>(arpPresetBlobSize(s)), 0xEE);
    writeArpBlob(s, b.data());

    // The length of 4 is needed because the magic has no terminator and the size field follows it
    // directly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 4), "ARPC");
    EXPECT_EQ(get32(&b[4]), 328u);
    EXPECT_EQ(get32(&b[8]), 12u);
    EXPECT_EQ(get32(&b[12]), 3u);
    // Built from a bare pointer, the string runs to the first zero, so this also needs the writer
    // to have ended the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[16])), "Alternate2");
    // "Alternate2" takes 10 of the field's 32 bytes, so bytes 10 to 31 must have been cleared over
    // the 0xEE.
    for (int i = 10; i < 32; ++i)
        EXPECT_EQ(b[16 + i], 0) << i;
    EXPECT_EQ(getF(&b[80]), 0.45f);
    EXPECT_EQ(getF(&b[84]), 0.55f);
    // Step 1: on, -5, -1 widened to int32, then both levels.
    const uint8_t* step1 = &b[88 + 20];
    EXPECT_EQ(get32(step1), 1u);
    EXPECT_EQ(static_cast<int32_t>(get32(step1 + 4)), -5);
    EXPECT_EQ(static_cast<int32_t>(get32(step1 + 8)), -1);
    EXPECT_EQ(getF(step1 + 12), 1.0f / 16.0f);
    EXPECT_EQ(getF(step1 + 16), 1.5f);
}

TEST(ArpPresetBlob, ReadsEightStepsAndFillsTheRestWithTheDefaultStep) {
    // The size field counts the whole blob, header included: 88 + 160 = 248.
    const std::vector<uint8_t> b = handBuiltBlob(8, 88 + 160, "Random", "1/16T");
    const auto s = readArpBlob(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->length, 8);
    EXPECT_EQ(s->octaves, 3);
    EXPECT_EQ(s->mode, kArpModeRandom);
    EXPECT_EQ(s->speed, findArpSpeedIndex("1/16T"));
    EXPECT_EQ(s->shuffle, 0.3f);
    EXPECT_EQ(s->gate, 0.7f);
    EXPECT_EQ(s->steps[3].on, 1);
    EXPECT_EQ(s->steps[2].on, 0);
    EXPECT_EQ(s->steps[0].semitoneOffset, -4);
    EXPECT_EQ(s->steps[0].octaveOffset, -1);
    EXPECT_EQ(s->steps[7].velocity, 0.5f);
    EXPECT_EQ(s->steps[7].length, 2.0f);
    // These steps have no bytes in the blob. Each must still carry its own index, be on with no
    // offsets, and have velocity and length 1.
    for (int i = 8; i < 32; ++i) {
        EXPECT_EQ(s->steps[i].index, i);
        EXPECT_EQ(s->steps[i].on, 1);
        EXPECT_EQ(s->steps[i].semitoneOffset, 0);
        EXPECT_EQ(s->steps[i].octaveOffset, 0);
        EXPECT_EQ(s->steps[i].velocity, 1.0f);
        EXPECT_EQ(s->steps[i].length, 1.0f);
    }
}

TEST(ArpPresetBlob, IgnoresBlobsWhoseCountsDisagreeWithTheirBytes) {
    struct Case {
        const char* what;
        int32_t n;
        int32_t sizeField;
        int32_t given; // bytes handed to the reader
    };
    // Most rows break a single rule. One and thirty-three steps have sizes that agree with their
    // counts (88 + 20 = 108), so only the count can refuse them; -2 fits the formula as well, 88 -
    // 40 = 48. The last two have a consistent header but hand over one byte less than the steps
    // (727 of 728) or the header (87 of 88) need.
    const Case cases[] = {
        {"size field 100 for four steps", 4, 100, 168},
        {"one step", 1, 108, 108},
        {"thirty-three steps", 33, 88 + 660, 88 + 660},
        {"negative count", -2, 48, 88},
        {"size field matches but the blob is short", 32, 88 + 640, 88 + 639},
        {"shorter than the header", 2, 128, 87},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = handBuiltBlob(std::max(c.n, 0), c.sizeField, "Up", "1/8");
        // Puts the real count back, since the builder was given 0 in place of a negative one.
        put32(b, 8, static_cast<uint32_t>(c.n));
        // Brings b to at least c.given bytes, so the iterator range below stays inside it; the
        // 87-byte case is cut from 88.
        b.resize(static_cast<size_t>(std::max<int32_t>(c.given, 88)), 0);
        std::vector<uint8_t> exact(b.begin(), b.begin() + c.given);
        EXPECT_FALSE(readArpBlob(exact.data(), c.given).has_value()) << c.what;
    }
    // A null pointer must give no settings even when the size looks plausible.
    EXPECT_FALSE(readArpBlob(nullptr, 200).has_value());
}

TEST(ArpPresetBlob, UnknownNamesReadAsTheFirstEntryAndLongNamesStayInTheirFields) {
    std::vector<uint8_t> b = handBuiltBlob(2, 128, "Sideways", "");
    // A 32-character speed name with no terminator runs straight into the shuffle float.
    putText(b, 48, "12345678901234567890123456789012");
    const auto s = readArpBlob(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->mode, 0);
    EXPECT_EQ(s->speed, 0);
    // The 32 characters fill offsets 48 to 79 and the shuffle starts at 80, so 0.3 shows that the
    // name and the float did not disturb each other.
    EXPECT_EQ(s->shuffle, 0.3f);

    // Names are cut to 31 characters on writing.
    ArpPresetSettings settings;
    std::vector<uint8_t> out(static_cast<size_t>(arpPresetBlobSize(settings)), 0xEE);
    writeArpBlob(settings, out.data());
    // Byte 31 is the last of each 32-byte name field. A zero there over the 0xEE fill means a name
    // of any length would end inside its field.
    EXPECT_EQ(out[16 + 31], 0);
    EXPECT_EQ(out[48 + 31], 0);
}

TEST(ArpPresetEntry, RoundTripsThroughAPresetFile) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("Walk.arpPreset");
    const ArpPresetSettings written = sampleSettings();
    ASSERT_TRUE(saveArpPresetFile(path.c_str(), written));

    CSettingStore store;
    // kRead only reports on the file; whether the entry in the store is usable is settled by
    // readArpPresetEntry below.
    ASSERT_EQ(loadArpPresetFile(path.c_str(), store), PresetFileStatus::kRead);
    ASSERT_EQ(store.getCount(), 1);
    EXPECT_STREQ(store.getEntry(0)->name, "ARP_PRESET");
    const auto read = readArpPresetEntry(store);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->length, written.length);
    EXPECT_EQ(read->octaves, written.octaves);
    EXPECT_EQ(read->mode, written.mode);
    EXPECT_EQ(read->speed, written.speed);
    EXPECT_EQ(read->shuffle, written.shuffle);
    EXPECT_EQ(read->gate, written.gate);
    expectSameSteps(*read, written);

    CSettingStore none;
    // A missing file is reported as absent and leaves the store without an entry, so the read
    // after it finds nothing.
    EXPECT_EQ(loadArpPresetFile(folder.file("missing.arpPreset").c_str(), none), PresetFileStatus::kAbsent);
    EXPECT_FALSE(readArpPresetEntry(none).has_value());
}

TEST(ArpPresetEntry, SetsTheArpParametersAndTheStepTable) {
    const ArpPresetSettings s = sampleSettings();
    FakePadParameters parameters;
    applyArpParameters(s, parameters);
    EXPECT_EQ(parameters.values[PadParam::kArpLength], 12.0f);
    // The octave parameter counts from 0: a setting of 3 octaves is sent as 2.
    // CPatternArp::setOctaves below takes the 3 as it is.
    EXPECT_EQ(parameters.values[PadParam::kArpOctaves], 2.0f);
    EXPECT_EQ(parameters.values[PadParam::kArpShuffle], 0.45f);
    EXPECT_EQ(parameters.values[PadParam::kArpGate], 0.55f);
    EXPECT_EQ(parameters.values[PadParam::kArpSpeed], 9.0f);
    EXPECT_EQ(parameters.values[PadParam::kArpMode], 3.0f);
    // Six rows in total, the six checked above, so no other pad parameter was touched.
    EXPECT_EQ(parameters.setCount(), 6);

    CPatternArp arp(nullptr, nullptr);
    applyArpSteps(s, arp);
    // The single values are set by hand next to the steps, so that the capture has a complete arp
    // to read back.
    arp.setLength(s.length);
    arp.setOctaves(s.octaves);
    arp.setMode(s.mode);
    arp.setSpeed(s.speed);
    arp.setShuffle(s.shuffle);
    arp.setGate(s.gate);
    const ArpPresetSettings captured = captureArpSettings(arp);
    EXPECT_EQ(captured.length, 12);
    EXPECT_EQ(captured.octaves, 3);
    EXPECT_EQ(captured.mode, kArpModeAlternate2);
    EXPECT_EQ(captured.speed, 9);
    expectSameSteps(captured, s);
}

TEST(ArpPresetEntry, TheDefaultPatternRoundTrips) {
    CPatternArp arp(nullptr, nullptr);
    // An arp nobody has changed supplies the default pattern; the entry then goes through the
    // store alone, with no file.
    const ArpPresetSettings defaults = captureArpSettings(arp);
    CSettingStore store;
    writeArpPresetEntry(store, defaults);
    const auto read = readArpPresetEntry(store);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->length, CPatternArp::kDefaultLength);
    for (int i = 0; i < CPatternArp::kStepCount; ++i) {
        const ArpStep expected = defaultArpStep(i);
        EXPECT_EQ(read->steps[i].on, expected.on);
        EXPECT_EQ(read->steps[i].velocity, expected.velocity);
        EXPECT_EQ(read->steps[i].length, expected.length);
    }
}
