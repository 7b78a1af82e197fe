// SPDX-License-Identifier: GPL-3.0-or-later
// The content browser in an offscreen frame over a generated content folder and the four
// databases the editor keeps, driven by mouse and keys through the frame.
#include "editor/browser/file_browser.h"

#include "content/filedb/favorites.h"
#include "content/filedb/file_db.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/filedb/tag_file_db.h"
#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "editor/browser/browser_db.h"
#include "editor/browser/browser_pad_loader.h"
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_menu_bar.h"
#include "editor/browser/file_browser_preview.h"
#include "editor/browser/file_browser_split_view.h"
#include "editor/main/pad_files.h"
#include "editor/undo/editor_undo_session.h"
#include "framework/core/registry.h"
#include "gui/views/data_browser_view.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/browser/browser_content.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/locale_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using FileDB::CFileDB;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// The window's button bits, as a host's mouse delivers them.
constexpr int kLeft = kLButton;
constexpr int kRight = kRButton;

// The player's side of the preview panel: keeps the tag and length of each handed-over sample.
class RecordingPreviewHost : public IBrowserPreviewHost {
public:
    // The store belongs to this host, so the pointer stays good as long as the host does.
    CSampleStore* getSampleStore() override { return &store; }
    float getTempo() override { return 120.0f; }
    bool isAutoPlay() override { return true; }
    // The sample's path is copied out during the call, so a record needs no hold on the sample.
    // The lock guards the list while it grows; the tests read it without the lock, each time after
    // the preview panel's waitForJobs().
    void playPreviewSample(ISample* sample, int32_t, bool, int32_t tag) override {
        std::lock_guard<std::mutex> hold(mutex);
        played.push_back({sample->getPath(), tag});
    }
    struct Played {
        std::string path;
        int32_t tag;
    };
    // Handed to the browser through getSampleStore().
    CSampleStore store;
    std::mutex mutex;
    std::vector<Played> played;
};

// Builds a whole window per test: sample files on disk, the databases over them, the editor's
// frame, four pad tiles, then the browser. The tests act by frame coordinates and read results
// back from the databases, the lists and the instrument.
class FileBrowserTest : public testing::Test {
protected:
    FileBrowserTest() {
        // 4410 frames are what the preview line reports as 0.10sec; the longer 22050-frame file in
        // later tests reads 0.50sec.
        const std::vector<float> tone = BrowserTest::tone(4410, 220.0f, 0.5f);
        // Makes Kicks and Deep in one call, before the files are written into them.
        std::filesystem::create_directories(samples + "Kicks/Deep");
        content.writeWav("Samples/Kicks/Deep/D1.wav", tone, tone);
        content.writeWav("Samples/Kicks/K1.wav", tone, tone);
        content.writeWav("Samples/Kicks/K2.wav", tone, tone);
        content.writeWav("Samples/Top.wav", tone, tone);
        // The databases must exist before the browser is built, because CInfo takes their raw
        // pointers.
        openDatabases();
        editor.open(nullptr);
        frame = editor.getFrame();
        for (int32_t pad = 0; pad < 4; ++pad) {
            // The fixture keeps its own reference to each tile and gives it up in the destructor.
            tiles.push_back(new EditorTest::RecordingTile(pad));
            controller().registerPadView(pad, tiles.back(), nullptr);
        }
        CFileBrowser::CInfo info;
        // The browser's left edge 2 and top edge 40 are the base of the fixed click points used
        // below, such as 2 + 226 + 7 and 40 + 15.
        info.size = CRect(2, 40, 321, 869);
        info.frame = frame;
        info.controller = &controller();
        // The order here sets the list kinds used throughout: 0 the file system, 1 the library, 2
        // the favourites, 3 the tagged files.
        info.databases = {files.get(), library.get(), favourites.get(), tags.get()};
        info.previewHost = &previewHost;
        info.loader = &loader;
        info.cacheFolder = content.path() + ".cache/";
        browser = new CFileBrowser(info);
        frame->addView(browser);
        dragView = new CDragNDropView();
        frame->addView(dragView);
        // The drag label is a view of the frame, not of the browser, so it can follow the mouse
        // over the pads; the browser only gets a pointer to it.
        browser->setDragView(dragView);
    }
    ~FileBrowserTest() override {
        // Preview jobs run apart from the test's own calls, so they have to end while the browser
        // and the preview host still exist.
        browser->getPreviewPanel()->waitForJobs();
        // The window closes before the databases go, since the browser in it works on their raw
        // pointers.
        editor.close();
        // The controller lets go of the tiles first, then the fixture drops its references to
        // them.
        controller().releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
        tags.reset();
        favourites.reset();
        files.reset();
        // Freed after the file system and the favourites, which were both given its pointer.
        library.reset();
        // The store goes last, because all four databases were constructed on it.
        store.reset();
    }

    // Works in two passes: each database gets its settings folder and loads, and only then are
    // they linked to one another. By the time one is handed to another, both have loaded.
    void openDatabases() {
        store = std::make_unique<CFileItemStore>();
        library = std::make_unique<FileDB::CFileDB_Library>(store.get());
        files = std::make_unique<CFileDB>(CFileDB::kKindFileSystem, store.get());
        favourites = std::make_unique<FileDB::CFavoriteFileDB>(store.get());
        favourites->setContentLocation(content.path() + "Content");
        tags = std::make_unique<FileDB::CTagFileDB>(store.get());
        // The samples folder is the only drive, so row 0 of the file system is that drive and
        // stays the single row when everything is collapsed. The lambda reads the fixture's member
        // on each call.
        files->setDriveSource([this] { return std::vector<std::string>{samples}; });
        // The casts give the braced list one element type; the three derived pointers would not
        // deduce together with the plain CFileDB pointer.
        for (CFileDB* db : {static_cast<CFileDB*>(library.get()), files.get(), static_cast<CFileDB*>(favourites.get()),
                            static_cast<CFileDB*>(tags.get())}) {
            // Set before load(), so that each database has its folder inside the generated content
            // when it loads.
            db->setSettingsFolder(content.path() + "Settings/");
            db->load();
        }
        // These links let a row of one list show and change its state in another: a file system
        // row can be in the library or tagged, a library row can be a favourite.
        files->setLibraryDB(library.get());
        files->setTagDB(tags.get());
        library->setFavouritesDB(favourites.get());
        library->setTagDB(tags.get());
        favourites->setLibraryDB(library.get());
        favourites->setTagDB(tags.get());
    }

    CDrumPadController& controller() { return instrument.controller(); }
    // The file a pad layer plays; "" for none or a sample made in memory.
    std::string padPath(int32_t pad, int32_t layer = 0) {
        ISample* sample = instrument.instrument->getPadSample(pad, layer);
        return sample != nullptr ? sample->getPath() : std::string();
    }
    // Joins both layers of each of the four tiled pads into one string, so comparing two results
    // shows a change in either layer.
    std::vector<std::string> padPaths() {
        std::vector<std::string> paths;
        for (int32_t pad = 0; pad < 4; ++pad)
            paths.push_back(padPath(pad, 0) + "|" + padPath(pad, 1));
        return paths;
    }
    CFileBrowserFileView* list(int32_t kind) { return browser->getFileView(kind); }
    CFileBrowserMenuBar* bar() { return browser->getMenuBar(); }

    // A point of a row's cell in the frame, dx from the cell's left (negative: from its right).
    CPoint rowPoint(int32_t kind, int32_t row, double dx) {
        CFileBrowserFileView* view = list(kind);
        CRect cell;
        view->getCellBounds(cell, row, 0);
        // The sign of dx picks the edge: 40 means 40 right of the cell's left edge, -15 means 15
        // left of its right edge. Ten below the top keeps the point inside the row.
        CPoint at(dx >= 0 ? cell.left + dx : cell.right + dx, cell.top + 10);
        // The cell is in the row view's coordinates, which move with scrolling; localToFrame
        // rewrites the point in place as the frame coordinates that mouse events use.
        view->getRowView()->localToFrame(at);
        return at;
    }
    // The default of 40 lands on the name part of the row, clear of the boxes at the right end.
    void clickRow(int32_t kind, int32_t row, double dx = 40, int buttons = kLeft) {
        click(frame, rowPoint(kind, row, dx), buttons, buttons);
    }
    // The TAG box of a file row and the flag box of a folder row, at the cell's right end.
    void clickTag(int32_t kind, int32_t row) { clickRow(kind, row, -15); }
    void clickFolderBox(int32_t kind, int32_t row) { clickRow(kind, row, -14); }
    // The records stand 56 apart from the browser's left edge, and the click goes 30 into one:
    // record 1 is hit at x = 2 + 56 + 30 = 88, y = 55.
    void clickTab(int32_t record) { click(frame, CPoint(2 + 56 * record + 30, 40 + 15), kLeft, kLeft); }
    // Paints the whole 1280 by 912 window at once. Some tests need it for more than pixels: header
    // areas get their rectangles and scrolling takes its steps when the list is drawn.
    void draw() {
        CDrawContext* context = frame->createDrawContext();
        frame->drawRect(context, CRect(0, 0, 1280, 912));
        // createDrawContext() hands over a reference that has to be given back here.
        context->release();
    }
    // Returns the first row of that name, or -1 when no shown row has it. Rows inside a closed
    // folder do not count, which is how the tests tell open from closed. Row numbers shift as
    // folders open and close, so look a row up again after such a click.
    int32_t rowNamed(CFileDB& db, const std::string& name) {
        for (int32_t i = 0; i < db.getRowCount(); ++i)
            if (db.getRowName(i) == name)
                return i;
        return -1;
    }
    std::vector<std::string> rowNames(CFileDB& db) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < db.getRowCount(); ++i)
            names.push_back(db.getRowName(i));
        return names;
    }
    // Opens the file system's drive and its Kicks folder by clicks.
    void openKicks() {
        // A fresh browser starts on the library tab, so the file system's list has to be brought
        // up before its rows can be clicked.
        clickTab(0);
        // Kicks has a row only once the drive is open, so this click must come before the lookup.
        // It expects the drive closed, since a click on an open folder closes it.
        clickRow(0, 0);
        clickRow(0, rowNamed(*files, "Kicks"));
    }

    // The order of the members from here on matters: samples is built from content, the loader
    // from instrument, the plugin from the host and the editor from the plugin, so each must be
    // declared after what it uses.
    EditorTest::InstrumentFixture instrument{EditorTest::InstrumentFixture::Editor::made};
    BrowserTest::ContentFolder content;
    // Ends in a slash, so names such as "Kicks/K2.wav" are appended directly.
    std::string samples = content.path() + "Samples/";
    std::unique_ptr<CFileItemStore> store;
    std::unique_ptr<FileDB::CFileDB_Library> library;
    std::unique_ptr<CFileDB> files;
    std::unique_ptr<FileDB::CFavoriteFileDB> favourites;
    std::unique_ptr<FileDB::CTagFileDB> tags;
    // Plain pointers with one reference each, released by hand in the destructor.
    std::vector<EditorTest::RecordingTile*> tiles;
    RecordingPreviewHost previewHost;
    // Loads go through the editor session's pad files, so the tests see them in the instrument's
    // pads.
    CBrowserPadLoader loader{instrument.controller(), instrument.editor()->getUndoSession()->getPadFiles()};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    // The same size that draw() paints.
    testing_support::CTestEditor editor{&plugin, 1280, 912};
    // The frame belongs to the editor, and the two views below to the frame they are added to;
    // none of the three is freed through these pointers.
    CFrame* frame = nullptr;
    CFileBrowser* browser = nullptr;
    CDragNDropView* dragView = nullptr;
};

TEST_F(FileBrowserTest, AFreshBrowserShowsTheLibraryTabWithTheTaggedPaneClosed) {
    EXPECT_EQ(bar()->getCurrentTab(), 1);
    EXPECT_TRUE(list(1)->isVisible());
    EXPECT_FALSE(list(0)->isVisible());
    EXPECT_FALSE(list(2)->isVisible());
    EXPECT_FALSE(list(3)->isVisible());
    EXPECT_FALSE(browser->getSplitView()->isLowerPaneVisible());
}

// Checks the menu bar, the split view and the lists against one another, since one click has to
// change all three.
TEST_F(FileBrowserTest, TabsShowOneListEachAndTheCurrentTabIgnoresItsOwnClick) {
    struct Case {
        int32_t tab;
        bool visible[3];
    };
    // Tab 2 stands twice in a row so that the second click falls on the tab already current, where
    // nothing may change. The last case returns to the starting tab.
    const Case cases[] = {
        {0, {true, false, false}}, {2, {false, false, true}}, {2, {false, false, true}}, {1, {false, true, false}}};
    for (const Case& c : cases) {
        clickTab(c.tab);
        EXPECT_EQ(bar()->getCurrentTab(), c.tab);
        EXPECT_EQ(browser->getSplitView()->getCurrentPane(), c.tab);
        for (int32_t kind = 0; kind < 3; ++kind)
            EXPECT_EQ(list(kind)->isVisible(), c.visible[kind]) << "tab " << c.tab << " list " << kind;
        // Exactly one of the three tab records is lit after each click.
        for (int32_t record = 0; record < 3; ++record)
            EXPECT_EQ(bar()->getRecord(record).lit, record == c.tab);
    }
}

TEST_F(FileBrowserTest, TheTaggedPaneTakesTheLowerPartAndTheDividerStopsAtTenAndNinetyPercent) {
    CFileBrowserSplitContentView* split = browser->getSplitView();
    // The toggle sits in the same 56-wide spacing as the tabs, so clickTab() reaches it as well.
    clickTab(CFileBrowserMenuBar::kTaggedToggle);
    ASSERT_TRUE(split->isLowerPaneVisible());
    EXPECT_TRUE(list(3)->isVisible());
    const double h = split->getViewSize().getHeight();
    // The upper list takes 60 percent, rounded down to whole pixels: a height of 701 would give
    // 420, not 420.6.
    EXPECT_EQ(list(1)->getViewSize().getHeight(), std::floor(h * 0.6));

    const CRect divider = split->getDividerRect();
    // The divider's rectangle is relative to the browser, so the browser's own position is added.
    // The grab point is halfway along the divider and 2 below its top.
    CPoint grab(browser->getViewSize().left + (divider.left + divider.right) / 2,
                browser->getViewSize().top + divider.top + 2);
    press(frame, grab, kLeft);
    // One target is at the window's top edge and the other far below its 912 pixels, so both drags
    // run past the limits and the ratio has to stop at 0.1 and 0.9.
    for (double y : {0.0, 2000.0}) {
        move(frame, CPoint(grab.x, y), kLeft);
        EXPECT_FLOAT_EQ(split->getRatio(), y == 0.0 ? 0.1f : 0.9f);
    }
    release(frame, grab, kLeft);

    clickTab(CFileBrowserMenuBar::kTaggedToggle);
    EXPECT_FALSE(split->isLowerPaneVisible());
    // With the pane closed the list has the full height again, whatever ratio the divider was left
    // at.
    EXPECT_EQ(list(1)->getViewSize().getHeight(), h);
}

TEST_F(FileBrowserTest, ClickingAFolderOpensItAndTheArrowKeysWalkTheRows) {
    openKicks();
    EXPECT_NE(rowNamed(*files, "K1.wav"), -1);
    EXPECT_NE(rowNamed(*files, "K2.wav"), -1);

    // Starts from the last row, where a further step down has nowhere to go.
    const int32_t last = files->getRowCount() - 1;
    list(0)->setSelectedRow(last, false);
    // The middle number is the key: 11 is left, 12 up, 13 right and 14 down in these tests.
    CKeyCode down{0, 14, 0};
    // The key counts as handled (1) even though the selection cannot move, so it does not go on to
    // the host. The list has the focus from the clicks in openKicks().
    EXPECT_EQ(frame->onKeyDown(down), 1);
    EXPECT_EQ(list(0)->getSelectedRow(), last);
    list(0)->setSelectedRow(0, false);
    CKeyCode up{0, 12, 0};
    frame->onKeyDown(up);
    EXPECT_EQ(list(0)->getSelectedRow(), 0);
}

TEST_F(FileBrowserTest, RightArrowLoadsAFileOntoTheShownLayerAndLeftArrowGoesToItsFolder) {
    openKicks();
    controller().selectPad(3);
    // Shows the second layer of pad 3, so a load that ignored the shown layer would land in layer
    // 0 and leave padPath(3, 1) without the file.
    controller().setCurrentSample(3, 1);
    const int32_t row = rowNamed(*files, "K2.wav");
    list(0)->setSelectedRow(row, false);
    frame->setFocusView(list(0));
    CKeyCode right{0, 13, 0};
    EXPECT_EQ(frame->onKeyDown(right), 1);
    EXPECT_NE(padPath(3, 1).find("K2.wav"), std::string::npos);
    CKeyCode left{0, 11, 0};
    frame->onKeyDown(left);
    // On a file the left arrow moves to the row of the folder holding it; on an open folder it
    // closes it. The same key therefore does two things in these two presses.
    EXPECT_EQ(list(0)->getSelectedRow(), rowNamed(*files, "Kicks"));
    frame->onKeyDown(left);
    EXPECT_EQ(rowNamed(*files, "K2.wav"), -1) << "a second left closes the folder";
}

TEST_F(FileBrowserTest, WithTheLoadMouseStyleARightClickLoadsWithoutAMenu) {
    openKicks();
    // The style is set through a global function, not on the fixture, so it is put back right
    // after the click for the tests that follow.
    setLibMouseStyle(kLibMouseStyleLoad);
    controller().selectPad(2);
    clickRow(0, rowNamed(*files, "K1.wav"), 40, kRight);
    setLibMouseStyle(kLibMouseStyleContext);
    // In this style the right button must load directly; a shown menu would have been recorded by
    // the window.
    EXPECT_TRUE(testing_support::CHeadlessScope::lastWindow()->shownMenus.empty());
    // The file goes to whichever layer the pad shows, so the check asks the controller for it.
    EXPECT_NE(padPath(2, controller().getShownLayer(2)).find("K1.wav"), std::string::npos);
}

// The arrows walk a list only after a click in it: a click on a spot no control takes gives
// them back to the host, though the list is still shown with its rows and its selection.
TEST_F(FileBrowserTest, AClickOutsideTheListLeavesTheArrowKeysToTheHost) {
    openKicks();
    // openKicks() leaves the clicked folder selected, which gives the arrows a row to start from.
    const int32_t selected = list(0)->getSelectedRow();
    ASSERT_GE(selected, 0);
    CKeyCode down{0, 14, 0};
    EXPECT_EQ(frame->onKeyDown(down), 1) << "the clicked list walks its rows";
    // Negative coordinates mean that no spot has been found yet; both loops stop once one is set.
    CPoint neutral(-1, -1);
    const CRect size = frame->getViewSize();
    // Searches from the lower right corner in steps of 7, so the spot does not depend on a fixed
    // layout.
    for (int y = int(size.bottom) - 4; y > 0 && neutral.x < 0; y -= 7)
        for (int x = int(size.right) - 4; x > 0 && neutral.x < 0; x -= 7) {
            CView* under = frame->getViewAt(CPoint(x, y), true);
            // Either no view or the frame itself means no control would take a click there.
            if (under == nullptr || under == frame)
                neutral = CPoint(x, y);
        }
    ASSERT_GE(neutral.x, 0) << "no spot of the window is free of views";
    click(frame, neutral, kLeft, kLeft);
    const int32_t before = list(0)->getSelectedRow();
    for (uint8_t key : {11, 12, 13, 14}) {
        CKeyCode code{0, key, 0};
        // -1 tells the host that the window did not use the key. Key-up has to be refused as well,
        // or the host would see only half of the stroke.
        EXPECT_EQ(frame->onKeyDown(code), -1) << int(key);
        EXPECT_EQ(frame->onKeyUp(code), -1) << int(key);
    }
    EXPECT_EQ(list(0)->getSelectedRow(), before);
}

// An empty list has no row to walk: the arrows go on, to the host at last, and select nothing.
TEST_F(FileBrowserTest, AnEmptyTaggedListLeavesTheArrowKeysToTheHost) {
    ASSERT_EQ(tags->getRowCount(), 0);
    // Focus and visibility are set directly, without opening the pane by a click, so only the
    // empty list itself can account for the refused keys.
    frame->setFocusView(list(3));
    list(3)->setVisible(true);
    for (uint8_t key : {11, 12, 13, 14}) {
        CKeyCode code{0, key, 0};
        EXPECT_EQ(frame->onKeyDown(code), -1) << int(key);
        // No key may select a row that does not exist, so the selection stays at -1.
        EXPECT_EQ(list(3)->getSelectedRow(), -1);
    }
}

TEST_F(FileBrowserTest, TaggingARowListsItInTheTaggedListAndRemovingItFadesItOut) {
    openKicks();
    // The database is changed by the click in the file system's list; the tagged list reads the
    // same database and so has one row at once.
    clickTag(0, rowNamed(*files, "K1.wav"));
    ASSERT_EQ(rowNames(*tags), std::vector<std::string>{"K1.wav"});
    EXPECT_EQ(list(3)->getAdapter()->getNumRows(list(3)), 1);

    // Removing it from the tagged list starts a fade; a second click keeps it.
    clickTab(CFileBrowserMenuBar::kTaggedToggle);
    clickTag(3, 0);
    // The row is only marked as pending; it stays in the tag database until the fade has run.
    EXPECT_EQ(list(3)->getAdapter()->getPendingItems().size(), 1u);
    clickTag(3, 0);
    EXPECT_TRUE(list(3)->getAdapter()->getPendingItems().empty());
    // As long as a whole fade. Had the second click left the row pending, it would be gone after
    // this.
    list(3)->getAdapter()->onTimer(2000);
    draw();
    draw();
    EXPECT_EQ(rowNames(*tags), std::vector<std::string>{"K1.wav"});

    clickTag(3, 0);
    // The fade takes 2000 in all, given here in two halves: after the first 1000 the row is still
    // counted, after the second it is gone. The draws let the list act on the new time before the
    // rows are counted.
    list(3)->getAdapter()->onTimer(1000);
    draw();
    draw();
    EXPECT_EQ(tags->getRowCount(), 1) << "half-way through the fade the row stays";
    list(3)->getAdapter()->onTimer(1000);
    draw();
    draw();
    EXPECT_EQ(tags->getRowCount(), 0);
    EXPECT_TRUE(list(3)->getAdapter()->getPendingItems().empty());
}

TEST_F(FileBrowserTest, AFolderAddedToTheLibraryCanBeMadeAFavourite) {
    clickTab(0);
    clickRow(0, 0);
    const int32_t kicks = rowNamed(*files, "Kicks");
    // In the file system's list the box adds a folder to the library; in the library's list the
    // same place marks it as a favourite.
    clickFolderBox(0, kicks);
    ASSERT_TRUE(files->isRowInLibrary(kicks));
    const int32_t inLibrary = rowNamed(*library, "Kicks");
    ASSERT_NE(inLibrary, -1);
    // The list's adapter has to follow a change made to its database from another list.
    EXPECT_EQ(list(1)->getAdapter()->getNumRows(list(1)), library->getRowCount());

    clickTab(1);
    clickFolderBox(1, inLibrary);
    EXPECT_TRUE(library->isRowFavourite(inLibrary));
    EXPECT_NE(rowNamed(*favourites, "Kicks"), -1);
    // The box is a toggle, so the second click takes the folder out of the favourites database
    // too.
    clickFolderBox(1, inLibrary);
    EXPECT_FALSE(library->isRowFavourite(inLibrary));
    EXPECT_EQ(rowNamed(*favourites, "Kicks"), -1);
}

TEST_F(FileBrowserTest, ClickingASamplePreviewsItWithItsRowAsTag) {
    openKicks();
    const int32_t row = rowNamed(*files, "K2.wav");
    clickRow(0, row);
    // The sample is played from a job, so the record is complete only after waiting.
    browser->getPreviewPanel()->waitForJobs();
    ASSERT_EQ(previewHost.played.size(), 1u);
    // The tag is the row number, and it comes back with the play position, which is how the
    // browser knows the row to draw the bar on.
    EXPECT_EQ(previewHost.played[0].tag, row);
    EXPECT_NE(previewHost.played[0].path.find("K2.wav"), std::string::npos);
    EXPECT_EQ(browser->getPreviewList(), list(0));

    // Plays the host's part by hand: playing, half-way through, for the row that was the tag.
    browser->setPreviewPosition(true, 0.5f, row);
    EXPECT_EQ(list(0)->getAdapter()->getPreviewRow(), row);
    EXPECT_TRUE(list(0)->getAdapter()->isPreviewBarAllowed());
    // Opening a folder moves the rows under the bar: it is hidden until the next preview.
    clickRow(0, rowNamed(*files, "Kicks"));
    EXPECT_FALSE(list(0)->getAdapter()->isPreviewBarAllowed());
}

TEST_F(FileBrowserTest, ARightClickOnAnotherFileShowsThatFilesDetailsWithoutPlayingIt) {
    const std::vector<float> longer = BrowserTest::tone(22050, 220.0f, 0.5f);
    // Written before openKicks(), because a folder's files are listed when it is opened.
    content.writeWav("Samples/Kicks/Long.wav", longer, longer);
    openKicks();
    clickRow(0, rowNamed(*files, "K1.wav"));
    browser->getPreviewPanel()->waitForJobs();
    const std::string first = browser->getPreviewPanel()->getStatusText();
    // 4410 frames at 44100 a second make 0.10 seconds; the 22050 of the longer file make 0.50, so
    // the two texts cannot be confused.
    EXPECT_NE(first.find("Length:0.10sec"), std::string::npos) << first;

    // The menu is left without a choice: nothing loads, but the file stays selected.
    clickRow(0, rowNamed(*files, "Long.wav"), 40, kRight);
    browser->getPreviewPanel()->waitForJobs();
    EXPECT_EQ(list(0)->getSelectedRow(), rowNamed(*files, "Long.wav"));
    const std::string shown = browser->getPreviewPanel()->getStatusText();
    EXPECT_NE(shown.find("Length:0.50sec"), std::string::npos) << shown;
    // The one play is from the left click on K1.wav; the right click reads the file but adds none.
    EXPECT_EQ(previewHost.played.size(), 1u);
}

// A menu holds the window until it closes: the row it acts on shows selected while it is open, and
// the row chosen before it no longer does.
TEST_F(FileBrowserTest, TheRowARightClickOpensAMenuForShowsSelected) {
    openKicks();
    const int32_t before = rowNamed(*files, "K1.wav"), clicked = rowNamed(*files, "K2.wav");
    clickRow(0, before);
    // Paints the selection made by the click, so that the pixel read next shows it.
    frame->invalidate();
    frame->drawPending();
    // Both points have the same offset from the right end, so the two rows are compared at the
    // same part of the cell.
    const CPoint was = rowPoint(0, before, -60), now = rowPoint(0, clicked, -60);
    const testing_support::Rgba selected = testing_support::framePixel(*frame, int(was.x), int(was.y));
    // The comparison below means something only if a selected and an unselected row differ at this
    // point.
    ASSERT_FALSE(testing_support::framePixel(*frame, int(now.x), int(now.y)) == selected);

    testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
    // Counted before the click, so the check is for one more menu rather than for a fixed total.
    const std::size_t menus = window->shownMenus.size();
    clickRow(0, clicked, 40, kRight); // the menu is left without a choice
    ASSERT_EQ(window->shownMenus.size(), menus + 1);
    EXPECT_EQ(list(0)->getSelectedRow(), clicked);
    // Nothing draws after the menu in this window: what it shows is what it showed with the menu.
    EXPECT_TRUE(testing_support::framePixel(*frame, int(now.x), int(now.y)) == selected)
        << "the right-clicked row is not shown selected";
    EXPECT_FALSE(testing_support::framePixel(*frame, int(was.x), int(was.y)) == selected)
        << "the row chosen before still shows selected";
}

// Revealing a file selects its row as a click would: the line under the lists tells about that
// file, not the one described before, and nothing plays.
TEST_F(FileBrowserTest, ARevealedFileIsDescribedByThePreviewLine) {
    const std::vector<float> longer = BrowserTest::tone(22050, 220.0f, 0.5f);
    content.writeWav("Samples/Kicks/Long.wav", longer, longer);
    openKicks();
    clickRow(0, rowNamed(*files, "Long.wav"));
    browser->getPreviewPanel()->waitForJobs();
    // The line must describe the long file first; otherwise the 0.10sec found later could have
    // been there all along.
    ASSERT_NE(browser->getPreviewPanel()->getStatusText().find("Length:0.50sec"), std::string::npos);

    browser->locateFile((samples + "Kicks/K2.wav").c_str());
    browser->getPreviewPanel()->waitForJobs();
    EXPECT_EQ(list(0)->getSelectedRow(), rowNamed(*files, "K2.wav"));
    const std::string shown = browser->getPreviewPanel()->getStatusText();
    EXPECT_NE(shown.find("Length:0.10sec"), std::string::npos) << shown;
    // The single play comes from the click on Long.wav.
    EXPECT_EQ(previewHost.played.size(), 1u) << "a revealed file is not played";
}

TEST_F(FileBrowserTest, DraggingASampleOntoAPadLoadsItThere) {
    openKicks();
    const int32_t row = rowNamed(*files, "K1.wav");
    CPoint start = rowPoint(0, row, 40);
    press(frame, start, kLeft);
    // The distance counts both directions added together: 5 + 0 is too little, while 3 + 3 = 6 is
    // enough although that point is nearer in a straight line. It is measured from the press, not
    // from the previous move.
    CPoint near(start.x + 5, start.y);
    move(frame, near, kLeft);
    EXPECT_FALSE(list(0)->getAdapter()->isDragShown()) << "five pixels are still a click";
    CPoint six(start.x + 3, start.y + 3);
    move(frame, six, kLeft);
    EXPECT_TRUE(list(0)->getAdapter()->isDragShown()) << "six pixels start the drag";
    CPoint over(400, 100); // pad 2's tile
    move(frame, over, kLeft);
    ASSERT_TRUE(list(0)->getAdapter()->isDragShown());
    EXPECT_EQ(dragView->getLabel(), "K1.wav");
    // The label is 8 wide for each character, and K1.wav has 6, so the view is 48 wide.
    EXPECT_EQ(dragView->getViewSize().getWidth(), 8.0 * 6);
    // The first number is 1 while the drag is over the tile and goes back to 0 with the drop, so
    // the tile does not stay marked.
    EXPECT_EQ(tiles[2]->drops.back(), std::make_pair(1, 0));
    EXPECT_EQ(tiles[2]->drags.back(), "over");
    release(frame, over, kLeft);

    EXPECT_FALSE(list(0)->getAdapter()->isDragShown());
    EXPECT_EQ(tiles[2]->drops.back(), std::make_pair(0, 0));
    ISample* loaded = instrument.instrument->getPadSample(2, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->getPath().find("K1.wav"), std::string::npos);
    EXPECT_EQ(padPath(0), "Init Saw") << "only the pad under the drop changes";
}

TEST_F(FileBrowserTest, ADropOutsideThePadsLoadsNothing) {
    openKicks();
    // Taken before the press, so that anything the drag itself changed would show as well.
    const std::vector<std::string> before = padPaths();
    CPoint start = rowPoint(0, rowNamed(*files, "K1.wav"), 40);
    press(frame, start, kLeft);
    // Ten pixels sideways are past the six that start a drag.
    CPoint moved(start.x + 10, start.y);
    move(frame, moved, kLeft);
    CPoint away(1000, 800);
    move(frame, away, kLeft);
    ASSERT_TRUE(list(0)->getAdapter()->isDragShown());
    release(frame, away, kLeft);
    EXPECT_FALSE(dragView->isFollowing());
    // A drop that loads nothing must not leave an undo recording open.
    EXPECT_FALSE(controller().isRecordUndo());
    EXPECT_EQ(padPaths(), before);
}

TEST_F(FileBrowserTest, TheContextMenuLoadsIntoTheChosenLayerOfTheCurrentPad) {
    openKicks();
    controller().selectPad(1);
    const std::string layerA = padPath(1, 0);
    // The choice is queued first, because the menu opens and is answered within the click. Entry 1
    // corresponds to layer 1.
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(1); // "Load to Sample B"
    clickRow(0, rowNamed(*files, "K2.wav"), 40, kRight);
    ASSERT_FALSE(testing_support::CHeadlessScope::lastWindow()->shownMenus.empty());
    ISample* loaded = instrument.instrument->getPadSample(1, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->getPath().find("K2.wav"), std::string::npos);
    EXPECT_EQ(padPath(1, 0), layerA);
}

TEST_F(FileBrowserTest, LocatingAFileOpensItsFolderAndSwitchesToTheListThatHasIt) {
    // Starts on the favourites, so the switch to the file system's tab can be seen.
    clickTab(2);
    browser->locateFile((samples + "Kicks/K2.wav").c_str());
    EXPECT_EQ(bar()->getCurrentTab(), 0);
    EXPECT_EQ(list(0)->getSelectedRow(), rowNamed(*files, "K2.wav"));
    // The header ends with the folder that holds the file, not with the file itself.
    EXPECT_EQ(list(0)->getAdapter()->getPathSegments().back().name, "Kicks");
}

TEST_F(FileBrowserTest, ListsKeepTheirSelectionInTheEditorStateForTheNextWindow) {
    openKicks();
    const int32_t row = rowNamed(*files, "K1.wav");
    clickRow(0, row);
    // Taking the browser out with its reference dropped stands for closing the window; by then the
    // selection must be in the controller's settings.
    frame->removeView(browser, true);
    // Each list has its own entry by kind. The null default means that a missing entry comes back
    // as null rather than as an invented row.
    const auto* stored = static_cast<const int32_t*>(controller().getRegisteredSettings().getEntry(
        CFileBrowserFileView::selectionEntryName(0), sizeof(int32_t), nullptr, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, row);
    // The old browser is gone with the view, so the pointer is cleared until the new one is made;
    // the destructor then works on the new one.
    browser = nullptr;
    CFileBrowser::CInfo info;
    info.size = CRect(2, 40, 321, 869);
    info.frame = frame;
    info.controller = &controller();
    info.databases = {files.get(), library.get(), favourites.get(), tags.get()};
    info.previewHost = &previewHost;
    info.loader = &loader;
    info.cacheFolder = content.path() + ".cache/";
    // The databases are the same and still have Kicks open, so the stored row number names the
    // same file for the new browser.
    browser = new CFileBrowser(info);
    frame->addView(browser);
    EXPECT_EQ(list(0)->getSelectedRow(), row);
    EXPECT_EQ(bar()->getCurrentTab(), 0) << "the tab travels with the editor state too";
}

TEST_F(FileBrowserTest, AFolderOfThePathHeaderComesToTheTopAndClosesItsOpenFoldersUnlessItHoldsTheSelection) {
    struct Case {
        const char* segment;
        bool deepStaysOpen;
    };
    // The selection is D1.wav in Deep. Clicking Deep, which holds it, leaves Deep open; clicking
    // Kicks, one level further up, closes Deep and D1.wav loses its row.
    const Case cases[] = {{"Deep", true}, {"Kicks", false}};
    for (const Case& c : cases) {
        openKicks();
        clickRow(0, rowNamed(*files, "Deep"));
        clickRow(0, rowNamed(*files, "D1.wav"));
        // The segments get their rectangles when the header is drawn, so there is nothing to click
        // before this.
        draw();
        CBrowserDB* adapter = list(0)->getAdapter();
        const std::vector<BrowserPathSegment>& segments = adapter->getPathSegments();
        auto found = std::find_if(segments.begin(), segments.end(),
                                  [&](const BrowserPathSegment& s) { return s.name == c.segment; });
        ASSERT_NE(found, segments.end()) << c.segment;
        // Copied, because the click changes the path and with it the segments that the reference
        // points into.
        const CRect at = found->rect;
        ASSERT_GT(at.getWidth(), 0.0) << "the header draws each segment";
        adapter->onHeaderMouseDown(CPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2), kLeft, 0, list(0));
        EXPECT_EQ(list(0)->getSelectedRow(), rowNamed(*files, c.segment));
        EXPECT_EQ(rowNamed(*files, "D1.wav") != -1, c.deepStaysOpen) << c.segment;
        // Back to the drive alone for the next case.
        click(frame, CPoint(2 + 226 + 7, 40 + 15), kLeft, kLeft);
    }
}

// With "Jumps Top" a folder opened low in a long list comes to the list's top, whole, below the path
// header: neither its name nor its box is left under the header.
TEST_F(FileBrowserTest, AFolderOpenedWithTheJumpStandsWholeBelowThePathHeader) {
    // Far more rows below the folder than the list shows, so that it can come to the top.
    for (int i = 0; i < 120; ++i)
        std::filesystem::create_directories(samples + "Folder " + std::to_string(i) + "/Inner");
    // The setting is global, so its former value is kept and put back at the end.
    const bool jumped = getLibFolderOpenJump();
    setLibFolderOpenJump(true);
    clickTab(0);
    clickRow(0, 0);
    const int32_t row = rowNamed(*files, "Folder 40");
    ASSERT_GE(row, 0);
    // The list eases to where it scrolls, one step a draw.
    const auto settle = [&] {
        CScrollContainer* rows = list(0)->getScrollContainer();
        // Each step moves the test clock 25 on and draws once. The limit of 200 steps keeps the
        // test from hanging if the list never reaches its target.
        for (int i = 0; i < 200 && rows->currentOffset() != rows->targetOffset(); ++i) {
            testing_support::CTestClock::advance(25);
            draw();
        }
        draw();
    };
    // Brings the row into view first, since the click needs a point of it that is on screen.
    list(0)->scrollRowIntoView(row);
    settle();
    clickRow(0, row);
    settle();
    // Opening adds rows below the folder only, so its own number does not change and Inner comes
    // right after it.
    EXPECT_EQ(rowNamed(*files, "Folder 40"), row);
    ASSERT_EQ(rowNamed(*files, "Inner"), row + 1) << "the folder opened";
    CRect cell;
    list(0)->getCellBounds(cell, row, 0);
    CPoint top(cell.left, cell.top), bottom(cell.left, cell.bottom);
    list(0)->getRowView()->localToFrame(top);
    list(0)->getRowView()->localToFrame(bottom);
    CRect shown;
    // The area of the rows without the path header, in the list's coordinates; it is converted to
    // the frame like the row so that the two can be compared.
    list(0)->getScrollContainerRect(shown);
    CPoint shownTop(shown.left, shown.top);
    list(0)->localToFrame(shownTop);
    EXPECT_GE(top.y, shownTop.y) << "the opened folder's row starts under the path header";
    // Together with the check above, the row starts between 0 and less than one row height below
    // the header, which allows for a position that is not exact.
    EXPECT_LT(top.y, shownTop.y + CBrowserDB::kRowHeight) << "it stands at the list's top";
    setLibFolderOpenJump(jumped);
}

TEST_F(FileBrowserTest, MenuBarButtonsCollapseTheListAndSwitchAutoPlay) {
    openKicks();
    ASSERT_GT(files->getRowCount(), 2);
    const bool autoPlay = controller().isAutoPlay();
    const double y = 40 + 15;
    // The buttons start 226 into the browser and stand 15 apart. Auto-play is two further on than
    // collapse: x = 2 + 226 + 30 + 7 = 265 against 235.
    click(frame, CPoint(2 + 226 + 15 * 2 + 7, y), kLeft, kLeft); // auto-play
    EXPECT_EQ(controller().isAutoPlay(), !autoPlay);
    EXPECT_EQ(bar()->getRecord(CFileBrowserMenuBar::kAutoPlayButton).lit, !autoPlay);
    click(frame, CPoint(2 + 226 + 7, y), kLeft, kLeft); // collapse
    EXPECT_EQ(files->getRowCount(), 1) << "only the drive is left";
    EXPECT_EQ(bar()->getRecord(CFileBrowserMenuBar::kCollapseButton).alpha, 255) << "the button flashes";
}

// The collapse button closes every folder: the selection moves to the shown folder that held it,
// and the path header names that folder's path, not the one of the folder that was open.
TEST_F(FileBrowserTest, CollapsingTheListMovesTheSelectionAndThePathHeaderToTheFolderThatHeldIt) {
    openKicks();
    // Two levels are open under the drive, so the collapse hides the selected file together with
    // both folders around it.
    clickRow(0, rowNamed(*files, "Deep"));
    clickRow(0, rowNamed(*files, "D1.wav"));
    CBrowserDB* adapter = list(0)->getAdapter();
    ASSERT_EQ(adapter->getPathSegments().back().name, "Deep");
    click(frame, CPoint(2 + 226 + 7, 40 + 15), kLeft, kLeft); // collapse
    ASSERT_EQ(files->getRowCount(), 1) << "only the drive is left";
    // The drive is the only shown row left above D1.wav, so it takes the selection instead of a
    // stale row number.
    EXPECT_EQ(list(0)->getSelectedRow(), 0);
    std::vector<std::string> named;
    for (const BrowserPathSegment& segment : adapter->getPathSegments())
        named.push_back(segment.name);
    EXPECT_EQ(named, std::vector<std::string>{files->getRowName(0)});

    // With nothing selected before, nothing is selected after, and the header names nothing.
    list(0)->setSelectedRow(-1, false);
    clickRow(0, 0);
    list(0)->setSelectedRow(-1, false);
    click(frame, CPoint(2 + 226 + 7, 40 + 15), kLeft, kLeft);
    EXPECT_EQ(list(0)->getSelectedRow(), -1);
    EXPECT_TRUE(adapter->getPathSegments().empty());
}

// A folder opened after another open folder changed on disk: the rows are listed anew and move,
// and the highlighted row stays the one the path header names, the folder just clicked.
TEST_F(FileBrowserTest, OpeningAFolderAfterAChangeOnDiskKeepsTheClickedRowSelected) {
    openKicks();
    // Made after Kicks was listed, so the browser learns of it only when it lists again. By name
    // it goes before Deep, which moves Deep's row.
    std::filesystem::create_directories(samples + "Kicks/Added");
    clickRow(0, rowNamed(*files, "Deep"));
    ASSERT_NE(rowNamed(*files, "D1.wav"), -1) << "the folder opened";
    // Read back after the click instead of kept from before it, since the number clicked may now
    // belong to another row.
    const int32_t selected = list(0)->getSelectedRow();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(files->getRowName(selected), "Deep");
    CBrowserDB* adapter = list(0)->getAdapter();
    ASSERT_FALSE(adapter->getPathSegments().empty());
    EXPECT_EQ(adapter->getPathSegments().back().name, files->getRowName(selected)) << "the header names the row";
}

TEST_F(FileBrowserTest, ClearingAllTagsAsksFirstAndKeepsThemOnCancel) {
    openKicks();
    clickTag(0, rowNamed(*files, "K1.wav"));
    clickTag(0, rowNamed(*files, "K2.wav"));
    ASSERT_EQ(tags->getRowCount(), 2);
    clickTab(CFileBrowserMenuBar::kTaggedToggle);
    // The clear button's area is known only after the header has been drawn with the pane open.
    draw();
    CBrowserDB* adapter = list(3)->getAdapter();
    const CRect button = adapter->getHeaderAreas().clearTags;
    ASSERT_GT(button.getWidth(), 0.0);
    const CPoint middle((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    EditorTest::ScriptedMessageBoxes boxes;
    // Cancel goes first, because it leaves both tags in place for OK to remove.
    for (int answer : {kAnswerCancel, kAnswerOk}) {
        boxes.answers = {answer};
        adapter->onHeaderMouseDown(middle, kLeft, 0, list(3));
        // The handlers are called directly, so the release has to be given as well as the press.
        adapter->onHeaderMouseUp(middle, kLeft, 0, list(3));
        draw();
        EXPECT_EQ(tags->getRowCount(), answer == kAnswerOk ? 0 : 2);
    }
    // One question for each click, whichever answer it got.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "This will remove all tagged files from the list. Are you sure?");
}

TEST_F(FileBrowserTest, ALibraryFolderLeavesTheLibraryThroughItsContextMenu) {
    clickTab(0);
    clickRow(0, 0);
    clickFolderBox(0, rowNamed(*files, "Kicks"));
    clickTab(1);
    const int32_t row = rowNamed(*library, "Kicks");
    ASSERT_NE(row, -1);
    // Answers the menu with its first entry, which takes the folder out of the library.
    testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(0);
    clickRow(1, row, 40, kRight);
    EXPECT_EQ(rowNamed(*library, "Kicks"), -1);
    // The file system's list still has the folder and must no longer mark it; only the library
    // entry goes, not the folder.
    EXPECT_FALSE(files->isRowInLibrary(rowNamed(*files, "Kicks")));
}

TEST_F(FileBrowserTest, AFileNoListHasLeavesTheTabAndSaysSo) {
    EditorTest::ScriptedMessageBoxes boxes;
    clickTab(2);
    // The percent signs check that the path is put into the message as plain text: read as a
    // format, it would not come out unchanged.
    browser->locateFile("/nowhere/%s%n.wav");
    EXPECT_EQ(bar()->getCurrentTab(), 2);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "I was no able to locate the sample (/nowhere/%s%n.wav)");
}

TEST_F(FileBrowserTest, TheZoomSelectorWritesTheChosenScale) {
    // Sits in the window's upper left corner, so the click at (5, 5) lands on it.
    auto* selector = new CScaleSelector(CRect(0, 0, 20, 40), &editor);
    frame->addView(selector);
    writeRegistryString(preferencesKeyPath(), CScaleSelector::kCustomZoomValue, "80");
    // Entry 1 is a fixed step and writes 0.66; entry 7 is the last and takes the custom value, 80
    // / 100 = 0.80.
    for (int choice : {1, 7}) {
        testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(choice);
        click(frame, CPoint(5, 5), kLeft, kLeft);
        std::string written;
        readRegistryString(preferencesKeyPath(), CScaleSelector::kGuiScaleValue, written, "");
        EXPECT_EQ(written, choice == 1 ? "0.66" : "0.80");
    }
    EXPECT_EQ(selector->getItemCount(), 8);
}

TEST(ScaleSelector, MenuChoicesWriteTheZoomTheEditorOpensWith) {
    EditorTest::TemporaryMachine machine;
    struct Case {
        const char* customLevel;
        int32_t choice;
        const char* entry;
        const char* written;
    };
    // The custom text is shown whichever entry is chosen, but only entry 7 writes it: with "80"
    // stored, choice 1 still gives 0.66. Text that is no number counts as 0, so "big" gives 0.00.
    const Case cases[] = {{"80", 7, "Custom 80%", "0.80"},
                          {"80", 1, "Custom 80%", "0.66"},
                          {"125", 7, "Custom 125%", "1.25"},
                          {"big", 7, "Custom 0%", "0.00"}};
    for (const Case& c : cases) {
        writeRegistryString(preferencesKeyPath(), CScaleSelector::kCustomZoomValue, c.customLevel);
        EXPECT_EQ(CScaleSelector::customEntryText(), c.entry);
        EXPECT_EQ(CScaleSelector::scaleTextForChoice(c.choice), c.written) << c.customLevel << " " << c.choice;
    }
}

// A zoom chosen in a host that set a comma locale is written as any other host reads it.
TEST(ScaleSelector, WritesTheScaleWithAPointUnderAGermanLocale) {
    EditorTest::TemporaryMachine machine;
    const testing_support::CGermanLocaleScope german;
    // A machine without that locale cannot show the difference, so the test is skipped there
    // rather than passed.
    if (!german.active())
        GTEST_SKIP() << testing_support::kNoGermanLocale;
    writeRegistryString(preferencesKeyPath(), CScaleSelector::kCustomZoomValue, "125");
    // Both ways of making the text are covered: a fixed step, and the custom level worked out as
    // 125 / 100. Formatted by the locale they would read 1,50 and 1,25.
    EXPECT_EQ(CScaleSelector::scaleTextForChoice(5), "1.50");
    EXPECT_EQ(CScaleSelector::scaleTextForChoice(7), "1.25");
}

} // namespace
