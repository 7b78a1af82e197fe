// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_step_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UndoBlocks;

using Block = std::unique_ptr<uint8_t[]>;

// Pins the byte layout of the blocks that hold undo steps, so that a changed offset or field width
// fails here. Writers return a heap buffer and give its size through a pointer; the tests own the
// buffer through Block, probe single bytes at fixed offsets and often pass it back to the matching
// reader. The last test feeds readers zeroed buffers with false counts or sizes and expects a
// refusal. Numbers are little-endian, which this helper builds low byte first; the caller must
// have sized the vector to hold all four bytes.
void putLE(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

// Copies no terminator, so the text ends properly only because the buffers are filled with zeros
// beforehand.
void putText(std::vector<uint8_t>& bytes, size_t at, const char* text) {
    std::memcpy(bytes.data() + at, text, std::strlen(text));
}

TEST(UndoStepBlocks, AParameterBlockHasItsFieldsAtTheirOffsets) {
    // Built by hand: a symmetric mistake in writer and reader would still fail here.
    std::vector<uint8_t> bytes(8 + 656, 0);
    // The record count opens an 8-byte header and the single 656-byte record follows, hence the 8
    // added to each record offset below.
    putLE(bytes, 0, 1);
    putText(bytes, 8 + 8, "kPad3VCOAttackLevel");
    putLE(bytes, 8 + 136, 0x3F000000); // 0.5f
    putLE(bytes, 8 + 140, 0x3F800000); // 1.0f
    putText(bytes, 8 + 144, "old");
    // The start text begins at 144 and the end text at 399, which leaves 255 bytes for the first,
    // an odd width that puts the second off any four-byte boundary.
    putText(bytes, 8 + 399, "new");
    std::vector<ParameterRecord> records;
    ASSERT_TRUE(readParameterBlock(bytes.data(), int32_t(bytes.size()), records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, "kPad3VCOAttackLevel");
    EXPECT_FLOAT_EQ(records[0].startValue, 0.5f);
    EXPECT_FLOAT_EQ(records[0].endValue, 1.0f);
    EXPECT_EQ(records[0].startText, "old");
    EXPECT_EQ(records[0].endText, "new");

    int32_t size = 0;
    const Block written(writeParameterBlock(records, &size));
    ASSERT_EQ(size, int32_t(bytes.size()));
    // Comparing the whole buffer also requires the writer to leave zeros in the bytes no field
    // covers, such as the first eight of the record and the rest of each text field.
    EXPECT_EQ(std::vector<uint8_t>(written.get(), written.get() + size), bytes);
}

TEST(UndoStepBlocks, TextsLongerThanTheirFieldKeepTheirTerminator) {
    ParameterRecord record;
    record.id = std::string(300, 'i');
    record.startText = std::string(300, 's');
    record.endText = std::string(300, 'e');
    int32_t size = 0;
    const Block written(writeParameterBlock({record}, &size));
    std::vector<ParameterRecord> back;
    ASSERT_TRUE(readParameterBlock(written.get(), size, back));
    // Each 300-character text is cut to its field width less one, because the last byte must stay
    // zero for the reader to find the end.
    EXPECT_EQ(back[0].id.size(), size_t(kIdField - 1));
    EXPECT_EQ(back[0].startText.size(), size_t(kStartTextField - 1));
    EXPECT_EQ(back[0].endText.size(), size_t(kEndTextField - 1));
}

TEST(UndoStepBlocks, SnapshotsRoundTripAndTheirHeadersSitWhereTheySay) {
    PadSnapshot pad;
    pad.loadPath = "/s/kick.wav";
    pad.presetPath = "/p/kit.padPreset";
    pad.layer = 1;
    pad.padData = {1, 2, 3};
    int32_t size = 0;
    const Block padBlock(writePadSnapshot(pad, &size));
    ASSERT_EQ(size, kPadSnapshotHeader + 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(padBlock.get() + 2048), "/p/kit.padPreset");
    // Two path fields of 2048 bytes each put the layer at 4096, the data length at 4100 and the
    // data itself at 4104.
    EXPECT_EQ(padBlock[4096], 1);
    EXPECT_EQ(padBlock[4100], 3);
    EXPECT_EQ(padBlock[4104], 1);
    PadSnapshot padBack;
    ASSERT_TRUE(readPadSnapshot(padBlock.get(), size, padBack));
    EXPECT_EQ(padBack.loadPath, pad.loadPath);
    EXPECT_EQ(padBack.presetPath, pad.presetPath);
    EXPECT_EQ(padBack.layer, 1);
    EXPECT_EQ(padBack.padData, pad.padData);

    InstrumentSnapshot whole;
    whole.bankPath = "/b/new.CorvaneBank";
    whole.lastBankPath = "/b/old.CorvaneBank";
    whole.state = {9, 8};
    const Block wholeBlock(writeInstrumentSnapshot(whole, &size));
    ASSERT_EQ(size, kInstrumentSnapshotHeader + 2);
    // This block has no layer, so the state length sits directly after the paths at 4096 and the
    // state starts at 4100, four bytes earlier than in a pad block.
    EXPECT_EQ(wholeBlock[4096], 2);
    EXPECT_EQ(wholeBlock[4100], 9);
    InstrumentSnapshot wholeBack;
    ASSERT_TRUE(readInstrumentSnapshot(wholeBlock.get(), size, wholeBack));
    EXPECT_EQ(wholeBack.lastBankPath, whole.lastBankPath);
    EXPECT_EQ(wholeBack.state, whole.state);

    MidiSettings midi;
    midi.pad = -1;
    midi.count = 16;
    midi.before[15] = 7;
    midi.after[0] = 3;
    const Block midiBlock(writeMidiSettings(midi, &size));
    ASSERT_EQ(size, kMidiSettingsSize);
    // The values before start at 8 with four bytes each, so entry 15 is at 8 + 15 * 4 = 68 and the
    // values after begin at 72.
    EXPECT_EQ(midiBlock[8 + 60], 7);
    EXPECT_EQ(midiBlock[72], 3);

    ParameterList list;
    list.pad = 4;
    list.entries = {{12, 1.0f, 0.5f}};
    const Block listBlock(writeParameterList(list, &size));
    ASSERT_EQ(size, 20 + 12);
    EXPECT_EQ(listBlock[8], 12);
    ParameterList listBack;
    ASSERT_TRUE(readParameterList(listBlock.get(), size, listBack));
    ASSERT_EQ(listBack.entries.size(), 1u);
    // The value before is the third one in the entry's initializer, so 0.5 is expected here and
    // not 1.0.
    EXPECT_FLOAT_EQ(listBack.entries[0].before, 0.5f);
}

TEST(UndoStepBlocks, EffectModulationAndPresetBlocksHaveTheirFieldsAtTheirOffsets) {
    int32_t size = 0;
    const Block assign(writeEffectAssign({5, 3, 17, 2, false, {7, 7}}, &size));
    ASSERT_EQ(size, 34);
    EXPECT_EQ(assign[8], 5);
    EXPECT_EQ(assign[12], 3);
    EXPECT_EQ(assign[16], 17);
    EXPECT_EQ(assign[20], 2);
    EXPECT_EQ(assign[24], 0);
    // The state length of 2 is at 28 and the state begins at 32, which gives the total of 34
    // bytes; the flag ahead of it takes up four bytes.
    EXPECT_EQ(assign[28], 2);
    EXPECT_EQ(assign[32], 7);

    const Block chain(writeEffectChainLoad({1, -1, {1, 2, 3}, {4}}, &size));
    ASSERT_EQ(size, 3 + 1 + 32);
    EXPECT_EQ(chain[16], 3);
    EXPECT_EQ(chain[20], 1);
    EXPECT_EQ(chain[24], 3);
    // With the state after taking three bytes from 28, the state before starts at 31. A reader
    // therefore needs the first length to find the second state.
    EXPECT_EQ(chain[28 + 3], 4) << "the state before follows the state after";
    EffectChainLoad chainBack;
    ASSERT_TRUE(readEffectChainLoad(chain.get(), size, chainBack));
    EXPECT_EQ(chainBack.before, (std::vector<uint8_t>{4}));

    ModulationChange change;
    change.slot = 4;
    change.idBefore = "LFO1";
    change.idAfter = "ENV2";
    const Block modulation(writeModulationChange(change, true, &size));
    ASSERT_EQ(size, kModulationSize);
    // The two ids lie 128 bytes apart, the one before the change first.
    EXPECT_STREQ(reinterpret_cast<const char*>(modulation.get() + 16), "LFO1");
    EXPECT_STREQ(reinterpret_cast<const char*>(modulation.get() + 144), "ENV2");

    const Block envelope(writeEnvelopePreset({"/e/A.AMPPreset", 2, "Soft", {9}}, &size));
    ASSERT_EQ(size, kEnvelopePresetHeader + 1);
    EXPECT_EQ(envelope[2048], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(envelope.get() + 2052), "Soft");
    EXPECT_EQ(envelope[2184], 1);
    EXPECT_EQ(envelope[2188], 9);

    const Block pattern(writePatternPreset({6, "Up", "/a/Down.arpPreset", {8, 8, 8}}, &size));
    ASSERT_EQ(size, 3 + 328);
    EXPECT_EQ(pattern[0], 6);
    EXPECT_EQ(pattern[4], 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(pattern.get() + 8), "Up");
    EXPECT_STREQ(reinterpret_cast<const char*>(pattern.get() + 72), "/a/Down.arpPreset");
    // The state has already begun at 327, although the size counts 328 bytes besides the state.
    EXPECT_EQ(pattern[327], 8);

    const Block preset(writeEffectPreset({1, 2, "Mine", "", {5}}, &size));
    ASSERT_EQ(size, 1 + 332);
    // Here too the state's one byte is at 331, not 332, so the last byte of the 333 is not part of
    // it.
    EXPECT_EQ(preset[331], 5);
    EffectPreset truncated;
    EXPECT_FALSE(readEffectPreset(preset.get(), kEffectPresetHeader, truncated)) << "its state is cut off";
    EffectChainLoad chainCut;
    // Thirty bytes end inside the first state, which fills 28 to 30.
    EXPECT_FALSE(readEffectChainLoad(chain.get(), 30, chainCut));
}

TEST(UndoStepBlocks, ReadersRefuseBlocksShorterThanTheyClaim) {
    std::vector<uint8_t> parameters(8 + 656, 0);
    // Two records would need 8 + 2 * 656 = 1320 bytes, and the buffer has 664.
    putLE(parameters, 0, 2); // two records claimed, one present
    std::vector<ParameterRecord> records;
    EXPECT_FALSE(readParameterBlock(parameters.data(), int32_t(parameters.size()), records));
    // As a signed number this count is negative, and multiplied by 656 in 32 bits it wraps to 0,
    // which would seem to fit. The reader must refuse it before relying on such a product.
    putLE(parameters, 0, 0x80000000u);
    EXPECT_FALSE(readParameterBlock(parameters.data(), int32_t(parameters.size()), records));
    // Seven bytes cannot hold even the 8-byte header.
    EXPECT_FALSE(readParameterBlock(parameters.data(), 7, records));

    std::vector<uint8_t> pad(kPadSnapshotHeader + 4, 0);
    // Five data bytes are claimed where four follow the header.
    putLE(pad, 4100, 5);
    PadSnapshot padBack;
    EXPECT_FALSE(readPadSnapshot(pad.data(), int32_t(pad.size()), padBack));
    // Read as signed this length is -1, which a plain comparison with the bytes left would let
    // through.
    putLE(pad, 4100, 0xFFFFFFFFu);
    EXPECT_FALSE(readPadSnapshot(pad.data(), int32_t(pad.size()), padBack));
    EXPECT_FALSE(readPadSnapshot(pad.data(), kPadSnapshotHeader - 1, padBack));

    std::vector<uint8_t> whole(kInstrumentSnapshotHeader, 0);
    putLE(whole, 4096, 1);
    InstrumentSnapshot wholeBack;
    EXPECT_FALSE(readInstrumentSnapshot(whole.data(), int32_t(whole.size()), wholeBack));

    std::vector<uint8_t> midi(kMidiSettingsSize, 0);
    // The count is one above the 16 entries used in the round trip, so it is refused though the
    // block has its full size.
    putLE(midi, 4, 17);
    MidiSettings midiBack;
    EXPECT_FALSE(readMidiSettings(midi.data(), int32_t(midi.size()), midiBack));
    EXPECT_FALSE(readMidiSettings(midi.data(), kMidiSettingsSize - 1, midiBack));

    std::vector<uint8_t> list(20, 0);
    putLE(list, 4, 2);
    ParameterList listBack;
    EXPECT_FALSE(readParameterList(list.data(), int32_t(list.size()), listBack));
    // A null block is refused even when its stated size is plausible.
    EXPECT_FALSE(readParameterList(nullptr, 20, listBack));
}

} // namespace
