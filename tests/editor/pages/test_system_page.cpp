// SPDX-License-Identifier: GPL-3.0-or-later
// The system page on the real instrument: its import buttons and the frame's package drop start
// an import of a generated package, its menus set the preferences and the instrument, the zoom
// field filters what is typed, the content folder is chosen and stored as it should be, and the
// credits show this build's version line.
#include "editor/pages/system_page.h"

#include "editor/pages/content_import_view.h"
#include "framework/core/registry.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/timer_service.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/content/delivery_package/source/package_writer.h"
#include "tests/editor/pages/pages_test_support.h"
#include "tests/support/temp_folder.h"

#include <filesystem>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::PackageEntry;

// Keeps one char per UTF-16 unit, so text in the ASCII range comes through unchanged and can be
// compared with plain literals; other characters would not match.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Both dialogs are replaced by handlers that answer at once and keep a record, so a test clicks a
// real control and then looks at `requests` and `boxes`. The page is not built here: a test first
// prepares the files, stored values or edition that the page is to find.
class SystemPageTest : public PagesTest::PageFixture {
public:
    SystemPageTest() {
        // Imports must land below the temp folder, since `installed()` looks for their files
        // there.
        setContentLocation(content().c_str());
        // The handlers capture `this` and live outside the fixture, which is why the destructor
        // has to take them away again.
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(narrow(request.title) + ": " + narrow(request.text));
            return kAnswerOk;
        });
        setFileDialogHandler([this](const FileDialogRequest& request) {
            requests.push_back(request);
            FileDialogAnswer answer;
            // An empty `chosen` stands for a cancelled dialog, so a test that sets nothing
            // confirms nothing.
            answer.status = chosen.empty() ? FileDialogAnswer::kCancelled : FileDialogAnswer::kConfirmed;
            answer.selection = chosen;
            return answer;
        });
    }
    ~SystemPageTest() override {
        setFileDialogHandler({});
        setMessageBoxHandler({});
    }
    // The frame holds the page from here on and `page` merely points at it. A test that builds
    // again first takes the old page out with `removeView(page, true)`, or two pages would lie on
    // the same spot.
    void build() {
        page = new CSystemPage(CRect(0, 0, 980, 260), frame, &controller);
        frame->addView(page);
    }
    std::string temp(const std::string& name) const { return fixture.machine.temp / name; }
    // The trailing slash matters: `installed()` appends the folder name directly to this path.
    std::string content() const { return temp("content/"); }
    // Writes a package with a config entry and one content file of 4000 equal bytes; the file has
    // the name of a sample but holds no real audio. The folder name goes into the XML as it is, so
    // it must not hold quotes or other markup characters. The path is returned so that a call can
    // serve directly as the chosen file.
    std::string package(const std::string& folder, const std::string& file) const {
        const std::vector<PackageEntry> entries = {
            {"config.xml", testing_support::bytesOf("<DELIVERY Name=\"" + folder + "\"/>")},
            {"content/" + folder + "/kick.wav", std::vector<uint8_t>(4000, 7)}};
        testing_support::writeBytes(file, testing_support::package(entries));
        return file;
    }
    bool installed(const std::string& folder) const {
        return std::filesystem::exists(content() + folder + "/kick.wav");
    }
    void finishImport() {
        // The importer is waited for before the timers are pumped, so the ticks meet a finished
        // import. Without the wait a test could look for files that are still being written.
        page->getImportView()->getImporter().join();
        ticks.pump();
        ticks.pump();
    }
    // Clicks the middle of the control through the frame, so the click has to find its way to the
    // view as a user's would. The view's rectangle serves as frame coordinates, which fits because
    // the page stands at 0, 0. A failed assertion leaves this helper but not the test that called
    // it.
    void clickControl(int32_t tag, int buttons = kLButton) {
        CView* view = page->findControl(tag);
        ASSERT_NE(view, nullptr);
        const CRect r = view->getViewSize();
        click(frame, CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2), buttons);
    }
    void chooseEntry(int32_t tag, int entry) {
        // The answer is queued before the click because the menu opens while the click is handled
        // and takes its choice then. Entries count from 0, and -1 stands for closing the menu
        // without a choice.
        testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(entry);
        clickControl(tag);
    }
    int32_t shownEntry(int32_t tag) {
        // The cast is unchecked, so the tag must belong to an option menu that the current edition
        // has.
        return static_cast<COptionMenu*>(page->findControl(tag))->getCurrentPosition(false);
    }
    // Reads below the preferences key itself, so a test sees what was stored and not what the page
    // shows.
    std::string registry(const char* value) {
        std::string text;
        readRegistryString(preferencesKeyPath(), value, text, "");
        return text;
    }

    CSystemPage* page = nullptr;
    // Read at the moment a dialog is requested, so it has to be set before the click that opens
    // one.
    std::string chosen;
    std::vector<FileDialogRequest> requests;
    // One entry per message box, in the form "title: text".
    std::vector<std::string> boxes;
};

TEST_F(SystemPageTest, TheImportButtonStartsAnImportOfTheChosenPackage) {
    build();
    chosen = package("Kit One", temp("Kit One.delivery"));
    clickControl(CSystemPage::kImportTag);
    ASSERT_EQ(requests.size(), 1u);
    finishImport();
    EXPECT_TRUE(installed("Kit One"));
    // One box must have come up by the end of the import, and it must name the package file.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Kit One.delivery"), std::string::npos) << boxes[0];
}

TEST_F(SystemPageTest, TheDesktopButtonImportsThePackagesOnTheDesktop) {
    // The desktop of the test machine lies in the temp folder, and the folder must be there before
    // a package is put in it.
    std::filesystem::create_directories(temp("home/Desktop"));
    package("Desk Kit", temp("home/Desktop/Desk Kit.delivery"));
    build();
    clickControl(CSystemPage::kDesktopTag);
    finishImport();
    EXPECT_TRUE(installed("Desk Kit"));
    // A file dialog would have been recorded even though it would have been answered as cancelled.
    EXPECT_TRUE(requests.empty()) << "the desktop import asked for files";
}

TEST_F(SystemPageTest, DroppedPackagesHandedToThePageAreImported) {
    build();
    // Speaks to the page through its import interface, files first and then the start, so no
    // button and no dialog takes part.
    IContentImportTarget& target = *page;
    target.setImportFiles({package("Dropped", temp("Dropped.delivery"))});
    target.startImportThread();
    finishImport();
    EXPECT_TRUE(installed("Dropped"));
}

// The label on the control's row whose right edge lies nearest to the control's left, or null.
const CTextLabel* captionLeftOf(const CViewContainer& page, const CView& control) {
    const CRect c = control.getViewSize();
    const CTextLabel* nearest = nullptr;
    for (int32_t i = 0; i < page.getNbViews(); ++i) {
        const auto* label = dynamic_cast<const CTextLabel*>(page.getView(i));
        if (label == nullptr)
            continue;
        const CRect r = label->getViewSize();
        // Both comparisons are strict, so rows that merely touch do not count as one. A label from
        // 40 to 60 and a control from 60 to 80 fail on 60 < 60.
        const bool sameRow = r.top < c.bottom && c.top < r.bottom;
        // A label that reaches into the control is passed over, and of two labels ending at the
        // same x the one found first stays.
        if (sameRow && r.right <= c.left && (nearest == nullptr || r.right > nearest->getViewSize().right))
            nearest = label;
    }
    return nearest;
}

TEST_F(SystemPageTest, EverySettingStandsBesideItsOwnCaptionInBothEditions) {
    struct Case {
        int32_t tag;
        const char* caption;
        // False for a setting that the single output edition must not show at all.
        bool inSingle;
    };
    const Case cases[] = {
        {CSystemPage::kMouseStyleTag, "Library Right Click", true},
        {CSystemPage::kFolderJumpTag, "Opened Folder", true},
        {CSystemPage::kLoopFollowTag, "Loop Follow", true},
        {CSystemPage::kAntiAliasTag, "Anti-Aliasing", true},
        {CSystemPage::kSampleSlotTag, "Sample Slot", false},
        {CSystemPage::kMidiOffsetTag, "MIDI Note Offset", true},
        {CSystemPage::kPreviewLengthTag, "Preview Length", true},
        {CSystemPage::kZoomTag, "Custom Zoom", true},
        {CSystemPage::kFrameRateTag, "Frame Rate", true},
        {CSystemPage::kBankQuestionTag, "Bank Load", false},
        {CSystemPage::kSamplesInProjectTag, "Samples in Project", true},
    };
    for (const Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const bool single = edition == Nubra::Edition::singleOutput;
        // The edition is set before the page is built, because the test expects a different set of
        // controls from each build.
        Nubra::setEdition(edition);
        build();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.caption) + (single ? " (single)" : " (multi)"));
            CView* control = page->findControl(c.tag);
            if (single && !c.inSingle) {
                EXPECT_EQ(control, nullptr);
                continue;
            }
            ASSERT_NE(control, nullptr);
            const CTextLabel* caption = captionLeftOf(*page, *control);
            ASSERT_NE(caption, nullptr);
            // Looking the caption up by position catches a control that has slipped into another
            // setting's row, which a check for its mere presence would miss.
            EXPECT_STREQ(caption->getText(), c.caption);
        }
        frame->removeView(page, true);
        page = nullptr;
    }
    // The edition outlasts this test, so the multi output one is put back for those that follow.
    Nubra::setEdition(Nubra::Edition::multiOutput);
}

TEST_F(SystemPageTest, TheMenusSetTheInstrumentAndThePreferences) {
    build();
    // The entry number is not the offset itself: entry 3 stands for 12 semitones.
    chooseEntry(CSystemPage::kMidiOffsetTag, 3);
    EXPECT_EQ(fixture.instrument->getMidiNoteOffset(), 12);
    chooseEntry(CSystemPage::kAntiAliasTag, 1);
    EXPECT_EQ(fixture.instrument->getAntiAliasMode(), 1);
    chooseEntry(CSystemPage::kPreviewLengthTag, 2);
    // The preview length is stored as the entry number in text form.
    EXPECT_EQ(registry(CSystemPage::kPreviewLengthValue), "2");
    chooseEntry(CSystemPage::kSamplesInProjectTag, 1);
    EXPECT_TRUE(getSaveSamplesInProject());
    chooseEntry(CSystemPage::kBankQuestionTag, 1);
    EXPECT_TRUE(getBankLoadOverride());

    // A page built again shows what was chosen.
    frame->removeView(page, true);
    build();
    // The new page has to take its entries from two places, the preview length from the stored
    // preferences and the other two from the instrument.
    EXPECT_EQ(shownEntry(CSystemPage::kPreviewLengthTag), 2);
    EXPECT_EQ(shownEntry(CSystemPage::kMidiOffsetTag), 3);
    EXPECT_EQ(shownEntry(CSystemPage::kAntiAliasTag), 1);
}

// The open editor is idled, and so redrawn, at the frame rate chosen on the page: one second of
// the library's timers, stepped a millisecond at a time, idles it once per period.
TEST_F(SystemPageTest, TheFrameRateMenuSetsHowOftenTheOpenEditorIsIdled) {
    build();
    struct Case {
        int entry;
        int idles; // in one second
    };
    // 83 idles in a second mean a period of 12 ms: 83 * 12 = 996, and the next would come at 1008.
    // The other counts divide the second evenly, such as 40 for 25 ms.
    const Case cases[] = {{0, 10}, {1, 20}, {3, 83}, {2, 40}};
    // Far past any time the library's timers were dispatched at before.
    int64_t now = int64_t(1) << 40;
    for (const Case& c : cases) {
        chooseEntry(CSystemPage::kFrameRateTag, c.entry);
        // Lets everything that came due over the jump in time fire first. The count is taken after
        // that, so those calls are not part of the measured second.
        Nubra::CTimerService::shared().dispatchDue(now);
        const int before = editor.idleHooks;
        // Runs up to and including 1000, so that an idle due exactly at the end of the second
        // counts; with a period of 100 ms this is the tenth.
        for (int ms = 1; ms <= 1000; ++ms)
            Nubra::CTimerService::shared().dispatchDue(now + ms);
        EXPECT_EQ(editor.idleHooks - before, c.idles) << "entry " << c.entry;
        // Moves past the 1000 ms just stepped through, so the clock never runs backwards between
        // cases.
        now += 2000;
    }
}

TEST_F(SystemPageTest, AStoredPreviewLengthOutsideTheMenuShowsItsNearestEnd) {
    struct Case {
        const char* stored;
        int32_t entry;
    };
    // The last entry is 5, so 9 comes down to it and -3 goes up to 0. Text that is no number ends
    // at 0 as well.
    const Case cases[] = {{"9", 5}, {"-3", 0}, {"4", 4}, {"long", 0}};
    for (const Case& c : cases) {
        // Stored before the page is built, as the menu takes its entry from the preferences at
        // that point.
        writeRegistryString(preferencesKeyPath(), CSystemPage::kPreviewLengthValue, c.stored);
        build();
        EXPECT_EQ(shownEntry(CSystemPage::kPreviewLengthTag), c.entry) << c.stored;
        frame->removeView(page, true);
    }
}

TEST_F(SystemPageTest, AMidiOffsetFromElsewhereShowsTheNearestEntryAfterAStateLoad) {
    build();
    // The offset is set on the instrument without the menu, so the page has to be told by the
    // message before its entry is checked.
    fixture.instrument->setMidiNoteOffset(-24);
    page->notify(nullptr, CDrumPadController::kRegisteredSettingsChangedMessage);
    EXPECT_EQ(shownEntry(CSystemPage::kMidiOffsetTag), 0);
    fixture.instrument->setMidiNoteOffset(7);
    page->notify(nullptr, CDrumPadController::kRegisteredSettingsChangedMessage);
    // 7 has no entry of its own here: it shows as entry 2, the one before the entry that stands
    // for 12.
    EXPECT_EQ(shownEntry(CSystemPage::kMidiOffsetTag), 2);
}

TEST_F(SystemPageTest, TheZoomFieldKeepsItsLevelWithinFiftyAndFourHundred) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
    };
    // 1000 comes down to the upper limit. A text without digits is raised to the lower limit, and
    // of "120x" the leading number counts.
    const Case cases[] = {{"1000", "400%", "400"}, {"letters", "50%", "50"}, {"120x", "120%", "120"}};
    build();
    Tovik_TextEdit* field = static_cast<Tovik_TextEdit*>(page->findControl(CSystemPage::kZoomTag));
    ASSERT_NE(field, nullptr);
    // The level shown while no zoom has been chosen yet.
    EXPECT_STREQ(field->getText(), "80%");
    for (const Case& c : cases) {
        // Setting the text and reporting the change stand in for typing. The field then shows the
        // corrected level with a percent sign, while the stored value goes without one.
        field->setText(c.typed);
        page->valueChanged(field);
        EXPECT_STREQ(field->getText(), c.shown) << c.typed;
        EXPECT_EQ(registry(CSystemPage::kZoomValue), c.stored) << c.typed;
    }
}

// A click on the zoom level opens a menu of levels as the settings beside it do; its last entry
// starts typing a level.
TEST_F(SystemPageTest, TheZoomLevelOpensAMenuOfLevels) {
    build();
    Tovik_TextEdit* field = static_cast<Tovik_TextEdit*>(page->findControl(CSystemPage::kZoomTag));
    ASSERT_NE(field, nullptr);
    // Counted beforehand, so that the check sees the one menu this click opens whatever was shown
    // earlier.
    const std::size_t shown = testing_support::CHeadlessScope::lastWindow()->shownMenus.size();
    chooseEntry(CSystemPage::kZoomTag, 8); // the ninth level
    EXPECT_EQ(testing_support::CHeadlessScope::lastWindow()->shownMenus.size(), shown + 1);
    EXPECT_STREQ(field->getText(), "150%");
    EXPECT_EQ(registry(CSystemPage::kZoomValue), "150");
    chooseEntry(CSystemPage::kZoomTag, -1);
    EXPECT_EQ(registry(CSystemPage::kZoomValue), "150") << "a cancelled menu changes nothing";
    const int edits = testing_support::CHeadlessScope::lastWindow()->textEdits;
    chooseEntry(CSystemPage::kZoomTag, 14);
    // The window's count of opened text edits tells typing apart from a choice, since this entry
    // has no level of its own.
    EXPECT_EQ(testing_support::CHeadlessScope::lastWindow()->textEdits, edits + 1) << "the last entry opens the typing";
}

TEST_F(SystemPageTest, AChosenContentFolderIsStoredWithForwardSlashesAndATrailingSlash) {
    build();
    // Backslashes and a missing end slash are what the page has to put right before it stores the
    // folder.
    chosen = "C:\\Sounds\\Corvane";
    clickControl(CSystemPage::kChangeContentTag);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::kFolder);
    EXPECT_STREQ(getContentLocation(), "C:/Sounds/Corvane/");
    EXPECT_STREQ(static_cast<Tovik_TextEdit*>(page->findControl(CSystemPage::kContentTag))->getText(),
                 "C:/Sounds/Corvane/");
    ASSERT_EQ(boxes.size(), 1u);
    // The box after the change must carry the page's reload title and text, joined as the handler
    // in the fixture joins them.
    EXPECT_EQ(boxes[0], std::string(CSystemPage::kReloadTitle) + ": " + CSystemPage::kReloadText);

    chosen.clear();
    clickControl(CSystemPage::kChangeContentTag);
    EXPECT_STREQ(getContentLocation(), "C:/Sounds/Corvane/") << "a cancelled choice changed the folder";
}

TEST_F(SystemPageTest, AFolderChosenAfterThePageIsGoneChangesNothing) {
    // The fixture's handler answers at once, so it is taken away to let the presenter below keep
    // the dialog open.
    setFileDialogHandler({});
    FileDialogAnswerCallback pending;
    // Keeps the answer for later and returns true, so the click ends with the dialog still
    // pending.
    setFileDialogPresenter([&](const FileDialogRequest&, FileDialogAnswerCallback answer) {
        pending = std::move(answer);
        return true;
    });
    build();
    // Copied into a string, as the comparison at the end needs the old text even if the stored one
    // were replaced.
    const std::string before = getContentLocation();
    clickControl(CSystemPage::kChangeContentTag);
    ASSERT_TRUE(pending);
    frame->removeView(page, true);
    page = nullptr;
    FileDialogAnswer answer;
    answer.status = FileDialogAnswer::kConfirmed;
    answer.selection = "/elsewhere";
    // The answer arrives when the page is already destroyed, so the callback must neither reach
    // into the page nor store the folder.
    pending(answer);
    // The presenter refers to the local `pending` and must be gone before that variable is.
    setFileDialogPresenter({});
    EXPECT_EQ(getContentLocation(), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SystemPageTest, ALongContentPathIsShortenedOnlyWhenThePageIsBuilt) {
    const std::string path = "/" + std::string(68, 'a') + "/";
    ASSERT_EQ(path.size(), 70u);
    build();
    chosen = path;
    clickControl(CSystemPage::kChangeContentTag);
    auto shown = [&] {
        return std::string(static_cast<Tovik_TextEdit*>(page->findControl(CSystemPage::kContentTag))->getText());
    };
    EXPECT_EQ(shown(), path);
    frame->removeView(page, true);
    build();
    // The 70 characters lose their first 8 and gain three dots, which makes 65. Right after the
    // choice the field still showed the path in full.
    EXPECT_EQ(shown(), "..." + path.substr(8));
}

TEST_F(SystemPageTest, TheStartupBankIsChosenAmongBankFiles) {
    build();
    // The file does not exist and need not: only the path is stored. Its backslash turns into a
    // forward slash and, unlike a folder, it gets no slash at the end.
    chosen = temp("Banks\\Live.CorvaneBank");
    clickControl(CSystemPage::kChangeStartupTag);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].filter.find("CorvaneBank"), std::string::npos);
    EXPECT_STREQ(getStartupPreset(), temp("Banks/Live.CorvaneBank").c_str());
}

TEST_F(SystemPageTest, TheSupportButtonWritesTheSupportFileOnTheDesktop) {
    std::filesystem::create_directories(temp("home/Desktop"));
    build();
    clickControl(CSystemPage::kSupportTag);
    int files = 0;
    // `rfind` with position 0 can match at the very start alone, so this counts the files whose
    // names begin with the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(temp("home/Desktop")))
        files += entry.path().filename().string().rfind("Corvane_support_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(CreditsView, TheVersionLineNamesThisBuildAndThePluginFormat) {
    // The spaces on both sides belong to the text, so a line without a format name still ends in a
    // space.
    const std::string bits = sizeof(void*) == 8 ? " 64bit " : " 32bit ";
    struct Case {
        int32_t kind;
        const char* format;
    };
    // 0 and 6 lie just outside the known kinds and must give an empty format name, not a
    // neighbour's.
    const Case cases[] = {{1, "VST"}, {2, "VST3"}, {3, "RTAS"}, {4, "AU"}, {5, "AAX"}, {0, ""}, {6, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CCreditsView::versionLine(c.kind), "Version: JTV Corvane - v1.5.8" + bits + c.format) << c.kind;
}

TEST(CreditsView, FourRowsStepTwelvePixelsDownTheView) {
    CCreditsView view(CRect(551, 198, 951, 254), nullptr);
    // Row 0 starts 5 pixels below the view's top, 198 + 5 = 203, and is 11 high. Row 3 starts at
    // 203 + 3 * 12 = 239 and ends at 250, still inside the view.
    EXPECT_EQ(view.rowRect(0), CRect(551, 203, 951, 214));
    EXPECT_EQ(view.rowRect(3), CRect(551, 239, 951, 250));
}

} // namespace
