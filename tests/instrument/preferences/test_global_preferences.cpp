// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/nubra/idle_list.h"
#include "instrument/preferences/global_preferences.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The period the library's idle list runs its editors at.
int32_t idlePeriod() {
    return Nubra::IdleList::instance().getPeriod();
}

// Every test runs against registry hives and a home folder of its own.
class GlobalPreferences : public ::testing::Test {
protected:
    // The members are built before this body runs, so the redirected folders are already in force.
    // These three choices live in process memory, not in the registry, so fresh hives alone would
    // not undo what an earlier test set.
    GlobalPreferences() {
        setLibMouseStyle(kLibMouseStyleContext);
        setLibFolderOpenJump(true);
        setDisplaySampleSlot(2);
    }
    // Loading or setting a frame rate changes the period of the one shared idle list, so it is put
    // back for later tests.
    ~GlobalPreferences() override { Nubra::IdleList::instance().setPeriod(Nubra::IdleList::kDefaultPeriodMs); }

    // The marker survives only when the read leaves the string untouched, which tells a value that
    // was never written from one stored as empty text.
    std::string userValue(const char* name) {
        std::string value = "<absent>";
        Core::registryStore(HKEY_CURRENT_USER).read(preferencesKeyPath(), name, value);
        return value;
    }
    void store(const char* name, const char* text) {
        ASSERT_TRUE(Core::registryStore(HKEY_CURRENT_USER).write(preferencesKeyPath(), name, text));
    }
    std::string defaultContentLocation() { return temp / "home/.local/share/Dunmarrow/JTV Corvane"; }

    // Declaration order matters: the three overrides below build their paths from this folder, so
    // it has to exist first, and it is destroyed after them.
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment home{Core::kHomeRootVariable, temp / "home"};
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
};

} // namespace

TEST_F(GlobalPreferences, KeyIsTheProductsOwn) {
    EXPECT_STREQ(preferencesKeyPath(), "Software\\DUNMARROW\\JTV Corvane\\");
}

TEST_F(GlobalPreferences, ContentLocationWritesItsDefaultOnFirstRead) {
    EXPECT_EQ(userValue("ContentLocation"), "<absent>");
    EXPECT_EQ(getContentLocation(), defaultContentLocation());
    EXPECT_EQ(userValue("ContentLocation"), defaultContentLocation());
    // Passing true asks for a trailing slash, which is added to the returned text.
    EXPECT_EQ(getContentLocation(true), defaultContentLocation() + "/");
    // Backslashes are turned into forward slashes, so a Windows path reads back in one form.
    setContentLocation("D:\\Kits\\Corvane");
    EXPECT_STREQ(getContentLocation(), "D:/Kits/Corvane");
}

TEST_F(GlobalPreferences, AMachineValueIsReturnedAndCopiedToTheUser) {
    // The user hive is empty here, so the read falls through to the machine hive and leaves a copy
    // under the user's key.
    ASSERT_TRUE(Core::registryStore(HKEY_LOCAL_MACHINE).write(preferencesKeyPath(), "ContentLocation", "/opt/kits"));
    EXPECT_STREQ(getContentLocation(), "/opt/kits");
    EXPECT_EQ(userValue("ContentLocation"), "/opt/kits");
}

TEST_F(GlobalPreferences, BankPathsDefaultIntoTheContentLocationWithoutBeingStored) {
    // The stored location ends in a slash on purpose. The startup preset path joins it with a
    // single slash, while the bank folder below comes out with two, and both results are pinned as
    // they are.
    store("ContentLocation", (temp / "content/").c_str());
    EXPECT_EQ(getStartupPreset(), temp / "content/Presets/Pad Presets Bank/default.CorvaneBank");
    EXPECT_EQ(userValue("StartupPreset"), "<absent>");
    const std::string bankFolder = temp / "content//Presets/Pad Presets Bank/";
    EXPECT_EQ(getLastBankPath(), bankFolder);
    // Asking for the paths has also created the folder on disk, although neither default was
    // written to the registry.
    EXPECT_TRUE(fileExists((temp / "content/Presets/Pad Presets Bank").c_str()));
    EXPECT_EQ(userValue("LastBankPath"), "<absent>");
    EXPECT_STREQ(getLastFilePath(), "");

    setLastBankPath("C:\\Banks\\mine.CorvaneBank");
    setStartupPreset("/banks/start.CorvaneBank");
    setLastFilePath("/banks/last.padPreset");
    EXPECT_STREQ(getLastBankPath(), "C:/Banks/mine.CorvaneBank");
    EXPECT_STREQ(getStartupPreset(), "/banks/start.CorvaneBank");
    EXPECT_STREQ(getLastFilePath(), "/banks/last.padPreset");
    // An empty path does not clear the last file; the earlier one stays.
    setLastFilePath("");
    EXPECT_STREQ(getLastFilePath(), "/banks/last.padPreset");
}

TEST_F(GlobalPreferences, FrameRateChoosesTheIdlePeriod) {
    struct Case {
        const char* stored;
        int32_t index, period;
    };
    // Names match by exact case, so "fps_ultra" is unknown and lands on index 2 with a period of
    // 25, as does the plain number "60".
    const Case cases[] = {{"FPS_ULTRA", 3, 12}, {"fps_ultra", 2, 25}, {"FPS_LOW", 0, 100},
                          {"FPS_MED", 1, 50},   {"FPS_HIGH", 2, 25},  {"60", 2, 25}};
    for (const Case& c : cases) {
        store("TargetFPS", c.stored);
        // No row expects a period of 1, so a load that failed to set the period would show up.
        Nubra::IdleList::instance().setPeriod(1);
        EXPECT_EQ(loadTargetFPS(), c.index) << c.stored;
        EXPECT_EQ(idlePeriod(), c.period) << c.stored;
    }
    // An index outside the table is stored as the default name: 7 becomes FPS_HIGH with period 25.
    setTargetFPS(7);
    EXPECT_EQ(userValue("TargetFPS"), "FPS_HIGH");
    EXPECT_EQ(idlePeriod(), 25);
    setTargetFPS(0);
    EXPECT_EQ(userValue("TargetFPS"), "FPS_LOW");
    EXPECT_EQ(idlePeriod(), 100);
}

TEST_F(GlobalPreferences, AMissingFrameRateIsTheDefaultAndIsNotStored) {
    EXPECT_EQ(loadTargetFPS(), 2);
    EXPECT_EQ(idlePeriod(), 25);
    EXPECT_EQ(userValue("TargetFPS"), "<absent>");
}

TEST_F(GlobalPreferences, FlagsAreTrueOnlyForTheExactText) {
    EXPECT_FALSE(getSaveSamplesInProject());
    EXPECT_FALSE(getBankLoadOverride());
    // Only upper-case TRUE counts, so this lower-case text reads as false.
    store("SaveSamplesInProject", "true");
    EXPECT_FALSE(getSaveSamplesInProject());
    setSaveSamplesInProject(true);
    EXPECT_EQ(userValue("SaveSamplesInProject"), "TRUE");
    EXPECT_TRUE(getSaveSamplesInProject());
    setBankLoadOverride(true);
    EXPECT_TRUE(getBankLoadOverride());
    setBankLoadOverride(false);
    EXPECT_EQ(userValue("Bank Load Override"), "FALSE");
}

TEST_F(GlobalPreferences, ChoicesLoadTheirNamesAndKeepTheirValueForOthers) {
    loadLibMouseStyle();
    EXPECT_EQ(getLibMouseStyle(), kLibMouseStyleContext);
    store("LibMouseStyle", "LOAD");
    loadLibMouseStyle();
    EXPECT_EQ(getLibMouseStyle(), kLibMouseStyleLoad);
    // Unknown text leaves the value in memory alone. The style is still LOAD from the step before,
    // not the CONTEXT the fixture began with.
    store("LibMouseStyle", "load");
    loadLibMouseStyle();
    EXPECT_EQ(getLibMouseStyle(), kLibMouseStyleLoad);
    setLibMouseStyle(1);
    saveLibMouseStyle();
    EXPECT_EQ(userValue("LibMouseStyle"), "CONTEXT");
    // Style 5 has no name of its own, and after the save the key still reads CONTEXT.
    setLibMouseStyle(5);
    saveLibMouseStyle();
    EXPECT_EQ(userValue("LibMouseStyle"), "CONTEXT");

    store("LibFolderOpenJump", "FALSE");
    loadLibFolderOpenJump();
    EXPECT_FALSE(getLibFolderOpenJump());
    // The flag was just loaded as false, so staying false shows that "maybe" changed nothing.
    store("LibFolderOpenJump", "maybe");
    loadLibFolderOpenJump();
    EXPECT_FALSE(getLibFolderOpenJump());
    setLibFolderOpenJump(true);
    saveLibFolderOpenJump();
    EXPECT_EQ(userValue("LibFolderOpenJump"), "TRUE");

    // This choice differs from the two above: with nothing stored it drops to 0, even though the
    // fixture set it to 2. The unknown text "always" further down does the same after a valid 2.
    loadDisplaySampleSlot();
    EXPECT_EQ(getDisplaySampleSlot(), 0);
    store("DisplaySampleSlot", "ALWAYS");
    loadDisplaySampleSlot();
    EXPECT_EQ(getDisplaySampleSlot(), 2);
    store("DisplaySampleSlot", "always");
    loadDisplaySampleSlot();
    EXPECT_EQ(getDisplaySampleSlot(), 0);
    // A value above the range comes back as 2, so 9 is saved as ALWAYS.
    setDisplaySampleSlot(9);
    saveDisplaySampleSlot();
    EXPECT_EQ(getDisplaySampleSlot(), 2);
    EXPECT_EQ(userValue("DisplaySampleSlot"), "ALWAYS");
    setDisplaySampleSlot(1);
    saveDisplaySampleSlot();
    EXPECT_EQ(userValue("DisplaySampleSlot"), "CURRENT");
}

TEST(FrameRates, NameAndPeriodOfEachIndex) {
    const char* names[] = {"FPS_LOW", "FPS_MED", "FPS_HIGH", "FPS_ULTRA"};
    const int32_t periods[] = {100, 50, 25, 12};
    for (int32_t i = 0; i < kTargetFPSCount; ++i) {
        EXPECT_STREQ(targetFPSName(i), names[i]);
        EXPECT_EQ(targetFPSPeriod(i), periods[i]);
    }
    // Indices just outside either end, -1 and 4, take the name and period of index 2.
    EXPECT_STREQ(targetFPSName(-1), "FPS_HIGH");
    EXPECT_EQ(targetFPSPeriod(4), 25);
}
