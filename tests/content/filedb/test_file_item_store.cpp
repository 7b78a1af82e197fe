// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/file_item_store.h"

#include "framework/core/md5.h"

#include <gtest/gtest.h>

#include <cstring>

// Tests the store that keeps one FileItem for each distinct path. addPath derives the item's name
// from the path, while findOrAdd is given one; both return the existing item for a known path and
// merge the new flags into it. That makes pointer comparison a valid test for the same path, which
// the node tests rely on too. Collecting filters the items by their flags and keeps the order in
// which they were added.
TEST(FileItemStore, AddPathNamesTheItemAndMergesFlagsOfTheSamePath) {
    CFileItemStore store;
    FileItem* kick = store.addPath("C:\\Samples\\Kick 01.wav", ITEM_FILE);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->name, "Kick 01.wav");
    EXPECT_EQ(kick->path, "C:\\Samples\\Kick 01.wav");
    EXPECT_EQ(kick->highlightTime, 0);
    unsigned char digest[16];
    // The id is the MD5 of the path exactly as given, backslashes included.
    MD5String("C:\\Samples\\Kick 01.wav", digest);
    EXPECT_EQ(std::memcmp(kick->id, digest, 16), 0);

    EXPECT_EQ(store.addPath("C:\\Samples\\Kick 01.wav", ITEM_PRESET), kick);
    EXPECT_EQ(kick->flags, ITEM_FILE | ITEM_PRESET);
    EXPECT_EQ(store.getCount(), 1);
}

TEST(FileItemStore, NamesFoldersAndDrivesByTheirPath) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A path that ends in a separator is named by all of it, with slashes for backslashes and the
    // last one removed: "D:\Loops\" gives "D:/Loops". The stored path stays as it was given.
    const Case cases[] = {
        {"C:\\", "C:"},
        {"C:/Samples/Kicks/", "C:/Samples/Kicks"},
        {"D:\\Loops\\", "D:/Loops"},
        {"50% Kick.wav", "50% Kick.wav"},
    };
    CFileItemStore store;
    for (const Case& c : cases) {
        FileItem* item = store.addPath(c.path, ITEM_FOLDER);
        EXPECT_EQ(item->name, c.name) << c.path;
        EXPECT_EQ(item->path, c.path) << c.path;
    }
}

TEST(FileItemStore, FindOrAddKeepsTheFirstNameAndKeysPathsExactly) {
    CFileItemStore store;
    FileItem* kicks = store.findOrAdd("Kicks", "C:/Samples/Kicks/", ITEM_FOLDER);
    EXPECT_EQ(store.findOrAdd("Other", "C:/Samples/Kicks/", ITEM_TAMBRA), kicks);
    EXPECT_EQ(kicks->name, "Kicks");
    EXPECT_EQ(kicks->flags, ITEM_FOLDER | ITEM_TAMBRA);
    // No trailing-slash, separator or case folding.
    EXPECT_NE(store.findOrAdd("Kicks", "C:/Samples/Kicks", ITEM_FOLDER), kicks);
    EXPECT_NE(store.findOrAdd("Kicks", "C:\\Samples\\Kicks\\", ITEM_FOLDER), kicks);
    EXPECT_NE(store.findOrAdd("Kicks", "c:/samples/kicks/", ITEM_FOLDER), kicks);
    // The first item plus the three spellings that differ from it; the call with another name
    // added none.
    EXPECT_EQ(store.getCount(), 4);
}

TEST(FileItemStore, CollectsByMaskInStoreOrder) {
    CFileItemStore store;
    FileItem* a = store.addPath("/a.wav", ITEM_FILE | ITEM_TAGGED);
    FileItem* b = store.addPath("/b/", ITEM_FOLDER | ITEM_LIBRARY);
    FileItem* c = store.addPath("/c.wav", ITEM_FILE | ITEM_TAGGED);
    // Starts with a null entry, to show that collect replaces the contents instead of adding to
    // them.
    std::vector<FileItem*> out = {nullptr};
    store.collect(out, 0, 0);
    EXPECT_EQ(out, (std::vector<FileItem*>{a, b, c}));
    store.collect(out, ITEM_TAGGED, ITEM_TAGGED);
    EXPECT_EQ(out, (std::vector<FileItem*>{a, c}));
    // The last argument selects the flags to look at, the one before it the values they must have.
    // ITEM_FILE is only in the last, so it must be absent.
    store.collect(out, ITEM_FOLDER | ITEM_LIBRARY, ITEM_FOLDER | ITEM_FILE | ITEM_LIBRARY);
    EXPECT_EQ(out, (std::vector<FileItem*>{b}));
}
