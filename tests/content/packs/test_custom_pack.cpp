// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/compress_file.h"
#include "content/packs/custom_pack.h"
#include "framework/core/md5.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/fuzz/seed_corpus.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using FileSystem::CResult;
using PackBytes::Bytes;

namespace {

// Writes content packs, reopens them and checks the table at their end against the files that went
// in. A content pack has a 96-byte header, the bodies, and a table whose length is stored in the
// last four bytes of the file. The fixture's build writes the pack, a second CCustomPack opens it,
// and readEntry fetches bodies through the compressed reader. Other tests change single fields of
// a valid image and expect open to refuse it.
constexpr uint32_t kBlock = 128;
const uint8_t kContentId[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class CustomPack : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    std::string fpk = temp.file("Pack.fpk");
    // With blocks of 128 bytes these are three full blocks plus one byte (385), exactly one block,
    // and a file shorter than a block.
    std::map<std::string, Bytes> files = {
        {"Drums/Kick/k01.wav", PackBytes::pattern(3 * kBlock + 1, 5)},
        {"Drums/Snare/s01.wav", PackBytes::pattern(kBlock, 6)},
        {"readme.txt", PackBytes::pattern(17, 7)},
    };

    // Packs the files with one writer and finalizes it before returning, so tests open a finished
    // file. A failing ASSERT in here leaves just this helper; the calling test carries on and then
    // fails at its own open.
    void build(const char* name = "My Pack") {
        for (const auto& [file, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(temp.file("src/" + file)).parent_path());
            testing_support::writeBytes(temp.file("src/" + file), bytes);
        }
        CCustomPack writer(name, kContentId);
        ASSERT_EQ(writer.initialize(temp.file("src").c_str(), fpk.c_str(), kBlock), CResult::success);
        EXPECT_EQ(writer.getFilesWritten(), 3);
        writer.finalize();
    }

    // The bytes of an entry, read through the pack's own reader.
    Bytes readEntry(const CCustomPack& pack, const PackEntry& entry) {
        FileSystem::CCompressFile file;
        // The reader takes the stored offset plus one unchanged. Subtracting one here would start
        // the read a byte too early.
        file.initialize(nullptr, nullptr, pack.getPath(), pack.getBlockSize(), entry.size, entry.offsetPlusOne);
        Bytes out(entry.size);
        EXPECT_EQ(file.read(static_cast<int32_t>(out.size()), out.data()), static_cast<int32_t>(entry.size));
        file.finalize();
        return out;
    }
};

TEST_F(CustomPack, WrittenPackReopensWithTheSameTable) {
    build();
    CCustomPack written("My Pack", kContentId);
    // Keep the writer's table to compare with.
    ASSERT_EQ(written.open(fpk.c_str(), nullptr), CResult::success);
    const Bytes image = testing_support::readBytes(fpk);
    // The table is a fixed part of 512 bytes and 284 bytes for each file: 512 + 3 * 284 = 1364. A
    // record is 28 bytes of numbers and digest followed by a 256-byte name.
    EXPECT_EQ(PackBytes::getLE32(image, image.size() - 4), 512u + 284u * 3u);
    // The first body follows the 96-byte header, and the offset is stored plus one.
    EXPECT_EQ(written.getFirstEntry()->offsetPlusOne, 97u);
    EXPECT_STREQ(written.getPackName(), "My Pack");
    EXPECT_EQ(0, std::memcmp(written.getContentId(), kContentId, 16));
    EXPECT_EQ(written.getEntryCount(), 3u);
    EXPECT_EQ(written.getBlockSize(), kBlock);

    uint32_t expectedOffset = 96;
    size_t count = 0;
    for (PackEntry* e = written.getFirstEntry(); e != nullptr; e = e->next, ++count) {
        SCOPED_TRACE(e->name);
        // Stops on an unknown name before files[e->name] below can add an empty element for it and
        // hide the mistake.
        ASSERT_TRUE(files.count(e->name));
        EXPECT_EQ(e->offsetPlusOne, expectedOffset + 1);
        expectedOffset += e->storedSize;
        uint8_t digest[16];
        // The digest is the MD5 of the entry name as stored, not of the file contents.
        stringMD5(e->name, digest);
        EXPECT_EQ(0, std::memcmp(e->nameDigest, digest, 16));
        EXPECT_EQ(readEntry(written, *e), files[e->name]);
    }
    EXPECT_EQ(count, 3u);
    writeFuzzSeed("fuzz_custom_pack", "three_files", image);
    writeFuzzSeed("fuzz_pack_file", "three_files", image);
}

TEST_F(CustomPack, ANameOf63CharactersFitsTheHeader) {
    // The header name field is 64 bytes from offset 16, so 63 characters are the longest name that
    // leaves a terminating zero, at byte 16 + 63 = 79.
    const std::string name(63, 'n');
    build(name.c_str());
    CCustomPack pack("", nullptr);
    ASSERT_EQ(pack.open(fpk.c_str(), nullptr), CResult::success);
    EXPECT_EQ(std::string(pack.getPackName()), name);
    const Bytes image = testing_support::readBytes(fpk);
    EXPECT_EQ(image[16 + 63], 0);
}

TEST_F(CustomPack, ReadsAHandAssembledPack) {
    // 300 bytes in blocks of 100 end exactly on a block boundary, and the second file has no bytes
    // at all. The pack name and content id checked below come from the image, replacing the empty
    // ones given to the constructor.
    const std::vector<PackBytes::HandFile> hand = {{"A/one.wav", PackBytes::pattern(300, 1)},
                                                   {"two.wav", PackBytes::pattern(0)}};
    testing_support::writeBytes(fpk, PackBytes::contentPack(hand, 100));
    CCustomPack pack("", nullptr);
    ASSERT_EQ(pack.open(fpk.c_str(), nullptr), CResult::success);
    EXPECT_STREQ(pack.getPackName(), "Hand");
    EXPECT_EQ(pack.getContentId()[0], 0xC0);
    ASSERT_NE(pack.getFirstEntry(), nullptr);
    EXPECT_EQ(pack.getFirstEntry()->name, "A/one.wav");
    // An entry read from a table has no source file on disk; its sourcePath repeats the name.
    EXPECT_EQ(pack.getFirstEntry()->sourcePath, "A/one.wav");
    EXPECT_EQ(readEntry(pack, *pack.getFirstEntry()), hand[0].bytes);
    EXPECT_EQ(pack.getLastEntry()->name, "two.wav");
    EXPECT_EQ(pack.getLastEntry()->size, 0u);
}

TEST_F(CustomPack, RefusesAForeignMagicAndAnEmptyTable) {
    Bytes image = PackBytes::contentPack({{"a.wav", PackBytes::pattern(10)}}, 100);
    image[0] = 'X';
    testing_support::writeBytes(fpk, image);
    CCustomPack foreign("", nullptr);
    const CResult refused = foreign.open(fpk.c_str(), nullptr);
    EXPECT_STREQ(refused.message, "CorvaneContent: loadHeader->ID does not match");
    // The line member carries a tag here, so a caller can tell a foreign file from other failures
    // without comparing texts.
    EXPECT_EQ(refused.line, CResult::kTagBadMagic);

    testing_support::writeBytes(fpk, PackBytes::contentPack({}, 100));
    CCustomPack empty("", nullptr);
    const CResult none = empty.open(fpk.c_str(), nullptr);
    // A pack without entries is refused too, with a code but no message and so nothing to show.
    EXPECT_EQ(none.code, 1);
    EXPECT_STREQ(none.message, "");
}

// Damage to a valid two-entry image that the reader must refuse without reading outside the file.
struct TableDamage {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*apply)(Bytes& image);
};

// Fields reached here: the entry count at byte 4, the table length in the last four bytes, and in
// a record the stored size at 4 and the offset plus one at 8. Two records need 512 + 2 * 284 =
// 1080 bytes, so a length of 796 is too short. An offset below 97 falls inside the header. With
// 0xFFFFFFF0, adding a stored size of 16 or more wraps around in 32 bits, so a bounds check must
// not rely on that sum.
const TableDamage kTableDamages[] = {
    {"table length past the header", [](Bytes& s) { PackBytes::setLE32(s, s.size() - 4, s.size()); }},
    {"table length below its records", [](Bytes& s) { PackBytes::setLE32(s, s.size() - 4, 512 + 284); }},
    {"huge entry count", [](Bytes& s) { PackBytes::setLE32(s, 4, 0xFFFFFFFFu); }},
    {"body offset of zero", [](Bytes& s) { PackBytes::setLE32(s, PackBytes::recordAt(s, 0, 2) + 8, 0); }},
    {"body inside the header", [](Bytes& s) { PackBytes::setLE32(s, PackBytes::recordAt(s, 0, 2) + 8, 50); }},
    {"body past the table", [](Bytes& s) { PackBytes::setLE32(s, PackBytes::recordAt(s, 1, 2) + 8, 0xFFFFFFF0u); }},
    {"stored size into the table", [](Bytes& s) { PackBytes::setLE32(s, PackBytes::recordAt(s, 1, 2) + 4, 100000); }},
    {"file cut to the header", [](Bytes& s) { s.resize(98); }},
};

TEST_F(CustomPack, RefusesATableThatDoesNotFitTheFile) {
    for (const TableDamage& damage : kTableDamages) {
        SCOPED_TRACE(damage.name);
        // The image is made anew in each round, because apply changes it in place and damage must
        // not add up.
        Bytes image =
            PackBytes::contentPack({{"a.wav", PackBytes::pattern(10)}, {"b.wav", PackBytes::pattern(20)}}, 64);
        damage.apply(image);
        testing_support::writeBytes(fpk, image);
        CCustomPack pack("", nullptr);
        EXPECT_NE(pack.open(fpk.c_str(), nullptr), CResult::success);
        pack.finalize();
    }
}

TEST_F(CustomPack, TerminatesANameThatFillsItsField) {
    Bytes image = PackBytes::contentPack({{"a.wav", PackBytes::pattern(10)}}, 64);
    const size_t nameAt = PackBytes::recordAt(image, 0, 1) + 28;
    // Fills the whole 256-byte name field, leaving no terminating zero. The reader has to give up
    // the last character, hence 255 below; the 64-byte pack name is cut to 63 in the same way.
    std::fill(image.begin() + nameAt, image.begin() + nameAt + 256, 'z');
    std::fill(image.begin() + 16, image.begin() + 80, 'p');
    testing_support::writeBytes(fpk, image);
    CCustomPack pack("", nullptr);
    ASSERT_EQ(pack.open(fpk.c_str(), nullptr), CResult::success);
    EXPECT_EQ(pack.getFirstEntry()->name, std::string(255, 'z'));
    EXPECT_EQ(std::string(pack.getPackName()), std::string(63, 'p'));
}

} // namespace
