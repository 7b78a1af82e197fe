// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_controller.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "gui/views/custom_control.h"
#include "instrument/sampler/instrument_parameters.h"
#include "tests/editor/main/editor_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::RecordingListener;
using EditorTest::RecordingTile;

// Runs the controller against a real instrument, with recording tiles in place of the pad views.
// Tests that need a selection, drops or meters call registerTiles() first; without tiles the
// current pad stays at 0.
class DrumPadControllerTest : public testing::Test {
protected:
    DrumPadControllerTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {}
    // The controller holds a reference of its own to each registered tile and gives it up first.
    // The test then gives back the one from creation, which is the last.
    ~DrumPadControllerTest() override {
        controller.releasePadViews();
        for (RecordingTile* tile : tiles)
            tile->release();
    }

    // One tile per pad, registered as the pad scroll view does.
    void registerTiles() {
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            // The tile goes into the list before it is registered, so the destructor finds each
            // tile that was made.
            tiles.push_back(new RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
    }

    // Must stand above the controller, whose constructor reads the instrument from it. It is also
    // destroyed after the controller for that reason.
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    std::vector<RecordingTile*> tiles;
};

TEST_F(DrumPadControllerTest, StartsOnTheFirstPadWithTheDefaultNamesAndPresets) {
    EXPECT_EQ(controller.getPadCount(), 16);
    EXPECT_EQ(controller.getCurrentPad(), 0);
    EXPECT_EQ(controller.getCurrentPage(), 0);
    EXPECT_TRUE(controller.isAutoPlay());
    // Names count pads from one while indices count from zero, so index 15 is "PadSlot 16".
    EXPECT_STREQ(controller.getPadName(0), "PadSlot 1");
    EXPECT_STREQ(controller.getPadName(15), "PadSlot 16");
    EXPECT_STREQ(controller.getTGPresetName(3), "Default");
    EXPECT_STREQ(controller.getFXChainPresetName(3), "Default");
    // The path is copied into the caller's buffer, which needs one more character than the longest
    // path for the closing null.
    char path[CDrumPadController::kPresetPathLength + 1];
    controller.getChorderPresetPath(3, path);
    EXPECT_STREQ(path, "Default Preset.chordPreset");
    // A pad without a preset file answers null here, not an empty or default path, so callers have
    // to check before using it as a string.
    EXPECT_EQ(controller.getPadPresetPath(3), nullptr);
    EXPECT_EQ(controller.getPadShifterMode(3), 3);
    EXPECT_TRUE(controller.isPadPreviewStale(3, 2));
    // The controller sees the instrument's own pad objects.
    EXPECT_EQ(controller.getPad(4), fixture.instrument->CEditorPadAccess::getPad(4));
    ASSERT_NE(controller.getPad(4), nullptr);
    // The effect page's text property shows the chain's preset name.
    Nubra::ParameterProperty* chainName = controller.getFXChainPresetNameProperty(2);
    ASSERT_NE(chainName, nullptr);
    EXPECT_EQ(chainName->getUnitCode(), 11);
    // The property was fetched before the name changed and still shows the new one, so a view may
    // keep it and need not ask again.
    controller.setFXChainPresetName(2, "Big Room");
    EXPECT_STREQ(static_cast<const char*>(chainName->getFormatUserData()), "Big Room");
}

TEST_F(DrumPadControllerTest, AddingAListenerTwiceKeepsOneEntryButTellsItTheCurrentPadEachTime) {
    RecordingListener listener;
    controller.addListener(&listener);
    // The second call adds no entry but still reports the current pad at once. That makes two
    // calls here, while the single notification below arrives only once.
    controller.addListener(&listener);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed:0", "changed:0"}));
    listener.calls.clear();
    controller.notifyPadChanged();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed:0"}));
    // One removal is enough although the listener was added twice. The count of 1 at the end is
    // the call from before the removal.
    controller.removeListener(&listener);
    controller.notifyPadChanged();
    controller.notifyPadDataChanged();
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(DrumPadControllerTest, LoadBracketsReachListenersInRegistrationOrderWithTheLoadingFlag) {
    RecordingListener first, second;
    controller.addListener(&first);
    controller.addListener(&second);
    first.calls.clear();
    second.calls.clear();
    std::vector<std::string> order;
    struct OrderListener : IDrumPadControllerListener {
        std::vector<std::string>* order;
        std::string name;
        // Adding a listener calls this straight away. It is left empty so that the shared list
        // holds nothing but the load brackets.
        void padChanged(int) override {}
        void padLoadBegin(int pad) override { order->push_back(name + " begin " + std::to_string(pad)); }
        void padLoadEnd(int pad) override { order->push_back(name + " end " + std::to_string(pad)); }
    } a, b;
    a.order = b.order = &order;
    a.name = "a";
    b.name = "b";
    controller.addListener(&a);
    controller.addListener(&b);

    controller.beginPadLoad(5);
    EXPECT_TRUE(first.isPadLoadInProgress());
    controller.endPadLoad(5);
    EXPECT_FALSE(first.isPadLoadInProgress());
    EXPECT_EQ(first.calls, (std::vector<std::string>{"begin:5+", "end:5-"}));
    EXPECT_EQ(second.calls, first.calls);
    // Both listeners write into one list, which shows what their separate records cannot: a begin
    // reaches every listener, in the order they were added, before the end follows.
    EXPECT_EQ(order, (std::vector<std::string>{"a begin 5", "b begin 5", "a end 5", "b end 5"}));
}

TEST_F(DrumPadControllerTest, SelectingTilesMovesTheCurrentPadAndTellsListenersOnlyOnceViewsAreReady) {
    registerTiles();
    // Registering the tiles already selects the one of the current pad, 0, without any call to
    // select it.
    EXPECT_TRUE(tiles[0]->selected);
    ASSERT_EQ(tiles[3]->drops.size(), 1u); // its drag state is reset on registration
    RecordingListener listener;
    controller.addListener(&listener);
    listener.calls.clear();

    // Even before the views are ready, the current pad, the instrument's preview pad and the
    // tiles' selection all move together. Only the listeners are left out.
    controller.selectPadView(tiles[3]); // views not ready: the selection moves silently
    EXPECT_EQ(controller.getCurrentPad(), 3);
    EXPECT_EQ(fixture.instrument->getPreviewPad(), 3);
    EXPECT_FALSE(tiles[0]->selected);
    EXPECT_TRUE(tiles[3]->selected);
    EXPECT_TRUE(listener.calls.empty());

    controller.markViewsReady();
    controller.selectPad(7);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed:7"}));
    controller.selectPadView(tiles[7]); // already selected: nobody is told
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(tiles[3]->selected);
}

TEST_F(DrumPadControllerTest, ShownLayerChangesMarkThePadStaleAndTellListeners) {
    RecordingListener listener;
    controller.addListener(&listener);
    listener.calls.clear();
    // All three renderers of the pad are marked fresh first, as they start out stale and the
    // change could not be seen otherwise.
    controller.clearPadPreviewStale(6, 0);
    controller.clearPadPreviewStale(6, 1);
    controller.clearPadPreviewStale(6, 2);
    controller.setCurrentSample(6, 1);
    EXPECT_EQ(controller.getCurrentSample(6), 1);
    EXPECT_TRUE(controller.isPadPreviewStale(6, 0) && controller.isPadPreviewStale(6, 2));
    // The notice names the current pad, 0, and not pad 6, whose layer changed. A listener cannot
    // take from it which pad was touched.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed:0"}));
    // Layers are 0 and 1. Another number is ignored and the earlier choice stays.
    controller.setCurrentSample(6, 2); // not a layer
    EXPECT_EQ(controller.getCurrentSample(6), 1);
}

TEST_F(DrumPadControllerTest, PadParameterChangesMarkOnlyTheirPadStaleAndPreviewVolumeReachesTheInstrument) {
    // Connects the controller to the parameters, so that the change below reaches it and marks the
    // pad.
    controller.listenToAllParameters();
    for (int32_t pad = 0; pad < 16; ++pad)
        for (int32_t index = 0; index < CDrumPadController::kPreviewRenderers; ++index)
            controller.clearPadPreviewStale(pad, index);
    Nubra::ParameterProperty* gain =
        fixture.instrument->getPadParameter(5 * kPadParameterCount + PadParam::kVCOUseHold);
    ASSERT_NE(gain, nullptr);
    // Goes to the maximum from the minimum and to the minimum from anywhere else, so the value
    // really changes whatever the parameter starts at.
    gain->setValue(gain->getValue() == gain->getMin() ? gain->getMax() : gain->getMin());
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(controller.isPadPreviewStale(pad, 1), pad == 5) << pad;

    controller.getPreviewVolumeParameter()->setValue(0.5f);
    // The curve falls from 1 at setting 0 to 0 at setting 1. For 0.5 it is 1 - 1.5 / 2 = 0.25. The
    // preview volume belongs to no pad and so leaves the pads' pictures fresh, as the next line
    // checks.
    EXPECT_FLOAT_EQ(fixture.instrument->getPreviewVolume(), 1.0f - 3.0f * 0.5f / (2.0f * 0.5f + 1.0f));
    EXPECT_FALSE(controller.isPadPreviewStale(0, 0));
}

TEST_F(DrumPadControllerTest, NamesAndPathsAreCutToTheirFieldsAndPadsOutsideAreRefused) {
    const std::string longText(300, 'x');
    controller.setTGPresetName(2, longText.c_str());
    // A text of 300 characters is cut to the field's length and still ends properly. The path
    // below is treated the same way with its own, separate limit.
    EXPECT_EQ(std::strlen(controller.getTGPresetName(2)), CDrumPadController::kPresetNameLength);
    const std::string longPath(700, 'p');
    controller.setArpPresetPath(2, longPath.c_str());
    char path[CDrumPadController::kPresetPathLength + 1];
    controller.getArpPresetPath(2, path);
    EXPECT_EQ(std::strlen(path), CDrumPadController::kPresetPathLength);

    struct Case {
        int32_t pad;
        const char* tgName;
        const char* chorderName;
    };
    // Reading outside the pads differs by field: the TG and arp names give an error text, the
    // chorder name is empty and the shifter mode is 0. Pad 0 is the valid counterpart with its
    // defaults.
    const Case cases[] = {{16, "INDEX_ERROR!", ""}, {-1, "INDEX_ERROR!", ""}, {0, "Default", "Default"}};
    for (const Case& c : cases) {
        // For pad 0 the name is written to pad 99 instead. That write must be dropped, so pad 0
        // still reads "Default".
        controller.setTGPresetName(c.pad == 0 ? 99 : c.pad, "ignored");
        EXPECT_STREQ(controller.getTGPresetName(c.pad), c.tgName) << c.pad;
        EXPECT_STREQ(controller.getArpPresetName(c.pad), c.tgName) << c.pad;
        EXPECT_STREQ(controller.getChorderPresetName(c.pad), c.chorderName) << c.pad;
        EXPECT_EQ(controller.getPadShifterMode(c.pad), c.pad == 0 ? 3 : 0) << c.pad;
    }
    EXPECT_STREQ(controller.getEnvelopePresetName(1, 3), "");
    controller.setEnvelopePresetName(1, 2, "Pluck");
    EXPECT_STREQ(controller.getEnvelopePresetName(1, 2), "Pluck");
}

TEST_F(DrumPadControllerTest, RenamingAPadTellsListenersAndPresetPathReachesItsTile) {
    registerTiles();
    RecordingListener listener;
    controller.addListener(&listener);
    listener.calls.clear();
    controller.setPadName(4, "Snare");
    EXPECT_STREQ(controller.getPadName(4), "Snare");
    // A rename sends its own notice with the pad's number and no pad change beside it, although
    // pad 4 is not the current one.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"name:4"}));
    // The path comes first and the pad second, the other way round from setPadName().
    controller.setPadPresetPath("/kits/snare.padPreset", 4);
    EXPECT_STREQ(controller.getPadPresetPath(4), "/kits/snare.padPreset");
    EXPECT_EQ(tiles[4]->presetPath, "/kits/snare.padPreset");
}

TEST_F(DrumPadControllerTest, LockFlagsLiveOnTheInstrumentsPads) {
    controller.setArpLocked(3, true);
    controller.setTGLocked(4, true);
    // The flag is read from the pad object itself, which shows that the controller keeps no copy
    // that could drift from it.
    EXPECT_TRUE(controller.getPad(3)->arpLocked);
    EXPECT_TRUE(controller.isArpLocked(3));
    EXPECT_FALSE(controller.isTGLocked(3));
    EXPECT_TRUE(controller.isTGLocked(4));
    // Outside the pads a write is dropped and a read answers false.
    controller.setArpLocked(16, true);
    EXPECT_FALSE(controller.isArpLocked(16));
}

TEST_F(DrumPadControllerTest, CurrentPadParameterTakesLocalIndicesAndTheGuiModifierCodes) {
    controller.selectPad(2); // no tiles: stays on pad 0
    EXPECT_EQ(controller.getCurrentPad(), 0);
    registerTiles();
    controller.selectPad(2);
    // The local index is moved to the current pad: for pad 2 it becomes 2 * kPadParameterCount
    // plus the index. The same call gives another parameter once the selection moves.
    EXPECT_EQ(controller.getCurrentPadParameter(PadParam::kVCOUseHold),
              fixture.instrument->getPadParameter(2 * kPadParameterCount + PadParam::kVCOUseHold));
    // These codes are looked up apart from the pad's table. Entry 1 leads to modifier name 1 of
    // the current pad, here pad 2.
    EXPECT_EQ(controller.getCurrentPadParameter(CDrumPadController::kGuiModifierCodes[1]),
              static_cast<Nubra::ParameterProperty*>(fixture.instrument->getPadGuiModifierName(2, 1)));
    // Local indices run from 0 to kPadParameterCount - 1. One past the end gives null and does not
    // run on into the next pad's parameters.
    EXPECT_EQ(controller.getCurrentPadParameter(kPadParameterCount), nullptr);
    EXPECT_EQ(controller.getCurrentPadParameter(-1), nullptr);
}

class RecordingLoopDisplay : public ILoopDisplayView {
public:
    void reloadSample() override { calls.push_back("reload"); }
    void setDropState(int32_t active, int32_t kind) override {
        calls.push_back("drop:" + std::to_string(active) + ":" + std::to_string(kind));
    }
    bool isDropHoverAt(const CPoint&) const override { return false; }
    int32_t setDropHover(const CPoint&) override { return 1; }
    void clearDropHover() override {}
    std::vector<std::string> calls;
};

TEST_F(DrumPadControllerTest, DragStatesAndSampleRefreshesReachTilesAndTheLoopDisplayOfTheLayer) {
    registerTiles();
    // Both displays live on the stack of the test. The controller has to forget them, through
    // onEditorClosed() below, before it could use them again after the test.
    RecordingLoopDisplay displayA, displayB;
    controller.setLoopDisplays(&displayA, &displayB);
    controller.resetDropStates(1, 2);
    EXPECT_EQ(tiles[9]->drops.back(), (std::pair<int32_t, int32_t>{1, 2}));
    EXPECT_EQ(displayA.calls, (std::vector<std::string>{"drop:1:2"}));
    controller.refreshPadSample(9, 1);
    EXPECT_EQ(tiles[9]->refreshedLayers, (std::vector<int32_t>{1}));
    // Layer 1 belongs to the second display, so only that one reloads. It does so although pad 9
    // is not the current pad.
    EXPECT_EQ(displayB.calls, (std::vector<std::string>{"drop:1:2", "reload"}));
    EXPECT_EQ(displayA.calls.size(), 1u);
    controller.onEditorClosed(); // the displays are forgotten with the window
    controller.refreshPadSample(9, 1);
    EXPECT_EQ(displayB.calls.size(), 2u);
}

TEST_F(DrumPadControllerTest, MetersGoToEveryTileUnderAReferenceOfItsOwn) {
    registerTiles();
    float levels[32] = {};
    // Levels come in pairs, left at 2 * pad and right at 2 * pad + 1, so pad 4 uses entries 8 and
    // 9 and 16 pads fill all 32.
    levels[2 * 4] = 0.5f;
    levels[2 * 4 + 1] = 0.25f;
    controller.updatePadMeters(levels, 16);
    EXPECT_EQ(tiles[4]->levels, (std::vector<std::pair<float, float>>{{0.5f, 0.25f}}));
    // One reference from the creation of the tile and one from the controller. Sending the meters
    // adds none that stays.
    EXPECT_EQ(tiles[4]->getNbReference(), 2);
}

TEST_F(DrumPadControllerTest, CurrentPadEnvelopesComeByKind) {
    registerTiles();
    controller.selectPad(3);
    IEditorDataInterface& data = *fixture.instrument;
    for (int32_t kind = 0; kind < 5; ++kind) {
        EXPECT_NE(controller.getCurrentPadEnvelope(kind), nullptr) << kind;
        EXPECT_EQ(controller.getCurrentPadEnvelope(kind), data.getEnvelopeDisplayState(3, kind)) << kind;
        // A different state for the neighbouring pad shows that the answer depends on the
        // selection and is not shared by all pads.
        EXPECT_NE(controller.getCurrentPadEnvelope(kind), data.getEnvelopeDisplayState(2, kind)) << kind;
    }
    for (const int32_t kind : {5, -1})
        EXPECT_EQ(controller.getCurrentPadEnvelope(kind), nullptr) << kind;
}

// A control of the customisation overlay of one kind.
class SourceControl : public ICustomControl {
public:
    // Has neither a view nor a parameter of its own. A drop must get by with the kind and the
    // parameter handed over beside it.
    explicit SourceControl(int32_t type) : type(type) {}
    Nubra::ParameterProperty* getParameterAt(const CPoint&) override { return nullptr; }
    CView* getView() override { return nullptr; }
    int32_t getCustomControlType() override { return type; }
    int32_t type;
};

TEST_F(DrumPadControllerTest, DragsOverThePadAreaReachTheTileUnderThePoint) {
    registerTiles();
    // The point (335, 70) lies in tile 2, which covers x 330 to 490. Tile 1 is told "leave"
    // although the drag was never over it, so a tile must put up with a leave that had no entry.
    controller.dragOverPads(CPoint(10 + 2 * 160 + 5, 50 + 20));
    EXPECT_EQ(tiles[2]->drags, (std::vector<std::string>{"over"}));
    EXPECT_EQ(tiles[1]->drags, (std::vector<std::string>{"leave"}));
    controller.dragOverPads(CPoint(5, 60)); // left of the area
    EXPECT_EQ(tiles[2]->drags.back(), "leave");
}

TEST_F(DrumPadControllerTest, DroppedParametersGoToTheTileUnderThePointByTheirSourcesKind) {
    registerTiles();
    Nubra::ParameterProperty* padParameter =
        fixture.instrument->getPadParameter(5 * kPadParameterCount + PadParam::kPitchReleaseTime);
    Nubra::ParameterProperty effect;
    effect.setId("#FX#kPad4FX2EQ1_Freq");
    SourceControl single(ICustomControl::kSingleControl), rows(ICustomControl::kAssignableRows),
        editor(ICustomControl::kEffectEditor);
    // This is (520, 90) in the editor. Tile 3 starts at (490, 50), so the tile gets (30, 40).
    const CPoint onPad3(10 + 3 * 160 + 30, 50 + 40);

    EXPECT_TRUE(controller.dropCustomControl(onPad3, &single, padParameter));
    EXPECT_TRUE(controller.dropCustomControl(onPad3, &rows, padParameter));
    EXPECT_TRUE(controller.dropCustomControl(onPad3, &editor, &effect)); // pad 4 is index 3
    // A single control is added by the parameter's local index, here 40, while the two other kinds
    // insert by the full id. The pad parameter comes from pad 5 and may still be dropped on pad 3.
    EXPECT_EQ(tiles[3]->customs,
              (std::vector<std::string>{"add:30:40:40", "insert:30:40:" + std::string(padParameter->getId()),
                                        "insert:30:40:#FX#kPad4FX2EQ1_Freq"}));
    // An effect editor's parameter is accepted only by the pad its id names, here index 3, and the
    // point is over tile 1. The next point, at x 2571, lies just past the last tile, which ends at
    // 2570.
    EXPECT_FALSE(controller.dropCustomControl(CPoint(10 + 160 + 1, 60), &editor, &effect));         // another pad
    EXPECT_FALSE(controller.dropCustomControl(CPoint(10 + 16 * 160 + 1, 60), &rows, padParameter)); // past the tiles
    EXPECT_FALSE(controller.dropCustomControl(onPad3, &rows, nullptr));
    EXPECT_TRUE(tiles[1]->customs.empty());
}

TEST(DrumPadControllerWithoutInstrument, ServesItsOwnDataAndReportsNoMidiMode) {
    // All three pointers may be null. What belongs to the instrument then answers with null or -1,
    // while the names are kept by the controller itself and work as usual.
    CDrumPadController controller(nullptr, nullptr, nullptr);
    EXPECT_EQ(controller.getPadMidiMode(0), -1);
    EXPECT_EQ(controller.getPad(0), nullptr);
    EXPECT_EQ(controller.getCurrentPadParameter(PadParam::kVCODecayTime), nullptr);
    controller.sendNoteOn(60, 1.0f); // no pad: nothing happens
    controller.setPadName(1, "Kick");
    EXPECT_STREQ(controller.getPadName(1), "Kick");
}

} // namespace
