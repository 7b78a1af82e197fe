// SPDX-License-Identifier: GPL-3.0-or-later
// The effect slot list over a real instrument's effect chains through the drum-pad controller,
// in an offscreen frame: the type menu, bypass, swap and move drags, the trance-gate marker and
// the pad change; and the equaliser panel's editor swap.
#include "tests/editor/effects/fx_editor_fixture.h"

#include "editor/browser/single_fx_preset_interface.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_limiter_matrix_crusher_editors.h"
#include "editor/effects/fx_list_view.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_manager.h"
#include "gui/views/option_menu.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/engine/effects/effect_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::drag;
using testing_support::move;
using testing_support::press;
using testing_support::release;

class SlotListTest : public testing_support::EditorFixture {
protected:
    SlotListTest()
        : controller(instrument.instrument->getSampleStore(), &instrument.instrument->getPropertyManager(),
                     instrument.instrument.get()) {
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            tiles.push_back(new EditorTest::RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
        setContentLocation(content.pathWithSlash().c_str()); // the instrument may bring a registry of its own
        CFXEditorFactory::installInto(controller);
        controller.markViewsReady();
        list = new CFXListView(CRect(200, 41, 502, 246), &controller, area);
        frame->addView(list);
        chain = list->getFXManager();
    }
    ~SlotListTest() override {
        // The views go before the controller they listen to.
        if (list != nullptr)
            frame->removeView(list, true);
        if (panel != nullptr)
            frame->removeView(panel, true);
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad)
            controller.getFXManager(pad)->closeEditor(-1);
        controller.releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
    }
    CPoint nameOf(int32_t row) { return list->getRow(row).name.getCenter(); }
    // The menu position of an effect type: its entry plus the separators before it.
    int menuPosition(int32_t effectId) {
        const std::vector<FXTypeListEntry>& types = chain->buildEffectTypeList();
        int position = 0;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i].id == effectId)
                return position;
            position += (i == 0 || i == 5 || i == 10 || i == 13 || i == 16) ? 2 : 1;
        }
        return -1;
    }
    void assign(int32_t row, int32_t effectId) {
        window()->menuChoices.push_back(menuPosition(effectId));
        click(frame, nameOf(row), kRButton);
    }

    EditorTest::InstrumentFixture instrument;
    CDrumPadController controller;
    std::vector<EditorTest::RecordingTile*> tiles;
    CFXListView* list = nullptr;
    CFXEQParentView* panel = nullptr;
    CFXManager* chain = nullptr;
};

TEST_F(SlotListTest, TheTypeMenuPutsAnEffectIntoTheSlotAndOpensItsEditor) {
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->isEqualizerSlot(0));
    assign(1, CFXCompressor::kEffectId);
    EXPECT_EQ(chain->getSlotEffectId(1), CFXCompressor::kEffectId);
    EXPECT_EQ(chain->getOpenEditorSlot(), 1);
    ASSERT_EQ(area->getNbViews(), 1);
    EXPECT_STREQ(area->getView(0)->getClassName(), "CFXCompressorEditor");

    const auto& shown = window()->shownMenus.back()->items;
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(shown[0].grayed) << "nothing to delete in an empty slot";

    window()->menuChoices.push_back(0); // delete
    click(frame, nameOf(1), kRButton);
    EXPECT_FALSE(chain->hasEffect(1));
}

TEST_F(SlotListTest, EveryPadsChainMakesItsEffectsEditorsHere) {
    CFXManager* last = controller.getFXManager(controller.getPadCount() - 1);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->setSlotEffect(2, CFXLimiter::kEffectId, nullptr));
    EXPECT_NE(dynamic_cast<CFXLimiterEditor*>(last->getSlotEffect(2)->getEditor()), nullptr);
}

TEST_F(SlotListTest, DefaultSettingsReadTheEffectsDefaultPresetFromTheContentFolder) {
    CFXLimiter source;
    source.setPadAndSlot(0, 1);
    source.getParameter(CFXLimiter::kRelease)->setValue(321.0f);
    CSingleFXPresetInterface writer(&source, nullptr, content.pathWithSlash().c_str());
    ASSERT_TRUE(writer.writePresetFile("Default Preset.fxPreset", true));
    ASSERT_TRUE(chain->setSlotEffect(4, CFXLimiter::kEffectId, nullptr));
    CInsertFX* limiter = chain->getSlotEffect(4);
    auto* editor = dynamic_cast<CFXGenericEditor*>(limiter->getEditor());
    ASSERT_NE(editor, nullptr);
    editor->getPresetList().loadDefault();
    EXPECT_FLOAT_EQ(limiter->getParameter(CFXLimiter::kRelease)->getValue(), 321.0f);
    EXPECT_STREQ(limiter->getPresetName(), "Default Preset");
}

TEST_F(SlotListTest, TheEqualisersSlotOffersNoTypes) {
    const std::size_t menus = window()->shownMenus.size();
    click(frame, nameOf(0), kRButton);
    EXPECT_EQ(window()->shownMenus.size(), menus);
    EXPECT_TRUE(chain->isEqualizerSlot(0));
}

TEST_F(SlotListTest, TheBypassButtonTogglesASlotUnlessTheWholeChainIsBypassed) {
    assign(2, CFXLimiter::kEffectId);
    const CPoint button = list->getRow(2).bypass.getCenter();
    click(frame, button);
    EXPECT_TRUE(chain->isSlotBypassed(2));
    click(frame, button);
    EXPECT_FALSE(chain->isSlotBypassed(2));
    chain->setAllBypassed(true);
    click(frame, button);
    chain->setAllBypassed(false);
    EXPECT_FALSE(chain->isSlotBypassed(2));
}

// What sets two power buttons plainly apart: some pixel at the same place of both differs by more
// over its channels than a shade of grey does.
constexpr int kPlainDifference = 150;

// The most two power buttons differ at one place, over the channels.
int mostDifference(CFrame& frame, const CRect& one, const CRect& other) {
    int most = 0;
    for (int y = 0; y < int(one.getHeight()); ++y)
        for (int x = 0; x < int(one.getWidth()); ++x) {
            const testing_support::Rgba a = testing_support::framePixel(frame, int(one.left) + x, int(one.top) + y);
            const testing_support::Rgba b = testing_support::framePixel(frame, int(other.left) + x, int(other.top) + y);
            most = std::max(most, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
        }
    return most;
}

// A playing slot's power button and a bypassed one's differ plainly, not by a shade of grey: at the
// same place of the two buttons some pixel differs by more than kPlainDifference over its channels.
TEST_F(SlotListTest, PowerButtonsShowOnAndOffPlainlyApart) {
    assign(1, CFXLimiter::kEffectId);
    assign(2, CFXLimiter::kEffectId);
    chain->setSlotBypass(2, true);
    redraw();
    EXPECT_GT(mostDifference(*frame, list->getRow(1).bypass, list->getRow(2).bypass), kPlainDifference);
}

// An empty slot plays nothing: its power button shows as a bypassed effect's does (the rows stand
// at fractions of a pixel, so their edges blend a little apart), plainly apart from a playing one's.
TEST_F(SlotListTest, AnEmptySlotsPowerButtonShowsOff) {
    constexpr int kEdgeBlend = 40;
    assign(1, CFXLimiter::kEffectId);
    assign(2, CFXLimiter::kEffectId);
    chain->setSlotBypass(2, true);
    ASSERT_FALSE(chain->hasEffect(3));
    redraw();
    const CRect empty = list->getRow(3).bypass;
    EXPECT_LT(mostDifference(*frame, empty, list->getRow(2).bypass), kEdgeBlend) << "not shown as the bypassed one";
    EXPECT_GT(mostDifference(*frame, empty, list->getRow(1).bypass), kPlainDifference) << "shown as the playing one";
}

TEST_F(SlotListTest, DragsOntoARowSwapAndDragsToABorderMove) {
    assign(1, CFXCompressor::kEffectId);
    assign(3, CFXLimiter::kEffectId);
    const CPoint from = nameOf(1);
    press(frame, from);
    move(frame, CPoint(from.x, from.y + 3));
    EXPECT_FALSE(list->isDraggingSlot()) << "5 pixels or less start no drag";
    const CPoint onto = nameOf(3);
    for (double y = from.y + 4; y <= onto.y; ++y)
        move(frame, CPoint(from.x, y));
    EXPECT_TRUE(list->isDraggingSlot());
    release(frame, onto);
    EXPECT_EQ(chain->getSlotEffectId(3), CFXCompressor::kEffectId);
    EXPECT_EQ(chain->getSlotEffectId(1), CFXLimiter::kEffectId);

    // From row 3 to the border below row 5: the compressor moves to position 5.
    const CPoint start = nameOf(3);
    const double border = list->getRow(5).name.bottom + 1;
    press(frame, start);
    for (double y = start.y + 1; y <= border; ++y)
        move(frame, CPoint(start.x, y));
    release(frame, CPoint(start.x, border));
    EXPECT_EQ(chain->getSlotEffectId(5), CFXCompressor::kEffectId);
    EXPECT_FALSE(list->isDraggingSlot());
}

// A controller learned to a parameter of an effect keeps moving that parameter when the effect is
// dragged to another slot, and still after the instrument's state is saved and loaded again:
// into the same instance (its effects made anew) and into a new one.
struct LearnedDragCase {
    const char* what;
    bool ontoRow; // a drop onto row 3 swaps, one on the border below row 5 moves
    int32_t compressorSlot;
    int32_t limiterSlot;
};

class LearnedControllersDragTest : public SlotListTest, public ::testing::WithParamInterface<LearnedDragCase> {
protected:
    static constexpr uint8_t kCompressorController = 21;
    static constexpr uint8_t kLimiterController = 22;

    void dragName(int32_t row, CPoint to) {
        const CPoint from = nameOf(row);
        press(frame, from);
        const double step = to.y > from.y ? 1.0 : -1.0;
        for (double y = from.y + step; y * step <= to.y * step; y += step)
            move(frame, CPoint(from.x, y));
        release(frame, to);
    }
    static void sendControllers(CJTV_Sampler& sampler, uint8_t compressorValue, uint8_t limiterValue) {
        std::vector<MidiEventRecord> events(2);
        events[0].status = events[1].status = 0xB0;
        events[0].data1 = kCompressorController;
        events[0].data2 = compressorValue;
        events[1].data1 = kLimiterController;
        events[1].data2 = limiterValue;
        sampler.parseMidiEvents(events);
        EditorTest::Buses buses(64);
        buses.render(sampler);
    }
    // Each controller moves the first parameter of its own effect, and only that one.
    static void expectControllersMoveTheirEffects(CJTV_Sampler& sampler, int32_t pad, const LearnedDragCase& c) {
        CFXManager* effects = sampler.getFXManager(pad);
        ASSERT_NE(effects->getSlotEffect(c.compressorSlot), nullptr);
        ASSERT_NE(effects->getSlotEffect(c.limiterSlot), nullptr);
        ASSERT_EQ(effects->getSlotEffectId(c.compressorSlot), CFXCompressor::kEffectId);
        ASSERT_EQ(effects->getSlotEffectId(c.limiterSlot), CFXLimiter::kEffectId);
        const Nubra::ParameterProperty* compressor = effects->getSlotEffect(c.compressorSlot)->getParameter(0);
        const Nubra::ParameterProperty* limiter = effects->getSlotEffect(c.limiterSlot)->getParameter(0);
        EXPECT_EQ(sampler.getAssignmentList().size(), 2);
        sendControllers(sampler, 127, 0);
        EXPECT_FLOAT_EQ(compressor->getValueNormalized(), 1.0f);
        EXPECT_FLOAT_EQ(limiter->getValueNormalized(), 0.0f);
        sendControllers(sampler, 0, 127);
        EXPECT_FLOAT_EQ(compressor->getValueNormalized(), 0.0f);
        EXPECT_FLOAT_EQ(limiter->getValueNormalized(), 1.0f);
    }
};

TEST_P(LearnedControllersDragTest, LearnedControllersFollowTheirEffectThroughTheDragAndAReload) {
    const LearnedDragCase& c = GetParam();
    assign(1, CFXCompressor::kEffectId);
    assign(3, CFXLimiter::kEffectId);
    const int32_t pad = chain->getPadIndex();
    CMidiCCAssignmentList& learned = instrument.instrument->getAssignmentList();
    // As the editor's learn mode commits what the user learnt.
    learned.add(kCompressorController, chain->getSlotEffect(1)->getParameter(0)->getId(), pad);
    learned.add(kLimiterController, chain->getSlotEffect(3)->getParameter(0)->getId(), pad);
    ASSERT_EQ(learned.size(), 2);

    dragName(1, c.ontoRow ? nameOf(3) : CPoint(nameOf(1).x, list->getRow(5).name.bottom + 1));
    ASSERT_FALSE(list->isDraggingSlot());
    {
        SCOPED_TRACE("after the drag");
        expectControllersMoveTheirEffects(*instrument.instrument, pad, c);
    }
    const std::vector<uint8_t> saved = instrument.chunk();
    EditorTest::InstrumentFixture other;
    struct Reload {
        const char* what;
        EditorTest::InstrumentFixture* into;
    };
    for (const Reload& reload :
         {Reload{"reloaded into the same instance", &instrument}, Reload{"loaded into a new instance", &other}}) {
        SCOPED_TRACE(reload.what);
        reload.into->load(saved);
        expectControllersMoveTheirEffects(*reload.into->instrument, pad, c);
    }
}

INSTANTIATE_TEST_SUITE_P(SwapAndMove, LearnedControllersDragTest,
                         ::testing::Values(LearnedDragCase{"swap", true, 3, 1}, LearnedDragCase{"move", false, 5, 2}),
                         [](const ::testing::TestParamInfo<LearnedDragCase>& info) { return info.param.what; });

TEST_F(SlotListTest, TheTranceGateMarkerMovesToTheEndsOfTheChain) {
    // At either end the marker stands in its own column, clear of every slot's name.
    const auto expectNamesClear = [&] {
        const CRect box = list->getTranceGateBox();
        for (int32_t row = 0; row < CFXListView::kSlots; ++row) {
            const CRect& name = list->getRow(row).name;
            EXPECT_TRUE(name.right <= box.left || name.left >= box.right || name.bottom <= box.top ||
                        name.top >= box.bottom)
                << "the marker covers the name of slot " << row;
        }
    };
    redraw(); // the marker's box is the one last drawn
    expectNamesClear();
    const CPoint marker = list->getTranceGateBox().getCenter();
    drag(frame, {marker, CPoint(marker.x, 400)});
    EXPECT_EQ(chain->getTranceGatePosition(), 8);
    redraw();
    expectNamesClear();
    const CPoint bottom = list->getTranceGateBox().getCenter();
    drag(frame, {bottom, CPoint(bottom.x, 0)});
    EXPECT_EQ(chain->getTranceGatePosition(), 0);
}

TEST_F(SlotListTest, APadChangeClosesTheOldPadsEditorsAndReopensTheNewPadsOne) {
    assign(1, CFXCompressor::kEffectId);
    controller.selectPad(1);
    EXPECT_EQ(list->getFXManager(), controller.getFXManager(1));
    EXPECT_EQ(area->getNbViews(), 0);
    EXPECT_EQ(controller.getFXManager(0)->getCurrentEditorSlot(), 1) << "kept for reopening";
    controller.selectPad(0);
    ASSERT_EQ(area->getNbViews(), 1);
    EXPECT_STREQ(area->getView(0)->getClassName(), "CFXCompressorEditor");
    redraw();
}

TEST_F(SlotListTest, EveryPadsEqualiserHasItsEditorsTheSmallOneInTheAreaTheLargeOneInThePanel) {
    panel = new CFXEQParentView(CRect(510, 0, 600, 259), &controller);
    frame->addView(panel);
    for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
        CFXEqualizer* eq = controller.getFXManager(pad)->getEqualizer();
        EXPECT_NE(dynamic_cast<CFXSmallEqEditor*>(eq->getEditor()), nullptr) << pad;
        EXPECT_NE(dynamic_cast<CFXEqEditor*>(eq->getLargeEditor()), nullptr) << pad;
    }
    auto largeOf = [&](int32_t pad) {
        return dynamic_cast<CFXEqEditor*>(controller.getFXManager(pad)->getEqualizer()->getLargeEditor());
    };
    EXPECT_EQ(panel->getEqEditor(), largeOf(0));
    EXPECT_TRUE(largeOf(0)->isShown());

    click(frame, nameOf(0));
    ASSERT_EQ(area->getNbViews(), 1);
    EXPECT_STREQ(area->getView(0)->getClassName(), "CFXSmallEqEditor");

    CFXEqualizer* eq = chain->getEqualizer();
    const testing_support::Signal tone = testing_support::sine(CFXEqualizer::kAnalysisLength, 440.0, 44100.0);
    largeOf(0)->onTimer(CFXEqEditor::kPollPeriodMs);
    testing_support::render(*eq, tone);
    EXPECT_TRUE(eq->isSpectrumReady()) << "the shown editor takes the spectrum";
    largeOf(0)->onTimer(CFXEqEditor::kPollPeriodMs);
    controller.selectPad(1);
    EXPECT_EQ(panel->getEqEditor(), largeOf(1));
    EXPECT_FALSE(largeOf(0)->isShown());
    testing_support::render(*eq, tone);
    EXPECT_FALSE(eq->isSpectrumReady()) << "the old pad's spectrum is no longer taken";
    controller.refreshEqualizerDisplay();
    redraw();
}

// The chain's close of every editor leaves the equaliser's shown; the list takes it out of the
// area when it goes, since the editor holds a reference on the area that would keep both alive.
TEST_F(SlotListTest, AnEqualiserEditorStillShownLeavesTheAreaWithTheList) {
    click(frame, nameOf(0));
    ASSERT_EQ(area->getNbViews(), 1);
    auto* shown = dynamic_cast<CFXSmallEqEditor*>(area->getView(0));
    ASSERT_NE(shown, nullptr);
    frame->removeView(list, true);
    list = nullptr;
    EXPECT_EQ(area->getNbViews(), 0);
    EXPECT_EQ(shown->getParentView(), nullptr);
}

TEST_F(SlotListTest, TheEqualiserPanelShowsOneEditorAtATime) {
    panel = new CFXEQParentView(CRect(0, 0, 186, 230), &controller);
    frame->addView(panel);
    testing_support::Owned<CFXLimiter> a;
    testing_support::Owned<CFXLimiter> b;
    auto* first = new CFXLimiterEditor(a.effect);
    auto* second = new CFXLimiterEditor(b.effect);
    panel->setEqEditor(first);
    EXPECT_TRUE(panel->isChild(first));
    EXPECT_EQ(first->getViewSize(), CRect(0, 0, 186, 230));
    panel->setEqEditor(second);
    EXPECT_FALSE(panel->isChild(first));
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(panel->isChild(second));
    panel->setEqEditor(nullptr);
    EXPECT_EQ(panel->getNbViews(), 0);
    first->release();
    second->release();
}

} // namespace
