// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's own editor behind the VST3 wrapper, opened by a host's view in a window of its
// own and stepped by the host's run loop, headless: every kind of edit a user makes there changes
// what a save writes, and the host must hear that its project changed (setDirty), once per burst,
// at the next idle and never from inside one of its calls; an idle with nothing changed tells it
// nothing at all.
#include "editor/displays/drum_pad.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/bank_name_field.h"
#include "editor/main/corvane_instance.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/pages/fx_page.h"
#include "editor/pages/page_button_bar.h"
#include "editor/undo/undo_button.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/anim_knob.h"
#include "gui/views/frame.h"
#include "gui/window/drag_container.h"
#include "instrument/preferences/global_preferences.h"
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
    // A system drag of one file that enters the window, moves to the point and drops there.
    bool dropOnFrame(const std::string& path, const CPoint& at) {
        CDropData data;
        data.hasFiles = true;
        data.files = {path};
        auto* drag = new CDragContainer(&data);
        frame->onDragEnter(drag, at);
        frame->onDragMove(drag, at);
        const bool taken = frame->onDrop(drag, at);
        drag->release();
        return taken;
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
    // What the test makes the user do, and what the host must hear of it.
    void makeEdit(const EditCase& edit) {
        if (edit.before != nullptr) {
            const long untold = projectChanges();
            edit.before(*this);
            settle();
            ASSERT_EQ(projectChanges(), untold + 1) << "what the edit works on was made in the editor too";
        }
        const long told = projectChanges();
        const std::vector<uint8_t> before = instance()->copyState();
        edit.edit(*this);
        EXPECT_NE(instance()->copyState(), before) << "the edit changes what a save writes";
        EXPECT_EQ(projectChanges(), told) << "not from inside the gesture";
        settle(1);
        EXPECT_EQ(projectChanges(), told + 1);
        settle();
        EXPECT_EQ(projectChanges(), told + 1) << "once for the burst";
    }

    EditorTest::TemporaryMachine machine;
    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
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
    {"EffectPutIntoASlot",
     [](CEditorUser& t) {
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
     }},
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
