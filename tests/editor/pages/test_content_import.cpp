// SPDX-License-Identifier: GPL-3.0-or-later
// The content import through the offscreen frame: a generated package is installed into the
// content folder by the worker while the page shows its progress and ignores clicks; the report
// comes on the interface thread once the run is over, and a damaged package is reported.
#include "editor/pages/content_import_view.h"

#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/file_selector.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/content/delivery_package/source/package_writer.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

namespace {

using namespace Tovik;
using testing_support::PackageEntry;
using testing_support::click;

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

// An importer whose worker stops at its first progress notice until the test lets it go on.
class PausingImport : public CContentImport {
public:
    void waitUntilPaused() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changedState.wait(lock, [this] { return m_paused; });
    }
    void resume() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resumed = true;
        m_changedState.notify_all();
    }

protected:
    void onInstallProgress(CDeliveryManager* manager, float percent, uint32_t bytes) override {
        CContentImport::onInstallProgress(manager, percent, bytes);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_resumed)
            return;
        m_paused = true;
        m_changedState.notify_all();
        m_changedState.wait(lock, [this] { return m_resumed; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changedState;
    bool m_paused = false;
    bool m_resumed = false;
};

class ContentImportTest : public ::testing::Test {
protected:
    ContentImportTest() {
        setTimerTickSource(&ticks);
        setContentLocation(content().c_str());
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            reports.push_back({narrow(request.title), narrow(request.text)});
            return kAnswerOk;
        });
        editor.open(nullptr);
        frame = editor.getFrame();
        probe = new testing_support::CProbeView(CRect(0, 0, 1000, 300), "page", &log);
        frame->addView(probe);
        messages = new testing_support::CMessageProbe;
        frame->addView(messages);
    }
    ~ContentImportTest() override {
        editor.close();
        setMessageBoxHandler({});
        setFileDialogHandler({});
        setTimerTickSource(defaultTimerTickSource());
    }

    CContentImportView* addView(std::unique_ptr<CContentImport> importer = nullptr) {
        auto* view = new CContentImportView(CRect(0, 0, 1000, 300), std::move(importer));
        frame->addView(view);
        return view;
    }
    std::string content() const { return temp.path() + "/content/"; }
    std::string package(const std::string& name, const std::vector<PackageEntry>& entries) const {
        const std::string path = temp / name;
        testing_support::writeBytes(path, testing_support::package(entries));
        return path;
    }
    static std::vector<PackageEntry> kit(const std::string& folder) {
        return {{"config.xml", testing_support::bytesOf("<DELIVERY Name=\"" + folder + "\"/>")},
                {"content/" + folder + "/kick.wav", std::vector<uint8_t>(4000, 7)},
                {"content/" + folder + "/snare.wav", std::vector<uint8_t>(3000, 9)}};
    }
    // Lets the worker end, then gives the view the ticks it reports on.
    void finish(CContentImportView* view) {
        view->getImporter().join();
        ticks.pump();
        ticks.pump();
    }
    int overlayPixels() {
        frame->draw(nullptr);
        return testing_support::countDiffering(*frame, 240, 40, 760, 260, testing_support::Rgba{255, 0, 0, 255});
    }

    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    testing_support::ScopedEnvironment home{"CORVANE_HOME_ROOT", temp / "home"};
    testing_support::ScopedEnvironment config{"XDG_CONFIG_HOME", temp / "config"};
    CPumpedTickSource ticks{true};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1000, 300};
    CFrame* frame = nullptr;
    testing_support::EventLog log;
    testing_support::CProbeView* probe = nullptr;
    testing_support::CMessageProbe* messages = nullptr;
    std::vector<std::pair<std::string, std::string>> reports;
};

const std::string kReportTitle = std::string(30, ' ') + "Files imported:" + std::string(30, ' ') + "\n\n";

TEST_F(ContentImportTest, GeneratedPackageInstallsWithProgressWhileThePageIgnoresClicks) {
    auto importer = std::make_unique<PausingImport>();
    PausingImport* pausing = importer.get();
    CContentImportView* view = addView(std::move(importer));
    const std::string path = package("Kit One.delivery", kit("Kit One"));
    EXPECT_EQ(overlayPixels(), 0);

    view->importFiles({path});
    pausing->waitUntilPaused();
    ticks.pump();
    EXPECT_EQ(view->progressText(), "importing file: kick - 100%");
    EXPECT_GT(overlayPixels(), 1000);
    testing_support::dumpFramePng(*frame, "content_import_progress");
    log.clear();
    click(frame, CPoint(100, 100));
    EXPECT_TRUE(log.empty()) << "a click reached the page during the import";
    EXPECT_TRUE(reports.empty());

    pausing->resume();
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "Import report");
    EXPECT_EQ(reports[0].second, kReportTitle + "Kit One.delivery\n");
    EXPECT_EQ(testing_support::readBytes(content() + "Kit One/kick.wav"), std::vector<uint8_t>(4000, 7));
    EXPECT_EQ(testing_support::readBytes(content() + "Kit One/snare.wav"), std::vector<uint8_t>(3000, 9));
    EXPECT_NE(std::find(messages->messages.begin(), messages->messages.end(), kNotifyRefreshContent),
              messages->messages.end());
    EXPECT_EQ(overlayPixels(), 0) << "the progress box stays after the run";
    click(frame, CPoint(100, 100));
    EXPECT_FALSE(log.empty()) << "the page takes clicks again";
    ticks.pump();
    EXPECT_EQ(reports.size(), 1u) << "a report is shown once";
}

TEST_F(ContentImportTest, DamagedPackagesAreReportedAsFailures) {
    std::vector<PackageEntry> truncated = kit("Cut");
    truncated[1].cutCompressedTo = 10;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"garbage", std::vector<uint8_t>(300, 0x5A)},
        {"empty", {}},
        {"truncated entry", testing_support::package(truncated)},
    };
    CContentImportView* view = addView();
    for (const auto& c : cases) {
        reports.clear();
        const std::string path = temp / "Broken.delivery";
        testing_support::writeBytes(path, c.bytes);
        view->importFiles({path});
        finish(view);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].second, "Some error occurred while importing files! (err-code: unknown error)") << c.name;
    }
    // The next run starts with a clean slate.
    reports.clear();
    view->importFiles({package("Good.delivery", kit("Good"))});
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kReportTitle + "Good.delivery\n");
}

// The view looks at the worker only from a run's start until its report is shown.
TEST_F(ContentImportTest, TheViewsTimerRunsOnlyWhileARunGoesOn) {
    CContentImportView* view = addView();
    EXPECT_FALSE(CTimerObject::isRunning(view)) << "no run yet";
    view->importFiles({package("Good.delivery", kit("Good"))});
    EXPECT_TRUE(CTimerObject::isRunning(view));
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(CTimerObject::isRunning(view)) << "the report was shown";
    view->importFiles({package("Next.delivery", kit("Next"))});
    EXPECT_TRUE(CTimerObject::isRunning(view));
    finish(view);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(CTimerObject::isRunning(view));
}

TEST_F(ContentImportTest, OnlyFilesEndingExactlyInDeliveryAreInstalled) {
    std::filesystem::create_directories(temp / "Folder.delivery");
    CContentImportView* view = addView();
    view->importFiles({package("Upper.DELIVERY", kit("Upper")), package("notes.txt", kit("Notes")),
                       temp / "Folder.delivery", temp / "missing"});
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "No files found for import!");
    EXPECT_FALSE(std::filesystem::exists(content() + "Upper"));
    EXPECT_FALSE(std::filesystem::exists(content() + "Notes"));
}

TEST_F(ContentImportTest, DesktopPackagesInstallAndTheReportListsTwentyOfThem) {
    const std::string desktop = temp / "home/Desktop";
    std::filesystem::create_directories(desktop);
    for (int i = 0; i < 25; ++i) {
        const std::string name = "Kit" + std::to_string(100 + i);
        testing_support::writeBytes(desktop + "/" + name + ".delivery", testing_support::package(kit(name)));
    }
    CContentImportView* view = addView();
    view->importDesktopPackages();
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    const std::string& text = reports[0].second;
    ASSERT_EQ(text.rfind(kReportTitle, 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 20);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(std::filesystem::exists(content() + "Kit" + std::to_string(100 + i) + "/kick.wav")) << i;
}

TEST_F(ContentImportTest, PackagesHandedOverDuringARunAreInstalledByIt) {
    auto importer = std::make_unique<PausingImport>();
    PausingImport* pausing = importer.get();
    CContentImportView* view = addView(std::move(importer));
    view->importFiles({package("First.delivery", kit("First"))});
    pausing->waitUntilPaused();
    view->importFiles({package("Second.delivery", kit("Second"))});
    pausing->resume();
    finish(view);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kReportTitle + "First.delivery\nSecond.delivery\n");
    EXPECT_TRUE(std::filesystem::exists(content() + "Second/snare.wav"));
}

TEST_F(ContentImportTest, ClosingThePageWaitsForTheWorker) {
    CContentImportView* view = addView();
    view->importFiles({package("Late.delivery", kit("Late"))});
    frame->removeView(view, true); // the page goes while the worker may still run
    EXPECT_EQ(testing_support::readBytes(content() + "Late/snare.wav"), std::vector<uint8_t>(3000, 9));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ContentImportTest, ChosenPackagesAreImportedAndACancelledChoiceImportsNothing) {
    package("One.delivery", kit("One"));
    package("Two.delivery", kit("Two"));
    std::vector<FileDialogRequest> asked;
    std::deque<FileDialogAnswer> answers;
    answers.push_back({FileDialogAnswer::kConfirmed,
                       temp.path() + std::string(1, '\0') + "One.delivery" + std::string(1, '\0') + "Two.delivery" +
                           std::string(1, '\0'),
                       ""});
    answers.push_back({FileDialogAnswer::kCancelled, "", ""});
    setFileDialogHandler([&](const FileDialogRequest& request) {
        asked.push_back(request);
        FileDialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    CContentImportView* view = addView();
    ASSERT_TRUE(view->importChosenPackages());
    finish(view);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].multipleSelection);
    EXPECT_NE(asked[0].filter.find("*.delivery"), std::string::npos);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kReportTitle + "One.delivery\nTwo.delivery\n");
    EXPECT_TRUE(std::filesystem::exists(content() + "Two/kick.wav"));

    EXPECT_FALSE(view->importChosenPackages());
    finish(view);
    EXPECT_EQ(reports.size(), 1u) << "a cancelled choice starts no run";
}

TEST_F(ContentImportTest, ARunStartedFromAnotherPageReportsWhenThePageIsShown) {
    CContentImportView* view = addView();
    view->setVisible(false);
    view->importFiles({package("Hidden.delivery", kit("Hidden"))});
    finish(view);
    EXPECT_TRUE(reports.empty());
    view->setVisible(true);
    ticks.pump();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kReportTitle + "Hidden.delivery\n");
}

} // namespace
