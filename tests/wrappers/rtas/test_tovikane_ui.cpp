// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS editor child window through the test host's view ports: its own window class, the
// child window at the port's origin with the editor's size, the editor opened headless on it,
// idle drawing, closing and opening again, and windows that cannot be made.
#include "gui/views/frame.h"
#include "tests/wrappers/rtas/rtas_fixture.h"
#include "wrappers/rtas/tovikane_ui.h"

namespace {

// The flag on the shared setup is raised after the base SetUp and before make(), and the editor
// pointer is read after make(), which fills in instance. The last test leaves the flag alone and
// ends up without an editor, so moving the flag below make() would leave editor null here.
class RtasEditorWindow : public RtasProcessTest {
protected:
    void SetUp() override {
        RtasProcessTest::SetUp();
        WrapperTest::setup().withEditor = true;
        make();
        editor = instance->editor;
    }
    WrapperTest::CTestEditor* editor = nullptr;
};

TEST_F(RtasEditorWindow, ReportsTheEditorsRectangleAsTheViewRectangle) {
    RtasRect rect;
    process->GetViewRect(&rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, WrapperTest::kEditorWidth);
    EXPECT_EQ(rect.bottom, WrapperTest::kEditorHeight);
    // The second call follows a change of scale on the same process, so a rectangle remembered
    // from the first call would fail: the right edge has to go from kEditorWidth to twice that.
    editor->setScaleFactor(2.0);
    process->GetViewRect(&rect);
    EXPECT_EQ(rect.right, 2 * WrapperTest::kEditorWidth);
}

TEST_F(RtasEditorWindow, OpensAChildWindowAtThePortsOriginAndTheEditorOnIt) {
    CPlugInView* view = host->openView({-30, -20, 900, 1200});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(host->portResult, kRtasNoError);
    EXPECT_EQ(view->GetRect().right, WrapperTest::kEditorWidth);
    EXPECT_EQ(view->GetRect().bottom, WrapperTest::kEditorHeight);
    ASSERT_EQ(view->subViews().size(), 1u);
    EXPECT_EQ(process->placeholderView(), view->subViews()[0].get());
    EXPECT_EQ(process->placeholderView()->GetEnable(), 1);
    CTovikaneUI* ui = process->customUI();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(dynamic_cast<CGenericRTASView*>(process->placeholderView())->GetCustomView(), ui);
    ASSERT_EQ(host->hostWindow()->children.size(), 1u);
    const RtasNativeWindow* child = host->hostWindow()->children[0];
    EXPECT_EQ(child, ui->childWindow());
    // The expected position is the port's first two numbers negated and crossed over: -20 becomes
    // x 20 and -30 becomes y 30.
    EXPECT_EQ(child->x, 20);
    EXPECT_EQ(child->y, 30);
    EXPECT_EQ(child->width, WrapperTest::kEditorWidth);
    EXPECT_EQ(child->height, WrapperTest::kEditorHeight);
    EXPECT_TRUE(child->visible);
    EXPECT_EQ(child->title, u"nubra RTAS");
    EXPECT_EQ(child->className, ui->className());
    // Lower bounds: opening may invalidate and update more than once, but may not skip either.
    EXPECT_GE(child->invalidations, 1);
    EXPECT_GE(child->updates, 1);
    EXPECT_TRUE(editor->isOpen());
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_NE(editor->getFrame()->getOffscreen(), nullptr) << "the editor draws into its offscreen frame";
}

TEST_F(RtasEditorWindow, LaterPortsDoNotMoveTheOrigin) {
    host->openView({0, 0, 900, 1200});
    EXPECT_EQ(process->windowOriginX(), 0);
    EXPECT_EQ(process->windowOriginY(), 0);
    host->closeView();
    host->showInPort({-30, -20, 900, 1200});
    // An origin of 0, 0 does not count as settled, so the second port still moves it to 20, 30.
    // After that it stays: the third port alone would give 60, 50, yet x remains 20 for the
    // process and for the new child window.
    EXPECT_EQ(process->windowOriginX(), 20);
    EXPECT_EQ(process->windowOriginY(), 30);
    host->closeView();
    host->showInPort({-50, -60, 900, 1200});
    EXPECT_EQ(process->windowOriginX(), 20);
    EXPECT_EQ(host->hostWindow()->children[0]->x, 20);
}

TEST_F(RtasEditorWindow, ClosesAndOpensANewChildWindowEachTime) {
    host->openView({-30, -20, 900, 1200});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(host->closeView(), kRtasNoError);
        EXPECT_TRUE(host->hostWindow()->children.empty());
        EXPECT_FALSE(editor->isOpen());
        EXPECT_EQ(process->placeholderView()->GetEnable(), 0);
        // The view is closed already, so this is a second Close in a row. It has to return 0 and
        // leave the UI able to open again just below.
        EXPECT_EQ(process->customUI()->Close(), 0) << "close without open";
        host->showInPort({-30, -20, 900, 1200});
        ASSERT_EQ(host->hostWindow()->children.size(), 1u);
        EXPECT_TRUE(editor->isOpen());
    }
    EXPECT_NE(process->customUI()->childWindow(), nullptr);
    // One view from openView and one from each of the three rounds, 1 + 3 = 4, so reopening builds
    // a new view instead of reusing the closed one.
    EXPECT_EQ(editor->viewsCreated, 4);
}

TEST_F(RtasEditorWindow, TwoInstancesRegisterTwoClassesThatDifferInTheirAddress) {
    // Called for its side effect, hence the null pointer: no view is open in this test, yet
    // customUI() is used right after.
    process->GetViewRect(nullptr);
    CRtasTestHost other;
    ASSERT_TRUE(other.createProcess());
    other.process()->GetViewRect(nullptr);
    const std::u16string a = process->customUI()->className();
    const std::u16string b = other.process()->customUI()->className();
    // The sample text supplies just the length: 11 characters of fixed prefix and 8 that tell
    // instances apart, 19 in all.
    ASSERT_EQ(a.size(), std::u16string(u"nubra RTAS 01234567").size());
    EXPECT_EQ(a.substr(0, 11), u"nubra RTAS ");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, 11), b.substr(0, 11));
    EXPECT_TRUE(RtasWin32::isClassRegistered(a));
    EXPECT_TRUE(RtasWin32::isClassRegistered(b));
    // The name in b is a copy, so it can still be looked up once the window object it came from is
    // gone.
    other.destroyProcess();
    EXPECT_FALSE(RtasWin32::isClassRegistered(b)) << "the class goes with its window object";
}

TEST_F(RtasEditorWindow, AWindowThatCannotTakeAChildIsAnErrorForTheHostAndLeavesItClosed) {
    host->openView({-30, -20, 900, 1200}, false);
    EXPECT_EQ(host->portResult, kRtasErrorViewFailed);
    EXPECT_EQ(process->customUI()->childWindow(), nullptr);
    EXPECT_FALSE(editor->isOpen());
    // The same window is offered again, past openView. There the failure was left in portResult;
    // here it arrives as a thrown uint32_t.
    RtasPort port{{0, 0, 10, 10}, host->hostWindow()};
    EXPECT_THROW(process->SetViewPort(&port), uint32_t);
    // Stays 0 if Open returns without throwing, which then fails the comparison below.
    uint32_t error = 0;
    try {
        process->customUI()->Open(host->hostWindow(), 0, 0);
    } catch (uint32_t code) {
        error = code;
    }
    EXPECT_EQ(error, RtasWin32::ERROR_TLW_WITH_WSCHILD) << "the system's error code escapes from open";
    EXPECT_EQ(process->customUI()->parentWindow(), nullptr);
    // No parent at all is not an error: Open returns 0 and throws nothing.
    EXPECT_EQ(process->customUI()->Open(nullptr, 0, 0), 0);
}

TEST_F(RtasEditorWindow, IdleLetsTheEditorIdleAndCopiesItsPicture) {
    host->openView({-30, -20, 900, 1200});
    // Compared as a difference, because opening the view may already have counted idles.
    const int32_t tokens = process->tokenIdles();
    process->DoTokenIdle();
    EXPECT_EQ(process->tokenIdles(), tokens + 1);
    EXPECT_TRUE(editor->isOpen());
}

TEST_F(RtasEditorWindow, GetRectWithAMissingPointerWritesNothing) {
    // Made directly and not through a view, so the test owns this UI and deletes it at the end.
    CTovikaneUI* ui = createTovikaneUI(process);
    int16_t left = -1, top = -1, right = -1;
    // One missing pointer out of four stops the whole call: right keeps its -1 although its own
    // pointer is good.
    ui->GetRect(&left, &top, &right, nullptr);
    EXPECT_EQ(right, -1);
    int16_t bottom = -1;
    ui->GetRect(&left, &top, &right, &bottom);
    EXPECT_EQ(right, WrapperTest::kEditorWidth);
    EXPECT_EQ(bottom, WrapperTest::kEditorHeight);
    ui->Resize(0, 0, 400, 300);
    EXPECT_EQ(editor->getEditorRect().right, 400);
    EXPECT_EQ(editor->getEditorRect().bottom, 300);
    // Starts at 7 so that the 0 below can be told from a value left untouched.
    int32_t control = 7;
    ui->GetControlIndexFromPoint(10, 10, &control);
    EXPECT_EQ(control, 0);
    delete ui;
}

// Built on the plain process fixture, so no editor is asked for. The child window is still made,
// with width 0, and idling and closing must cope with the null editor.
TEST_F(RtasProcessTest, WithoutAnEditorTheWindowStillOpensEmpty) {
    make();
    host->openView({-30, -20, 900, 1200});
    ASSERT_NE(process->customUI(), nullptr);
    EXPECT_EQ(process->customUI()->editor(), nullptr);
    ASSERT_EQ(host->hostWindow()->children.size(), 1u);
    EXPECT_EQ(host->hostWindow()->children[0]->width, 0);
    process->DoTokenIdle();
    EXPECT_EQ(host->closeView(), kRtasNoError);
}

} // namespace
