// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/file_db.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/file_system_root.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace FileDB;

namespace {

// Tests how folders on disk become browser rows. DriveEnumerator picks drives from a mount table,
// CFileDB turns a list of drives into top nodes and flattens the open part of the tree into rows,
// and CNode::populate reads a single folder. Changes to the drive list or to a folder's open state
// reach the rows through rebuildRows, so the tests call it between a change and the next look at
// row numbers. The fixture builds three drives with a small sample tree in C; the node walk tests
// at the end use CNode without a database.
std::vector<std::string> childNames(const CNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.getChildren())
        names.push_back(child->getShownName());
    return names;
}

// Drives are folders of a temporary folder; the test changes the list between populates.
class FileSystemDatabase : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::vector<std::string> drives;
    CFileItemStore store;
    // Declared after the store it points to: members are destroyed in reverse order, so the store
    // outlives the database.
    CFileDB db{CFileDB::kKindFileSystem, &store};

    void SetUp() override {
        for (const char* drive : {"C", "D", "F"}) {
            std::filesystem::create_directories(temp.file(drive));
            // Drives are handed over with a trailing slash, yet the rows are expected to show them
            // without it, as drive() spells them.
            drives.push_back(temp.pathWithSlash() + drive + "/");
        }
        std::filesystem::create_directories(temp.file("C/Samples/Kicks"));
        testing_support::writeBytes(temp.file("C/Samples/Kick.wav"), {1});
        testing_support::writeBytes(temp.file("C/Samples/Snare.aif"), {1});
        testing_support::writeBytes(temp.file("C/Samples/readme.txt"), {1});
        // The lambda captures the fixture, not a copy of the list, so a test that assigns to
        // drives changes what the next rebuild sees.
        db.setDriveSource([this] { return drives; });
        db.load();
        db.rebuildRows();
    }

    std::string drive(const char* letter) const { return temp.pathWithSlash() + letter; }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        // Name and depth are joined, as in "Samples@2", so that one comparison covers the order,
        // the names and the nesting of the rows.
        for (int32_t i = 0; i < db.getRowCount(); ++i)
            names.push_back(db.getRowName(i) + "@" + std::to_string(db.getRowDepth(i)));
        return names;
    }
};

} // namespace

TEST(DriveEnumerator, ListsTheRootTheHomeFolderAndMountedVolumes) {
    // The table mixes lines to keep with lines to drop: kernel and temporary file systems, the
    // boot partition, a snap image, a repeated volume and a line with too few fields. In C++
    // "\\040" is the text \040, the octal form in which a mount table writes a space, so
    // "SAMPLE\040DISK" has to come out as "SAMPLE DISK".
    const std::string mounts = "sysfs /sys sysfs rw 0 0\n"
                               "proc /proc proc rw 0 0\n"
                               "/dev/nvme0n1p2 / ext4 rw 0 0\n"
                               "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                               "tmpfs /run tmpfs rw 0 0\n"
                               "/dev/sdb1 /media/u/SAMPLE\\040DISK vfat rw 0 0\n"
                               "/dev/sdc1 /run/media/u/Stick exfat rw 0 0\n"
                               "server:/kits /mnt/kits nfs4 rw 0 0\n"
                               "/dev/sda3 /home ext4 rw 0 0\n"
                               "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                               "/dev/sdb1 /media/u/SAMPLE\\040DISK vfat rw 0 0\n"
                               "garbage\n";
    // The root and the home folder lead, although "/" is only the third line of the table; the
    // others follow in table order, each with a trailing slash. /dev/sdb1 is mounted twice in the
    // table but listed once.
    EXPECT_EQ(DriveEnumerator::listDrives(mounts, "/home/u"),
              (std::vector<std::string>{"/", "/home/u/", "/media/u/SAMPLE DISK/", "/run/media/u/Stick/", "/mnt/kits/",
                                        "/home/"}));

    DriveEnumerator drives({"/", "/home/u/"});
    std::string root;
    ASSERT_TRUE(drives.next(root));
    EXPECT_EQ(root, "/");
    ASSERT_TRUE(drives.next(root));
    EXPECT_EQ(root, "/home/u/");
    EXPECT_FALSE(drives.next(root));
    // Only the first drive is compared, since the rest depends on the machine that runs the test.
    EXPECT_EQ(DriveEnumerator::listSystemDrives().front(), "/");
}

TEST_F(FileSystemDatabase, ShowsTheDrivesAsItsTopRowsAndKeepsTheirNodesAcrossChanges) {
    // Drives have depth 1 because the root node, at the top of the tree, gets no row of its own.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{drive("C") + "@1", drive("D") + "@1", drive("F") + "@1"}));
    CNode* root = db.getRoot();
    CNode* c = root->getChildren()[0].get();
    // The open state serves as a mark: a node built anew for the same drive would have lost it.
    c->setExpanded(true);
    std::filesystem::create_directories(temp.file("E"));
    // D goes and E comes. E is expected after F, so the rows follow the order of the source and
    // are not sorted by name.
    drives = {drives[0], drives[2], temp.pathWithSlash() + "E/"};
    db.rebuildRows();
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{drive("C"), drive("F"), drive("E")}));
    EXPECT_EQ(root->getChildren()[0].get(), c);
    EXPECT_TRUE(c->isExpanded());

    // The root stays open whatever it is asked.
    db.collapseAll();
    root->setExpanded(false);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(c->isExpanded());
}

// A source given once the root is loaded, as a window's database already is, lists its drives from
// the next rebuild on.
TEST_F(FileSystemDatabase, ADriveSourceGivenAfterLoadingListsItsDrivesFromTheNextRebuildOn) {
    // Copied into the lambda by value, so the new source does not depend on the fixture's list.
    const std::vector<std::string> only = {drives[1]};
    db.setDriveSource([only] { return only; });
    db.rebuildRows();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{drive("D") + "@1"}));
}

TEST_F(FileSystemDatabase, OpensAFolderRowToShowSubFoldersThenFilesOneLevelDeeper) {
    ASSERT_TRUE(db.toggleRowExpanded(0));
    // Opening a folder only marks its node; until this call row 1 is still drive D, not Samples.
    db.rebuildRows();
    ASSERT_EQ(db.getRowName(1), "Samples");
    ASSERT_TRUE(db.toggleRowExpanded(1));
    db.rebuildRows();
    // readme.txt is on disk too but gets no row, because it is neither a sample nor a preset.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{drive("C") + "@1", "Samples@2", "Kicks@3", "Kick.wav@3",
                                                    "Snare.aif@3", drive("D") + "@1", drive("F") + "@1"}));
    EXPECT_EQ(db.getRowType(3), CFileDB::kRowFile);
    // A file has no node of its own: row 3, Kick.wav, answers with the node of the folder that
    // lists it, the one of row 1.
    EXPECT_EQ(db.getRowNode(3), db.getRowNode(1));

    // A file row neither opens nor closes.
    EXPECT_FALSE(db.toggleRowExpanded(3));
    EXPECT_TRUE(db.setRowExpanded(3, true));
    // Opening an open folder gives false and closing it gives true. The file row above gave true
    // as well, so a true result alone does not prove that a folder has changed.
    EXPECT_FALSE(db.setRowExpanded(1, true));
    EXPECT_TRUE(db.setRowExpanded(1, false));

    std::vector<CNode*> ancestors;
    // The rows have not been rebuilt since Samples was closed, so row 3 is still Kick.wav. Its
    // ancestors come nearest first, Samples and then drive C, and the root is left out.
    db.getRowAncestors(3, ancestors);
    ASSERT_EQ(ancestors.size(), 2u);
    EXPECT_EQ(ancestors[0]->getItemName(), "Samples");
    EXPECT_EQ(ancestors[1], db.getRowNode(0));

    db.collapseChildren(0, true, true);
    // C stays open with Samples closed below it, which leaves C, Samples, D and F. No rebuildRows
    // is needed here: the collapse brings the rows up to date itself.
    EXPECT_EQ(db.getRowCount(), 4);
}

// A drive that is also a folder of another drive (a volume mounted in the home folder, a library root
// under one) shows its whole path only on its own row: listed in its parent it shows its own name.
TEST_F(FileSystemDatabase, ADriveListedInAnotherDriveShowsItsOwnNameThere) {
    // The same folder is now reachable twice, as a child of drive C and as a drive in its own
    // right.
    drives.push_back(temp.pathWithSlash() + "C/Samples/");
    db.rebuildRows();
    ASSERT_TRUE(db.toggleRowExpanded(0));
    db.rebuildRows();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{drive("C") + "@1", "Samples@2", drive("D") + "@1",
                                                    drive("F") + "@1", drive("C") + "/Samples@1"}));
    // A file below it opens under the nearer drive.
    const int32_t kick = db.findRowOfPath(temp.pathWithSlash() + "C/Samples/Kick.wav");
    ASSERT_GE(kick, 0);
    std::vector<CNode*> ancestors;
    db.getRowAncestors(kick, ancestors);
    ASSERT_FALSE(ancestors.empty());
    // Ancestors run from the nearest folder upwards, so the last one is the drive. Both C and
    // C/Samples lead to the file; the longer match has to win.
    EXPECT_EQ(ancestors.back()->getShownName(), drive("C") + "/Samples");
}

TEST_F(FileSystemDatabase, OutOfRangeRowsGiveNeutralAnswers) {
    // Starts with an entry in it, to show that getRowAncestors empties the vector even when the
    // row does not exist.
    std::vector<CNode*> ancestors = {nullptr};
    // Below the range, the first index past the end, and far past it.
    for (const int32_t i : {-1, db.getRowCount(), 1000}) {
        EXPECT_EQ(db.getRowName(i), "") << i;
        EXPECT_EQ(db.getRowDepth(i), 0) << i;
        EXPECT_EQ(db.getRowType(i), 0) << i;
        EXPECT_EQ(db.getRowItem(i), nullptr) << i;
        EXPECT_EQ(db.getRowNode(i), nullptr) << i;
        const NodeColour colour = db.getRowColour(i);
        EXPECT_EQ(colour.green, kDefaultNodeColour.green) << i;
        EXPECT_FALSE(db.toggleRowExpanded(i)) << i;
        EXPECT_TRUE(db.setRowExpanded(i, true)) << i;
        EXPECT_FALSE(db.isRowTagged(i)) << i;
        // The two setters return nothing; the test only asks that they get through a row that does
        // not exist.
        db.setRowTagged(i);
        db.setRowFavourite(i);
        db.getRowAncestors(i, ancestors);
        EXPECT_TRUE(ancestors.empty()) << i;
    }
}

TEST_F(FileSystemDatabase, FindsAFileByPathOpeningOnlyTheWayToIt) {
    const std::string path = temp.pathWithSlash() + "C/Samples/Kick.wav";
    // No folder is open at first. The search opens C and Samples and rebuilds the rows itself, so
    // the index is valid at once, without a call to rebuildRows.
    const int32_t row = db.findRowOfPath(path);
    ASSERT_GE(row, 0);
    EXPECT_EQ(db.getRowName(row), "Kick.wav");
    EXPECT_EQ(db.getRowDepth(row), 3);
    EXPECT_TRUE(db.getRoot()->getChildren()[0]->isExpanded());
    EXPECT_FALSE(db.getRoot()->getChildren()[1]->isExpanded());
    // Asking again with the way already open must not move the row.
    EXPECT_EQ(db.findRowOfPath(path), row);

    // A file that exists but is not listed gets the same -1 as one that does not exist.
    EXPECT_EQ(db.findRowOfPath(temp.pathWithSlash() + "C/Samples/readme.txt"), -1);
    EXPECT_EQ(db.findRowOfPath(temp.pathWithSlash() + "C/Samples/Gone.wav"), -1);
    // This database was neither loaded nor given drives, so there is nothing to search.
    CFileDB empty(CFileDB::kKindFileSystem, &store);
    EXPECT_EQ(empty.findRowOfPath(path), -1);
}

TEST(BrowserNodeWalk, SkipsLinksBackUpAndStopsAtTheDepthLimit) {
    testing_support::TempFolder temp;
    std::filesystem::create_directories(temp.file("lib/Kits"));
    std::filesystem::create_directories(temp.file("outside"));
    std::filesystem::create_directory_symlink(temp.file("lib"), temp.file("lib/Kits/loop"));
    std::filesystem::create_directory_symlink(temp.file("lib/Kits"), temp.file("lib/Kits/self"));
    std::filesystem::create_directory_symlink("/", temp.file("lib/Kits/top"));
    // The one link that leads out of the chain of folders above Kits, so it is the one to be
    // listed. The others point to lib, to Kits itself and to "/", and following them would go
    // round forever.
    std::filesystem::create_directory_symlink(temp.file("outside"), temp.file("lib/Kits/elsewhere"));
    CFileItemStore store;
    // Built without a parent, so lib and "/" are not nodes of this tree: the loops have to be
    // recognised from the folders on disk.
    CNode kits(nullptr, &store, store.addPath((temp.pathWithSlash() + "lib/Kits/").c_str(), ITEM_FOLDER));
    kits.populate();
    EXPECT_EQ(childNames(kits), std::vector<std::string>{"elsewhere"});

    std::string deep = temp.pathWithSlash() + "deep";
    // Makes kMaxFolderDepth + 2 nested folders, more than the walk may enter, so that it is the
    // limit and not the end of the tree that stops it.
    for (int32_t level = 0; level <= CNode::kMaxFolderDepth + 1; ++level)
        deep += "/d";
    std::filesystem::create_directories(deep);
    CNode root(nullptr, &store, store.addPath((temp.pathWithSlash() + "deep/").c_str(), ITEM_FOLDER));
    CNode* node = &root;
    // Each node is populated before its children are looked at, so the loop ends at a node that
    // was really read and still has none.
    for (node->populate(); !node->getChildren().empty(); node->populate())
        node = node->getChildren()[0].get();
    EXPECT_EQ(node->getDepth(), CNode::kMaxFolderDepth);
}

// A name holding a backslash could only be listed as another file, in another folder.
TEST(BrowserNodeWalk, ListsNoNameThatHoldsABackslash) {
    testing_support::TempFolder temp;
    std::filesystem::create_directories(temp.file("kit/kick"));
    // On Linux a backslash is an ordinary character of a file name. Read as a separator, this name
    // would mean kit/kick/snare.wav, a different file that is created next.
    testing_support::writeBytes(temp.file("kit/kick\\snare.wav"), {1});
    testing_support::writeBytes(temp.file("kit/kick/snare.wav"), {2});
    testing_support::writeBytes(temp.file("kit/plain.wav"), {3});
    std::filesystem::create_directories(temp.file("kit/loops\\old"));
    CFileItemStore store;
    CNode kit(nullptr, &store, store.addPath((temp.pathWithSlash() + "kit/").c_str(), ITEM_FOLDER));
    kit.populate();
    std::vector<std::string> entries;
    for (const FileItem* item : kit.getEntries())
        entries.push_back(item->name);
    EXPECT_EQ(entries, std::vector<std::string>{"plain.wav"});
    EXPECT_EQ(childNames(kit), std::vector<std::string>{"kick"});
}

// A folder whose path does not fit the walk's buffer lists nothing, never the folder its cut path
// names.
TEST(BrowserNodeWalk, ListsNothingOfAFolderWhosePathIsTooLong) {
    testing_support::TempFolder temp;
    constexpr size_t kWalkPathLimit = 1023;
    std::string cut = temp.path();
    // Names of 200 characters stay below the usual limit of 255 for a single name, so the length
    // has to come from nesting.
    while (cut.size() + 201 < kWalkPathLimit)
        cut += "/" + std::string(200, 'a');
    // Fills the path up to exactly the limit: from 900 characters, a slash and 1023 - 900 - 1 =
    // 122 letters give 1023.
    cut += "/" + std::string(kWalkPathLimit - cut.size() - 1, 'b');
    ASSERT_EQ(cut.size(), kWalkPathLimit);
    // One character longer than the limit, so cutting it there yields exactly the sibling folder
    // that holds wrong.wav.
    const std::string whole = cut + "c";
    std::filesystem::create_directories(cut);
    std::filesystem::create_directories(whole);
    testing_support::writeBytes(cut + "/wrong.wav", {1});
    testing_support::writeBytes(whole + "/right.wav", {2});
    CFileItemStore store;
    CNode node(nullptr, &store, store.addPath((whole + "/").c_str(), ITEM_FOLDER));
    node.populate();
    for (const FileItem* item : node.getEntries())
        EXPECT_NE(item->name, "wrong.wav");
}

TEST(BrowserNodeWalk, ListsNoRelativeFolder) {
    testing_support::TempFolder temp;
    CFileItemStore store;
    const auto previous = std::filesystem::current_path();
    // The working directory now holds here.wav, which would turn up if either path below were
    // resolved against it.
    std::filesystem::current_path(temp.pathWithSlash());
    testing_support::writeBytes(temp.file("here.wav"), {1});
    CNode node(nullptr, &store, store.addPath("#CRVN#Drums/", ITEM_FOLDER));
    node.populate();
    CNode dot(nullptr, &store, store.addPath(".", ITEM_FOLDER));
    dot.populate();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes away.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(node.getEntries().empty());
    EXPECT_TRUE(dot.getEntries().empty());
}
