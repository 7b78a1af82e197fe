// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/file_chooser_listing.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tovik;
using Entry = CFileChooserListing::Entry;

namespace {

using namespace std::string_literals;

// Checks the folder listing behind the file chooser against real files in a temporary folder.
// SetUp() creates the files, builds a filter text with the selector's own builder and parses it
// back, so filters[0] is the audio type and filters[1] the text type. A test opens the listing
// with one of them and then addresses entries by their index in the sorted result, so a change to
// the generated names or the sort order shifts the indices used here.
class FileChooserListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names cover the listing's rules: mixed case in name and extension, a type that only
        // the second filter accepts, and a leading dot.
        for (const char* name : {"b.wav", "A.WAV", "c.aif", "notes.txt", ".hidden.wav"}) {
            std::ofstream(folder / name) << "x";
        }
        std::filesystem::create_directory(folder / "Snares");
        std::filesystem::create_directory(folder / "kicks");
        std::filesystem::create_directory(folder / ".cache");
        std::ofstream(folder / "kicks/deep.wav") << "x";
        std::string filter;
        ASSERT_TRUE(
            CFileSelector::buildFilter({CFileType("Audio", 2, "wav", "aif"), CFileType("Text", "txt", "txt")}, filter));
        filters = CFileChooserListing::parseFilters(filter);
    }

    testing_support::TempFolder folder;
    std::vector<CFileChooserListing::Filter> filters;
    CFileChooserListing listing;
};

TEST_F(FileChooserListingTest, FiltersComeBackFromTheFilterText) {
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Audio (*.wav;*.aif)");
    EXPECT_EQ(filters[0].extensions, (std::vector<std::string>{".wav", ".aif"}));
    EXPECT_EQ(filters[1].extensions, std::vector<std::string>{".txt"});
}

TEST_F(FileChooserListingTest, ListsFoldersFirstThenAcceptedFilesWithoutHiddenOnes) {
    ASSERT_TRUE(listing.open(folder.path(), filters[0]));
    // Names sort without regard to case within each group: by byte value "Snares" would come
    // before "kicks", since 'S' is less than 'k'. "A.WAV" also shows that the extension ".wav"
    // matches in either case.
    EXPECT_EQ(
        listing.entries(),
        (std::vector<Entry>{{"kicks", true}, {"Snares", true}, {"A.WAV", false}, {"b.wav", false}, {"c.aif", false}}));
    ASSERT_TRUE(listing.open(folder.path(), filters[1]));
    EXPECT_EQ(listing.entries().back(), (Entry{"notes.txt", false}));
    // Two folders and notes.txt: the filter applies to files and leaves folders listed.
    EXPECT_EQ(listing.entries().size(), 3u);
}

TEST_F(FileChooserListingTest, WalksIntoFoldersAndBackUp) {
    ASSERT_TRUE(listing.open(folder.path(), filters[0]));
    EXPECT_FALSE(listing.enter(2)); // a file
    ASSERT_TRUE(listing.enter(0));
    // folder() ends in a separator, even though open() was given a path without one.
    EXPECT_EQ(listing.folder(), folder.path() + "/kicks/");
    EXPECT_EQ(listing.entries(), (std::vector<Entry>{{"deep.wav", false}}));
    ASSERT_TRUE(listing.up());
    EXPECT_EQ(listing.folder(), folder.path() + "/");
}

TEST_F(FileChooserListingTest, AMissingFolderIsAnErrorWithAnEmptyListing) {
    EXPECT_FALSE(listing.open(folder / "gone", filters[0]));
    EXPECT_TRUE(listing.entries().empty());
    EXPECT_NE(listing.error().find("gone"), std::string::npos);
}

TEST_F(FileChooserListingTest, SelectionGivesTheSelectorsAnswer) {
    ASSERT_TRUE(listing.open(folder.path(), filters[0]));
    EXPECT_EQ(listing.answer().status, FileDialogAnswer::kCancelled);
    EXPECT_FALSE(listing.select(0, false)); // a folder
    // Index 3 is b.wav, after two folders and A.WAV. Passing false replaces the selection; passing
    // true toggles one entry in it.
    listing.select(3, false);
    EXPECT_EQ(listing.answer().selection, folder.path() + "/b.wav");
    listing.select(2, true);
    listing.select(4, true);
    listing.select(3, true); // picked again: dropped
    const FileDialogAnswer several = listing.answer();
    EXPECT_EQ(several.status, FileDialogAnswer::kConfirmed);
    // Several files are given as the folder, then the bare names, each ended by a null, with one
    // more null to close the list. The s suffix keeps the embedded nulls, which a plain C string
    // would stop at.
    EXPECT_EQ(several.selection, folder.path() + "/\0A.WAV\0c.aif\0\0"s);
    EXPECT_EQ(CFileSelector::parseSelection(several.selection),
              (std::vector<std::string>{folder.path() + "/A.WAV", folder.path() + "/c.aif"}));
    // A typed name takes the place of the selected entries. A relative one is joined to the listed
    // folder, an absolute one stands as it is.
    EXPECT_EQ(listing.answer("new.wav").selection, folder.path() + "/new.wav");
    EXPECT_EQ(listing.answer("/elsewhere/x.wav").selection, "/elsewhere/x.wav");
}

} // namespace
