// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/resources/resources.h"

#include "framework/resources/built_in_resources.h"
#include "framework/resources/file_format.h"
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The open, get and close calls are free functions acting on shared installed state, so what one
// test installs would still answer in the next. Closing in TearDown also runs after a failed
// ASSERT, which a close at the end of a test body would not.
class InstalledResources : public ::testing::Test {
protected:
    void TearDown() override { closeResourceContainers(); }
};

TEST_F(InstalledResources, AnInstalledPackAnswersInsteadOfTheContainer) {
    const Bytes container = CResourceContainer::build({{"shared", {1}}, {"only/container", {2}}}, true);
    ASSERT_TRUE(openResourceContainer(container.data(), container.size()));
    // Starts at -1 so that the expected 1 can come only from the call itself.
    std::int32_t size = -1;
    const void* fromContainer = getResource("only/container", &size);
    ASSERT_NE(fromContainer, nullptr);
    EXPECT_EQ(size, 1);
    freeResource(fromContainer); // not a pack block: ignored
    // Getting the same pointer again shows that the container's resource stayed in place after the
    // give-back.
    EXPECT_EQ(getResource("only/container", &size), fromContainer);

    // The same open function takes a pack as well as a container. The container is still open
    // here, so the null for "only/container" shows that a name the pack lacks is not looked up in
    // the container.
    const Bytes pack = CResourcePack::build({{"shared", {3, 4}}});
    ASSERT_TRUE(openResourceContainer(pack.data(), pack.size()));
    size = -1;
    EXPECT_EQ(getResource("only/container", &size), nullptr);
    EXPECT_EQ(size, 0);
    // The container's "shared" is the single byte 1 and the pack's is {3, 4}, so size 2 and a
    // second byte of 4 identify the pack as the source.
    const auto* shared = static_cast<const std::uint8_t*>(getResource("shared", &size));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(shared[1], 4);
    freeResource(shared);
    freeResource(shared); // a second give-back does nothing
    EXPECT_EQ(getResource(nullptr, &size), nullptr);
}

TEST_F(InstalledResources, ClosingFreesBlocksNotGivenBackAndRemovesBoth) {
    // Parentheses matter: Bytes(64, 9) is 64 bytes of value 9, whereas braces would give the two
    // bytes 64 and 9.
    const Bytes pack = CResourcePack::build({{"a", Bytes(64, 9)}});
    ASSERT_TRUE(openResourceContainer(pack.data(), pack.size()));
    std::int32_t size = 0;
    // This block's pointer is dropped, so the close is the one call left that can release it.
    ASSERT_NE(getResource("a", &size), nullptr);
    const void* kept = getResource("a", &size);
    closeResourceContainers();
    freeResource(kept); // after the close nothing owns it any more: ignored
    EXPECT_EQ(getResource("a", &size), nullptr);
}

TEST_F(InstalledResources, ADamagedContainerInstallsNothing) {
    Bytes container = CResourceContainer::build({{"r", {1}}}, false);
    container[28] = 0; // decoded size below the stored size
    // The open reports failure and the lookup below finds nothing, so a rejected container is not
    // left half installed.
    EXPECT_FALSE(openResourceContainer(container.data(), container.size()));
    std::int32_t size = 0;
    EXPECT_EQ(getResource("r", &size), nullptr);
}

TEST_F(InstalledResources, TheBuiltInPackHoldsTheDefaultSaw) {
    ASSERT_TRUE(openResourceContainer(builtInResourcePack(), builtInResourcePackSize()));
    std::int32_t size = 0;
    const auto* wav = static_cast<const std::uint8_t*>(getResource("presets/DefaultSaw.wav", &size));
    ASSERT_NE(wav, nullptr);
    // A plain WAV header takes 44 bytes, so a larger size means something follows it. The check
    // also covers the reads up to offset 11 below.
    ASSERT_GT(size, 44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav), 4), "RIFF");
    // A RIFF file holds its tag at 0, a four-byte length at 4 and the form type at 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav) + 8, 4), "WAVE");
    const auto* png = static_cast<const std::uint8_t*>(getResource("images/pad_tile.png", &size));
    ASSERT_NE(png, nullptr);
    // The PNG signature starts with a non-text byte, so the letters begin at offset 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png) + 1, 3), "PNG");
    EXPECT_EQ(getResource("CMakeLists.txt", &size), nullptr) << "build files are not packed";
}

// GoogleTest builds a new fixture object for each test, so tests do not share a folder or a format
// object.
class FileFormat : public ::testing::Test {
protected:
    std::string path(const char* name) const { return temp / name; }
    testing_support::TempFolder temp;
    Nubra::CFileFormat format;
};

TEST_F(FileFormat, WritesAndReadsAWholeFile) {
    // The zero in the middle would cut the data short if it were handled as a C string.
    const Bytes bytes = {1, 2, 3, 0, 5};
    ASSERT_EQ(format.writeFile(path("f.bin").c_str(), bytes.data(), 5), Nubra::CFileFormat::kOk);
    std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    ASSERT_EQ(format.readFile(path("f.bin").c_str(), &data, &size), Nubra::CFileFormat::kOk);
    EXPECT_EQ(Bytes(data, data + size), bytes);
    // The buffer from readFile goes back through freeData, after the comparison has copied it.
    // Null is accepted too.
    format.freeData(data);
    format.freeData(nullptr);
    EXPECT_STREQ(format.getExtension(), ".none");
}

TEST_F(FileFormat, ReportsFilesThatCannotBeOpenedOrWritten) {
    std::uint8_t marker = 0;
    // Both outputs start with recognisable values, which shows that a failed read leaves them
    // untouched instead of clearing them.
    std::uint8_t* data = &marker;
    std::int64_t size = 77;
    EXPECT_EQ(format.readFile(path("missing").c_str(), &data, &size), Nubra::CFileFormat::kFailed);
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(size, 77);
    // Missing parent folders are not created, so this write fails. The next one fails because its
    // path is a folder.
    EXPECT_EQ(format.writeFile(path("no/such/folder/f").c_str(), "x", 1), Nubra::CFileFormat::kFailed);
    EXPECT_EQ(format.writeFile(temp.path().c_str(), "x", 1), Nubra::CFileFormat::kFailed);
}

TEST(FileFormatCppHeader, NeitherReadsNorWrites) {
    Nubra::CFileFormatCppHeader header;
    EXPECT_STREQ(header.getExtension(), ".h");
    std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    // The result is kOk even for a path that does not exist, while data stays null, so for this
    // format kOk does not mean that bytes were delivered.
    EXPECT_EQ(header.readFile("/nonexistent", &data, &size), Nubra::CFileFormat::kOk);
    EXPECT_EQ(data, nullptr);
}

} // namespace
