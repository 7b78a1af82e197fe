// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/folder_opener.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Tovik::openFolder;

// openFolder is run with a launcher that records the argument lists and reports success, so no
// process starts. The tests then check what would have been launched, or that nothing was.
class FolderOpenerTest : public ::testing::Test {
protected:
    Tovik::ProcessLauncher recorder() {
        return [this](const std::vector<std::string>& arguments) {
            launches.push_back(arguments);
            return true;
        };
    }
    testing_support::TempFolder temp;
    std::vector<std::vector<std::string>> launches;
};

TEST_F(FolderOpenerTest, TheFolderIsTheOpenersOnlyArgumentWhateverItHolds) {
    // Spaces, quotes and shell syntax must arrive as one unchanged argument.
    const std::string tricky = temp / "My \"Kits\" & $(rm -rf x); `y`";
    std::filesystem::create_directories(tricky);
    ASSERT_TRUE(openFolder(tricky, recorder()));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", tricky}));
}

TEST_F(FolderOpenerTest, BackslashesAndRelativePathsReachTheOpenerAsAbsoluteFolders) {
    // Once made absolute, the folder can't be mistaken for an option despite its leading dash.
    std::filesystem::create_directories(temp / "-content/Kits");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    const bool opened = openFolder("-content\\Kits", recorder());
    // The working directory belongs to the whole process, so it is put back before an assertion
    // can end the test.
    std::filesystem::current_path(before);
    ASSERT_TRUE(opened);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][1], std::filesystem::path(temp / "-content/Kits").string());
}

TEST_F(FolderOpenerTest, NothingIsLaunchedForWhatIsNotAnExistingFolder) {
    std::ofstream(temp / "file.txt") << "x";
    for (const std::string& path : {std::string(), temp / "missing", temp / "file.txt"}) {
        EXPECT_FALSE(openFolder(path, recorder())) << path;
    }
    EXPECT_TRUE(launches.empty());
}

} // namespace
