// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/font_desc.h"
#include "gui/views/dialog_look.h"
#include "gui/views/file_chooser_presenter.h"
#include "gui/views/file_chooser_view.h"
#include "gui/views/file_selector.h"
#include "gui/views/option_menu.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::CScriptedTextEdit;

namespace {

// An open editor over a generated folder: kits/ (a.wav, b.WAV, c.aif), loops/, one.wav,
// notes.txt and a hidden file. No headless handler: the selector's dialogs are drawn.
class FileChooserTest : public ::testing::Test {
protected:
    FileChooserTest() {
        // An installed handler would answer the dialog itself, so it is cleared to make the
        // selector draw its chooser in the frame.
        setFileDialogHandler({});
        std::filesystem::create_directory(folder / "kits");
        std::filesystem::create_directory(folder / "loops");
        for (const char* name : {"kits/a.wav", "kits/b.WAV", "kits/c.aif", "one.wav", "notes.txt", ".hidden.wav"}) {
            std::ofstream(folder / name) << "x";
        }
        root = folder.path() + "/";
        editor.open(nullptr);
        // This pointer is valid only while the editor stays open; a test that closes and reopens
        // it must fetch the frame again.
        frame = editor.getFrame();
    }
    // Closing with a chooser still up calls the pending completion, which writes to completions,
    // result and files. Those are declared after editor and would already be gone if closing were
    // left to its destructor.
    ~FileChooserTest() override { editor.close(); }

    // Null when no chooser is up, which is how the tests see that a dialog has finished.
    CFileChooserView* chooser() const { return CFileChooserPresenter::shownChooser(frame); }
    // Runs the selector through the drawn chooser; the completion lands in result and files.
    void run(int32_t mode, bool multiple = false) {
        // The order matters to the filter menu: choice 0 is Wave, which hides c.aif, and choice 1
        // is Audio, which lists it. Wave is in force when the chooser opens.
        selector.addFileType(CFileType("Wave", "wav", "wav"));
        selector.addFileType(CFileType("Audio", 2, "wav", "aif"));
        // Set on every run, so a second run starts at the root again even when the first one ended
        // inside kits.
        selector.setInitialDirectory(folder.path().c_str());
        selector.setAllowMultiSelect(multiple);
        selector.runAsync(mode, [this](int32_t r, const std::vector<std::string>& f) {
            ++completions;
            result = r;
            files = f;
        });
    }
    // Folders get a trailing slash, so a test can tell them from files and clickRow() can name
    // either kind.
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (int32_t row = 0; row < chooser()->getRowCount(); ++row) {
            const auto& entry = chooser()->rowEntry(row);
            names.push_back(entry.folder ? entry.name + "/" : entry.name);
        }
        return names;
    }
    int32_t rowOf(const std::string& name) const {
        const std::vector<std::string> names = rows();
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : int32_t(it - names.begin());
    }
    // Finds the row by name and clicks near its left edge at half its height, so tests don't
    // depend on row numbers. A failed ASSERT leaves only this helper, not the calling test.
    void clickRow(const std::string& name, int buttons = kLButton) {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        CDataBrowser* list = chooser()->getList();
        CRect cell;
        list->getCellBounds(cell, row, 0);
        CPoint p(cell.left + 5, cell.top + cell.getHeight() / 2);
        // The cell's bounds are relative to the scrolled content, while the click is sent to the
        // frame, so the point must be converted first.
        list->getScrollContainer()->localToFrame(p);
        click(frame, p, buttons);
    }
    // Clicks the middle of the area, which is already in frame coordinates and needs no
    // conversion.
    void clickArea(CFileChooserView::Area area) {
        const CRect& r = chooser()->getAreaRect(area);
        click(frame, CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2));
    }
    // Clicking the path field opens a scripted text edit, which then enters the text. The chooser
    // has acted on it by the time type() returns, so callers check the outcome directly.
    void type(const std::string& text) {
        clickArea(CFileChooserView::kPathField);
        ASSERT_NE(CScriptedTextEdit::open(), nullptr);
        CScriptedTextEdit::open()->type(text, true);
    }

    testing_support::TempFolder folder;
    std::string root;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 640, 480};
    CFrame* frame = nullptr;
    CFileSelector selector{nullptr};
    int completions = 0;
    // Neither of the answers the tests expect, 0 and 1, so a completion that never ran can't pass
    // for one.
    int32_t result = -1;
    std::vector<std::string> files;
};

TEST_F(FileChooserTest, OpensModalInTheFrameOverTheStartingFolder) {
    run(1);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(frame->getModalView(), chooser());
    // runAsync() has returned while the dialog is still up, so no answer may have been given yet.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(chooser()->getListing().folder(), root);
    // The Wave filter leaves out notes.txt, and the dot file is hidden.
    EXPECT_EQ(rows(), (std::vector<std::string>{"kits/", "loops/", "one.wav"}));
    frame->draw(nullptr);
    testing_support::dumpFramePng(*frame, "file_chooser");
    const CRect list = chooser()->getList()->getViewSize();
    // Compares the top 54 pixel rows of the list with a pixel near its bottom left, where three
    // entries leave the list empty. Any difference means that something was drawn over the
    // background.
    EXPECT_GT(
        testing_support::countDiffering(*frame, int(list.left), int(list.top), int(list.right), int(list.top) + 54,
                                        testing_support::framePixel(*frame, int(list.left) + 1, int(list.bottom) - 2)),
        0)
        << "the rows' names are drawn";
}

// A folder longer than the list scrolls it; its scroll bar is drawn in the dialogs' own colours, not
// the toolkit's plain blue handle on white.
TEST_F(FileChooserTest, AScrollingListDrawsItsScrollBarInTheDialogsColours) {
    // Enough files to overflow the list, so that a scroll bar is needed.
    for (int i = 0; i < 60; ++i)
        std::ofstream(folder / ("take " + std::to_string(i) + ".wav")) << "x";
    run(1);
    ASSERT_NE(chooser(), nullptr);
    frame->draw(nullptr);
    const CRect size = frame->getViewSize();
    const int w = int(size.getWidth()), h = int(size.getHeight());
    // countDiffering() counts the pixels that are not the given colour, so subtracting it from the
    // area leaves the number that match exactly. Zero means the colour appears nowhere in the
    // frame.
    const int blue = w * h - testing_support::countDiffering(*frame, 0, 0, w, h, testing_support::Rgba{0, 0, 255, 255});
    const int white =
        w * h - testing_support::countDiffering(*frame, 0, 0, w, h, testing_support::Rgba{255, 255, 255, 255});
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(white, 0);
}

TEST_F(FileChooserTest, NavigatesIntoFoldersAndBackUp) {
    run(1);
    clickRow("kits/", kLButton | kDoubleClick);
    EXPECT_EQ(chooser()->getListing().folder(), root + "kits/");
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.wav", "b.WAV"}));
    clickArea(CFileChooserView::kUpButton);
    EXPECT_EQ(chooser()->getListing().folder(), root);
    // A double click on a file chooses and confirms in one step; on a folder, as above, it only
    // enters.
    clickRow("one.wav", kLButton | kDoubleClick);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(files, std::vector<std::string>{root + "one.wav"});
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(selector.getLastFolder(), root);
}

TEST_F(FileChooserTest, TheFilterMenuChangesWhatIsListed) {
    run(1);
    clickRow("kits/", kLButton | kDoubleClick);
    // The menu's answer has to be queued before the click that opens the menu, since the headless
    // window takes it from this list.
    headless.lastWindow()->menuChoices.push_back(1);
    CRect menu = chooser()->getFilterMenu()->getViewSize();
    click(frame, CPoint(menu.left + 5, menu.top + 5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.wav", "b.WAV", "c.aif"}));
    headless.lastWindow()->menuChoices.push_back(0);
    click(frame, CPoint(menu.left + 5, menu.top + 5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.wav", "b.WAV"}));
}

TEST_F(FileChooserTest, SeveralFilesAreChosenWithModifierClicksOnlyWhenAllowed) {
    // Files are expected in the order they were clicked. With multiple selection, c.aif is
    // replaced by b.WAV, a.wav is added, and c.aif goes in and out again, leaving b.WAV and a.wav.
    // Without it, the last click wins.
    const struct {
        bool multiple;
        std::vector<std::string> files;
    } cases[] = {
        {true, {"kits/b.WAV", "kits/a.wav"}}, {false, {"kits/c.aif"}}, // each click chooses its file alone
    };
    for (const auto& c : cases) {
        run(1, c.multiple);
        clickRow("kits/", kLButton | kDoubleClick);
        headless.lastWindow()->menuChoices.push_back(1);
        const CRect& menu = chooser()->getFilterMenu()->getViewSize();
        click(frame, CPoint(menu.left + 5, menu.top + 5));
        clickRow("c.aif");
        clickRow("b.WAV");
        clickRow("a.wav", kLButton | kControl);
        EXPECT_TRUE(chooser()->isRowChosen(rowOf("a.wav")));
        // The plain click on b.WAV dropped c.aif in both cases; only the modified click on a.wav
        // differs, keeping b.WAV when several files are allowed.
        EXPECT_EQ(chooser()->isRowChosen(rowOf("b.WAV")), c.multiple);
        EXPECT_FALSE(chooser()->isRowChosen(rowOf("c.aif")));
        // A second modified click on a chosen file takes it out again.
        clickRow("c.aif", kLButton | kShift);
        // In the single-file case this second click does not clear the row: c.aif stays chosen and
        // is the answer.
        clickRow("c.aif", kLButton | kShift);
        clickArea(CFileChooserView::kOkButton);
        EXPECT_EQ(result, 1);
        std::vector<std::string> expected;
        for (const std::string& name : c.files) {
            expected.push_back(root + name);
        }
        EXPECT_EQ(files, expected) << c.multiple;
    }
}

TEST_F(FileChooserTest, ATypedPathOpensAFolderOrTakesAFile) {
    run(1);
    // A relative path is resolved against the listed folder. Since it names a folder, the chooser
    // moves there and empties the field instead of completing.
    type("kits");
    EXPECT_EQ(chooser()->getListing().folder(), root + "kits/");
    EXPECT_EQ(chooser()->getPathText(), "");
    type("missing.wav");
    EXPECT_EQ(completions, 0);
    EXPECT_NE(chooser()->getStatus().find("missing.wav"), std::string::npos);
    // An absolute path ignores the current folder, and its "kits/.." is resolved away: the answer
    // is the plain path to one.wav.
    type(root + "kits/../one.wav");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(files, std::vector<std::string>{root + "one.wav"});
}

// A typed path that names nothing is told back whole, or, too long for the line, with its start
// and its file name: the message's letters run to the path's end, not to a cut after the colon.
TEST_F(FileChooserTest, TheErrorLineShowsThePathItIsAbout) {
    // fitsWhole selects which width check applies: the full message, or a shortened one that must
    // still use the line.
    struct Case {
        const char* name;
        std::string typed;
        bool fitsWhole;
    } const cases[] = {
        {"a short path", "kits/missing.wav", true},
        {"a path wider than the panel", std::string(30, 'd') + "/" + std::string(60, 'e') + "/missing.wav", false},
    };
    run(1);
    for (const Case& c : cases) {
        type(c.typed);
        ASSERT_NE(chooser(), nullptr) << c.name;
        // The status text keeps the whole path in both cases; any shortening happens only when the
        // line is drawn.
        ASSERT_NE(chooser()->getStatus().find(c.typed), std::string::npos) << c.name;
        frame->draw(nullptr);
        const CRect& line = chooser()->getStatusLine();
        // The columns of the panel that show the error message's letters.
        int left = -1, right = -1;
        const CRect panel = chooser()->getViewSize();
        // Walks the panel column by column. One matching pixel is enough to count a column, hence
        // the break; left keeps the first such column and right ends as the last.
        for (int x = int(panel.left); x < int(panel.right); ++x)
            for (int y = int(panel.top); y < int(panel.bottom); ++y) {
                const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                // The error colour's red, blended into the panel at the letters' edges; no other
                // text of the chooser is red.
                if (p.r > 120 && p.r - p.g > 70 && std::abs(p.g - p.b) < 40) {
                    left = left < 0 ? x : left;
                    right = x;
                    break;
                }
            }
        // left is still -1 when no column matched, and the width checks below would then mean
        // nothing.
        ASSERT_GE(left, 0) << c.name << ": no message drawn";
        EXPECT_GE(left, int(line.left)) << c.name;
        EXPECT_LE(right, int(line.right)) << c.name;
        // The width the full message would take in the dialog's font, to compare with the span
        // from the first to the last coloured column. The checks allow 8 pixels of slack for a
        // whole message and 30 for a shortened one.
        const double whole =
            testing_support::textWidth(*frame, chooser()->getStatus(), defaultFontDesc(), kDialogTextFontSize, 0);
        if (c.fitsWhole)
            EXPECT_GE(right - left, whole - 8) << c.name << ": the message is cut";
        else
            EXPECT_GE(right - left, line.getWidth() - 30) << c.name << ": the line is not used";
        testing_support::dumpFramePng(*frame, "file_chooser_error");
    }
}

TEST_F(FileChooserTest, SaveTakesTheNameInTheCurrentFolder) {
    selector.setDefaultFileName("Kick");
    run(0);
    EXPECT_EQ(chooser()->getPathText(), "Kick");
    clickRow("kits/", kLButton | kDoubleClick);
    // In save mode a click on a file copies its name into the path field, replacing the default
    // name.
    clickRow("a.wav");
    EXPECT_EQ(chooser()->getPathText(), "a.wav");
    // The file to save need not exist, but its folder must: this is refused with a message, while
    // the bare "Snare" below is accepted in kits. No extension is added to it.
    type("nowhere/Snare");
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(chooser()->getStatus().empty());
    type("Snare");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(files, std::vector<std::string>{root + "kits/Snare"});
}

TEST_F(FileChooserTest, AFolderChoiceListsFoldersAndGivesThePathWithoutSeparator) {
    run(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"kits/", "loops/"}));
    EXPECT_FALSE(chooser()->getFilterMenu()->isVisible());
    // A single click chooses the folder without entering it, so OK answers with loops itself.
    clickRow("loops/");
    clickArea(CFileChooserView::kOkButton);
    EXPECT_EQ(files, std::vector<std::string>{root + "loops"});
    // With no row chosen, OK answers with the folder being listed, again without its trailing
    // separator.
    run(2);
    clickArea(CFileChooserView::kOkButton);
    EXPECT_EQ(files, std::vector<std::string>{folder.path()});
}

TEST_F(FileChooserTest, CancelAndEscapeAnswerCancelled) {
    run(1);
    // A row is chosen before cancelling, to show that the choice does not leak into the answer.
    clickRow("one.wav");
    clickArea(CFileChooserView::kCancelButton);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(files.empty());
    // Cancelling gives result 0 like a failure does; the empty error text tells the two apart.
    EXPECT_TRUE(selector.getLastError().empty());
    run(1);
    CKeyCode escape{0, VKEY_ESCAPE, 0};
    // The key goes in through the frame, as a host's would, and 1 reports it as used. It completes
    // the second run, so the count below is 2.
    EXPECT_EQ(frame->onKeyDown(escape), 1);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(result, 0);
}

TEST_F(FileChooserTest, OkWithoutAChoiceKeepsTheChooserOpen) {
    run(1);
    // Opening a file needs a choice, unlike choosing a folder, where OK alone takes the listed
    // one. The run stays pending and the status line gives the reason.
    clickArea(CFileChooserView::kOkButton);
    EXPECT_EQ(completions, 0);
    EXPECT_NE(chooser(), nullptr);
    EXPECT_FALSE(chooser()->getStatus().empty());
}

TEST_F(FileChooserTest, ASynchronousRunFailsWhileTheEditorIsOpenAndAClosingEditorAnswers) {
    selector.addFileType(CFileType("Wave", "wav", "wav"));
    // A synchronous run would have to wait for the drawn chooser's answer; it fails at once
    // instead, with an error and no chooser left in the frame.
    EXPECT_EQ(selector.run(1), 0);
    EXPECT_FALSE(selector.getLastError().empty());
    EXPECT_EQ(chooser(), nullptr);

    run(1);
    ASSERT_NE(chooser(), nullptr);
    // Closing must not leave the caller waiting: the pending run completes once with 0, and the
    // error text marks it as a failure, not a cancel.
    editor.close();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(selector.getLastError().empty());
    // Headless again: the selector fails as it always has without a dialog.
    EXPECT_EQ(selector.run(1), 0);
    EXPECT_EQ(selector.getLastError(), "No file dialog is available.");
    editor.open(nullptr);
    // The earlier frame went with close(), so the stored pointer is renewed along with the editor.
    frame = editor.getFrame();
}

TEST_F(FileChooserTest, ASelectorGoneBeforeTheAnswerStillCompletes) {
    auto* early = new CFileSelector(nullptr);
    early->addFileType(CFileType("Wave", "wav", "wav"));
    early->setInitialDirectory(folder.path().c_str());
    // Captures the fixture and not the selector, so the completion can still run after the
    // selector is deleted.
    early->runAsync(1, [this](int32_t r, const std::vector<std::string>& f) {
        result = r;
        files = f;
    });
    // Deleted while its chooser is still shown. The click that follows must reach the completion
    // without touching the selector.
    delete early;
    clickRow("one.wav", kLButton | kDoubleClick);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(files, std::vector<std::string>{root + "one.wav"});
}

TEST(FileSelectorHeadless, AScriptedHandlerAnswersTheAsynchronousRunAtOnce) {
    setFileDialogHandler([](const FileDialogRequest&) {
        return FileDialogAnswer{FileDialogAnswer::kConfirmed, "/kits/a.wav", ""};
    });
    CFileSelector selector(nullptr);
    selector.addFileType(CFileType("Wave", "wav", "wav"));
    std::vector<std::string> files;
    // Capturing a local by reference is sound because the handler answers inside runAsync(): the
    // completion has run before the call returns, so the handler can be cleared on the next line.
    selector.runAsync(1, [&](int32_t, const std::vector<std::string>& f) { files = f; });
    setFileDialogHandler({});
    EXPECT_EQ(files, std::vector<std::string>{"/kits/a.wav"});
    // The selector keeps the chosen files as well as passing them to the completion.
    EXPECT_EQ(selector.getSelectedFiles(), files);
}

} // namespace
