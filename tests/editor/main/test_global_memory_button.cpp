// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/global_memory_button.h"

#include "editor/main/shared_bitmaps.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "gui/views/file_selector.h"
#include "gui/views/option_menu.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::PadOperationsWorld;
using EditorTest::ScriptedMessageBoxes;
using testing_support::CHeadlessScope;
using testing_support::press;

// Menu positions of the multi-output edition, the separator counted.
enum Position : int {
    kLoadBankEntry = 0,
    kSaveBankEntry = 1,
    kSaveBankAsEntry = 2,
    kLoadPadPresetEntry = 3,
    kSavePresetEntry = 4,
    kSavePadPresetAsEntry = 5,
    // Position 6 is the separator after the six bank and preset entries, so the numbers jump from
    // 5 to 7.
    kInitializePadEntry = 7,
    kInitializePluginEntry = 8,
};

// One menu line reduced to what the tests compare. The defaulted equality lets whole menus be
// checked as vectors, and the stream operator below lets a failed check print them readably.
struct Entry {
    std::string text;
    bool grayed;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.text << (e.grayed ? ", grayed" : "") << "}";
}

// A file that cannot be opened reads as an empty vector instead of throwing, so a missing file
// shows up as a mismatch against the expected bytes.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts one real button into a headless window and wires it to the pad operations world, so each
// test can drive it through its menu and then look at the state, the files, the dialogs and the
// message boxes. Members are built in the order declared, and that order matters: the plugin takes
// the host's address and the editor takes the plugin's.
class GlobalMemoryButtonTest : public testing::Test {
protected:
    GlobalMemoryButtonTest() {
        // The bitmaps must be loaded before getSharedBitmap is asked for the button's picture
        // below.
        loadSharedBitmaps();
        editor.open(nullptr);
        window = CHeadlessScope::lastWindow();
        CGlobalMemoryButton::CInfo info;
        info.size = CRect(10, 5, 70, 35);
        // The mouse area is two units narrower at the sides and one at top and bottom than the
        // view. The tests press at (20, 20), which lies inside both.
        info.mouseableArea = CRect(12, 6, 68, 34);
        info.instrument = &world.instrument();
        info.bitmap = getSharedBitmap(CGlobalMemoryButton::kBitmapName);
        info.controller = &world.controller;
        info.padFiles = &world.files;
        info.undo = &world.undo;
        info.editor = &world.editor;
        info.create();
        button = static_cast<CGlobalMemoryButton*>(info.view);
        editor.getFrame()->addView(button);
    }
    ~GlobalMemoryButtonTest() override {
        // The window goes before the shared bitmaps, since the button in its frame was given one
        // of them.
        editor.close();
        releaseSharedBitmaps();
    }

    // Opens the menu and chooses the entry at that position (negative: cancels it).
    void choose(int position) {
        // The choice is queued before the press because the menu is shown and answered within the
        // press itself. When this returns, the chosen entry has already run, so tests can check
        // its effects straight away.
        window->menuChoices.push_back(position);
        EXPECT_EQ(press(button, CPoint(20, 20), kLButton), kMouseEventHandledNoTracking);
    }
    std::vector<Entry> shownEntries() const {
        std::vector<Entry> entries;
        // Reads the menu shown last, so a menu must have been shown first, normally through
        // choose().
        for (const CPopupMenuItem& item : window->shownMenus.back()->items) {
            // A separator is kept as a "-" entry, which keeps the indexes of the result in step
            // with the Position values.
            entries.push_back(item.separator ? Entry{"-", false} : Entry{item.text, item.grayed});
        }
        return entries;
    }
    float level(int32_t pad) { return world.padParameter(pad, PadParam::kVCOAttackLevel).getValueNormalized(); }

    ScriptedMessageBoxes boxes;
    PadOperationsWorld world;
    testing_support::CScriptedFileDialogs fileDialogs;
    // These two refer to members of fileDialogs and so have to be declared after it.
    std::vector<FileDialogRequest>& requests = fileDialogs.requests;
    std::deque<std::string>& dialogAnswers = fileDialogs.choices;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 200};
    testing_support::COffscreenPlatformFrame* window = nullptr;
    CGlobalMemoryButton* button = nullptr;
};

// Covers both states of the two overwrite entries. With no bank path, and with a preset path that
// starts with #CRVN#, they are grayed and name no file. With plain paths they are enabled and show
// the file name without folder or extension: /banks/Kit.CorvaneBank gives "Save Bank (Kit)".
TEST_F(GlobalMemoryButtonTest, TheMenuNamesTheFilesItWouldOverwrite) {
    world.controller.setPadPresetPath("#CRVN#Kits/Snare.padPreset", 0);
    choose(-1);
    EXPECT_EQ(shownEntries(), (std::vector<Entry>{{"Load Bank...", false},
                                                  {"Save Bank", true},
                                                  {"Save Bank As...", false},
                                                  {"Load Pad Preset...", false},
                                                  {"Save Preset", true},
                                                  {"Save Pad Preset as...", false},
                                                  {"-", false},
                                                  {"Initialize Pad", false},
                                                  {"Initialize Plugin", false}}));

    world.editor.lastBankPath = "/banks/Kit.CorvaneBank";
    world.controller.setPadPresetPath("/kits/Snare.padPreset", 0);
    choose(-1);
    const std::vector<Entry> entries = shownEntries();
    EXPECT_EQ(entries[kSaveBankEntry], (Entry{"Save Bank (Kit)", false}));
    EXPECT_EQ(entries[kSavePresetEntry], (Entry{"Save Preset (Snare)", false}));
    EXPECT_FALSE(button->isOpen());
}

TEST_F(GlobalMemoryButtonTest, TheSingleEditionOffersNoBankEntries) {
    Nubra::setEdition(Nubra::Edition::singleOutput);
    choose(-1);
    // Set back before the first assertion, because a failing ASSERT leaves the test at once and
    // would carry the single edition into the tests that follow.
    Nubra::setEdition(Nubra::Edition::multiOutput);
    const std::vector<Entry> entries = shownEntries();
    // The full menu's nine lines less the three bank entries leave six, separator included. The
    // Position values therefore do not apply to this menu.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries.front().text, "Load Pad Preset...");
}

TEST_F(GlobalMemoryButtonTest, SaveBankAsAddsTheExtensionAndRemembersThePath) {
    world.padParameter(3, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.61f);
    const std::string typed = world.file("Groove");
    dialogAnswers.push_back(typed);
    choose(kSaveBankAsEntry);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::kSave);
    EXPECT_EQ(requests[0].title, "Save Corvane Bank");
    const std::string saved = typed + ".CorvaneBank";
    EXPECT_EQ(readAll(saved), world.bankFile());
    EXPECT_NE(world.bankFile(), world.state()) << "a bank leaves the instance's own keys out";
    EXPECT_EQ(world.editor.lastBankPath, saved);

    // Save Bank writes the same file again without a dialog.
    world.padParameter(3, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.2f);
    // Taken after the parameter moved to 0.2 but before any new save, so it still holds the bank
    // written with 0.61. That makes a declined overwrite distinguishable from one that went ahead.
    const std::vector<uint8_t> first = readAll(saved);
    boxes.answers = {kAnswerNo};
    choose(kSaveBankEntry);
    EXPECT_EQ(readAll(saved), first) << "a declined overwrite saves nothing";
    choose(kSaveBankEntry);
    // Still the one request from Save Bank As: neither the declined nor the completed save asked
    // for a file.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(readAll(saved), world.bankFile());
}

TEST_F(GlobalMemoryButtonTest, LoadBankSetsTheStateTheNameAndThePathAndRecordsNoUndo) {
    world.padParameter(8, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.72f);
    const std::vector<uint8_t> bank = world.state();
    const std::string path = world.file("Live Set.CorvaneBank");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the menu loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    world.padParameter(8, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.1f);

    // The answer carries no extension, yet the path remembered below has one: loading adds
    // .CorvaneBank just as saving does.
    dialogAnswers.push_back(world.file("Live Set"));
    choose(kLoadBankEntry);
    EXPECT_EQ(requests.back().mode, FileDialogRequest::kOpen);
    EXPECT_FLOAT_EQ(level(8), 0.72f);
    EXPECT_STREQ(world.instrument().getBankName(), "Live Set");
    EXPECT_EQ(world.editor.lastBankPath, path);
    EXPECT_EQ(world.history.getStepCount(), 0);
}

TEST_F(GlobalMemoryButtonTest, AnUnreadableBankChangesNothingAndSaysSo) {
    world.instrument().setBankName("Mine");
    world.editor.lastBankPath = "/banks/Mine.CorvaneBank";
    const std::vector<uint8_t> before = world.state();
    // Creates a file of zero length. Missing.CorvaneBank is never created, so the loop covers both
    // a file that cannot be opened and one with nothing in it.
    std::ofstream(world.file("Empty.CorvaneBank"), std::ios::binary);
    for (const char* name : {"Missing.CorvaneBank", "Empty.CorvaneBank"}) {
        // Cleared on each pass so that the count of one below belongs to this file alone.
        boxes.texts.clear();
        dialogAnswers.push_back(world.file(name));
        choose(kLoadBankEntry);
        EXPECT_STREQ(world.instrument().getBankName(), "Mine") << name;
        EXPECT_EQ(world.editor.lastBankPath, "/banks/Mine.CorvaneBank") << name;
        EXPECT_EQ(world.state(), before) << name;
        ASSERT_EQ(boxes.texts.size(), 1u) << name;
        EXPECT_NE(boxes.texts[0].find(name), std::string::npos);
    }
}

TEST_F(GlobalMemoryButtonTest, FailedWritesAreReported) {
    // An ordinary file stands where the chosen path needs a folder, so opening
    // not-a-folder/Kit.CorvaneBank for writing must fail.
    const std::string blocked = world.file("not-a-folder");
    std::ofstream(blocked, std::ios::binary) << "x";
    struct Case {
        int entry;
        const char* file;
    };
    const Case cases[] = {{kSaveBankAsEntry, "/Kit.CorvaneBank"}, {kSavePadPresetAsEntry, "/Pad.PadPreset"}};
    for (const Case& c : cases) {
        boxes.texts.clear();
        dialogAnswers.push_back(blocked + c.file);
        choose(c.entry);
        ASSERT_EQ(boxes.texts.size(), 1u) << c.file;
        EXPECT_NE(boxes.texts[0].find("could not be written"), std::string::npos) << boxes.texts[0];
    }
    EXPECT_EQ(world.editor.lastBankPath, "") << "a bank that was not written is not remembered";
}

TEST_F(GlobalMemoryButtonTest, PadPresetsSaveWithTheExtensionAndLoadIntoTheCurrentPad) {
    world.controller.setPadName(0, "Bongo");
    world.padParameter(0, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.33f);
    dialogAnswers.push_back(world.file("Bongo"));
    choose(kSavePadPresetAsEntry);
    EXPECT_EQ(requests.back().defaultName, "Bongo");
    const std::string saved = world.file("Bongo.PadPreset");
    EXPECT_TRUE(fileExists(saved.c_str()));
    EXPECT_STREQ(getLastFilePath(), saved.c_str());
    // The whole log is compared, so the mode must be switched on once and off again by the end of
    // the save, with nothing else logged.
    EXPECT_EQ(world.editor.log, (std::vector<std::string>{"preset-file-mode:on", "preset-file-mode:off"}));

    world.padParameter(0, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.8f);
    // No dialog answer is queued here, which the scripted dialog treats as a cancel. The request
    // is still recorded, hence the count of two.
    choose(kLoadPadPresetEntry);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().title, "Load Corvane Pad Preset");
    EXPECT_FLOAT_EQ(level(0), 0.8f) << "a cancelled dialog loads nothing";
    dialogAnswers.push_back(saved);
    choose(kLoadPadPresetEntry);
    EXPECT_FLOAT_EQ(level(0), 0.33f);
    EXPECT_STREQ(world.controller.getPadPresetPath(0), saved.c_str());
    EXPECT_EQ(world.history.getStepCount(), 0) << "loading from this menu records no undo step";
}

TEST_F(GlobalMemoryButtonTest, InitialisingRecordsItsStepAndACancelledPluginResetChangesNothing) {
    world.padParameter(0, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.9f);
    const std::vector<uint8_t> before = world.state();
    boxes.answers = {kAnswerCancel};
    choose(kInitializePluginEntry);
    EXPECT_EQ(boxes.texts.back(), "This will delete all settings. Are you sure?");
    EXPECT_EQ(world.state(), before);
    EXPECT_EQ(world.history.getStepCount(), 0);

    // The earlier cancel was the only scripted answer. With none left the reset goes ahead and
    // records its step.
    choose(kInitializePluginEntry);
    EXPECT_STREQ(world.history.getStepName(0), "init plugin");
    EXPECT_NE(level(0), 0.9f);
    world.undoOne();
    // The undo is checked against the entire saved state, not just the one level that was changed.
    EXPECT_EQ(world.state(), before);

    choose(kInitializePadEntry);
    EXPECT_STREQ(world.history.getStepName(world.history.getPosition()), "Init Pad");
    world.undoOne();
    EXPECT_EQ(world.state(), before);
}

TEST_F(GlobalMemoryButtonTest, ARightClickOpensNoMenu) {
    // Presses directly instead of through choose(), which would queue a menu choice that nothing
    // takes. The click is still reported as handled.
    EXPECT_EQ(press(button, CPoint(20, 20), kRButton), kMouseEventHandledNoTracking);
    EXPECT_TRUE(window->shownMenus.empty());
    EXPECT_FALSE(button->isOpen());
}

} // namespace
