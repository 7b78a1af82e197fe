// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/process.h"

#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Checks which folders the lookups return under controlled environment variables, and how command
// lines are split and launched. The fixture gives each test a temporary folder of its own and
// names it in the home root variable, so that lookups land below it and not in the real home.
// Single tests then set or unset further variables with scoped objects. Members are built in
// declaration order, so temp must stay ahead of home, which takes its path. The process tests need
// no fixture.
class CoreFolders : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment home{Core::kHomeRootVariable, temp.path()};
};

TEST_F(CoreFolders, HomeRootReRootsEveryKind) {
    // An absolute value that must not show up in any result: it proves that the home root outranks
    // the variable, which a merely unset one could not.
    testing_support::ScopedEnvironment desktop("XDG_DESKTOP_DIR", "/should/not/be/used");
    struct Case {
        std::int32_t kind;
        const char* under;
    };
    // Kind 9 belongs to no folder, and its null suffix selects the other arm of the expectation
    // below. Kind 1 must give the temporary path followed by /.local/share.
    const Case cases[] = {{0, "/Desktop"}, {1, "/.local/share"}, {2, "/Documents"}, {3, "/.local/state"}, {9, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(Core::specialFolder(c.kind), c.under ? temp.path() + c.under : "") << c.kind;
    }
    EXPECT_EQ(Core::homeFolder(), temp.path());
    EXPECT_EQ(Core::configFolder(), temp.path() + "/.config");
}

TEST_F(CoreFolders, XdgVariablesAreHonouredWithoutAHomeRoot) {
    testing_support::ScopedEnvironment noRoot(Core::kHomeRootVariable, "");
    testing_support::ScopedEnvironment homeVar("HOME", temp.path());
    // With the config folder inside the test's own folder, a user-dirs.dirs list of the real
    // account cannot supply the Documents folder.
    testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", temp / ".config");
    // The trailing slash is there to be dropped: the expected folder below has none.
    testing_support::ScopedEnvironment desktop("XDG_DESKTOP_DIR", temp / "Schreibtisch/");
    // A relative value counts as no value, so kind 2 falls back to Documents below HOME.
    testing_support::ScopedEnvironment relative("XDG_DOCUMENTS_DIR", "relative/is/ignored");
    EXPECT_EQ(Core::specialFolder(0), temp / "Schreibtisch");
    EXPECT_EQ(Core::specialFolder(2), temp / "Documents");
}

// A relative home would put every user folder under whatever folder the host runs in.
TEST_F(CoreFolders, ARelativeHomeIsNotTaken) {
    // An absolute value in any of these three would let the checks pass without HOME being looked
    // at.
    testing_support::ScopedEnvironment noRoot(Core::kHomeRootVariable, std::nullopt);
    testing_support::ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
    testing_support::ScopedEnvironment noCache("XDG_CACHE_HOME", std::nullopt);
    // A tilde is expanded by the shell and not by the environment, so "~/home" is as relative as
    // the other two.
    for (const char* home : {"relative/home", ".", "~/home"}) {
        testing_support::ScopedEnvironment homeVar("HOME", home);
        SCOPED_TRACE(home);
        // An assertion, because the first character of an empty result would tell nothing. Only
        // the leading slash is checked, so the test does not depend on which folder stands in.
        ASSERT_FALSE(Core::homeFolder().empty());
        EXPECT_EQ(Core::homeFolder()[0], '/');
        EXPECT_EQ(Core::configFolder()[0], '/');
        EXPECT_EQ(Core::cacheFolder()[0], '/');
    }
}

// The refusal is said, once per process however often the folders are looked up: the lookups run
// in a process of their own, so that no earlier lookup of this one has said it already.
TEST(CoreFoldersRefusal, ARelativeHomeIsSaidOncePerProcess) {
    // In this style the child starts the test binary afresh and runs this test alone, instead of
    // carrying on from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto lookUpOften = [] {
        testing_support::ScopedEnvironment noRoot(Core::kHomeRootVariable, std::nullopt);
        testing_support::ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
        testing_support::ScopedEnvironment homeVar("HOME", "relative/home");
        // Nine lookups through three functions: a flag kept per function would let the line
        // through more than once.
        for (int i = 0; i < 3; ++i) {
            Core::homeFolder();
            Core::configFolder();
            Core::specialFolder(Core::kFolderDesktop);
        }
        // EXPECT_EXIT fails if its statement returns, so the lambda has to end the process itself.
        std::exit(0);
    };
    // The second search starts one character past the first hit. No hit at all fails as well as
    // two do.
    const auto saidOnce = [](const std::string& log) {
        const std::string line = "HOME \"relative/home\" is not an absolute path";
        const std::size_t first = log.find(line);
        return first != std::string::npos && log.find(line, first + 1) == std::string::npos;
    };
    EXPECT_EXIT(lookUpOften(), testing::ExitedWithCode(0), testing::Truly(saidOnce));
}

TEST_F(CoreFolders, CacheAndRuntimeFoldersFollowTheirVariablesUnlessReRooted) {
    // Both are set while the fixture's home root is in force, so neither may be used yet.
    testing_support::ScopedEnvironment cache("XDG_CACHE_HOME", temp / "cache/");
    testing_support::ScopedEnvironment runtime("XDG_RUNTIME_DIR", temp / "run/");
    EXPECT_EQ(Core::cacheFolder(), temp.path() + "/.cache");
    EXPECT_EQ(Core::runtimeFolder(), "") << "the home root stands in for every variable";
    {
        // Without the root the variables count again, and their trailing slashes are trimmed.
        testing_support::ScopedEnvironment noRoot(Core::kHomeRootVariable, std::nullopt);
        EXPECT_EQ(Core::cacheFolder(), temp / "cache");
        EXPECT_EQ(Core::runtimeFolder(), temp / "run");
        // Set only after the absolute value has been checked, since it replaces it. The runtime
        // folder has no fallback, neither for a relative value nor for a missing one.
        testing_support::ScopedEnvironment relative("XDG_RUNTIME_DIR", "run");
        EXPECT_EQ(Core::runtimeFolder(), "");
        testing_support::ScopedEnvironment unset("XDG_RUNTIME_DIR", std::nullopt);
        EXPECT_EQ(Core::runtimeFolder(), "");
    }
}

TEST_F(CoreFolders, DesktopComesFromTheUserDirsList) {
    ASSERT_TRUE(Core::createDirectories((temp / ".config/").c_str()));
    // $HOME in the list has to expand to the home root, as this test leaves the HOME variable
    // alone. The second entry is absolute and loses its trailing slash.
    const std::string list = "# written by the desktop\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                             "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
    ASSERT_TRUE(writeWholeFile((temp / ".config/user-dirs.dirs").c_str(), list.data(), std::int64_t(list.size())));
    EXPECT_EQ(Core::specialFolder(0), temp / "Schreibtisch");
    EXPECT_EQ(Core::specialFolder(2), "/srv/docs");
    // The list has no entry for this kind, so it keeps its default.
    EXPECT_EQ(Core::specialFolder(1), temp / ".local/share");
}

TEST_F(CoreFolders, TwoSpecialFolderFormsDifferForUnknownKinds) {
    char out[512];
    EXPECT_STREQ(Core::getSpecialFolderPath(out, 9, "x.txt"), "x.txt");
    getSpecialFolderPath(out, 9, "x.txt");
    EXPECT_STREQ(out, "");
    // With no buffer given, the text still arrives through the return value and is copied at once.
    EXPECT_EQ(std::string(Core::getSpecialFolderPath(nullptr, 1, "Dunmarrow/JTV Corvane")),
              temp.path() + "/.local/share/Dunmarrow/JTV Corvane");
    getSpecialFolderPath(out, 0, "Corvane_support.txt");
    EXPECT_EQ(std::string(out), temp.path() + "/Desktop/Corvane_support.txt");
    // A null name gives the folder with its closing slash, ready for a name to be added.
    EXPECT_EQ(std::string(Core::getSpecialFolderPath(out, 3, nullptr)), temp.path() + "/.local/state/");
}

TEST_F(CoreFolders, TemporaryFolderFollowsAnAbsoluteTmpdirOnly) {
    struct Case {
        const char* tmpdir;
        std::string expected;
    };
    // The last row guards the trimming: "/var/tmp/" loses its slash, but "/" must not be trimmed
    // away to nothing.
    const Case cases[] = {{"", "/tmp"}, {"relative/tmp", "/tmp"}, {"/var/tmp/", "/var/tmp"}, {"/", "/"}};
    for (const auto& c : cases) {
        testing_support::ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(Core::temporaryFolder(), c.expected) << c.tmpdir;
    }
    // Unlike the XDG variables, TMPDIR is followed even though the home root is set.
    testing_support::ScopedEnvironment tmpdir("TMPDIR", temp.path());
    EXPECT_EQ(Core::temporaryFolder(), temp.path());
}

TEST_F(CoreFolders, ModulePathNamesAnExistingFile) {
    char out[4096];
    getModulePath(out);
    EXPECT_EQ(out[0], '/');
    EXPECT_TRUE(Core::fileExists(out));
}

TEST(CoreProcess, SplitsCommandLinesWithoutAShell) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(Core::splitCommandLine("explorer \"/home/u/My Kits\""), (Args{"explorer", "/home/u/My Kits"}));
    // Runs of blanks and tabs part the arguments, an empty pair of quotes still makes an argument,
    // and the semicolon is plain text.
    EXPECT_EQ(Core::splitCommandLine("  a  b\t\"\" c;rm"), (Args{"a", "b", "", "c;rm"}));
    EXPECT_TRUE(Core::splitCommandLine("").empty());
}

TEST(CoreProcess, LaunchesAProgramWithItsArguments) {
    testing_support::TempFolder temp;
    // If the line were split at the blank or read by a shell, touch would make other files and
    // this one would not appear.
    const std::string marker = temp / "made by; touch";
    ASSERT_TRUE(launchProcess(("touch \"" + marker + "\"").c_str()));
    // A successful launch does not mean that touch has finished, so the file is waited for.
    EXPECT_TRUE(testing_support::waitUntil([&] { return Core::fileExists(marker.c_str()); }))
        << "the quoted argument reached the program whole";
    EXPECT_FALSE(launchProcess("corvane-no-such-program-here"));
    EXPECT_FALSE(launchProcess(""));
    EXPECT_FALSE(launchProcess(nullptr));
}

} // namespace
