// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery_package/source/zip_container.h"
#include "tests/content/delivery_package/source/package_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using testing_support::PackageEntry;

namespace {

// Holds one container at a time over one package file, which each openImage() call writes anew.
class ZipContainerTest : public ::testing::Test {
protected:
    // Writes the image and opens it with a fresh container.
    CZipContainer& openImage(const std::vector<uint8_t>& image) {
        const std::string path = folder.file("package.delivery");
        testing_support::writeBytes(path, image);
        // Replaces the container of any earlier call, so a reference that openImage() returned
        // before is no longer valid after this line. Settings such as the progress callback have
        // to be made again.
        container = std::make_unique<CZipContainer>();
        container->open(path);
        // Neither step's outcome is checked here; tests read it from getError() and from the
        // number of entries.
        container->readDirectory();
        return *container;
    }

    // Copies the extracted bytes into a vector and hands the container's buffer back. Success is
    // judged by the buffer alone, so an empty entry must still yield a buffer that is not null.
    std::vector<uint8_t> extract(int32_t index, bool& ok) {
        uint8_t* buffer = nullptr;
        uint32_t size = 0;
        container->extractToMemory(index, &buffer, &size);
        ok = buffer != nullptr;
        // On a failure both ends of the range are null and the copy is empty, whatever the size
        // says.
        std::vector<uint8_t> out(buffer, buffer + (ok ? size : 0));
        CZipContainer::freeBuffer(buffer);
        return out;
    }

    testing_support::TempFolder folder;
    std::unique_ptr<CZipContainer> container;
};

// One entry "a.txt" holding "hello" as a stored deflate block, every byte written out by hand.
const uint8_t kHandPackage[] = {
    'C',  'R',  'Z',  'P',  1,    0,    0,    0,   0,   0,   0,   0,   24,   0,    0,    0,    0,   0,
    0,    0,    1,    0,    0,    0,    0,    0,   0,   0,   46,  0,   0,    0,    5,    0,    0,   0,
    30,   0,    0,    0,    5,    0,    0,    0,   16,  0,   0,   0,   'a',  '.',  't',  'x',  't', 0,
    0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o', 0x06, 0x2C, 0x02, 0x15,
};

// Checks the reader against bytes that package_writer.h did not produce, so a mistake shared by
// writer and reader cannot hide. The data starts 30 bytes into the record, and with 16 compressed
// bytes the record is 46 long.
TEST_F(ZipContainerTest, ReadsAHandBuiltPackage) {
    CZipContainer& zip = openImage(std::vector<uint8_t>(kHandPackage, kHandPackage + sizeof kHandPackage));
    ASSERT_EQ(zip.getEntryCount(), 1);
    EXPECT_STREQ(zip.getEntryName(0), "a.txt");
    bool ok = false;
    EXPECT_EQ(extract(0, ok), testing_support::bytesOf("hello"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(zip.getError(), 0);
}

// Covers a text, a long run of equal bytes and an entry of no bytes, which must count as extracted
// and not as failed.
TEST_F(ZipContainerTest, ListsAndExtractsEveryEntry) {
    const std::vector<PackageEntry> entries = {
        {"config.xml", testing_support::bytesOf("<DELIVERY Name=\"x\"/>")},
        {"content/Drums/k01.wav", std::vector<uint8_t>(5000, 7)},
        {"content/empty.txt", {}},
    };
    CZipContainer& zip = openImage(testing_support::package(entries));
    ASSERT_EQ(zip.getEntryCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(zip.getEntryName(i), entries[static_cast<size_t>(i)].name.c_str());
        // Asked twice, the name is read again and is the same.
        EXPECT_STREQ(zip.getEntryName(i), entries[static_cast<size_t>(i)].name.c_str());
        bool ok = false;
        EXPECT_EQ(extract(i, ok), entries[static_cast<size_t>(i)].data);
        EXPECT_TRUE(ok);
    }
    // None of these folders exists yet; extracting to a file has to create the whole chain.
    const std::string destination = folder.pathWithSlash() + "out/Drums/deep/k01.wav";
    zip.extractToFile(1, destination);
    EXPECT_EQ(zip.getError(), 0);
    EXPECT_EQ(testing_support::readBytes(destination), entries[1].data);
}

// A wrong index is the caller's mistake and says nothing about the package, so the error stays 0
// after all three kinds of call.
TEST_F(ZipContainerTest, IndexOutsideTheDirectoryGivesNothing) {
    CZipContainer& zip = openImage(testing_support::package({{"a", {1, 2, 3}}}));
    EXPECT_EQ(zip.getEntryName(1), nullptr);
    EXPECT_EQ(zip.getEntryName(-1), nullptr);
    bool ok = true;
    extract(1, ok);
    EXPECT_FALSE(ok);
    zip.extractToFile(1, folder.pathWithSlash() + "never.bin");
    EXPECT_FALSE(testing_support::readBytes(folder.pathWithSlash() + "never.bin").size() > 0);
    EXPECT_EQ(zip.getError(), 0);
}

TEST_F(ZipContainerTest, ReportsProgressPerPieceOfCompressedInput) {
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(5);
    std::vector<uint8_t> noise(300000);
    for (auto& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    struct Recorder : IUnzipProcessCallback {
        std::vector<uint32_t> done;
        uint32_t total = 0;
        void onProgress(uint32_t d, uint32_t t) override {
            done.push_back(d);
            total = t;
        }
    } recorder;
    // Level 0 stores the noise, so the compressed input is slightly longer than 300000 bytes and
    // the number of pieces can be predicted.
    CZipContainer& zip = openImage(testing_support::package({{"noise.bin", noise, -1, -1, -1, SIZE_MAX, 0}}));
    // Set after openImage(), as that call makes a new container.
    zip.setProgressCallback(&recorder);
    bool ok = false;
    EXPECT_EQ(extract(0, ok), noise);
    ASSERT_EQ(recorder.done.size(), 3u);
    // The values are running sums of compressed bytes: one chunk after the first piece, the total
    // after the last.
    EXPECT_EQ(recorder.done[0], CZipContainer::kInflateChunk);
    EXPECT_EQ(recorder.done[2], recorder.total);
    EXPECT_GT(recorder.total, 2 * CZipContainer::kInflateChunk);

    // Cut short by the end of the file, the count says what really came.
    Recorder cut;
    // The entry still declares its full compressed size, but the file ends after 200000 bytes of
    // it. The second piece is therefore a partial one, and the last report is 200000 instead of
    // two chunks. From here on zip must not be used, because its container has been replaced.
    CZipContainer& shortZip = openImage(testing_support::package({{"noise.bin", noise, -1, -1, -1, 200000, 0}}));
    shortZip.setProgressCallback(&cut);
    shortZip.extractToFile(0, folder.pathWithSlash() + "noise.bin");
    EXPECT_EQ(shortZip.getError(), CZipContainer::kErrorStream);
    EXPECT_EQ(cut.done, (std::vector<uint32_t>{CZipContainer::kInflateChunk, 200000u}));
}

// A package that is refused lists no entries, even though a readable one follows the header in
// each case of the table.
TEST_F(ZipContainerTest, RefusesForeignAndNewerPackages) {
    struct Case {
        testing_support::PackageOptions options;
        int32_t error;
    };
    // In the last case the field that must be zero holds 7; that is reported as a version error,
    // not under a code of its own.
    const Case cases[] = {
        {{"CRZX", 1, 0, -1}, CZipContainer::kErrorMagic},
        {{"CRZP", 2, 0, -1}, CZipContainer::kErrorVersion},
        {{"CRZP", 0, 7, -1}, CZipContainer::kErrorVersion},
    };
    for (const Case& c : cases) {
        CZipContainer& zip = openImage(testing_support::package({{"a", {1}}}, c.options));
        EXPECT_EQ(zip.getError(), c.error);
        EXPECT_EQ(zip.getEntryCount(), 0);
    }
    // The magic is right, but five bytes are no complete header, and this too is reported as a
    // wrong magic.
    CZipContainer& shortFile = openImage({'C', 'R', 'Z', 'P', 0});
    EXPECT_EQ(shortFile.getError(), CZipContainer::kErrorMagic);

    CZipContainer missing;
    missing.open(folder.pathWithSlash() + "missing.delivery");
    // Reading the directory after a failed open must keep the open error and not replace it with
    // another.
    missing.readDirectory();
    EXPECT_EQ(missing.getError(), CZipContainer::kErrorOpen);
    EXPECT_EQ(missing.getEntryCount(), 0);
}

// Damaged entries: each fails with the stream error, hands out no buffer and reads nothing
// outside the file.
TEST_F(ZipContainerTest, RefusesDamagedEntries) {
    const std::vector<uint8_t> data(4000, 'x');
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    // Two entries, of which the last case below keeps the package header and ten bytes of the
    // first entry's head.
    std::vector<uint8_t> cutHead = testing_support::package({{"a", data}, {"b", data}});
    // Each image is wrong in one respect. With a one-letter name the data starts at 24 + 1 + 1 =
    // 26, so a declared name of 30 bytes would run into it. 4000 equal bytes shrink to very few,
    // and deflate expands about a thousandfold at most, so a size near two gigabytes can be ruled
    // out from the compressed length.
    const Case cases[] = {
        {"data shorter than declared", testing_support::package({{"a", data, 5000}})},
        {"data longer than declared", testing_support::package({{"a", data, 3000}})},
        {"compressed data cut short", testing_support::package({{"a", data, -1, -1, -1, 10}})},
        {"name longer than the buffer", testing_support::package({{"a", data, -1, -1, 4000}})},
        {"name longer than the data offset", testing_support::package({{"a", data, -1, -1, 30}})},
        {"uncompressed size no deflate can reach", testing_support::package({{"a", data, 0x7FFFFFF0}})},
        {"compressed size beyond the file", testing_support::package({{"a", data, -1, 0x7FFFFFF0}})},
        {"entry head cut short", std::vector<uint8_t>(cutHead.begin(), cutHead.begin() + 24 + 10)},
    };
    for (const Case& c : cases) {
        CZipContainer& zip = openImage(c.image);
        // An image whose directory cannot be read may list nothing; then the check after the loop
        // alone proves the refusal.
        for (int32_t i = 0; i < zip.getEntryCount(); ++i) {
            // The result is ignored on purpose: a declared name that is too long must be survived
            // here, and the error is checked at the end.
            zip.getEntryName(i);
            bool ok = true;
            extract(i, ok);
            EXPECT_FALSE(ok) << c.name;
        }
        // Data longer than declared is a stream error when extracted to memory, as here;
        // extractToFile() reports the same damage as kErrorTooLarge.
        EXPECT_EQ(zip.getError(), CZipContainer::kErrorStream) << c.name;
    }
}

// Every file under the test's folder apart from the package itself.
std::vector<std::string> filesBesideThePackage(const testing_support::TempFolder& folder) {
    // The iterator returns folders as well, so an empty folder left behind also counts as a find.
    std::vector<std::string> found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder.pathWithSlash())) {
        if (item.path().filename() != "package.delivery") {
            found.push_back(item.path().string());
        }
    }
    return found;
}

TEST_F(ZipContainerTest, RefusesAnEntryThatInflatesPastItsDeclaredSizeAndLeavesNothing) {
    std::vector<uint8_t> hand(kHandPackage, kHandPackage + sizeof kHandPackage);
    // Past the 24 bytes of the package header and four fields of the entry's head lies the
    // uncompressed size; its low byte changes from 5 to 4.
    hand[24 + 16] = 4; // "hello" declared as four bytes
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    // The overrun comes at different points: at the last byte, within a small entry, and in the
    // third case only after more than a whole chunk of output has been accepted.
    const Case cases[] = {
        {"hand-built, one byte over", hand},
        {"a thousand bytes over", testing_support::package({{"a", std::vector<uint8_t>(4000, 'x'), 3000}})},
        {"over by many pieces",
         testing_support::package(
             {{"a", std::vector<uint8_t>(3 * CZipContainer::kInflateChunk, 'y'), CZipContainer::kInflateChunk + 1}})},
    };
    for (const Case& c : cases) {
        CZipContainer& zip = openImage(c.image);
        ASSERT_EQ(zip.getEntryCount(), 1) << c.name;
        zip.extractToFile(0, folder.pathWithSlash() + "out/deep/a.bin");
        EXPECT_EQ(zip.getError(), CZipContainer::kErrorTooLarge) << c.name;
        // Nothing may remain, neither the file nor "out" and "out/deep". The cases share the
        // folder, so leftovers of one would fail the next as well.
        EXPECT_EQ(filesBesideThePackage(folder), std::vector<std::string>{}) << c.name;
    }
}

// The limit covers repeated extractions together: 1000 bytes are declared, the first call uses
// them up and the second would bring the sum to 2000. Extracting to memory does not count, since
// ListsAndExtractsEveryEntry does that first and can still write the entry to disk.
TEST_F(ZipContainerTest, ExtractionsToDiskStayWithinWhatThePackageDeclares) {
    const std::vector<uint8_t> data(1000, 3);
    CZipContainer& zip = openImage(testing_support::package({{"a", data}}));
    zip.extractToFile(0, folder.pathWithSlash() + "first.bin");
    ASSERT_EQ(zip.getError(), 0);
    // The same entry again would put twice the declared bytes on the disk.
    zip.extractToFile(0, folder.pathWithSlash() + "again/second.bin");
    EXPECT_EQ(zip.getError(), CZipContainer::kErrorTooLarge);
    EXPECT_EQ(filesBesideThePackage(folder), std::vector<std::string>{folder.pathWithSlash() + "first.bin"});
    EXPECT_EQ(testing_support::readBytes(folder.pathWithSlash() + "first.bin"), data);
}

// The header claims 1000 entries where one is present. The missing ones are an error, but the
// entry that was read stays listed.
TEST_F(ZipContainerTest, DirectoryEndsWhereTheFileDoes) {
    CZipContainer& zip = openImage(testing_support::package({{"a", {1, 2}}}, {"CRZP", 1, 0, 1000}));
    EXPECT_EQ(zip.getError(), CZipContainer::kErrorStream);
    EXPECT_EQ(zip.getEntryCount(), 1);
}

TEST_F(ZipContainerTest, RecordShorterThanItsHeadEndsTheDirectory) {
    std::vector<uint8_t> image = testing_support::package({{"a", {1}}, {"b", {2}}, {"c", {3}}});
    // The length is 26 plus a few compressed bytes, below 256, so clearing its low byte makes it
    // 0. A record of no length would lead back to itself; the directory ends there instead, with
    // the first entry still counted.
    image[24 + 4] = 0; // the first record length
    CZipContainer& zip = openImage(image);
    EXPECT_EQ(zip.getError(), CZipContainer::kErrorStream);
    EXPECT_EQ(zip.getEntryCount(), 1);
}

} // namespace
