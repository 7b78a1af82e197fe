// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_selector.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace Tovik;

namespace {

using namespace std::string_literals;

// Answers the dialogs from a script and records what each one was asked.
class FileSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records the request before looking for an answer, so a test can inspect what was asked
        // even when the script is empty. In that case a default answer is returned, because
        // front() on an empty deque is undefined.
        setFileDialogHandler([this](const FileDialogRequest& request) {
            asked.push_back(request);
            if (answers.empty()) {
                return FileDialogAnswer{};
            }
            FileDialogAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // The handler captures this and is installed globally, so it must go before the fixture does.
    void TearDown() override { setFileDialogHandler({}); }
    // Queues one confirmed answer. Answers are used in the order queued, one for each dialog, so
    // this must come before the run it is meant for.
    void confirm(const std::string& selection) { answers.push_back({FileDialogAnswer::kConfirmed, selection, ""}); }

    std::deque<FileDialogAnswer> answers;
    std::vector<FileDialogRequest> asked;
};

TEST_F(FileSelectorTest, FilterListsEachTypeWithItsPatterns) {
    std::string filter;
    ASSERT_TRUE(CFileSelector::buildFilter(
        {CFileType("Bank File", "bank", "bank"), CFileType("Preset File", 2, "preset", "pre")}, filter));
    // Each type gives a label and its patterns, each ended by a null, and one more null ends the
    // text. A single pattern is followed by a semicolon, while two are only separated by one. The
    // s suffix keeps the nulls in the expected string.
    EXPECT_EQ(filter, "Bank File (*.bank)\0*.bank;\0Preset File (*.preset;*.pre)\0*.preset;*.pre\0\0"s);
    EXPECT_FALSE(CFileSelector::buildFilter({CFileType("Empty", 0)}, filter));
}

TEST_F(FileSelectorTest, ATypeWithoutExtensionsFailsTheRunAndSaysWhy) {
    CFileSelector selector(nullptr);
    selector.addFileType(CFileType("Empty", 0));
    EXPECT_EQ(selector.run(1), 0);
    // The run fails while building its filter, before any dialog is asked for.
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(selector.getLastError().empty());
}

TEST_F(FileSelectorTest, SelectionsOfAnyLengthGiveFullPathsInOrder) {
    const std::string longName(600, 'n');
    // A selection without nulls is one full path. Otherwise the first part is the folder and the
    // rest are names to join to it: "/kits" and "a.wav" give "/kits/a.wav", and "/kits/" gives no
    // doubled slash. The 600-letter names make a selection of over 1200 characters, and a repeated
    // name is kept twice.
    const struct {
        std::string selection;
        std::vector<std::string> paths;
    } cases[] = {
        {"/kits/a.wav", {"/kits/a.wav"}},
        {"/kits\0a.wav\0b.wav\0c.wav\0\0"s, {"/kits/a.wav", "/kits/b.wav", "/kits/c.wav"}},
        {"/kits/\0a.wav\0\0"s, {"/kits/a.wav"}},
        {"/kits\0"s + longName + "\0"s + longName + "\0\0"s, {"/kits/" + longName, "/kits/" + longName}},
    };
    for (const auto& c : cases) {
        CFileSelector selector(nullptr);
        selector.addFileType(CFileType("Wave", "wav", "wav"));
        selector.setAllowMultiSelect(true);
        confirm(c.selection);
        EXPECT_EQ(selector.run(1), 1);
        EXPECT_EQ(selector.getSelectedFiles(), c.paths);
        EXPECT_TRUE(asked.back().multipleSelection);
    }
}

TEST_F(FileSelectorTest, CancelClearsEarlierResultsAndAFailureIsReported) {
    // One selector serves all the runs, so results left over from an earlier run would show.
    CFileSelector selector(nullptr);
    selector.addFileType(CFileType("Wave", "wav", "wav"));
    confirm("/kits/a.wav");
    ASSERT_EQ(selector.run(1), 1);
    answers.push_back({FileDialogAnswer::kCancelled, "", ""});
    EXPECT_EQ(selector.run(1), 0);
    EXPECT_TRUE(selector.getSelectedFiles().empty());
    // A cancel empties the files but sets no error; the failed answer below passes its own text on
    // as the error.
    EXPECT_TRUE(selector.getLastError().empty());
    answers.push_back({FileDialogAnswer::kFailed, "", "Selection too long"});
    EXPECT_EQ(selector.run(1), 0);
    EXPECT_EQ(selector.getLastError(), "Selection too long");
    // Without a handler there is no dialog to ask, which is reported as an error, not as a cancel.
    setFileDialogHandler({});
    EXPECT_EQ(selector.run(1), 0);
    EXPECT_FALSE(selector.getLastError().empty());
}

TEST_F(FileSelectorTest, StartingFolderFollowsTheLastChoiceUnlessAlwaysInitial) {
    // After "/kits/drums/a.wav" is chosen, the next run starts in "/kits/drums/", with the slash
    // kept. With always set, it starts in "/presets" again.
    const struct {
        bool always;
        std::string secondStart;
    } cases[] = {{false, "/kits/drums/"}, {true, "/presets"}};
    for (const auto& c : cases) {
        // The record is shared by both passes, so it is emptied to make indices 0 and 1 mean this
        // pass's two runs.
        asked.clear();
        CFileSelector selector(nullptr);
        selector.addFileType(CFileType("Wave", "wav", "wav"));
        selector.setInitialDirectory("/presets", c.always);
        confirm("/kits/drums/a.wav");
        selector.run(1);
        confirm("/kits/drums/b.wav");
        selector.run(1);
        // Stops the test here if a run asked for no dialog, since asked[1] would then read past
        // the end.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].startFolder, "/presets");
        EXPECT_EQ(asked[1].startFolder, c.secondStart) << c.always;
    }
    CFileSelector noFolder(nullptr);
    noFolder.addFileType(CFileType("Wave", "wav", "wav"));
    confirm("/a.wav");
    noFolder.run(0);
    EXPECT_EQ(asked.back().startFolder, "");
    EXPECT_EQ(asked.back().mode, FileDialogRequest::kSave);
}

TEST_F(FileSelectorTest, SaveAndFolderDialogsCarryTheirSettings) {
    CFileSelector selector(nullptr);
    selector.addFileType(CFileType("Preset", "PadPreset", "PadPreset"));
    selector.setTitle("Save Preset");
    selector.setDefaultFileName("Kick");
    confirm("/presets/Kick");
    EXPECT_EQ(selector.run(0), 1);
    EXPECT_EQ(asked.back().title, "Save Preset");
    EXPECT_EQ(asked.back().defaultName, "Kick");
    EXPECT_FALSE(asked.back().multipleSelection);
    EXPECT_EQ(selector.getSelectedFiles(), std::vector<std::string>{"/presets/Kick"});

    confirm("/samples/kits");
    selector.setInitialDirectory("/samples");
    EXPECT_EQ(selector.run(2), 1);
    EXPECT_EQ(asked.back().mode, FileDialogRequest::kFolder);
    // The title set for saving is not carried into the folder run, which asks with a title of its
    // own.
    EXPECT_EQ(asked.back().title, "Select a folder");
    EXPECT_EQ(asked.back().startFolder, "/samples");
    EXPECT_EQ(selector.getSelectedFiles(), std::vector<std::string>{"/samples/kits"});
    // Choosing a folder leaves the last folder alone: it still comes from the saved
    // "/presets/Kick".
    EXPECT_EQ(selector.getLastFolder(), "/presets/");
}

TEST(FileType, ExtensionsAndTypeCodes) {
    const CFileType type("Preset File", 2, "preset", "pre");
    EXPECT_EQ(type.getExtension(1), "pre");
    // Two extensions make 0 and 1 the valid indices; one past the end and a negative index both
    // give an empty string.
    EXPECT_EQ(type.getExtension(2), "");
    EXPECT_EQ(type.getExtension(-1), "");
    EXPECT_EQ(type.getTypeCodes(), type.getExtensions());
}

} // namespace
