// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/files.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests the file helpers against a real file system, with a fresh temporary folder for each test.
// Results are checked through independent means, such as plain streams, stat and a folder listing,
// so that a helper is not judged only by its counterpart. Conditions that would disturb the test
// process, such as a file-size limit or a read that may never end, are set up in a forked child
// that reports through its exit status. The later tests turn to private files and folders, where
// owner, mode and links decide whether a path is accepted.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is closed at the end of the statement, so the text is in the file when this
// returns.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lists names with hidden ones included and folders marked by a leading '/'. As a set it does not
// depend on the order of the file system, and comparing it whole reveals leftover temporaries.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    Core::CDirectoryIterator it;
    it.open(folder.c_str(), false, Core::kIncludeHidden);
    char name[Core::kDirectoryEntrySize];
    while (it.next(name)) {
        names.insert(name);
    }
    return names;
}

class CoreFiles : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
};

TEST_F(CoreFiles, WholeFileRoundTrip) {
    const std::string path = temp / "state.bin";
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The line-end pair shows that no text conversion takes place.
    const std::string bytes("\0\x01\xFFkit\r\n", 8);
    ASSERT_TRUE(writeWholeFile(path.c_str(), bytes.data(), std::int64_t(bytes.size())));
    char* data = nullptr;
    std::int32_t size = -1;
    ASSERT_TRUE(readWholeFile(path.c_str(), &data, &size));
    EXPECT_EQ(std::string(data, std::size_t(size)), bytes);
    // The buffer from readWholeFile belongs to the caller and is freed with delete[].
    delete[] data;
    EXPECT_EQ(Core::getFileSize(path.c_str()), 8);
    EXPECT_EQ(entriesOf(temp.path()), (std::set<std::string>{"/.", "/..", "state.bin"})) << "no temporary left";
}

TEST_F(CoreFiles, CoreReadAndWriteResults) {
    const std::string path = temp / "a.txt";
    EXPECT_EQ(Core::writeFile(path.c_str(), "hello", 5), Core::kFileOk);
    // Zeroed, so the five bytes read are followed by a terminator and can be compared as a string.
    char buffer[16] = {};
    EXPECT_EQ(Core::readFile(path.c_str(), buffer, 16), Core::kFileOk) << "a short file is not reported";
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(Core::readFile(path.c_str(), nullptr, 16), Core::kFileNoBuffer);
    EXPECT_EQ(Core::readFile((temp / "missing").c_str(), buffer, 16), Core::kFileCannotOpen);
    EXPECT_EQ(Core::writeFile((temp / "no/such/folder.txt").c_str(), "x", 1), Core::kFileCannotOpen);
    char* data = nullptr;
    std::int32_t size = 0;
    EXPECT_FALSE(readWholeFile((temp / "missing").c_str(), &data, &size));
    // A failed read leaves the pointer null, so there is nothing to free.
    EXPECT_EQ(data, nullptr);
}

TEST_F(CoreFiles, AcceptsBackslashesInPaths) {
    const std::string folder = temp.path();
    const std::string path = folder + "\\sub\\x.bin";
    ASSERT_TRUE(Core::createDirectories((folder + "\\sub\\").c_str()));
    ASSERT_EQ(Core::writeFile(path.c_str(), "ab", 2), Core::kFileOk);
    // Read back through a plain stream with forward slashes. On Linux a backslash is an ordinary
    // character in a name, so this proves that a real subfolder was made.
    EXPECT_EQ(contents(temp / "sub/x.bin"), "ab");
    EXPECT_TRUE(Core::fileExists(path.c_str()));
    EXPECT_TRUE(fileExists(path.c_str()));
}

TEST_F(CoreFiles, AFailedWriteLeavesTheOldFileWhole) {
    // The file-size limit makes writes fail as a full disk would.
    const std::string path = temp / "bank.bin";
    put(path, "old contents");
    // Limits and signal handling belong to a process; in a child they end with it and leave the
    // other tests alone.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
        // call returns an error instead, which is the case under test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Sixteen times the limit of 4096 bytes, so neither write can finish.
        const std::string big(65536, 'x');
        const bool wrote = writeWholeFile(path.c_str(), big.data(), std::int64_t(big.size()));
        const bool coreWrote = Core::writeFile(path.c_str(), big.data(), std::uint32_t(big.size())) == Core::kFileOk;
        // Leaves at once, without running destructors, so the child does not take down the
        // temporary folder that the parent still checks. The status is 1 if either write claimed
        // success.
        _exit(wrote || coreWrote ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write that could not finish was reported as done";
    EXPECT_EQ(contents(path), "old contents");
    // The failed writes must not leave a partly written temporary beside the old file.
    EXPECT_EQ(entriesOf(temp.path()), (std::set<std::string>{"/.", "/..", "bank.bin"}));
}

TEST_F(CoreFiles, ReplacingAFileKeepsItsPermissions) {
    const std::string path = temp / "p.txt";
    put(path, "x");
    // A new file under the usual umask of 022 would get 0640 only by chance, as the common result
    // is 0644; the mode therefore has to come from the file being replaced.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeWholeFile(path.c_str(), "yy", 2));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Writing to a link must change what it points at. Relative link text counts from the link's own
// folder, not from the working folder, and the target need not exist yet.
TEST_F(CoreFiles, AWriteThroughALinkKeepsTheLinkWhereverItPoints) {
    mkdir((temp / "real").c_str(), 0700);
    put(temp / "real/there.txt", "x");
    struct Case {
        const char* what;
        std::string linkText; // what the link says, relative to its folder or whole
        std::string lands;    // where the bytes must appear
    };
    const Case cases[] = {
        {"a link to a file", "real/there.txt", temp / "real/there.txt"},
        {"a link to nothing yet", "real/new.txt", temp / "real/new.txt"},
        {"a whole path to nothing yet", temp / "real/whole.txt", temp / "real/whole.txt"},
    };
    for (const Case& c : cases) {
        const std::string link = temp / "link.txt";
        // Removes the link and not its target. On the first round there is nothing to remove, and
        // the result is ignored.
        std::remove(link.c_str());
        ASSERT_EQ(symlink(c.linkText.c_str(), link.c_str()), 0) << c.what;
        ASSERT_TRUE(writeWholeFile(link.c_str(), "yy", 2)) << c.what;
        struct stat info {};
        // lstat describes the link itself, where stat would follow it and could not tell whether
        // it had been replaced.
        ASSERT_EQ(lstat(link.c_str(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": the link was replaced";
        EXPECT_EQ(contents(c.lands), "yy") << c.what;
    }
}

TEST_F(CoreFiles, MeasureFileIsSixtyFourBitAndKeepsThePosition) {
    const std::string path = temp / "sparse.bin";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Seeking past the end and writing one byte gives a file of 5 GiB + 1 that takes up hardly
        // any disk space. A 32-bit size would wrap to 1 GiB + 1.
        ASSERT_EQ(fseeko(f, off_t(5) << 30, SEEK_SET), 0); // 5 GiB, sparse
        std::fputc('x', f);
        std::fclose(f);
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(measureFile(f), (std::int64_t(5) << 30) + 1);
    fseeko(f, 10, SEEK_SET);
    // The measure runs from the current position to the end, so at position 10 it is 10 bytes
    // less, and the position is still 10 afterwards.
    EXPECT_EQ(measureFile(f), (std::int64_t(5) << 30) + 1 - 10);
    EXPECT_EQ(ftello(f), 10);
    std::fclose(f);
    EXPECT_EQ(Core::getFileSize(path.c_str()), (std::int64_t(5) << 30) + 1);
    char* data = nullptr;
    std::int32_t size = 0;
    EXPECT_FALSE(readWholeFile(path.c_str(), &data, &size)) << "too large for a 32-bit size";
}

// Makes a file of exactly size bytes by writing only the last one, so size must be at least 1. It
// returns void because the ASSERT macros need that; a failure leaves this helper, not the test
// that called it.
void makeSparse(const std::string& path, off_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, size - 1, SEEK_SET), 0);
    std::fputc('x', f);
    std::fclose(f);
}

TEST_F(CoreFiles, ReadsOnlyRegularFilesWithinTheirBound) {
    put(temp / "kit.bin", "12345678");
    makeSparse(temp / "huge.bin", off_t(5) << 30);
    makeSparse(temp / "two-gib.bin", off_t(1) << 31);
    makeSparse(temp / "past-two-gib.bin", (off_t(1) << 31) + 1);
    ASSERT_EQ(mkdir((temp / "folder").c_str(), 0700), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // refusal has to come without such a wait.
    ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0600), 0);
    // A link that names itself, which the system gives up on with ELOOP.
    ASSERT_EQ(symlink("loop.wav", (temp / "loop.wav").c_str()), 0);
    struct Case {
        std::string path;
        // The bound is inclusive: the 8-byte kit.bin passes with 8 and is refused with 7.
        std::uint64_t maxBytes;
        Core::FileRefusal refusal;
        const char* message; // part of what the person is told
    };
    const Case cases[] = {
        {temp / "kit.bin", 8, Core::FileRefusal::kNone, ""},
        {temp / "kit.bin", 7, Core::FileRefusal::kTooLarge, "is 8 bytes, more than the 7 bytes it can be at most"},
        {temp / "huge.bin", 64u << 20, Core::FileRefusal::kTooLarge, "is 5 GiB, more than the 64 MiB"},
        {temp / "huge.bin", 2ull << 30, Core::FileRefusal::kTooLarge, "is 5 GiB, more than the 2 GiB it can be"},
        // Sizes that round alike are told by their exact counts.
        {temp / "past-two-gib.bin", 2ull << 30, Core::FileRefusal::kTooLarge,
         "is 2147483649 bytes, more than the 2147483648 bytes it can be at most"},
        {temp / "two-gib.bin", INT32_MAX, Core::FileRefusal::kTooLarge,
         "is 2147483648 bytes, more than the 2147483647 bytes it can be at most"},
        {temp / "folder", UINT64_MAX, Core::FileRefusal::kFolder, "is a folder, not a file"},
        {temp / "pipe", UINT64_MAX, Core::FileRefusal::kNotRegular, "is not a regular file"},
        {"/dev/zero", UINT64_MAX, Core::FileRefusal::kNotRegular, "is not a regular file"},
        {temp / "missing", UINT64_MAX, Core::FileRefusal::kMissing, "does not exist"},
        {temp / "loop.wav", UINT64_MAX, Core::FileRefusal::kUnreadable,
         "cannot be read: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so the check below shows that a refusal empties the vector and leaves
        // no old bytes in it.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        const Core::FileCheck check = Core::readRegularFile(c.path.c_str(), c.maxBytes, bytes);
        EXPECT_EQ(check.refusal, c.refusal) << c.path;
        const std::string message = Core::fileRefusalMessage(check, "the bank", c.path, c.maxBytes);
        if (c.refusal == Core::FileRefusal::kNone) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345678");
            EXPECT_EQ(message, "");
        } else {
            EXPECT_TRUE(bytes.empty()) << c.path;
            EXPECT_NE(message.find("the bank \"" + c.path + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        // Checking without reading must come to the same verdict as the read.
        EXPECT_EQ(Core::checkRegularFile(c.path.c_str(), c.maxBytes).refusal, c.refusal) << c.path;
    }
}

// Files of the kernel's own: regular, of size 0, yet the first fails to read and the second holds
// more than its size says.
TEST_F(CoreFiles, AReadThatFailsOrOutgrowsTheFileSaysWhy) {
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"/proc/self/mem", "cannot be read: Input/output error"},
        {"/proc/self/status", "cannot be read: it changed size while it was read"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        const Core::FileCheck check = Core::readRegularFile(c.path, UINT64_MAX, bytes);
        EXPECT_EQ(check.refusal, Core::FileRefusal::kUnreadable) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
        // Compared whole, so the wording around the path counts as well as the reason.
        EXPECT_EQ(Core::fileRefusalMessage(check, "the sample", c.path, UINT64_MAX),
                  std::string("the sample \"") + c.path + "\" " + c.message);
    }
}

TEST_F(CoreFiles, WholeFileReadsRefuseDevicesAndFolders) {
    // A device that never ends was read until memory ran out; the child is stopped if it hangs.
    ASSERT_EQ(mkdir((temp / "folder").c_str(), 0700), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The alarm's signal ends the child by default, so a read that hangs shows in the parent as a
    // child that did not exit normally.
    if (child == 0) {
        alarm(60);
        const std::string folder = temp / "folder";
        int refused = 0;
        for (const char* path : {"/dev/zero", "/dev/urandom", folder.c_str()}) {
            char* data = nullptr;
            std::int64_t size = 0;
            // Counts refusals; only three out of three give exit status 0.
            refused += readWholeFile(path, &data, &size) ? 0 : 1;
        }
        _exit(refused == 3 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the read did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a device or folder was read as a file";
}

// What follows the last separator is taken as a file name and not created: "a/b/c" makes a and
// a/b, while "a/b/c/" makes c too.
TEST_F(CoreFiles, CreateDirectoriesStopsAtTheLastSeparator) {
    EXPECT_TRUE(Core::createDirectories((temp / "a/b/c").c_str()));
    EXPECT_TRUE(Core::fileExists((temp / "a/b").c_str()));
    EXPECT_FALSE(Core::fileExists((temp / "a/b/c").c_str()));
    EXPECT_TRUE(Core::createDirectories((temp / "a/b/c/").c_str()));
    EXPECT_TRUE(Core::fileExists((temp / "a/b/c").c_str()));
    EXPECT_TRUE(createDirectories((temp / "x\\y\\").c_str()));
    EXPECT_TRUE(Core::fileExists((temp / "x/y").c_str()));
}

TEST_F(CoreFiles, CreateDirectoriesReportsFailure) {
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    put(temp / "file", "x");
    EXPECT_FALSE(Core::createDirectories((temp / "file/sub/").c_str()));
    EXPECT_FALSE(createDirectories((temp / "file/sub/").c_str()));
}

TEST_F(CoreFiles, DirectoryWalkMarksFoldersAndHidesHiddenEntries) {
    Core::createDirectories((temp / "kit/").c_str());
    put(temp / "kick.wav", "k");
    put(temp / ".hidden", "h");
    Core::CDirectoryIterator it;
    it.open((temp.path() + "/").c_str(), false, 0);
    // A multiset keeps repeats, so an entry delivered twice would show.
    std::multiset<std::string> names;
    char name[Core::kDirectoryEntrySize];
    while (it.next(name) == 1) {
        names.insert(name);
    }
    it.close();
    // Closing a second time must do no harm.
    it.close();
    // Without kIncludeHidden the hidden file still takes a step of the walk, but with an empty
    // name; callers have to expect "" among the entries. With the flag, as in entriesOf, it
    // appears under its own name.
    EXPECT_EQ(names, (std::multiset<std::string>{"", "/.", "/..", "/kit", "kick.wav"}));
    EXPECT_EQ(entriesOf(temp.path()), (std::set<std::string>{"/.", "/..", "/kit", ".hidden", "kick.wav"}));
}

TEST_F(CoreFiles, DirectoryWalkCanCreateItsFolder) {
    Core::CDirectoryIterator it;
    // The second argument asks for the folder to be created. Even a new one yields an entry, since
    // "." and ".." are listed.
    it.open((temp / "new").c_str(), true, 0);
    char name[Core::kDirectoryEntrySize];
    EXPECT_EQ(it.next(name), 1);
    EXPECT_TRUE(Core::fileExists((temp / "new").c_str()));
    Core::CDirectoryIterator missing;
    missing.open((temp / "absent").c_str(), false, 0);
    // A walk whose folder could not be opened just ends at once.
    EXPECT_EQ(missing.next(name), 0);
}

TEST_F(CoreFiles, FileStreamWriteCreatesOrTruncates) {
    const std::string path = temp / "Corvane_support_100%s.txt"; // a per-cent sign is no format
    CFileStream stream;
    ASSERT_TRUE(stream.open(path.c_str(), CFileStream::kWrite));
    EXPECT_EQ(stream.write("abcdef", 6), 6u);
    EXPECT_EQ(stream.position(), 6u);
    stream.close();
    // Closing resets the position, and the same stream object can then be opened again.
    EXPECT_EQ(stream.position(), 0u);
    EXPECT_EQ(contents(path), "abcdef");

    ASSERT_TRUE(stream.open(path.c_str(), CFileStream::kWrite));
    stream.close();
    EXPECT_EQ(contents(path), "") << "a plain write open truncates";

    put(path, "keep");
    // kOpenAlways keeps what is there and starts at the beginning, so writing "K" over "keep"
    // gives "Keep".
    ASSERT_TRUE(stream.open(path.c_str(), CFileStream::kWrite | CFileStream::kOpenAlways));
    stream.write("K", 1);
    stream.close();
    EXPECT_EQ(contents(path), "Keep");

    ASSERT_TRUE(stream.open(path.c_str(), CFileStream::kShareRead));
    char buffer[8] = {};
    // Eight bytes are asked for and four exist; the return value is the count actually read.
    EXPECT_EQ(stream.read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "Keep");
    EXPECT_EQ(stream.write("x", 1), 0u) << "opened for reading";
}

TEST_F(CoreFiles, FileStreamOpenFailureSetsTheErrorFlag) {
    CFileStream stream;
    EXPECT_FALSE(stream.open((temp / "missing.txt").c_str(), CFileStream::kShareRead));
    EXPECT_EQ(stream.error(), 1);
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, 4), 0u);
    stream.close();
    // The flag outlasts the failed open and the read after it, and is cleared by close.
    EXPECT_EQ(stream.error(), 0);
}

class CorePrivateFiles : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
};

TEST_F(CorePrivateFiles, ANewPrivateFileIsTheUsersAloneAndReadsBack) {
    const std::string path = temp / "snapshot";
    // With an empty umask the file gets exactly the mode the code asks for. The mask belongs to
    // the whole process, so it is put back before any assertion can leave the test.
    const mode_t oldMask = umask(0);
    const std::int32_t result = Core::writeNewPrivateFile(path.c_str(), "abc", 3);
    umask(oldMask);
    ASSERT_EQ(result, Core::kFileOk);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "even under an empty umask";
    char* data = nullptr;
    std::int64_t size = -1;
    ASSERT_TRUE(Core::readPrivateFile(path.c_str(), &data, &size));
    EXPECT_EQ(std::string(data, std::size_t(size)), "abc");
    delete[] data;
}

// Whatever already stands under the name is left alone, a link and what it points at included.
TEST_F(CorePrivateFiles, ANewPrivateFileNeverOpensWhatIsThere) {
    const std::string target = temp / "target";
    // Each case is a captureless function that prepares the path, which is why the target is
    // passed in and not captured.
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& target);
    };
    const Case cases[] = {
        {"a file", [](const std::string& path, const std::string&) { put(path, "old"); }},
        {"a link to a file",
         [](const std::string& path, const std::string& t) {
             put(t, "old");
             ASSERT_EQ(symlink(t.c_str(), path.c_str()), 0);
         }},
        {"a link to nothing yet",
         [](const std::string& path, const std::string& t) { ASSERT_EQ(symlink(t.c_str(), path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        const std::string path = temp / "snapshot";
        // Both names are cleared before each case; unlink removes a link itself, never what it
        // points at.
        unlink(path.c_str());
        unlink(target.c_str());
        c.make(path, target);
        EXPECT_EQ(Core::writeNewPrivateFile(path.c_str(), "new", 3), Core::kFileExists) << c.name;
        EXPECT_NE(contents(path), "new") << c.name;
        // Covers the link cases, where an open that followed the link would have written or
        // created the target.
        EXPECT_NE(contents(target), "new") << c.name;
    }
}

TEST_F(CorePrivateFiles, ReadsOnlyAPlainFileOfTheUsersOwn) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& spare);
    };
    const Case cases[] = {
        {"a link to a private file",
         [](const std::string& path, const std::string& spare) {
             // The target would be accepted on its own, so the refusal can only be due to the
             // link.
             ASSERT_EQ(Core::writeNewPrivateFile(spare.c_str(), "abc", 3), Core::kFileOk);
             ASSERT_EQ(symlink(spare.c_str(), path.c_str()), 0);
         }},
        {"another user's file",
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(Core::writeNewPrivateFile(path.c_str(), "abc", 3), Core::kFileOk);
             // Changing a file's owner takes root or CAP_CHOWN on Linux; without it this assertion
             // fails.
             ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
         }},
        {"a file others may write",
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(Core::writeNewPrivateFile(path.c_str(), "abc", 3), Core::kFileOk);
             // Set with chmod because the mode of a newly created file is cut by the umask.
             ASSERT_EQ(chmod(path.c_str(), 0666), 0);
         }},
        {"a pipe", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& path, const std::string&) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
        {"nothing", [](const std::string&, const std::string&) {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so what one leaves behind cannot affect the next.
        testing_support::TempFolder folder;
        c.make(folder / "snapshot", folder / "spare");
        char* data = nullptr;
        std::int64_t size = -1;
        EXPECT_FALSE(Core::readPrivateFile((folder / "snapshot").c_str(), &data, &size)) << c.name;
        EXPECT_EQ(data, nullptr) << c.name;
        // Both outputs keep their starting values when the read is refused.
        EXPECT_EQ(size, -1) << c.name;
    }
}

// Making the folder and checking it must report the same state for whatever is found. Only an
// absent folder is created, with mode 0700; an existing one keeps its mode even when that is the
// reason for refusing it.
TEST_F(CorePrivateFiles, APrivateFolderIsMadeClosedAndWhatStandsThereIsOnlyChecked) {
    using Core::PrivateFolder;
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& spare);
        PrivateFolder state;
        mode_t modeAfter; // 0: not a folder afterwards
    };
    const Case cases[] = {
        {"nothing yet", [](const std::string&, const std::string&) {}, PrivateFolder::kOk, 0700},
        {"a private folder", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0700); },
         PrivateFolder::kOk, 0700},
        {"a folder others may enter",
         [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0700);
             // 0711 lets others enter but not list the folder, and that alone is enough for
             // kShared.
             chmod(p.c_str(), 0711);
         },
         PrivateFolder::kShared, 0711},
        {"another user's folder",
         [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0700);
             ASSERT_EQ(chown(p.c_str(), 12345, 12345), 0);
         },
         PrivateFolder::kNotOwned, 0700},
        {"a link to a private folder",
         [](const std::string& p, const std::string& spare) {
             mkdir(spare.c_str(), 0700);
             ASSERT_EQ(symlink(spare.c_str(), p.c_str()), 0);
         },
         PrivateFolder::kLink, 0},
        {"a file", [](const std::string& p, const std::string&) { put(p, "x"); }, PrivateFolder::kNotFolder, 0},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        const std::string path = folder / "undo";
        c.make(path, folder / "spare");
        // The trailing separator must not lead the check through a link.
        EXPECT_EQ(Core::makePrivateFolder((path + "/").c_str()), c.state) << c.name;
        // Asked again without the separator. In the first case the folder now exists, made by the
        // call above, and passes as kOk.
        EXPECT_EQ(Core::checkPrivateFolder(path.c_str()), c.state) << c.name;
        struct stat info {};
        // Looks at the path itself, so a link is seen as a link and not as the folder behind it.
        ASSERT_EQ(lstat(path.c_str(), &info), 0) << c.name;
        if (c.modeAfter != 0) {
            EXPECT_EQ(info.st_mode & 07777, c.modeAfter) << c.name << ": never changed";
        }
    }
    // Checking alone creates nothing, so an absent folder is reported as such.
    EXPECT_EQ(Core::checkPrivateFolder((temp / "missing").c_str()), PrivateFolder::kMissing);
    EXPECT_EQ(Core::makePrivateFolder((temp / "missing/deeper").c_str()), PrivateFolder::kMissing)
        << "parents are not made";
}

} // namespace
