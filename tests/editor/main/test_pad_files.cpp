// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_files.h"

#include "content/samples/empty_sample.h"
#include "content/samples/wav_sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/state/pad_data_store.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/sample_file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::PadOperationsWorld;
using EditorTest::RecordingListener;
using EditorTest::RecordingTile;
using EditorTest::ScriptedMessageBoxes;

// Tests the loading, saving, copying and clearing of pads, effect chains and banks against real
// files in a test folder. Each pad has a recording tile, and a listener notes what the controller
// announces, so a test can check both the resulting state and who was told. Message boxes are
// answered from a script. Several tests read or build the stored files by hand, which checks the
// format apart from the code that writes it.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any file already there. The temporary stream closes at the end of the statement, so the
// file is complete on return, and a size of 0 leaves an empty file.
void writeAll(const std::string& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

// A settings tree written as a file.
void writeStore(CSettingsGroupStore& store, const std::string& path) {
    // The store hands out a pointer to its serialised bytes and their size; they are written at
    // once, while the store is alive, and not freed here.
    const void* bytes = nullptr;
    int32_t size = 0;
    store.serialize(&bytes, &size);
    writeAll(path, bytes, size_t(size));
}

class PadFilesTest : public testing::Test {
protected:
    PadFilesTest() {
        for (int32_t pad = 0; pad < world.controller.getPadCount(); ++pad) {
            // The fixture keeps its own reference to each tile, which the destructor gives back.
            tiles.push_back(new RecordingTile(pad));
            world.controller.registerPadView(pad, tiles.back(), nullptr);
        }
        world.controller.markViewsReady();
        world.controller.addListener(&listener);
        // Whatever was announced during the set-up is dropped, so a test sees its own calls.
        listener.calls.clear();
    }
    // The listener and the tiles are taken from the controller before the fixture releases its
    // references, as the controller must not be left with pointers to them.
    ~PadFilesTest() override {
        world.controller.removeListener(&listener);
        world.controller.releasePadViews();
        for (RecordingTile* tile : tiles) {
            tile->release();
        }
    }
    // The attack level serves as a marker: a test gives it an unusual value on one pad and looks
    // for that value after a load.
    float level(int32_t pad) { return world.padParameter(pad, PadParam::kVCOAttackLevel).getValueNormalized(); }
    void setLevel(int32_t pad, float value) {
        world.padParameter(pad, PadParam::kVCOAttackLevel).setNormalizedValueAll(value);
    }
    ISample* sampleOf(int32_t pad, int32_t layer) { return world.instrument().getPadSample(pad, layer); }

    // Declared before the world, so the scripted boxes are in place while it is built and until it
    // has been destroyed.
    ScriptedMessageBoxes boxes;
    PadOperationsWorld world;
    std::vector<RecordingTile*> tiles;
    RecordingListener listener;
};

TEST_F(PadFilesTest, APadPresetCarriesTheVersionAndThePadAndLoadsIntoAnotherPad) {
    const std::string path = world.file("Snare.padPreset");
    setLevel(2, 0.35f);
    ASSERT_TRUE(world.files.savePadPreset(path.c_str(), 2));
    // A save records the path in the controller and passes it on to the pad's tile.
    EXPECT_STREQ(world.controller.getPadPresetPath(2), path.c_str());
    EXPECT_EQ(tiles[2]->presetPath, path);

    // Read back by hand, so a reader and writer that agree on a wrong layout still fail.
    const std::vector<uint8_t> bytes = readAll(path);
    CSettingsGroupStore file;
    file.deserialize(bytes.data(), int32_t(bytes.size()));
    EXPECT_STREQ(file.getString("CORVANE_PAD_VERSION"), "1.5.8");
    // The file holds the expansion id of the pad that was saved, next to the version and the pad's
    // own data group.
    EXPECT_EQ(file.getInt("EXP_ID"), world.instrument().getPadExpansionId(2));
    ASSERT_NE(file.findGroup("SINGLE_PAD_DATA"), nullptr);
    EXPECT_TRUE(file.findGroup("SINGLE_PAD_DATA")->hasValue("PPDATA"));

    ASSERT_TRUE(world.files.loadPadPreset(path.c_str(), 5));
    EXPECT_FLOAT_EQ(level(5), 0.35f);
    EXPECT_STREQ(world.controller.getPadPresetPath(5), path.c_str());
}

TEST_F(PadFilesTest, AFailedWriteIsReportedAndKeepsThePresetPath) {
    world.controller.setPadPresetPath("/kits/Old.padPreset", 1);
    const std::string unwritable = world.file("no-such-folder/sub/Pad.padPreset");
    std::filesystem::create_directories(world.file("no-such-folder"));
    // Because "sub" is a plain file, a path that goes through it cannot be opened for writing.
    writeAll(world.file("no-such-folder/sub"), "x", 1); // a file where the folder should be
    EXPECT_FALSE(world.files.savePadPreset(unwritable.c_str(), 1));
    // The old path must survive, or the pad would claim a file that was never written.
    EXPECT_STREQ(world.controller.getPadPresetPath(1), "/kits/Old.padPreset");
}

TEST_F(PadFilesTest, UnreadableAndTooNewPresetsLeaveOrResetThePad) {
    setLevel(3, 0.6f);
    EXPECT_FALSE(world.files.loadPadPreset(world.file("missing.padPreset").c_str(), 3));
    EXPECT_FLOAT_EQ(level(3), 0.6f);
    EXPECT_TRUE(boxes.texts.empty()) << "an unreadable file shows no message";

    CSettingsGroupStore newer;
    // A version far above the one this code writes, with a data group present, so that the version
    // is the reason for the refusal.
    newer.setString("CORVANE_PAD_VERSION", "9.0.0");
    newer.getOrCreateGroup("SINGLE_PAD_DATA");
    writeStore(newer, world.file("newer.padPreset"));
    EXPECT_FALSE(world.files.loadPadPreset(world.file("newer.padPreset").c_str(), 3));
    // The refused file must not be recorded as the pad's preset.
    EXPECT_EQ(world.controller.getPadPresetPath(3), nullptr);
}

TEST_F(PadFilesTest, CopyAndPasteGoThroughTheClipboardFileInTheSettingsFolder) {
    // These calls need no object: whether a pad has been copied depends on the clipboard file, as
    // its removal at the end of the test shows.
    EXPECT_FALSE(CPadFiles::hasCopiedPad());
    EXPECT_FALSE(world.files.pastePad(4)) << "nothing copied yet";
    world.controller.setPadName(2, "Clap");
    setLevel(2, 0.42f);
    ASSERT_TRUE(world.files.copyPad(2));

    const std::string clipboard = std::string(getContentLocation(true)) + "Settings/CopyPasteTemp.padPreset";
    EXPECT_EQ(CDrumPadController::getPadClipboardPath(), clipboard);
    EXPECT_TRUE(fileExists(clipboard.c_str()));
    // Copying is a save to the clipboard file, so the source pad's preset path now names that file
    // too.
    EXPECT_STREQ(world.controller.getPadPresetPath(2), clipboard.c_str());
    EXPECT_TRUE(CPadFiles::hasCopiedPad());
    EXPECT_EQ(CPadFiles::getCopiedPadName(), "Clap");

    world.controller.setRecordUndo(true);
    ASSERT_TRUE(world.files.pastePad(5));
    EXPECT_FLOAT_EQ(level(5), 0.42f);
    EXPECT_STREQ(world.controller.getPadPresetPath(5), clipboard.c_str());
    ASSERT_EQ(world.history.getStepCount(), 1);
    // The step is named after the file without its folder and extension.
    EXPECT_STREQ(world.history.getStepName(0), "load preset CopyPasteTemp");
    // One paste uses up the request for undo: the flag is off again once the step is recorded.
    EXPECT_FALSE(world.controller.isRecordUndo());

    std::filesystem::remove(clipboard);
    EXPECT_FALSE(CPadFiles::hasCopiedPad());
    EXPECT_FALSE(world.files.pastePad(6));
}

TEST_F(PadFilesTest, EffectChainPresetsLoadOnlyTheirOwnVersion) {
    CFXManager* chain = world.controller.getFXManager(1);
    ASSERT_NE(chain, nullptr);
    const std::vector<FXTypeListEntry>& types = chain->buildEffectTypeList();
    int32_t effectId = 0;
    for (const FXTypeListEntry& type : types) {
        // Which effects are available can differ, so the first one that the slot accepts is used.
        // Ids of 0 or less are passed over, as 0 empties a slot.
        if (type.available && type.id > 0 && chain->setSlotEffect(2, type.id, nullptr)) {
            effectId = type.id;
            break;
        }
    }
    // Without an effect in the slot the comparisons below would prove nothing.
    ASSERT_NE(effectId, 0);
    const std::string path = world.file("Chain.corvaneFX");
    ASSERT_TRUE(world.files.saveFXChainPreset(1, path.c_str()));

    CFXManager* other = world.controller.getFXManager(6);
    ASSERT_TRUE(world.files.loadFXChainPreset(6, path.c_str()));
    EXPECT_EQ(other->getSlotEffectId(2), effectId);

    // The same chain under another version text, or without its group, is ignored.
    const std::vector<uint8_t> bytes = readAll(path);
    struct Case {
        const char* version;
        bool withChain;
    };
    // The version must match to the character, so even a trailing space is refused. The last case
    // has the right version but no chain group.
    const Case cases[] = {{"1.0.0 ", true}, {"1.0.1", true}, {nullptr, true}, {"1.0.0", false}};
    for (const Case& c : cases) {
        CSettingsGroupStore stored;
        stored.deserialize(bytes.data(), int32_t(bytes.size()));
        CSettingsGroupStore variant;
        if (c.version != nullptr) {
            variant.setString("CORVANE_FX_VERSION", c.version);
        }
        if (c.withChain) {
            CSettingsGroupStore* group = variant.getOrCreateGroup("FX_PRESET_DATA");
            const void* chainBytes = nullptr;
            int32_t chainSize = 0;
            // The group's bytes are copied from the good preset, so the version text is all that
            // differs from a file that loads.
            stored.findGroup("FX_PRESET_DATA")->serialize(&chainBytes, &chainSize);
            group->deserialize(chainBytes, chainSize);
        }
        const std::string variantPath = world.file("variant.corvaneFX");
        writeStore(variant, variantPath);
        // The slot is emptied first, so a chain that was loaded in spite of the refusal would show
        // up as an effect.
        chain->setSlotEffect(2, 0, nullptr);
        EXPECT_FALSE(world.files.loadFXChainPreset(1, variantPath.c_str())) << (c.version ? c.version : "(none)");
        EXPECT_EQ(chain->getSlotEffectId(2), 0);
    }
}

TEST_F(PadFilesTest, ClearingTellsEachListenerOnceAndLeavesTheEmptySample) {
    const std::string wav = world.writeWav("hat.wav");
    world.files.loadFileOnPad(3, 1, {wav, 0});
    // Makes sure there is a sample to clear; an unloaded layer points at the shared empty sample
    // and would pass the check below by itself.
    ASSERT_NE(sampleOf(3, 1), &g_emptySample);
    EXPECT_EQ(tiles[3]->refreshedLayers.back(), 1);

    // Loading made announcements of its own, which must not be mixed up with those of the
    // clearing.
    listener.calls.clear();
    world.files.clearPadSample(3, 1);
    EXPECT_EQ(sampleOf(3, 1), &g_emptySample);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"data", "changed:0"}));
    EXPECT_TRUE(world.controller.isPadPreviewStale(3, 0));

    world.files.loadFileOnPad(7, 0, {wav, 0});
    listener.calls.clear();
    world.files.clearAllPads();
    EXPECT_EQ(sampleOf(7, 0), &g_emptySample);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"data", "changed:0"})) << "once, not once per pad";
}

TEST_F(PadFilesTest, ASampleThatCannotBeLoadedSaysWhyAndTheLayerKeepsWhatItHad) {
    const std::string wav = world.writeWav("hat.wav");
    world.files.loadFileOnPad(3, 1, {wav, 0});
    // Kept as a pointer, so the check below asks for the very same sample object and not just an
    // equal one.
    ISample* before = sampleOf(3, 1);
    ASSERT_NE(before, &g_emptySample);
    ASSERT_TRUE(boxes.texts.empty());

    const std::string seven = world.file("seven.wav");
    // The last format number is 7, a sample size the reader refuses with the error expected below.
    const testing_support::Bytes image = testing_support::wav({1, 2, 44100, 4, 7}, testing_support::Bytes(64, 0));
    writeAll(seven, image.data(), image.size());
    world.files.loadFileOnPad(3, 1, {seven, 0});
    EXPECT_EQ(sampleOf(3, 1), before);
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The message quotes the full path and puts the reader's own reason on the next line.
    EXPECT_EQ(boxes.texts[0], "\"" + seven + "\" cannot be loaded:\n" + CWavSample::kErrorSampleSize);
}

TEST_F(PadFilesTest, InitialisingAPadResetsItsNameAndPaths) {
    world.controller.setPadName(4, "Tom");
    world.controller.setPadPresetPath("/kits/Tom.padPreset", 4);
    world.controller.setFXChainPresetName(4, "Big Room");
    setLevel(4, 0.123f);
    world.files.initializePad(4);
    // The default name counts from 1, so pad index 4 becomes "PadSlot 5".
    EXPECT_STREQ(world.controller.getPadName(4), "PadSlot 5");
    EXPECT_EQ(world.controller.getPadPresetPath(4), nullptr);
    EXPECT_STREQ(world.controller.getFXChainPresetName(4), "Default");
    // The test does not fix the default level; 0.123 is just a value that must be gone.
    EXPECT_NE(level(4), 0.123f);
}

TEST_F(PadFilesTest, ResettingAllPadsNamesThemAndSelectsTheFirst) {
    // Pad 6 is selected first, so that ending on pad 0 is a result of the reset.
    world.controller.selectPad(6);
    world.controller.setPadName(9, "Perc");
    world.controller.setPadMidiMode(9, 1);
    world.files.resetAllPads();
    EXPECT_EQ(world.controller.getCurrentPad(), 0);
    EXPECT_STREQ(world.controller.getPadName(9), "PadSlot 10");
    EXPECT_EQ(world.controller.getPadMidiMode(9), 0);
    EXPECT_EQ(listener.calls.back(), "changed:0");
}

TEST_F(PadFilesTest, DropsLoadByKind) {
    const std::string wav = world.writeWav("rim.wav", 100);
    const std::string preset = world.file("Rim.padPreset");
    // The order matters: the preset takes pad 0 at 0.51, the bank takes pad 8 at 0.66, and pad 8
    // is then moved to 0.2, so that a loaded bank can be told from one that was turned down.
    setLevel(0, 0.51f);
    ASSERT_TRUE(world.files.savePadPreset(preset.c_str(), 0));
    const std::string bank = world.file("Kit.CorvaneBank");
    setLevel(8, 0.66f);
    const std::vector<uint8_t> bankState = world.state();
    writeAll(bank, bankState.data(), bankState.size());
    setLevel(8, 0.2f);

    // A pad preset onto pad 3 loads into pad 3 whatever the layer; the shown layer stays.
    world.controller.setCurrentSample(3, 1);
    world.files.loadFileOnPad(3, 0, {preset, PadFileItem::kPresetOrBank});
    EXPECT_FLOAT_EQ(level(3), 0.51f);
    EXPECT_EQ(world.controller.getCurrentSample(3), 1);

    // A sample goes to the layer it was dropped on, a part of it when the range is valid.
    world.files.loadFileOnPad(3, 1, {wav, 0, 10, 60});
    ISample* part = sampleOf(3, 1);
    ASSERT_NE(part, &g_emptySample);
    // Both ends count: 60 - 10 + 1 = 51 frames.
    EXPECT_EQ(part->getFrameCount(), 51) << "frames 10 to 60, both included";
    // This goes to the layer shown, still 1 from above. The start lies after the end, so the range
    // is ignored and all 100 frames load.
    world.files.loadFileOnCurrentLayer(3, {wav, 0, 60, 10});
    EXPECT_EQ(sampleOf(3, 1)->getFrameCount(), 100) << "an inverted range loads the whole file";

    // A bank asks first; Cancel loads and records nothing.
    boxes.answers = {kAnswerCancel};
    world.controller.setRecordUndo(true);
    world.files.loadFileOnPad(0, 0, {bank, PadFileItem::kPresetOrBank});
    EXPECT_EQ(boxes.texts.back(), "This overwrite all Pads!");
    EXPECT_FLOAT_EQ(level(8), 0.2f);
    EXPECT_EQ(world.history.getStepCount(), 0);
    // Cancelling also drops the request for undo, so it cannot attach itself to a later action.
    EXPECT_FALSE(world.controller.isRecordUndo());

    // With the override preference set in any case the bank loads without asking.
    writeRegistryString(registryKeyPath(kRegistryVendor, kRegistryProduct).c_str(), "Bank Load Override", "true");
    // The number of boxes so far; it must not grow when the preference answers for the user.
    const size_t asked = boxes.texts.size();
    world.files.loadFileOnPad(0, 0, {bank, PadFileItem::kPresetOrBank});
    EXPECT_EQ(boxes.texts.size(), asked);
    EXPECT_FLOAT_EQ(level(8), 0.66f);
    // The bank takes its name from the file name without the extension.
    EXPECT_STREQ(world.instrument().getBankName(), "Kit");
    EXPECT_EQ(world.editor.lastBankPath, bank);
    // One pair although two bank loads were started: the cancelled one never entered this mode,
    // and the other left it again.
    EXPECT_EQ(world.editor.log, (std::vector<std::string>{"preset-file-mode:on", "preset-file-mode:off"}));
}

TEST_F(PadFilesTest, ASampleOntoASiblingPadAsksFirstAndCancelChangesNothing) {
    world.files.setPadTambraMode(2, true);
    // Where the mode cannot be switched on there is nothing to unload, so the test is skipped
    // rather than failed.
    if (!world.instrument().isPadTambraMode(2)) {
        GTEST_SKIP() << "the sibling instrument cannot be hosted here";
    }
    const std::string wav = world.writeWav("tom.wav");
    boxes.answers = {kAnswerCancel};
    // Switching the mode may have been announced, so the list is emptied before the load that must
    // stay silent.
    listener.calls.clear();
    world.files.loadFileOnPad(2, 0, {wav, 0});
    EXPECT_EQ(boxes.texts.back(), "This will unload Tambra and switch to Normal?");
    EXPECT_TRUE(world.instrument().isPadTambraMode(2));
    EXPECT_TRUE(listener.calls.empty()) << "no listener is told";

    // The same drop again, with no Cancel scripted for it: the pad leaves the mode and the sample
    // goes in.
    world.files.loadFileOnPad(2, 0, {wav, 0});
    EXPECT_FALSE(world.instrument().isPadTambraMode(2));
    EXPECT_NE(sampleOf(2, 0), &g_emptySample);
}

TEST_F(PadFilesTest, AnUnreadableBankChangesNeitherTheNameNorTheLastPath) {
    world.instrument().setBankName("Mine");
    world.editor.lastBankPath = "/banks/Mine.CorvaneBank";
    EXPECT_FALSE(world.files.loadBank(world.file("gone.CorvaneBank").c_str(), false));
    // A file that exists but holds no bytes can be opened, so it tests a different failure from
    // the missing one.
    writeAll(world.file("empty.CorvaneBank"), "", 0);
    EXPECT_FALSE(world.files.loadBank(world.file("empty.CorvaneBank").c_str(), false));
    // Name and path are checked after both failures, so neither may have touched them.
    EXPECT_STREQ(world.instrument().getBankName(), "Mine");
    EXPECT_EQ(world.editor.lastBankPath, "/banks/Mine.CorvaneBank");
}

} // namespace
