// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/find_file.h"
#include "content/filesystem/pack_file.h"
#include "content/filesystem/pack_names.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using FileSystem::CPackFile;
using FileSystem::CResult;
using PackBytes::Bytes;

namespace {

// Packs a small folder tree into a plain pack, then checks the entry list, the bytes on disk and
// the files extracted again. The fixture writes the source tree before each of its tests, and a
// CPackFile then goes through initialize or open, the checks and mostly a finalize. Expected
// offsets follow from a 48-byte header with the bodies laid end to end behind it. Further tests
// cover headers put together by hand, relative source folders, entry names that would leave the
// destination, and the folder lister CFindFile.
constexpr uint32_t kBlock = 64;

class PackFile : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::string source = temp.file("source");
    // The sizes sit on the edges of the block split: 3 * 64 + 5 = 197 bytes gives three full
    // blocks and a tail of 5, 2 * 64 = 128 ends exactly on a block boundary, 10 is less than one
    // block, and one file is empty. Changing kBlock keeps these cases as long as it stays above
    // 10.
    std::map<std::string, Bytes> files = {
        {"top.wav", PackBytes::pattern(10)},
        {"Drums/Kick/k01.wav", PackBytes::pattern(3 * kBlock + 5, 2)},
        {"Drums/Kick/empty.wav", {}},
        {"Drums/.hidden", PackBytes::pattern(2 * kBlock, 4)},
    };

    void SetUp() override {
        for (const auto& [name, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(source + "/" + name).parent_path());
            testing_support::writeBytes(source + "/" + name, bytes);
        }
        // Folders whose names hold ".." are never packed.
        std::filesystem::create_directories(source + "/skip..me");
        // A leak of this file would show up as a fifth name between the Drums entries and top.wav,
        // so the exact name lists below also test the skipping.
        testing_support::writeBytes(source + "/skip..me/x.wav", PackBytes::pattern(3));
    }

    // Follows the next pointers from the first entry to null, so the result shows the order of the
    // pack as well as its contents. The expected lists are in byte order, where the dot of .hidden
    // sorts before the K of Kick.
    std::vector<std::string> names(const CPackFile& pack) {
        std::vector<std::string> out;
        for (PackEntry* e = pack.getFirstEntry(); e != nullptr; e = e->next) {
            out.push_back(e->name);
        }
        return out;
    }
};

TEST_F(PackFile, SkipsLinkedFoldersSoALoopEnds) {
    // The link points back to the source folder itself, so following it would descend through
    // Drums/loop/Drums/loop without end. The expected list is the same as without the link.
    std::filesystem::create_directory_symlink(source, source + "/Drums/loop");
    CPackFile pack("PACK");
    ASSERT_EQ(pack.initialize(source.c_str(), temp.file("out.pak").c_str(), kBlock), CResult::success);
    EXPECT_EQ(names(pack),
              (std::vector<std::string>{"Drums/.hidden", "Drums/Kick/empty.wav", "Drums/Kick/k01.wav", "top.wav"}));
    EXPECT_EQ(pack.finalize(), CResult::success);
}

TEST_F(PackFile, BuildsFromAFolderAndExtractsEveryFileUnchanged) {
    CPackFile pack("PACK");
    ASSERT_EQ(pack.initialize(source.c_str(), temp.file("out.pak").c_str(), kBlock), CResult::success);
    EXPECT_EQ(names(pack),
              (std::vector<std::string>{"Drums/.hidden", "Drums/Kick/empty.wav", "Drums/Kick/k01.wav", "top.wav"}));
    EXPECT_EQ(pack.getEntryCount(), 4u);
    // Entries hold their body offset plus one: the first body starts right behind the header at
    // 48, which is stored as 49.
    EXPECT_EQ(pack.getFirstEntry()->offsetPlusOne, 49u);
    EXPECT_EQ(pack.getFirstEntry()->sourcePath, source + "/Drums/.hidden");
    // Running sum of the stored sizes. Each body has to start where the one before ended, and the
    // sum is compared with the file size at the end, which proves that nothing follows the last
    // body.
    uint32_t expectedOffset = 48;
    for (PackEntry* e = pack.getFirstEntry(); e != nullptr; e = e->next) {
        SCOPED_TRACE(e->name);
        EXPECT_EQ(e->offsetPlusOne, expectedOffset + 1);
        expectedOffset += e->storedSize;
        EXPECT_EQ(e->size, files[e->name].size());
        ASSERT_EQ(pack.extractFile(e, temp.file("out").c_str()), CResult::success);
        // The folders inside the entry name are recreated below the destination, so
        // Drums/Kick/k01.wav comes out as out/Drums/Kick/k01.wav.
        EXPECT_EQ(testing_support::readBytes(temp.file("out/" + e->name)), files[e->name]);
    }
    EXPECT_EQ(std::filesystem::file_size(temp.file("out.pak")), expectedOffset);

    // The header as laid out byte by byte.
    const Bytes image = testing_support::readBytes(temp.file("out.pak"));
    ASSERT_GE(image.size(), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data())), "PACK");
    // The name field is 28 bytes wide. PACK fills four of them and the other 24 must be zero; the
    // string read above also needs the first of those zeros as its end.
    EXPECT_EQ(Bytes(image.begin() + 4, image.begin() + 28), Bytes(24, 0));
    EXPECT_EQ(PackBytes::getLE32(image, 28), 4u);
    EXPECT_EQ(PackBytes::getLE32(image, 32), kBlock);
    EXPECT_EQ(PackBytes::getLE32(image, 36), 2u);
    EXPECT_EQ(PackBytes::getLE32(image, 40), 0u);
    EXPECT_EQ(pack.finalize(), CResult::success);
}

TEST_F(PackFile, AReopenedPlainPackHasNoTable) {
    CPackFile pack("PACK");
    ASSERT_EQ(pack.initialize(source.c_str(), temp.file("out.pak").c_str(), kBlock), CResult::success);
    pack.finalize();
    // The lower-case name still matches the stored PACK, since the header check ignores letter
    // case.
    CPackFile again("pack");
    ASSERT_EQ(again.open(temp.file("out.pak").c_str(), nullptr), CResult::success);
    // The header keeps the number of files but not their names, so after open the count is 4 while
    // the entry list is empty. Code that walks the list must not take its length from
    // getEntryCount.
    EXPECT_EQ(again.getFirstEntry(), nullptr);
    EXPECT_EQ(again.getEntryCount(), 4u);
    EXPECT_EQ(again.getBlockSize(), kBlock);
}

TEST_F(PackFile, AcceptsAHandAssembledHeaderIgnoringCaseAndRefusesAForeignOne) {
    // A 28-byte name field and five 32-bit words make up the 48-byte header: entry count 1, block
    // size 512, then 2, 0 and 0. The body follows directly.
    Bytes image;
    PackBytes::putText(image, "MyPack", 28);
    PackBytes::putLE32(image, 1);
    PackBytes::putLE32(image, 512);
    PackBytes::putLE32(image, 2);
    PackBytes::putLE32(image, 0);
    PackBytes::putLE32(image, 0);
    const Bytes body = PackBytes::blockStream(PackBytes::pattern(20), 512);
    image.insert(image.end(), body.begin(), body.end());
    testing_support::writeBytes(temp.file("hand.pak"), image);

    CPackFile pack("MYPACK");
    ASSERT_EQ(pack.open(temp.file("hand.pak").c_str(), nullptr), CResult::success);
    EXPECT_EQ(pack.getBlockSize(), 512u);
    pack.finalize();

    CPackFile other("OTHER");
    EXPECT_STREQ(other.open(temp.file("hand.pak").c_str(), nullptr).message,
                 "CPackFile::loadHeader input file its not a  pack file.");
    other.finalize();
    CPackFile shortFile("MyPack");
    // Thirty bytes end in the middle of the entry count, which occupies bytes 28 to 31, so the
    // header cannot be read whole.
    testing_support::writeBytes(temp.file("short.pak"), Bytes(image.begin(), image.begin() + 30));
    EXPECT_NE(shortFile.open(temp.file("short.pak").c_str(), nullptr), CResult::success);
    shortFile.finalize();
    CPackFile missing("MyPack");
    EXPECT_STREQ(missing.open(temp.file("absent.pak").c_str(), nullptr).message,
                 "CPackFile::loadFromFile couldn't open input file");
}

TEST_F(PackFile, TakesARelativeSourceFolderFromTheCurrentFolder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.pathWithSlash());
    CPackFile pack("PACK");
    const CResult result = pack.initialize("source", "relative.pak", kBlock);
    // The current folder belongs to the whole process. It is put back before the first assertion,
    // because a failing ASSERT returns at once and would leave later tests in the wrong folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(result, CResult::success);
    EXPECT_EQ(pack.getFirstEntry()->name, "Drums/.hidden");
    // The relative source has become an absolute path. The expected value goes through canonical
    // because the current folder is reported with symbolic links resolved, which the temp path may
    // still contain.
    EXPECT_EQ(pack.getFirstEntry()->sourcePath,
              std::filesystem::canonical(temp.pathWithSlash()).string() + "/source/Drums/.hidden");
    EXPECT_TRUE(std::filesystem::exists(temp.file("relative.pak")));
}

TEST_F(PackFile, AFolderWithoutFilesWritesNothing) {
    // A folder holding nothing but a subfolder counts as having no files, and the output must not
    // be created before that is known.
    std::filesystem::create_directories(temp.file("empty/sub"));
    CPackFile pack("PACK");
    EXPECT_STREQ(pack.initialize(temp.file("empty").c_str(), temp.file("none.pak").c_str(), kBlock).message,
                 "CPackFile::initialize couldn't find any file.");
    EXPECT_FALSE(std::filesystem::exists(temp.file("none.pak")));
}

TEST_F(PackFile, ExtractionStaysInsideTheDestinationFolder) {
    CPackFile pack("PACK");
    ASSERT_EQ(pack.initialize(source.c_str(), temp.file("out.pak").c_str(), kBlock), CResult::success);
    PackEntry* entry = pack.getLastEntry();
    for (const char* name :
         {"../escaped.wav", "/tmp/absolute.wav", "a/../../escaped.wav", "C:/drive.wav", "..\\escaped.wav", ""}) {
        SCOPED_TRACE(name);
        // Renames the entry in memory only; its body stays valid, so a refusal can come from
        // nothing but the name.
        entry->name = name;
        // The destination is two levels deep so that a name climbing one level, such as
        // ../escaped.wav, would land in dest, where the check after the loop looks for it.
        EXPECT_NE(pack.extractFile(entry, temp.file("dest/inner").c_str()), CResult::success);
    }
    EXPECT_FALSE(std::filesystem::exists(temp.file("dest/escaped.wav")));
    EXPECT_FALSE(std::filesystem::exists(temp.file("escaped.wav")));
    // Two dots inside a longer component are ordinary characters; just a component that is exactly
    // two dots climbs.
    EXPECT_TRUE(FileSystem::isConfinedPackName("a/..b/c..d.wav"));
}

TEST(FindFile, ListsFoldersWithASlashAndHidesDotNames) {
    testing_support::TempFolder temp;
    std::filesystem::create_directories(temp.file("sub"));
    testing_support::writeBytes(temp.file("a.fpk"), {1});
    testing_support::writeBytes(temp.file(".secret"), {1});
    std::multiset<std::string> seen;
    CFindFile find(temp.pathWithSlash().c_str(), false, 0);
    EXPECT_EQ(find.getPattern(), temp.file("*"));
    // The loop ends on the return value, not on the name: .secret is reported as an empty name
    // with a true result. A caller that stops at an empty name would miss what follows.
    for (std::string name; find.next(name);) {
        seen.insert(name);
    }
    EXPECT_EQ(seen, (std::multiset<std::string>{"", "/.", "/..", "/sub", "a.fpk"}));
}

TEST(FindFile, AMissingFolderEndsAtOnceUnlessItIsMade) {
    testing_support::TempFolder temp;
    char name[Core::kDirectoryEntrySize];
    CFindFile missing(temp.file("absent").c_str(), false, 0);
    EXPECT_FALSE(missing.next(name));
    CFindFile made(temp.file("made").c_str(), true, 0);
    // The second constructor argument asks for the folder to be created. Even a new, empty folder
    // yields a first entry, as the dot folders are listed too.
    EXPECT_TRUE(made.next(name));
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("made")));
}

} // namespace
