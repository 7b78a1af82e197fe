// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/favorites.h"
#include "content/filedb/file_db.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/filedb/stored_lists.h"
#include "content/filedb/tag_file_db.h"
#include "content/filedb/tag_root.h"
#include "framework/settings/chunk_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace FileDB;

namespace {

// The browser's databases as the editor builds them, over one settings folder; reopen() destroys
// them (writing their lists) and builds them again, as closing and reopening the editor does.
class BrowserDatabases : public ::testing::Test {
protected:
    // Declared first because the two paths below are built from it, and so the folder is removed
    // last, after the databases have written their lists into it.
    testing_support::TempFolder temp;
    std::string settings = temp.pathWithSlash() + "Settings/";
    std::string samples = temp.pathWithSlash() + "Samples/";
    std::unique_ptr<CFileItemStore> store;
    std::unique_ptr<CFileDB_Library> library;
    std::unique_ptr<CFileDB> files;
    std::unique_ptr<CFavoriteFileDB> favourites;
    std::unique_ptr<CTagFileDB> tags;

    void SetUp() override {
        std::filesystem::create_directories(samples + "Kicks");
        std::filesystem::create_directories(samples + "Snares");
        for (const char* name : {"Kicks/K1.wav", "Kicks/K2.wav", "Snares/S1.wav", "Kit.PadPreset", "Top.wav"})
            testing_support::writeBytes(samples + name, {1});
        open();
    }
    void TearDown() override { close(); }

    // The store comes first because the four databases are built on a raw pointer to it. Each one
    // learns its settings folder before load(), which reads the stored list from there. The links
    // between the databases are set only once they all exist, and the rows are rebuilt after that.
    void open() {
        store = std::make_unique<CFileItemStore>();
        library = std::make_unique<CFileDB_Library>(store.get());
        library->setSettingsFolder(settings);
        library->load();
        files = std::make_unique<CFileDB>(CFileDB::kKindFileSystem, store.get());
        files->setSettingsFolder(settings);
        // The callback captures the fixture and offers the samples folder as the only drive, which
        // is why row 0 of the file-system tree is that folder.
        files->setDriveSource([this] { return std::vector<std::string>{samples}; });
        files->load();
        favourites = std::make_unique<CFavoriteFileDB>(store.get());
        favourites->setSettingsFolder(settings);
        favourites->setContentLocation(temp.pathWithSlash() + "Content");
        favourites->load();
        tags = std::make_unique<CTagFileDB>(store.get());
        tags->setSettingsFolder(settings);
        tags->load();
        files->setLibraryDB(library.get());
        files->setTagDB(tags.get());
        library->setFavouritesDB(favourites.get());
        library->setTagDB(tags.get());
        favourites->setLibraryDB(library.get());
        favourites->setTagDB(tags.get());
        files->rebuildRows();
        tags->rebuildRows();
        favourites->rebuildRows();
    }
    // Runs in the reverse order of open(). The store goes last, since the databases still use
    // their items while they write their lists on destruction.
    void close() {
        tags.reset();
        favourites.reset();
        files.reset();
        library.reset();
        store.reset();
    }
    void reopen() {
        close();
        open();
    }

    // Opens the one drive, the samples folder, in the file-system rows.
    void openSamples() {
        // Expanding only marks the row; its contents show up as rows after the rebuild.
        files->setRowExpanded(0, true);
        files->rebuildRows();
    }
    // Works without openSamples(): the tag test looks up "Kicks/K1.wav" straight after open() and
    // expects a row, so the lookup has to open the folders on the way. The samples path already
    // ends in a slash.
    int32_t fileRow(const std::string& relative) { return files->findRowOfPath(samples + relative); }
    // Looks at node rows only, so a file of the same name is passed over. Returns the first match,
    // or -1 when no row fits.
    int32_t folderRow(CFileDB& db, const std::string& name) {
        for (int32_t i = 0; i < db.getRowCount(); ++i) {
            if (db.getRowType(i) == CFileDB::kRowNode && db.getRowName(i) == name)
                return i;
        }
        return -1;
    }
    // Puts order and nesting into one comparable list: a file inside an opened top-level folder
    // reads "K1.wav@2", its folder "Kicks@1".
    static std::vector<std::string> names(const CFileDB& db) {
        std::vector<std::string> list;
        for (int32_t i = 0; i < db.getRowCount(); ++i)
            list.push_back(db.getRowName(i) + "@" + std::to_string(db.getRowDepth(i)));
        return list;
    }
};

} // namespace

TEST(TagRoot, ListsThePathsInListOrderWithPresetFlags) {
    CFileItemStore store;
    // The upper-case extension checks that presets are recognised whatever the case, and the
    // repeated path checks how duplicates are listed.
    const std::vector<std::string> paths = {"/k/Kick.wav", "/k/Set.PADPRESET", "/k/All.CorvaneBank", "/k/Kick.wav"};
    CTagRootNode root(&paths, &store, store.addPath("#TAG#", ITEM_ROOT));
    root.populate();
    ASSERT_EQ(root.getEntries().size(), 4u);
    EXPECT_EQ(root.getEntries()[0]->flags, ITEM_TAGGED | ITEM_FILE);
    EXPECT_EQ(root.getEntries()[1]->flags, ITEM_TAGGED | ITEM_FILE | ITEM_PRESET);
    EXPECT_EQ(root.getEntries()[2]->flags, ITEM_TAGGED | ITEM_FILE | ITEM_PRESET);
    // The store keeps one item per path, so the repeated path is listed twice but both entries
    // point to the same item.
    EXPECT_EQ(root.getEntries()[3], root.getEntries()[0]);
    // The tag root cannot be closed: neither call changes its expanded state.
    root.setExpanded(false);
    root.collapseAll();
    EXPECT_TRUE(root.isExpanded());
}

TEST_F(BrowserDatabases, TagsFollowTheItemsAndSurviveAReload) {
    EXPECT_EQ(tags->getRowCount(), 0);
    const int32_t kick = fileRow("Kicks/K1.wav");
    ASSERT_GE(kick, 0);
    // Tagging goes through the link made by setTagDB(), so the tag rows are up to date without a
    // rebuild. The file is listed at depth 1, wherever it lies on disk.
    files->setRowTagged(kick);
    EXPECT_EQ(names(*tags), std::vector<std::string>{"K1.wav@1"});
    EXPECT_TRUE(files->isRowTagged(kick));
    files->setRowTagged(fileRow("Kit.PadPreset"));
    // A folder takes the flag but is never listed.
    files->setRowTagged(folderRow(*files, "Snares"));
    // Two rows from three tagged items, because the folder is left out.
    EXPECT_EQ(tags->getRowCount(), 2);

    reopen();
    // In store order: the preset was listed (when its folder opened) before the kick.
    EXPECT_EQ(names(*tags), (std::vector<std::string>{"Kit.PadPreset@1", "K1.wav@1"}));
    EXPECT_NE(tags->getRowItem(0)->flags & ITEM_PRESET, 0);
    // The same item everywhere: the file-system tree shows the reloaded tag too.
    EXPECT_TRUE(files->isRowTagged(fileRow("Kicks/K1.wav")));

    // Row 0 is the preset in the reloaded order, so the kick is what remains.
    tags->clearRowTagged(0);
    EXPECT_EQ(names(*tags), std::vector<std::string>{"K1.wav@1"});
    tags->clearAllTags();
    EXPECT_EQ(tags->getRowCount(), 0);
    // The earlier reopen left a list of two entries on disk. Closing now has to replace it with an
    // empty one, or the tags would come back.
    reopen();
    EXPECT_EQ(tags->getRowCount(), 0);
}

TEST_F(BrowserDatabases, FavouritesAreFoldersSortedByPathAndSurviveAReload) {
    library->setRowInLibrary(0); // nothing to show yet: no library folders, no content
    ASSERT_EQ(library->getRowCount(), 0);
    openSamples();
    const int32_t snares = folderRow(*files, "Snares");
    const int32_t kicks = folderRow(*files, "Kicks");
    ASSERT_GE(snares, 0);
    // The file-system database has no favourites link: the flag alone changes.
    files->setRowFavourite(snares);
    EXPECT_EQ(favourites->getRowCount(), 0);
    // The two databases share the store's items, so the rebuild finds the flag that was set
    // through the file-system tree.
    favourites->rebuildFavouriteList();
    EXPECT_EQ(names(*favourites), std::vector<std::string>{"Snares@1"});

    // The row number taken earlier still holds, as setting a flag does not move rows. Kicks is
    // flagged after Snares but listed before it, which shows the sorting by path.
    files->setRowFavourite(kicks);
    files->setRowFavourite(fileRow("Top.wav")); // a file is no favourite
    favourites->rebuildFavouriteList();
    EXPECT_EQ(names(*favourites), (std::vector<std::string>{"Kicks@1", "Snares@1"}));

    // A favourite opens as its folder on disk.
    ASSERT_TRUE(favourites->toggleRowExpanded(0));
    favourites->rebuildRows();
    EXPECT_EQ(names(*favourites), (std::vector<std::string>{"Kicks@1", "K1.wav@2", "K2.wav@2", "Snares@1"}));

    // The favourites themselves are stored, but not that Kicks was open: it comes back closed.
    reopen();
    EXPECT_EQ(names(*favourites), (std::vector<std::string>{"Kicks@1", "Snares@1"}));
    EXPECT_TRUE(favourites->isRowFavourite(1));
    // Clearing through the favourites database updates its own rows at once, without
    // rebuildFavouriteList().
    favourites->clearRowFavourite(1);
    EXPECT_EQ(names(*favourites), std::vector<std::string>{"Kicks@1"});
    reopen();
    EXPECT_EQ(names(*favourites), std::vector<std::string>{"Kicks@1"});
}

TEST_F(BrowserDatabases, FavouriteNodesAreNamedByTheirFolderAndKeepPrefixOrder) {
    close();
    // Written between close() and open(), because closing writes the databases' own lists and
    // opening reads whatever is there then.
    ASSERT_TRUE(writeStoredList(kFavouriteListFormat, settings,
                                {{"#CRVN#Drums/Kicks/", 0}, {"/data/A/B/", 9}, {"/data/Vol.2/", 9}, {"/data/A/", 9}}));
    open();
    // "/data/A/" is the beginning of "/data/A/B/": the two keep their list order.
    EXPECT_EQ(names(*favourites), (std::vector<std::string>{"B@1", "A@1", "Vol@1", "Kicks@1"}));
    const FileItem* pack = favourites->getRowItem(3);
    // The mark is taken off the path on loading and survives as the pack flag checked below.
    EXPECT_EQ(pack->path, "Drums/Kicks/");
    EXPECT_NE(pack->flags & ITEM_PACK_SAMPLE, 0);
    EXPECT_NE(pack->flags & ITEM_FAVOURITE, 0);
}

TEST_F(BrowserDatabases, ForeignOrDamagedListsStartEmptyAndAreKeptAside) {
    close();
    // A favourites list where the tag list belongs, and a truncated library list.
    const std::vector<uint8_t> foreign = buildStoredList(kFavouriteListFormat, {{"/x/", 9}});
    std::filesystem::create_directories(settings);
    testing_support::writeBytes(settings + "TagList.dat", foreign);
    // This local hides the fixture's library member, hence the this-> further down.
    std::vector<uint8_t> library = buildStoredList(kLibraryListFormat, {{samples, 0}});
    library.resize(library.size() - 5);
    testing_support::writeBytes(settings + "LibList.dat", library);
    open();
    EXPECT_EQ(tags->getRowCount(), 0);
    EXPECT_TRUE(this->library->getRoots().empty());
    // Checked while the databases are still open, so the copies were made by loading, not by
    // closing. They must match the rejected bytes exactly.
    EXPECT_EQ(testing_support::readBytes(settings + "TagList.dat.damaged"), foreign);
    EXPECT_EQ(testing_support::readBytes(settings + "LibList.dat.damaged"), library);
}

TEST_F(BrowserDatabases, LibraryFoldersAreAddedRemovedAndKeptAcrossAReload) {
    openSamples();
    // The library link updates the library rows directly, unlike favourites, which need their list
    // rebuilt.
    files->setRowInLibrary(folderRow(*files, "Kicks"));
    EXPECT_EQ(names(*library), std::vector<std::string>{"Kicks@1"});
    files->setRowInLibrary(folderRow(*files, "Snares"));
    ASSERT_EQ(names(*library), (std::vector<std::string>{"Kicks@1", "Snares@1"}));
    // Kept to show below that removing Kicks leaves the other node alone: Snares moves up to row 0
    // as the same object and is still open.
    CNode* snaresNode = library->getRowNode(1);
    library->toggleRowExpanded(1);
    library->rebuildRows();
    EXPECT_EQ(names(*library), (std::vector<std::string>{"Kicks@1", "Snares@1", "S1.wav@2"}));
    // A library folder's sub-folder does not become a library folder itself.
    EXPECT_EQ(library->getRowItem(2)->flags & ITEM_LIBRARY, 0);

    library->clearRowInLibrary(0);
    EXPECT_EQ(names(*library), (std::vector<std::string>{"Snares@1", "S1.wav@2"}));
    EXPECT_EQ(library->getRowNode(0), snaresNode);

    reopen();
    // Library folders are stored with a closing slash.
    EXPECT_EQ(library->getRoots(), std::vector<std::string>{samples + "Snares/"});
    EXPECT_EQ(names(*library), std::vector<std::string>{"Snares@1"});
    // The list holds the count and one entry per folder, numbered from 0.
    CChunkFile file;
    // The name is set before reading, as the library list is expected to be read under it.
    file.setName("CORVFAVOURITES");
    const std::vector<uint8_t> bytes = testing_support::readBytes(settings + "LibList.dat");
    ASSERT_EQ(file.read(bytes.data(), static_cast<int32_t>(bytes.size())), CChunkFile::kResultOk);
    // One chunk for the count and one for Snares. With Kicks still in the library there would be
    // three.
    EXPECT_EQ(file.getChunkCount(), 2);
}
