// SPDX-License-Identifier: GPL-3.0-or-later
// The effect page's edits, made with the musician's gesture on the real views of a real
// instrument's editor window in both editions, then undone with a click on the editor's undo
// button and redone from its menu: undo gives back the instrument's state and the effect editor
// shown from before the gesture, redo those the gesture made, and the history holds exactly one
// more step of the edit's name. An edit that records nothing leaves the history as it was.
#include "editor/browser/preset_browser.h"
#include "editor/browser/single_fx_preset_interface.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_impulse_views.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/fx_preset_interface.h"
#include "editor/pages/page_button_bar.h"
#include "editor/undo/undo_button.h"
#include "editor/undo/undo_history.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/timer_object.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/effects/impulse_file.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tovik;

constexpr int32_t kEffectPage = 4;
// The preset bars' menus: Save, Save as, a separator, Delete, Rename, a separator, then
// "Default Settings" and a separator before the presets of the folder.
constexpr int kDefaultSettingsEntry = 6;
constexpr int kFirstPresetEntry = 8;

// The editor window of a real instrument, opened headless; gestures go through the frame's own
// mouse input and the platform menu's stand-in.
class CEffectUndoWindow {
public:
    explicit CEffectUndoWindow(Nubra::Edition edition)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {
        setTimerTickSource(&ticks);
        ::setSaveSamplesInProject(false);
        ::setContentLocation((fixture.machine.temp / "content").c_str());
    }
    ~CEffectUndoWindow() {
        if (editor.isOpen())
            editor.close();
        setTimerTickSource(defaultTimerTickSource());
    }
    CEffectUndoWindow(const CEffectUndoWindow&) = delete;
    CEffectUndoWindow& operator=(const CEffectUndoWindow&) = delete;

    bool open() {
        testing_support::CTestClock::set(5000);
        if (!editor.open(nullptr))
            return false;
        frame = dynamic_cast<CMyFrame*>(editor.getFrame());
        pageBar = frame != nullptr ? findVisible<CPageButtonBar>() : nullptr;
        if (pageBar == nullptr)
            return false;
        settle();
        return true;
    }
    void settle() {
        for (int i = 0; i < 40; ++i) {
            testing_support::CTestClock::advance(25);
            frame->invalidate();
            editor.idle();
        }
    }
    template <class View, class Accept> View* findVisible(Accept accept) {
        return testing_support::findView<View>(frame,
                                               [&](View& view) { return view.isVisibleInParents() && accept(view); });
    }
    template <class View> View* findVisible() {
        return findVisible<View>([](View&) { return true; });
    }
    CRect frameRectOf(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    CPoint centreOf(const CView* view) const { return frameRectOf(view).getCenter(); }
    // A point of a view's own coordinates, in the frame.
    CPoint inParentOf(const CView* view, const CPoint& local) const {
        CRect r(local.x, local.y, local.x, local.y);
        CView::rectToAncestor(frame, view, r);
        return r.getTopLeft();
    }

    void click(CPoint at, int buttons = kLButton) {
        testing_support::click(frame, at, buttons, buttons);
        settle();
    }
    // A press, moves in one-pixel steps to the point and the release there.
    void drag(CPoint from, CPoint to) {
        testing_support::press(frame, from, kLButton);
        const int steps = int(std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y)));
        for (int k = 1; k <= steps; ++k)
            testing_support::move(
                frame, CPoint(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps), kLButton);
        testing_support::release(frame, to, kLButton);
        settle();
    }
    // A click that opens a pop-up, answered with the entry at that position, which must read so.
    void chooseFromMenu(CPoint at, int position, const std::string& text, int buttons = kLButton) {
        testing_support::COffscreenPlatformFrame* shown = window();
        const std::size_t menus = shown->shownMenus.size();
        shown->menuChoices = {position};
        click(at, buttons);
        ASSERT_GT(shown->shownMenus.size(), menus) << "no menu shown";
        const auto& items = shown->shownMenus.back()->items;
        ASSERT_LT(std::size_t(position), items.size());
        ASSERT_EQ(items[std::size_t(position)].text, text);
    }
    void showPage(int32_t page) {
        const CRect bar = frameRectOf(pageBar);
        click(CPoint(bar.left + bar.getWidth() / CPageButtonBar::kPageCount * (page + 0.5), bar.top + 23));
    }

    CUndoHistory& history() { return *editor.getUndoHistory(); }
    CPoint undoFace() {
        auto* button = findVisible<CUndoButton>();
        CRect face = button->faceRect();
        CView::rectToAncestor(frame, button, face);
        return face.getCenter();
    }
    void pressUndo() { click(undoFace()); }
    void pressRedo() {
        testing_support::COffscreenPlatformFrame* shown = window();
        const std::size_t menus = shown->shownMenus.size();
        shown->menuChoices = {0};
        click(undoFace(), kRButton);
        ASSERT_GT(shown->shownMenus.size(), menus) << "the undo button shows no menu";
        ASSERT_EQ(shown->shownMenus.back()->items.front().text.rfind("redo ", 0), 0u);
    }
    std::string stepNameAtPosition() {
        const char* name = history().getStepName(history().getPosition());
        return name != nullptr ? name : "";
    }
    testing_support::COffscreenPlatformFrame* window() const { return testing_support::CHeadlessScope::lastWindow(); }

    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CDrumPadController& controller;
    testing_support::CScriptedFileDialogs fileDialogs;
    CMyFrame* frame = nullptr;
    CPageButtonBar* pageBar = nullptr;
};

// --- The effect page ---------------------------------------------------------------------

CFXManager* selectedChain(CEffectUndoWindow& w) {
    return w.controller.getFXManager(w.controller.getCurrentPad());
}

CFXListView* slotList(CEffectUndoWindow& w) {
    return w.findVisible<CFXListView>();
}

CPoint slotName(CEffectUndoWindow& w, int32_t slot) {
    CFXListView* list = slotList(w);
    return w.inParentOf(list, list->getRow(slot).name.getCenter());
}

// The effect editor in the page's area, the equaliser's panel aside.
CFXGenericEditor* shownEditor(CEffectUndoWindow& w) {
    return w.findVisible<CFXGenericEditor>(
        [](CFXGenericEditor& e) { return dynamic_cast<CFXEQParentView*>(e.getParentView()) == nullptr; });
}

// What the instrument saves, and which effect's editor the area shows.
std::string effectsState(CEffectUndoWindow& w) {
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
void twoEffectsDelayOpen(CEffectUndoWindow& w) {
    w.showPage(kEffectPage);
    CFXManager* chain = selectedChain(w);
    ASSERT_TRUE(chain->setSlotEffect(2, effectId("Delay"), nullptr));
    ASSERT_TRUE(chain->setSlotEffect(4, effectId("Compressor"), nullptr));
    w.settle();
    w.click(slotName(w, 2));
    ASSERT_NE(shownEditor(w), nullptr);
}

void effectPage(CEffectUndoWindow& w) {
    w.showPage(kEffectPage);
}

// The type menu's position of an effect: its entry plus the separators before it.
int typeMenuPosition(CEffectUndoWindow& w, int32_t id) {
    const std::vector<FXTypeListEntry>& types = selectedChain(w)->buildEffectTypeList();
    int position = 0;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].id == id)
            return position;
        position += (i == 0 || i == 5 || i == 10 || i == 13 || i == 16) ? 2 : 1;
    }
    return -1;
}

void assignDelayFromTheSlotMenu(CEffectUndoWindow& w) {
    w.chooseFromMenu(slotName(w, 1), typeMenuPosition(w, effectId("Delay")), "Delay", kRButton);
}

void dragDelayOntoCompressor(CEffectUndoWindow& w) {
    w.drag(slotName(w, 2), slotName(w, 4));
}

void dragDelayBelowSlotSix(CEffectUndoWindow& w) {
    CFXListView* list = slotList(w);
    const CPoint from = slotName(w, 2);
    const CPoint border =
        w.inParentOf(list, CPoint(list->getRow(6).name.getCenter().x, list->getRow(6).name.bottom + 1));
    w.drag(from, border);
}

void bypassTheDelay(CEffectUndoWindow& w) {
    CFXListView* list = slotList(w);
    w.click(w.inParentOf(list, list->getRow(2).bypass.getCenter()));
}

// --- The chain's preset bar ------------------------------------------------------------------

CPresetBrowser* chainPresetBar(CEffectUndoWindow& w) {
    Nubra::ParameterProperty* name = w.controller.getFXChainPresetNameProperty(w.controller.getCurrentPad());
    return w.findVisible<CPresetBrowser>([name](CPresetBrowser& bar) { return bar.getBoundProperty() == name; });
}

// A chain preset "Echo" of a delay in slot 3 with its editor open, saved through the page's list;
// the chain is then as before.
void echoChainPresetSaved(CEffectUndoWindow& w) {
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

void loadEchoFromTheChainPresetBar(CEffectUndoWindow& w) {
    CPresetBrowser* bar = chainPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(w.inParentOf(bar, bar->getMenuRect().getCenter()), kFirstPresetEntry, "1 - Echo");
}

void chainDefaultSettings(CEffectUndoWindow& w) {
    CPresetBrowser* bar = chainPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(w.inParentOf(bar, bar->getMenuRect().getCenter()), kDefaultSettingsEntry, "Default Settings");
}

// --- An effect's own preset bar --------------------------------------------------------------

CPresetBrowser* effectPresetBar(CEffectUndoWindow& w) {
    CFXGenericEditor* editor = shownEditor(w);
    return editor != nullptr ? editor->getPresetBrowser() : nullptr;
}

// The delay's own preset "Wide" with another value of its second parameter, saved in its folder;
// the delay keeps the value it had.
void delayPresetSaved(CEffectUndoWindow& w) {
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

void loadWideFromTheDelaysPresetBar(CEffectUndoWindow& w) {
    CPresetBrowser* bar = effectPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(w.inParentOf(bar, bar->getMenuRect().getCenter()), kFirstPresetEntry, "1 - Wide");
}

// The delay with a value away from its default.
void delayTurned(CEffectUndoWindow& w) {
    twoEffectsDelayOpen(w);
    selectedChain(w)->getSlotEffect(2)->getParameter(1)->setNormalizedValueAll(0.9f);
    w.settle();
}

void delayDefaultSettings(CEffectUndoWindow& w) {
    CPresetBrowser* bar = effectPresetBar(w);
    ASSERT_NE(bar, nullptr);
    w.chooseFromMenu(w.inParentOf(bar, bar->getMenuRect().getCenter()), kDefaultSettingsEntry, "Default Settings");
}

// --- The convolution editor ------------------------------------------------------------------

void impulseOpen(CEffectUndoWindow& w) {
    w.showPage(kEffectPage);
    ASSERT_TRUE(selectedChain(w)->setSlotEffect(2, effectId("Impulse"), nullptr));
    w.settle();
    w.click(slotName(w, 2));
    ASSERT_NE(w.findVisible<CImpulsePicker>(), nullptr);
}

void pickAnImpulse(CEffectUndoWindow& w) {
    w.fileDialogs.choices.push_back(testing_support::writeImpulseFile("Hall A.wav", 3000));
    w.click(w.centreOf(w.findVisible<CImpulsePicker>()));
    ASSERT_TRUE(w.fileDialogs.choices.empty()) << "the picker asked for no file";
}

// Where two states part, so that a failure says more than that they differ.
testing::AssertionResult sameState(const std::string& expected, const std::string& actual) {
    if (expected == actual)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    auto shown = [](const std::string& s) { return s.substr(s.rfind("\nshown: ") + 1); };
    return testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                       << ", first difference at " << at << "; expected " << shown(expected)
                                       << ", actual " << shown(actual);
}

// --- The table -------------------------------------------------------------------------------

struct EffectRow {
    const char* name;
    // Brings the window to where the gesture starts; what it changes is not the row's.
    void (*prepare)(CEffectUndoWindow&);
    void (*gesture)(CEffectUndoWindow&);
    // The step's name; null for an edit that records nothing.
    const char* stepName;
};

void PrintTo(const EffectRow& row, std::ostream* out) {
    *out << row.name;
}

const EffectRow kRows[] = {
    {"AssignFromSlotMenu", effectPage, assignDelayFromTheSlotMenu, "assign FX Delay"},
    {"SwapByDrag", twoEffectsDelayOpen, dragDelayOntoCompressor, "swap fx slot"},
    {"MoveByDrag", twoEffectsDelayOpen, dragDelayBelowSlotSix, "swap fx slot"},
    {"SlotBypass", twoEffectsDelayOpen, bypassTheDelay, nullptr},
    {"ChainPresetLoad", echoChainPresetSaved, loadEchoFromTheChainPresetBar, "load FX channel strip"},
    {"ChainDefaultSettings", twoEffectsDelayOpen, chainDefaultSettings, "load FX channel strip"},
    {"EffectPresetLoad", delayPresetSaved, loadWideFromTheDelaysPresetBar, "load FX Preset Wide"},
    {"EffectDefaultSettings", delayTurned, delayDefaultSettings, "load FX Default"},
    {"ImpulseLoad", impulseOpen, pickAnImpulse, "load impulse Hall A"},
};

class EffectUndoGestures : public testing::TestWithParam<std::tuple<EffectRow, Nubra::Edition>> {};

TEST_P(EffectUndoGestures, UndoGivesTheStateAndEditorBeforeAndRedoThoseAfterInOneStep) {
    const EffectRow& row = std::get<0>(GetParam());
    CEffectUndoWindow w(std::get<1>(GetParam()));
    ASSERT_TRUE(w.open());
    row.prepare(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const int32_t steps = w.history().getStepCount();
    const int32_t position = w.history().getPosition();
    const std::string before = effectsState(w);

    row.gesture(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string after = effectsState(w);
    ASSERT_FALSE(sameState(before, after)) << "the gesture changed nothing";
    if (row.stepName == nullptr) {
        EXPECT_EQ(w.history().getStepCount(), steps) << "recorded " << w.stepNameAtPosition();
        EXPECT_EQ(w.history().getPosition(), position);
        return;
    }
    ASSERT_EQ(w.history().getStepCount(), steps + 1) << "one gesture, one step";
    EXPECT_EQ(w.stepNameAtPosition(), row.stepName);

    w.pressUndo();
    EXPECT_TRUE(sameState(before, effectsState(w))) << "after undo";
    w.pressRedo();
    EXPECT_TRUE(sameState(after, effectsState(w))) << "after redo";
    EXPECT_EQ(w.history().getStepCount(), steps + 1) << "applying a step records none";
}

INSTANTIATE_TEST_SUITE_P(EveryEffectEditOfBothEditions, EffectUndoGestures,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput)),
                         [](const testing::TestParamInfo<std::tuple<EffectRow, Nubra::Edition>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Nubra::Edition::multiOutput ? "_Multi" : "_Single");
                         });

} // namespace
