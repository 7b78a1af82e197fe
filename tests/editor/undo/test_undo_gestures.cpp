// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of edit a musician makes in the editor window, made with the gesture itself on the
// real views of a real instrument in both editions, then undone with a click on the editor's undo
// button and redone from its menu: undo gives back the state from before the gesture, redo the
// one the gesture made, and the history holds exactly one more step of the kind's name. The edits
// that record nothing leave the history as it was. One row per kind of edit.
#include "editor/browser/preset_browser.h"
#include "editor/displays/drum_pad.h"
#include "editor/displays/loop_display.h"
#include "editor/displays/pad_tile_controls.h"
#include "editor/effects/fx_eq_editors.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_impulse_views.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/bank_name_field.h"
#include "editor/main/drum_pad_tambra_overlay.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/pad_files.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/fx_preset_interface.h"
#include "editor/pages/midi_page.h"
#include "editor/pages/midi_style_control.h"
#include "editor/pages/mod_matrix_list.h"
#include "editor/pages/mod_page.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/pad_following_controls.h"
#include "editor/pages/pattern_arp_display.h"
#include "editor/pages/trance_gate_display.h"
#include "editor/undo/editor_undo_session.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"
#include "engine/modulation/mod_editor_hooks.h"
#include "engine/modulation/mod_handler.h"
#include "engine/voice/tambra_mode.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/registry.h"
#include "framework/nubra/parameter_display.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/data_browser_view.h"
#include "gui/views/text_edit.h"
#include "tests/editor/effects/impulse_file.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/instrument/sibling/sibling_test_support.h"
#include "tests/support/editor/undo_gesture_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace Tovik;
using UndoGestureTest::CUndoGestureWindow;

enum Editions : uint8_t { kMulti = 1, kSingle = 2, kBoth = kMulti | kSingle };

constexpr int32_t kAmpPage = 0;
constexpr int32_t kFilterPage = 1;
constexpr int32_t kArpGatePage = 3;
constexpr int32_t kEffectPage = 4;
constexpr int32_t kModulationPage = 5;
constexpr int32_t kMidiPage = 6;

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
    // The step is listed, but undoing and redoing it change nothing.
    bool appliesNothing = false;
    // The sibling instrument is installed while the row runs.
    bool sibling = false;
    // The control springs back when it is let go, so the gesture leaves the state as it was.
    bool springsBack = false;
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

// The "Echo" chain preset's file dropped from outside the window: onto the selected tile, and
// onto another page, which the effect page then replaces.
std::string echoChainPresetFile() {
    return std::string(getContentLocation(false)) + "/Presets/FX Chain Presets/Echo.corvaneFX";
}
CDrumPad* selectedTile(CUndoGestureWindow& w);
void dropEchoOnSelectedTile(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(w.drop({echoChainPresetFile()}, w.inView(tile, 80, 100)));
}
void dropEchoOnTheFilterPage(CUndoGestureWindow& w) {
    w.showPage(kFilterPage);
    CView* page = w.pageBar->getPageView(kFilterPage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(w.drop({echoChainPresetFile()}, w.inView(page, 200, 100)));
    EXPECT_EQ(w.shownPage(), kEffectPage);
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

// The envelope's attack handle dragged to the middle of its area, half way up.
void dragTheImpulsesAttack(CUndoGestureWindow& w) {
    auto* envelope = w.findVisible<CFXImpulseEnvelope>();
    ASSERT_NE(envelope, nullptr);
    const CRect area = envelope->getDrawArea();
    const CPoint from = inFrame(w, envelope, envelope->getHandle(CFXImpulseEnvelope::kAttack).getCenter());
    const CPoint to =
        inFrame(w, envelope, CPoint(area.left + area.getWidth() * 0.5, area.top + area.getHeight() * 0.5));
    w.drag(from, to.x - from.x, to.y - from.y);
}

// --- The modulation matrix list -------------------------------------------------------------

CModHandler* matrix(CUndoGestureWindow& w) {
    return w.controller.getCurrentPadModHandler();
}
CModPageListView* matrixList(CUndoGestureWindow& w) {
    return w.findVisible<CModPageListView>();
}
// The centre of a cell of a list, in the frame; the row is scrolled into view first.
CPoint browserCell(CUndoGestureWindow& w, CDataBrowser* list, int32_t row, int32_t column) {
    list->scrollRowIntoView(row);
    w.settle();
    CRect cell;
    list->getCellBounds(cell, row, column);
    // The bounds are the row view's own; where that view is in the frame says where they are.
    const CView* rows = list->getRowView();
    const CRect at = w.frameRectOf(rows);
    return CPoint(at.left + cell.getCenter().x - rows->getViewSize().left,
                  at.top + cell.getCenter().y - rows->getViewSize().top);
}
CPoint matrixCell(CUndoGestureWindow& w, int32_t row, int32_t column) {
    CModPageListView* list = matrixList(w);
    EXPECT_NE(list, nullptr);
    return list != nullptr ? browserCell(w, list, row, column) : CPoint();
}
CPoint matrixHeaderSwitch(CUndoGestureWindow& w) {
    CModPageListView* list = matrixList(w);
    EXPECT_NE(list, nullptr);
    return list != nullptr ? w.inView(list, CModMatrixDB::kColumnWidths[CModMatrixDB::kEnableColumn] / 2,
                                      CModMatrixDB::kRowHeight / 2)
                           : CPoint();
}
void showModulationPage(CUndoGestureWindow& w) {
    w.showPage(kModulationPage);
    ASSERT_NE(matrixList(w), nullptr) << "the modulation page shows no matrix";
}
// Picks the first item of the first group of the cell's pop-up.
void pickMatrixSource(CUndoGestureWindow& w, int32_t row) {
    w.chooseFromMenu(matrixCell(w, row, CModMatrixDB::kSourceColumn), matrix(w)->getSourceNameInGroup(0, 0));
}
void pickMatrixTarget(CUndoGestureWindow& w, int32_t row) {
    w.chooseFromMenu(matrixCell(w, row, CModMatrixDB::kTargetColumn), matrix(w)->getTargetNameInGroup(0, 0));
}
// The page, with slots in the matrix up to the row: each with a source and a target.
void showMatrixWithSlots(CUndoGestureWindow& w, int32_t rows) {
    showModulationPage(w);
    for (int32_t row = 0; row < rows; ++row) {
        CModHandler* handler = matrix(w);
        handler->setSlotSource(row, handler->getSourceIndexInGroup(0, 0));
        handler->setSlotTarget(row, handler->getTargetIndexInGroup(0, 0));
    }
    matrixList(w)->recalculateLayout(true);
    w.settle();
}
void showMatrixWithOneSlot(CUndoGestureWindow& w) {
    showMatrixWithSlots(w, 1);
}
void showMatrixWithTwelveSlots(CUndoGestureWindow& w) {
    showMatrixWithSlots(w, 12);
}
// The matrix's amounts, row by row.
std::string matrixAmounts(CUndoGestureWindow& w) {
    std::string text;
    for (int32_t row = 0; row < matrix(w)->getSlotCount(); ++row)
        text += std::to_string(matrix(w)->getSlotStrength(row)) + " ";
    return text;
}
void switchFirstSlot(CUndoGestureWindow& w) {
    w.click(matrixCell(w, 0, CModMatrixDB::kEnableColumn));
}
void bypassMatrix(CUndoGestureWindow& w) {
    w.click(matrixHeaderSwitch(w));
}
// Drags an amount cell to the right; released on its cell or far off the list to the left.
void dragAmount(CUndoGestureWindow& w, int32_t row, bool releasedOffTheList) {
    const CPoint from = matrixCell(w, row, CModMatrixDB::kAmountColumn);
    testing_support::press(w.frame, from, kLButton);
    for (int dx = 2; dx <= 30; dx += 2)
        testing_support::move(w.frame, CPoint(from.x + dx, from.y), kLButton);
    const CRect list = w.frameRectOf(matrixList(w));
    testing_support::release(
        w.frame, releasedOffTheList ? CPoint(list.left - 200, from.y) : CPoint(from.x + 30, from.y), kLButton);
    w.settle();
}

// --- Names and switches of the editor's own ----------------------------------------------------

// A double click opens the field's text edit; the text is typed and confirmed.
void typeInto(CUndoGestureWindow& w, CView* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    testing_support::click(w.frame, w.centreOf(field), kLButton | kDoubleClick, kLButton);
    w.typeIntoOpenField(text);
}
CDrumPad* selectedTile(CUndoGestureWindow& w) {
    return dynamic_cast<CDrumPad*>(w.controller.getPadView(w.controller.getCurrentPad()));
}
void renameTile(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    typeInto(w, tile->children().nameField, "Renamed");
}
void renameBank(CUndoGestureWindow& w) {
    typeInto(w, w.findVisible<CBankNameField>(), "Renamed Bank");
}
// The visible switch of that property name.
Tovik_ActionButton* switchNamed(CUndoGestureWindow& w, const char* name) {
    return w.findVisible<Tovik_ActionButton>([name](Tovik_ActionButton& button) {
        const Nubra::ParameterProperty* property = button.getParameterProperty();
        return property != nullptr && std::string(property->getName()) == name;
    });
}
std::string switchValue(CUndoGestureWindow& w, const char* name) {
    Tovik_ActionButton* button = switchNamed(w, name);
    return button != nullptr ? std::to_string(button->getParameterProperty()->getValue()) : "no switch";
}
void pressSnapAtZero(CUndoGestureWindow& w) {
    Tovik_ActionButton* button = switchNamed(w, "Snap at Zero");
    ASSERT_NE(button, nullptr);
    w.click(w.centreOf(button));
}

Nubra::ParameterProperty* displayCustoms(CUndoGestureWindow& w) {
    return &w.fixture.instrument->getParameters().getCustomControlsVisible();
}
void pressDisplayCustoms(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* customs = displayCustoms(w);
    auto* button = w.findVisible<CControl>([customs](CControl& c) { return c.getParameterProperty() == customs; });
    ASSERT_NE(button, nullptr) << "no Display Customs switch is shown";
    w.click(w.centreOf(button));
}

// --- Preset bars -------------------------------------------------------------------------------

CMidiPage* midiPage(CUndoGestureWindow& w) {
    return w.findVisible<CMidiPage>();
}
// The MIDI page, with a chord preset of other offsets in the content folder.
void showMidiPageWithAChordPreset(CUndoGestureWindow& w) {
    w.showPage(kMidiPage);
    CMidiPage* page = midiPage(w);
    ASSERT_NE(page, nullptr);
    const int32_t pad = w.controller.getCurrentPad();
    w.padParameter(pad, PadParam::kChorderOffset1)->setValue(7.0f);
    ASSERT_TRUE(page->getPresetList().savePresetAs("Stack"));
    w.padParameter(pad, PadParam::kChorderOffset1)->setValue(2.0f);
    w.settle();
}
// The wheel over the bar steps to the next preset.
void wheelOverChordBar(CUndoGestureWindow& w) {
    CPresetBrowser* bar = midiPage(w)->getNameBar().getBar();
    ASSERT_NE(bar, nullptr);
    w.frame->onWheel(w.inView(bar, 2, 2), -1.0f, 0);
    w.settle();
}
void renameChordPreset(CUndoGestureWindow& w) {
    typeInto(w, midiPage(w)->getNameField(), "Typed");
}

// --- The pad tiles ----------------------------------------------------------------------------

// A short tone file in the test's folder, once.
std::string toneFile(CUndoGestureWindow& w) {
    const std::string path = w.fixture.machine.temp / "tone.wav";
    if (!std::filesystem::exists(path)) {
        std::vector<int16_t> frames(4000);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = int16_t(9000.0 * std::sin(0.05 * double(i)));
        PadAreaTest::writeWav(path, frames);
    }
    return path;
}
// The selected pad plays the tone on both layers.
void loadToneOnSelectedPad(CUndoGestureWindow& w) {
    CSamplerPad* pad = w.fixture.data().getPad(w.controller.getCurrentPad());
    ASSERT_NE(pad, nullptr);
    for (int layer = 0; layer < 2; ++layer)
        ASSERT_TRUE(PadAreaTest::loadLayer(*w.fixture.instrument->getSampleStore(), *pad, layer, toneFile(w)));
    w.settle();
}
// The entry of the selected tile's context menu, chosen after a right click on the tile.
void chooseFromTileMenu(CUndoGestureWindow& w, const char* entry) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    w.chooseFromMenu(w.inView(tile, 80, 100), entry, kRButton);
}
// The selected pad, with the tone, is copied from its menu; then the next pad is selected.
void copySelectedPadAndSelectTheNext(CUndoGestureWindow& w) {
    loadToneOnSelectedPad(w);
    chooseFromTileMenu(w, "Copy ");
    auto* next = dynamic_cast<CDrumPad*>(w.controller.getPadView(w.controller.getCurrentPad() + 1));
    ASSERT_NE(next, nullptr);
    w.click(w.inView(next, 80, 100));
}
void pasteOnSelectedTile(CUndoGestureWindow& w) {
    chooseFromTileMenu(w, ("Paste (" + CDrumPadController::getCopiedPadName() + ")").c_str());
}
void dropToneOnSelectedTile(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(w.drop({toneFile(w)}, w.inView(tile, 80, 100)));
}
void turnTileKnob(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    w.turn(tile->getKnobRow(0, 3).knob, 60);
}

// A click on the selected tile's menu, answered with the entry.
template <class Menu>
void chooseFromTileControl(CUndoGestureWindow& w, Menu* CDrumPad::Children::*menu, const char* entry) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    Menu* control = tile->children().*menu;
    ASSERT_NE(control, nullptr);
    w.chooseFromMenu(w.centreOf(control), entry);
}

// --- The arpeggiator and trance gate page -----------------------------------------------------

// A point given in a view's parent coordinates (as its grids are), in the frame.
CPoint inParentOf(CUndoGestureWindow& w, const CView* view, double x, double y) {
    return w.inView(view, x - view->getViewSize().left, y - view->getViewSize().top);
}
void showArpGatePage(CUndoGestureWindow& w) {
    w.showPage(kArpGatePage);
}
// A right click on the third step switches it off.
void switchGateStepOff(CUndoGestureWindow& w) {
    CTranceGateDisplay* gate = w.findVisible<CTranceGateDisplay>();
    ASSERT_NE(gate, nullptr);
    const CRect lane = gate->getLaneRect(0);
    w.click(inParentOf(w, gate, gate->getGrid().left + 2 * (gate->getColumnWidth() + 1) + gate->getColumnWidth() / 2,
                       lane.top + lane.getHeight() / 2),
            kRButton);
}
// A right drag along the first row switches its steps off.
void switchArpStepsOff(CUndoGestureWindow& w) {
    CPatternArpDisplay* arp = w.findVisible<CPatternArpDisplay>();
    ASSERT_NE(arp, nullptr);
    auto column = [arp](int32_t i) {
        return arp->getGrid().left + i * (arp->getColumnWidth() + 1) + arp->getColumnWidth() / 2;
    };
    const double y = arp->getGrid().top + 8;
    w.drag(inParentOf(w, arp, column(2), y), column(6) - column(2), 0, kRButton);
}

// --- Envelopes, pad presets, the browser's knob -----------------------------------------------

// A value to four places, as a person can set it; minus zero reads as zero.
std::string fourPlaces(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(value) + 0.0);
    return text;
}
// The selected pad's parameters as "row=value" lines, which say where two states part. A step
// keeps normalised values, which a skewed range gives back to about a millionth: four places are
// what a person can set.
std::string padParameters(CUndoGestureWindow& w) {
    std::string text;
    const int32_t pad = w.controller.getCurrentPad();
    for (int32_t row = 0; row < kPadParameterCount; ++row)
        if (Nubra::ParameterProperty* p = w.padParameter(pad, row))
            text += std::to_string(row) + "=" + fourPlaces(p->getValue()) + "\n";
    return text;
}
// The amplitude envelope's attack node, dragged to the right.
void dragAttackNode(CUndoGestureWindow& w) {
    CEnvelopeDisplay* display = w.findVisible<CEnvelopeDisplay>();
    ASSERT_NE(display, nullptr);
    w.frame->draw(nullptr); // the nodes are placed by a drawing
    ASSERT_GT(display->getNodes().size(), 2u);
    const CRect& handle = display->getNodes()[2].handle;
    w.drag(inParentOf(w, display, handle.getCenter().x, handle.getCenter().y), 30, 0);
}
std::string padPresetFile(CUndoGestureWindow& w) {
    return w.fixture.machine.temp / (std::string("Kit Pad") + CPadFiles::kPadPresetExtension);
}
// The selected pad's tone saved as a pad preset; then the pad is emptied.
void savePadPresetAndEmptyThePad(CUndoGestureWindow& w) {
    loadToneOnSelectedPad(w);
    CPadFiles& files = w.editor.getUndoSession()->getPadFiles();
    const int32_t pad = w.controller.getCurrentPad();
    ASSERT_TRUE(files.savePadPreset(padPresetFile(w).c_str(), pad));
    files.initializePadWithSamples(pad);
    w.settle();
}
std::string bankFile(CUndoGestureWindow& w) {
    return w.fixture.machine.temp / (std::string("Kit") + CGlobalMemoryButton::kBankExtension);
}
// The instrument with the tone saved as a bank; then the pad is emptied.
void saveBankAndEmptyThePad(CUndoGestureWindow& w) {
    loadToneOnSelectedPad(w);
    const std::vector<uint8_t> bank = w.fixture.instrument->copyBankFile();
    ASSERT_FALSE(bank.empty());
    std::ofstream(bankFile(w), std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    w.editor.getUndoSession()->getPadFiles().initializePadWithSamples(w.controller.getCurrentPad());
    w.settle();
}
void dropBankOnSelectedTile(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(w.drop({bankFile(w)}, w.inView(tile, 80, 100)));
}
void loadPadPresetFromTheTileMenu(CUndoGestureWindow& w) {
    w.fileDialogs.choices.push_back(padPresetFile(w));
    chooseFromTileMenu(w, "Load Pad Preset...");
}
void turnPreviewVolume(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* volume = w.controller.getPreviewVolumeParameter();
    auto* knob =
        w.findVisible<Tovik_AnimKnob>([volume](Tovik_AnimKnob& k) { return k.getParameterProperty() == volume; });
    ASSERT_NE(knob, nullptr) << "no preview volume knob is shown";
    w.turn(knob, -40);
}

// --- The equaliser's commands ------------------------------------------------------------------

constexpr int32_t kEqualiserSlot = 1;

CFXManager* shownChain(CUndoGestureWindow& w) {
    CFXListView* list = w.findVisible<CFXListView>();
    return list != nullptr ? list->getFXManager() : nullptr;
}
// The effect page with an equaliser in a slot, its editor opened by a click on the slot's row and
// the first band's gain away from its default.
void showEqualiser(CUndoGestureWindow& w) {
    w.showPage(kEffectPage);
    CFXListView* list = w.findVisible<CFXListView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->getFXManager()->setSlotEffect(kEqualiserSlot, CFXManager::kEqualizerId, nullptr));
    const CRect row = list->getRow(kEqualiserSlot).name;
    w.click(inParentOf(w, list, row.getCenter().x, row.getCenter().y));
    ASSERT_NE(w.findVisible<CFXEqEditor>(), nullptr) << "no equaliser editor opened";
    CInsertFX* eq = list->getFXManager()->getSlotEffect(kEqualiserSlot);
    for (int32_t k = 0; k < eq->getNumParameters(); ++k)
        if (std::string(eq->getParameter(k)->getName()).find("Gain") != std::string::npos) {
            eq->getParameter(k)->setValue(6.0f);
            break;
        }
    w.settle();
}
std::string equaliserValues(CUndoGestureWindow& w) {
    CFXManager* chain = shownChain(w);
    CInsertFX* eq = chain != nullptr ? chain->getSlotEffect(kEqualiserSlot) : nullptr;
    if (eq == nullptr)
        return "no equaliser";
    std::string text;
    for (int32_t k = 0; k < eq->getNumParameters(); ++k)
        text += std::string(eq->getParameter(k)->getName()) + "=" + fourPlaces(eq->getParameter(k)->getValue()) + "\n";
    return text;
}
// The editor's menu, from a right click on its corner.
void chooseFromEqualiserMenu(CUndoGestureWindow& w, const char* entry) {
    CFXEqEditor* editor = w.findVisible<CFXEqEditor>();
    ASSERT_NE(editor, nullptr);
    w.chooseFromMenu(w.inView(editor, 3, 3), entry, kRButton);
}

// --- Wheels and the global sample buttons -----------------------------------------------------

void turnModWheel(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* wheel = w.padParameter(w.controller.getCurrentPad(), PadParam::kModWheel);
    auto* control =
        w.findVisible<Tovik_AnimKnob>([wheel](Tovik_AnimKnob& k) { return k.getParameterProperty() == wheel; });
    ASSERT_NE(control, nullptr) << "no mod wheel is shown";
    w.turn(control, 30);
}
// Two tones in one folder; the selected pad plays the first on both layers.
void loadFirstOfTwoTones(CUndoGestureWindow& w) {
    const std::filesystem::path folder = w.fixture.machine.temp / "kit";
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.wav", "b.wav"})
        std::filesystem::copy_file(toneFile(w), folder / name, std::filesystem::copy_options::overwrite_existing);
    CSamplerPad* pad = w.fixture.data().getPad(w.controller.getCurrentPad());
    ASSERT_NE(pad, nullptr);
    for (int layer = 0; layer < 2; ++layer)
        ASSERT_TRUE(PadAreaTest::loadLayer(*w.fixture.instrument->getSampleStore(), *pad, layer, folder / "a.wav"));
    w.settle();
}
void pressGlobalButton(CUndoGestureWindow& w, int32_t tag) {
    CControl* button = w.findVisible<CControl>([tag](CControl& c) { return c.getTag() == tag; });
    ASSERT_NE(button, nullptr);
    w.click(w.centreOf(button));
}

// --- The pattern preset bars ------------------------------------------------------------------

CArpTGPage* arpGatePage(CUndoGestureWindow& w) {
    return w.findVisible<CArpTGPage>();
}
// The page with the pattern as it is saved as a preset, then edited.
void saveGatePresetAndEditThePattern(CUndoGestureWindow& w) {
    showArpGatePage(w);
    ASSERT_NE(arpGatePage(w), nullptr);
    ASSERT_TRUE(arpGatePage(w)->getTGPresetList().savePresetAs("Gate"));
    switchGateStepOff(w);
}
void saveArpPresetAndEditThePattern(CUndoGestureWindow& w) {
    showArpGatePage(w);
    ASSERT_NE(arpGatePage(w), nullptr);
    ASSERT_TRUE(arpGatePage(w)->getArpPresetList().savePresetAs("Arp"));
    switchArpStepsOff(w);
}
void wheelOverBar(CUndoGestureWindow& w, CPresetNameBar& bar) {
    ASSERT_NE(bar.getBar(), nullptr);
    w.frame->onWheel(w.inView(bar.getBar(), 2, 2), -1.0f, 0);
    w.settle();
}
void chooseFromPatternBarMenu(CUndoGestureWindow& w, CPresetNameBar& bar, const char* entry) {
    CPresetBrowser* browser = bar.getBar();
    ASSERT_NE(browser, nullptr);
    w.chooseFromMenu(inFrame(w, browser, browser->getMenuRect().getCenter()), entry);
}

// The MIDI page's drum-kit button of the selected pad's row.
void switchRowToDrumKit(CUndoGestureWindow& w) {
    CMidiStyleControl* style = w.findVisible<CMidiStyleControl>();
    ASSERT_NE(style, nullptr);
    const CRect button = style->drumKitButton(w.controller.getCurrentPad());
    w.click(inParentOf(w, style, button.getCenter().x, button.getCenter().y));
}

// The MIDI page's header button that puts every pad in drum-kit mode.
void switchAllPadsToDrumKit(CUndoGestureWindow& w) {
    CMidiStyleControl* style = w.findVisible<CMidiStyleControl>();
    ASSERT_NE(style, nullptr);
    const CRect button = style->drumKitButton(0);
    w.click(inParentOf(w, style, button.getCenter().x, style->getViewSize().top + CMidiStyleControl::kRowHeight / 2));
}
// Every pad's MIDI mode and drum-kit note.
std::string padMidiSettings(CUndoGestureWindow& w) {
    std::string text;
    for (int32_t pad = 0; pad < w.controller.getPadCount(); ++pad)
        text += std::to_string(w.controller.getPadMidiMode(pad)) + "/" +
                std::to_string(w.controller.getPadDrumKitNote(pad)) + " ";
    return text;
}
// The MIDI page with the selected pad in drum-kit mode on a note of its own.
void selectedPadInDrumKitMode(CUndoGestureWindow& w) {
    w.showPage(kMidiPage);
    switchRowToDrumKit(w);
    w.controller.setPadDrumKitNote(w.controller.getCurrentPad(), 60);
    w.settle();
}
CPoint drumKitNoteCell(CUndoGestureWindow& w) {
    CMidiStyleControl* style = w.findVisible<CMidiStyleControl>();
    EXPECT_NE(style, nullptr);
    if (style == nullptr)
        return CPoint();
    const CRect cell = style->noteCell(w.controller.getCurrentPad());
    return inParentOf(w, style, cell.getCenter().x, cell.getCenter().y);
}
void pickDrumKitNote(CUndoGestureWindow& w) {
    char name[16];
    Nubra::getMidiNoteName(64, name, int32_t(sizeof name));
    w.chooseFromMenu(drumKitNoteCell(w), name);
}
void fillEachDrumKitNote(CUndoGestureWindow& w) {
    w.chooseFromMenu(drumKitNoteCell(w), "fill each note", kRButton);
}

// --- The loop display and the modulation envelope ---------------------------------------------

CModPage* modPage(CUndoGestureWindow& w) {
    return w.findVisible<CModPage>();
}
// A tab of the modulation page's left half: 0 the loop, 1 the modulation envelope.
void showLeftTab(CUndoGestureWindow& w, int32_t tab) {
    w.showPage(kModulationPage);
    CModPage* page = modPage(w);
    ASSERT_NE(page, nullptr);
    CModPageButtonBar* bar = page->getLoopBar();
    CRect button = bar->getHitRect(tab);
    CView::rectToAncestor(w.frame, bar, button);
    w.click(button.getCenter());
    ASSERT_EQ(bar->getSelectedIndex(), tab);
    w.frame->draw(nullptr); // the displays place their markers and nodes by a drawing
}
CLoopDisplay* pageLoopDisplay(CUndoGestureWindow& w) {
    CModPage* page = modPage(w);
    return page == nullptr
               ? nullptr
               : testing_support::findView<CLoopDisplay>(page, [](CLoopDisplay& d) { return d.isVisibleInParents(); });
}
// A tone whose loop ends before the sample does; the loop's centre, which follows its points,
// is where they place it.
void toneOnTheLoopTab(CUndoGestureWindow& w) {
    loadToneOnSelectedPad(w);
    w.padParameter(w.controller.getCurrentPad(), PadParam::kSampleALoopEnd)->setNormalizedValueAll(0.9f);
    showLeftTab(w, 0);
    ASSERT_NE(pageLoopDisplay(w), nullptr);
}
// A marker's handle, pressed and dragged sideways.
void dragLoopMarker(CUndoGestureWindow& w, int32_t marker, double dx) {
    CLoopDisplay* display = pageLoopDisplay(w);
    ASSERT_NE(display, nullptr);
    const CRect& size = display->getViewSize();
    const double x = size.left + display->timeToX(display->getMarkerTime(marker)) - display->getWaveRect().left;
    const double h = size.getHeight();
    // Each handle's own place, clear of the other markers' lines.
    const CPoint handle[CLoopDisplay::kMarkerCount] = {CPoint(x, size.top + 5), CPoint(x + 4, size.top + 15),
                                                       CPoint(x - 4, size.top + h - 25), CPoint(x, size.top + h - 15)};
    w.drag(inParentOf(w, display, handle[marker].x, handle[marker].y), dx, 0);
}
void chooseFromLoopDisplayMenu(CUndoGestureWindow& w, const char* entry) {
    CLoopDisplay* display = pageLoopDisplay(w);
    ASSERT_NE(display, nullptr);
    w.chooseFromMenu(w.centreOf(display), entry, kRButton);
}
// The loop settings copied from the display's menu; then the loop start moves.
void loopSettingsCopied(CUndoGestureWindow& w) {
    toneOnTheLoopTab(w);
    chooseFromLoopDisplayMenu(w, "copy loop settings");
    w.padParameter(w.controller.getCurrentPad(), PadParam::kSampleALoopStart)->setNormalizedValueAll(0.4f);
    w.padParameter(w.controller.getCurrentPad(), PadParam::kSampleALoopEnable)->setNormalizedValueAll(1.0f);
    w.settle();
}
CEnvelopeDisplay* modEnvelopeDisplay(CUndoGestureWindow& w) {
    return w.findVisible<CEnvelopeDisplay>([](CEnvelopeDisplay& d) { return d.getKind() == kModEnvelope; });
}
void chooseFromModEnvelopeMenu(CUndoGestureWindow& w, const char* entry) {
    CEnvelopeDisplay* display = modEnvelopeDisplay(w);
    ASSERT_NE(display, nullptr);
    w.chooseFromMenu(inParentOf(w, display, display->getViewSize().left + display->getViewSize().getWidth() * 0.5,
                                display->getViewSize().bottom - 4),
                     entry, kRButton);
}
// The modulation envelope copied from its menu; then its attack time changes.
void modEnvelopeCopied(CUndoGestureWindow& w) {
    showLeftTab(w, 1);
    chooseFromModEnvelopeMenu(w, "copy Mod. Envelope");
    w.padParameter(w.controller.getCurrentPad(), PadParam::kModEnvAttackTime)->setNormalizedValueAll(0.7f);
    w.settle();
}
// The single edition's Snap at Zero switch of layer A.
void pressLayerSnapAtZero(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* snap = w.editor.getSnapAtZeroParameter(0);
    auto* button =
        w.findVisible<Tovik_ActionButton>([snap](Tovik_ActionButton& b) { return b.getParameterProperty() == snap; });
    ASSERT_NE(button, nullptr) << "no Snap at Zero switch of layer A is shown";
    w.click(w.centreOf(button));
}

// --- The sibling instrument's mode and freeze -------------------------------------------------

// The stand-in sibling library registered as its installer does, while a row runs; afterwards
// the process forgets it again, so other suites see no sibling.
class SiblingInstalled {
public:
    SiblingInstalled() {
        forgetTambraLibraryPath();
        registered = writeRegistryString(registryKeyPath(kRegistryVendor, kRegistryPluginsKey).c_str(),
                                         "Tambra VST x64", InstrumentTest::kStandInLibrary.c_str());
    }
    ~SiblingInstalled() { forgetTambraLibraryPath(); }
    SiblingInstalled(const SiblingInstalled&) = delete;
    SiblingInstalled& operator=(const SiblingInstalled&) = delete;

    bool registered = false;
};

CTambraMode& selectedSiblingMode(CUndoGestureWindow& w) {
    return w.fixture.data().getPad(w.controller.getCurrentPad())->getVoiceHandler().getTambraMode();
}
// Whether the selected pad hosts the sibling and is frozen, and what its tile's freeze button shows.
std::string siblingState(CUndoGestureWindow& w) {
    CTambraMode& mode = selectedSiblingMode(w);
    std::string text = "mode " + std::to_string(mode.isOn()) + " frozen " + std::to_string(mode.isFrozen());
    CDrumPad* tile = selectedTile(w);
    if (tile != nullptr && tile->children().siblingOverlay != nullptr)
        text += " button " + std::to_string(tile->children().siblingOverlay->getFreezeParameter().getValue());
    return text;
}
void chooseTambraModeFromTheTileMenu(CUndoGestureWindow& w) {
    chooseFromTileMenu(w, "Tambra Mode");
}
// The selected pad switched into the sibling's mode from its tile's menu, its overlay shown.
void selectedPadHostsTheSibling(CUndoGestureWindow& w) {
    chooseTambraModeFromTheTileMenu(w);
    ASSERT_TRUE(selectedSiblingMode(w).isOn()) << "the pad did not take the sibling's mode";
    ASSERT_TRUE(selectedSiblingMode(w).hasInstance()) << "the pad hosts no sibling";
}
void pressFreeze(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    CDrumPad_TambraOverlay* overlay = tile->children().siblingOverlay;
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisibleInParents()) << "the tile shows no sibling overlay";
    w.click(w.centreOf(overlay->getFreezeButton()));
}

// --- The envelope preset list --------------------------------------------------------------

CEnvelopePresetBrowser* ampPresetList(CUndoGestureWindow& w) {
    return w.findVisible<CEnvelopePresetBrowser>(
        [](CEnvelopePresetBrowser& list) { return list.getKind() == kAmpEnvelopePreset; });
}
// The amplitude envelope with a longer attack saved as the preset "Slow" in the list's folder;
// then the attack is as before.
void slowAmpPresetSaved(CUndoGestureWindow& w) {
    w.showPage(kAmpPage);
    CEnvelopePresetBrowser* list = ampPresetList(w);
    ASSERT_NE(list, nullptr);
    const int32_t pad = w.controller.getCurrentPad();
    Nubra::ParameterProperty* attack = w.padParameter(pad, PadParam::kVCOAttackTime);
    const float kept = attack->getNormalizedValue();
    attack->setNormalizedValueAll(0.6f);
    const std::vector<uint8_t> preset = writeEnvelopePreset(&w.controller, pad, kAmpEnvelopePreset);
    ASSERT_FALSE(preset.empty());
    std::filesystem::create_directories(list->getPresetDB()->getFolder());
    std::ofstream(list->getPresetDB()->pathOf("Slow"), std::ios::binary)
        .write(reinterpret_cast<const char*>(preset.data()), std::streamsize(preset.size()));
    attack->setNormalizedValueAll(kept);
    list->getPresetDB()->refresh();
    list->recalculateLayout(false);
    w.settle();
}
// A double click on the list's first row loads it.
void doubleClickTheFirstPreset(CUndoGestureWindow& w) {
    CEnvelopePresetBrowser* list = ampPresetList(w);
    ASSERT_NE(list, nullptr);
    testing_support::click(w.frame, browserCell(w, list, 0, 0), kLButton | kDoubleClick, kLButton);
    w.settle();
}
std::string ampEnvelope(CUndoGestureWindow& w) {
    const char* name = w.controller.getEnvelopePresetName(w.controller.getCurrentPad(), kAmpEnvelopePreset);
    return padParameters(w) + "name " + (name != nullptr ? name : "");
}

// --- The effect's preset name field ----------------------------------------------------------

void renameTheDelaysPreset(CUndoGestureWindow& w) {
    CFXGenericEditor* editor = shownEditor(w);
    ASSERT_NE(editor, nullptr);
    Nubra::ParameterProperty* name = &editor->getPresetNameProperty();
    typeInto(w, w.findVisible<Tovik_TextEdit>([name](Tovik_TextEdit& f) { return f.getParameterProperty() == name; }),
             "Typed");
}

// --- The memory button ---------------------------------------------------------------------

void chooseFromMemoryButton(CUndoGestureWindow& w, const char* entry) {
    CGlobalMemoryButton* button = w.findVisible<CGlobalMemoryButton>();
    ASSERT_NE(button, nullptr);
    w.chooseFromMenu(w.centreOf(button), entry);
}

// Several tones in one folder, so that a random step lands on another; the selected pad plays
// the first on both layers.
void loadFirstOfSeveralTones(CUndoGestureWindow& w) {
    loadFirstOfTwoTones(w);
    const std::filesystem::path folder = w.fixture.machine.temp / "kit";
    for (const char* name : {"c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"})
        std::filesystem::copy_file(toneFile(w), folder / name, std::filesystem::copy_options::overwrite_existing);
    w.settle();
}

// --- The tile's own buttons and menus that change no setting of the undo history -------------

void pressTheTilesNextSample(CUndoGestureWindow& w) {
    CDrumPad* tile = selectedTile(w);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->children().next, nullptr);
    ASSERT_TRUE(tile->children().next->isVisibleInParents());
    w.click(w.centreOf(tile->children().next));
}
std::string selectedVoiceLimit(CUndoGestureWindow& w) {
    return std::to_string(w.fixture.data().getPad(w.controller.getCurrentPad())->getVoiceHandler().getVoiceLimit());
}
// The wheel bends while it is held and springs back to the middle when it is let go.
void turnPitchBend(CUndoGestureWindow& w) {
    Nubra::ParameterProperty* bend = w.padParameter(w.controller.getCurrentPad(), PadParam::kPitchBend);
    auto* control =
        w.findVisible<Tovik_AnimKnob>([bend](Tovik_AnimKnob& k) { return k.getParameterProperty() == bend; });
    ASSERT_NE(control, nullptr) << "no pitch bend wheel is shown";
    const float rest = bend->getValue();
    const CPoint from = w.centreOf(control);
    testing_support::press(w.frame, from, kLButton);
    for (int dy = 2; dy <= 30; dy += 2)
        testing_support::move(w.frame, CPoint(from.x, from.y - dy), kLButton);
    EXPECT_NE(bend->getValue(), rest) << "the wheel did not bend";
    testing_support::release(w.frame, CPoint(from.x, from.y - 30), kLButton);
    w.settle();
}

// --- Typed amounts and the MIDI table's channel ---------------------------------------------

// A double click on the amount cell opens its field; the amount is typed in per cent.
void typeAmount(CUndoGestureWindow& w, int32_t row, const std::string& text) {
    testing_support::click(w.frame, matrixCell(w, row, CModMatrixDB::kAmountColumn), kLButton | kDoubleClick,
                           kLButton);
    w.typeIntoOpenField(text);
}
void pickChannelInTheMidiTable(CUndoGestureWindow& w) {
    CMidiStyleControl* style = w.findVisible<CMidiStyleControl>();
    ASSERT_NE(style, nullptr);
    const CRect cell = style->channelCell(w.controller.getCurrentPad());
    w.chooseFromMenu(inParentOf(w, style, cell.getCenter().x, cell.getCenter().y), "Ch 3");
}
std::string padChannels(CUndoGestureWindow& w) {
    std::string text;
    for (int32_t pad = 0; pad < w.controller.getPadCount(); ++pad)
        text += std::to_string(w.controller.getPadMidiChannel(pad)) + " ";
    return text;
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
    {.name = "EffectChainPresetDropOnTile",
     .prepare = echoChainPresetSaved,
     .gesture = dropEchoOnSelectedTile,
     .stepName = "load FX channel strip",
     .state = effectsState,
     .pageShown = kEffectPage},
    {.name = "EffectChainPresetDropOnAnotherPage",
     .prepare = echoChainPresetSaved,
     .gesture = dropEchoOnTheFilterPage,
     .stepName = "load FX channel strip",
     .state = effectsState,
     .pageShown = kEffectPage},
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
    {.name = "ImpulseEnvelopeDrag",
     .prepare = impulseOpen,
     .gesture = dragTheImpulsesAttack,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = effectsState},
    {.name = "ImpulseLoad",
     .prepare = impulseOpen,
     .gesture = pickAnImpulse,
     .stepName = "load impulse Hall A",
     .state = effectsState},
    {.name = "MatrixSource",
     .prepare = showModulationPage,
     .gesture = [](CUndoGestureWindow& w) { pickMatrixSource(w, 0); },
     .stepName = "Mod Matrix source changed",
     .pageShown = kModulationPage},
    {.name = "MatrixTarget",
     .prepare = showModulationPage,
     .gesture = [](CUndoGestureWindow& w) { pickMatrixTarget(w, 0); },
     .stepName = "Mod Matrix target changed",
     .pageShown = kModulationPage},
    {.name = "MatrixSlotSwitch",
     .prepare = showMatrixWithOneSlot,
     .gesture = switchFirstSlot,
     .stepName = "Mod Matrix slot bypass changed",
     .pageShown = kModulationPage},
    {.name = "MatrixBypass",
     .prepare = showModulationPage,
     .gesture = bypassMatrix,
     .stepName = "Mod Matrix bypass changed",
     .pageShown = kModulationPage},
    {.name = "MatrixAmountDrag",
     .prepare = showMatrixWithOneSlot,
     .gesture = [](CUndoGestureWindow& w) { dragAmount(w, 0, false); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kModulationPage},
    {.name = "MatrixAmountDragReleasedOffTheList",
     .prepare = showMatrixWithOneSlot,
     .gesture = [](CUndoGestureWindow& w) { dragAmount(w, 0, true); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kModulationPage},
    {.name = "MatrixAmountDragOfTheTwelfthRow",
     .prepare = showMatrixWithTwelveSlots,
     .gesture = [](CUndoGestureWindow& w) { dragAmount(w, 11, false); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = matrixAmounts,
     .pageShown = kModulationPage},
    {.name = "MatrixAmountTyped",
     .prepare = showMatrixWithOneSlot,
     .gesture = [](CUndoGestureWindow& w) { typeAmount(w, 0, "25"); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = matrixAmounts,
     .pageShown = kModulationPage},
    {.name = "MidiTableChannel",
     .editions = kMulti,
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kMidiPage); },
     .gesture = pickChannelInTheMidiTable,
     .stepName = "MIDI channel changed",
     .state = padChannels,
     .pageShown = kMidiPage},
    {.name = "TileKnob",
     .editions = kMulti,
     .gesture = turnTileKnob,
     .stepName = "param. change: ",
     .namePrefixOnly = true},
    {.name = "SampleDropOnTile", .gesture = dropToneOnSelectedTile, .stepName = "load sample tone"},
    {.name = "ClearSampleA",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Clear Sample A"); },
     .stepName = "clear sample A"},
    {.name = "ClearSampleB",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Clear Sample B"); },
     .stepName = "clear sample B"},
    {.name = "InitializePad",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Initialize Pad"); },
     .stepName = "Init Pad"},
    {.name = "LoadInitSaw",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Load InitSaw"); },
     .stepName = "load init saw"},
    {.name = "ClearAllPads",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Clear All Pads"); },
     .stepName = "clear all pads"},
    {.name = "InitializePlugin",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileMenu(w, "Initialize Plugin"); },
     .stepName = "init plugin"},
    {.name = "PadOutput",
     .editions = kMulti,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileControl(w, &CDrumPad::Children::outputMenu, "Out 3"); },
     .stepName = "Pad Output changed"},
    {.name = "AllPadOutputs",
     .editions = kMulti,
     .gesture =
         [](CUndoGestureWindow& w) {
             chooseFromTileControl(w, &CDrumPad::Children::outputMenu, "set all incremental 1..16");
         },
     .stepName = "All Pad Output changed"},
    {.name = "MidiChannel",
     .editions = kMulti,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileControl(w, &CDrumPad::Children::midiMenu, "Midi 3"); },
     .stepName = "MIDI channel changed"},
    {.name = "AllMidiChannels",
     .editions = kMulti,
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileControl(w, &CDrumPad::Children::midiMenu, "set all to 1"); },
     .stepName = "all MIDI channel changed"},
    {.name = "GatePattern",
     .prepare = showArpGatePage,
     .gesture = switchGateStepOff,
     .stepName = "TG pattern edit",
     .pageShown = kArpGatePage},
    {.name = "ArpPattern",
     .prepare = showArpGatePage,
     .gesture = switchArpStepsOff,
     .stepName = "Arp. pattern edit",
     .pageShown = kArpGatePage},
    {.name = "EnvelopeNode",
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kAmpPage); },
     .gesture = dragAttackNode,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = padParameters,
     .pageShown = kAmpPage},
    {.name = "PadPresetLoad",
     .prepare = savePadPresetAndEmptyThePad,
     .gesture = loadPadPresetFromTheTileMenu,
     .stepName = "load preset Kit Pad"},
    {.name = "PreviewVolume",
     .gesture = turnPreviewVolume,
     .stepName = "param. change: Preview Volume",
     .state =
         [](CUndoGestureWindow& w) { return std::to_string(w.controller.getPreviewVolumeParameter()->getValue()); }},
    {.name = "FlipEqualiser",
     .prepare = showEqualiser,
     .gesture = [](CUndoGestureWindow& w) { chooseFromEqualiserMenu(w, "Flip EQ"); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = equaliserValues,
     .pageShown = kEffectPage},
    {.name = "ResetEqualiser",
     .prepare = showEqualiser,
     .gesture = [](CUndoGestureWindow& w) { chooseFromEqualiserMenu(w, "Reset EQ"); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = equaliserValues,
     .pageShown = kEffectPage},
    {.name = "ModWheelRecordsNothing",
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kMidiPage); },
     .gesture = turnModWheel,
     .state = padParameters},
    {.name = "GlobalNextSample",
     .editions = kMulti,
     .prepare = loadFirstOfTwoTones,
     .gesture = [](CUndoGestureWindow& w) { pressGlobalButton(w, CJTV_SamplerEditor::kNextAllTag); },
     .stepName = "global next sample"},
    {.name = "GlobalPreviousSample",
     .editions = kMulti,
     .prepare = loadFirstOfTwoTones,
     .gesture = [](CUndoGestureWindow& w) { pressGlobalButton(w, CJTV_SamplerEditor::kPreviousAllTag); },
     .stepName = "global prev. sample"},
    {.name = "GatePresetLoad",
     .prepare = saveGatePresetAndEditThePattern,
     .gesture = [](CUndoGestureWindow& w) { wheelOverBar(w, arpGatePage(w)->getTGNameBar()); },
     .stepName = "load TG preset",
     .pageShown = kArpGatePage},
    {.name = "ArpPresetLoad",
     .prepare = saveArpPresetAndEditThePattern,
     .gesture = [](CUndoGestureWindow& w) { wheelOverBar(w, arpGatePage(w)->getArpNameBar()); },
     .stepName = "load Arp. preset",
     .pageShown = kArpGatePage},
    {.name = "GatePresetNameField",
     .prepare = showArpGatePage,
     .gesture = [](CUndoGestureWindow& w) { typeInto(w, arpGatePage(w)->getTGNameField(), "Typed"); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kArpGatePage},
    {.name = "MidiMode",
     .editions = kMulti,
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kMidiPage); },
     .gesture = switchRowToDrumKit,
     .stepName = "MIDI mode changed",
     .pageShown = kMidiPage},
    {.name = "MidiModeOfAllPads",
     .editions = kMulti,
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kMidiPage); },
     .gesture = switchAllPadsToDrumKit,
     .stepName = "MIDI mode changed",
     .state = padMidiSettings,
     .pageShown = kMidiPage},
    {.name = "DrumKitNote",
     .editions = kMulti,
     .prepare = selectedPadInDrumKitMode,
     .gesture = pickDrumKitNote,
     .stepName = "DrumKit note changed",
     .state = padMidiSettings,
     .pageShown = kMidiPage},
    {.name = "DrumKitNoteFill",
     .editions = kMulti,
     .prepare = selectedPadInDrumKitMode,
     .gesture = fillEachDrumKitNote,
     .stepName = "DrumKit note changed",
     .state = padMidiSettings,
     .pageShown = kMidiPage},
    {.name = "SampleStartMarker",
     .prepare = toneOnTheLoopTab,
     .gesture = [](CUndoGestureWindow& w) { dragLoopMarker(w, CLoopDisplay::kSampleStartMarker, 40); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "LoopStartMarker",
     .prepare = toneOnTheLoopTab,
     .gesture = [](CUndoGestureWindow& w) { dragLoopMarker(w, CLoopDisplay::kLoopStartMarker, 40); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "LoopEndMarker",
     .prepare = toneOnTheLoopTab,
     .gesture = [](CUndoGestureWindow& w) { dragLoopMarker(w, CLoopDisplay::kLoopEndMarker, -40); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "SampleEndMarker",
     .prepare = toneOnTheLoopTab,
     .gesture = [](CUndoGestureWindow& w) { dragLoopMarker(w, CLoopDisplay::kSampleEndMarker, -40); },
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "LoopSettingsPaste",
     .prepare = loopSettingsCopied,
     .gesture = [](CUndoGestureWindow& w) { chooseFromLoopDisplayMenu(w, "paste loop settings"); },
     .stepName = "paste loop settings",
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "ModEnvelopePaste",
     .prepare = modEnvelopeCopied,
     .gesture = [](CUndoGestureWindow& w) { chooseFromModEnvelopeMenu(w, "paste Mod. Envelope"); },
     .stepName = "paste Mod Envelope",
     .state = padParameters,
     .pageShown = kModulationPage},
    {.name = "LayerSnapAtZero",
     .editions = kSingle,
     .gesture = pressLayerSnapAtZero,
     .stepName = "param. change: Snap at Zero",
     .state = [](CUndoGestureWindow& w) { return std::to_string(w.editor.getSnapAtZeroParameter(0)->getValue()); }},
    {.name = "BankDropOnTile",
     .prepare = saveBankAndEmptyThePad,
     .gesture = dropBankOnSelectedTile,
     .stepName = "load bank Kit"},
    {.name = "DisplayCustomsRecordsNothing",
     .gesture = pressDisplayCustoms,
     .state = [](CUndoGestureWindow& w) { return std::to_string(displayCustoms(w)->getValue()); }},
    {.name = "PadPaste",
     .editions = kMulti,
     .prepare = copySelectedPadAndSelectTheNext,
     .gesture = pasteOnSelectedTile,
     .stepName = "load preset",
     .namePrefixOnly = true},
    {.name = "TileName", .gesture = renameTile, .stepName = "Pad Name Change"},
    {.name = "BankName", .gesture = renameBank, .stepName = "param. change: ", .namePrefixOnly = true},
    {.name = "SnapAtZero",
     .prepare = showModulationPage,
     .gesture = pressSnapAtZero,
     .stepName = "param. change: Snap at Zero",
     .state = [](CUndoGestureWindow& w) { return switchValue(w, "Snap at Zero"); }},
    {.name = "TambraModeOn",
     .gesture = chooseTambraModeFromTheTileMenu,
     .stepName = "activate Tambra mode",
     .state = siblingState,
     .appliesNothing = true,
     .sibling = true},
    {.name = "TambraModeOff",
     .prepare = selectedPadHostsTheSibling,
     .gesture = chooseTambraModeFromTheTileMenu,
     .stepName = "activate Tambra mode",
     .state = siblingState,
     .appliesNothing = true,
     .sibling = true},
    {.name = "TambraFreeze",
     .prepare = selectedPadHostsTheSibling,
     .gesture = pressFreeze,
     .stepName = "param. change: Freeze Tambra State",
     .state = siblingState,
     .sibling = true},
    {.name = "EnvelopePresetLoad",
     .prepare = slowAmpPresetSaved,
     .gesture = doubleClickTheFirstPreset,
     .stepName = "load env. preset Slow",
     .state = ampEnvelope,
     .pageShown = kAmpPage},
    {.name = "SingleEffectPresetNameField",
     .prepare = twoEffectsDelayOpen,
     .gesture = renameTheDelaysPreset,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .state = effectsState,
     .pageShown = kEffectPage},
    {.name = "GlobalRandomSample",
     .editions = kMulti,
     .prepare = loadFirstOfSeveralTones,
     .gesture = [](CUndoGestureWindow& w) { pressGlobalButton(w, CJTV_SamplerEditor::kRandomAllTag); },
     .stepName = "global random sample"},
    {.name = "MemoryButtonInitializePad",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromMemoryButton(w, "Initialize Pad"); },
     .stepName = "Init Pad"},
    {.name = "MemoryButtonInitializePlugin",
     .prepare = loadToneOnSelectedPad,
     .gesture = [](CUndoGestureWindow& w) { chooseFromMemoryButton(w, "Initialize Plugin"); },
     .stepName = "init plugin"},
    {.name = "MemoryButtonPadPresetLoadRecordsNothing",
     .prepare = savePadPresetAndEmptyThePad,
     .gesture =
         [](CUndoGestureWindow& w) {
             w.fileDialogs.choices.push_back(padPresetFile(w));
             chooseFromMemoryButton(w, "Load Pad Preset...");
         }},
    {.name = "MemoryButtonBankLoadRecordsNothing",
     .editions = kMulti,
     .prepare = saveBankAndEmptyThePad,
     .gesture =
         [](CUndoGestureWindow& w) {
             w.fileDialogs.choices.push_back(bankFile(w));
             chooseFromMemoryButton(w, "Load Bank...");
         }},
    {.name = "GatePresetDefaultSettingsRecordsNothing",
     .prepare = saveGatePresetAndEditThePattern,
     .gesture = [](CUndoGestureWindow& w) { chooseFromPatternBarMenu(w, arpGatePage(w)->getTGNameBar(), "Default Settings"); }},
    {.name = "ArpPresetDefaultSettingsRecordsNothing",
     .prepare = saveArpPresetAndEditThePattern,
     .gesture = [](CUndoGestureWindow& w) { chooseFromPatternBarMenu(w, arpGatePage(w)->getArpNameBar(), "Default Settings"); }},
    {.name = "TileNextSampleRecordsNothing",
     .editions = kMulti,
     .prepare = loadFirstOfTwoTones, .gesture = pressTheTilesNextSample},
    {.name = "VoiceLimitRecordsNothing",
     .gesture = [](CUndoGestureWindow& w) { chooseFromTileControl(w, &CDrumPad::Children::voiceLimit, "max 1"); },
     .state = selectedVoiceLimit},
    {.name = "PitchBendRecordsNothing",
     .prepare = [](CUndoGestureWindow& w) { w.showPage(kMidiPage); },
     .gesture = turnPitchBend,
     .state = padParameters,
     .springsBack = true},
    {.name = "ChordPresetLoadRecordsNothing", .prepare = showMidiPageWithAChordPreset, .gesture = wheelOverChordBar},
    {.name = "ChordPresetNameField",
     .prepare = showMidiPageWithAChordPreset,
     .gesture = renameChordPreset,
     .stepName = "param. change: ",
     .namePrefixOnly = true,
     .pageShown = kMidiPage},
};

class UndoGestures : public testing::TestWithParam<std::tuple<GestureRow, Nubra::Edition>> {};

TEST_P(UndoGestures, UndoGivesTheStateBeforeAndRedoTheStateAfterInOneStep) {
    const GestureRow& row = std::get<0>(GetParam());
    const Nubra::Edition edition = std::get<1>(GetParam());
    if ((row.editions & (edition == Nubra::Edition::multiOutput ? kMulti : kSingle)) == 0)
        GTEST_SKIP() << "this edition has no such edit";
    CUndoGestureWindow w(edition);
    std::optional<SiblingInstalled> sibling;
    if (row.sibling) {
        sibling.emplace();
        ASSERT_TRUE(sibling->registered);
    }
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
    ASSERT_TRUE(row.springsBack || after != before) << "the gesture changed nothing";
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
    EXPECT_TRUE(sameState(row.appliesNothing ? after : before, state())) << "after undo";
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

// A dropped chain preset file that holds no chain is refused with a message, and changes nothing.
TEST(ChainPresetDrop, AFileWithoutAChainIsRefusedAloud) {
    CUndoGestureWindow w(Nubra::Edition::multiOutput);
    ASSERT_TRUE(w.open());
    twoEffectsDelayOpen(w);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string path = w.fixture.machine.temp / "Broken.corvaneFX";
    std::ofstream(path) << "no chain here";
    const int32_t steps = w.history().getStepCount();
    const std::string before = effectsState(w);
    w.showPage(kFilterPage);
    w.boxes.texts.clear();
    EXPECT_TRUE(w.drop({path}, w.inView(w.pageBar->getPageView(kFilterPage), 200, 100)));
    EXPECT_EQ(w.shownPage(), kEffectPage);
    ASSERT_EQ(w.boxes.texts.size(), 1u);
    EXPECT_NE(w.boxes.texts.front().find("Broken.corvaneFX"), std::string::npos) << w.boxes.texts.front();
    EXPECT_TRUE(sameState(before, effectsState(w)));
    EXPECT_EQ(w.history().getStepCount(), steps);
}

// Switching on a matrix row whose source follows an automation parameter returns that parameter
// to its default, as the user's own gesture on it.
class MatrixAutomationSource : public testing::TestWithParam<Nubra::Edition> {};

TEST_P(MatrixAutomationSource, SwitchingTheRowOnReturnsItsParameterToTheDefault) {
    CUndoGestureWindow w(GetParam());
    ASSERT_TRUE(w.open());
    showModulationPage(w);
    CModHandler* handler = matrix(w);
    Nubra::ParameterProperty* automation = nullptr;
    int32_t source = -1;
    for (int32_t i = 0; i < handler->getNumSources() && automation == nullptr; ++i)
        if (auto* follower = dynamic_cast<IModParameterSource*>(handler->getSource(i));
            follower != nullptr && std::string(handler->getSource(i)->getId()).find("Aut") != std::string::npos) {
            automation = follower->getSourceParameter();
            source = i;
        }
    ASSERT_NE(automation, nullptr) << "the matrix offers no automation source";
    handler->setSlotSource(0, source);
    handler->setSlotEnabled(0, false, nullptr);
    automation->setValue(automation->getMax());
    ASSERT_NE(automation->getValue(), automation->getDefault());
    matrixList(w)->recalculateLayout(true);
    w.settle();

    switchFirstSlot(w);
    EXPECT_TRUE(handler->isSlotEnabled(0));
    EXPECT_FLOAT_EQ(automation->getValue(), automation->getDefault());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MatrixAutomationSource,
                         testing::Values(Nubra::Edition::multiOutput, Nubra::Edition::singleOutput),
                         [](const testing::TestParamInfo<Nubra::Edition>& info) {
                             return std::string(info.param == Nubra::Edition::multiOutput ? "Multi" : "Single");
                         });

} // namespace
