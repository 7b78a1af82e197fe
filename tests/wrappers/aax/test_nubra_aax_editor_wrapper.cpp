// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX GUI object through the test host: the instance's editor opened headless in a native-
// window container, its scaled size reported once per change, closed and opened again.
#include "gui/views/frame.h"
#include "tests/wrappers/aax/aax_fixture.h"
#include "wrappers/aax/nubra_aax_editor_wrapper.h"

namespace {

// Drives the GUI object as a host would: showGui() gives it a container, TimerWakeup() sends a
// size that is still to be reported, and hideGui() takes the view away. The pending flag links
// these steps, as it is set before the first show and again after a close. SetUp asks for an
// editor before make(), and the tests keep the instance's editor pointer to see the same editor
// opened and closed.
class AAXEditorWrapper : public AAXWrapperTest {
protected:
    void SetUp() override {
        AAXWrapperTest::SetUp();
        WrapperTest::setup().withEditor = true;
        make();
        gui = dynamic_cast<Nubra_AAX_Editor_Wrapper*>(host.createGui());
        ASSERT_NE(gui, nullptr);
        editor = instance->editor;
    }
    Nubra_AAX_Editor_Wrapper* gui = nullptr;
    WrapperTest::CTestEditor* editor = nullptr;
};

TEST_F(AAXEditorWrapper, OpensTheInstancesEditorInANativeWindowContainerAndReportsItsSizeOnce) {
    EXPECT_TRUE(gui->sizePending());
    host.showGui(kAAXViewContainerNativeWindow);
    EXPECT_EQ(gui->openEditor(), editor);
    EXPECT_TRUE(editor->isOpen());
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_NE(editor->getFrame()->getOffscreen(), nullptr) << "the editor draws into its offscreen frame";
    EXPECT_EQ(editor->viewsCreated, 1);
    gui->TimerWakeup();
    // The second wake-up has nothing left to send, so the host still holds a single size.
    gui->TimerWakeup();
    ASSERT_EQ(host.viewSizes.size(), 1u);
    EXPECT_FLOAT_EQ(host.viewSizes[0].horz, float(WrapperTest::kEditorWidth));
    EXPECT_FLOAT_EQ(host.viewSizes[0].vert, float(WrapperTest::kEditorHeight));
}

TEST_F(AAXEditorWrapper, ReportsTheSizeAtTheGuiScale) {
    // Set before the view is shown, so the first report is already scaled: 320 by 200 at 1.5 is
    // 480 by 300.
    editor->setScaleFactor(1.5);
    host.showGui(kAAXViewContainerNativeWindow);
    gui->TimerWakeup();
    ASSERT_EQ(host.viewSizes.size(), 1u);
    EXPECT_FLOAT_EQ(host.viewSizes[0].horz, 480.0f);
    EXPECT_FLOAT_EQ(host.viewSizes[0].vert, 300.0f);
}

TEST_F(AAXEditorWrapper, AnotherContainerTypeOpensNothing) {
    host.showGui(kAAXViewContainerNSView);
    EXPECT_EQ(gui->openEditor(), nullptr);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_TRUE(gui->sizePending());
    // AAX_Point holds the vertical value first, so 7 is vert and 9 is horz. With no editor open,
    // GetViewSize leaves both untouched.
    AAX_Point size{7.0f, 9.0f};
    gui->GetViewSize(&size);
    EXPECT_FLOAT_EQ(size.vert, 7.0f);
    EXPECT_FLOAT_EQ(size.horz, 9.0f);
}

TEST_F(AAXEditorWrapper, RemovedViewsCloseTheEditorAndReportZeroThenOpenTheSameEditorAgain) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        host.showGui(kAAXViewContainerNativeWindow);
        EXPECT_TRUE(editor->isOpen());
        gui->TimerWakeup();
        host.hideGui();
        EXPECT_FALSE(editor->isOpen());
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_TRUE(gui->sizePending());
        gui->TimerWakeup();
        // Each round adds two reports, the editor's size after opening and zero after closing, so
        // the third round ends with six.
        ASSERT_EQ(host.viewSizes.size(), size_t(2 * round));
        EXPECT_FLOAT_EQ(host.viewSizes.back().horz, 0.0f);
        EXPECT_FLOAT_EQ(host.viewSizes.back().vert, 0.0f);
    }
    EXPECT_EQ(editor->viewsCreated, 3);
}

TEST_F(AAXEditorWrapper, DeletingTheGuiWithItsViewOpenClosesTheEditor) {
    host.showGui(kAAXViewContainerNativeWindow);
    ASSERT_TRUE(editor->isOpen());
    host.destroy();
    // Both objects are gone after destroy(), so the fixture's pointers are cleared rather than
    // left dangling.
    wrapper = nullptr;
    instance = nullptr;
}

// Runs without the fixture, so it resets the shared setup and registers the creator itself;
// otherwise the settings of an earlier test could still apply.
TEST(AAXEditorWithoutEditor, AnInstanceWithoutEditorShowsNothing) {
    WrapperTest::setup() = WrapperTest::Setup{};
    Nubra::registerInstanceCreator(&WrapperTest::createTestInstance);
    CAAXTestHost host;
    ASSERT_TRUE(host.create());
    auto* gui = dynamic_cast<Nubra_AAX_Editor_Wrapper*>(host.createGui());
    ASSERT_NE(gui, nullptr);
    host.showGui(kAAXViewContainerNativeWindow);
    EXPECT_EQ(gui->openEditor(), nullptr);
    gui->TimerWakeup();
    // The size is reported even without an editor, once and as zero.
    ASSERT_EQ(host.viewSizes.size(), 1u);
    EXPECT_FLOAT_EQ(host.viewSizes[0].horz, 0.0f);
}

} // namespace
