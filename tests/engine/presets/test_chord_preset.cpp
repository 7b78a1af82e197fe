// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/presets/chord_preset.h"

#include "engine/parameters/pad_parameter_table.h"
#include "tests/engine/presets/preset_test_bytes.h"
#include "tests/engine/voice/fake_pad_parameters.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace PresetTestBytes;

namespace {

// A 65-byte record by hand: voice k (0..3) on when k is even, offset k - 2, detune k / 10,
// volume 1 + k / 4, panning -k / 4; main volume 0.8.
std::vector<uint8_t> handBuiltFile(uint8_t count) {
    // 65 bytes are 5 of magic and count, 4 x 10 of voices, 4 of main volume at 45 and 4 x 4 of
    // pannings from 49.
    std::vector<uint8_t> b(65, 0);
    putText(b, 0, "CHRD");
    b[4] = count;
    for (int k = 0; k < 4; ++k) {
        // A voice takes 10 bytes: the on byte, a signed offset byte and two floats. The floats
        // land on unaligned offsets such as 7 and 11, which putF can write because it goes byte by
        // byte.
        const size_t at = static_cast<size_t>(5 + 10 * k);
        b[at] = k % 2 == 0 ? 1 : 0;
        // The offset is kept in two's complement, so voice 0 with -2 is stored as 0xFE.
        b[at + 1] = static_cast<uint8_t>(static_cast<int8_t>(k - 2));
        putF(b, at + 2, static_cast<float>(k) / 10.0f);
        putF(b, at + 6, 1.0f + static_cast<float>(k) / 4.0f);
        // Pannings lie outside the voice records, in an array of their own after the main volume;
        // voice 3 fills 61 to 64 and ends the record.
        putF(b, static_cast<size_t>(49 + 4 * k), -static_cast<float>(k) / 4.0f);
    }
    putF(b, 45, 0.8f);
    return b;
}

// These five tables turn the zero-based voice k of the record into its parameter rows, which are
// numbered from 1.
constexpr int32_t kOnRows[4] = {PadParam::kChorderEnabled1, PadParam::kChorderEnabled2, PadParam::kChorderEnabled3,
                                PadParam::kChorderEnabled4};
constexpr int32_t kOffsetRows[4] = {PadParam::kChorderOffset1, PadParam::kChorderOffset2, PadParam::kChorderOffset3,
                                    PadParam::kChorderOffset4};
constexpr int32_t kDetuneRows[4] = {PadParam::kChorderDetune1, PadParam::kChorderDetune2, PadParam::kChorderDetune3,
                                    PadParam::kChorderDetune4};
constexpr int32_t kVolumeRows[4] = {PadParam::kChorderVolume1, PadParam::kChorderVolume2, PadParam::kChorderVolume3,
                                    PadParam::kChorderVolume4};
constexpr int32_t kPanRows[4] = {PadParam::kChorderPanorama1, PadParam::kChorderPanorama2, PadParam::kChorderPanorama3,
                                 PadParam::kChorderPanorama4};

} // namespace

TEST(ChordPresetFile, ReadsAHandBuiltRecordIntoThePadParameters) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("Minor.chordPreset");
    testing_support::writeBytes(path, handBuiltFile(4));

    ChordPresetRecord record;
    ASSERT_EQ(loadChordPresetFile(path.c_str(), record), 0);
    FakePadParameters parameters;
    applyChordPreset(record, parameters);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(parameters.values[kOnRows[k]], k % 2 == 0 ? 1.0f : 0.0f) << k;
        EXPECT_EQ(parameters.values[kOffsetRows[k]], static_cast<float>(k - 2)) << k;
        EXPECT_EQ(parameters.values[kDetuneRows[k]], static_cast<float>(k) / 10.0f) << k;
        EXPECT_EQ(parameters.values[kVolumeRows[k]], 1.0f + static_cast<float>(k) / 4.0f) << k;
        EXPECT_EQ(parameters.values[kPanRows[k]], -static_cast<float>(k) / 4.0f) << k;
    }
    EXPECT_EQ(parameters.values[PadParam::kChorderGlobalVolume], 0.8f);
    // The switch for the whole chorder is not part of a preset, so applying one must leave it
    // alone.
    EXPECT_FALSE(parameters.wasSet[PadParam::kChorderEnabledAll]);
}

TEST(ChordPresetFile, ACountOfTwoLeavesVoicesThreeAndFour) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("Two.chordPreset");
    // The bytes of all four voices are still in the file and only the count differs, so voices 3
    // and 4 must be left out because of the count, not for lack of data.
    testing_support::writeBytes(path, handBuiltFile(2));
    ChordPresetRecord record;
    ASSERT_EQ(loadChordPresetFile(path.c_str(), record), 0);
    FakePadParameters parameters;
    applyChordPreset(record, parameters);
    EXPECT_TRUE(parameters.wasSet[kDetuneRows[1]]);
    EXPECT_TRUE(parameters.wasSet[kPanRows[1]]);
    for (int k = 2; k < 4; ++k) {
        // Checks wasSet rather than the value, because an untouched row holds 0 and could not be
        // told from one set to 0.
        EXPECT_FALSE(parameters.wasSet[kOnRows[k]]);
        EXPECT_FALSE(parameters.wasSet[kOffsetRows[k]]);
        EXPECT_FALSE(parameters.wasSet[kDetuneRows[k]]);
        EXPECT_FALSE(parameters.wasSet[kVolumeRows[k]]);
        EXPECT_FALSE(parameters.wasSet[kPanRows[k]]);
    }
    // The main volume belongs to the record as a whole and is applied whatever the count.
    EXPECT_EQ(parameters.values[PadParam::kChorderGlobalVolume], 0.8f);
}

TEST(ChordPresetFile, WritesTheHandBuiltLayoutFromTheParameters) {
    FakePadParameters parameters;
    for (int k = 0; k < 4; ++k) {
        // As the pad plays them: on above one half; offsets stretched by 1.02 toward the whole
        // semitone further out, so that -0.99 is -1 while -2.6 stays -2 and 1.7 stays 1.
        constexpr float kOffsets[4] = {-2.6f, -0.99f, 0.3f, 1.7f};
        // nextafter gives the smallest float above 0.5, which pins the threshold from both sides:
        // that value is on, 0.5 itself is off.
        parameters.values[kOnRows[k]] = k % 2 == 0 ? std::nextafter(0.5f, 1.0f) : 0.5f;
        // Stretched, the four become -2.652, -1.0098, 0.306 and 1.734; dropping the fraction
        // leaves -2, -1, 0 and 1, the k - 2 of the hand-built record.
        parameters.values[kOffsetRows[k]] = kOffsets[k];
        parameters.values[kDetuneRows[k]] = static_cast<float>(k) / 10.0f;
        parameters.values[kVolumeRows[k]] = 1.0f + static_cast<float>(k) / 4.0f;
        parameters.values[kPanRows[k]] = -static_cast<float>(k) / 4.0f;
    }
    parameters.values[PadParam::kChorderGlobalVolume] = 0.8f;

    testing_support::TempFolder folder;
    const std::string path = folder.file("Out.chordPreset");
    ASSERT_TRUE(saveChordPresetFile(path.c_str(), captureChordPreset(parameters)));
    // Comparing whole files covers the magic, the count of 4, every field and the length of 65
    // bytes at once.
    EXPECT_EQ(testing_support::readBytes(path), handBuiltFile(4));
}

TEST(ChordPresetFile, RefusesFilesThatAreNotOneRecord) {
    testing_support::TempFolder folder;
    std::vector<uint8_t> wrongMagic = handBuiltFile(4);
    wrongMagic[3] = 'X';
    std::vector<uint8_t> shortFile = handBuiltFile(4);
    // One byte short here and one byte long below: the size must be exactly 65, so trailing data
    // is refused as well.
    shortFile.pop_back();
    std::vector<uint8_t> longFile = handBuiltFile(4);
    longFile.push_back(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"magic.chordPreset", wrongMagic},
        {"short.chordPreset", shortFile},
        {"long.chordPreset", longFile},
        {"empty.chordPreset", {}},
    };
    for (const Case& c : cases) {
        testing_support::writeBytes(folder.file(c.name), c.bytes);
        ChordPresetRecord record;
        // A marker that none of the files contains. Finding it afterwards shows that a refused
        // load did not write the main volume.
        record.mainVolume = -3.0f;
        EXPECT_NE(loadChordPresetFile(folder.file(c.name).c_str(), record), 0) << c.name;
        EXPECT_EQ(record.mainVolume, -3.0f) << c.name;
    }
    ChordPresetRecord record;
    EXPECT_NE(loadChordPresetFile(folder.file("missing.chordPreset").c_str(), record), 0);
    // The parent folder does not exist, and the save has to report that by returning false.
    EXPECT_FALSE(saveChordPresetFile(folder.file("no/folder/x.chordPreset").c_str(), record));
}
