// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/message_box.h"

#include "framework/core/strings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Scripts the answers of the boxes and records what each one showed.
class ScriptedBoxes : public ::testing::Test {
protected:
    // The handler captures the fixture, records the request and hands out the next scripted
    // answer. With no answer left it returns kAnswerNone, so an unplanned box doesn't wait for
    // input and can still be found in shown.
    void SetUp() override {
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            shown.push_back(request);
            if (answers.empty()) {
                return kAnswerNone;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // The handler holds this fixture's address, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { setMessageBoxHandler({}); }

    // at() throws when no such box was shown, so a missing box fails the test instead of reading
    // past the vector.
    std::string text(std::size_t i = 0) const { return Core::toUtf8(shown.at(i).text); }
    std::string title(std::size_t i = 0) const { return Core::toUtf8(shown.at(i).title); }

    std::deque<int> answers;
    std::vector<MessageBoxRequest> shown;
};

TEST_F(ScriptedBoxes, EachKindShowsItsBoxAndMapsItsAnswer) {
    struct Case {
        int kind;
        int answer;
        bool result;
        std::uint32_t type;
    };
    // Kind 0 has nothing to decline and gives true even for kAnswerNone; kinds 1 and 2 need their
    // OK or Yes.
    const Case cases[] = {
        {0, kAnswerOk, true, 0x10},      {0, kAnswerNone, true, 0x10}, {1, kAnswerOk, true, 0x31},
        {1, kAnswerCancel, false, 0x31}, {2, kAnswerYes, true, 0x24},  {2, kAnswerNo, false, 0x24},
        {2, kAnswerNone, false, 0x24},
    };
    int owner = 0;
    for (const Case& c : cases) {
        shown.clear();
        answers = {c.answer};
        // The two UTF-8 bytes C3 A9 must reach the handler as the single UTF-16 unit U+00E9.
        EXPECT_EQ(Core::messageBox(&owner, c.kind, "Title \xC3\xA9", "%d files", 3), c.result) << c.kind;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, c.type);
        EXPECT_EQ(shown[0].owner, &owner);
        EXPECT_EQ(text(), "3 files");
        EXPECT_EQ(shown[0].title, u"Title \u00E9");
    }
    EXPECT_FALSE(Core::messageBox(nullptr, 3, "t", "no such kind"));
}

TEST_F(ScriptedBoxes, ButtonBoxesCarryTheirCaptionsAndMapTheAnswer) {
    struct Case {
        const char* captions;
        std::int32_t flags;
        std::uint32_t type;
        int answer;
        std::int32_t result;
    };
    // Yes or OK gives 1, No gives 0, and Cancel or no answer gives 2.
    const Case cases[] = {
        {"Search Folder|Select File|Cancel", 0, 0x51003, kAnswerYes, 1},
        {"Search Folder|Select File|Cancel", 0, 0x51003, kAnswerNo, 0},
        {"Search Folder|Select File|Cancel", 0, 0x51003, kAnswerCancel, 2},
        {"Keep|Replace", 1 << 16, 0x51014, kAnswerNo, 0},
        {"Close", 1 << 17, 0x51030, kAnswerOk, 1},
        // A box that could not be shown reads as cancel, never as the second button.
        {"Close", 1 << 18, 0x51030, kAnswerNone, 2},
        {"Search Folder|Select File|Cancel", 0, 0x51003, kAnswerNone, 2},
        {"Keep|Replace", (1 << 16) | (1 << 17), 0x51034, kAnswerYes, 1},
    };
    for (const Case& c : cases) {
        shown.clear();
        answers = {c.answer};
        EXPECT_EQ(Core::messageBoxWithButtons(c.flags, c.captions, "Question",
                                              "How do you want to locate the missing file?\n%s", "/a/b.wav"),
                  c.result)
            << c.captions;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, c.type) << c.captions;
        EXPECT_EQ(text(), "How do you want to locate the missing file?\n/a/b.wav");
    }
    shown.clear();
    // The answers are used up here, so the handler returns kAnswerNone; the captions are what
    // counts. The fourth is dropped, and further down one of 80 characters is cut to
    // kCaptionUnits.
    Core::messageBoxWithButtons(0, "Search Folder|Select File|Cancel|Ignored", "Q", "x");
    EXPECT_EQ(shown[0].captions, (std::vector<std::u16string>{u"Search Folder", u"Select File", u"Cancel"}));
    shown.clear();
    Core::messageBoxWithButtons(0, (std::string(80, 'c') + "|two").c_str(), "Q", "x");
    EXPECT_EQ(shown[0].captions[0].size(), Core::kCaptionUnits);
}

TEST_F(ScriptedBoxes, AskYesNoIsAnUnownedQuestion) {
    answers = {kAnswerYes, kAnswerNo};
    EXPECT_TRUE(askYesNo("Warning", "This will delete all assignments. Are you sure?"));
    EXPECT_FALSE(askYesNo("Warning", "Do you want to delete the selected row?"));
    EXPECT_EQ(shown[0].owner, nullptr);
    EXPECT_EQ(shown[0].type, 0x24u);
    EXPECT_EQ(text(1), "Do you want to delete the selected row?");
}

// Adds real files to the scripted boxes, since the overwrite question depends on whether the file
// exists.
class Confirmations : public ScriptedBoxes {
protected:
    std::string existing(const char* name) const {
        const std::string path = temp / name;
        std::ofstream(path) << "x";
        return path;
    }
    testing_support::TempFolder temp;
    // Initialised from temp, so it has to be declared after it.
    const std::filesystem::path folder = temp.path();
};

TEST_F(Confirmations, DeleteShowsTheBaseNameAndThePathAsTheyAre) {
    // An address for comparison only: it points to no frame, so nothing may dereference it.
    auto* frame = reinterpret_cast<Tovik::CFrame*>(0x1234);
    // The %s and %n show that a name isn't used as a format string. The file isn't created, as the
    // delete question is asked without looking for it.
    const std::string path = (folder / "100%s %n kick.wav").string();
    answers = {kAnswerYes, kAnswerNo};
    // The second argument decides whether the path is added on a line of its own; the base name
    // loses its extension either way.
    EXPECT_TRUE(confirmDelete(path.c_str(), true, frame));
    EXPECT_FALSE(confirmDelete(path.c_str(), false, nullptr));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(text(0), "Do you really want to delete \"100%s %n kick\" ?\n(" + path + ")");
    EXPECT_EQ(text(1), "Do you really want to delete \"100%s %n kick\" ?");
    EXPECT_EQ(title(0), "Warning!");
    EXPECT_EQ(shown[0].type, 0x24u);
    EXPECT_EQ(shown[0].owner, frame);
}

TEST_F(Confirmations, OverwriteAsksOnlyForExistingFiles) {
    // Nothing would be overwritten, so the result is true without a box.
    EXPECT_TRUE(confirmOverwrite((folder / "absent.padPreset").string().c_str(), true, nullptr));
    EXPECT_TRUE(shown.empty());

    const std::string path = existing("Snare%d.padPreset");
    answers = {kAnswerNo, kAnswerYes};
    EXPECT_FALSE(confirmOverwrite(path.c_str(), false, nullptr));
    // Passing true changes the wording from "Preset" to "File" and adds the path.
    EXPECT_TRUE(confirmOverwrite(path.c_str(), true, nullptr));
    EXPECT_EQ(text(0), "Preset \"Snare%d\" already exists, overwrite?");
    EXPECT_EQ(text(1), "File \"Snare%d\" alread Exists, overwrite ?\n(" + path + ")");
    EXPECT_EQ(title(1), "Preset Exists");
}

TEST_F(Confirmations, LongPathsAreShownWhole) {
    // The file isn't created, so the 300-character name need not be one the file system accepts.
    const std::string path = (folder / (std::string(300, 'p') + ".wav")).string();
    answers = {kAnswerYes};
    EXPECT_TRUE(confirmDelete(path.c_str(), true, nullptr));
    EXPECT_NE(text().find(path), std::string::npos);
}

TEST_F(Confirmations, AsynchronousFormsAskTheSameAndAnswerAsTheSynchronousOnes) {
    const std::string path = existing("Kick.padPreset");
    std::vector<bool> results;
    const auto record = [&](bool result) { results.push_back(result); };
    // Five answers serve seven calls: the absent file gives true without a box, and the unknown
    // kind 7 gives false without one. The others take Yes, No, Yes, Cancel and OK in turn.
    answers = {kAnswerYes, kAnswerNo, kAnswerYes, kAnswerCancel, kAnswerOk};
    confirmOverwriteAsync(path.c_str(), false, nullptr, record);
    confirmDeleteAsync(path.c_str(), true, nullptr, record);
    confirmOverwriteAsync((folder / "absent.padPreset").string().c_str(), true, nullptr, record);
    // The text is shown as it stands, so its % needs no escaping, unlike in the formatted
    // synchronous call.
    showMessageBoxAsync(nullptr, kMessageKindYesNo, "Q", "100% sure?", record);
    showMessageBoxAsync(nullptr, kMessageKindOkCancel, "Careful", "really?", record);
    showMessageBoxAsync(nullptr, kMessageKindStop, "Error", "failed", record);
    showMessageBoxAsync(nullptr, 7, "Error", "no such kind", record);
    EXPECT_EQ(results, (std::vector<bool>{true, false, true, true, false, true, false}));
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(text(0), "Preset \"Kick\" already exists, overwrite?");
    EXPECT_EQ(title(1), "Warning!");
    EXPECT_EQ(text(2), "100% sure?");
    EXPECT_EQ(shown[3].type, 0x31u);
}

TEST(DefaultMessageBoxHandler, WritesTheTextAndAnswersNo) {
    // An empty handler brings back the default one, which writes to stderr and doesn't wait for an
    // answer.
    setMessageBoxHandler({});
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(showMessageBox(nullptr, 0, "Error", "cannot load %s", "kick.wav"));
    EXPECT_FALSE(showMessageBox(nullptr, 1, "Careful", "really?"));
    EXPECT_FALSE(askYesNo("Warning", "delete?"));
    // The declining result depends on the buttons: three captions give 2 for cancel, two give 0
    // for the second button, and a lone one gives 1.
    EXPECT_EQ(Core::messageBoxWithButtons(0, "A|B|C", "Q", "which?"), 2);
    EXPECT_EQ(Core::messageBoxWithButtons(0, "A|B", "Q", "which?"), 0);
    EXPECT_EQ(Core::messageBoxWithButtons(0, "A", "Q", "ok?"), 1);
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("cannot load kick.wav"), std::string::npos);
    EXPECT_NE(output.find("Error"), std::string::npos);
}

} // namespace
