// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of edit a musician makes in the editor window, made with the gesture itself on the
// real views of a real instrument in both editions, then undone with a click on the editor's undo
// button and redone from its menu: undo gives back the state from before the gesture, redo the
// one the gesture made, and the history holds exactly one more step of the kind's name. The edits
// that record nothing leave the history as it was. One row per kind of edit.
#include "editor/browser/preset_browser.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_impulse_views.h"
#include "editor/effects/fx_list_view.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/fx_preset_interface.h"
#include "editor/pages/pad_following_controls.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "gui/views/anim_knob.h"
#include "tests/editor/effects/impulse_file.h"
#include "tests/support/editor/undo_gesture_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace Tovik;
using UndoGestureTest::CUndoGestureWindow;

enum Editions : uint8_t { kMulti = 1, kSingle = 2, kBoth = kMulti | kSingle };

constexpr int32_t kFilterPage = 1;
constexpr int32_t kEffectPage = 4;

// One kind of edit. Rows name their fields, so a field a row leaves out keeps its default.
struct GestureRow {
    const char* name = "";
    Editions editions = kBoth;
    // Brings the window to where the gesture starts (a page, a pad, a loaded sample); what it
    // records is not the row's.
    void (*prepare)(CUndoGestureWindow&) = nullptr;
    // The musician's gesture.
    void (*gesture)(CUndoGestureWindow&) = nullptr;
    // The step's name; null for an edit that records nothing.
    const char* stepName = nullptr;
    // The name starts so and goes on with what the step names (the parameters).
    bool namePrefixOnly = false;
    // What the step holds, as a text; null for the instrument's whole saved state.
    std::string (*state)(CUndoGestureWindow&) = nullptr;
    // The page the editor shows after undo and after redo; -1 for any.
    int32_t pageShown = -1;
    // Checks the editor shown after undo and after redo (an effect's editor), when the page is not
    // all that matters.
    void (*checkShown)(CUndoGestureWindow&) = nullptr;
};

void PrintTo(const GestureRow& row, std::ostream* out) {
    *out << row.name;
}

std::string savedState(CUndoGestureWindow& w) {
    const std::vector<uint8_t> bytes = w.savedState();
    return std::string(bytes.begin(), bytes.end());
}

// Where two states part, so that a failure says more than "they differ".
testing::AssertionResult sameState(const std::string& expected, const std::string& actual) {
    if (expected == actual)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    auto around = [at](const std::string& s) {
        const std::size_t from = at > 24 ? at - 24 : 0;
        std::string shown;
        for (char c : s.substr(from, 64))
            shown += (c >= 32 && c < 127) ? c : '.';
        return shown;
    };
    return testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                       << ", first difference at " << at << "\n  expected: " << around(expected)
                                       << "\n  actual:   " << around(actual);
}

// --- Gestures ---------------------------------------------------------------------------------

CListeningAnimKnob* pageKnob(CUndoGestureWindow& w, int32_t row) {
    return w.findVisible<CListeningAnimKnob>([row](CListeningAnimKnob& knob) { return knob.getParameterId() == row; });
}

void showFilterPage(CUndoGestureWindow& w) {
    w.showPage(kFilterPage);
}

void turnCutoffDown(CUndoGestureWindow& w) {
    CListeningAnimKnob* cutoff = pageKnob(w, PadParam::kFilterFreq);
    ASSERT_NE(cutoff, nullptr);
    w.turn(cutoff, -60); // it starts fully open
}

// --- The effect page ---------------------------------------------------------------------

CFXManager* selectedChain(CUndoGestureWindow& w) {
    return w.controller.getFXManager(w.controller.getCurrentPad());
}

CFXListView* slotList(CUndoGestureWindow& w) {
    return w.findVisible<CFXListView>();
}

// A point given as a view places its parts (in its parent's coordinates), in the frame.
CPoint inFrame(CUndoGestureWindow& w, const CView* view, const CPoint& where) {
    const CRect& size = view->getViewSize();
    return w.inView(view, where.x - size.left, where.y - size.top);
}

CPoint slotName(CUndoGestureWindow& w, int32_t slot) {
    CFXListView* list = slotList(w);
    return inFrame(w, list, list->getRow(slot).name.getCenter());
}

// The effect editor in the page's area, the equaliser's panel aside.
CFXGenericEditor* shownEditor(CUndoGestureWindow& w) {
    return w.findVisible<CFXGenericEditor>(
        [](CFXGenericEditor& e) { return dynamic_cast<CFXEQParentView*>(e.getParentView()) == nullptr; });
}

// What the instrument saves, and which effect's editor the area shows.
std::string effectsState(CUndoGestureWindow& w) {
    const std::vector<uint8_t> bytes = w.fixture.chunk();
    std::string state(bytes.begin(), bytes.end());
    CFXGenericEditor* editor = shownEditor(w);
    state += "\nshown: ";
    if (editor != nullptr)
        state +=
            std::string(editor->getClassName()) + " of slot " + std::to_string(editor->getEffect()->getSlotIndex());
    return state;
}

int32_t effectId(const char* name) {
    return findEffectTypeIdByName(name);
}

// The effect page with a delay in slot 2 and a compressor in slot 4 (the equaliser stands in the
// first), the delay's editor open by a click on its name.
void twoEffectsDelayOpen(CUndoGestureWindow& w) {
    w.showPage(kEffectPage);
    CFXManager* chain = selectedChain(w);
    ASSERT_TRUE(chain->setSlotEffect(2, effectId("Delay"), nullptr));
    ASSERT_TRUE(chain->setSlotEffect(4, effectId("Compressor"), nullptr));
    w.settle();
    w.click(slotName(w, 2));
    ASSERT_NE(shownEditor(w), nullptr);
}

void effectPage(CUndoGestureWindow& w) {
    w.showPage(kEffectPage);
}

void assignDelayFromTheSlotMenu(CUndoGestureWindow& w) {
    w.chooseFromMenu(slotName(w, 1), "Delay", kRButton);
}

void dragDelayOntoCompressor(CUndoGestureWindow& w) {
    const CPoint from = slotName(w, 2);
    const CPoint onto = slotName(w, 4);
    w.drag(from, onto.x - from.x, onto.y - from.y);
}

void dragDelayBelowSlotSix(CUndoGestureWindow& w) {
    CFXListView* list = slotList(w);
    const CPoint from = slotName(w, 2);
    const CPoint border = inFrame(w, list, CPoint(list->getRow(6).name.getCenter().x, list->getRow(6).name.bottom + 1));
    w.drag(from, border.x - from.x, border.y - from.y);
}

void bypassTheDelay(CUndoGestureWindow& w) {
    CFXListView* list = slotList(w);
    w.click(inFrame(w, list, list->getRow(2).bypass.getCenter()));
}

// --- The chain's preset bar ------------------------------------------------------------------

CPresetBrowser* chainPresetBar(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* name = w.controller.getFXChainPresetNameProperty(w.controller.getCurrentPad());
    return w.findVisible<CPresetBrowser>([name](CPresetBrowser& bar) { return bar.getBoundProperty() == name; });
}

// A chain preset "Echo" of a delay in slot 3 with its editor open, saved through the page's list;
// the chain is then as before.
void echoChainPresetSaved(CUndoGestureWindow& w) {
    twoEffectsDelayOpen(w);
    CFXManager* chain = selectedChain(w);
    CSettingsGroupStore before;
    chain->saveState(&before);
    chain->resetChain();
    ASSERT_TRUE(chain->setSlotEffect(3, effectId("Delay"), nullptr));
    chain->getSlotEffect(3)->getParameter(1)->setNormalizedValueAll(0.8f);
    w.settle();
    w.click(slotName(w, 3));
    const std::string folder = std::string(getContentLocation(false)) + "/Presets/FX Chain Presets/";
    std::filesystem::create_directories(folder);
    CFXPage* page = w.findVisible<CFXPage>();
    ASSERT_TRUE(page->getPresetList()->writePresetFile("Echo.corvaneFX", true));
    chain->loadState(&before);
    w.settle();
    w.click(slotName(w, 2));
}

void loadEchoFromTheChainPresetBar(CUndoGestureWindow& w) {
    CPresetBrowser* bar = chainPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(inFrame(w, bar, bar->getMenuRect().getCenter()), "1 - Echo");
}

void chainDefaultSettings(CUndoGestureWindow& w) {
    CPresetBrowser* bar = chainPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(inFrame(w, bar, bar->getMenuRect().getCenter()), "Default Settings");
}

// --- An effect's own preset bar --------------------------------------------------------------

CPresetBrowser* effectPresetBar(CUndoGestureWindow& w) {
    CFXGenericEditor* editor = shownEditor(w);
    return editor != nullptr ? editor->getPresetBrowser() : nullptr;
}

// The delay's own preset "Wide" with another value of its second parameter, saved in its folder;
// the delay keeps the value it had.
void delayPresetSaved(CUndoGestureWindow& w) {
    twoEffectsDelayOpen(w);
    CInsertFX* delay = selectedChain(w)->getSlotEffect(2);
    Nubra::ParameterProperty* knob = delay->getParameter(1);
    const float kept = knob->getNormalizedValue();
    knob->setNormalizedValueAll(0.9f);
    auto* editor = dynamic_cast<CFXGenericEditor*>(delay->getEditor());
    ASSERT_TRUE(editor->getPresetList().writePresetFile("Wide.fxPreset", true));
    knob->setNormalizedValueAll(kept);
    delay->setPresetName("Mine");
    w.settle();
}

void loadWideFromTheDelaysPresetBar(CUndoGestureWindow& w) {
    CPresetBrowser* bar = effectPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(inFrame(w, bar, bar->getMenuRect().getCenter()), "1 - Wide");
}

// The delay with a value away from its default.
void delayTurned(CUndoGestureWindow& w) {
    twoEffectsDelayOpen(w);
    selectedChain(w)->getSlotEffect(2)->getParameter(1)->setNormalizedValueAll(0.9f);
    w.settle();
}

void delayDefaultSettings(CUndoGestureWindow& w) {
    CPresetBrowser* bar = effectPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(inFrame(w, bar, bar->getMenuRect().getCenter()), "Default Settings");
}

// The first knob of the shown delay's editor, turned down.
void turnADelayKnob(CUndoGestureWindow& w) {
    CFXGenericEditor* editor = shownEditor(w);
    ASSERT_NE(editor, nullptr);
    auto* knob = w.findVisible<Tovik_AnimKnob>([editor](Tovik_AnimKnob& k) { return k.getParentView() == editor; });
    ASSERT_NE(knob, nullptr);
    w.turn(knob, -40);
}

// --- The convolution editor ------------------------------------------------------------------

void impulseOpen(CUndoGestureWindow& w) {
    w.showPage(kEffectPage);
    ASSERT_TRUE(selectedChain(w)->setSlotEffect(2, effectId("Impulse"), nullptr));
    w.settle();
    w.click(slotName(w, 2));
    ASSERT_NE(w.findVisible<CImpulsePicker>(), nullptr);
}

void pickAnImpulse(CUndoGestureWindow& w) {
    w.fileDialogs.choices.push_back(testing_support::writeImpulseFile("Hall A.wav", 3000));
    w.click(w.centreOf(w.findVisible<CImpulsePicker>()));
    ASSERT_TRUE(w.fileDialogs.choices.empty()) << "the picker asked for no file";
}

const GestureRow kRows[] = {
    {.name = "PageKnob",
     .prepare = showFilterPage,
     .gesture = turnCutoffDown,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kFilterPage},
    {.name = "EffectAssignFromSlotMenu",
     .prepare = effectPage,
     .gesture = assignDelayFromTheSlotMenu,
     .stepName = "assign FX Delay",
     .state = effectsState},
    {.name = "EffectSwapByDrag",
     .prepare = twoEffectsDelayOpen,
     .gesture = dragDelayOntoCompressor,
     .stepName = "swap fx slot",
     .state = effectsState},
    {.name = "EffectMoveByDrag",
     .prepare = twoEffectsDelayOpen,
     .gesture = dragDelayBelowSlotSix,
     .stepName = "swap fx slot",
     .state = effectsState},
    {.name = "EffectKnob",
     .prepare = twoEffectsDelayOpen,
     .gesture = turnADelayKnob,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = effectsState},
    {.name = "EffectSlotBypass", .prepare = twoEffectsDelayOpen, .gesture = bypassTheDelay, .state = effectsState},
    {.name = "EffectChainPresetLoad",
     .prepare = echoChainPresetSaved,
     .gesture = loadEchoFromTheChainPresetBar,
     .stepName = "load FX channel strip",
     .state = effectsState},
    {.name = "EffectChainDefaultSettings",
     .prepare = twoEffectsDelayOpen,
     .gesture = chainDefaultSettings,
     .stepName = "load FX channel strip",
     .state = effectsState},
    {.name = "SingleEffectPresetLoad",
     .prepare = delayPresetSaved,
     .gesture = loadWideFromTheDelaysPresetBar,
     .stepName = "load FX Preset Wide",
     .state = effectsState},
    {.name = "SingleEffectDefaultSettings",
     .prepare = delayTurned,
     .gesture = delayDefaultSettings,
     .stepName = "load FX Default",
     .state = effectsState},
    {.name = "ImpulseLoad",
     .prepare = impulseOpen,
     .gesture = pickAnImpulse,
     .stepName = "load impulse Hall A",
     .state = effectsState},
};

class UndoGestures : public testing::TestWithParam<std::tuple<GestureRow, Nubra::Edition>> {};

TEST_P(UndoGestures, UndoGivesTheStateBeforeAndRedoTheStateAfterInOneStep) {
    const GestureRow& row = std::get<0>(GetParam());
    const Nubra::Edition edition = std::get<1>(GetParam());
    if ((row.editions & (edition == Nubra::Edition::multiOutput ? kMulti : kSingle)) == 0)
        GTEST_SKIP() << "this edition has no such edit";
    CUndoGestureWindow w(edition);
    ASSERT_TRUE(w.open());
    if (row.prepare != nullptr)
        row.prepare(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    auto state = [&] { return row.state != nullptr ? row.state(w) : savedState(w); };
    const int32_t steps = w.history().getStepCount();
    const int32_t position = w.history().getPosition();
    const std::string before = state();

    row.gesture(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string after = state();
    ASSERT_NE(after, before) << "the gesture changed nothing";
    if (row.stepName == nullptr) {
        EXPECT_EQ(w.history().getStepCount(), steps) << "recorded " << w.stepNameAtPosition();
        EXPECT_EQ(w.history().getPosition(), position);
        return;
    }
    ASSERT_EQ(w.history().getStepCount(), steps + 1) << "one gesture, one step";
    ASSERT_EQ(w.history().getPosition(), steps);
    const std::string name = w.stepNameAtPosition();
    if (row.namePrefixOnly) {
        EXPECT_EQ(name.rfind(row.stepName, 0), 0u) << name;
    } else {
        EXPECT_EQ(name, row.stepName);
    }

    w.pressUndo();
    EXPECT_TRUE(sameState(before, state())) << "after undo";
    EXPECT_EQ(w.history().getPosition(), steps - 1);
    if (row.pageShown >= 0) {
        EXPECT_EQ(w.shownPage(), row.pageShown) << "after undo";
    }
    if (row.checkShown != nullptr) {
        SCOPED_TRACE("after undo");
        row.checkShown(w);
    }

    w.pressRedo();
    EXPECT_TRUE(sameState(after, state())) << "after redo";
    EXPECT_EQ(w.history().getPosition(), steps);
    EXPECT_EQ(w.history().getStepCount(), steps + 1) << "applying a step records none";
    if (row.pageShown >= 0) {
        EXPECT_EQ(w.shownPage(), row.pageShown) << "after redo";
    }
    if (row.checkShown != nullptr) {
        SCOPED_TRACE("after redo");
        row.checkShown(w);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditOfBothEditions, UndoGestures,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput)),
                         [](const testing::TestParamInfo<std::tuple<GestureRow, Nubra::Edition>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Nubra::Edition::multiOutput ? "_Multi" : "_Single");
                         });

} // namespace
