// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/update_views.h"

#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/nubra/interface_notice.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/services/http_test_server.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/services/manual_session_clock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Pyxen;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::CManualClock;
using testing_support::CTestClock;
using testing_support::move;
using Tovik::CPoint;
using Tovik::CRect;

namespace {

// The update views in the single-output edition's window, over a session that asks a local
// server; the user's answers are clicks on the views.
class UpdateViewsTest : public ::testing::Test {
protected:
    // The session and the window are both ready before the views are made: the registry names the
    // local server and its port, init follows, and only then does open give the frame that
    // createUpdateNotification needs. The point (509, 858) becomes the top left corner of the info
    // icon.
    UpdateViewsTest() {
        const std::string name = "JTV Corvane";
        const std::string key = registryKeyPath(kRegistryVendor, name.c_str());
        // The test server speaks plain HTTP, which only a loopback address is asked in.
        writeRegistryString(key.c_str(), "UpdateServer", "http://127.0.0.1");
        writeRegistryString(key.c_str(), "UpdateServerPort", std::to_string(server.port()).c_str());
        writeUserRegistryString(key.c_str(), "LastUpdateCheck", "0");
        // The manual clock goes in before init, so that the session never runs on real time here.
        session.setClock(&clock);
        session.init(name.c_str(), "CORVANE", 0x010508);
        session.interfaceName = "VST3";
        editor.open(nullptr);
        frame = editor.getFrame();
        notification = createUpdateNotification(frame, CPoint(509, 858), &session);
    }
    // The threads are waited for before the window closes. A download reports to the notification,
    // and closing the editor takes the views down with their frame.
    ~UpdateViewsTest() override {
        session.waitForThreads();
        editor.close();
    }
    // The views' timer steps the session until its threads have nothing left to do; each idle
    // delivers what the download's thread reported.
    void step(int times = 6) {
        // One round is a timer call, 600 ms on the session's clock, a wait for its threads and a
        // delivery. The default of six rounds moves the clock by 3600 ms without any real waiting.
        for (int i = 0; i < times; ++i) {
            notification->onTimer(CUpdateNotification::kTimerPeriodMs);
            clock.ms += 600;
            session.waitForThreads();
            Nubra::deliverInterfaceNotices();
        }
        // The last round ended with a wait, so one more timer call lets the session act on what
        // its threads finished there. step(1) therefore calls the timer twice.
        notification->onTimer(CUpdateNotification::kTimerPeriodMs);
        Nubra::deliverInterfaceNotices();
    }
    CPoint centreOf(const CRect& r) const { return r.getCenter(); }
    bool visible(Tovik::CView* view) const { return view->isVisible(); }
    std::string onServer(const std::string& path) const {
        return "127.0.0.1:" + std::to_string(server.port()) + path;
    }
    std::string desktopFile(const char* name) const {
        // The name is appended directly, so the folder path has to end in a separator. An empty
        // name gives the desktop folder itself.
        return std::string(Core::getSpecialFolderPath(nullptr, Core::kFolderDesktop, "")) + name;
    }

    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    // Members are built in the order they are declared, so the switch is already "1" when the
    // session is constructed and stays so until after the session is destroyed.
    testing_support::ScopedEnvironment checking{CPyxenSession::kCheckSwitchVariable, "1"};
    // The server and the clock are declared ahead of the session and so outlive it, since the
    // session asks the one and holds a pointer to the other.
    HttpTest::CServer server;
    CManualClock clock;
    CPyxenSession session;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 966, 900};
    Tovik::CFrame* frame = nullptr;
    // The fixture never deletes the notification. It belongs to the window from
    // createUpdateNotification on, and the pointer is good until editor.close().
    CUpdateNotification* notification = nullptr;
};

TEST_F(UpdateViewsTest, TheViewsAreBuiltHiddenWhereTheWindowWantsThem) {
    ASSERT_NE(notification, nullptr);
    // The notification has no place of its own in the window: its rectangle lies wholly at
    // negative coordinates, and the user sees just the three views it drives.
    EXPECT_EQ(notification->getViewSize(), CRect(-100, -100, -10, -10));
    EXPECT_EQ(notification->getInfoIcon()->getViewSize(), CRect(509, 858, 609, 898));
    // The box covers the whole 966 by 900 window, because its veil lies over everything and takes
    // the clicks that miss the panel. The meter is a 60 by 60 square in the bottom right corner.
    EXPECT_EQ(notification->getMessageBox()->getViewSize(), CRect(0, 0, 966, 900));
    EXPECT_EQ(notification->getProgressMeter()->getViewSize(), CRect(906, 840, 966, 900));
    CUpdateMessageBox* box = notification->getMessageBox();
    // The panel is 499 by 199 and centred: (966 - 499) / 2 = 233.5 and (900 - 199) / 2 = 350.5.
    // The halves are kept, not rounded to whole pixels.
    EXPECT_EQ(box->getPanel(), CRect(233.5, 350.5, 732.5, 549.5));
    // Both offer buttons are 100 by 30, stand 100 in from the panel's sides and end 20 above its
    // bottom edge. The single button of the finished message is centred on x = 483, half the
    // window's width.
    EXPECT_EQ(box->getOfferOk(), CRect(333.5, 499.5, 433.5, 529.5));
    EXPECT_EQ(box->getOfferCancel(), CRect(532.5, 499.5, 632.5, 529.5));
    EXPECT_EQ(box->getFinishedOk(), CRect(433, 499.5, 533, 529.5));
    // The casts give the list one element type, which the loop needs to deduce it from four
    // different view classes.
    for (Tovik::CView* view : {static_cast<Tovik::CView*>(notification), static_cast<Tovik::CView*>(box),
                               static_cast<Tovik::CView*>(notification->getInfoIcon()),
                               static_cast<Tovik::CView*>(notification->getProgressMeter())})
        EXPECT_FALSE(visible(view));
    EXPECT_STREQ(notification->getClassName(), "CUpdateNotification");
    EXPECT_TRUE(notification->isTypeOf("CView"));
    // The box keeps the base class's name, so a check by class name cannot tell it from a plain
    // view.
    EXPECT_STREQ(box->getClassName(), "CView");
    // Attached, its timer runs at 15 ms.
    EXPECT_EQ(Tovik::CTimerObject::basePeriod(), CUpdateNotification::kTimerPeriodMs);
}

// Once the session has nothing left to do its timer stops, and a window made over a finished
// session starts none: an idle window keeps no 15 ms timer for a check that is over.
TEST_F(UpdateViewsTest, AFinishedCheckStopsTheTimerAndANewWindowOverItStartsNone) {
    // This replaces the fixture's "1" after init has already run, and the single timer call below
    // is still expected to leave the session idle. Being a local, it restores the old value before
    // the fixture is torn down.
    testing_support::ScopedEnvironment off{CPyxenSession::kCheckSwitchVariable, "0"};
    // Checked first, because a timer that had never run would also pass the check after the call.
    EXPECT_TRUE(Tovik::CTimerObject::isRunning(notification));
    notification->onTimer(CUpdateNotification::kTimerPeriodMs);
    ASSERT_TRUE(session.isIdle());
    EXPECT_FALSE(Tovik::CTimerObject::isRunning(notification));

    CUpdateNotification* again = createUpdateNotification(frame, CPoint(0, 0), &session);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Tovik::CTimerObject::isRunning(again));
}

TEST_F(UpdateViewsTest, AnAcceptedOfferDownloadsTheInstallerAndSaysSoWhenDone) {
    const std::string address = "127.0.0.1:" + std::to_string(server.port()) + "/files/Corvane_Setup.exe";
    // The replies are used in the order they are added: the first answers the update check, the
    // second the download of the installer.
    server.add({HttpTest::ok("UPDATE=1\nURL=http://" + address + "\n")});
    server.add({HttpTest::ok(std::string(20000, 'x'))});
    step();
    CUpdateInfoIcon* icon = notification->getInfoIcon();
    CUpdateMessageBox* box = notification->getMessageBox();
    CProgressMeter* meter = notification->getProgressMeter();
    ASSERT_TRUE(visible(icon));
    EXPECT_FALSE(visible(box));

    click(frame, centreOf(icon->getViewSize()));
    EXPECT_FALSE(visible(icon));
    ASSERT_TRUE(visible(box));
    EXPECT_EQ(box->getMode(), CUpdateMessageBox::kOffer);

    // A click outside the panel only flashes the veil.
    CTestClock::advance(500);
    // 90 is the veil's resting value, reached within 500 ms of opening. The click at (20, 20), far
    // from the panel that starts at (233.5, 350.5), lifts it to 180, and 50 ms later it is at 135,
    // halfway back.
    EXPECT_EQ(box->veilAlpha(), 90);
    click(frame, CPoint(20, 20));
    EXPECT_EQ(box->veilAlpha(), 180);
    CTestClock::advance(50);
    EXPECT_EQ(box->veilAlpha(), 135);
    EXPECT_TRUE(visible(box));
    // The one request so far is the check. Neither opening the offer nor clicking beside the panel
    // starts the download.
    EXPECT_EQ(server.requests().size(), 1u);

    // A copy of the notification going away leaves the session's listener alone.
    notification->newCopy()->release();

    // Accepting swaps the box for the meter at once, on the click, before any byte of the download
    // needs to have arrived.
    click(frame, centreOf(box->getOfferOk()));
    EXPECT_FALSE(visible(box));
    EXPECT_TRUE(visible(meter));
    session.waitForThreads();
    // The download's thread only posted its news; the views take it at the next idle.
    EXPECT_FALSE(visible(box));
    // The delivery inside step is what opens the box again, now in its finished mode, and hides
    // the meter.
    step(1);
    EXPECT_TRUE(visible(box));
    EXPECT_EQ(box->getMode(), CUpdateMessageBox::kFinished);
    EXPECT_FALSE(visible(meter));
    EXPECT_FALSE(visible(icon));

    // The file lands on the desktop under the last part of the URL's path. If it were missing, the
    // stream would yield an empty string and the comparison below would fail.
    const std::string target = desktopFile("Corvane_Setup.exe");
    std::ifstream in(target, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), std::string(20000, 'x'));
    std::filesystem::remove(target);

    click(frame, centreOf(box->getFinishedOk()));
    EXPECT_FALSE(visible(box));
}

TEST_F(UpdateViewsTest, ADownloadCutShortStopsTheMeterAndSaysItFailed) {
    server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/files/Corvane_Setup.exe") + "\n")});
    // The reply is written out by hand because its header has to promise more than it sends: 20000
    // bytes announced, 5000 delivered.
    server.add({"HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + std::string(5000, 'x')});
    step();
    CUpdateMessageBox* box = notification->getMessageBox();
    click(frame, centreOf(notification->getInfoIcon()->getViewSize()));
    click(frame, centreOf(box->getOfferOk()));
    EXPECT_TRUE(visible(notification->getProgressMeter()));
    session.waitForThreads();
    step(1);
    EXPECT_FALSE(visible(notification->getProgressMeter()));
    ASSERT_TRUE(visible(box));
    EXPECT_EQ(box->getMode(), CUpdateMessageBox::kFailed);
    // Two requests, the check and one download: the failed transfer is not tried again.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(desktopFile("Corvane_Setup.exe")));
    std::error_code none;
    // The search takes in names that merely contain "Corvane_Setup", so a partial file under a
    // longer name would be caught too. With the error code given, a folder that cannot be opened
    // makes an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(desktopFile(""), none))
        EXPECT_EQ(entry.path().filename().string().find("Corvane_Setup"), std::string::npos)
            << "nothing of the download is left on the desktop: " << entry.path();
    // The failure message is closed by the same button as the finished one.
    click(frame, centreOf(box->getFinishedOk()));
    EXPECT_FALSE(visible(box));
}

TEST_F(UpdateViewsTest, CancelReturnsToTheIconAndDownloadsNothing) {
    server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/Setup.exe") + "\n")});
    step();
    CUpdateMessageBox* box = notification->getMessageBox();
    click(frame, centreOf(notification->getInfoIcon()->getViewSize()));
    click(frame, centreOf(box->getOfferCancel()));
    EXPECT_FALSE(visible(box));
    EXPECT_TRUE(visible(notification->getInfoIcon()));
    EXPECT_FALSE(visible(notification->getProgressMeter()));
    // Six more rounds after the refusal must bring no second request, neither a new check nor the
    // declined download.
    step();
    EXPECT_EQ(server.requests().size(), 1u);
    // A click inside the panel but on no button keeps the box.
    click(frame, centreOf(notification->getInfoIcon()->getViewSize()));
    // The point is (253.5, 410.5), inside the panel but left of the OK button at 333.5 and above
    // the button row at 499.5.
    click(frame, CPoint(box->getPanel().left + 20, box->getPanel().top + 60));
    EXPECT_TRUE(visible(box));
}

TEST_F(UpdateViewsTest, NoUpdateShowsNothing) {
    server.add({HttpTest::ok("UPDATE=0\n")});
    step();
    // Idle shows that the check really ended, so the hidden views are its outcome and not a state
    // before the answer came.
    EXPECT_TRUE(session.isIdle());
    EXPECT_FALSE(visible(notification->getInfoIcon()));
    EXPECT_FALSE(visible(notification->getMessageBox()));
}

TEST_F(UpdateViewsTest, TheButtonUnderTheMouseGrows) {
    CUpdateMessageBox* box = notification->getMessageBox();
    // The offer is opened directly, without a server or a session step. The second that follows
    // lets the veil settle, so that the two pictures differ by the button alone.
    notification->openOffer();
    CTestClock::advance(1000);
    const CRect ok = box->getOfferOk();
    // Just outside the button's frame, where only the grown button reaches.
    const int x = int(ok.left) - 3;
    // The sampled pixel is (330, 514): three pixels left of the button, whose edge is at 333.5, at
    // half its height.
    const int y = int(ok.getCenter().y);
    CPoint away(10, 10);
    // The mouse is first put far from the button, which makes the first picture a sure reference
    // for the plain state.
    move(frame, away, 0);
    frame->draw(nullptr);
    const testing_support::Rgba plain = testing_support::framePixel(*frame, x, y);
    CPoint over = ok.getCenter();
    move(frame, over, 0);
    frame->draw(nullptr);
    const testing_support::Rgba hovered = testing_support::framePixel(*frame, x, y);
    // The channels are widened to int so that adding 40 cannot wrap. The picture is dumped only if
    // the comparison fails.
    EXPECT_GT(int(hovered.g), int(plain.g) + 40) << testing_support::dumpFramePng(*frame, "update_offer");
}

// Out of the window the notification reaches none of the views it was built with: what the
// download reports meanwhile waits until it is back.
TEST_F(UpdateViewsTest, NewsReportedWhileTheNotificationIsOutOfTheWindowWaitsForItsReturn) {
    CProgressMeter* meter = notification->getProgressMeter();
    // With false the frame lets go of the view without destroying it, as the test goes on using it
    // and adds it back below.
    ASSERT_TRUE(frame->removeView(notification, false));
    std::thread download([this] {
        notification->setDownloadProgress(0.25f);
        notification->downloadFinished();
    });
    // Joined before the delivery, so that both reports have certainly been posted and the
    // unchanged meter is due to the missing window, not to timing.
    download.join();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(meter->getTarget(), 0.0f);
    EXPECT_FALSE(visible(notification->getMessageBox()));
    frame->addView(notification);
    // Being added back does not lose or repeat anything the test can see: the next delivery brings
    // both reports, the progress and the end of the download.
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(meter->getTarget(), 0.25f);
    EXPECT_TRUE(visible(notification->getMessageBox()));
    EXPECT_EQ(notification->getMessageBox()->getMode(), CUpdateMessageBox::kFinished);
}

TEST_F(UpdateViewsTest, TheMeterEasesTowardsTheReportedProgress) {
    CProgressMeter* meter = notification->getProgressMeter();
    // The report comes from another thread, as in a real download, and must not touch the meter
    // there: its target is still 0 after the join.
    std::thread download([this] { notification->setDownloadProgress(0.5f); });
    download.join();
    EXPECT_EQ(meter->getTarget(), 0.0f);
    // The timer only steps the session; the idle's delivery takes the news over.
    notification->onTimer(CUpdateNotification::kTimerPeriodMs);
    EXPECT_EQ(meter->getTarget(), 0.0f);
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(meter->getTarget(), 0.5f);
    meter->setVisible(true);
    frame->draw(nullptr);
    // The first draw goes a tenth of the way to the target, 0.05 of 0.5, and the sweep is that
    // share of 360 degrees plus one: 18 + 1 = 19.
    EXPECT_NEAR(meter->getSweep(), 0.05f * 360.0f + 1.0f, 1e-3);
    // The easing advances with each draw, not with time. At a tenth of the remaining distance per
    // draw, 200 more leave nothing measurable, and the sweep rests at 0.5 * 360 + 1 = 181.
    for (int i = 0; i < 200; ++i)
        frame->draw(nullptr);
    EXPECT_NEAR(meter->getSweep(), 181.0f, 0.01f);
}

} // namespace
