// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/missing_sample_search.h"

#include "editor/missing_samples/folder_search_lock_window.h"
#include "gui/views/frame.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace Tovik;
using testing_support::press;
namespace fs = std::filesystem;

// Builds small folder trees on disk and checks what the sample search reports about them, then
// checks its texts and the window that covers a frame during a search. The fixture gives each test
// a root folder and one search object. A test creates files, calls start and passes to runToEnd,
// which polls takeProgress and gathers matches until the finished flag comes. That flag is handed
// out once per search, so another runToEnd needs another start first. The text and window tests
// use no folder and stand apart from the fixture.
class MissingSampleSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of test runs that go on at the same
        // time apart.
        root = fs::temp_directory_path() / ("corvane-search-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by a run that broke off would add files this test did not make.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // Cancelling joins the walking thread, so it must come before the tree is deleted under
        // it.
        search.cancel();
        fs::remove_all(root);
    }
    // Creates the parent folders first, because an output stream does not make them. The path must
    // be relative: joining an absolute one would drop the root. The content is a single letter, so
    // a match here rests on the name, not on readable audio.
    void touch(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    // Polls as the editor's idle does until the walk reports its end.
    std::vector<MissingSampleMatch> runToEnd() {
        std::vector<MissingSampleMatch> matches;
        const bool finished = testing_support::waitUntil([&] {
            CMissingSampleSearch::Progress progress = search.takeProgress();
            // Matches are added before the flag is returned, as the last batch may arrive together
            // with it.
            matches.insert(matches.end(), progress.matches.begin(), progress.matches.end());
            return progress.finished;
        });
        // An ASSERT cannot stand here, since it returns without a value and this method returns
        // the matches.
        EXPECT_TRUE(finished) << "the search did not finish";
        return matches;
    }

    fs::path root;
    CMissingSampleSearch search;
};

// Of the three wanted paths, two have a file and crash.wav has none; hat.aif lies in the tree but
// nobody asks for it. The match keeps the wanted path as it was passed in, next to the place
// found.
TEST_F(MissingSampleSearchTest, FindsStoredPathsOfEitherSeparatorInSubFoldersWithoutRegardToCase) {
    touch("drums/Kick.WAV");
    touch("drums/deep/snare.wav");
    touch("other/hat.aif");
    ASSERT_TRUE(search.start(root.string(), {"C:\\Samples\\kick.wav", "/old/place/Snare.wav", "/gone/crash.wav"}));
    const std::vector<MissingSampleMatch> matches = runToEnd();
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].wanted, "C:\\Samples\\kick.wav");
    EXPECT_EQ(fs::path(matches[0].found), root / "drums" / "Kick.WAV");
    EXPECT_EQ(matches[1].wanted, "/old/place/Snare.wav");
    EXPECT_EQ(fs::path(matches[1].found), root / "drums" / "deep" / "snare.wav");
    EXPECT_FALSE(search.isRunning());
    EXPECT_FALSE(search.takeProgress().finished); // reported once
}

TEST_F(MissingSampleSearchTest, AFileFoundTwiceIsReportedOnceAtItsFirstPlace) {
    touch("a/loop.wav");
    touch("b/loop.wav");
    ASSERT_TRUE(search.start(root.string(), {"loop.wav"}));
    // The order in which a and b are listed is up to the file system, so the test checks the count
    // and leaves the winning folder open.
    const std::vector<MissingSampleMatch> matches = runToEnd();
    ASSERT_EQ(matches.size(), 1u);
}

TEST_F(MissingSampleSearchTest, LinkedFoldersAreNotFollowedAndTheDepthIsBounded) {
    touch("real/linked.wav");
    fs::create_directory_symlink(root / "real", root / "link");
    fs::create_directory_symlink(root, root / "real" / "loop"); // a loop back to the root
    fs::path deep = root;
    // Counting from the limit itself keeps the file out of reach whatever value the limit has.
    for (int i = 0; i < CMissingSampleSearch::kMaxDepth + 4; ++i)
        deep /= "d";
    fs::create_directories(deep);
    std::ofstream(deep / "deep.wav") << "x";

    ASSERT_TRUE(search.start(root.string(), {"linked.wav", "deep.wav"}));
    const std::vector<MissingSampleMatch> matches = runToEnd();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(fs::path(matches[0].found), root / "real" / "linked.wav");
}

TEST_F(MissingSampleSearchTest, CancellingEndsTheWalkAndJoinsItsThread) {
    // Many folders without the wanted file give the walk work to do while it is cancelled. Should
    // it have ended already, the checks still hold.
    for (int i = 0; i < 200; ++i)
        fs::create_directories(root / ("f" + std::to_string(i)) / "g" / "h");
    ASSERT_TRUE(search.start(root.string(), {"nothing.wav"}));
    search.cancel();
    EXPECT_FALSE(search.isRunning());
    // A second search may start at once.
    touch("x/one.wav");
    ASSERT_TRUE(search.start(root.string(), {"one.wav"}));
    EXPECT_EQ(runToEnd().size(), 1u);
}

// A folder of 49 characters is shown whole; one of 60 becomes three dots and its last 47
// characters, 50 in all.
TEST(MissingSampleTexts, StatusShortensLongFoldersAndTheMessageIsBounded) {
    const std::string folder49(49, 'a');
    const std::string folder60 = std::string(13, 'b').append(47, 'c');
    EXPECT_EQ(CMissingSampleSearch::statusText(folder49), "Folder: " + folder49);
    EXPECT_EQ(CMissingSampleSearch::statusText(folder60), "Folder: ..." + std::string(47, 'c'));

    EXPECT_EQ(missingSamplesMessage({"/a.wav", "/b.wav", "/c.wav"}),
              "Following samples cannot be located:\n/a.wav\n/b.wav\n/c.wav");
    std::vector<std::string> many;
    for (int i = 0; i < 13; ++i)
        many.push_back("/s" + std::to_string(i) + ".wav");
    // With a limit of 10, /s0.wav to /s9.wav are listed and the other three of the 13 are counted.
    const std::string text = missingSamplesMessage(many, 10);
    EXPECT_NE(text.find("/s9.wav"), std::string::npos);
    EXPECT_EQ(text.find("/s10.wav"), std::string::npos);
    EXPECT_NE(text.find("\n\u2026 and 3 more"), std::string::npos);
}

TEST(FolderSearchLockWindow, SwallowsInputAsTheFramesModalViewAndShowsItsStatus) {
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 600, 500};
    auto* frame = new CFrame(CRect(0, 0, 600, 500), nullptr, &editor);
    frame->setBackgroundColor(CColor{0, 0, 0, 255});
    auto* lock = new CFolderSearchLockWindow(CRect(0, 0, 600, 500));
    ASSERT_TRUE(frame->setModalView(lock));
    EXPECT_TRUE(lock->isTypeOf("CView"));
    EXPECT_STREQ(lock->getClassName(), "CFolderSearchLockWindow");

    EXPECT_EQ(press(frame, CPoint(300, 250), 2), 1);
    frame->draw(nullptr);
    // Pixels that are not black before any status is set. The window may draw here already, so
    // only a rise above this count shows the text.
    const int withoutText =
        testing_support::countDiffering(*frame, 0, 200, 600, 300, testing_support::Rgba{0, 0, 0, 255});
    lock->setStatusText(CMissingSampleSearch::statusText("/samples/drums"));
    frame->draw(nullptr);
    EXPECT_GT(testing_support::countDiffering(*frame, 0, 200, 600, 300, testing_support::Rgba{0, 0, 0, 255}),
              withoutText);
    // The accent line along the band's top edge.
    EXPECT_EQ(testing_support::framePixel(*frame, 300, 50), (testing_support::Rgba{255, 194, 29, 255}));

    // The frame lets go of the window first, then the test gives up its own reference, and the
    // frame closes last.
    frame->setModalView(nullptr);
    lock->release();
    testing_support::closeFrame(frame);
}

} // namespace

namespace {

// The pad panels' walk ends once everything is found: a root's own files come before its
// sub-folders, so none of those is listed.
TEST_F(MissingSampleSearchTest, APanelsWalkEndsOnceEverythingIsFound) {
    touch("kick.wav");
    touch("a/b/other.txt");
    touch("z/y/other.txt");
    for (bool panel : {false, true}) {
        CMissingSampleSearch::Options options;
        options.stopWhenAllFound = panel;
        ASSERT_TRUE(search.start(root.string(), {"/x/kick.wav"}, options));
        std::string status;
        std::vector<MissingSampleMatch> matches;
        EXPECT_TRUE(testing_support::waitUntil([&] {
            CMissingSampleSearch::Progress progress = search.takeProgress();
            // Overwritten at each poll, so the status of the final one remains.
            status = progress.status;
            matches.insert(matches.end(), progress.matches.begin(), progress.matches.end());
            return progress.finished;
        })) << panel;
        EXPECT_EQ(matches.size(), 1u) << panel;
        // The walk that stops early still names the root at its end; the full walk has gone on
        // into the sub-folders by then.
        EXPECT_EQ(status == CMissingSampleSearch::statusText(root.string()), panel) << panel;
        search.cancel();
    }
}

} // namespace
