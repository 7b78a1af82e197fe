// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"

#include "tests/support/file_open_count.h"
#include "tests/support/foreign_file_lock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

// Checks a registry kept in text files, with one root for the user and one for the machine. The
// fixture moves both roots and the home folder into a temporary folder, so real settings stay out
// of the tests. A read takes the user's value first, then the machine's, then the default, and may
// store what it found for the user; writes go to the user's file. The helpers userValue and
// machine reach the stores directly, so that a test can see or prepare them without those side
// effects. The later tests share the user's file with other processes.
class Registry : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment home{Core::kHomeRootVariable, temp / "home"};
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);

    std::string userValue(const char* name) {
        // A read that finds nothing leaves this text in place, which tells a missing value from an
        // empty one.
        std::string value = "<absent>";
        Core::registryStore(HKEY_CURRENT_USER).read(key, name, value);
        return value;
    }
    Core::CRegistryStore machine() { return Core::registryStore(HKEY_LOCAL_MACHINE); }
    std::string userFile() const { return temp / "user/corvane.reg"; }
    std::string userFileText() const { return testing_support::readText(userFile()); }
};

TEST_F(Registry, KeyPath) {
    char out[32];
    EXPECT_STREQ(registryKeyPath(out, "A", "B"), "Software\\A\\B\\");
    EXPECT_EQ(key, "Software\\DUNMARROW\\JTV Corvane\\");
    // Six bytes hold five characters and the terminator, so the path is cut and not written past
    // the end.
    char small[6];
    EXPECT_STREQ(registryKeyPath(small, "A", "B"), "Softw");
}

TEST_F(Registry, RootsFollowTheEnvironment) {
    EXPECT_EQ(Core::registryRootFolder(HKEY_CURRENT_USER), temp / "user");
    EXPECT_EQ(Core::registryRootFolder(HKEY_LOCAL_MACHINE), temp / "machine");
    testing_support::ScopedEnvironment noUserRoot(kRegistryUserRootVariable, "");
    // The fallback lies below the config folder, which the fixture's home root keeps inside the
    // temporary folder.
    EXPECT_EQ(Core::registryRootFolder(HKEY_CURRENT_USER), temp / "home/.config/corvane/registry");
}

TEST_F(Registry, AMissingValueTakesAndStoresTheDefault) {
    char out[64];
    // The result says whether a stored value was found, not whether the buffer was filled: here it
    // is false, yet the default is delivered and stored.
    EXPECT_FALSE(readRegistryString(key.c_str(), "FrameRate", out, "80"));
    EXPECT_STREQ(out, "80");
    EXPECT_EQ(userValue("FrameRate"), "80");
    // Another default is passed on purpose: getting 80 again shows that the value came from the
    // store.
    EXPECT_TRUE(readRegistryString(key.c_str(), "FrameRate", out, "25"));
    EXPECT_STREQ(out, "80");
}

TEST_F(Registry, AMachineValueIsCopiedToTheUserOnce) {
    ASSERT_TRUE(machine().write(key, "ContentLocation", "/opt/kits"));
    std::string out;
    EXPECT_TRUE(readRegistryString(key.c_str(), "ContentLocation", out, "default"));
    EXPECT_EQ(out, "/opt/kits");
    EXPECT_EQ(userValue("ContentLocation"), "/opt/kits");
    // Changing the machine's value afterwards is what tells the user's copy from a fresh look at
    // the machine's store.
    ASSERT_TRUE(machine().write(key, "ContentLocation", "/srv/other"));
    EXPECT_TRUE(readUserRegistryString(key.c_str(), "ContentLocation", out, "default"));
    EXPECT_EQ(out, "/opt/kits") << "the user's copy wins from now on";
}

TEST_F(Registry, AnEmptyMachineValueIsFoundButNotCopied) {
    ASSERT_TRUE(machine().write(key, "StartupPreset", ""));
    char out[16];
    EXPECT_TRUE(readRegistryString(key.c_str(), "StartupPreset", out, "x"));
    EXPECT_STREQ(out, "");
    EXPECT_EQ(userValue("StartupPreset"), "<absent>");
}

TEST_F(Registry, NullDefaultWritesNothing) {
    // The old content shows that the buffer is cleared even when there is neither a value nor a
    // default.
    char out[16] = "junk";
    EXPECT_FALSE(readRegistryString(key.c_str(), "GuiScale", out, nullptr));
    EXPECT_STREQ(out, "");
    // A read with nothing to store must not create the user's file either.
    EXPECT_FALSE(Core::fileExists(Core::registryStore(HKEY_CURRENT_USER).filePath().c_str()));
    EXPECT_FALSE(Core::fileExists((temp / "machine").c_str())) << "the machine hive is never written";
}

TEST_F(Registry, EmptyAndOverLongTextsAreRefused) {
    ASSERT_TRUE(writeRegistryString(key.c_str(), "AntiAlias", "TRUE"));
    EXPECT_FALSE(writeRegistryString(key.c_str(), "AntiAlias", ""));
    EXPECT_FALSE(writeUserRegistryString(key.c_str(), "AntiAlias", nullptr));
    // The longest text accepted is 2047 characters; one more is refused, not cut.
    EXPECT_FALSE(writeRegistryString(key.c_str(), "AntiAlias", std::string(2048, 'x').c_str()));
    EXPECT_TRUE(writeRegistryString(key.c_str(), "Long", std::string(2047, 'x').c_str()));
    EXPECT_FALSE(writeRegistryString(std::string(1024, 'k').c_str(), "AntiAlias", "FALSE"));
    // None of the refused writes may have removed or changed the value stored first.
    EXPECT_EQ(userValue("AntiAlias"), "TRUE");
}

TEST_F(Registry, ValuesReadBackExactly) {
    // Tab, line break and percent sign have a meaning in the file and must be escaped to come
    // back. The non-ASCII bytes and the single blank would show any recoding or trimming.
    const char* texts[] = {"TRUE", "18446744073709551615",
                           // Split so that the escape ends before the "c".
                           ("/home/u/K\xC3\xBC"
                            "che %s\tx\ny\r100%"),
                           " "};
    for (const char* text : texts) {
        ASSERT_TRUE(writeRegistryString(key.c_str(), "LastPath", text)) << text;
        std::string out;
        EXPECT_TRUE(readRegistryString(key.c_str(), "LastPath", out, nullptr));
        EXPECT_EQ(out, text);
    }
}

TEST_F(Registry, KeyPathsAndNamesIgnoreCaseAndTrailingSeparators) {
    // Written in mixed case with a closing backslash, then read in lower case without one: both
    // spellings must lead to the same entry.
    ASSERT_TRUE(writeRegistryString("Software\\DUNMARROW\\JTV Corvane\\", "PreviewLength", "4"));
    char out[8];
    EXPECT_TRUE(readRegistryString("software\\dunmarrow\\jtv corvane", "previewlength", out, nullptr));
    EXPECT_STREQ(out, "4");
    EXPECT_FALSE(readRegistryString("Software\\DUNMARROW\\Other\\", "PreviewLength", out, nullptr));
}

TEST_F(Registry, ALongValueIsNeverOverwrittenByTheDefault) {
    const std::string path(300, 'p');
    ASSERT_TRUE(writeRegistryString(key.c_str(), "ImpulseFolder", path.c_str()));
    char out[260];
    // 300 characters do not fit into 260 bytes, so the caller gets the default. Storing that
    // default as for a missing value would destroy the user's longer path.
    EXPECT_FALSE(readRegistryString(key.c_str(), "ImpulseFolder", out, "/default"));
    EXPECT_STREQ(out, "/default");
    EXPECT_EQ(userValue("ImpulseFolder"), path);
    // The std::string form has no buffer to outgrow and delivers all 300 characters.
    std::string whole;
    EXPECT_TRUE(readRegistryString(key.c_str(), "ImpulseFolder", whole, "/default"));
    EXPECT_EQ(whole, path);

    // The same length in the machine's store: a default stored for the user would be found first
    // on every later read.
    ASSERT_TRUE(machine().write(key, "MachineLong", path));
    EXPECT_FALSE(readRegistryString(key.c_str(), "MachineLong", out, "/default"));
    EXPECT_EQ(userValue("MachineLong"), "<absent>") << "the default must not hide the machine value";
}

TEST_F(Registry, ReadsAHandBuiltHiveFile) {
    // An ofstream does not create missing folders, so this has to come first.
    Core::createDirectories((temp / "user/").c_str());
    // Tabs part key path, name, type and text, and %09, %0A and %25 stand for tab, line break and
    // percent sign. The line without tabs, the type other than sz and the bad escape %zz are
    // passed over, and reading goes on behind them. The last line counts although no line break
    // ends it.
    std::ofstream(temp / "user/corvane.reg", std::ios::binary)
        << "CorvaneRegistry 1\n"
           "Software\\DUNMARROW\\JTV Corvane\tGuiScale\tsz\t150\n"
           "Software\\DUNMARROW\\JTV Corvane\\\tNote\tsz\ta%09b%0Ac%25d\n"
           "a broken line\n"
           "Software\\DUNMARROW\\JTV Corvane\tBlob\tbin\tffff\n"
           "Software\\DUNMARROW\\JTV Corvane\tBad\tsz\t%zz\n"
           "Software\\DUNMARROW\\RegisteredPlugins\tSibling\tsz\t/opt/sib.so";
    std::string out;
    EXPECT_TRUE(readRegistryString(key.c_str(), "GuiScale", out, nullptr));
    EXPECT_EQ(out, "150");
    EXPECT_TRUE(readRegistryString(key.c_str(), "Note", out, nullptr));
    EXPECT_EQ(out, "a\tb\nc%d");
    EXPECT_FALSE(readRegistryString(key.c_str(), "Blob", out, nullptr));
    EXPECT_FALSE(readRegistryString(key.c_str(), "Bad", out, nullptr));
    EXPECT_TRUE(
        readRegistryString(registryKeyPath(kRegistryVendor, kRegistryPluginsKey).c_str(), "Sibling", out, nullptr));
    EXPECT_EQ(out, "/opt/sib.so");
}

TEST_F(Registry, WrittenFileHasTheStatedLayout) {
    ASSERT_TRUE(writeRegistryString(key.c_str(), "Zoom", "1\t2"));
    std::ifstream in(temp / "user/corvane.reg", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // An escape takes exactly two hex digits, so "1%092" is 1, a tab and 2. The key path is stored
    // without its closing backslash.
    EXPECT_EQ(text, "CorvaneRegistry 1\nSoftware\\DUNMARROW\\JTV Corvane\tZoom\tsz\t1%092\n");
    const auto values = Core::CRegistryStore::parse(text);
    ASSERT_EQ(values.size(), 1u);
    // Parsing and writing again must give the same bytes, or a file would change without a change
    // of its values.
    EXPECT_EQ(Core::CRegistryStore::serialise(values), text);
    // The row itself is well formed; it is the wrong first line that makes the whole text count
    // for nothing.
    EXPECT_TRUE(Core::CRegistryStore::parse("NotARegistry\nSoftware\tA\tsz\tB\n").empty());
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWriters = 3;
    constexpr int kValues = 25;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        // Each child inherits the fixture's environment and key, so all of them write to the same
        // file.
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            bool ok = true;
            for (int i = 0; i < kValues; ++i) {
                const std::string name = "W" + std::to_string(w) + "V" + std::to_string(i);
                // The write stands to the left of the && so that it still runs after an earlier
                // one has failed.
                ok = writeRegistryString(key.c_str(), name.c_str(), std::to_string(i).c_str()) && ok;
            }
            // Leaves without running destructors or returning to the test runner; otherwise the
            // child would take down the fixture and go on with the remaining tests.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A failed check inside a child would not reach this process, so the exit status carries
        // the outcome.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValues; ++i) {
            EXPECT_EQ(userValue(("W" + std::to_string(w) + "V" + std::to_string(i)).c_str()), std::to_string(i));
        }
    }
    // Three writers with 25 names each must leave 75 entries. A writer that saved an outdated copy
    // of the file would drop values of the others.
    EXPECT_EQ(Core::registryStore(HKEY_CURRENT_USER).values().size(), std::size_t(kWriters * kValues));
}

// Every preference read of an instance goes through here: a big hive is read and parsed once, and
// again only when another process has changed the file.
TEST_F(Registry, ABigHiveIsReadOnceUntilItsFileChanges) {
    constexpr int kValues = 20000;
    Core::createDirectories((temp / "user/").c_str());
    {
        std::ofstream out(userFile(), std::ios::binary);
        out << "CorvaneRegistry 1\n";
        for (int i = 0; i < kValues; ++i)
            out << "Software\\Other\\Key" << i % 97 << "\tValue" << i << "\tsz\t" << i << "\n";
        // A later line of the same value wins, whatever the case of its names.
        out << "SOFTWARE\\other\\key5\tVALUE5\tsz\tlast\n";
    }
    // Counting starts once the file is complete, so the open that wrote it is not included.
    testing_support::CFileOpenCount opens(userFile());
    // Steps of 40 give 500 lookups spread over the file and stay clear of Value5, which the extra
    // line overrides.
    for (int i = 0; i < kValues; i += 40) {
        const std::string keyPath = "Software\\Other\\Key" + std::to_string(i % 97) + "\\";
        std::string out;
        ASSERT_TRUE(readRegistryString(keyPath.c_str(), ("Value" + std::to_string(i)).c_str(), out, nullptr)) << i;
        EXPECT_EQ(out, std::to_string(i));
    }
    std::string out;
    EXPECT_TRUE(readRegistryString("Software\\Other\\Key5", "Value5", out, nullptr));
    EXPECT_EQ(out, "last");
    // 501 lookups have been made by now, all answered from a single reading of the file.
    EXPECT_EQ(opens.opens(), 1);

    // Another process changes a value: the next read sees it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(writeRegistryString("Software\\Other\\Key5", "Value5", "changed") ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child changed only its own memory and the file. This process still holds the old parsed
    // values and can learn of the change from the file alone.
    EXPECT_TRUE(readRegistryString("Software\\Other\\Key5", "Value5", out, nullptr));
    EXPECT_EQ(out, "changed");
    // The extra line and the child's write both replaced an existing entry, so the number of
    // values has not grown.
    EXPECT_EQ(Core::registryStore(HKEY_CURRENT_USER).values().size(), std::size_t(kValues));
}

// Another program holding the hive's lock for good (a stopped debugger, a hung host) must not
// stop ours: a write tries for a moment, then gives up and says so; a value stored already needs
// no write at all.
TEST_F(Registry, AWriteGivesUpWhileAnotherHolderKeepsTheLock) {
    ASSERT_TRUE(writeRegistryString(key.c_str(), "Zoom", "100"));
    // The exact bytes are kept for comparison after each attempt below.
    const std::string before = userFileText();
    // The field written is the result expected from the call, and saysSo tells whether the error
    // output must name the value.
    struct Case {
        const char* what;
        const char* name;
        const char* value;
        bool written;
        bool saysSo;
    };
    const Case cases[] = {
        {"a value stored already", "Zoom", "100", true, false},
        {"a changed value", "Zoom", "150", false, true},
        {"a new value", "GuiScale", "2", false, true},
        {"another new value right after", "PreviewLength", "4", false, true},
    };
    // The lock belongs to a file of its own next to the hive, so the hive can still be read while
    // the lock is held.
    testing_support::CForeignFileLock held(userFile() + ".lock");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        auto write = held.callWhileHeld([&] { return writeRegistryString(key.c_str(), c.name, c.value); });
        // The capture ends before the assertion below, which may leave the test and would
        // otherwise keep the error output redirected.
        const std::string said = testing::internal::GetCapturedStderr();
        // This has to stop the test: asking for the result of a call that has not returned could
        // block.
        ASSERT_TRUE(write.returned) << "the write waits for the lock without end";
        EXPECT_EQ(write.result.get(), c.written);
        EXPECT_EQ(said.find(c.name) != std::string::npos, c.saysSo) << said;
        // A write that gave up must not leave a partial or changed file behind.
        EXPECT_EQ(userFileText(), before);
    }
    // The write refused in the third row now succeeds, so giving up must not block later writes.
    // Zoom is still 100, which shows that the refused 150 was not kept in memory and saved along
    // with it.
    held.release();
    EXPECT_TRUE(writeRegistryString(key.c_str(), "GuiScale", "2"));
    EXPECT_EQ(userValue("GuiScale"), "2");
    EXPECT_EQ(userValue("Zoom"), "100");
}

} // namespace
