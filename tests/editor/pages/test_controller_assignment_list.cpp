// SPDX-License-Identifier: GPL-3.0-or-later
// The controller-assignment list over the real instrument's learned assignments: its cells, the
// right-click menu that exports and imports ".CorvaneMCA" files and clears the set, and the
// delete icons with their questions.
#include "editor/pages/controller_assignment_list.h"

#include "framework/core/registry.h"
#include "gui/views/file_selector.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/editor/pages/pages_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace Tovik;
using testing_support::click;

// Menu entries by position (the separator counts).
constexpr int kMenuImport = 0;
constexpr int kMenuExport = 1;
// Position 2 is the separator, so Clear sits at 3 although it is the third command. A new entry in
// the menu shifts these numbers.
constexpr int kMenuClear = 3;

// Every test starts with three assignments on the instrument's own list, in the row order 7, 74,
// 1, so rows are not sorted by controller or by pad. File dialogs are answered from chosenPath and
// message boxes from scripted answers, so a click runs through to its effect before it returns.
class ControllerAssignmentList : public PagesTest::PageFixture {
public:
    ControllerAssignmentList() {
        // The last argument is a pad index from 0, while the parameter name and the pad cell count
        // pads from 1.
        list().add(7, "kPad1LFO1Rate", 0);
        list().add(74, "kPad3LFO1Rate", 2);
        list().add(1, "kPad2LFO1Rate", 1);
        view = new CMidi_MCA_View(CRect(10, 10, 401, 186), frame, &controller, &list());
        frame->addView(view);
        // The handler captures this fixture and stays installed until it is replaced, so the
        // destructor has to set an empty one. An empty chosenPath stands for a cancelled dialog.
        setFileDialogHandler([this](const FileDialogRequest& request) {
            requests.push_back(request);
            FileDialogAnswer answer;
            answer.status = chosenPath.empty() ? FileDialogAnswer::kCancelled : FileDialogAnswer::kConfirmed;
            answer.selection = chosenPath;
            return answer;
        });
    }
    ~ControllerAssignmentList() override { setFileDialogHandler({}); }

    CMidiCCAssignmentList& list() { return *fixture.instrument->getMidiCCAssignmentList(); }
    CMidiCCLinkDB& source() { return *view->getLinkDB(); }
    // A right click on the view, then the menu entry.
    void chooseFromMenu(int entry, double y = 150) {
        // The choice is queued before the click because the click itself opens the menu and takes
        // the answer.
        testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(entry);
        click(frame, CPoint(200, y), kRButton);
    }
    // Joins the controller, pad and parameter cells of each row and leaves out column 2, the pad
    // name. Comparing two results therefore checks the number of rows and their order too.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int32_t r = 0; r < list().size(); ++r)
            out.push_back(source().cellText(r, 0) + " " + source().cellText(r, 1) + " " + source().cellText(r, 3));
        return out;
    }
    std::string folder(const std::string& name) { return fixture.machine.temp / name; }
    std::string storedFolder() {
        std::string stored;
        readRegistryString(preferencesKeyPath(), CMidiCCLinkDB::kFolderPreference, stored, "");
        return stored;
    }

    CMidi_MCA_View* view = nullptr;
    std::string chosenPath;
    std::vector<FileDialogRequest> requests;
    EditorTest::ScriptedMessageBoxes boxes;
};

TEST_F(ControllerAssignmentList, CellsShowControllerPadAndParameterWithLeadingZeros) {
    ASSERT_EQ(source().getNumRows(view), 3);
    EXPECT_EQ(source().cellText(0, 0), "007");
    EXPECT_EQ(source().cellText(0, 1), "01");
    EXPECT_EQ(source().cellText(0, 2), controller.getPadName(0));
    EXPECT_EQ(source().cellText(0, 3), list().getParameterName(0));
    EXPECT_EQ(source().cellText(1, 0), "074");
    EXPECT_EQ(source().cellText(1, 1), "03");
    EXPECT_EQ(source().cellText(3, 0), "") << "a row past the list";
    frame->draw(nullptr);
}

TEST_F(ControllerAssignmentList, ExportThenImportBringsBackTheWholeSet) {
    const std::vector<std::string> learned = rows();
    chosenPath = folder("set");
    chooseFromMenu(kMenuExport);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::kSave);
    EXPECT_EQ(requests[0].title, "Export Settings");
    ASSERT_TRUE(std::filesystem::is_regular_file(chosenPath + ".CorvaneMCA"));
    // The preference keeps the full path of the file, extension included. The next dialog opens in
    // that file's parent, which is why startFolder below is the temporary folder with a slash at
    // its end.
    EXPECT_EQ(storedFolder(), chosenPath + ".CorvaneMCA");

    // A set of another size and content shows that the import replaces the list: appending would
    // leave four rows instead of three.
    list().clear();
    list().add(5, "kPad4LFO1Rate", 3);
    chosenPath += ".CorvaneMCA";
    chooseFromMenu(kMenuImport);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].mode, FileDialogRequest::kOpen);
    EXPECT_EQ(requests[1].title, "Import Settings");
    EXPECT_EQ(requests[1].startFolder, fixture.machine.temp.path() + "/");
    // The file keeps the set, in the file's own order.
    std::vector<std::string> imported = rows(), wanted = learned;
    std::sort(imported.begin(), imported.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(imported, wanted);
    EXPECT_EQ(source().getNumRows(view), 3);
}

TEST_F(ControllerAssignmentList, AnExtensionInAnyCaseIsNotAddedTwice) {
    // The ending is compared without regard to case, and the file is written under the name
    // exactly as chosen.
    chosenPath = folder("Mixed.corvaneMCA");
    chooseFromMenu(kMenuExport);
    EXPECT_TRUE(std::filesystem::is_regular_file(chosenPath));
    EXPECT_FALSE(std::filesystem::exists(chosenPath + ".CorvaneMCA"));
}

TEST_F(ControllerAssignmentList, AnExportOverAFileTheUserKeepsWritesNothingButRemembersTheFolder) {
    chosenPath = folder("kept.CorvaneMCA");
    std::ofstream(chosenPath) << "mine";
    // The file already exists, so the export asks first. The path is stored whatever the answer
    // is.
    boxes.answers.push_back(kAnswerNo);
    chooseFromMenu(kMenuExport);
    std::ifstream in(chosenPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "mine");
    EXPECT_EQ(storedFolder(), chosenPath);
}

TEST_F(ControllerAssignmentList, ACancelledDialogOrAnUnreadableFileChangesNothing) {
    const std::vector<std::string> learned = rows();
    chooseFromMenu(kMenuImport);
    EXPECT_EQ(rows(), learned);
    EXPECT_EQ(storedFolder(), "");
    // This time the dialog is confirmed and the file exists with no bytes in it, so the import
    // gets as far as reading. It may not clear the list before it knows that the file holds a set.
    chosenPath = folder("empty.CorvaneMCA");
    std::ofstream(chosenPath).flush();
    chooseFromMenu(kMenuImport);
    EXPECT_EQ(rows(), learned);
}

TEST_F(ControllerAssignmentList, ClearAsksAndEmptiesTheTableAtOnce) {
    boxes.answers.push_back(kAnswerNo);
    chooseFromMenu(kMenuClear);
    EXPECT_EQ(list().size(), 3);
    // No answer is queued for this second question, so the box gives its default, which the
    // emptied list shows to be consent.
    chooseFromMenu(kMenuClear, 30);
    EXPECT_EQ(list().size(), 0);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], CMidiCCLinkDB::kDeleteAllQuestion);
}

struct DeleteCase {
    const char* name;
    int32_t releaseRow;
    int buttons;
    int answer;
    std::vector<std::string> remaining; // controller numbers left
    bool asked;
};

class DeleteIcon : public ControllerAssignmentList, public ::testing::WithParamInterface<DeleteCase> {};

// The press arms row 1, controller 74, and the release deletes it only when it lands on the same
// row. Either way the release disarms, so getArmedRow returns to -1. With Shift held the queued No
// is never asked for and the row still goes.
TEST_P(DeleteIcon, ReleasingOverThePressedIconDeletesThatRowOnly) {
    const DeleteCase& c = GetParam();
    boxes.answers.push_back(c.answer);
    const CPoint at(5, 5);
    source().onCellMouseDown(at, kLButton, 1, CMidiCCLinkDB::kDeleteColumn, view);
    EXPECT_EQ(source().getArmedRow(), 1);
    source().onCellMouseUp(at, c.buttons, c.releaseRow, CMidiCCLinkDB::kDeleteColumn, view);
    EXPECT_EQ(source().getArmedRow(), -1);
    std::vector<std::string> left;
    for (int32_t r = 0; r < list().size(); ++r)
        left.push_back(source().cellText(r, 0));
    EXPECT_EQ(left, c.remaining);
    EXPECT_EQ(!boxes.texts.empty(), c.asked);
    if (c.asked) {
        EXPECT_EQ(boxes.texts[0], CMidiCCLinkDB::kDeleteRowQuestion);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ControllerAssignmentList, DeleteIcon,
    ::testing::Values(DeleteCase{"AnsweredYes", 1, 0, kAnswerYes, {"007", "001"}, true},
                      DeleteCase{"AnsweredNo", 1, 0, kAnswerNo, {"007", "074", "001"}, true},
                      DeleteCase{"ShiftDeletesWithoutAsking", 1, kShift, kAnswerNo, {"007", "001"}, false},
                      DeleteCase{"ReleasedOverAnotherRow", 2, 0, kAnswerYes, {"007", "074", "001"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerAssignmentList, TheViewFollowsTheListAndLetsGoOfItWhenItGoes) {
    list().add(9, "kPad5LFO1Rate", 4);
    EXPECT_EQ(source().getNumRows(view), 4);
    // The view is released while the instrument's list lives on, so the view must have taken
    // itself off the list's listeners. Otherwise the next add would call into a deleted object.
    frame->removeView(view, true);
    // The list no longer redraws a released view.
    list().add(10, "kPad6LFO1Rate", 5);
    EXPECT_EQ(list().size(), 5);
}

} // namespace
