// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/corvane_data_manager.h"
#include "content/packs/shared_data_manager.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using FileSystem::CResult;
using PackBytes::Bytes;

namespace {

// Opens folders of content packs through the data manager and checks which pack serves a path, how
// folders are listed and what happens to packs that cannot be read. Tests write packs into a temp
// folder, initialize the manager on it, then open, read and close files through it. The tree tests
// work on PackTreeNode directly, without a manager. The last group covers the shared manager,
// which lives as long as a user is counted or a reference is held.
class DataManager : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    CCorvaneDataManager manager;

    ~DataManager() override { manager.finalize(); }

    Bytes readAll(FileSystem::CDataFile* file) {
        // One read of at most 65536 bytes, enough for the bodies used here. The count returned
        // cuts the buffer to size, and a failed read gives an empty result.
        Bytes out(1 << 16);
        const int32_t got = file->read(static_cast<int32_t>(out.size()), out.data());
        out.resize(got < 0 ? 0 : static_cast<size_t>(got));
        return out;
    }

    std::vector<std::string> list(const char* folder) {
        CPackFolderIterator iterator(manager.getFolderTree());
        std::vector<std::string> names;
        if (iterator.openFolder(folder) == nullptr) {
            // A marker that differs from an empty list, so a test can tell a missing folder from
            // one without contents.
            return {"<none>"};
        }
        for (std::string name; iterator.next(name) != nullptr;) {
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(DataManager, RefusesANullFolderAndOneWithoutPacks) {
    EXPECT_STREQ(manager.initialize(nullptr).message, "CDataManager:initialize -> Path==NULL!");
    // Finalizing after a failed initialize succeeds, and the manager can then be initialized
    // again, as the next step does.
    EXPECT_EQ(manager.finalize(), CResult::success);
    testing_support::writeBytes(temp.file("notes.txt"), {1, 2});
    EXPECT_STREQ(manager.initialize(temp.pathWithSlash().c_str()).message, "CDataManager::No ContentFile found");
}

TEST_F(DataManager, SucceedsEmptyWhenEveryPackFailsToOpen) {
    testing_support::writeBytes(temp.file("broken.fpk"), {'C', 'R', 'V', 'N', 9, 9});
    testing_support::writeBytes(temp.file("foreign.fpk"), Bytes(200, 0x11));
    // Two files carry the pack extension, so the folder does not count as empty, even though
    // neither of them opens. Callers must therefore be ready for success with no pack at all and a
    // null getOldestPack.
    EXPECT_EQ(manager.initialize(temp.pathWithSlash().c_str()), CResult::success);
    EXPECT_EQ(manager.getOldestPack(), nullptr);
    EXPECT_EQ(manager.openFile("anything.wav"), nullptr);
}

TEST_F(DataManager, OpensFilesIgnoringLetterCaseFromTheFirstPackThatHoldsThem) {
    // Both packs hold the same two paths, apart from letter case in the first, with bodies of
    // different lengths. The length read back shows which pack answered: 5000 and 10 bytes for the
    // first, 7 and 20 for the second.
    ASSERT_TRUE(PackFixture::writeContentPack(
        temp.file("a.fpk"),
        {{"Kick/A.wav", PackBytes::pattern(5000, 1)}, {"Shared/same.wav", PackBytes::pattern(10, 2)}}, 512));
    ASSERT_TRUE(PackFixture::writeContentPack(
        temp.file("b.fpk.old"),
        {{"kick/a.wav", PackBytes::pattern(7, 3)}, {"Shared/same.wav", PackBytes::pattern(20, 4)}}, 512));
    // The path ends in two slashes here, and the manager must reduce them to one.
    ASSERT_EQ(manager.initialize((temp.pathWithSlash() + "/").c_str()), CResult::success);
    EXPECT_EQ(manager.getContentFolder(), temp.pathWithSlash());
    ASSERT_NE(manager.getNewestPack(), manager.getOldestPack()) << "a name holding .fpk is tried as a pack";

    // Lookup ignores letter case and takes a backslash as a separator.
    for (const char* path : {"kick/a.WAV", "KICK\\A.wav", "Kick/A.wav"}) {
        SCOPED_TRACE(path);
        FileSystem::CDataFile* file = manager.openFile(path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(readAll(file), PackBytes::pattern(5000, 1));
        EXPECT_EQ(manager.getFileStamp(file), 0);
        EXPECT_EQ(manager.closeFile(file), CResult::success);
    }
    FileSystem::CDataFile* same = manager.openFile("shared/SAME.wav");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(readAll(same), PackBytes::pattern(10, 2));
    manager.closeFile(same);
    EXPECT_EQ(manager.openFile("Kick/missing.wav"), nullptr);
    EXPECT_STREQ(manager.closeFile(nullptr).message, "Error try to close a null file");

    // The tree compares exactly: two kick folders, one shared file.
    EXPECT_EQ(list(nullptr), (std::vector<std::string>{"/Kick", "/Shared", "/kick"}));
    // Both packs spell Shared/same.wav alike, so it appears once, while Kick and kick stay
    // separate folders although openFile treats them as the same path.
    EXPECT_EQ(list("Shared/"), (std::vector<std::string>{"same.wav"}));
    EXPECT_EQ(list("kick/"), (std::vector<std::string>{"a.wav"}));
}

TEST_F(DataManager, ReadsAHandAssembledPack) {
    // 900 bytes in blocks of 256 leave a last block of 132 bytes, so the read crosses three block
    // boundaries and ends in a partial block.
    testing_support::writeBytes(temp.file("hand.fpk"),
                          PackBytes::contentPack({{"Loops/one.wav", PackBytes::pattern(900, 8)}}, 256));
    ASSERT_EQ(manager.initialize(temp.pathWithSlash().c_str()), CResult::success);
    FileSystem::CDataFile* file = manager.openFile("loops/ONE.wav");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), PackBytes::pattern(900, 8));
    manager.closeFile(file);
}

TEST_F(DataManager, KeepsTheGoodPacksBesideCorruptOnes) {
    const Bytes good = PackBytes::contentPack({{"good.wav", PackBytes::pattern(300, 1)}}, 64);
    // Each damaged copy changes one thing: the entry count, the size in the first record, or the
    // file length. The copy cut to 120 bytes keeps the 96-byte header and 24 bytes after it.
    Bytes hugeCount = good;
    PackBytes::setLE32(hugeCount, 4, 0x7FFFFFFF);
    Bytes badBody = good;
    PackBytes::setLE32(badBody, PackBytes::recordAt(badBody, 0, 1), 0x40000000); // size beyond its stream
    Bytes cut(good.begin(), good.begin() + 120);
    testing_support::writeBytes(temp.file("1.fpk"), hugeCount);
    testing_support::writeBytes(temp.file("2.fpk"), cut);
    testing_support::writeBytes(temp.file("3.fpk"), badBody);
    testing_support::writeBytes(temp.file("4.fpk"), good);
    ASSERT_EQ(manager.initialize(temp.pathWithSlash().c_str()), CResult::success);
    // The pack with the lying size opens; its file fails on reading instead.
    FileSystem::CDataFile* lying = manager.openFile("good.wav");
    ASSERT_NE(lying, nullptr);
    uint8_t buffer[64];
    // The size is checked against the stream only when the body is read. The result is then -1
    // rather than a short count, even for a request of 64 bytes.
    EXPECT_EQ(lying->read(sizeof buffer, buffer), -1);
    manager.closeFile(lying);
    ASSERT_NE(manager.getNewestPack(), nullptr);
    // The good pack was opened last and is still there. The same name in 3.fpk hides its file from
    // openFile, which is why the pack itself is checked.
    EXPECT_EQ(manager.getNewestPack()->pack->getPath(), temp.file("4.fpk"));
}

TEST_F(DataManager, TakesPathsLongerThanAnyFixedBuffer) {
    // A content folder and entry names well past 256 characters together.
    std::string folder = temp.pathWithSlash();
    // Six folders of 60 characters and a slash add 366 characters to the temp path. Each component
    // stays below the usual limit of 255 for a single name.
    for (int i = 0; i < 6; ++i) {
        folder.append(60, static_cast<char>('a' + i)).append("/");
    }
    std::filesystem::create_directories(folder);
    std::string name;
    for (int i = 0; i < 3; ++i) {
        name.append(70, static_cast<char>('k' + i)).append("/");
    }
    name += std::string(30, 'w') + ".wav";
    // The name is 3 * 71 + 34 = 247 characters and has to fit the 256-byte field of the table with
    // its terminating zero. The length limit tested here is on the joined path, not on the name.
    ASSERT_LT(name.size(), 256u);
    const PackBytes::Bytes body = PackBytes::pattern(700, 3);
    ASSERT_TRUE(PackFixture::writeContentPack(folder + "long.fpk", {{name, body}}, 256));
    ASSERT_EQ(manager.initialize(folder.c_str()), CResult::success);
    ASSERT_GT(manager.getContentFolder().size() + name.size(), 600u);
    FileSystem::CDataFile* file = manager.openFile(name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), body);
    manager.closeFile(file);

    PackEntry* entry = manager.getOldestPack()->pack->getFirstEntry();
    ASSERT_EQ(manager.getOldestPack()->pack->extractFile(entry, (folder + "out").c_str()), CResult::success);
    EXPECT_EQ(testing_support::readBytes(folder + "out/" + name), body);

    CPackFolderIterator iterator(manager.getFolderTree());
    // The cut keeps the trailing slash. Without it openFolder would stop one folder earlier.
    EXPECT_NE(iterator.openFolder(name.substr(0, name.rfind('/') + 1).c_str()), nullptr);
}

TEST(PackTree, IteratorOpensFoldersBySeparatorAndListsInInsertionOrder) {
    PackTreeNode root;
    initPackTree(&root);
    for (const char* name : {"Drums/Kick/k2.wav", "Drums/Kick/k1.wav", "Drums/Snare/s.wav", "top.wav",
                             "Drums/Kick/k2.wav", "Drums//lost.wav"}) {
        // The entry lasts for one round only, so the checks after the loop look at node names and
        // not at entries.
        PackEntry entry;
        entry.name = name;
        addPathToTree(&root, &entry);
    }
    CPackFolderIterator iterator(&root);
    struct Case {
        const char* path;
        const char* opened;
    };
    // Text behind the last slash is taken as a file name and dropped, so Drums/Kick opens Drums
    // while Drums/Kick/ opens Kick. A single word without a slash is opened as a folder itself, a
    // leading slash is ignored, and a file such as top.wav cannot be opened as one.
    for (const Case& c : {Case{"Drums/Kick/", "Kick"}, Case{"Drums/Kick", "Drums"}, Case{"Drums", "Drums"},
                          Case{"/Drums/Snare/", "Snare"}, Case{"Drums/None/", nullptr}, Case{"top.wav/", nullptr}}) {
        SCOPED_TRACE(c.path);
        PackTreeNode* folder = iterator.openFolder(c.path);
        if (c.opened == nullptr) {
            EXPECT_EQ(folder, nullptr);
            // Starts with some text to show that next clears the name when no folder is open.
            std::string name = "x";
            EXPECT_EQ(iterator.next(name), nullptr);
            EXPECT_EQ(name, "");
        } else {
            ASSERT_NE(folder, nullptr);
            EXPECT_EQ(folder->name, c.opened);
        }
    }
    iterator.openFolder("Drums/Kick/");
    std::vector<std::string> names;
    for (std::string name; iterator.next(name) != nullptr;) {
        names.push_back(name);
    }
    // k2.wav was added first and stays first, and adding it a second time made no second node.
    EXPECT_EQ(names, (std::vector<std::string>{"k2.wav", "k1.wav"}));
    // A null path opens the root. Folders are listed with a leading slash there, files without.
    iterator.openFolder(nullptr);
    names.clear();
    for (std::string name; iterator.next(name) != nullptr;) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/Drums", "top.wav"}));
    // An empty component ends the folder walk: the file lands in Drums.
    EXPECT_NE(root.findChild("Drums", true)->findChild("lost.wav", false), nullptr);
    // Frees what hangs below the root but not the root itself, which is a local variable here.
    freePackTree(&root);
    EXPECT_TRUE(root.children.empty());
}

// Leaves the global manager and its user count at zero for the next test, even if an assertion
// ended this one early. The store after the loop is needed as well, since a test may set the
// manager without counting a user.
class SharedDataManager : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    ~SharedDataManager() override {
        while (g_dataManagerUsers > 0) {
            removeDataManagerUser();
        }
        g_dataManager.store(nullptr);
    }
};

TEST_F(SharedDataManager, TheFirstUserMakesItAndTheLastDropsIt) {
    ASSERT_TRUE(PackFixture::writeContentPack(temp.file("p.fpk"), {{"a.wav", PackBytes::pattern(10)}}));
    addDataManagerUser(temp.pathWithSlash().c_str());
    const DataManagerRef first = g_dataManager.load();
    ASSERT_NE(first, nullptr);
    addDataManagerUser(temp.pathWithSlash().c_str());
    // The second user gets the existing manager; the pointer is the same and just the count goes
    // up.
    EXPECT_EQ(g_dataManager.load(), first);
    EXPECT_EQ(g_dataManagerUsers, 2);
    removeDataManagerUser();
    EXPECT_NE(g_dataManager.load(), nullptr);
    removeDataManagerUser();
    // The global reference is dropped with the last user. The manager itself still exists at this
    // point, because first holds it.
    EXPECT_EQ(g_dataManager.load(), nullptr);
    EXPECT_EQ(createDataManager(temp.file("nothing-here").c_str()), nullptr);
}

TEST_F(SharedDataManager, AHeldReferenceOutlivesItsReplacement) {
    ASSERT_TRUE(PackFixture::writeContentPack(temp.file("p.fpk"), {{"a.wav", PackBytes::pattern(100, 5)}}));
    g_dataManager.store(createDataManager(temp.pathWithSlash().c_str()));
    // This reference keeps the manager alive after the global one is cleared. The open file reads
    // from that manager's pack, so the file has to be closed through held before held goes away.
    DataManagerRef held = g_dataManager.load();
    FileSystem::CDataFile* file = held->openFile("a.wav");
    ASSERT_NE(file, nullptr);
    g_dataManager.store(nullptr);
    Bytes out(100);
    EXPECT_EQ(file->read(100, out.data()), 100);
    EXPECT_EQ(out, PackBytes::pattern(100, 5));
    held->closeFile(file);
}

} // namespace
