// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/stored_lists.h"
#include "framework/settings/chunk_file.h"
#include "tests/fuzz/seed_corpus.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace FileDB;

namespace {

using Bytes = std::vector<uint8_t>;
using Chunks = std::vector<std::pair<std::string, std::string>>;

// A container built sub-chunk by sub-chunk, independent of the list writer.
Bytes container(const char* name, const Chunks& chunks) {
    CChunkFile file;
    file.setName(name);
    for (const auto& [key, text] : chunks)
        file.addChunk(key.c_str(), text.data(), static_cast<int32_t>(text.size()));
    // write hands out a pointer and a size, so the bytes are copied while the container is still
    // alive.
    const uint8_t* out = nullptr;
    const int32_t size = file.write(&out);
    return Bytes(out, out + size);
}

// Stored texts count their closing NUL in the sub-chunk size, so it is appended as a real
// character of the string: text("2") has length 2.
std::string text(const char* value) {
    return std::string(value) + '\0';
}

// Returns whatever entries the parser left, even when it reports failure, so a test can check that
// a rejected list yields none. The result of the parse itself goes to ok, if one is given.
std::vector<StoredListEntry> parse(const StoredListFormat& format, const Bytes& bytes, bool* ok = nullptr) {
    std::vector<StoredListEntry> entries;
    const bool read = parseStoredList(format, bytes.data(), static_cast<int32_t>(bytes.size()), entries);
    if (ok != nullptr)
        *ok = read;
    return entries;
}

std::string chunkText(const CChunkFile& file, const char* key) {
    const uint8_t* data = nullptr;
    const int32_t size = file.getChunk(key, &data);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size)) : "<none>";
}

} // namespace

TEST(StoredLists, WritesEveryEntryAsNulTerminatedTextSubChunks) {
    // The second value of an entry is stored as decimal text: 0x409 is 1033 and 0x449 is 1097, the
    // numbers expected below.
    const std::vector<StoredListEntry> favourites = {{"/home/u/Drums/", 0x409}, {"#CRVN#Kicks/", 0x449}};
    const Bytes bytes = buildStoredList(kFavouriteListFormat, favourites);
    CChunkFile file;
    file.setName("CORVFAVOURITES");
    ASSERT_EQ(file.read(bytes.data(), static_cast<int32_t>(bytes.size())), CChunkFile::kResultOk);
    // One count and, for each of the two favourites, a path and a type: 1 + 2 * 2 = 5.
    EXPECT_EQ(file.getChunkCount(), 5);
    EXPECT_EQ(chunkText(file, "NUM"), text("2"));
    EXPECT_EQ(chunkText(file, "FAV0"), text("/home/u/Drums/"));
    EXPECT_EQ(chunkText(file, "FAVTYPE0"), text("1033"));
    EXPECT_EQ(chunkText(file, "FAV1"), text("#CRVN#Kicks/"));
    EXPECT_EQ(chunkText(file, "FAVTYPE1"), text("1097"));
    // The container was first read key by key; this adds the round trip through the list's own
    // parser.
    EXPECT_EQ(parse(kFavouriteListFormat, bytes), favourites);

    const Bytes tags = buildStoredList(kTagListFormat, {{"/a.wav", 0}, {"/b.wav", 0}, {"/c.wav", 0}});
    CChunkFile tagFile;
    tagFile.setName("CORVTAGGEDFILES");
    ASSERT_EQ(tagFile.read(tags.data(), static_cast<int32_t>(tags.size())), CChunkFile::kResultOk);
    EXPECT_EQ(chunkText(tagFile, "NUM"), text("3"));
    EXPECT_EQ(chunkText(tagFile, "TAG2"), text("/c.wav"));
    // A tag list stores paths only, so no type key may appear in it.
    EXPECT_EQ(chunkText(tagFile, "FAVTYPE0"), "<none>");

    // The lists just checked also serve as starting inputs for the fuzz tests of the same formats.
    writeFuzzSeed("fuzz_favourite_list", "two", bytes);
    writeFuzzSeed("fuzz_tag_list", "three", tags);
    writeFuzzSeed("fuzz_library_list", "two",
                  buildStoredList(kLibraryListFormat, {{"/home/u/Samples/", 0}, {"/mnt/kits/", 0}}));
}

// A count or text that makes no sense is not treated as damage: the container is intact, so every
// case expects success and differs only in the paths that come out.
TEST(StoredLists, ReadsCountsAndTextsOnlyAsFarAsTheContainerHoldsThem) {
    struct Case {
        const char* what;
        Chunks chunks;
        std::vector<std::string> paths;
    };
    // Two cases aim at the count: 99999999999 does not fit 32 bits (at most 2147483647) and gives
    // no entries, while 2000000000 fits but must not make the reader go on past the one entry
    // there is. A gap does not end the list: without TAG1, TAG2 is still read. The text with a NUL
    // inside is built with an explicit length, 6 + 1 + 2 = 9, because a plain literal would end at
    // the NUL.
    const std::vector<Case> cases = {
        {"count of zero", {{"NUM", text("0")}, {"TAG0", text("/a.wav")}}, {}},
        {"negative count", {{"NUM", text("-3")}, {"TAG0", text("/a.wav")}}, {}},
        {"no count", {{"TAG0", text("/a.wav")}}, {}},
        {"count that is no number", {{"NUM", text("two")}, {"TAG0", text("/a.wav")}}, {}},
        {"count past the 32-bit range", {{"NUM", text("99999999999")}, {"TAG0", text("/a.wav")}}, {}},
        {"count far above the sub-chunks", {{"NUM", text("2000000000")}, {"TAG0", text("/a.wav")}}, {"/a.wav"}},
        {"missing entry skipped",
         {{"NUM", text("3")}, {"TAG0", text("/a.wav")}, {"TAG2", text("/c.wav")}},
         {"/a.wav", "/c.wav"}},
        {"text without its NUL", {{"NUM", text("1")}, {"TAG0", "/a.wav"}}, {"/a.wav"}},
        {"text cut at its first NUL", {{"NUM", text("1")}, {"TAG0", std::string("/a.wav\0/b", 9)}}, {"/a.wav"}},
        {"empty text", {{"NUM", text("1")}, {"TAG0", ""}}, {}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        std::vector<std::string> paths;
        for (const StoredListEntry& entry : parse(kTagListFormat, container("CORVTAGGEDFILES", c.chunks), &ok))
            paths.push_back(entry.path);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(paths, c.paths) << c.what;
    }
}

// Paths from a list are checked one by one. A refused path costs the list that entry alone, not
// its neighbours.
TEST(StoredLists, DropsPathsThatCouldLeaveTheirFolders) {
    struct Case {
        const char* path;
        bool kept;
    };
    // A path is kept if it starts with a slash or backslash, or with a #...# prefix followed by
    // something relative. A prefix with nothing after it, or with a slash right after it, is
    // refused. So are "." and ".." as whole parts of a path, whichever separator surrounds them,
    // and a drive letter at the start.
    const Case cases[] = {
        {"/home/u/Samples/Kick.wav", true},
        {"\\home\\u\\Samples\\Kick.wav", true},
        {"//Samples/", true},
        {"#CRVN#Drums/Kick.wav", true},
        {"#TMBR#atk/Kicks/K1", true},
        {"Samples/Kick.wav", false},
        {"C:/Samples/Kick.wav", false},
        {"/home/u/../../etc/passwd", false},
        {"/home/u/./x.wav", false},
        {"\\home\\..\\x.wav", false},
        {"#CRVN#../outside.wav", false},
        {"#CRVN#/etc/passwd", false},
        {"#CRVN#", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeStoredPath(c.path), c.kept) << c.path;
    // The leading slash makes this one character longer than the limit.
    EXPECT_FALSE(isSafeStoredPath("/" + std::string(kMaxStoredPathLength, 'a')));

    // FAV1 climbs out of its folder and is dropped. FAV2 has no FAVTYPE2, so its type falls back
    // to 0 while its path is kept.
    const Bytes bytes = container("CORVFAVOURITES", {{"NUM", text("3")},
                                                     {"FAV0", text("/ok/")},
                                                     {"FAVTYPE0", text("9")},
                                                     {"FAV1", text("../../up/")},
                                                     {"FAV2", text("/fine/")}});
    EXPECT_EQ(parse(kFavouriteListFormat, bytes), (std::vector<StoredListEntry>{{"/ok/", 9}, {"/fine/", 0}}));
}

TEST(StoredLists, RejectsForeignAndDamagedContainers) {
    const Bytes favourites = buildStoredList(kFavouriteListFormat, {{"/a/", 9}});
    bool ok = true;
    // A well-formed container under another list's name counts as a failure, not as an empty list.
    EXPECT_TRUE(parse(kTagListFormat, favourites, &ok).empty());
    EXPECT_FALSE(ok);
    // The library list shares the favourites' container name and keys.
    EXPECT_EQ(parse(kLibraryListFormat, favourites), (std::vector<StoredListEntry>{{"/a/", 0}}));
    // Starts with an empty buffer and then cuts at every seventh byte, so the cuts fall in
    // different parts of the container. A shortened list must give no entries at all, not the
    // first few that could still be read.
    for (size_t length = 0; length < favourites.size(); length += 7) {
        const Bytes cut(favourites.begin(), favourites.begin() + static_cast<std::ptrdiff_t>(length));
        std::vector<StoredListEntry> entries;
        parseStoredList(kFavouriteListFormat, cut.data(), static_cast<int32_t>(cut.size()), entries);
        EXPECT_TRUE(entries.empty()) << "cut at " << length;
    }
}

// Follows one list file through its life: absent, written, read back, damaged, written again, and
// finally a write into a folder that refuses new files.
TEST(StoredLists, KeepsADamagedFileAsideAndReplacesFilesWhole) {
    testing_support::TempFolder temp;
    // The folder does not exist yet. Reading from it counts as a missing list, and the first write
    // has to create it.
    const std::string settings = temp.pathWithSlash() + "Settings/";
    std::vector<StoredListEntry> entries;
    EXPECT_EQ(readStoredList(kTagListFormat, settings, entries), StoredListRead::kMissing);

    ASSERT_TRUE(writeStoredList(kTagListFormat, settings, {{"/a.wav", 0}}));
    ASSERT_EQ(readStoredList(kTagListFormat, settings, entries), StoredListRead::kRead);
    EXPECT_EQ(entries, (std::vector<StoredListEntry>{{"/a.wav", 0}}));
    // Nothing but the list itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings), std::filesystem::directory_iterator()), 1);

    const Bytes good = testing_support::readBytes(settings + "TagList.dat");
    // Half of the file keeps the start of a real list, so the damage shows only in what is cut
    // off.
    const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    testing_support::writeBytes(settings + "TagList.dat", truncated);
    // Still holds the entry of the last good read, which would make the check for an empty result
    // fail.
    entries.clear();
    EXPECT_EQ(readStoredList(kTagListFormat, settings, entries), StoredListRead::kDamaged);
    EXPECT_TRUE(entries.empty());
    // The damaged bytes are moved, not copied: they are found unchanged under the new name and the
    // old name is free, so the next write starts afresh.
    EXPECT_EQ(testing_support::readBytes(settings + "TagList.dat.damaged"), truncated);
    EXPECT_FALSE(std::filesystem::exists(settings + "TagList.dat"));

    // A list that cannot be written leaves the one on disk as it was.
    ASSERT_TRUE(writeStoredList(kTagListFormat, settings, {{"/a.wav", 0}}));
    // Without the write permission no file can be created or renamed in the folder, though the
    // list in it can still be read.
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The result is stored and checked only after the permissions are back. A failed ASSERT leaves
    // the test at once, and a locked folder would then be in the way when the temporary folder is
    // removed.
    const bool writable = writeStoredList(kTagListFormat, settings, {{"/b.wav", 0}});
    std::filesystem::permissions(settings, std::filesystem::perms::owner_all);
    // Permissions do not hold back a superuser. If the test runs as one the write can succeed, and
    // there is no old list left to compare.
    if (!writable) {
        entries.clear();
        ASSERT_EQ(readStoredList(kTagListFormat, settings, entries), StoredListRead::kRead);
        EXPECT_EQ(entries, (std::vector<StoredListEntry>{{"/a.wav", 0}}));
    }
    EXPECT_FALSE(writeStoredList(kTagListFormat, "", {{"/a.wav", 0}}));
}
