// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/download_name.h"

#include <gtest/gtest.h>

namespace {

using Pyxen::CDownloadName;

// The rows pair an address with the name it must give. A slash or a backslash ends a folder, so
// "/a\..\b.zip" gives "b.zip", and a "?" or "#" ends the address. Dots and spaces around the stem
// go, "EXE" becomes "exe", and bytes outside the accepted set turn into underscores: the two bytes
// of "\xc3\xaf" become two.
TEST(DownloadName, KeepsOnlyASafeBaseNameWithAnInstallerExtension) {
    struct Case {
        const char* address;
        const char* name; // null: refused
    };
    const Case cases[] = {
        {"/files/Corvane Setup.exe", "Corvane Setup.exe"},
        {"/a/Setup.exe?x=1#top", "Setup.exe"},
        {"/a/Setup.EXE", "Setup.exe"},
        {"/a/corvane-1.5.9.tar.gz", "corvane-1.5.9.tar.gz"},
        {"/a\\..\\b.zip", "b.zip"},
        {"/../../etc/x.deb", "x.deb"},
        {"/..hidden.zip", "hidden.zip"},
        {"/ . Setup .exe", "Setup.exe"},
        // Percent signs stay what they are: nothing decodes into a folder or another extension.
        {"/a%2F..%2Fb.zip", "a_2F.._2Fb.zip"},
        {"/Corvane%20Update.desktop", nullptr},
        {"/Corvane.desktop%00.zip", "Corvane.desktop_00.zip"},
        {"/Setup%2Eexe", nullptr},
        {"/x.zip\x01\n", nullptr},
        {"/Setup.exe\t", nullptr},
        {"/run\t.zip", "run_.zip"},
        {"/na\xc3\xafve.zip", "na__ve.zip"},
        {"/Corvane Update.desktop", nullptr},
        {"/install.sh", nullptr},
        {"/install.py", nullptr},
        {"/install.pl", nullptr},
        {"/Setup.exe.sh", nullptr},
        {"/notes.txt", nullptr},
        {"/Setup", nullptr},
        {"/.bashrc", nullptr},
        {"/.zip", nullptr},
        {"/...zip", nullptr},
        {"/a/../", nullptr},
        {"", nullptr},
        {"/files/?name=Setup.exe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto name = CDownloadName::fromAddress(c.address);
        // Stops the test at the first row accepted or refused wrongly, so text() is compared only
        // where both sides have a name.
        ASSERT_EQ(name.has_value(), c.name != nullptr);
        if (name) {
            EXPECT_EQ(name->text(), c.name);
        }
    }
}

TEST(DownloadName, NumbersGoBeforeTheWholeExtensionAndLongStemsAreCut) {
    // Number 1 is the plain name and the suffix starts at 2. ".tar.gz" counts as one extension, so
    // the number does not land between ".tar" and ".gz".
    const auto archive = CDownloadName::fromAddress("/x.tar.gz");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->numbered(1), "x.tar.gz");
    EXPECT_EQ(archive->numbered(2), "x (2).tar.gz");
    EXPECT_EQ(archive->numbered(13), "x (13).tar.gz");

    // The limit counts the stem alone: the 300 letters are cut to kStemLimit and ".zip" is still
    // added whole.
    const auto long_ = CDownloadName::fromAddress("/" + std::string(300, 'a') + ".zip");
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->text(), std::string(CDownloadName::kStemLimit, 'a').append(".zip"));
}

} // namespace
