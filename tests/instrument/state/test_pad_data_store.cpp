// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/pad_data_store.h"

#include "instrument/state/state_version.h"
#include "tests/instrument/state/state_host_fake.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StateTests::FakeEditor;
using StateTests::FakeInstrument;
using StateTests::MessageBoxRecorder;
using StateTests::Parameters;

// Checks saving a pad into a settings group and loading it into another pad, directly or through a
// preset file, and resetting pads to an initial preset. A pad's data has three parts that travel
// together: its parameters, its own state such as bus and sample, and what the editor keeps for
// it, such as the name. Fake instruments and editors record the calls, so the tests can also check
// that a load which was begun is ended, even when it fails. Preset files add a version that
// decides between loading and falling back to the initial preset.
void setPadValues(FakeInstrument& instrument, int32_t pad) {
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = instrument.made.at(pad, row);
        property->setValue(Parameters::distinctValue(*property, pad, row));
    }
    // Bus and sample are not parameters, so they show whether the pad's own state was carried over
    // as well.
    instrument.pads[static_cast<std::size_t>(pad)].bus = 3;
    instrument.pads[static_cast<std::size_t>(pad)].sample = {0.5f, -0.5f};
}

std::vector<uint8_t> serialized(CSettingsGroupStore& store) {
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    // Copies the bytes out, so the result does not depend on the store's buffer; callers pass the
    // vector on after changing or dropping the store.
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

class PadDataStoreTest : public ::testing::Test {
protected:
    PadDataStoreTest() {
        setPadValues(source, 4);
        sourceEditor.padNames[4] = "Snare";
        // The editor has to be attached before the save, because the pad name is read from it.
        source.editor = &sourceEditor;
        source.padData.savePadData(4, saved);
        target.editor = &targetEditor;
    }

    FakeInstrument source;
    FakeEditor sourceEditor;
    CSettingsGroupStore saved;
    FakeInstrument target;
    FakeEditor targetEditor;
};

TEST_F(PadDataStoreTest, LoadsPadFiveIntoPadTwoWithItsStateAndEditorData) {
    ASSERT_TRUE(target.padData.loadPadData(1, saved));
    for (int32_t row = 0; row < kPadParameterCount; ++row)
        EXPECT_EQ(target.made.at(1, row)->getValue(), source.made.at(4, row)->getValue()) << row;
    EXPECT_EQ(target.pads[1].bus, 3);
    EXPECT_EQ(target.pads[1].sample, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_EQ(target.readFlags, (std::vector<int32_t>{1}));
    EXPECT_EQ(targetEditor.padNames[1], "Snare");
    // Exactly one begin and one end, both for the target pad 1 and not for the source pad 4.
    EXPECT_EQ(targetEditor.events, (std::vector<std::string>{"begin 1", "end 1"}));
    EXPECT_TRUE(target.loadingBalanced());
    EXPECT_EQ(target.refreshed, (std::vector<int32_t>{1}));
}

TEST_F(PadDataStoreTest, LeavesLockedPatternRowsAlone) {
    // The lock is asked of the editor by pad index. Only the arpeggiator is locked here, so the
    // trance gate's mix must still follow the file.
    targetEditor.arpLockedPad = 1;
    const float arpMode = target.made.at(1, PadParam::kArpMode)->getValue();
    const float arpLength = target.made.at(1, PadParam::kArpLength)->getValue();
    ASSERT_TRUE(target.padData.loadPadData(1, saved));
    EXPECT_EQ(target.made.at(1, PadParam::kArpMode)->getValue(), arpMode);
    EXPECT_EQ(target.made.at(1, PadParam::kArpLength)->getValue(), arpLength);
    EXPECT_EQ(target.made.at(1, PadParam::kTGMix)->getValue(), source.made.at(4, PadParam::kTGMix)->getValue());
}

TEST_F(PadDataStoreTest, AppliesTheValuesOfPadDataWithoutItsOwnState) {
    CSettingsGroupStore parametersOnly;
    const void* chunk = nullptr;
    int32_t size = 0;
    saved.getBlob(kPadDataParametersKey, &chunk, &size);
    // Only the parameter blob is carried over, which leaves out the pad's own state and the
    // editor's group.
    parametersOnly.setBlob(kPadDataParametersKey, chunk, size);
    ASSERT_TRUE(target.padData.loadPadData(2, parametersOnly));
    EXPECT_EQ(target.made.at(2, PadParam::kMasterPan)->getValue(), source.made.at(4, PadParam::kMasterPan)->getValue());
    // There was no pad state to read, yet the load still counts as successful on the parameters
    // alone.
    EXPECT_TRUE(target.readFlags.empty());
    EXPECT_TRUE(target.loadingBalanced()) << "the pad must be playable again";
}

TEST_F(PadDataStoreTest, EndsTheLoadWhenThereAreNoParameters) {
    CSettingsGroupStore empty;
    EXPECT_FALSE(target.padData.loadPadData(2, empty));
    // The failure is found after the load has begun, so the end must be sent on this path too;
    // otherwise the pad would stay in its loading state.
    EXPECT_EQ(targetEditor.events, (std::vector<std::string>{"begin 2", "end 2"}));
    EXPECT_TRUE(target.loadingBalanced());
    EXPECT_FALSE(target.padData.loadPadData(16, saved));
    EXPECT_FALSE(target.padData.loadPadData(-1, saved));
}

TEST_F(PadDataStoreTest, KeepsThePadsEditorDataWithoutAnEditor) {
    // With no editor to hand the name to, the instrument has to hold it itself and write it back
    // on the next save.
    FakeInstrument headless;
    ASSERT_TRUE(headless.padData.loadPadData(6, saved));
    CSettingsGroupStore again;
    headless.padData.savePadData(6, again);
    EXPECT_STREQ(again.findGroup(kPadDataEditorGroup)->getString("PAD_NAME"), "Snare");
}

TEST_F(PadDataStoreTest, LoadsAPadPresetFileAndRejectsNewerOnes) {
    testing_support::TempFolder folder;
    float initVolume = 0.0f;
    {
        FakeInstrument init;
        Nubra::ParameterProperty* master = init.made.at(0, PadParam::kMasterVolume);
        // The minimum volume marks the initial preset, so it can be recognised after a refused
        // load. It is read back from the property, so the later comparison uses the value as
        // stored.
        master->setValue(master->getMin());
        initVolume = master->getValue();
        CSettingsGroupStore file;
        file.setString(kPadPresetVersionKey, kCorvaneVersionText);
        init.padData.savePadData(0, *file.getOrCreateGroup(kPadPresetGroup));
        target.setInitPadPreset(serialized(file));
    }
    struct Case {
        const char* version;
        bool loaded;
    };
    // The accepted cases come first: when 1.5.9 is refused, pad 1 still holds the source's volume,
    // so finding the initial one proves the fallback ran. The null case writes no version key at
    // all and is reported as damaged.
    const Case cases[] = {{"1.5.8", true}, {"1.2.0", true}, {"1.5.9", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "(none)");
        CSettingsGroupStore file;
        if (c.version != nullptr)
            file.setString(kPadPresetVersionKey, c.version);
        file.setInt(kPadPresetExpansionIdKey, 5);
        source.padData.savePadData(4, *file.getOrCreateGroup(kPadPresetGroup));
        const std::string path = folder.file("kick.padPreset");
        testing_support::writeBytes(path, serialized(file));
        // Cleared for each case, so that the count of one below belongs to this load alone.
        targetEditor.messages.clear();
        EXPECT_EQ(target.padData.loadSinglePad(path.c_str(), 1), c.loaded);
        // The flag must be down again after a refusal as well as after a success.
        EXPECT_FALSE(targetEditor.singlePadLoad);
        if (c.loaded) {
            EXPECT_TRUE(targetEditor.messages.empty());
            EXPECT_EQ(target.made.at(1, PadParam::kMasterVolume)->getValue(),
                      source.made.at(4, PadParam::kMasterVolume)->getValue());
        } else {
            // Asserted, not merely expected, because the next lines index the first message.
            ASSERT_EQ(targetEditor.messages.size(), 1u);
            EXPECT_EQ(targetEditor.messages[0].first, kVersionErrorTitle);
            EXPECT_EQ(targetEditor.messages[0].second, c.version != nullptr
                                                           ? formatString(kVersionErrorFormat, c.version)
                                                           : std::string(kDamagedStateText));
            // A refused file does not leave the pad as it was: it gets the initial preset.
            EXPECT_EQ(target.made.at(1, PadParam::kMasterVolume)->getValue(), initVolume);
        }
    }
    // A file that cannot be read says nothing.
    targetEditor.messages.clear();
    EXPECT_FALSE(target.padData.loadSinglePad(folder.file("missing.padPreset").c_str(), 1));
    EXPECT_TRUE(targetEditor.messages.empty());
}

TEST(PadInitializer, PutsEveryPadOnTheInitialPresetAndForgetsTheBankPath) {
    FakeInstrument init;
    setPadValues(init, 0);
    CSettingsGroupStore file;
    file.setString(kPadPresetVersionKey, kCorvaneVersionText);
    // Saved from pad 0 only; the same group must then fit all sixteen pads, including the bus of
    // 3.
    init.padData.savePadData(0, *file.getOrCreateGroup(kPadPresetGroup));

    FakeInstrument target;
    FakeEditor editor;
    target.editor = &editor;
    target.setInitPadPreset(serialized(file));
    target.initializer.initAllPads();
    for (int32_t pad = 0; pad < 16; ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row)
            ASSERT_EQ(target.made.at(pad, row)->getValue(), init.made.at(0, row)->getValue()) << pad << "/" << row;
        EXPECT_EQ(target.pads[static_cast<std::size_t>(pad)].bus, 3);
    }
    EXPECT_EQ(editor.lastBankPath, "");
    EXPECT_FALSE(editor.singlePadLoad);
    EXPECT_EQ(editor.open, 0);

    // Without the resource nothing changes, and the bank path is still forgotten.
    FakeInstrument bare;
    FakeEditor bareEditor;
    bare.editor = &bareEditor;
    setPadValues(bare, 5);
    // One row of a filled pad serves as the probe: both the reset of all pads and the reset of pad
    // 5 must leave it alone.
    const float kept = bare.made.at(5, 10)->getValue();
    bare.initializer.initAllPads();
    bare.initializer.initPad(5);
    EXPECT_EQ(bare.made.at(5, 10)->getValue(), kept);
    EXPECT_EQ(bareEditor.lastBankPath, "");
}

} // namespace
