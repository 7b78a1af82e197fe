// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks how paths are split, converted, normalised and made relative to a base. Several tests
// walk a table and print the input, so that a failing row can be told from the rest. The splitting
// table runs through the functions that return a string, fill a buffer or use storage of their
// own, and all must agree. That last kind of storage has to be separate for each thread, which the
// thread test checks.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* baseName;
    const char* extension;
};

// The folder keeps its closing separator, and a drive colon ends a folder too. The extension
// starts at the last dot behind the folder, so "C:/dir.old/name" has none and ".hidden" is nothing
// else. In "a/b.c:stream" the colon follows the dot and stays in the extension.
constexpr SplitCase kSplitCases[] = {
    {"C:/dir/name.tar.gz", "C:/dir/", "name.tar", ".gz"},
    {"C:/dir.old/name", "C:/dir.old/", "name", ""},
    {".hidden", "", "", ".hidden"},
    {"name", "", "name", ""},
    {"C:name.ext", "C:", "name", ".ext"},
    {"C:\\Samples\\Kick 01.WAV", "C:\\Samples\\", "Kick 01", ".WAV"},
    {"/home/u/kits/snare.aif", "/home/u/kits/", "snare", ".aif"},
    {"dir/", "dir/", "", ""},
    {"a/b.c:stream", "a/", "b", ".c:stream"},
    {"", "", "", ""},
};

TEST(CorePaths, SplitsIntoFolderBaseNameAndExtension) {
    for (const auto& c : kSplitCases) {
        EXPECT_EQ(Core::pathFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(Core::pathBaseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(Core::pathExtension(c.path), c.extension) << c.path;

        char out[64];
        EXPECT_STREQ(Core::copyPathFolder(c.path, out), c.folder) << c.path;
        EXPECT_STREQ(Core::copyFileBaseName(c.path, out), c.baseName) << c.path;
        EXPECT_STREQ(Core::copyFileExtension(c.path, out), c.extension) << c.path;
        EXPECT_STREQ(Core::copyPathFolder(c.path), c.folder) << c.path;
        EXPECT_STREQ(getFileFolder(c.path), c.folder) << c.path;
        EXPECT_STREQ(getFileBaseName(c.path), c.baseName) << c.path;
        EXPECT_STREQ(getFileExtension(c.path), c.extension) << c.path;
    }
}

TEST(CorePaths, GivenBuffersAreCutNotOverrun) {
    char out[8];
    std::memset(out, '#', sizeof out);
    // The size counts the terminator: 5 leaves room for "aver" and the zero at index 4, so index 5
    // must stay untouched.
    Core::copyFileBaseName("/x/averylongname.wav", out, 5);
    EXPECT_STREQ(out, "aver");
    EXPECT_EQ(out[5], '#');
}

TEST(CorePaths, StaticResultsAreNotSharedBetweenThreads) {
    // Each thread splits its own paths many times; with one shared buffer the results mix.
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector never grows meanwhile, so no lock is
    // needed.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The number t is captured by value, because the loop goes on changing its own while the
        // threads run.
        threads.emplace_back([t, &wrong] {
            const std::string path = "/kit" + std::to_string(t) + "/pad" + std::to_string(t) + ".wav";
            const std::string folder = "/kit" + std::to_string(t) + "/";
            for (int i = 0; i < 20000; ++i) {
                const char* result = getFileFolder(path.c_str());
                if (folder != result) {
                    ++wrong[t];
                }
            }
        });
    }
    // The counters may be read only after every thread has been joined.
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(wrong[t], 0) << t;
    }
}

TEST(CorePaths, ConvertSlashes) {
    char out[32];
    // Mode 2 gives forward slashes and mode 1 backslashes.
    EXPECT_STREQ(Core::convertSlashes(2, "a\\b/c\\", out), "a/b/c/");
    EXPECT_STREQ(Core::convertSlashes(1, "a\\b/c", out), "a\\b\\c");
    EXPECT_EQ(Core::convertSlashes(2, nullptr, out), nullptr);
    char inPlace[] = "C:\\x\\y";
    // Source and target may be the same buffer, as the conversion swaps characters and keeps the
    // length.
    EXPECT_STREQ(Core::convertSlashes(2, inPlace, inPlace, sizeof inPlace), "C:/x/y");
}

TEST(CorePaths, NormalizePathTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a\\b//c/../d", "a\\b\\d\\"}, {"", ""},
        {"C:/x", "C:\\x\\"},           {"/a/b/../../c", "\\a\\c\\"},
        {"a/../b", "a\\b\\"},          {"/../x", "\\..\\x\\"},
        {"dir///", "dir\\"},
    };
    for (const auto& c : cases) {
        // normalizePath changes its argument in place, so each row works on a copy.
        std::string path = c.in;
        Core::normalizePath(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

TEST(CorePaths, FormatPathKeepsWithinTheOldLength) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "C://x/");
    Core::formatPath(buffer);
    EXPECT_STREQ(buffer, "C:\\x\\");

    // No closing backslash is added here, unlike in normalizePath: the function is given no size
    // and must not make the text longer.
    std::strcpy(buffer, "C:/x");
    Core::formatPath(buffer);
    EXPECT_STREQ(buffer, "C:\\x");
}

TEST(CorePaths, AppendSlash) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Either kind of slash at the end counts as present, so "a\" does not get a second one.
    for (const Case& c : {Case{"", "/"}, Case{"a\\", "a\\"}, Case{"a/", "a/"}, Case{"a", "a/"}}) {
        std::string s = c.in;
        Core::appendSlash(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(CorePaths, RelativePathMatchesTheBaseOnlyAtASeparator) {
    struct Case {
        const char* base;
        const char* path;
        const char* result;
    };
    // Slash and backslash match each other, and the rest comes back in the path's own spelling,
    // from right behind the base. "C:/lib" therefore leaves a leading separator and "C:/lib/" does
    // not. "C:/library" only shares its first letters with the base and is returned whole.
    const Case cases[] = {
        {"C:\\lib", "C:/lib/x/y.wav", "/x/y.wav"},
        {"C:/lib/", "C:\\lib\\x\\y.wav", "x\\y.wav"},
        {"C:/lib", "C:/library/x.wav", "C:/library/x.wav"},
        {"/lib", "/other/lib/x.wav", "/other/lib/x.wav"},
        {"C:/lib", "C:/lib", ""},
        {"", "a/b", "a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Core::relativePath(c.base, c.path), c.result) << c.base << " " << c.path;
    }
    const char* path = "a/b";
    // Comparing char pointers with EXPECT_EQ compares addresses: a null base must hand back the
    // very pointer passed in.
    EXPECT_EQ(Core::relativePath(nullptr, path), path);
    EXPECT_EQ(Core::relativePath("a", nullptr), nullptr);
}

} // namespace
