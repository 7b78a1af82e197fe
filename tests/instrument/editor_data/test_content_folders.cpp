// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/content_folders.h"

#include "instrument/preferences/global_preferences.h"
#include "tests/instrument/sibling/sibling_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContentFolders, BuildsThePresetAndSettingsFoldersInOneBufferEach) {
    InstrumentTest::TemporaryMachine machine;
    setContentLocation("/data/Corvane/");
    const char* first = getPresetsFolder();
    EXPECT_STREQ(first, "/data/Corvane/Presets/");
    EXPECT_STREQ(getSettingsFolder(), "/data/Corvane/Settings/");
    setContentLocation("/other");
    const char* second = getPresetsFolder();
    EXPECT_EQ(first, second) << "every caller gets the same buffer";
    EXPECT_STREQ(first, "/other/Presets/");

    setContentLocation(("/" + std::string(2000, 'x')).c_str());
    const std::string cut = getPresetsFolder();
    EXPECT_LT(cut.size(), 1024u);
    EXPECT_TRUE(cut.ends_with("/Presets/"));
}

} // namespace
