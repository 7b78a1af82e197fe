// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery/delivery_manager.h"
#include "content/delivery/delivery_paths.h"
#include "tests/content/delivery_package/source/package_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::PackageEntry;

namespace {

// Records every notice in order.
struct Recorder : IDeliveryCallback {
    // Begin, file names and end go into one list, so comparing it checks their order as well as
    // their presence. Percentages are kept apart, which lets a test compare the file events
    // without knowing how many progress calls came between them.
    std::vector<std::string> events;
    std::vector<float> percents;
    bool failed = false;
    // Counted rather than flagged, so that a test can demand exactly one end notice.
    int ends = 0;

    void onInstallBegin() override { events.push_back("begin"); }
    void onInstallEnd(CDeliveryManager*, bool f) override {
        events.push_back("end");
        failed = f;
        ++ends;
    }
    void onInstallProgress(CDeliveryManager*, float percent, uint32_t) override { percents.push_back(percent); }
    void onInstallFile(CDeliveryManager*, const char* name) override { events.push_back(name); }
};

// Each test gets its own folder. The manager is a member so that its result and configuration can
// still be asked for after install() has returned.
class DeliveryManagerTest : public ::testing::Test {
protected:
    // Writes the package, installs it into "target/" and returns the listener's record.
    Recorder install(const std::vector<uint8_t>& image) {
        const std::string path = folder.file("package.delivery");
        testing_support::writeBytes(path, image);
        Recorder recorder;
        // A new manager for each call keeps the result of one case out of the next. The target
        // folder is not emptied, so files from earlier calls in the same test stay.
        manager = std::make_unique<CDeliveryManager>();
        manager->setProgressListener(&recorder);
        manager->setTargetFolder(target());
        // Whether the open worked is not checked here: installContent() runs either way, and a
        // package that cannot be used shows up as a begin, a failed end and the manager's result.
        manager->open(path);
        manager->installContent();
        return recorder;
    }

    // Ends in a slash because relative names are appended to it directly. The fixture does not
    // create the folder; a test that needs it beforehand does so itself.
    std::string target() const { return folder.pathWithSlash() + "target/"; }
    bool installed(const std::string& relative) const { return std::filesystem::exists(target() + relative); }

    // Declared before the manager, so it is destroyed after it: members go in reverse order.
    testing_support::TempFolder folder;
    std::unique_ptr<CDeliveryManager> manager;
};

// The numbers fit together: 10 frames, each 64 high, make the animation's height of 640.
const char* kConfig =
    "<DELIVERY Name=\"Kit One\" MinVersion=\"1.5.0\">"
    "<WINDOW Width=\"640\" Height=\"480\">"
    "<ANIMATION File=\"anim.png\" Width=\"64\" Height=\"640\" HeightOfOne=\"64\" NumSubPixMaps=\"10\"/>"
    "<BACKGROUND File=\"back.png\"/>"
    "</WINDOW></DELIVERY>";

// The configuration is read but neither reported as a file nor written to disk. The notices carry
// the full package names, while on disk the "content/" prefix is gone: "content/A.fpk" becomes
// "target/A.fpk".
TEST_F(DeliveryManagerTest, InstallsContentEntriesAndReadsTheConfiguration) {
    const Recorder r = install(testing_support::package({
        {"config.xml", testing_support::bytesOf(kConfig)},
        {"content/A.fpk", std::vector<uint8_t>(3000, 1)},
        {"content/Docs/readme.txt", testing_support::bytesOf("read me")},
    }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "content/A.fpk", "content/Docs/readme.txt", "end"}));
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(manager->getResult(), 0);
    EXPECT_EQ(testing_support::readBytes(target() + "A.fpk"), std::vector<uint8_t>(3000, 1));
    EXPECT_EQ(testing_support::readBytes(target() + "Docs/readme.txt"), testing_support::bytesOf("read me"));
    EXPECT_FALSE(installed("config.xml"));
    // The ".part" name must be gone after a success too, not only after a failure.
    EXPECT_FALSE(installed("A.fpk.part"));

    EXPECT_TRUE(manager->isConfigLoaded());
    EXPECT_EQ(manager->getPackageName(), "Kit One");
    EXPECT_EQ(manager->getMinVersion(), "1.5.0");
    EXPECT_EQ(manager->getWindowWidth(), 640);
    EXPECT_EQ(manager->getWindowHeight(), 480);
    EXPECT_EQ(manager->getAnimationFile(), "anim.png");
    EXPECT_EQ(manager->getAnimationHeight(), 640);
    EXPECT_EQ(manager->getAnimationHeightOfOne(), 64);
    EXPECT_EQ(manager->getAnimationNumSubPixMaps(), 10);
    EXPECT_EQ(manager->getBackgroundFile(), "back.png");
}

// Both special names are spelled in other cases here: the configuration's file name and the
// content prefix. The rest of an entry's name reaches the disk as written.
TEST_F(DeliveryManagerTest, NamesMatchIgnoringCase) {
    const Recorder r = install(testing_support::package({
        {"Config.XML", testing_support::bytesOf("<DELIVERY Name=\"Upper\"/>")},
        {"CONTENT/x.fpk", {9, 9}},
    }));
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(installed("x.fpk"));
    EXPECT_EQ(manager->getPackageName(), "Upper");
}

// Percentages run per entry, not over the whole package: two entries of 100 bytes each would
// otherwise report 50 and then 100.
TEST_F(DeliveryManagerTest, ProgressFollowsEachContentEntryOnly) {
    const Recorder r = install(testing_support::package({
        {"config.xml", testing_support::bytesOf(kConfig)},
        {"content/a.bin", std::vector<uint8_t>(100, 2)},
        {"content/b.bin", std::vector<uint8_t>(100, 3)},
    }));
    // One piece per small entry, each at 100 %, and none for the configuration.
    EXPECT_EQ(r.percents, (std::vector<float>{100.0f, 100.0f}));
}

// The second entry keeps 6 compressed bytes but still declares its full compressed length. Its
// record length matches the shortened data, so the third entry can still be located; its absence
// therefore shows that the installation stopped. Entries finished before the failure stay
// installed, there is no rollback.
TEST_F(DeliveryManagerTest, FailingEntryStopsTheInstallationAndLeavesNoPartialFile) {
    const Recorder r = install(testing_support::package({
        {"content/one.bin", std::vector<uint8_t>(500, 1)},
        {"content/two.bin", std::vector<uint8_t>(500, 2), -1, -1, -1, 6},
        {"content/three.bin", std::vector<uint8_t>(500, 3)},
    }));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(manager->getResult(), CZipContainer::kErrorStream);
    EXPECT_TRUE(installed("one.bin"));
    EXPECT_FALSE(installed("two.bin"));
    EXPECT_FALSE(installed("two.bin.part"));
    EXPECT_FALSE(installed("three.bin"));
}

// 5000 bytes are declared as 500, which gives a result of its own, distinct from the one for a
// damaged stream. Afterwards even the folder "Deep", needed by the failing entry alone, must not
// be there.
TEST_F(DeliveryManagerTest, AnEntryInflatingPastItsDeclaredSizeStopsTheInstallation) {
    const Recorder r = install(testing_support::package({
        {"content/one.bin", std::vector<uint8_t>(500, 1)},
        {"content/Deep/two.bin", std::vector<uint8_t>(5000, 2), 500},
    }));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(manager->getResult(), CZipContainer::kErrorTooLarge);
    EXPECT_TRUE(installed("one.bin"));
    EXPECT_FALSE(installed("Deep/two.bin.part"));
    EXPECT_FALSE(installed("Deep"));
}

// Each of the four bad names would land directly in the test's folder if its path were followed:
// "content/Drums/../../escaped2.wav" goes down one level from the target and up two. The result
// code is left unchecked, as these expectations hold whether the first refused name ends the
// installation or the truncated last entry does.
TEST_F(DeliveryManagerTest, InstallsOnlyEntriesConfinedToTheTarget) {
    const Recorder r = install(testing_support::package({
        {"content/normal.wav", {1, 2, 3}},
        {"content/../escaped.wav", {4}},
        {"content/Drums/../../escaped2.wav", {4}},
        {"content//" + folder.pathWithSlash() + "absolute.wav", {5}},
        {"content\\..\\backslash.wav", {6}},
        {"content/truncated.wav", std::vector<uint8_t>(800, 7), -1, -1, -1, 4},
    }));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(testing_support::readBytes(target() + "normal.wav"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(installed("truncated.wav"));
    for (const char* outside : {"escaped.wav", "escaped2.wav", "absolute.wav", "backslash.wav"}) {
        EXPECT_FALSE(std::filesystem::exists(folder.pathWithSlash() + outside)) << outside;
    }
    // Counting the regular files in the whole tree also catches what the list of names above would
    // miss, such as a leftover ".part" file or an entry stored under an unexpected name.
    size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder.pathWithSlash())) {
        files += item.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 2u) << "the package and the one installed entry";
}

// The name "link/x.wav" has no dot-dot and no root in it, so checking the text alone would pass
// it. Only the folders on disk show that it leaves the target.
TEST_F(DeliveryManagerTest, RefusesEntriesThatReachOutThroughAFolderLink) {
    std::filesystem::create_directories(target());
    std::filesystem::create_directories(folder.pathWithSlash() + "elsewhere");
    // Both folders have to exist by now: one is the link's destination, the other the place where
    // the link is made.
    std::filesystem::create_directory_symlink(folder.pathWithSlash() + "elsewhere", target() + "link");
    const Recorder r = install(testing_support::package({{"content/link/x.wav", {1}}}));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(manager->getResult(), CDeliveryManager::kResultRefusedEntry);
    EXPECT_FALSE(std::filesystem::exists(folder.pathWithSlash() + "elsewhere/x.wav"));
}

// A package that cannot be read still gives the listener a begin and an end, so a listener that
// waits for the end is not left hanging.
TEST_F(DeliveryManagerTest, BrokenPackagesEndTheInstallWithAFailure) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        int32_t result;
    };
    // The second brace group fills PackageOptions in field order: magic, version, the field that
    // must be zero, and the count, where -1 writes the true one. A file of no bytes counts as
    // having the wrong magic, not as a damaged stream.
    const Case cases[] = {
        {"foreign magic", testing_support::package({{"content/a", {1}}}, {"ABCD", 1, 0, -1}),
         CZipContainer::kErrorMagic},
        {"newer version", testing_support::package({{"content/a", {1}}}, {"CRZP", 5, 0, -1}),
         CZipContainer::kErrorVersion},
        {"empty file", {}, CZipContainer::kErrorMagic},
    };
    for (const Case& c : cases) {
        const Recorder r = install(c.image);
        EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"})) << c.name;
        EXPECT_TRUE(r.failed) << c.name;
        EXPECT_EQ(manager->getResult(), c.result) << c.name;
        EXPECT_FALSE(installed("a")) << c.name;
    }

    // A missing file needs a manager set up by hand, since install() writes the package first.
    Recorder missing;
    CDeliveryManager unopened;
    unopened.setProgressListener(&missing);
    unopened.setTargetFolder(target());
    unopened.open(folder.pathWithSlash() + "missing.delivery");
    unopened.installContent();
    EXPECT_EQ(missing.ends, 1);
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(unopened.getResult(), CZipContainer::kErrorOpen);
}

// A header with a count of zero is a valid package. A missing configuration is no failure either;
// it only leaves isConfigLoaded() false.
TEST_F(DeliveryManagerTest, PackageWithoutEntriesEndsWithSuccess) {
    const Recorder r = install(testing_support::package({}));
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(manager->isConfigLoaded());
}

// Works on text alone: the test never creates "/t/". Accepted names lose the prefix, whatever its
// case, and backslashes come out as slashes.
TEST(DeliveryPaths, ConfinesNamesToTheTarget) {
    struct Case {
        const char* name;
        const char* destination; // null: not installed
    };
    // "contents/a.wav" shows that the prefix must end at a separator. A "." part is dropped, but
    // ".." is refused even in "content/a/..", which would not leave the target. Empty parts, as in
    // "content/a//b", and drive names are refused as well, and so is the bare prefix, which names
    // no file.
    const Case cases[] = {
        {"content/Drums/k01.wav", "/t/Drums/k01.wav"},
        {"CONTENT\\Drums\\k01.wav", "/t/Drums/k01.wav"},
        {"content/./a.wav", "/t/a.wav"},
        {"content/", nullptr},
        {"content", nullptr},
        {"contents/a.wav", nullptr},
        {"content/../a.wav", nullptr},
        {"content/a/../../b", nullptr},
        {"content/a/..", nullptr},
        {"content//etc/passwd", nullptr},
        {"content/a//b", nullptr},
        {"content/C:/x.wav", nullptr},
        {"config.xml", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = DeliveryPaths::contentDestination(c.name, "/t/");
        if (c.destination == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.name;
        } else {
            // An assertion, because the next line reads the value and must not do so on an empty
            // result.
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.destination) << c.name;
        }
    }
    // The accepted names start with "config" and end in ".xml", in any case; each refused name
    // breaks one end of that or the other.
    EXPECT_TRUE(DeliveryPaths::isConfigEntry("config.xml"));
    EXPECT_TRUE(DeliveryPaths::isConfigEntry("CONFIG_v2.Xml"));
    EXPECT_FALSE(DeliveryPaths::isConfigEntry("config.xml.bak"));
    EXPECT_FALSE(DeliveryPaths::isConfigEntry("myconfig.xml"));
    EXPECT_FALSE(DeliveryPaths::isConfigEntry("config.d/readme"));
}

} // namespace
