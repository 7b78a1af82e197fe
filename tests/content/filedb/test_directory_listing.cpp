// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/directory_listing.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Checks CDirectoryListing and assignFormatted against real files in a temporary folder. A listing
// is filled as soon as it is built from a folder, a pattern and flags; later, setFolder points it
// elsewhere and refresh fills it again. File names are sorted before a comparison of several,
// because the order in which the file system hands them out is not fixed.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(DirectoryListing, ListsFilesOfThePatternAndVisibleSubFolders) {
    testing_support::TempFolder folder;
    for (const char* name : {"kick.wav", "SNARE.WAV", "kick.aif", ".hidden.wav", "notes"})
        testing_support::writeBytes(folder.file(name), {1});
    for (const char* name : {"Kicks", ".git"})
        std::filesystem::create_directory(folder.file(name));
    testing_support::writeBytes(folder.file(".git/inside.wav"), {1});

    struct Case {
        std::string pattern;
        int32_t flags;
        std::vector<std::string> files;
    };
    // With "*.*" even "notes", which has no dot, is expected, while ".hidden.wav" is in none of
    // the lists although it ends in ".wav".
    const Case cases[] = {
        {"*.wav", 0, {"SNARE.WAV", "kick.wav"}},
        {"*.WAV", 0, {"SNARE.WAV", "kick.wav"}},
        {"*.wav", CDirectoryListing::kWithoutExtension, {"SNARE", "kick"}},
        {"*.*", 0, {"SNARE.WAV", "kick.aif", "kick.wav", "notes"}},
    };
    for (const Case& c : cases) {
        CDirectoryListing listing(folder.pathWithSlash(), c.pattern, c.flags);
        EXPECT_EQ(sorted(listing.getFiles()), c.files) << c.pattern;
        // Needs no sorting, since one folder at most can appear: ".git" is hidden.
        EXPECT_EQ(listing.getFolders(), std::vector<std::string>{"Kicks"}) << c.pattern;
    }

    std::string backslashed = folder.pathWithSlash();
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(sorted(CDirectoryListing(backslashed, "*.wav", 0).getFiles()),
              (std::vector<std::string>{"SNARE.WAV", "kick.wav"}));
}

TEST(DirectoryListing, RefreshReplacesTheListsAndAMissingFolderListsNothing) {
    testing_support::TempFolder folder;
    testing_support::writeBytes(folder.file("a.wav"), {1});
    CDirectoryListing listing(folder.pathWithSlash(), "*.wav", 0);
    ASSERT_EQ(listing.getFiles(), std::vector<std::string>{"a.wav"});
    testing_support::writeBytes(folder.file("b.wav"), {1});
    listing.refresh();
    EXPECT_EQ(sorted(listing.getFiles()), (std::vector<std::string>{"a.wav", "b.wav"}));

    std::filesystem::create_directory(folder.file("other"));
    testing_support::writeBytes(folder.file("other/c.wav"), {1});
    std::string other;
    // The new folder is given without a trailing slash, unlike the one the listing was built with,
    // so both forms are covered.
    assignFormatted(other, "%sother", folder.pathWithSlash().c_str());
    listing.setFolder(other);
    listing.refresh();
    EXPECT_EQ(listing.getFiles(), std::vector<std::string>{"c.wav"});

    listing.setFolder(folder.file("missing"));
    listing.refresh();
    EXPECT_TRUE(listing.getFiles().empty());
    EXPECT_TRUE(listing.getFolders().empty());
}

TEST(DirectoryListing, AssignFormattedReplacesTheText) {
    std::string text = "old";
    // The folder name comes in as an argument, so its own "% K" has to stay plain text; only the
    // "%%" of the format turns into a single "%".
    assignFormatted(text, "%s/%i%%", "/kits/50% Kick", 3);
    EXPECT_EQ(text, "/kits/50% Kick/3%");
}
