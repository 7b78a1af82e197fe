// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's own editor behind the VST3 wrapper, opened by a host's view in a window of its
// own and stepped by the host's run loop, headless: every kind of edit a user makes there changes
// what a save writes, and the host must hear that its project changed (setDirty), once per burst,
// at the next idle and never from inside one of its calls; an idle with nothing changed tells it
// nothing at all.
#include "editor/browser/file_browser_menu_bar.h"
#include "editor/browser/preset_browser.h"
#include "editor/displays/drum_pad.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/bank_name_field.h"
#include "editor/main/corvane_instance.h"
#include "editor/main/global_memory_button.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/pad_ab_switch.h"
#include "editor/main/pad_color_picker.h"
#include "editor/main/pad_files.h"
#include "editor/main/pad_mute_solo.h"
#include "editor/main/prev_next_handler.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/controller_assignment_list.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/midi_page.h"
#include "editor/pages/mod_matrix_list.h"
#include "editor/pages/page_button_bar.h"
#include "editor/pages/system_page.h"
#include "editor/pages/trance_gate_display.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_button.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/parameters/pad_parameter_table.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "gui/window/drag_container.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_assignment_state.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"
#include "platform/vst3/vst3_plug_view.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst2/nubra_vst.h"
#include "wrappers/vst2/vst2_main.h"
#include "wrappers/vst3/nubra_vst3.h"
#include "wrappers/vst3/vst3_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Tovik;
using testing_support::click;

namespace {

// The headless window, as a host's embedded one: the editor takes it for a window of its own.
class CEmbeddedWindow final : public testing_support::COffscreenPlatformFrame {
public:
    using COffscreenPlatformFrame::COffscreenPlatformFrame;
    void* getPlatformWindow() const override { return const_cast<CEmbeddedWindow*>(this); }
};

CEmbeddedWindow* g_window = nullptr;

IFrame* makeEmbeddedWindow(IFrameEvents* frame, const CRect& size, void*) {
    g_window = new CEmbeddedWindow(frame, size);
    return g_window;
}

// A host's component handler with the optional second interface, that fails what comes while
// the host is inside one of its own calls.
class CDirtyRecordingHandler : public IComponentHandler, public IComponentHandler2 {
public:
    tresult queryInterface(const TUID interfaceId, void** obj) override {
        if (FUnknown::iid.matches(interfaceId) || IComponentHandler::iid.matches(interfaceId))
            *obj = static_cast<IComponentHandler*>(this);
        else if (IComponentHandler2::iid.matches(interfaceId))
            *obj = static_cast<IComponentHandler2*>(this);
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult beginEdit(ParamID) override { return note("begin"); }
    tresult performEdit(ParamID, ParamValue) override { return note("perform"); }
    tresult endEdit(ParamID) override { return note("end"); }
    tresult restartComponent(int32 flags) override { return note("restart " + std::to_string(flags)); }
    tresult setDirty(TBool state) override { return note(state ? "dirty" : "clean"); }
    tresult requestOpenEditor(FIDString) override { return note("open editor"); }
    tresult startGroupEdit() override { return note("start group"); }
    tresult finishGroupEdit() override { return note("finish group"); }

    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    std::vector<std::string> calls;

private:
    tresult note(const std::string& call) {
        calls.push_back(call);
        return kResultOk;
    }
};

class CEditorUser;

struct EditCase {
    const char* name;
    // A user's gesture (or a few) on the open editor.
    void (*edit)(CEditorUser& user);
    // Made and told to the host before the edit, when the edit needs something to work on.
    void (*before)(CEditorUser& user) = nullptr;
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

// A user at the open editor, whichever format's host shows it: the gestures and what they reach.
class CEditorUser {
public:
    virtual ~CEditorUser() = default;
    // The host's loop while the user does nothing: its idle steps the editor.
    virtual void hostIdles(int times) = 0;
    // How often the host has been told its project changed.
    virtual long projectChanges() const = 0;
    virtual Nubra::NubraOS* instance() const = 0;

    void settle(int turns = 40) {
        for (int i = 0; i < turns; ++i) {
            testing_support::CTestClock::advance(20);
            hostIdles(1);
        }
    }
    CRect frameRectOf(const CView* shown) const {
        CRect r = shown->getViewSize();
        CView::rectToAncestor(frame, shown, r);
        return r;
    }
    template <class View, class Accept> View* find(Accept accept) {
        return testing_support::findView<View>(frame, accept);
    }
    template <class View> View* find() {
        return find<View>([](View& v) { return v.isVisibleInParents(); });
    }
    CDrumPad* tile(int32_t pad) { return dynamic_cast<CDrumPad*>(editor->getDrumPadController().getPadView(pad)); }
    // A point of a pad's tile, in frame coordinates.
    CPoint onTile(int32_t pad, double x, double y) {
        CDrumPad* shown = tile(pad);
        CRect r(x, y, x + 1, y + 1);
        CView::rectToAncestor(frame, shown, r);
        r.offset(shown->getViewSize().left, shown->getViewSize().top);
        return r.getTopLeft();
    }
    bool dropOnFrame(const std::string& path, const CPoint& at) {
        return testing_support::dropFiles(frame, {path}, at);
    }
    std::string writeWav(const std::string& name) {
        const std::filesystem::path path = std::filesystem::path(machine.temp.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::vector<int16_t> frames(400);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = int16_t((i % 40) * 400 - 8000);
        PadAreaTest::writeWav(path.string(), frames);
        return path.string();
    }
    std::string fileAt(const std::string& name) const {
        return (std::filesystem::path(machine.temp.path()) / name).string();
    }
    // Chooses an entry of the memory button's menu, with the file the dialog it opens is answered with.
    void chooseFromMemoryMenu(int position, const std::string& file) {
        auto* button = find<CGlobalMemoryButton>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(g_window, nullptr);
        fileDialogs.choices.push_back(file);
        g_window->menuChoices.push_back(position);
        click(frame, frameRectOf(button).getCenter(), kLButton, kLButton);
        ASSERT_TRUE(fileDialogs.choices.empty()) << "the menu entry asked for no file";
    }
    // Clicks the page bar's buttons until the view is shown.
    template <class View> View* showPageWith() {
        auto* bar = find<CPageButtonBar>();
        if (bar == nullptr)
            return nullptr;
        const CRect r = frameRectOf(bar);
        for (int32_t page = 0; page < CPageButtonBar::kPageCount; ++page) {
            if (View* shown = find<View>())
                return shown;
            click(frame, CPoint(r.left + r.getWidth() / 8 * (page + 0.5), r.top + 23), kLButton, kLButton);
            settle(10);
        }
        return find<View>();
    }
    // A point given in the coordinates of the view's parent (where its own size is), in the frame's.
    CPoint inFrame(const CView* view, const CPoint& where) const {
        const CRect r = frameRectOf(view);
        return CPoint(r.left + where.x - view->getViewSize().left, r.top + where.y - view->getViewSize().top);
    }
    // The page bar's button of that page: its buttons side by side.
    void showPage(int32_t page) {
        auto* bar = find<CPageButtonBar>();
        ASSERT_NE(bar, nullptr);
        const CRect r = frameRectOf(bar);
        click(frame, CPoint(r.left + r.getWidth() / CPageButtonBar::kPageCount * (page + 0.5), r.top + 23), kLButton,
              kLButton);
        settle(10);
    }
    // A click on the preset bar's menu, answered with the entry of that text.
    void chooseFromPresetBar(CPresetNameBar& bar, const std::string& entry) {
        ASSERT_NE(bar.getBar(), nullptr);
        ASSERT_NE(g_window, nullptr);
        g_window->menuChoiceTexts.push_back(entry);
        click(frame, inFrame(bar.getBar(), bar.getBar()->getMenuRect().getCenter()), kLButton, kLButton);
        EXPECT_TRUE(g_window->menuChoiceTexts.empty()) << "no menu offered " << entry;
    }
    // Presses a knob and drags it up (down when negative) by dy pixels in small steps.
    void turn(const CView* knob, double dy) {
        const CPoint at = frameRectOf(knob).getCenter();
        testing_support::press(frame, at, kLButton);
        const double step = dy > 0 ? 2 : -2;
        for (double moved = step; std::fabs(moved) <= std::fabs(dy); moved += step)
            testing_support::move(frame, CPoint(at.x, at.y - moved), kLButton);
        testing_support::release(frame, CPoint(at.x, at.y - dy), kLButton);
    }
    // The instance's editor, opened by the host; false when it could not be.
    bool takeOpenEditor() {
        editor = dynamic_cast<CJTV_SamplerEditor*>(instance()->getEditor());
        frame = editor != nullptr ? editor->getFrame() : nullptr;
        return frame != nullptr;
    }
    // Makes what the gesture works on; how often the host has been told its project changed then.
    long projectChangesAfterTheSetUp(const EditCase& gesture) {
        if (gesture.before != nullptr) {
            gesture.before(*this);
            settle();
        }
        return projectChanges();
    }
    // What the test makes the user do, and what the host must hear of it.
    void makeEdit(const EditCase& edit) {
        if (edit.before != nullptr) {
            const long untold = projectChanges();
            edit.before(*this);
            settle();
            ASSERT_LE(projectChanges(), untold + 1) << "what the edit works on is told once at most";
        }
        const long told = projectChanges();
        const std::vector<uint8_t> before = instance()->copyState();
        edit.edit(*this);
        EXPECT_EQ(projectChanges(), told) << "not from inside the gesture";
        settle(1);
        EXPECT_NE(instance()->copyState(), before) << "the edit changes what a save writes";
        EXPECT_EQ(projectChanges(), told + 1);
        settle();
        EXPECT_EQ(projectChanges(), told + 1) << "once for the burst";
    }

    EditorTest::TemporaryMachine machine;
    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
    testing_support::CScriptedFileDialogs fileDialogs;
    CJTV_SamplerEditor* editor = nullptr;
    CFrame* frame = nullptr;

protected:
    // Frames made from here on show in the embedded headless window.
    void useEmbeddedWindows() {
        setTimerTickSource(&ticks);
        setSaveSamplesInProject(false);
        CFrame::setPlatformFrameFactory(&makeEmbeddedWindow);
        testing_support::CTestClock::set(5000);
    }
    void stopUsingThem() {
        CFrame::setPlatformFrameFactory(nullptr);
        g_window = nullptr;
        setTimerTickSource(defaultTimerTickSource());
    }
};

class HostedEditor : public ::testing::TestWithParam<EditCase>, public CEditorUser {
public:
    void SetUp() override {
        Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createCorvaneInstanceWithEditor);
        useEmbeddedWindows();
        plugin = new Nubra_VST3(0);
        ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
        ASSERT_EQ(plugin->setComponentHandler(&handler), kResultOk);
        view = plugin->createView("editor");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->setFrame(&loop), kResultOk);
        ASSERT_EQ(view->attached(this, kPlatformTypeX11EmbedWindowID), kResultOk);
        ASSERT_TRUE(takeOpenEditor());
        ASSERT_EQ(loop.timers.size(), 1u);
        settle();
        handler.calls.clear();
    }
    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->setFrame(nullptr);
            view->release();
        }
        if (plugin != nullptr) {
            plugin->setComponentHandler(nullptr);
            plugin->terminate();
            plugin->release();
        }
        stopUsingThem();
    }
    void hostIdles(int times) override { loop.run(times); }
    long projectChanges() const override { return handler.count("dirty"); }
    Nubra::NubraOS* instance() const override { return plugin->getInstance(); }

    CDirtyRecordingHandler handler;
    Vst3Test::CHostRunLoop loop;
    Nubra_VST3* plugin = nullptr;
    IPlugView* view = nullptr;
};

// The same editor behind the VST2 effect: the host's editor idle is its idle, and a display
// update is how this format's host hears that its project changed.
class HostedEditorVst2 : public ::testing::TestWithParam<EditCase>, public CEditorUser {
public:
    void SetUp() override {
        Nubra::setEdition(Nubra::Edition::multiOutput);
        Nubra::registerInstanceCreator(&createCorvaneInstanceWithEditor);
        effect =
            vst2PluginMain(&CVst2TestHost::callback, Nubra::Edition::multiOutput, &createCorvaneInstanceWithEditor);
        ASSERT_NE(effect, nullptr);
        useEmbeddedWindows();
        ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, this), 1);
        ASSERT_TRUE(takeOpenEditor());
        settle();
        host.opcodesFromInside.clear();
    }
    void TearDown() override {
        if (effect != nullptr) {
            host.dispatch(effect, effEditClose);
            host.dispatch(effect, effClose);
        }
        stopUsingThem();
    }
    void hostIdles(int times) override {
        for (int i = 0; i < times; ++i)
            host.dispatch(effect, effEditIdle);
    }
    long projectChanges() const override { return host.count(audioMasterUpdateDisplay); }
    Nubra::NubraOS* instance() const override {
        return dynamic_cast<NubraVST*>(static_cast<AudioEffect*>(effect->object))->getInstance();
    }

    CVst2TestHost host;
    AEffect* effect = nullptr;
};

void dropSample(CEditorUser& t) {
    ASSERT_NE(t.tile(0), nullptr);
    ASSERT_TRUE(t.dropOnFrame(t.writeWav("drops/Clap.wav"), t.onTile(0, 40, 200)));
}

std::string bankFile(CEditorUser& t) {
    return t.fileAt(std::string("Kit") + CGlobalMemoryButton::kBankExtension);
}
std::string padPresetFile(CEditorUser& t) {
    return t.fileAt(std::string("Kit Pad") + CGlobalMemoryButton::kPadPresetExtension);
}
// The instrument as it is saved as a bank file; then a sample is dropped on the first pad.
void saveBankThenDropSample(CEditorUser& t) {
    const std::vector<uint8_t> bank = t.editor->getInstrument()->copyBankFile();
    ASSERT_FALSE(bank.empty());
    std::ofstream(bankFile(t), std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    dropSample(t);
}
// The first pad as it is saved as a pad preset; then a sample is dropped on it.
void savePadPresetThenDropSample(CEditorUser& t) {
    ASSERT_EQ(t.editor->getDrumPadController().getCurrentPad(), 0);
    ASSERT_TRUE(t.editor->getUndoSession()->getPadFiles().savePadPreset(padPresetFile(t).c_str(), 0));
    dropSample(t);
}
constexpr int32_t kArpGatePage = 3;
constexpr int32_t kMidiPage = 6;
constexpr int32_t kSystemPage = 7;
// The controller list's right-click menu.
constexpr int kListImport = 0;
constexpr int kListClear = 3;
constexpr int32_t kLearntController = 7;

CMidiCCAssignmentList& assignments(CEditorUser& t) {
    return *t.editor->getInstrument()->getMidiCCAssignmentList();
}
std::string assignmentFile(CEditorUser& t) {
    return t.fileAt("Learnt.CorvaneMCA");
}
// The system page, whose controller list shows one learnt controller.
void showSystemPageWithAnAssignment(CEditorUser& t) {
    t.showPage(kSystemPage);
    ASSERT_NE(t.find<CMidi_MCA_View>(), nullptr);
    assignments(t).add(kLearntController, "kPad1LFO1Rate", 0);
    ASSERT_EQ(assignments(t).size(), 1);
    t.settle();
}
// The same with the assignment kept in a file and gone from the list.
void showSystemPageWithAnAssignmentFile(CEditorUser& t) {
    showSystemPageWithAnAssignment(t);
    ASSERT_TRUE(exportMidiCCAssignments(assignments(t), assignmentFile(t).c_str()));
    assignments(t).clear();
    t.settle();
}
void chooseFromControllerList(CEditorUser& t, int position) {
    auto* list = t.find<CMidi_MCA_View>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(g_window, nullptr);
    g_window->menuChoices.push_back(position);
    const CRect r = t.frameRectOf(list);
    click(t.frame, CPoint(r.getCenter().x, r.bottom - 20), kRButton, kRButton);
}

// The MIDI page, with a chord preset of other offsets in the content folder.
void showMidiPageWithAChordPreset(CEditorUser& t) {
    t.showPage(kMidiPage);
    auto* page = t.find<CMidiPage>();
    ASSERT_NE(page, nullptr);
    CJTV_Sampler* instrument = t.editor->getInstrument();
    const int32_t pad = t.editor->getDrumPadController().getCurrentPad();
    Nubra::ParameterProperty* offset = instrument->getPadParameter(padParameterId(pad, PadParam::kChorderOffset1));
    ASSERT_NE(offset, nullptr);
    offset->setValue(7.0f);
    ASSERT_TRUE(page->getPresetList().savePresetAs("Stack"));
    offset->setValue(2.0f);
    t.settle();
}
// The trance gate's pattern with its third step switched off by a right click.
void showArpGatePageAndEditTheGate(CEditorUser& t) {
    t.showPage(kArpGatePage);
    auto* gate = t.find<CTranceGateDisplay>();
    ASSERT_NE(gate, nullptr);
    const CRect lane = gate->getLaneRect(0);
    const CPoint step(gate->getGrid().left + 2 * (gate->getColumnWidth() + 1) + gate->getColumnWidth() / 2,
                      lane.top + lane.getHeight() / 2);
    click(t.frame, t.inFrame(gate, step), kRButton, kRButton);
}

// The memory button's menu, multi-output edition: its first entry loads a bank, its fourth a pad
// preset; neither records an undo step.
constexpr int kMemoryLoadBank = 0;
constexpr int kMemoryLoadPadPreset = 3;

// The mute button of the first tile that shows one.
void muteAPad(CEditorUser& t) {
    auto* buttons = t.find<CDrumPadMuteSolo>();
    ASSERT_NE(buttons, nullptr);
    click(t.frame, t.inFrame(buttons, buttons->getMuteRect().getCenter()), kLButton, kLButton);
}

// The system page's menu of that tag, answered with the entry.
void chooseOnSystemPage(CEditorUser& t, int32_t tag, int entry) {
    auto* page = t.find<CSystemPage>();
    ASSERT_NE(page, nullptr);
    CView* menu = page->findControl(tag);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(g_window, nullptr);
    g_window->menuChoices.push_back(entry);
    click(t.frame, t.frameRectOf(menu).getCenter(), kLButton, kLButton);
    EXPECT_TRUE(g_window->menuChoices.empty()) << "no menu opened";
}
void showSystemPage(CEditorUser& t) {
    t.showPage(kSystemPage);
    ASSERT_NE(t.find<CSystemPage>(), nullptr);
}

void dropSampleThenShowSystemPage(CEditorUser& t) {
    dropSample(t);
    showSystemPage(t);
}

// A sample dropped on the first pad from a folder that holds one more.
void dropOneOfTwoSamples(CEditorUser& t) {
    t.writeWav("drops/Kick.wav");
    dropSample(t);
}

// The modulation page, its first matrix row at half its amount.
void showTheMatrixWithAnAmount(CEditorUser& t) {
    auto* list = t.showPageWith<CModPageListView>();
    ASSERT_NE(list, nullptr);
    CModHandler* matrix = t.editor->getDrumPadController().getCurrentPadModHandler();
    ASSERT_NE(matrix, nullptr);
    matrix->setSlotStrength(0, 0.5f);
}
// The centre of a cell of a list, in the frame's coordinates.
CPoint cellCentre(CDataBrowser& list, int32_t row, int32_t column) {
    CRect cell;
    list.getCellBounds(cell, row, column);
    CPoint origin;
    list.getScrollContainer()->localToFrame(origin);
    cell.offset(origin);
    return cell.getCenter();
}

// Types a name into the field, as a double click opens it for typing.
void typeInto(CEditorUser& t, CView* field, const char* text) {
    ASSERT_NE(field, nullptr);
    click(t.frame, t.frameRectOf(field).getCenter(), kLButton | kDoubleClick, kLButton);
    testing_support::CScriptedTextEdit* typing = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(typing, nullptr);
    typing->type(text, true);
}

// The effect page, a delay chosen from the menu of the second slot.
void putADelayIntoTheSecondSlot(CEditorUser& t) {
    auto* list = t.showPageWith<CFXListView>();
    ASSERT_NE(list, nullptr);
    CFXManager* chain = list->getFXManager();
    ASSERT_NE(chain, nullptr);
    const int32_t delay = findEffectTypeIdByName("Delay");
    // The menu position of the type: its entry plus the separators before it.
    const std::vector<FXTypeListEntry>& types = chain->buildEffectTypeList();
    int position = 0;
    for (std::size_t i = 0; i < types.size() && types[i].id != delay; ++i)
        position += (i == 0 || i == 5 || i == 10 || i == 13 || i == 16) ? 2 : 1;
    ASSERT_NE(g_window, nullptr);
    g_window->menuChoices.push_back(position);
    CRect name = list->getRow(1).name;
    CView::rectToAncestor(t.frame, list, name);
    click(t.frame, name.getCenter(), kRButton);
    ASSERT_NE(chain->getSlotEffect(1), nullptr);
}

const EditCase kEdits[] = {
    {"SampleDroppedOnAPad", &dropSample},
    {"KnobTurned",
     [](CEditorUser& t) {
         auto* knob = t.find<CAnimKnob>();
         ASSERT_NE(knob, nullptr);
         const float before = knob->getValue();
         t.turn(knob, before > 0.5f ? -40 : 40);
         EXPECT_NE(knob->getValue(), before);
     }},
    {"BankRenamed",
     [](CEditorUser& t) {
         auto* field = t.find<CBankNameField>();
         ASSERT_NE(field, nullptr);
         click(t.frame, t.frameRectOf(field).getCenter(), kLButton | kDoubleClick, kLButton);
         testing_support::CScriptedTextEdit* typing = testing_support::CScriptedTextEdit::open();
         ASSERT_NE(typing, nullptr);
         typing->type("Dusty Breaks", true);
     }},
    {"EffectPutIntoASlot", &putADelayIntoTheSecondSlot},
    {"EffectSlotBypassed",
     [](CEditorUser& t) {
         auto* list = t.showPageWith<CFXListView>();
         ASSERT_NE(list, nullptr);
         CFXManager* chain = list->getFXManager();
         ASSERT_NE(chain, nullptr);
         const bool before = chain->isSlotBypassed(0);
         CRect button = list->getRow(0).bypass;
         CView::rectToAncestor(t.frame, list, button);
         click(t.frame, button.getCenter(), kLButton, kLButton);
         EXPECT_NE(chain->isSlotBypassed(0), before);
     }},
    {"AllEffectsBypassed",
     [](CEditorUser& t) {
         ASSERT_NE(t.showPageWith<CFXListView>(), nullptr);
         auto* button = t.find<CMuteAllFXControl>();
         ASSERT_NE(button, nullptr);
         CFXManager* chain = t.find<CFXListView>()->getFXManager();
         const bool before = chain->isAllBypassed();
         click(t.frame, t.frameRectOf(button).getCenter(), kLButton, kLButton);
         EXPECT_NE(chain->isAllBypassed(), before);
     }},
    {"BankLoadedFromTheMemoryMenu", [](CEditorUser& t) { t.chooseFromMemoryMenu(kMemoryLoadBank, bankFile(t)); },
     &saveBankThenDropSample},
    {"PadPresetLoadedFromTheMemoryMenu",
     [](CEditorUser& t) { t.chooseFromMemoryMenu(kMemoryLoadPadPreset, padPresetFile(t)); },
     &savePadPresetThenDropSample},
    {"ChordPresetSteppedToWithTheWheel",
     [](CEditorUser& t) {
         CPresetBrowser* bar = t.find<CMidiPage>()->getNameBar().getBar();
         ASSERT_NE(bar, nullptr);
         const CRect r = t.frameRectOf(bar);
         t.frame->onWheel(CPoint(r.left + 2, r.top + 2), -1.0f, 0);
     },
     &showMidiPageWithAChordPreset},
    {"GateDefaultSettingsChosen",
     [](CEditorUser& t) { t.chooseFromPresetBar(t.find<CArpTGPage>()->getTGNameBar(), "Default Settings"); },
     &showArpGatePageAndEditTheGate},
    {"ControllersClearedFromTheListMenu",
     [](CEditorUser& t) {
         chooseFromControllerList(t, kListClear);
         EXPECT_EQ(assignments(t).size(), 0);
     },
     &showSystemPageWithAnAssignment},
    {"ControllerRemovedWithAShiftClick",
     [](CEditorUser& t) {
         auto* list = t.find<CMidi_MCA_View>();
         ASSERT_NE(list, nullptr);
         click(t.frame, cellCentre(*list, 0, CMidiCCLinkDB::kDeleteColumn), kLButton | kShift, kLButton | kShift);
         EXPECT_EQ(assignments(t).size(), 0);
     },
     &showSystemPageWithAnAssignment},
    {"ControllersImportedFromTheListMenu",
     [](CEditorUser& t) {
         t.fileDialogs.choices.push_back(assignmentFile(t));
         chooseFromControllerList(t, kListImport);
         EXPECT_EQ(assignments(t).size(), 1);
     },
     &showSystemPageWithAnAssignmentFile},
    {"PadMutedOnItsTile", &muteAPad},
    {"MuteAndSoloClearedFromTheTileMenu",
     [](CEditorUser& t) {
         auto* buttons = t.find<CDrumPadMuteSolo>();
         ASSERT_NE(buttons, nullptr);
         ASSERT_NE(g_window, nullptr);
         g_window->menuChoices.push_back(0);
         click(t.frame, t.inFrame(buttons, buttons->getMuteRect().getCenter()), kRButton, kRButton);
         EXPECT_TRUE(g_window->menuChoices.empty()) << "no menu opened";
     },
     &muteAPad},
    {"ColourChosenOnATile",
     [](CEditorUser& t) {
         auto* picker = t.find<CDrumPadColorPicker>();
         ASSERT_NE(picker, nullptr);
         click(t.frame, t.frameRectOf(picker).getCenter(), kLButton, kLButton);
         ASSERT_TRUE(picker->isOpen());
         // The fifth row of the open list.
         const CRect open = picker->getViewSize();
         click(t.frame, t.inFrame(picker, CPoint(open.left + 5, open.top + 5 + 4 * 13 + 6)), kLButton, kLButton);
         EXPECT_FALSE(picker->isOpen());
     }},
    {"LoopFollowChosenOnTheSystemPage", [](CEditorUser& t) { chooseOnSystemPage(t, CSystemPage::kLoopFollowTag, 1); },
     &showSystemPage},
    {"MidiNoteOffsetChosenOnTheSystemPage",
     [](CEditorUser& t) { chooseOnSystemPage(t, CSystemPage::kMidiOffsetTag, 3); }, &showSystemPage},
    {"SampleSteppedWithTheTilesNextButton",
     [](CEditorUser& t) {
         auto* next = testing_support::findView<Tovik_ActionButton>(t.tile(0), [](Tovik_ActionButton& b) {
             return b.getTag() == CPrevNextHandler::kTagNext && b.isVisibleInParents();
         });
         ASSERT_NE(next, nullptr);
         click(t.frame, t.frameRectOf(next).getCenter(), kLButton, kLButton);
     },
     &dropOneOfTwoSamples},
    {"MatrixAmountResetWithTheMiddleButton",
     [](CEditorUser& t) {
         auto* list = t.find<CModPageListView>();
         ASSERT_NE(list, nullptr);
         click(t.frame, cellCentre(*list, 0, CModMatrixDB::kAmountColumn), kMButton, kMButton);
         EXPECT_EQ(t.editor->getDrumPadController().getCurrentPadModHandler()->getSlotStrength(0), 0.0f);
     },
     &showTheMatrixWithAnAmount},
    {"SamplesInProjectChosenOnTheSystemPage",
     [](CEditorUser& t) {
         chooseOnSystemPage(t, CSystemPage::kSamplesInProjectTag, 1);
         EXPECT_TRUE(getSaveSamplesInProject());
     },
     &dropSampleThenShowSystemPage},
    {"AutoPlaySwitchedInTheBrowser",
     [](CEditorUser& t) {
         auto* bar = t.find<CFileBrowserMenuBar>();
         ASSERT_NE(bar, nullptr);
         const bool before = t.editor->getDrumPadController().isAutoPlay();
         CRect button = bar->getRecord(CFileBrowserMenuBar::kAutoPlayButton).hit;
         CView::rectToAncestor(t.frame, bar, button);
         click(t.frame, button.getCenter(), kLButton, kLButton);
         EXPECT_NE(t.editor->getDrumPadController().isAutoPlay(), before);
     }},
    {"GatePresetSavedUnderANewName",
     [](CEditorUser& t) {
         t.fileDialogs.choices.push_back(t.fileAt("Stutter.CorvaneTG"));
         t.chooseFromPresetBar(t.find<CArpTGPage>()->getTGNameBar(), "Save Preset as..");
         EXPECT_TRUE(t.fileDialogs.choices.empty()) << "no file asked for";
     },
     [](CEditorUser& t) { t.showPage(kArpGatePage); }},
    {"TranceGateMovedInTheEffectList",
     [](CEditorUser& t) {
         auto* list = t.showPageWith<CFXListView>();
         ASSERT_NE(list, nullptr);
         CFXManager* chain = list->getFXManager();
         ASSERT_NE(chain, nullptr);
         const int32_t before = chain->getTranceGatePosition();
         t.frame->draw(nullptr); // drawn, so its marker is where the list shows it
         const CPoint from = t.inFrame(list, list->getTranceGateBox().getCenter());
         const CPoint to =
             t.inFrame(list, list->getRow(before + 3 < CFXListView::kSlots ? before + 3 : 0).name.getCenter());
         testing_support::press(t.frame, from, kLButton);
         testing_support::move(t.frame, CPoint(from.x, (from.y + to.y) / 2), kLButton);
         testing_support::move(t.frame, CPoint(from.x, to.y), kLButton);
         testing_support::release(t.frame, CPoint(from.x, to.y), kLButton);
         EXPECT_NE(chain->getTranceGatePosition(), before);
     }},
    {"PadRenamedOnItsTile",
     [](CEditorUser& t) {
         auto* name = testing_support::findView<Tovik_TextEdit>(t.tile(0), [](Tovik_TextEdit& field) {
             const Nubra::ParameterProperty* shown = field.getParameterProperty();
             return shown != nullptr && shown->fourCharCode == CDrumPad::kPadNameCode && field.isVisibleInParents();
         });
         ASSERT_NE(name, nullptr);
         click(t.frame, t.frameRectOf(name).getCenter(), kLButton | kDoubleClick, kLButton);
         testing_support::CScriptedTextEdit* typing = testing_support::CScriptedTextEdit::open();
         ASSERT_NE(typing, nullptr);
         typing->type("Snare Top", true);
         EXPECT_EQ(std::string(t.editor->getDrumPadController().getPadName(0)), "Snare Top");
     }},
    {"CustomsShownWithTheirSwitch",
     [](CEditorUser& t) {
         Nubra::ParameterProperty& shown = t.editor->getInstrument()->getParameters().getCustomControlsVisible();
         auto* button = t.find<CControl>(
             [&](CControl& c) { return c.getParameterProperty() == &shown && c.isVisibleInParents(); });
         ASSERT_NE(button, nullptr);
         const bool before = shown.getValueBool();
         click(t.frame, t.frameRectOf(button).getCenter(), kLButton, kLButton);
         EXPECT_NE(shown.getValueBool(), before);
     }},
    {"GateNameTyped",
     [](CEditorUser& t) {
         typeInto(t, t.find<CArpTGPage>()->getTGNameField(), "Choppy");
         EXPECT_STREQ(t.editor->getDrumPadController().getTGPresetName(0), "Choppy");
     },
     [](CEditorUser& t) { t.showPage(kArpGatePage); }},
    {"ChordNameTyped",
     [](CEditorUser& t) {
         auto* page = t.find<CMidiPage>();
         ASSERT_NE(page, nullptr);
         typeInto(t, page->getNameField(), "Minor Stack");
     },
     [](CEditorUser& t) { t.showPage(kMidiPage); }},
    {"UndoneWithTheUndoButton",
     [](CEditorUser& t) {
         auto* button = t.find<CUndoButton>();
         ASSERT_NE(button, nullptr);
         const int32_t position = t.editor->getUndoHistory()->getPosition();
         click(t.frame, t.frameRectOf(button).getCenter(), kLButton, kLButton);
         EXPECT_EQ(t.editor->getUndoHistory()->getPosition(), position - 1);
     },
     &dropSample},
};

// Gestures that only change what the editor shows: the host hears nothing of them.
const EditCase kViewOnlyGestures[] = {
    {"PageSwitched", [](CEditorUser& t) { t.showPage(kSystemPage); }},
    {"AnotherPadSelected",
     [](CEditorUser& t) {
         ASSERT_NE(t.tile(1), nullptr);
         click(t.frame, t.onTile(1, 6, 6), kLButton, kLButton);
         EXPECT_EQ(t.editor->getDrumPadController().getCurrentPad(), 1);
     }},
    {"LayerBShownOnATile",
     [](CEditorUser& t) {
         auto* layers = testing_support::findView<CDrumPadABSwitch>(
             t.tile(0), [](CDrumPadABSwitch& s) { return s.isVisibleInParents(); });
         ASSERT_NE(layers, nullptr);
         click(t.frame, t.inFrame(layers, layers->getButton(1).hit[0].getCenter()), kLButton, kLButton);
         EXPECT_EQ(layers->getSelectedLayer(), 1);
     }},
    {"AnotherEffectsEditorOpened",
     [](CEditorUser& t) {
         auto* list = t.find<CFXListView>();
         ASSERT_NE(list, nullptr);
         const int32_t before = list->getFXManager()->getCurrentEditorSlot();
         const int32_t slot = before == 0 ? 1 : 0;
         click(t.frame, t.inFrame(list, list->getRow(slot).name.getCenter()), kLButton, kLButton);
         EXPECT_EQ(list->getFXManager()->getCurrentEditorSlot(), slot);
     },
     &putADelayIntoTheSecondSlot},
    {"BrowserTabSwitched",
     [](CEditorUser& t) {
         auto* bar = t.find<CFileBrowserMenuBar>();
         ASSERT_NE(bar, nullptr);
         const int32_t tab = bar->getCurrentTab() == 0 ? 1 : 0;
         CRect button = bar->getRecord(tab).hit;
         CView::rectToAncestor(t.frame, bar, button);
         click(t.frame, button.getCenter(), kLButton, kLButton);
         EXPECT_EQ(bar->getCurrentTab(), tab);
     }},
};

} // namespace

TEST_P(HostedEditor, AnEditTellsTheHostItsProjectChangedOnceAtTheNextIdle) {
    makeEdit(GetParam());
}

TEST_P(HostedEditorVst2, AnEditTellsTheHostItsProjectChangedOnceAtTheNextIdle) {
    makeEdit(GetParam());
    EXPECT_TRUE(host.opcodesFromInside.empty()) << ::testing::PrintToString(host.opcodesFromInside);
}

INSTANTIATE_TEST_SUITE_P(Vst3, HostedEditor, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Vst2, HostedEditorVst2, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

class HostedEditorViewOnly : public HostedEditor {};
class HostedEditorVst2ViewOnly : public HostedEditorVst2 {};

TEST_P(HostedEditorViewOnly, AGestureThatOnlyChangesTheViewTellsTheHostNothing) {
    const long told = projectChangesAfterTheSetUp(GetParam());
    GetParam().edit(*this);
    settle();
    EXPECT_EQ(projectChanges(), told) << ::testing::PrintToString(handler.calls);
}

TEST_P(HostedEditorVst2ViewOnly, AGestureThatOnlyChangesTheViewTellsTheHostNothing) {
    const long told = projectChangesAfterTheSetUp(GetParam());
    GetParam().edit(*this);
    settle();
    EXPECT_EQ(projectChanges(), told);
}

INSTANTIATE_TEST_SUITE_P(Vst3, HostedEditorViewOnly, ::testing::ValuesIn(kViewOnlyGestures),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Vst2, HostedEditorVst2ViewOnly, ::testing::ValuesIn(kViewOnlyGestures),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A host that keeps the editor open and idle hears nothing from it: no restart, no parameter
// notice, no dirty mark, so it has nothing to walk its parameters for.
TEST_F(HostedEditor, AnIdleEditorCallsNothingOnTheHost) {
    settle(200);
    EXPECT_TRUE(handler.calls.empty()) << ::testing::PrintToString(handler.calls);
}

// The host's own load is no edit: the project it loads into is the host's, and no change of the
// plug-in's is left to tell it of, at the load or at any idle after it.
TEST_F(HostedEditor, TheHostsOwnLoadTellsItNothing) {
    const std::vector<uint8_t> saved = [&] {
        dropSample(*this);
        settle();
        Vst3Test::CMemoryStream stream;
        EXPECT_EQ(plugin->getState(&stream), kResultOk);
        return stream.bytes();
    }();
    dropSample(*this);
    settle();
    handler.calls.clear();
    Vst3Test::CMemoryStream stream(saved);
    ASSERT_EQ(plugin->setState(&stream), kResultOk);
    settle(100);
    EXPECT_EQ(handler.count("dirty"), 0) << ::testing::PrintToString(handler.calls);
}

// The same for this format: a project saved with edits in it and loaded again, with the editor
// open, is not left marked modified by the load.
TEST_F(HostedEditorVst2, TheHostsOwnLoadTellsItNothing) {
    dropSample(*this);
    settle();
    const std::vector<uint8_t> saved = host.chunk(effect);
    dropSample(*this);
    settle();
    const long before = projectChanges();
    host.setChunk(effect, saved);
    settle(100);
    EXPECT_EQ(projectChanges(), before);
}
