// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes and file dialogs asked for synchronously while an editor's window is shown in a host:
// they are waited for in the editor windows' own loop, as a system dialog would be.
// GoogleTest goes before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "framework/nubra/timer_service.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box_presenter.h"
#include "gui/views/message_box_view.h"
#include "gui/window/x11_frame.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/gui/x11_display_lock.h"

#include <X11/Xlib.h>

namespace {

using namespace Tovik;
using testing_support::click;

TEST(ModalWait, ASynchronousFileRunWaitsForTheDrawnChoosersAnswer) {
    FileDialogAnswerCallback pending;
    setFileDialogPresenter([&](const FileDialogRequest&, FileDialogAnswerCallback answer) {
        pending = std::move(answer);
        return true;
    });
    int loops = 0;
    setModalWaiter([&](const std::function<bool()>& done) {
        while (!done()) {
            if (++loops == 3 && pending) // the user picks a file on the third turn of the loop
                pending({FileDialogAnswer::kConfirmed, "/samples/kick.wav", ""});
            if (loops > 100)
                return true;
        }
        return true;
    });
    CFileSelector selector(nullptr);
    selector.addFileType(CFileType("Wave", "wav", "WAV"));
    EXPECT_EQ(selector.run(1), 1);
    EXPECT_EQ(selector.getSelectedFiles(), (std::vector<std::string>{"/samples/kick.wav"}));
    EXPECT_EQ(loops, 3);
    setModalWaiter({});
    setFileDialogPresenter({});
}

TEST(ModalWait, AWindowThatClosesWhileWaitingFailsTheRun) {
    setFileDialogPresenter([](const FileDialogRequest&, FileDialogAnswerCallback) { return true; });
    setModalWaiter([](const std::function<bool()>&) { return false; }); // no window left
    CFileSelector selector(nullptr);
    EXPECT_EQ(selector.run(2), 0);
    EXPECT_FALSE(selector.getLastError().empty());
    setModalWaiter({});
    setFileDialogPresenter({});
}

struct ModalWaitX11 : ::testing::Test {
    void SetUp() override {
        host = CFrameX11::openDisplay();
        if (!host)
            GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
        top = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 640, 480, 0, 0, 0);
        XMapWindow(host, top);
        XSync(host, False);
        CFrame::useNativeWindows();
    }
    void TearDown() override {
        CFrame::setPlatformFrameFactory(nullptr);
        if (host) {
            XDestroyWindow(host, top);
            XCloseDisplay(host);
        }
    }
    void* parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(top)); }

    testing_support::CDisplayLock displayLock;
    Display* host = nullptr;
    Window top = 0;
    testing_support::CRecordingHost recording;
    testing_support::CTestPlugin plugin{&recording};
};

// A timer of the editors' loop that presses the first button of the box a frame shows.
struct CBoxPresser {
    static void pressFirstButton(void* context, int32_t timerId) {
        auto* self = static_cast<CBoxPresser*>(context);
        CMessageBoxView* box = CMessageBoxPresenter::shownBox(self->frame);
        if (box == nullptr)
            return;
        const CRect& button = box->getButtonRect(0);
        click(box, CPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2), kLButton, kLButton);
        ++self->presses;
        Nubra::CTimerService::shared().killTimer(timerId);
    }
    CFrame* frame = nullptr;
    int presses = 0;
};

TEST_F(ModalWaitX11, AQuestionAskedSynchronouslyIsDrawnAndWaitedForInTheWindowsLoop) {
    testing_support::CTestEditor editor(&plugin, 400, 300);
    ASSERT_TRUE(editor.open(parent()));
    ASSERT_TRUE(editor.hasPlatformWindow());
    EXPECT_TRUE(canWaitModally());
    CBoxPresser presser;
    presser.frame = editor.getFrame();
    Nubra::CTimerService::shared().setTimer(20, &CBoxPresser::pressFirstButton, &presser);
    // Yes is the first button.
    EXPECT_TRUE(showMessageBox(editor.getFrame(), kMessageKindYesNo, "Question", "%s", "Overwrite the bank?"));
    EXPECT_EQ(presser.presses, 1);
    editor.close();
    EXPECT_FALSE(canWaitModally());
}

} // namespace
