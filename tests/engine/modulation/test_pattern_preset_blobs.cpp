// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pattern_preset_blobs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

void putInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void putFloat(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putInt(b, at, static_cast<int32_t>(bits));
}
void putText(std::vector<uint8_t>& b, size_t at, const char* text) {
    std::memcpy(b.data() + at, text, std::strlen(text));
}

// A "TG_SETTINGS" blob built by hand, s steps per lane.
std::vector<uint8_t> gateFixture(int32_t s) {
    std::vector<uint8_t> b(84 + 2 * 24 * static_cast<size_t>(s), 0);
    putText(b, 0, "TGAT");
    putInt(b, 4, s);
    putFloat(b, 8, 0.5f);
    putFloat(b, 12, 0.25f);
    putFloat(b, 16, 0.75f);
    putFloat(b, 20, 0.125f);
    putFloat(b, 24, 0.0625f);
    putInt(b, 28, 1);
    putInt(b, 32, 8);
    putText(b, 36, "1/16T");
    putText(b, 52, "1/2");
    putText(b, 68, "-4/1");
    for (int32_t i = 0; i < s; ++i) {
        const size_t left = 84 + 24 * static_cast<size_t>(i);
        const size_t right = 84 + 24 * static_cast<size_t>(s + i);
        b[left] = i % 2 == 0 ? 1 : 0;
        putFloat(b, left + 4, 0.5f);
        putFloat(b, left + 8, 0.4f);
        putInt(b, left + 12, i == 3 ? 1 : 0);
        putFloat(b, left + 16, 0.3f);
        b[right] = 0xFF; // negative: off
        putFloat(b, right + 4, 0.9f);
    }
    return b;
}

std::vector<uint8_t> arpFixture(int32_t count) {
    std::vector<uint8_t> b(88 + 20 * static_cast<size_t>(count), 0);
    putText(b, 0, "ARPC");
    putInt(b, 4, static_cast<int32_t>(b.size()));
    putInt(b, 8, count);
    putInt(b, 12, 3);
    putText(b, 16, "Alternate2");
    putText(b, 48, "1/16D");
    putFloat(b, 80, 0.5f);
    putFloat(b, 84, 0.25f);
    for (int32_t i = 0; i < count; ++i) {
        const size_t p = 88 + 20 * static_cast<size_t>(i);
        putInt(b, p, i == 1 ? 0 : 0x101); // only the low byte counts
        putInt(b, p + 4, -3);
        putInt(b, p + 8, 0x1FF); // low byte 0xFF: -1
        putFloat(b, p + 12, 0.75f);
        putFloat(b, p + 16, 2.0f);
    }
    return b;
}

TEST(TranceGateSettingsBlob, ReadsAHandBuiltRecord) {
    const std::vector<uint8_t> b = gateFixture(16);
    auto r = std::make_unique<TranceGateSettingsRecord>();
    ASSERT_TRUE(readTranceGateSettings(b.data(), static_cast<int32_t>(b.size()), *r));
    EXPECT_EQ(r->mix, 0.5f);
    EXPECT_EQ(r->contour, 0.25f);
    EXPECT_EQ(r->width, 0.75f);
    EXPECT_EQ(r->gate, 0.125f);
    EXPECT_EQ(r->decay, 0.0625f);
    EXPECT_EQ(r->mode, 1);
    EXPECT_EQ(r->length, 8);
    EXPECT_STREQ(r->speedName, "1/16T");
    EXPECT_STREQ(r->delayName, "1/2");
    EXPECT_STREQ(r->fadeName, "-4/1");
    EXPECT_EQ(r->stepCount, 16);
    EXPECT_EQ(r->pattern.lanes[0][0].on, 1);
    EXPECT_EQ(r->pattern.lanes[0][1].on, 0);
    EXPECT_EQ(r->pattern.lanes[0][3].link, 1);
    EXPECT_EQ(r->pattern.lanes[0][5].secondLevel, 0.4f);
    EXPECT_EQ(r->pattern.lanes[0][5].linkLevel, 0.3f);
    EXPECT_EQ(r->pattern.lanes[1][2].on, 0);
    EXPECT_EQ(r->pattern.lanes[1][2].level, 0.9f);
}

TEST(TranceGateSettingsBlob, RoundTripsAndWritesTheStoredSize) {
    auto r = std::make_unique<TranceGateSettingsRecord>();
    r->pattern.reset();
    r->mode = 1;
    std::strcpy(r->speedName, "1/1D");
    r->pattern.lanes[1][127].linkLevel = 0.2f;
    r->pattern.lanes[0][64].on = 0;
    const std::vector<uint8_t> b = writeTranceGateSettings(*r);
    ASSERT_EQ(b.size(), 6228u);
    auto back = std::make_unique<TranceGateSettingsRecord>();
    ASSERT_TRUE(readTranceGateSettings(b.data(), static_cast<int32_t>(b.size()), *back));
    EXPECT_EQ(back->stepCount, 128);
    EXPECT_STREQ(back->speedName, "1/1D");
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(back->pattern.lanes[1][127].linkLevel, 0.2f);
    EXPECT_EQ(back->pattern.lanes[0][64].on, 0);
    EXPECT_EQ(back->pattern.lanes[0][63].on, 1);
}

TEST(TranceGateSettingsBlob, RejectsMalformedRecords) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badMagic = gateFixture(4);
    badMagic[0] = 'X';
    std::vector<uint8_t> negative = gateFixture(4);
    putInt(negative, 4, -1);
    std::vector<uint8_t> truncated = gateFixture(16);
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> huge = gateFixture(4);
    putInt(huge, 4, 0x7FFFFFFF);
    std::vector<uint8_t> notANumber = gateFixture(4);
    putFloat(notANumber, 8, std::numeric_limits<float>::quiet_NaN());
    std::vector<uint8_t> badStep = gateFixture(4);
    putFloat(badStep, 84 + 24 * 5 + 16, std::numeric_limits<float>::infinity());
    std::vector<uint8_t> cutShort = gateFixture(0);
    cutShort.resize(83);
    const Case cases[] = {{"empty", {}},
                          {"header cut short", cutShort},
                          {"wrong magic", badMagic},
                          {"negative step count", negative},
                          {"fewer bytes than the steps", truncated},
                          {"step count past any blob", huge},
                          {"not a number", notANumber},
                          {"infinite step level", badStep}};
    for (const auto& c : cases) {
        auto r = std::make_unique<TranceGateSettingsRecord>();
        EXPECT_FALSE(readTranceGateSettings(c.bytes.empty() ? nullptr : c.bytes.data(),
                                            static_cast<int32_t>(c.bytes.size()), *r))
            << c.name;
    }
    const std::vector<uint8_t> none = gateFixture(0);
    auto r = std::make_unique<TranceGateSettingsRecord>();
    EXPECT_TRUE(readTranceGateSettings(none.data(), static_cast<int32_t>(none.size()), *r));
    EXPECT_EQ(r->stepCount, 0);
}

TEST(TranceGateSettingsBlob, ReadsNamesOnlyWithinTheirFields) {
    std::vector<uint8_t> b = gateFixture(2);
    std::memset(b.data() + 36, 'A', 48); // three names with no terminator
    auto r = std::make_unique<TranceGateSettingsRecord>();
    ASSERT_TRUE(readTranceGateSettings(b.data(), static_cast<int32_t>(b.size()), *r));
    EXPECT_EQ(std::strlen(r->speedName), 16u);
    EXPECT_EQ(std::strlen(r->fadeName), 16u);
}

TEST(ArpPresetBlob, ReadsAHandBuiltRecord) {
    const std::vector<uint8_t> b = arpFixture(8);
    ArpPresetRecord r;
    ASSERT_TRUE(readArpPreset(b.data(), static_cast<int32_t>(b.size()), r));
    EXPECT_EQ(r.count, 8);
    EXPECT_EQ(r.octaveCount, 3);
    EXPECT_STREQ(r.modeName, "Alternate2");
    EXPECT_STREQ(r.rateName, "1/16D");
    EXPECT_EQ(r.shuffle, 0.5f);
    EXPECT_EQ(r.gate, 0.25f);
    EXPECT_EQ(r.steps[0].on, 1);
    EXPECT_EQ(r.steps[1].on, 0);
    EXPECT_EQ(r.steps[2].semitoneOffset, -3);
    EXPECT_EQ(r.steps[2].octaveOffset, -1);
    EXPECT_EQ(r.steps[7].velocity, 0.75f);
    EXPECT_EQ(r.steps[7].length, 2.0f);
}

TEST(ArpPresetBlob, RoundTrips) {
    ArpPresetRecord r;
    r.count = 5;
    r.octaveCount = 2;
    std::strcpy(r.modeName, "Poly");
    std::strcpy(r.rateName, "1/8T");
    r.steps[4] = ArpStep{4, 0, -12, 2, 0.1f, 0.5f};
    const std::vector<uint8_t> b = writeArpPreset(r);
    EXPECT_EQ(b.size(), 88u + 5 * 20);
    ArpPresetRecord back;
    ASSERT_TRUE(readArpPreset(b.data(), static_cast<int32_t>(b.size()), back));
    EXPECT_EQ(back.count, 5);
    EXPECT_STREQ(back.modeName, "Poly");
    EXPECT_STREQ(back.rateName, "1/8T");
    EXPECT_EQ(back.steps[4].on, 0);
    EXPECT_EQ(back.steps[4].semitoneOffset, -12);
    EXPECT_EQ(back.steps[4].octaveOffset, 2);
    EXPECT_EQ(back.steps[4].length, 0.5f);
}

TEST(ArpPresetBlob, RejectsMalformedRecords) {
    std::vector<uint8_t> badMagic = arpFixture(2);
    badMagic[3] = 'X';
    std::vector<uint8_t> sizeDisagrees = arpFixture(4);
    putInt(sizeDisagrees, 4, 88 + 20 * 3);
    std::vector<uint8_t> shortBlob = arpFixture(4);
    shortBlob.resize(shortBlob.size() - 20); // the stored size claims more than is there
    std::vector<uint8_t> negative = arpFixture(0);
    putInt(negative, 8, -4);
    putInt(negative, 4, 88 - 80);
    std::vector<uint8_t> overflow = arpFixture(0);
    putInt(overflow, 8, 0x7FFFFFFF);
    putInt(overflow, 4, static_cast<int32_t>(88u + 20u * 0x7FFFFFFFu));
    std::vector<uint8_t> notANumber = arpFixture(2);
    putFloat(notANumber, 88 + 20 + 16, std::numeric_limits<float>::quiet_NaN());
    std::vector<uint8_t> cutShort = arpFixture(0);
    cutShort.resize(87);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"wrong magic", badMagic},     {"size field disagrees", sizeDisagrees}, {"blob shorter than stored", shortBlob},
        {"negative count", negative},  {"count overflows the size", overflow},  {"not a number", notANumber},
        {"header cut short", cutShort}};
    for (const auto& [name, bytes] : cases) {
        ArpPresetRecord r;
        EXPECT_FALSE(readArpPreset(bytes.data(), static_cast<int32_t>(bytes.size()), r)) << name;
    }
    const std::vector<uint8_t> many = arpFixture(40); // beyond the engine: only 32 are taken
    ArpPresetRecord r;
    EXPECT_TRUE(readArpPreset(many.data(), static_cast<int32_t>(many.size()), r));
    EXPECT_EQ(r.count, 40);
}

TEST(ChordPresetRecord, ReadsShortFilesOverItsDefaults) {
    const uint8_t fiveBytes[] = {'C', 'H', 'R', 'D', 2};
    ChordPresetRecord r;
    r.voices[0].volume = 9.0f;
    ASSERT_TRUE(readChordPreset(fiveBytes, sizeof fiveBytes, r));
    EXPECT_EQ(r.voiceCount, 2);
    EXPECT_EQ(r.voices[0].volume, 0.0f);
    EXPECT_EQ(r.voices[1].on, 0);
    EXPECT_EQ(r.mainVolume, 1.0f);
    const uint8_t foreign[] = {'C', 'H', 'R', 'X', 2};
    EXPECT_FALSE(readChordPreset(foreign, sizeof foreign, r));
    EXPECT_FALSE(readChordPreset(fiveBytes, 3, r));
}

TEST(ChordPresetRecord, RoundTripsAllFourVoices) {
    ChordPresetRecord r;
    r.voiceCount = 9;
    r.mainVolume = 0.5f;
    for (int k = 0; k < 4; ++k)
        r.voices[static_cast<size_t>(k)] = {1, static_cast<int8_t>(-k * 3), 0.1f * k, 0.2f * k, -0.25f * k};
    const auto bytes = writeChordPreset(r);
    EXPECT_EQ(bytes.size(), 65u);
    EXPECT_EQ(bytes[5 + 10 * 2 + 1], static_cast<uint8_t>(-6));
    ChordPresetRecord back;
    ASSERT_TRUE(readChordPreset(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.voiceCount, 9);
    EXPECT_EQ(back.mainVolume, 0.5f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(back.voices[static_cast<size_t>(k)].offset, -k * 3);
        EXPECT_EQ(back.voices[static_cast<size_t>(k)].panning, -0.25f * k);
        EXPECT_EQ(back.voices[static_cast<size_t>(k)].detune, 0.1f * k);
    }
}

} // namespace
