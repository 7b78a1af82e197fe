// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/fx_page.h"

#include "editor/pages/fx_preset_interface.h"
#include "editor/undo/editor_undo_session.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;
using testing_support::click;

// Drives the effects page inside an open editor and checks that its bypass button and preset list
// follow the selected pad. A test picks a pad with select, acts through the page or a mouse click,
// and then reads the outcome from that pad's chain or from the controller. Four pads get a tile,
// so the tests stay within pads 0 to 3. The preset folder is a real one on disk, and neither SetUp
// nor TearDown empties it.
class FXPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = fixture.editor();
        ASSERT_TRUE(editor->open(nullptr));
        // Pads are selected through their tiles.
        for (int32_t pad = 0; pad < 4; ++pad) {
            tiles.push_back(new EditorTest::RecordingTile(pad));
            fixture.controller().registerPadView(pad, tiles.back(), nullptr);
        }
        folder = std::string(getContentLocation(false)) + "/Presets/FX Chain Presets/";
        std::filesystem::create_directories(folder);
        page = new CFXPage(CRect(318, 614, 1278, 872), &fixture.controller(), editor->getFrame(),
                           &editor->getUndoSession()->getPadFiles());
        editor->getFrame()->addView(page);
    }
    // The editor closes first, while the registered tiles still exist; only then does the fixture
    // give up its own reference to each.
    void TearDown() override {
        editor->close();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
    }
    CFXManager* chain(int32_t pad) { return fixture.controller().getFXManager(pad); }
    void select(int32_t pad) { fixture.controller().selectPad(pad); }

    // Declared ahead of the fixture, so it is built before the instrument and editor and destroyed
    // after them.
    testing_support::CHeadlessScope headless;
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    CJTV_SamplerEditor* editor = nullptr;
    CFXPage* page = nullptr;
    std::string folder;
    std::vector<EditorTest::RecordingTile*> tiles;
};

TEST_F(FXPageTest, TheBypassButtonFollowsTheSelectedPadsChain) {
    select(0);
    CMuteAllFXControl* button = page->getBypassAllButton();
    EXPECT_FALSE(button->getState());
    // Pad 1 is bypassed while pad 0 is still shown, so the button has to pick the state up when
    // the selection changes.
    chain(1)->setAllBypassed(true);
    select(1);
    EXPECT_TRUE(button->getState()); // re-read from the new pad, no chain changed
    EXPECT_FALSE(chain(0)->isAllBypassed());
    select(0);
    EXPECT_FALSE(button->getState());
    // Pressing it bypasses the selected pad's chain; pressing again brings it back.
    const CPoint where(page->getViewSize().left + 29, page->getViewSize().top + 22);
    for (bool expected : {true, false}) {
        click(editor->getFrame(), where, kLButton, kLButton);
        EXPECT_EQ(chain(0)->isAllBypassed(), expected);
    }
}

TEST_F(FXPageTest, ChainPresetsSaveListAndLoadAndEachPadRemembersItsChoice) {
    select(0);
    // The effect has to be in the chain before the files are written, or loading Echo later would
    // have nothing to bring back.
    ASSERT_TRUE(chain(0)->setSlotEffect(0, findEffectTypeIdByName("Delay"), nullptr));
    CFXPresetInterface* presets = page->getPresetList();
    ASSERT_TRUE(presets->writePresetFile("Echo.corvaneFX", true));
    ASSERT_TRUE(presets->writePresetFile("Default.corvaneFX", true));
    std::filesystem::create_directories(folder + "Mine");
    ASSERT_TRUE(presets->writePresetFile("Mine/Default.corvaneFX", true));
    presets->rescan();
    std::vector<std::string> names;
    for (int32_t i = 0; i < presets->getPresetCount(); ++i)
        names.emplace_back(presets->getPresetEntry(i)->name);
    // The top folder's "Default" is the chain's own default, not a preset; a sub-folder's is.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Echo"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Default"), 1) << ::testing::PrintToString(names);

    // Without this the Delay would still sit in slot 0, and the check after loading would pass
    // even if the load did nothing.
    chain(0)->resetChain();
    // names was filled from entry 0 upwards, so a position in it is also the list index that
    // loadPreset takes.
    const int32_t echo = int32_t(std::find(names.begin(), names.end(), "Echo") - names.begin());
    presets->loadPreset(echo);
    EXPECT_NE(chain(0)->getSlotEffect(0), nullptr);
    EXPECT_STREQ(fixture.controller().getFXChainPresetName(0), "Echo");

    select(1);
    EXPECT_EQ(presets->getCurrentIndex(), -1);
    EXPECT_STREQ(fixture.controller().getFXChainPresetName(1), "Default");
    select(0);
    EXPECT_EQ(presets->getCurrentIndex(), echo);
}

TEST_F(FXPageTest, DefaultSettingsWithoutADefaultFileEmptiesTheChain) {
    select(2);
    ASSERT_TRUE(chain(2)->setSlotEffect(3, findEffectTypeIdByName("Delay"), nullptr));
    // remove returns false instead of throwing when the file is absent, so the test works whether
    // or not an earlier one left a default.
    std::filesystem::remove(folder + CFXPresetInterface::kDefaultFile);
    page->getPresetList()->loadDefault();
    // Only the chain's own equaliser, which no reset removes, may stay.
    for (int32_t slot = 0; slot < 8; ++slot) {
        CInsertFX* effect = chain(2)->getSlotEffect(slot);
        EXPECT_TRUE(effect == nullptr || effect == chain(2)->getEqualizer()) << slot;
    }
    EXPECT_STREQ(fixture.controller().getFXChainPresetName(2), "Default");
}

} // namespace
