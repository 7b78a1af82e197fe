// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_controller.h"

#include "framework/settings/settings_group_store.h"
#include "instrument/state/pad_data_store.h"
#include "tests/editor/main/editor_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;
using EditorTest::RecordingListener;
using EditorTest::RecordingTile;

// The state matches a registered entry by this id, so the saving and the loading instrument must
// use the same text.
constexpr const char* kColourEntry = "PAD_3_COLOR_INDEX";

// Two instruments with editors: the state of the first goes through the host's chunk into the
// second.
class EditorStateTest : public testing::Test {
protected:
    ~EditorStateTest() override {
        for (RecordingTile* tile : tiles)
            tile->release();
    }
    // Tiles are appended to one list whichever controller they belong to. When a test registers
    // the source first and the target second, the target's pad n is found at 16 + n.
    void registerTiles(CDrumPadController& controller) {
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            tiles.push_back(new RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
    }
    // Returns a pointer to the entry's own four bytes, so writing through it changes what the next
    // save contains. The zero is just a start value: an entry already filled from a loaded state
    // keeps what it has.
    int32_t* colourEntry(CDrumPadController& controller, int32_t flags = 3) {
        const int32_t zero = 0;
        return static_cast<int32_t*>(controller.getRegisteredSettings().getEntry(kColourEntry, 4, &zero, flags));
    }

    InstrumentFixture source{InstrumentFixture::Editor::made};
    InstrumentFixture target{InstrumentFixture::Editor::made};
    std::vector<RecordingTile*> tiles;
};

// Every value set here differs from what a new controller holds, and pads 4, 5, 6 and 9 each carry
// something else, so a value restored to the wrong pad would be noticed.
TEST_F(EditorStateTest, TheInstrumentsStateChunkCarriesTheEditorStateIntoAnotherInstance) {
    CDrumPadController& from = source.controller();
    from.setPadName(4, "Snare");
    from.setTGPresetName(4, "Half Time");
    from.setTGPresetPath(4, "gates/half.tgPreset");
    from.setArpPresetName(5, "Up Down");
    from.setChorderPresetPath(6, "chords/minor.chordPreset");
    from.setCurrentSample(9, 1);
    from.setCurrentPage(3);
    from.setAutoPlay(false);
    from.getPreviewVolumeParameter()->setValue(0.25f);
    *colourEntry(from) = 7;

    target.load(source.chunk());
    CDrumPadController& to = target.controller();
    EXPECT_STREQ(to.getPadName(4), "Snare");
    // Pad 5 was never named and shows its default, which counts from one: index 5 becomes "PadSlot
    // 6".
    EXPECT_STREQ(to.getPadName(5), "PadSlot 6");
    EXPECT_STREQ(to.getTGPresetName(4), "Half Time");
    // The extra byte is for the terminating zero of a path of full length.
    char path[CDrumPadController::kPresetPathLength + 1];
    to.getTGPresetPath(4, path);
    EXPECT_STREQ(path, "gates/half.tgPreset");
    EXPECT_STREQ(to.getArpPresetName(5), "Up Down");
    to.getChorderPresetPath(6, path);
    EXPECT_STREQ(path, "chords/minor.chordPreset");
    EXPECT_EQ(to.getCurrentSample(9), 1);
    EXPECT_EQ(to.getCurrentPage(), 3);
    EXPECT_FALSE(to.isAutoPlay());
    // At 0.25 the volume is 0.75 below full, so the gain expected next is 1 - 2.25 / 2.5 = 0.1. It
    // is read from the instrument, which shows that the load passes the volume on and does not
    // merely store it.
    EXPECT_FLOAT_EQ(to.getPreviewVolumeParameter()->getValue(), 0.25f);
    // The preview gain follows the restored volume.
    EXPECT_FLOAT_EQ(target.instrument->getPreviewVolume(), 1.0f - 3.0f * 0.75f / (2.0f * 0.75f + 1.0f));
    // A view that registers later finds its value.
    EXPECT_EQ(*colourEntry(to), 7);
}

TEST_F(EditorStateTest, RegisteredSettingsOfViewsNotYetOpenSurviveTheNextSave) {
    *colourEntry(source.controller()) = 9;
    target.load(source.chunk());
    // The target's window never opened, so no view registered the entry before its state is
    // saved again: a third instance still gets it.
    InstrumentFixture third{InstrumentFixture::Editor::made};
    // The value passes from source to target to third, and colourEntry is never called on the
    // target. The 9 can therefore only arrive if the target keeps entries that no view has claimed
    // and writes them out again.
    third.load(target.chunk());
    EXPECT_EQ(*colourEntry(third.controller()), 9);
}

TEST_F(EditorStateTest, ABankKeepsTheInstancesPageAutoPlayVolumeAndSelection) {
    CDrumPadController& from = source.controller();
    from.setCurrentPage(5);
    from.setAutoPlay(false);
    from.getPreviewVolumeParameter()->setValue(0.1f);
    from.setPadName(2, "Clap");
    // The bank mode is on just while the chunk is written, and below just while it is read. Both
    // sides need it, since the same chunk and load calls also serve the ordinary state.
    source.instrument->setBankMode(1);
    const std::vector<uint8_t> bank = source.chunk();
    source.instrument->setBankMode(0);

    CDrumPadController& to = target.controller();
    registerTiles(to);
    // The target gets a pad and a page of its own, 6 and 2, so that keeping them can be told from
    // taking over the source's page 5.
    to.selectPad(6);
    to.setCurrentPage(2);
    target.instrument->setBankMode(1);
    target.load(bank);
    target.instrument->setBankMode(0);
    // The pad name does come across, which shows that the bank was really read and that the values
    // kept below were left out on purpose.
    EXPECT_STREQ(to.getPadName(2), "Clap");
    EXPECT_EQ(to.getCurrentPage(), 2);
    // The source saved false and 0.1, while the target still has its starting values, true and
    // 1.0.
    EXPECT_TRUE(to.isAutoPlay());
    EXPECT_FLOAT_EQ(to.getPreviewVolumeParameter()->getValue(), 1.0f);
    EXPECT_EQ(to.getCurrentPad(), 6);
}

TEST_F(EditorStateTest, AStateLoadBracketsEveryPadForTheListenersInOrder) {
    RecordingListener listener;
    target.controller().addListener(&listener);
    // Calls made while the listener was being added are dropped, so the list holds the load alone.
    listener.calls.clear();
    target.load(source.chunk());
    std::vector<std::string> loads;
    // Only the begin and end calls matter for the bracket; whatever else the listener hears in
    // between is left out.
    for (const std::string& call : listener.calls)
        if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0)
            loads.push_back(call);
    ASSERT_EQ(loads.size(), 32u);
    // All sixteen begins come before the first end, so no pad is reported as finished while
    // another has yet to start. Entry 0 is "begin:0+" and entry 16 is "end:0-".
    for (int32_t pad = 0; pad < 16; ++pad) {
        EXPECT_EQ(loads[std::size_t(pad)], "begin:" + std::to_string(pad) + "+");
        EXPECT_EQ(loads[std::size_t(16 + pad)], "end:" + std::to_string(pad) + "-");
    }
    EXPECT_FALSE(listener.isPadLoadInProgress());
}

TEST_F(EditorStateTest, APadPresetFromPadSevenRenamesThePadItIsLoadedOnto) {
    source.controller().setPadName(7, "Rim");
    source.controller().setArpPresetName(7, "Broken");
    CSettingsGroupStore padData;
    source.instrument->savePadData(7, padData);
    CSettingsGroupStore* editorGroup = padData.findGroup(kPadDataEditorGroup);
    ASSERT_NE(editorGroup, nullptr);
    // The data of a single pad is written under index 0 whichever pad it came from. That is what
    // lets a preset saved from pad 7 go onto pad 2; a key ending in 7 would tie it to its old
    // place.
    EXPECT_STREQ(editorGroup->getString("PAD_NAME_0"), "Rim");
    EXPECT_EQ(editorGroup->getString("PAD_NAME_7"), nullptr);

    // The lock is set before the load and covers the TG preset only. The pad name and the Arp
    // preset name of the same pad are replaced.
    target.controller().setTGLocked(2, true);
    target.controller().setTGPresetName(2, "Kept");
    target.instrument->loadPadData(2, padData);
    EXPECT_STREQ(target.controller().getPadName(2), "Rim");
    EXPECT_STREQ(target.controller().getArpPresetName(2), "Broken");
    EXPECT_STREQ(target.controller().getTGPresetName(2), "Kept"); // the lock keeps it
}

TEST_F(EditorStateTest, TheCurrentPadIsRestoredWithOrWithoutItsTile) {
    CDrumPadController& from = source.controller();
    registerTiles(from);
    from.selectPad(5);
    const std::vector<uint8_t> chunk = source.chunk();
    target.load(chunk); // no tiles while the window is closed
    EXPECT_EQ(target.controller().getCurrentPad(), 5) << "kept for the tiles to come";
    registerTiles(target.controller());
    // The source's sixteen tiles come first in the list, so index 21 is pad 5 of the target and
    // index 16 its pad 0.
    EXPECT_TRUE(tiles[16 + 5]->selected) << "the tile shows it as it registers";
    EXPECT_FALSE(tiles[16]->selected);
    // The same chunk is loaded again, now with tiles present, to cover the path on which the
    // selection can be shown at once.
    target.load(chunk);
    EXPECT_EQ(target.controller().getCurrentPad(), 5);
    EXPECT_TRUE(tiles[16 + 5]->selected);
}

// Stored values read straight into a controller: out-of-range ones are mapped or kept apart.
TEST(DrumPadControllerStateValues, StoredValuesAreValidatedBeforeUse) {
    InstrumentFixture fixture;
    CDrumPadController controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                                  fixture.instrument.get());
    std::vector<RecordingTile*> tiles;
    for (int32_t pad = 0; pad < 16; ++pad) {
        tiles.push_back(new RecordingTile(pad));
        controller.registerPadView(pad, tiles.back(), nullptr);
    }
    // The first four numbers are what the state holds, the last four what the controller must show
    // after reading it.
    struct Case {
        const char* name;
        int32_t storedPad;
        int32_t storedPage;
        float storedVolume;
        int32_t storedLayer;
        int32_t pad;
        int32_t page;
        float volume;
        int32_t shownLayer;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A pad past the end wraps, 17 - 16 = 1, but a negative one becomes 0 and does not wrap to 13.
    // Pages 99 and -1 both fall back to 0. The volume is limited to its range, 7.0 to 1.0, and a
    // value that is not a number gives 0. Layer 7 shows as layer 0.
    const Case cases[] = {
        {"in range", 3, 4, 0.5f, 1, 3, 4, 0.5f, 1},
        {"pad past the last wraps", 17, 0, 1.0f, 0, 1, 0, 1.0f, 0},
        {"negative pad", -3, 0, 1.0f, 0, 0, 0, 1.0f, 0},
        {"page outside the bar", 0, 99, 1.0f, 0, 0, 0, 1.0f, 0},
        {"negative page", 0, -1, 1.0f, 0, 0, 0, 1.0f, 0},
        {"volume not a number", 0, 0, nan, 0, 0, 0, 0.0f, 0},
        {"volume above the range", 0, 0, 7.0f, 0, 0, 0, 1.0f, 0},
        {"layer that is none", 0, 0, 1.0f, 7, 0, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        CSettingsGroupStore group;
        group.setInt("CURRENT_PAD", c.storedPad);
        // The layers are stored as one block with an int32 for each of the sixteen pads. Only pad
        // 2 is varied, and it is the one read back.
        int32_t layers[16] = {};
        layers[2] = c.storedLayer;
        group.setBlob("CURRENT_SAMPLES", layers, sizeof layers);
        group.setInt("CURRENT_PAGE", c.storedPage);
        group.setFloat("PREVIEW_VOLUME", c.storedVolume);
        // One controller reads all the cases in turn. Each case stores all four values, so none
        // can pass on what an earlier one left behind.
        controller.readState(group);
        EXPECT_EQ(controller.getCurrentPad(), c.pad) << c.name;
        EXPECT_EQ(controller.getCurrentPage(), c.page) << c.name;
        EXPECT_FLOAT_EQ(controller.getPreviewVolumeParameter()->getValue(), c.volume) << c.name;
        EXPECT_EQ(controller.getShownLayer(2), c.shownLayer) << c.name;
    }
    controller.releasePadViews();
    for (RecordingTile* tile : tiles)
        tile->release();
}

TEST(DrumPadControllerStateValues, MissingKeysTakeTheirDefaultsAndLegacySettingsAreRead) {
    CDrumPadController controller(nullptr, nullptr, nullptr);
    // These values are set first so that the effect of a missing key can be seen: the path goes
    // back to its default and auto play to false, while the pad name stays as it was.
    controller.setChorderPresetPath(3, "chords/old.chordPreset");
    controller.setPadName(3, "Keep");
    controller.setAutoPlay(true);
    CSettingsGroupStore group;
    // The count promises three entries but only groups 0 and 1 exist, and group 1 has an id
    // without data. Reading has to get past both gaps.
    group.setInt("REGISTERED_SETTING_COUNT", 3);
    CSettingsGroupStore* first = group.getOrCreateGroup("REGISTEREDSETTING_0");
    first->setString("REGISTERED_SETTING_ID", "MODPAGE_BAR_MATRIX");
    const int32_t value = 42;
    first->setBlob("_DATA_", &value, sizeof value);
    group.getOrCreateGroup("REGISTEREDSETTING_1")->setString("REGISTERED_SETTING_ID", "NO_DATA");
    controller.readState(group);

    char path[CDrumPadController::kPresetPathLength + 1];
    controller.getChorderPresetPath(3, path);
    EXPECT_STREQ(path, "Default Preset.chordPreset");
    EXPECT_STREQ(controller.getPadName(3), "Keep");
    EXPECT_FALSE(controller.isAutoPlay());
    // Without a stored volume the parameter ends at 0 and does not keep its starting value.
    EXPECT_FLOAT_EQ(controller.getPreviewVolumeParameter()->getValue(), 0.0f);
    // No start value is passed, so the 42 found here can only have come from the stored block.
    auto* stored =
        static_cast<int32_t*>(controller.getRegisteredSettings().getEntry("MODPAGE_BAR_MATRIX", 4, nullptr, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 42);
    // The entry that came with data has flags 1, the one with only an id has 0.
    EXPECT_EQ(controller.getRegisteredSettings().getFlags("MODPAGE_BAR_MATRIX"), 1);
    EXPECT_EQ(controller.getRegisteredSettings().getFlags("NO_DATA"), 0);
}

TEST(DrumPadControllerStateValues, AStoredPathKeepsItsFirst255BytesAndANameIts254) {
    CDrumPadController controller(nullptr, nullptr, nullptr);
    CSettingsGroupStore group;
    // 400 characters are longer than either limit, so both texts must be cut: the path loses 145
    // of them and the name 146.
    const std::string longText(400, 'a');
    group.setString("TG_PRESET_PATH_0", longText.c_str());
    group.setString("TG_PRESET_NAME_0", longText.c_str());
    controller.readState(group);
    char path[CDrumPadController::kPresetPathLength + 1];
    controller.getTGPresetPath(0, path);
    EXPECT_EQ(std::strlen(path), 255u);
    EXPECT_EQ(std::strlen(controller.getTGPresetName(0)), 254u);
}

// A customs list that arrives after the load gets what the state held for it, and an editor
// state written without any list keeps it too.
class RecordingCustoms : public IPadCustomsList {
public:
    void clear() override { rows.clear(); }
    // The rows are written as a count and one string for each, under "CNTRL 0", "CNTRL 1" and so
    // on. readState builds the same keys, so the two must change together.
    void writeState(CSettingsGroupStore& group) override {
        group.setInt("NUM_ROWS", int32_t(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            group.setString(("CNTRL " + std::to_string(i)).c_str(), rows[i].c_str());
    }
    void readState(CSettingsGroupStore& group) override {
        // Reading replaces the list and does not add to it. A row whose string is absent is
        // skipped, so fewer rows than the count can result.
        rows.clear();
        for (int32_t i = 0; i < group.getInt("NUM_ROWS"); ++i)
            if (const char* row = group.getString(("CNTRL " + std::to_string(i)).c_str()))
                rows.emplace_back(row);
    }
    std::vector<std::string> rows;
};

TEST(DrumPadControllerStateValues, CustomsListsTravelWithTheStateEvenBeforeTheirListExists) {
    CDrumPadController from(nullptr, nullptr, nullptr);
    RecordingCustoms written;
    written.rows = {"kPad2Volume", "kPad2Pan"};
    from.setPadCustomsDB(1, &written);
    CSettingsGroupStore state;
    from.writeState(state);

    CDrumPadController middle(nullptr, nullptr, nullptr); // no list installed: kept as read
    // The rows go through a controller that has no list for pad 1. It has to hold on to the stored
    // group and write it out again, or the last controller would get nothing.
    middle.readState(state);
    CSettingsGroupStore again;
    middle.writeState(again);

    CDrumPadController to(nullptr, nullptr, nullptr);
    to.readState(again);
    RecordingCustoms late;
    // The list is installed after the state was read, so it must be filled by the installation
    // itself.
    to.setPadCustomsDB(1, &late);
    EXPECT_EQ(late.rows, written.rows);
    to.beginPadLoad(1); // a pad load empties the pad's list
    EXPECT_TRUE(late.rows.empty());
}

} // namespace
