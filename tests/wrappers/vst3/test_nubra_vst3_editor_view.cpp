// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3 editor view as a Linux host drives it: the host's frame and run loop, an X11 window
// of the host's own, and the instance's editor (a small one filling its window) made visible,
// pumped from the run loop, closed and opened again.
#include "tests/wrappers/editor_window_support.h"

#include "framework/nubra/timer_service.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "gui/window/x11_option_menu.h"
#include "platform/vst3/vst3_plug_view.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/wrapper_fixture.h"
#include "wrappers/vst3/nubra_vst3.h"
#include "wrappers/vst3/nubra_vst3_editor_view.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace Steinberg;
using EditorWindowTest::CFilledEditor;
using EditorWindowTest::CHostWindow;
using Vst3Test::CHostRunLoop;

namespace {

class VST3EditorView : public Vst3Test::WrapperTest {
protected:
    void SetUp() override {
        open(Nubra::Edition::multiOutput);
        editor = new CFilledEditor(instrument);
        instrument->installEditor(editor); // the instance owns it
    }
    IPlugView* makeView() { return plugin->controller->createView("editor"); }
    Nubra_VST3* wrapper() { return dynamic_cast<Nubra_VST3*>(plugin->controller); }

    CFilledEditor* editor = nullptr;
    CHostRunLoop runLoop;
};

TEST_F(VST3EditorView, OnlyTheEditorViewNameMakesAView) {
    for (const char* name : {"Editor", "editor ", "", "view"})
        EXPECT_EQ(plugin->controller->createView(name), nullptr) << name;
    EXPECT_EQ(plugin->controller->createView(nullptr), nullptr);

    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(wrapper()->getEditorViewCount(), 1);
    view->release();
    EXPECT_EQ(wrapper()->getEditorViewCount(), 0);
}

TEST_F(VST3EditorView, AnInstanceWithoutEditorMakesNoView) {
    instrument->installEditor(nullptr);
    delete editor;
    editor = nullptr;
    EXPECT_EQ(makeView(), nullptr);
}

TEST_F(VST3EditorView, OnlyTheX11EmbeddingIsSupported) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    for (const char* type : {"HWND", "NSView", "HIView", "x11embedwindowid", ""})
        EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << type;
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    // A type it does not support opens nothing.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(1)), "HWND"), kResultFalse);
    EXPECT_FALSE(editor->isOpen());
    view->release();
}

TEST_F(VST3EditorView, ReportsTheEditorSizeAtItsGuiScaleBeforeOpening) {
    editor->setScaleFactor(2.0);
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ViewRect size{-1, -1, -1, -1};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 2 * EditorWindowTest::kEditorWidth);
    EXPECT_EQ(size.bottom, 2 * EditorWindowTest::kEditorHeight);
    EXPECT_EQ(view->canResize(), kResultFalse);
    view->release();
}

TEST_F(VST3EditorView, KeysWithoutAnOpenEditorAreNotTaken) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse);
    view->release();
}

TEST(VST3EditorKeys, HostKeysBecomeToolkitKeyRecords) {
    struct Case {
        char16 key;
        int16 keyCode;
        int16 modifiers;
        Tovik::CKeyCode expected;
    };
    const Case cases[] = {
        {u'a', 0, 0, {'a', 0, 0}},
        {0, 130, 0, {'2', 130, 0}}, // the numeric key codes give their digit
        {0, 137, 0, {'9', 137, 0}},
        {0, 5, 0, {0, 5, 0}},    // a key code below 128 without character gives none
        {u'é', 0, 0, {0, 0, 0}}, // a character of more than one byte is not passed
        {u'x', 0x1FF, 1 | 2 | 4 | 8, {'x', 0xFF, 1 | 2 | 8 | 4}},
        {u'y', 0, 4, {'y', 0, 8}}, // command
        {u'z', 0, 8, {'z', 0, 4}}, // control
    };
    for (const Case& c : cases) {
        const Tovik::CKeyCode code = Nubra_VST3_EditorView::makeKeyCode(c.key, c.keyCode, c.modifiers);
        EXPECT_EQ(code, c.expected) << int(c.key) << " " << c.keyCode << " " << c.modifiers;
    }
}

class VST3EditorWindow : public VST3EditorView {
protected:
    void SetUp() override {
        VST3EditorView::SetUp();
        if (!host.valid())
            GTEST_SKIP()
                << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    }
    testing_support::CDisplayLock displayLock;
    CHostWindow host;
};

TEST_F(VST3EditorWindow, OpensItsWindowInTheHostsWindowDrawsAndClosesTwentyTimes) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_TRUE(editor->isOpen());
        // The view lives on the host's run loop: one timer, the window's connection and its wake.
        ASSERT_EQ(runLoop.timers.size(), 1u);
        EXPECT_EQ(runLoop.periods.back(), Tovik::CTovikaneEditor::shownRunLoopPeriodMs());
        ASSERT_EQ(runLoop.handlers.size(), 2u);
        for (Linux::FileDescriptor fd : runLoop.descriptors)
            EXPECT_GE(fd, 0);

        const std::vector<Window> children = host.children();
        ASSERT_EQ(children.size(), 1u);
        const XWindowAttributes a = host.attributes(children[0]);
        EXPECT_EQ(a.width, EditorWindowTest::kEditorWidth);
        EXPECT_EQ(a.height, EditorWindowTest::kEditorHeight);
        if (round == 0 || round == 19) {
            EXPECT_TRUE(runLoop.runUntil([&] {
                return host.countEditorPixels(children[0]) >
                       long(EditorWindowTest::kEditorWidth) * EditorWindowTest::kEditorHeight / 2;
            }));
        }

        ASSERT_EQ(view->removed(), kResultOk);
        EXPECT_FALSE(editor->isOpen());
        EXPECT_TRUE(runLoop.timers.empty());
        EXPECT_TRUE(runLoop.handlers.empty());
        EXPECT_TRUE(host.children().empty());
    }
    EXPECT_EQ(editor->viewsCreated, 20);
    view->release();
}

// The host's loop steps the editor as often as it asks: seldom while the host keeps its window
// hidden, as often as before once it shows again.
TEST_F(VST3EditorWindow, TheRunLoopsTimerFollowsTheWindowHiddenAndShown) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    auto* editorView = static_cast<Nubra_VST3_EditorView*>(view);
    const auto registered = [&] { return runLoop.periods.size() == 1u ? runLoop.periods.front() : 0u; };
    const uint64 shown = Tovik::CTovikaneEditor::shownRunLoopPeriodMs();
    EXPECT_LT(shown, Tovik::CTovikaneEditor::kHiddenTimerStepMs);
    EXPECT_EQ(registered(), shown);
    EXPECT_TRUE(runLoop.runUntil([&] { return editor->getFrame()->isWindowShown(); }));
    EXPECT_EQ(registered(), shown);

    host.setMapped(false);
    EXPECT_TRUE(runLoop.runUntil([&] { return registered() == Tovik::CTovikaneEditor::kHiddenTimerStepMs; }));
    EXPECT_EQ(runLoop.timers.size(), 1u);
    EXPECT_EQ(editorView->getTimerPeriod(), Tovik::CTovikaneEditor::kHiddenTimerStepMs);

    host.setMapped(true);
    EXPECT_TRUE(runLoop.runUntil([&] { return registered() == shown; }));
    EXPECT_EQ(runLoop.timers.size(), 1u);

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(runLoop.timers.empty());
    EXPECT_EQ(editorView->getTimerPeriod(), 0u);
    view->release();
}

// A host's loop need not let a timer be unregistered from inside its own call (this one refuses):
// the view changes its timer's period from outside it, whether the change comes from the window
// shown and hidden or from a short timer started between steps and stopped inside one, and keeps
// exactly one timer registered through it all.
TEST_F(VST3EditorWindow, TheTimerChangesPeriodOnlyOutsideItsOwnCall) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    const auto registered = [&] { return runLoop.periods.size() == 1u ? runLoop.periods.front() : 0u; };
    // Turns until the one timer has the period, or a timer was left behind or refused its change.
    const auto settlesAt = [&](uint64 period) {
        return runLoop.runUntil([&] {
            return registered() == period || runLoop.timers.size() != 1u || runLoop.unregistersInOwnCall > 0;
        }) && registered() == period;
    };
    EXPECT_TRUE(runLoop.runUntil([&] { return editor->getFrame()->isWindowShown(); }));
    const uint64 idle = Tovik::CTovikaneEditor::shownRunLoopPeriodMs();
    ASSERT_GT(idle, uint64(Tovik::CTovikaneEditor::kShortestStepMs)) << "a short timer would change nothing";
    EXPECT_TRUE(settlesAt(idle));

    // A fade: started between the loop's calls, it stops itself inside a step of the timer.
    struct Fade {
        int stepsLeft = 3;
        int32_t id = 0;
        ~Fade() { Nubra::CTimerService::shared().killTimer(id); }
        static void step(void* context, int32_t id) {
            if (--static_cast<Fade*>(context)->stepsLeft == 0)
                Nubra::CTimerService::shared().killTimer(id);
        }
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Fade fade;
        fade.id = Nubra::CTimerService::shared().setTimer(Tovik::CTovikaneEditor::kShortestStepMs, &Fade::step, &fade);
        ASSERT_NE(fade.id, 0);
        ASSERT_TRUE(settlesAt(Tovik::CTovikaneEditor::kShortestStepMs));
        ASSERT_TRUE(settlesAt(idle));
        EXPECT_EQ(fade.stepsLeft, 0);

        host.setMapped(false);
        ASSERT_TRUE(settlesAt(Tovik::CTovikaneEditor::kHiddenTimerStepMs));
        host.setMapped(true);
        ASSERT_TRUE(settlesAt(idle));
    }
    EXPECT_EQ(runLoop.unregistersInOwnCall, 0);
    EXPECT_EQ(runLoop.timers.size(), 1u);
    // The view watches its window's connection and its own wake; both go with the window.
    EXPECT_EQ(runLoop.handlers.size(), 2u);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(runLoop.timers.empty());
    EXPECT_TRUE(runLoop.handlers.empty());
    view->setFrame(nullptr);
    view->release();
}

// The view cannot be resized: what it reports while open is the size of its window, whatever size
// the host offered it or GUI scale was chosen meanwhile; closed, the size the next window takes.
TEST_F(VST3EditorWindow, TheReportedSizeIsTheSizeOfTheWindowShown) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    const std::vector<Window> children = host.children();
    ASSERT_EQ(children.size(), 1u);
    auto expectWindowSize = [&](const char* when) {
        const XWindowAttributes a = host.attributes(children[0]);
        ViewRect size{-1, -1, -1, -1};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, a.width) << when;
        EXPECT_EQ(size.bottom - size.top, a.height) << when;
        EXPECT_EQ(a.width, EditorWindowTest::kEditorWidth) << when;
        EXPECT_EQ(a.height, EditorWindowTest::kEditorHeight) << when;
    };
    expectWindowSize("after opening");
    ViewRect offered{0, 0, EditorWindowTest::kEditorWidth, EditorWindowTest::kEditorHeight + 6};
    view->onSize(&offered);
    expectWindowSize("after the host's size");
    editor->setScaleFactor(2.0);
    expectWindowSize("after a scale chosen while open");
    runLoop.run(10);
    expectWindowSize("after the run loop");
    ASSERT_EQ(view->removed(), kResultOk);
    ViewRect next{};
    ASSERT_EQ(view->getSize(&next), kResultOk);
    EXPECT_EQ(next.bottom - next.top, 2 * EditorWindowTest::kEditorHeight) << "the next window takes the scale";
    view->setFrame(nullptr);
    view->release();
}

TEST_F(VST3EditorWindow, AWindowThatCannotBeMadeIsAFailureForTheHost) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    // No such window on the server: the editor would only draw in memory.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x7ffffff0)), kPlatformTypeX11EmbedWindowID),
              kResultFalse);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getFrame(), nullptr);
    view->release();
}

TEST_F(VST3EditorWindow, ATerminatedInstanceClosesTheViewItsHostStillHolds) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    plugin->component->setActive(false);
    ASSERT_EQ(plugin->component->terminate(), kResultOk); // the instance and its editor go
    editor = nullptr;
    EXPECT_TRUE(runLoop.timers.empty());
    EXPECT_TRUE(host.children().empty());
    EXPECT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    view->setFrame(nullptr);
    view->release();
}

// An editor whose window holds one option menu of five entries at its top left.
class CMenuEditor : public CFilledEditor {
public:
    using CFilledEditor::CFilledEditor;
    static inline const Tovik::CRect kMenuRect{10, 10, 110, 30};
    void createViews(Tovik::CFrame* frame) override {
        CFilledEditor::createViews(frame);
        menu = new Tovik::COptionMenu(kMenuRect, nullptr, 0);
        for (const char* entry : {"One", "Two", "Three", "Four", "Five"})
            menu->addEntry(entry);
        menu->setValue(0.0f);
        frame->addView(menu);
    }
    Tovik::COptionMenu* menu = nullptr;
};

// A clock of the host's own on its run loop, as a host's transport display is.
class CHostClock : public Linux::ITimerHandler {
public:
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void onTimer() override { ++ticks; }
    std::atomic<int> ticks{0};
};

// The override-redirect windows on the screen that were not there before: an open pop-up's.
std::vector<Window> popupWindows(Display* display, const std::vector<Window>& before) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &list, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (std::find(before.begin(), before.end(), list[i]) == before.end() &&
            XGetWindowAttributes(display, list[i], &a) && a.override_redirect && a.map_state == IsViewable)
            found.push_back(list[i]);
    }
    if (list)
        XFree(list);
    return found;
}

class VST3EditorMenu : public VST3EditorWindow {
protected:
    void SetUp() override {
        Vst3Test::WrapperTest::SetUp();
        open(Nubra::Edition::multiOutput);
        menuEditor = new CMenuEditor(instrument);
        editor = menuEditor;
        instrument->installEditor(menuEditor);
        if (!host.valid())
            GTEST_SKIP() << "no X server could be reached; editor windows are not tested";
    }
    CMenuEditor* menuEditor = nullptr;
};

// A menu of the editor opened with a click leaves the host's own loop running: the host's clock
// goes on turning while the menu is open, the menu is driven by the events that loop hands the
// editor, and the entry clicked becomes the menu's value when it closes.
TEST_F(VST3EditorMenu, AnOpenMenuLeavesTheHostsClockRunningAndItsChoiceArrives) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    CHostClock clock;
    runLoop.registerTimer(&clock, 10);
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_NE(menuEditor->menu, nullptr);
    const std::vector<Window> children = host.children();
    ASSERT_EQ(children.size(), 1u);
    ASSERT_TRUE(runLoop.runUntil([&] { return editor->getFrame()->isWindowShown(); }));

    Display* display = Tovik::CFrameX11::openDisplay();
    ASSERT_NE(display, nullptr);
    const std::vector<Window> before = popupWindows(display, {});
    constexpr int kTurnsWhileOpen = 5;
    std::atomic<int> ticksWhileOpen{-1};
    std::atomic<bool> chose{false};
    // The user: once the menu shows, watches the host's clock a while, then clicks the third
    // entry. A host whose loop stood still gets the click all the same after a long wait, so a
    // menu that holds the loop fails here instead of hanging.
    std::thread user([&] {
        std::vector<Window> shown;
        testing_support::waitUntil([&] { return !(shown = popupWindows(display, before)).empty(); });
        if (shown.empty())
            return;
        const int from = clock.ticks.load();
        testing_support::waitUntil([&] { return clock.ticks.load() >= from + kTurnsWhileOpen; });
        ticksWhileOpen = clock.ticks.load() - from;
        XWindowAttributes a{};
        XGetWindowAttributes(display, shown.front(), &a);
        const int itemY = Tovik::COptionMenuX11::kBorder + 2 * Tovik::COptionMenuX11::kItemHeight +
                          Tovik::COptionMenuX11::kItemHeight / 2;
        for (int type : {MotionNotify, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = shown.front();
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = 10;
            event.xbutton.y = itemY;
            event.xbutton.x_root = a.x + 10;
            event.xbutton.y_root = a.y + itemY;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            XSendEvent(display, shown.front(), False, type == MotionNotify ? PointerMotionMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(display);
        chose = true;
    });
    const Tovik::CRect& r = CMenuEditor::kMenuRect;
    host.click(children[0], int(r.left + 20), int(r.top + 10));
    const bool closed = runLoop.runUntil(
        [&] { return chose.load() && popupWindows(display, before).empty() && menuEditor->menu->getValue() == 2.0f; });
    user.join();
    EXPECT_TRUE(closed) << "the chosen entry never reached the menu";
    EXPECT_GE(ticksWhileOpen.load(), kTurnsWhileOpen) << "the host's clock stood still while the menu was open";
    EXPECT_EQ(menuEditor->menu->getValue(), 2.0f);
    XCloseDisplay(display);

    runLoop.unregisterTimer(&clock);
    ASSERT_EQ(view->removed(), kResultOk);
    view->release();
}

// A host tearing down at a crash or a forced close may destroy its window before it removes the
// view: the requests the editor sends then fail, and none of their errors may end the host (Xlib's
// default handler exits) or reach the host's own handler; the handler in place before is in place
// after.
TEST_F(VST3EditorWindow, AHostWindowDestroyedBeforeTheViewIsRemovedEndsNothing) {
    IPlugView* view = makeView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    ASSERT_NO_FATAL_FAILURE(EditorWindowTest::closeEachAfterItsWindowWentFirst({
        [&](void* hostWindow) { ASSERT_EQ(view->attached(hostWindow, kPlatformTypeX11EmbedWindowID), kResultOk); },
        [&](const std::function<bool()>& done) { return runLoop.runUntil(done); },
        [&](int times) { runLoop.run(times); },
        [&] { EXPECT_EQ(view->removed(), kResultOk); },
        [&] { return editor->isOpen(); },
    }));
    // The view opens again in a new window.
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(host.children().size(), 1u);
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
}

} // namespace
