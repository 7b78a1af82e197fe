// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list over a temporary preset folder and the preset bar over it in an offscreen
// frame: listing with one level of sub-folders, selection by path, rename that never replaces a
// file, delete and the overwrite question, stepping, the menu, save, save as and rename.
#include "editor/browser/preset_browser.h"
#include "editor/browser/single_fx_preset_interface.h"
#include "engine/effects/fx_limiter.h"
#include "framework/nubra/parameter_property.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/window/popup_menu_model.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;

// The effect list, offering the preset-folder entry when asked to.
class FolderMenuList : public CSingleFXPresetInterface {
public:
    using CSingleFXPresetInterface::CSingleFXPresetInterface;
    // Adds one flag and keeps the rest of the base's menu. It is asked for through a field so that
    // one fixture can show the menu with and without the folder row.
    int32_t getMenuFlags() override {
        return CSingleFXPresetInterface::getMenuFlags() | (offerFolder ? kMenuPresetFolder : 0);
    }
    bool offerFolder = false;
};

// Preset files live in a temporary folder, and message boxes are answered from a field and
// recorded, so no test waits for a user. The list takes pointers to the limiter and the name
// property, which is why both are declared above it.
class PresetListTest : public ::testing::Test {
protected:
    PresetListTest() {
        // Records the request before answering, so tests can count the questions as well as steer
        // them. The handler outlives no test: it captures this and is cleared in the destructor.
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            questions.push_back(request);
            return answer;
        });
        limiter->setPadAndSlot(0, 1);
        name.setUnitCode(11);
        // The property shows the text in the list's own name field instead of a copy, so a preset
        // loaded by the list is at once the name read through the property.
        name.setFormatUserData(list.getPresetNameField(), CInsertFX::kPresetNameCapacity);
        folder = list.getPresetFolder();
    }
    ~PresetListTest() override {
        setMessageBoxHandler({});
        limiter->release();
    }
    // A preset file of the limiter's type.
    void preset(const std::string& relative, float inputGain = 0.0f) {
        // The relative path may name sub-folders that do not exist yet, at any depth.
        std::filesystem::create_directories(std::filesystem::path(folder + relative).parent_path());
        // A limiter and a writer of its own keep the effect and the list under test untouched. The
        // list learns of the file only at its next scan.
        CFXLimiter source;
        source.setPadAndSlot(0, 1);
        source.getParameter(CFXLimiter::kInputGain)->setValue(inputGain);
        CSingleFXPresetInterface writer(&source, nullptr, content.pathWithSlash().c_str());
        ASSERT_TRUE(writer.writePresetFile((folder + relative).c_str(), false));
    }
    // Names come in list order and without folder or extension, so this also shows the order of
    // the list.
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (int32_t i = 0; i < list.getPresetCount(); ++i)
            result.push_back(list.getPresetName(i));
        return result;
    }
    // Compares names alone and returns the first match, so presets of one name in two folders are
    // not told apart. An unlisted name gives -1, the value the list uses for no current preset.
    int32_t indexOf(const std::string& preset) {
        for (int32_t i = 0; i < list.getPresetCount(); ++i)
            if (list.getPresetName(i) == preset)
                return i;
        return -1;
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(folder + relative); }

    testing_support::TempFolder content;
    CFXLimiter* limiter = new CFXLimiter;
    Nubra::ParameterProperty name;
    FolderMenuList list{limiter, &name, content.pathWithSlash().c_str()};
    std::string folder;
    std::vector<MessageBoxRequest> questions;
    // Read at the time of each question, so a test can change it between two calls.
    int answer = kAnswerYes;
};

// The extension must match in letter case and appear once: a backup suffix, a doubled extension
// and an upper-case one are all left out. Sub/Wide is listed, Sub/Deeper/Lost lies one level too
// deep. An index outside 0..count-1 gives null, not the nearest entry.
TEST_F(PresetListTest, ListsPresetFilesOfTheFolderAndOneSubFolderLevel) {
    preset("Warm.fxPreset");
    testing_support::writeBytes(folder + "Notes.txt", {1});
    testing_support::writeBytes(folder + "a.fxPreset.bak", {1});
    testing_support::writeBytes(folder + "a.fxPreset.fxPreset", {1});
    testing_support::writeBytes(folder + "a.FXPRESET", {1});
    preset("Sub/Wide.fxPreset");
    preset("Sub/Deeper/Lost.fxPreset");
    list.rescan();
    ASSERT_EQ(list.getPresetCount(), 2);
    const PresetEntry* warm = list.getPresetEntry(indexOf("Warm"));
    const PresetEntry* wide = list.getPresetEntry(indexOf("Wide"));
    ASSERT_NE(warm, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(warm->path, folder + "Warm.fxPreset");
    EXPECT_FALSE(warm->inSubFolder);
    EXPECT_EQ(wide->path, folder + "Sub/Wide.fxPreset");
    EXPECT_EQ(wide->subFolder, "Sub");
    EXPECT_EQ(list.getPresetEntry(2), nullptr);
    EXPECT_EQ(list.getPresetEntry(-1), nullptr);
    EXPECT_EQ(list.getPresetName(5), nullptr);
}

// The second argument says whether the path is relative to the preset folder. The call scans the
// folder itself, as no rescan comes before it.
TEST_F(PresetListTest, SelectionByPathTakesRelativeOrFullPathsButNotOtherLetterCase) {
    preset("Warm.fxPreset");
    preset("Sub/Wide.fxPreset");
    list.selectPresetByPath("Sub/Wide.fxPreset", true);
    EXPECT_EQ(list.getCurrentIndex(), indexOf("Wide"));
    // Cleared so that the next check cannot pass on the selection made above.
    list.clearCurrentIndex();
    std::string backslashed = folder + "Sub\\Wide.fxPreset";
    list.selectPresetByPath(backslashed.c_str(), false);
    EXPECT_EQ(list.getCurrentIndex(), indexOf("Wide"));
    list.selectPresetByPath("sub/wide.fxPreset", true);
    EXPECT_EQ(list.getCurrentIndex(), indexOf("Wide"));
    // A null path clears the selection instead of leaving it as it was.
    list.selectPresetByPath(nullptr, false);
    EXPECT_EQ(list.getCurrentIndex(), -1);
}

// The two files hold different gains, so their bytes differ and a replaced Wide would be noticed.
// After a refused rename the old preset stays current; after a good one the selection follows the
// file to its new name.
TEST_F(PresetListTest, RenameNeverReplacesAnExistingFile) {
    preset("Warm.fxPreset", 3.0f);
    preset("Wide.fxPreset", 6.0f);
    const std::vector<uint8_t> wideBefore = testing_support::readBytes(folder + "Wide.fxPreset");
    list.selectPresetByPath("Warm.fxPreset", true);
    list.renameCurrentPreset("Wide");
    EXPECT_TRUE(exists("Warm.fxPreset"));
    EXPECT_EQ(testing_support::readBytes(folder + "Wide.fxPreset"), wideBefore);
    EXPECT_EQ(list.getCurrentIndex(), indexOf("Warm"));

    list.renameCurrentPreset("Hot");
    EXPECT_FALSE(exists("Warm.fxPreset"));
    EXPECT_TRUE(exists("Hot.fxPreset"));
    EXPECT_EQ(list.getCurrentIndex(), indexOf("Hot"));
}

TEST_F(PresetListTest, RenameKeepsTheFileInItsFolderAndVisible) {
    preset("Warm.fxPreset");
    list.selectPresetByPath("Warm.fxPreset", true);
    // An empty name would leave a file that is all extension, which Unix hides. The other three
    // contain a separator, and a rename with one would move the file to another folder; the
    // backslash is refused like the slash.
    for (const char* refused : {"", "../Escaped", "Sub/Warm", "a\\b"}) {
        SCOPED_TRACE(refused);
        list.renameCurrentPreset(refused);
        EXPECT_TRUE(exists("Warm.fxPreset"));
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Warm"});
}

// The selection is dropped whatever the answer is: after a No the file is still there but no
// preset is current, so the second delete has to look the index up again.
TEST_F(PresetListTest, DeleteAsksFirstAndAlwaysLeavesNoPresetCurrent) {
    preset("Warm.fxPreset");
    list.selectPresetByPath("Warm.fxPreset", true);
    answer = kAnswerNo;
    list.deletePreset(list.getCurrentIndex());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(exists("Warm.fxPreset"));
    EXPECT_EQ(list.getCurrentIndex(), -1);

    answer = kAnswerYes;
    list.deletePreset(indexOf("Warm"));
    EXPECT_FALSE(exists("Warm.fxPreset"));
    EXPECT_EQ(list.getPresetCount(), 0);
    // An index of -1 is turned down before the question is asked, so the count stays at two.
    list.deletePreset(-1);
    EXPECT_EQ(questions.size(), 2u);
}

// With true the first argument is a preset name inside the folder, with false a full path
// including the extension. The result is permission to write: a free name gives true at once, an
// existing file gives the user's answer.
TEST_F(PresetListTest, TheOverwriteCheckAsksOnlyForAnExistingFile) {
    EXPECT_TRUE(list.checkOverwrite("New", true));
    EXPECT_TRUE(questions.empty());
    preset("Warm.fxPreset");
    answer = kAnswerNo;
    EXPECT_FALSE(list.checkOverwrite("Warm", true));
    EXPECT_EQ(questions.size(), 1u);
    answer = kAnswerYes;
    EXPECT_TRUE(list.checkOverwrite((folder + "Warm.fxPreset").c_str(), false));
}

TEST_F(PresetListTest, LoadingAPresetAppliesItAndNamesTheEffect) {
    preset("Loud.fxPreset", 2.5f);
    // loadPreset takes an index into the last scan, so the new file must be listed first.
    list.rescan();
    list.loadPreset(indexOf("Loud"));
    EXPECT_FLOAT_EQ(limiter->getParameter(CFXLimiter::kInputGain)->getValue(), 2.5f);
    EXPECT_STREQ(limiter->getPresetName(), "Loud");
    EXPECT_STREQ(static_cast<const char*>(name.getFormatUserData()), "Loud");
    // Goes back to the parameters' defaults without a file, so no preset is current although the
    // effect still has a name to show.
    list.loadDefault();
    EXPECT_EQ(list.getCurrentIndex(), -1);
    EXPECT_STREQ(limiter->getPresetName(), "Default Preset");
    EXPECT_FLOAT_EQ(limiter->getParameter(CFXLimiter::kInputGain)->getValue(),
                    limiter->getParameter(CFXLimiter::kInputGain)->getDefault());
}

// The bar in an offscreen frame over the list.
class PresetBarTest : public PresetListTest {
protected:
    PresetBarTest() {
        // The frame is made when the editor opens, so this has to come before any view is added.
        editor.open(nullptr);
        frame = editor.getFrame();
        arrow = new CBitmap;
        // The button rectangles come out 12 by 12, half of this height.
        arrow->setSize(12, 24);
        field = new Tovik_TextEdit(CRect(2, 2, 136, 23), 0, "", nullptr, 0, &name);
        frame->addView(field);
        CPresetBrowser::CInfo info;
        info.size = CRect(2, 2, 184, 23);
        info.frame = frame;
        info.presetList = &list;
        info.property = &name;
        info.previousBitmap = info.nextBitmap = info.menuBitmap = arrow;
        info.buttonOffset = CPoint(182 - 48, 2);
        info.nameDisplay = field;
        // Fills info.view from the fields set above, so they must all be in place before the call.
        info.create();
        bar = static_cast<CPresetBrowser*>(info.view);
        frame->addView(bar);
        // The list has to know both views: loading a preset through it must change the text in the
        // field as well.
        list.setNameDisplay(field);
        list.setPresetBrowserField(bar);
    }
    ~PresetBarTest() override {
        // Closing first takes down the views while the list, the property and the bitmap they were
        // given still exist.
        editor.close();
        arrow->release();
    }
    void clickCentre(const CRect& button, int buttons = kLButton) { click(frame, button.getCenter(), buttons); }
    // Checks the index first because the list gives null for a preset that is not there, and a
    // string cannot be built from null.
    std::string current() { return list.getCurrentIndex() >= 0 ? list.getPresetName(list.getCurrentIndex()) : ""; }
    // Gives the newest menu, or an empty one if none was shown, so callers can ask for its size
    // without a check for null.
    const CPopupMenu& shownMenu() {
        static const CPopupMenu none;
        const auto& shown = CHeadlessScope::lastWindow()->shownMenus;
        return shown.empty() ? none : *shown.back();
    }
    // Must be called before the click, since the menu takes its answer while the click is being
    // handled. The id is the row counted from 0 with separators included: Rename Preset is row 4.
    // A value of -1 closes the menu without a choice.
    void choose(int id) { CHeadlessScope::lastWindow()->menuChoices.push_back(id); }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 300, 100};
    CFrame* frame = nullptr;
    CBitmap* arrow = nullptr;
    Tovik_TextEdit* field = nullptr;
    CPresetBrowser* bar = nullptr;
    testing_support::CScriptedFileDialogs fileDialogs;
    // References into fileDialogs, which must therefore stay declared above them.
    std::vector<FileDialogRequest>& dialogs = fileDialogs.requests;
    std::deque<std::string>& dialogAnswers = fileDialogs.choices;
};

// The offset (134, 2) is added to the bar's corner (2, 2), which puts the first button at (136,
// 4). Next starts at 136 + 12 + 3 = 151 and the menu button at 151 + 12 + 2 = 165.
TEST_F(PresetBarTest, ButtonsStandThreePixelsApartFromTheGivenOffset) {
    EXPECT_EQ(bar->getPreviousRect(), CRect(136, 4, 148, 16));
    EXPECT_EQ(bar->getNextRect(), CRect(151, 4, 163, 16));
    EXPECT_EQ(bar->getMenuRect(), CRect(165, 4, 177, 16));
}

// The order is Beta at 0, from the sub-folder, then Alpha at 1. From no selection, next takes 0;
// from 1 it wraps to 0, and previous wraps from 0 to 1. The files were never announced by a
// rescan, so stepping has to look at the folder itself.
TEST_F(PresetBarTest, NextAndPreviousStepThroughSubFoldersFirstAndWrapAround) {
    preset("Alpha.fxPreset", 1.0f);
    preset("Sub/Beta.fxPreset", 2.0f);
    clickCentre(bar->getNextRect());
    EXPECT_EQ(current(), "Beta");
    EXPECT_FLOAT_EQ(limiter->getParameter(CFXLimiter::kInputGain)->getValue(), 2.0f);
    EXPECT_STREQ(field->getText(), "Beta");
    clickCentre(bar->getNextRect());
    EXPECT_EQ(current(), "Alpha");
    clickCentre(bar->getNextRect());
    EXPECT_EQ(current(), "Beta");
    clickCentre(bar->getPreviousRect());
    EXPECT_EQ(current(), "Alpha");
    EXPECT_EQ(bar->getLastFolder(), folder);
    list.clearCurrentIndex();
    clickCentre(bar->getPreviousRect());
    EXPECT_EQ(current(), "Alpha") << "with no current preset previous goes to the last";
}

// With a count of zero there is no index to wrap to, so both buttons must leave the effect alone.
TEST_F(PresetBarTest, SteppingAnEmptyListLoadsNothing) {
    const float before = limiter->getParameter(CFXLimiter::kInputGain)->getValue();
    clickCentre(bar->getNextRect());
    clickCentre(bar->getPreviousRect());
    EXPECT_EQ(list.getCurrentIndex(), -1);
    EXPECT_FLOAT_EQ(limiter->getParameter(CFXLimiter::kInputGain)->getValue(), before);
}

// Row positions matter, because other tests choose by them. Numbering starts again at 1 inside
// each sub-menu, so Beta and Alpha are both number 1.
TEST_F(PresetBarTest, TheMenuOffersTheEffectListsActionsThenSubMenusThenPresets) {
    preset("Alpha.fxPreset");
    preset("Sub/Beta.fxPreset");
    choose(-1);
    clickCentre(bar->getMenuRect());
    const CPopupMenu& menu = shownMenu();
    ASSERT_EQ(menu.items.size(), 10u);
    std::vector<std::string> texts;
    for (const auto& item : menu.items)
        texts.push_back(item.separator ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Save Preset", "Save Preset as..", "-", "Delete Preset", "Rename Preset",
                                               "-", "Default Settings", "-", "Sub", "1 - Alpha"}));
    EXPECT_TRUE(menu.items[3].grayed) << "nothing to delete without a current preset";
    ASSERT_TRUE(menu.items[8].subMenu);
    EXPECT_EQ(menu.items[8].subMenu->items[0].text, "1 - Beta");
}

TEST_F(PresetBarTest, ThePresetFolderOpensAsTheOpenersOneArgumentWhateverItsName) {
    // Quotes, spaces, an ampersand and a command substitution would each be split or expanded by a
    // shell. The path has to arrive whole as the second element of the argument list.
    const std::string tricky = content.pathWithSlash() + "/My \"Kits\" & $(touch x)/";
    std::filesystem::create_directories(tricky);
    list.setPresetFolder(tricky.c_str());
    list.offerFolder = true;
    std::vector<std::vector<std::string>> launches;
    bar->setFolderOpener([&launches](const std::vector<std::string>& arguments) {
        launches.push_back(arguments);
        return true;
    });
    // Offering the folder puts its entry at row 6, which holds Default Settings otherwise.
    choose(6);
    clickCentre(bar->getMenuRect());
    ASSERT_EQ(shownMenu().items.size() > 6 ? shownMenu().items[6].text : std::string(), "Go to Preset folder");
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(launches[0].size(), 2u);
    EXPECT_EQ(launches[0][0], kFolderOpenerCommand);
    // Compared as paths and not as text because the name above has a doubled slash, which a path
    // comparison treats as one.
    EXPECT_EQ(std::filesystem::path(launches[0][1]), std::filesystem::path(tricky));
}

// The file name comes from the name property, so setting its text is all it takes to name the
// preset. Reading the file into a second limiter proves that the gain was written, which the
// existence of the file would not.
TEST_F(PresetBarTest, SavePresetWritesTheShownNameIntoTheFolderAndMakesItCurrent) {
    name.setValueFromText("Fresh");
    limiter->getParameter(CFXLimiter::kInputGain)->setValue(3.0f);
    choose(0);
    clickCentre(bar->getMenuRect());
    ASSERT_TRUE(exists("Fresh.fxPreset"));
    EXPECT_EQ(current(), "Fresh");
    EXPECT_TRUE(questions.empty()) << "a new file needs no overwrite question";

    CFXLimiter copy;
    copy.setPadAndSlot(0, 1);
    CSinglePresetFile file;
    ASSERT_TRUE(file.read(&copy, (folder + "Fresh.fxPreset").c_str()));
    EXPECT_FLOAT_EQ(copy.getParameter(CFXLimiter::kInputGain)->getValue(), 3.0f);
}

TEST_F(PresetBarTest, SaveAsAppendsTheExtensionToATypedNameAndOpensInTheLastFolder) {
    dialogAnswers.push_back(folder + "Typed");
    choose(1);
    clickCentre(bar->getMenuRect());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, FileDialogRequest::kSave);
    EXPECT_EQ(dialogs[0].title, "Save Preset as...");
    EXPECT_EQ(dialogs[0].startFolder, folder);
    EXPECT_TRUE(exists("Typed.fxPreset"));
    EXPECT_EQ(current(), "Typed");

    // An extension in other letters counts as one, so nothing is appended and the file keeps the
    // typed spelling.
    dialogAnswers.push_back(folder + "Upper.FXPRESET");
    choose(1);
    clickCentre(bar->getMenuRect());
    EXPECT_TRUE(exists("Upper.FXPRESET"));
    EXPECT_FALSE(exists("Upper.FXPRESET.fxPreset"));
}

TEST_F(PresetBarTest, AFailedWriteSaysSo) {
    name.setValueFromText("x");
    // The parent folders do not exist, so the write must fail. The one box shown has only an OK
    // button: it is a report, not an overwrite question.
    dialogAnswers.push_back(content.pathWithSlash() + "missing/folder/Nowhere.fxPreset");
    choose(1);
    clickCentre(bar->getMenuRect());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].type & kBoxButtonMask, kBoxOk);
}

// Rename works on the current preset, so stepping to Old comes first. The menu choice only opens
// the edit field; the file is renamed when the typed text is committed, and that also ends the
// renaming state.
TEST_F(PresetBarTest, RenameEditsTheNameFieldAndRenamesTheCurrentFile) {
    preset("Old.fxPreset");
    clickCentre(bar->getNextRect());
    ASSERT_EQ(current(), "Old");
    choose(4);
    clickCentre(bar->getMenuRect());
    EXPECT_TRUE(bar->isRenaming());
    testing_support::CScriptedTextEdit* edit = testing_support::CScriptedTextEdit::open();
    ASSERT_NE(edit, nullptr);
    edit->type("New", true);
    EXPECT_FALSE(bar->isRenaming());
    EXPECT_TRUE(exists("New.fxPreset"));
    EXPECT_FALSE(exists("Old.fxPreset"));
    EXPECT_EQ(current(), "New");
}

// The click lands on the previous button, yet the right button opens the menu there as well.
TEST_F(PresetBarTest, ARightClickAnywhereOpensTheMenu) {
    choose(-1);
    clickCentre(bar->getPreviousRect(), kRButton);
    EXPECT_EQ(CHeadlessScope::lastWindow()->shownMenus.size(), 1u);
}

} // namespace
