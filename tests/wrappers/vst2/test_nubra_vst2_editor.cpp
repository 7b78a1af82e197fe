// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 editor as a Linux host drives it: its size before opening, its window inside the
// host's X11 window, the host's idle drawing it, keys and wheel passed on, closed and opened again.
#include "tests/wrappers/editor_window_support.h"

#include "framework/nubra/instance_factory.h"
#include "tests/support/wait_until.h"
#include "tests/wrappers/vst2/instance/test_instance.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "wrappers/vst2/nubra_vst.h"
#include "wrappers/vst2/nubra_vst2_editor.h"
#include "wrappers/vst2/vst2_main.h"

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using EditorWindowTest::CFilledEditor;
using EditorWindowTest::CHostWindow;

namespace {

CFilledEditor* g_lastEditor = nullptr;

Nubra::NubraOS* createInstanceWithEditor(Nubra::NubraCallback* callback) {
    auto* instance = static_cast<CVst2TestInstance*>(createCorvaneInstance(callback));
    g_lastEditor = new CFilledEditor(instance);
    instance->installEditor(g_lastEditor);
    return instance;
}

class VST2Editor : public ::testing::Test {
protected:
    void SetUp() override { make(&createInstanceWithEditor); }
    void TearDown() override {
        if (effect != nullptr)
            host.dispatch(effect, effClose);
        Nubra::registerInstanceCreator(&createCorvaneInstance);
    }
    void make(Nubra::InstanceCreator creator) {
        Nubra::setEdition(Nubra::Edition::multiOutput);
        Nubra::registerInstanceCreator(creator);
        effect = vst2PluginMain(&CVst2TestHost::callback, Nubra::Edition::multiOutput, creator);
        ASSERT_NE(effect, nullptr);
        editor = g_lastEditor;
    }
    ERect* rect() {
        ERect* rect = nullptr;
        EXPECT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
        return rect;
    }
    // The host's idle, as hosts call it from their user-interface loop: so many times, or until
    // the condition holds (false at the generous deadline).
    void idle(int times) {
        for (int i = 0; i < times; ++i)
            host.dispatch(effect, effEditIdle);
    }
    template <class Condition> bool idleUntil(Condition&& done) {
        return testing_support::waitUntil([&] {
            host.dispatch(effect, effEditIdle);
            return done();
        });
    }

    CVst2TestHost host;
    AEffect* effect = nullptr;
    CFilledEditor* editor = nullptr;
};

TEST_F(VST2Editor, AnInstanceWithAnEditorReportsOneWithItsScaledSize) {
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);
    ERect* size = rect();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->top, 0);
    EXPECT_EQ(size->left, 0);
    EXPECT_EQ(size->bottom, EditorWindowTest::kEditorHeight);
    EXPECT_EQ(size->right, EditorWindowTest::kEditorWidth);
    editor->setScaleFactor(1.5);
    size = rect();
    EXPECT_EQ(size->bottom, EditorWindowTest::kEditorHeight * 3 / 2);
    EXPECT_EQ(size->right, EditorWindowTest::kEditorWidth * 3 / 2);
}

TEST_F(VST2Editor, WithoutAWindowNothingOpensAndClosingIsHarmless) {
    EXPECT_EQ(host.dispatch(effect, effEditOpen, 0, 0, nullptr), 0);
    EXPECT_FALSE(editor->isOpen());
    host.dispatch(effect, effEditClose);
    host.dispatch(effect, effEditIdle);
    EXPECT_EQ(host.dispatch(effect, effEditKeyDown, 'a'), 0);
    EXPECT_FALSE(editor->isOpen());
}

// The modifiers of a key come as a float; a host may send any number there, which then carries
// no modifier rather than a byte out of a number no byte holds.
TEST_F(VST2Editor, TakesAKeyWhateverModifierNumberTheHostSends) {
    for (const float modifiers : {-1.0f, 256.0f, 1e30f, -INFINITY, std::nanf("")}) {
        EXPECT_EQ(host.dispatch(effect, effEditKeyDown, 'a', 0, nullptr, modifiers), 0) << modifiers;
        EXPECT_EQ(host.dispatch(effect, effEditKeyUp, 'a', 0, nullptr, modifiers), 0) << modifiers;
    }
}

TEST(VST2EditorAbsent, AnInstanceWithoutEditorReportsNone) {
    CVst2TestHost host;
    Nubra::registerInstanceCreator(&createCorvaneInstance);
    AEffect* effect = vst2PluginMain(&CVst2TestHost::callback, Nubra::Edition::multiOutput, &createCorvaneInstance);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    EXPECT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(host.dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(1))), 0);
    host.dispatch(effect, effClose);
}

class VST2EditorWindow : public VST2Editor {
protected:
    void SetUp() override {
        VST2Editor::SetUp();
        if (!window.valid())
            GTEST_SKIP()
                << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    }
    testing_support::CDisplayLock displayLock;
    CHostWindow window;
};

TEST_F(VST2EditorWindow, OpensInTheHostsWindowDrawsOnIdleAndClosesTwentyTimes) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        rect();
        ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
        EXPECT_TRUE(editor->isOpen());
        const std::vector<Window> children = window.children();
        ASSERT_EQ(children.size(), 1u);
        const XWindowAttributes a = window.attributes(children[0]);
        EXPECT_EQ(a.width, EditorWindowTest::kEditorWidth);
        EXPECT_EQ(a.height, EditorWindowTest::kEditorHeight);
        if (round == 0 || round == 19) {
            EXPECT_TRUE(idleUntil([&] {
                return window.countEditorPixels(children[0]) >
                       long(EditorWindowTest::kEditorWidth) * EditorWindowTest::kEditorHeight / 2;
            }));
        }
        host.dispatch(effect, effEditClose);
        EXPECT_FALSE(editor->isOpen());
        EXPECT_TRUE(window.children().empty());
    }
    EXPECT_EQ(editor->viewsCreated, 20);
}

// A host sizes its frame from the reported size, before opening and at any time after: it is the
// size of the window shown, also when a GUI scale was chosen while the window was open.
TEST_F(VST2EditorWindow, TheReportedSizeIsTheSizeOfTheWindowShown) {
    const ERect closed = *rect();
    EXPECT_EQ(closed.right - closed.left, EditorWindowTest::kEditorWidth);
    EXPECT_EQ(closed.bottom - closed.top, EditorWindowTest::kEditorHeight);
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    const std::vector<Window> children = window.children();
    ASSERT_EQ(children.size(), 1u);
    auto expectWindowSize = [&](const char* when) {
        const XWindowAttributes a = window.attributes(children[0]);
        const ERect* size = rect();
        EXPECT_EQ(size->right - size->left, a.width) << when;
        EXPECT_EQ(size->bottom - size->top, a.height) << when;
        EXPECT_EQ(a.width, EditorWindowTest::kEditorWidth) << when;
        EXPECT_EQ(a.height, EditorWindowTest::kEditorHeight) << when;
    };
    expectWindowSize("after opening");
    editor->setScaleFactor(1.5);
    expectWindowSize("after a scale chosen while open");
    idle(10);
    expectWindowSize("after the idle");
    host.dispatch(effect, effEditClose);
    EXPECT_EQ(rect()->bottom, EditorWindowTest::kEditorHeight * 3 / 2) << "the next window takes the scale";
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    const XWindowAttributes reopened = window.attributes(window.children().at(0));
    EXPECT_EQ(reopened.height, EditorWindowTest::kEditorHeight * 3 / 2);
    EXPECT_EQ(rect()->bottom, reopened.height);
}

// A host frames the editor in a window of its own; one that can resize it is asked, once the editor
// is open, for exactly the size of the window the editor shows. One that cannot is not asked.
TEST_F(VST2EditorWindow, AHostThatCanSizeItsWindowIsAskedForTheEditorsSize) {
    struct Case {
        const char* what;
        bool hostSizes;
    };
    for (const Case& c : {Case{"a host that sizes its window", true}, Case{"a host that cannot", false}}) {
        SCOPED_TRACE(c.what);
        host.canDos = c.hostSizes ? std::vector<std::string>{"sizeWindow"} : std::vector<std::string>{};
        host.windowSizes.clear();
        ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
        const XWindowAttributes a = window.attributes(window.children().at(0));
        if (c.hostSizes) {
            EXPECT_EQ(host.windowSizes, (std::vector<std::pair<int32_t, int32_t>>{{a.width, a.height}}));
        }
        else
            EXPECT_TRUE(host.windowSizes.empty());
        EXPECT_EQ(a.width, EditorWindowTest::kEditorWidth);
        EXPECT_EQ(a.height, EditorWindowTest::kEditorHeight);
        host.dispatch(effect, effEditClose);
    }
}

TEST_F(VST2EditorWindow, AWindowThatCannotBeMadeIsAFailureForTheHost) {
    EXPECT_EQ(host.dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x7ffffff0))), 0);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(VST2EditorWindow, TheEffectClosedWithItsEditorOpenLeavesNoWindow) {
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    host.dispatch(effect, effClose);
    effect = nullptr;
    EXPECT_TRUE(window.children().empty());
}

// A host tearing down at a crash or a forced close may destroy its window before it closes the
// editor: the requests the editor sends then fail, and none of their errors may end the host
// (Xlib's default handler exits) or reach the host's own handler; the handler in place before is
// in place after.
TEST_F(VST2EditorWindow, AHostWindowDestroyedBeforeTheEditorClosesEndsNothing) {
    ASSERT_NO_FATAL_FAILURE(EditorWindowTest::closeEachAfterItsWindowWentFirst({
        [&](void* hostWindow) { ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, hostWindow), 1); },
        [&](const std::function<bool()>& done) { return idleUntil(done); },
        [&](int times) { idle(times); },
        [&] { host.dispatch(effect, effEditClose); },
        [&] { return editor->isOpen(); },
    }));
    // The editor opens again in a new window.
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    EXPECT_EQ(window.children().size(), 1u);
    host.dispatch(effect, effEditClose);
}

} // namespace

namespace {

// A host may call from inside its own bookkeeping with its locks held: from inside its calls the
// effect reports nothing (no automation, display update or IO change). A chunk it loads is its own
// change and is not reported at the next idle either: hosts take a display update for an edit of
// their project and would mark a project they have just loaded modified.
struct HostCallCase {
    const char* name;
    void (*call)(CVst2TestHost& host, AEffect* effect, const std::vector<uint8_t>& other);
    int displayUpdates;
};

void PrintTo(const HostCallCase& c, std::ostream* out) {
    *out << c.name;
}

const HostCallCase kHostCallCases[] = {
    {"ProgramChunkLoaded",
     [](CVst2TestHost& host, AEffect* effect, const std::vector<uint8_t>& other) {
         host.setChunk(effect, other, true);
     },
     0},
    {"BankChunkLoaded",
     [](CVst2TestHost& host, AEffect* effect, const std::vector<uint8_t>& other) { host.setChunk(effect, other); }, 0},
    {"ProgramSet",
     [](CVst2TestHost& host, AEffect* effect, const std::vector<uint8_t>&) {
         host.dispatch(effect, effSetProgram, 0, 0);
     },
     0},
    {"ParameterSet",
     [](CVst2TestHost& host, AEffect* effect, const std::vector<uint8_t>&) {
         host.setParameter(effect, CVst2TestInstance::kPan, 0.2f);
     },
     0},
};

class VST2HostCalls : public VST2EditorWindow, public ::testing::WithParamInterface<HostCallCase> {};

TEST_P(VST2HostCalls, NothingIsReportedFromInsideTheHostsCallAndItsChangesAtTheNextIdle) {
    host.setParameter(effect, CVst2TestInstance::kGain, 0.9f);
    host.setParameter(effect, CVst2TestInstance::kPan, 0.9f);
    const std::vector<uint8_t> other = host.chunk(effect);
    host.setParameter(effect, CVst2TestInstance::kGain, 0.1f);
    host.setParameter(effect, CVst2TestInstance::kPan, 0.1f);
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    idle(3);
    host.opcodesFromInside.clear();
    const int32_t updates = host.count(audioMasterUpdateDisplay);

    GetParam().call(host, effect, other);
    EXPECT_TRUE(host.opcodesFromInside.empty()) << ::testing::PrintToString(host.opcodesFromInside);
    idle(3);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), updates + GetParam().displayUpdates);
    EXPECT_TRUE(host.opcodesFromInside.empty());
    host.dispatch(effect, effEditClose);
}

INSTANTIATE_TEST_SUITE_P(HostCalls, VST2HostCalls, ::testing::ValuesIn(kHostCallCases),
                         [](const ::testing::TestParamInfo<HostCallCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
