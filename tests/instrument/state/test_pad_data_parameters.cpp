// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/pad_data_parameters.h"

#include "engine/parameters/pad_parameter_table.h"
#include "tests/instrument/state/state_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using StateTests::Parameters;

// Checks that one pad's parameters can be written as a chunk and applied to a different pad. The
// writer keys the rows as if they belonged to the first pad, and applying re-keys them to the
// target, so the chunk does not depend on the pad it came from. The tests fill pads with values
// derived from pad and row, write a chunk from one instrument and compare row by row in another.
// Locks passed to the load exempt the arpeggiator or trance gate rows.
void setDistinctValues(Parameters& made, int32_t pad) {
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = made.at(pad, row);
        property->setValue(Parameters::distinctValue(*property, pad, row));
    }
}

TEST(PadDataParameters, KeysTheChunkAsTheFirstPad) {
    Parameters made;
    setDistinctValues(made, 4);
    const std::vector<uint8_t> chunk = writePadParameterChunk(*made.parameters, 4);
    ASSERT_GT(chunk.size(), 48u);
    const std::string bytes(chunk.begin(), chunk.end());
    EXPECT_NE(bytes.find("kPad1LFO1Rate"), std::string::npos);
    // Pad index 4 would be keyed "kPad5", so finding that text would mean the source pad leaked
    // into the chunk.
    EXPECT_EQ(bytes.find("kPad5"), std::string::npos);
    EXPECT_EQ(chunk[28], 0) << "pad data is stored uncompressed";
}

TEST(PadDataParameters, LoadsAPadSavedFromPadFiveIntoPadTwo) {
    Parameters made;
    setDistinctValues(made, 4);
    const std::vector<uint8_t> chunk = writePadParameterChunk(*made.parameters, 4);

    Parameters other;
    setDistinctValues(other, 0); // the neighbour must not move
    // Pad 0 is the pad the stored keys name, so a load that skipped the re-keying would change it
    // instead of pad 1.
    const float neighbour = other.at(0, PadParam::kMasterVolume)->getValue();
    ASSERT_TRUE(applyPadParameterChunk(chunk.data(), static_cast<int32_t>(chunk.size()), 1, {}, other.manager));
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FLOAT_EQ(other.at(1, row)->getValue(), made.at(4, row)->getValue());
    }
    EXPECT_FLOAT_EQ(other.at(0, PadParam::kMasterVolume)->getValue(), neighbour);
}

TEST(PadDataParameters, KeepsTheLockedPatternRowsOfTheTargetPad) {
    Parameters source;
    setDistinctValues(source, 0);
    const std::vector<uint8_t> chunk = writePadParameterChunk(*source.parameters, 0);
    struct Case {
        const char* what;
        PadDataLocks locks;
    };
    const Case cases[] = {{"arpeggiator", {true, false}}, {"trance gate", {false, true}}, {"both", {true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh target for each case, so rows kept or replaced under one lock cannot influence
        // the next.
        Parameters target;
        setDistinctValues(target, 1);
        // The values before the load are what locked rows must still hold afterwards.
        std::vector<float> before;
        for (int32_t row = 0; row < kPadParameterCount; ++row)
            before.push_back(target.at(1, row)->getValue());
        ASSERT_TRUE(
            applyPadParameterChunk(chunk.data(), static_cast<int32_t>(chunk.size()), 1, c.locks, target.manager));
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            // The arpeggiator's rows are not contiguous: row 205 follows directly on the trance
            // gate's 194 to 204 but obeys the arpeggiator lock. With both locks set, 7 + 11 = 18
            // rows keep their value.
            const bool arpRow = (row >= 171 && row <= 176) || row == 205;
            const bool gateRow = row >= 194 && row <= 204;
            const bool kept = (c.locks.arpeggiator && arpRow) || (c.locks.tranceGate && gateRow);
            const float expected = kept ? before[static_cast<std::size_t>(row)] : source.at(0, row)->getValue();
            EXPECT_FLOAT_EQ(target.at(1, row)->getValue(), expected) << "row " << row;
        }
    }
}

TEST(PadDataParameters, GivesRowsTheChunkLacksTheirDefault) {
    // A chunk of one row only: the first pad's master volume.
    Nubra::CPropertyManager single;
    // Matches the uncompressed form in which pad chunks are stored.
    single.setCompressChunk(false);
    ParameterTableEntry entry;
    ASSERT_TRUE(makePadParameterEntry(PadParam::kMasterVolume, 0, entry));
    entry.value = entry.minimum;
    single.createProperty(entry);
    const uint8_t* chunk = nullptr;
    const int32_t size = single.writeChunk(&chunk);

    Parameters target;
    // Pad 9 is filled first, so that the pan's default has to come from the load and not from a
    // newly built parameter set.
    setDistinctValues(target, 9);
    ASSERT_TRUE(applyPadParameterChunk(chunk, size, 9, {}, target.manager));
    EXPECT_FLOAT_EQ(target.at(9, PadParam::kMasterVolume)->getValue(), entry.minimum);
    const Nubra::ParameterProperty* pan = target.at(9, PadParam::kMasterPan);
    EXPECT_FLOAT_EQ(pan->getValue(), padParameterTable[PadParam::kMasterPan].defaultValue);
}

TEST(PadDataParameters, RefusesEmptyChunksAndPadsFromOutside) {
    Parameters made;
    const std::vector<uint8_t> chunk = writePadParameterChunk(*made.parameters, 0);
    EXPECT_FALSE(applyPadParameterChunk(nullptr, 0, 0, {}, made.manager));
    EXPECT_FALSE(applyPadParameterChunk(chunk.data(), 0, 0, {}, made.manager));
    // 16 and -1 lie just outside the valid pad indices 0 to 15; the chunk itself is a good one, so
    // only the pad can be the reason for the refusal.
    EXPECT_FALSE(applyPadParameterChunk(chunk.data(), static_cast<int32_t>(chunk.size()), 16, {}, made.manager));
    EXPECT_FALSE(applyPadParameterChunk(chunk.data(), static_cast<int32_t>(chunk.size()), -1, {}, made.manager));
}

TEST(PadDataParameters, ReKeysToTwoDigitPads) {
    char id[64] = "kPad1LFO1Rate";
    // Index 15 becomes the number 16, which makes the id one character longer; the buffer needs
    // room for that.
    rekeyPadParameterId(id, sizeof id, PadParam::kMasterVolume, 15, {});
    EXPECT_STREQ(id, "kPad16LFO1Rate");
    char locked[64] = "kPad1ArpMode";
    // With the arpeggiator locked the id is replaced rather than re-keyed to "kPad4ArpMode", so it
    // no longer names a parameter of the target pad.
    rekeyPadParameterId(locked, sizeof locked, PadParam::kArpMode, 3, {true, false});
    EXPECT_STREQ(locked, "unknown ID");
}

} // namespace
