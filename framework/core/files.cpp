// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/files.h"

#include "framework/core/paths.h"
#include "framework/core/strings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace {

// Writes every byte; false on any error, a full disk included.
bool writeAll(int fd, const char* data, std::uint64_t count) {
    while (count > 0) {
        // One call is given at most 1 GiB, and write may accept less than it is given; the loop
        // goes on from the first byte not yet accepted.
        const ssize_t written = ::write(fd, data, std::size_t(std::min<std::uint64_t>(count, 1u << 30)));
        if (written < 0) {
            // A signal arrived before anything was written, so the same piece is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        count -= std::uint64_t(written);
    }
    return true;
}

// Reads up to count bytes; stops at the end of the file or at a failed read, whose errno goes to
// error (so that a failure is not taken for the end).
std::uint64_t readSome(int fd, char* data, std::uint64_t count, int* error = nullptr) {
    std::uint64_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(fd, data + total, std::size_t(std::min<std::uint64_t>(count - total, 1u << 30)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && error != nullptr) {
            *error = errno;
        }
        // Zero is the end of the file and a negative result a failure. Both keep what was read so
        // far, so callers compare the total with the count they asked for.
        if (got <= 0) {
            break;
        }
        total += std::uint64_t(got);
    }
    return total;
}

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over
// the target; on any failure the target is left as it was and the temporary file removed.
bool replaceFile(const char* path, const void* data, std::uint64_t size) {
    // Null data is accepted with size 0, which writes an empty file.
    if (path == nullptr || *path == 0 || (data == nullptr && size > 0)) {
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // Links are resolved first, because a rename onto a link would replace the link itself and
    // leave the file it points to unchanged.
    const std::string target = Core::writeTarget(Core::fileSystemPath(path));
    // A hidden name beside the target, short enough for any file-name limit.
    const std::string name = target.substr(Core::pathFolder(target).size()).substr(0, 100);
    // The temporary file shares the target's folder because rename works only within one file
    // system. The process id keeps two processes apart and the counter two calls in one process;
    // O_EXCL below refuses a name that is taken all the same.
    const std::string temporary = Core::pathFolder(target) + "." + name + ".tmp-" + std::to_string(getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    // The old file's mode is taken over before any data is written, since the rename puts a new
    // file with its own mode in the old one's place.
    Core::keepPermissions(fd, target);
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. With ok as the right operand, fsync and close run even after a failed
    // write, so the descriptor is closed on every path, and an error that only shows at close
    // still stops the rename.
    ok = (fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
    }
    return ok;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes a folder for each '/' in the path, so what follows the last slash is taken as a file name:
// "/a/b/c.txt" makes "/a/" and "/a/b/" but not "c.txt". To have the last folder made too, the path
// must end with a slash.
bool createFolderWalk(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const std::string work = Core::fileSystemPath(std::string_view(path).substr(0, 1023));
    bool ok = true;
    for (std::size_t slash = work.find('/'); slash != std::string::npos; slash = work.find('/', slash + 1)) {
        const std::string folder = work.substr(0, slash + 1);
        // Trying first and looking afterwards accepts a folder that was there already, "/"
        // included, or that another process has just made. A plain file of that name is still a
        // failure.
        if (mkdir(folder.c_str(), 0777) != 0 && !isFolder(folder)) {
            ok = false; // later folders fail too; the walk goes on as it always did
        }
    }
    return ok;
}

} // namespace

namespace Core {

std::string writeTarget(const std::string& path) {
    // A link that points nowhere yet is followed too: the file appears where it points.
    constexpr int kMostLinks = 40;
    std::string at = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        // A name that is no link, or does not exist yet, is the place to write to.
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return at;
        }
        // realpath succeeds only when the whole chain ends at something that exists. Otherwise the
        // link is followed by hand, one hop per round. The returned text comes from malloc, hence
        // the free.
        if (char* resolved = realpath(at.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
        char text[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), text, sizeof text);
        // readlink cuts a long text without saying so, so a completely filled buffer counts as cut
        // and the path is returned unresolved.
        if (length <= 0 || std::size_t(length) >= sizeof text) {
            return path;
        }
        const std::string link(text, std::size_t(length));
        const std::size_t slash = at.find_last_of('/');
        // A relative link is read from the folder that holds it: "/a/link" pointing to "b/c" leads
        // to "/a/b/c". An absolute link replaces the path altogether.
        at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
    }
    return path; // a loop of links
}

void keepPermissions(int fd, const std::string& target) {
    struct stat existing {};
    // With no regular file there yet, the descriptor keeps the mode it was created with. fchmod is
    // not narrowed by the umask, so an existing mode carries over exactly; should it fail, the
    // write goes on with the creation mode.
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        (void)fchmod(fd, existing.st_mode & 07777);
    }
}

std::int32_t readFile(const char* path, void* buffer, std::uint32_t count) {
    if (buffer == nullptr) {
        return kFileNoBuffer;
    }
    if (path == nullptr) {
        return kFileCannotOpen;
    }
    const int fd = ::open(fileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return kFileCannotOpen;
    }
    // The result does not say how much was read: a file shorter than count fills the front of the
    // buffer and leaves the rest as it was.
    readSome(fd, static_cast<char*>(buffer), count);
    ::close(fd);
    return kFileOk;
}

std::int32_t writeFile(const char* path, const void* buffer, std::uint32_t count) {
    return replaceFile(path, buffer, count) ? kFileOk : kFileCannotOpen;
}

std::int32_t writeNewPrivateFile(const char* path, const void* data, std::uint64_t size) {
    if (path == nullptr || *path == 0 || (data == nullptr && size > 0)) {
        return kFileCannotOpen;
    }
    const std::string target = fileSystemPath(path);
    // O_EXCL makes the existence test and the creation one step, and it also refuses a link at
    // that name, even one that points nowhere.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A name already taken is reported apart from other failures, so the caller can tell the
        // two cases from each other.
        return errno == EEXIST ? kFileExists : kFileCannotOpen;
    }
    // The umask may have taken the user's own bits from the creation mode; the file must still
    // be readable back.
    bool ok = fchmod(fd, 0600) == 0;
    ok = writeAll(fd, static_cast<const char*>(data), size) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        // Removing the file here cannot hit someone else's, because O_EXCL guarantees that this
        // call created it.
        unlink(target.c_str());
        return kFileCannotOpen;
    }
    return kFileOk;
}

// On success the caller owns the bytes and frees them with delete[]; they carry no terminating
// zero. On failure data and size are left untouched.
bool readPrivateFile(const char* path, char** data, std::int64_t* size) {
    if (path == nullptr || data == nullptr || size == nullptr) {
        return false;
    }
    // O_NOFOLLOW makes the open fail when the last part of the path is a link, and O_NONBLOCK
    // keeps a pipe from holding the open up before the type test can reject it.
    const int fd = ::open(fileSystemPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // The questions are put to the open descriptor, so the answers belong to the very file that is
    // read, even if the path is pointed elsewhere meanwhile. Mask 077 covers all group and other
    // bits: 0600 passes, 0640 does not.
    const bool own = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                     (info.st_mode & 077) == 0 && info.st_size >= 0;
    char* bytes = own ? new (std::nothrow) char[std::size_t(info.st_size) + 1] : nullptr;
    // One byte more than the size is asked for, so a file that grows meanwhile is caught too.
    int readError = 0;
    // For a file of 10 bytes, 11 are asked for and exactly 10 must come: 11 means it grew, 9 that
    // it shrank. A refused file has null bytes and is not read at all.
    const bool ok = bytes != nullptr &&
                    readSome(fd, bytes, std::uint64_t(info.st_size) + 1, &readError) == std::uint64_t(info.st_size) &&
                    readError == 0;
    ::close(fd);
    if (!ok) {
        delete[] bytes;
        return false;
    }
    *data = bytes;
    *size = std::int64_t(info.st_size);
    return true;
}

PrivateFolder checkPrivateFolder(const char* path) {
    if (path == nullptr) {
        return PrivateFolder::kMissing;
    }
    std::string folder = fileSystemPath(path);
    // The length test keeps "/" itself from becoming an empty path.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back(); // lstat of "link/" would look through the link
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return PrivateFolder::kMissing;
    }
    if (S_ISLNK(info.st_mode)) {
        return PrivateFolder::kLink;
    }
    if (!S_ISDIR(info.st_mode)) {
        return PrivateFolder::kNotFolder;
    }
    if (info.st_uid != geteuid()) {
        return PrivateFolder::kNotOwned;
    }
    // The first test that fails names the state, so kShared implies a real folder of this user:
    // 0700 gives kOk, 0750 gives kShared.
    return (info.st_mode & 077) == 0 ? PrivateFolder::kOk : PrivateFolder::kShared;
}

// Only the last folder is made; with its parent absent the result is kMissing. The umask can only
// take bits away from 0700, so a folder made here does not come out shared.
PrivateFolder makePrivateFolder(const char* path) {
    if (path == nullptr) {
        return PrivateFolder::kMissing;
    }
    std::string folder = fileSystemPath(path);
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // An existing folder is only checked, never changed: it may not be ours to change.
    (void)mkdir(folder.c_str(), 0700);
    return checkPrivateFolder(folder.c_str());
}

// Zero stands for an empty file as well as for one that cannot be examined, so it does not prove
// that the file is there.
std::int64_t getFileSize(const char* path) {
    struct stat info {};
    if (path == nullptr || stat(fileSystemPath(path).c_str(), &info) != 0) {
        return 0;
    }
    return std::int64_t(info.st_size);
}

// Folders count as existing too. Links are followed, so a link that points nowhere does not.
bool fileExists(const char* path) {
    struct stat info {};
    return path != nullptr && stat(fileSystemPath(path).c_str(), &info) == 0;
}

bool createDirectories(const char* path) {
    return createFolderWalk(path);
}

// Returns a descriptor the caller must close exactly when check.refusal is kNone; otherwise it
// returns -1 with nothing left open.
int openRegularFile(const char* path, std::uint64_t maxBytes, FileCheck& check) {
    check = FileCheck{};
    if (path == nullptr || *path == 0) {
        check.refusal = FileRefusal::kMissing;
        return -1;
    }
    const std::string name = fileSystemPath(path);
    // Non-blocking, so a pipe without a writer does not hold the open up; the flag is dropped
    // again once the file is known to be regular.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        check.error = errno;
        struct stat info {};
        // ENOTDIR means that a part of the path is a file, so nothing can exist below it. The stat
        // recognises a folder that could not be opened, for instance one without read permission.
        check.refusal = check.error == ENOENT || check.error == ENOTDIR           ? FileRefusal::kMissing
                        : stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? FileRefusal::kFolder
                                                                                  : FileRefusal::kUnreadable;
        return -1;
    }
    struct stat info {};
    // Type and size come from the descriptor, so they describe the file that was opened and not
    // whatever the name leads to later.
    if (fstat(fd, &info) != 0) {
        check.error = errno;
        check.refusal = FileRefusal::kUnreadable;
    } else if (S_ISDIR(info.st_mode)) {
        check.refusal = FileRefusal::kFolder;
    } else if (!S_ISREG(info.st_mode)) {
        check.refusal = FileRefusal::kNotRegular;
    } else {
        // The size is stored before the limit is tested, so that a refusal can still name it. A
        // file of exactly maxBytes is accepted.
        check.size = std::int64_t(info.st_size);
        if (info.st_size < 0 || std::uint64_t(info.st_size) > maxBytes) {
            check.refusal = FileRefusal::kTooLarge;
        }
    }
    if (check.refusal != FileRefusal::kNone) {
        ::close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// The answer holds only for the moment of the call; readRegularFile makes the same checks again on
// the descriptor it reads from.
FileCheck checkRegularFile(const char* path, std::uint64_t maxBytes) {
    FileCheck check;
    const int fd = openRegularFile(path, maxBytes, check);
    if (fd >= 0) {
        ::close(fd);
    }
    return check;
}

FileCheck readRegularFile(const char* path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    FileCheck check;
    const int fd = openRegularFile(path, maxBytes, check);
    if (fd < 0) {
        return check;
    }
    try {
        // The open has already held the size to maxBytes, so the caller's limit also bounds this
        // allocation.
        bytes.resize(std::size_t(check.size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        check.refusal = FileRefusal::kNoMemory;
        return check;
    }
    // One byte more is asked for, so a file that grew past its size meanwhile is caught too.
    std::uint8_t extra = 0;
    int readError = 0;
    // The second read is tried only when the first filled the buffer, and must find the end at
    // once. Both share readError, so a failed read is not taken for that end.
    const bool whole = readSome(fd, reinterpret_cast<char*>(bytes.data()), bytes.size(), &readError) == bytes.size() &&
                       readSome(fd, reinterpret_cast<char*>(&extra), 1, &readError) == 0 && readError == 0;
    ::close(fd);
    if (!whole) {
        bytes.clear();
        check.refusal = FileRefusal::kUnreadable;
        // An error of 0 means that no read failed and the size did not match; fileRefusalMessage
        // words that case as a change of size.
        check.error = readError;
    }
    return check;
}

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr const char* kByteUnits[] = {"KiB", "MiB", "GiB", "TiB"};

// The unit byteCountText gives a count of at least 1 KiB, and the count in it.
std::size_t byteUnit(std::uint64_t bytes, double& value) {
    value = double(bytes) / double(kKiB);
    std::size_t unit = 0;
    // Divides until the value is below 1024: 1572864 bytes are 1536 KiB, then 1.5 MiB. TiB is the
    // last unit, so still larger counts simply give a larger number of TiB.
    while (value >= 1024.0 && unit + 1 < std::size(kByteUnits)) {
        value /= 1024.0;
        ++unit;
    }
    return unit;
}

// True when two counts, both rounded to a tenth of the larger one's unit, come out alike ("2 GiB"
// beside "2.0 GiB"), so that their texts would not show which is larger.
bool readAlike(std::uint64_t a, std::uint64_t b) {
    double larger = 0.0;
    const std::size_t unit = byteUnit(std::max(a, b), larger);
    // Index 0 is already KiB, hence the exponent unit + 1. For 2147483649 and 2147483648 bytes the
    // scale is 1024 to the third, and both round to 20 tenths of a GiB, so they read alike.
    const double scale = std::pow(1024.0, double(unit + 1));
    return std::llround(double(a) / scale * 10.0) == std::llround(double(b) / scale * 10.0);
}

} // namespace

std::string byteCountText(std::uint64_t bytes) {
    char text[48];
    if (bytes < kKiB) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else {
        double value = 0.0;
        const std::size_t unit = byteUnit(bytes, value);
        // Exactly 2 GiB prints as "2 GiB" and one byte more as "2.0 GiB", so the decimal shows
        // that the value was rounded.
        const bool whole = value == double(std::uint64_t(value));
        std::snprintf(text, sizeof text, whole ? "%.0f %s" : "%.1f %s", value, kByteUnits[unit]);
    }
    return text;
}

std::string fileRefusalMessage(const FileCheck& check, const std::string& what, const std::string& path,
                               std::uint64_t maxBytes) {
    const std::string named = what + " " + quotedName(path);
    switch (check.refusal) {
    case FileRefusal::kNone:
        return std::string();
    case FileRefusal::kMissing:
        return named + " does not exist";
    case FileRefusal::kFolder:
        return named + " is a folder, not a file";
    case FileRefusal::kNotRegular:
        return named + " is not a regular file (a device, pipe or socket cannot be read as one)";
    case FileRefusal::kTooLarge: {
        // A negative size would turn into a huge unsigned count, so it is shown as 0.
        const std::uint64_t size = std::uint64_t(std::max<std::int64_t>(check.size, 0));
        std::string sizeText = byteCountText(size);
        std::string maxText = byteCountText(maxBytes);
        if (readAlike(size, maxBytes)) {
            // Rounded alike, so the exact counts show the difference.
            sizeText = std::to_string(size) + " bytes";
            maxText = std::to_string(maxBytes) + " bytes";
        }
        return named + " is " + sizeText + ", more than the " + maxText + " it can be at most";
    }
    case FileRefusal::kNoMemory:
        return named + " cannot be read: there is not enough memory to hold it";
    case FileRefusal::kUnreadable:
        break;
    }
    if (check.error == 0) {
        return named + " cannot be read: it changed size while it was read";
    }
    return named + " cannot be read: " + std::strerror(check.error);
}

// Only prepares the walk: the folder is opened by the first next(), so a missing one shows there
// as an immediate end. An earlier walk is closed first.
void CDirectoryIterator::open(const char* path, bool create, std::int32_t includeFlags) {
    close();
    m_includeFlags = includeFlags;
    std::string folder = ".";
    if (path != nullptr) {
        folder = fileSystemPath(path);
        if (!folder.empty() && folder.back() == '/') {
            folder.pop_back();
        }
        // The array must also hold the terminating zero, so a path of its full size is too long
        // already.
        if (folder.size() >= sizeof m_folder) {
            // Cut to fit, the path would name another folder: the walk finds nothing instead.
            m_folder[0] = 0;
            return;
        }
        if (create && !folder.empty()) {
            // Makes the last folder only, and the result is ignored because the folder usually
            // being there already is no error.
            mkdir(folder.c_str(), 0777);
        }
        // Removing the slash from "/" left nothing, so the root is put back.
        if (folder.empty()) {
            folder = "/";
        }
    }
    std::memcpy(m_folder, folder.c_str(), folder.size() + 1);
}

// Returns 1 for each entry consumed and 0 at the end. A hidden entry that was not asked for also
// returns 1, but with an empty text, so callers must skip empty names and not stop at them.
// Without a destination the entries are merely stepped over.
std::int32_t CDirectoryIterator::next(char* destination, std::size_t destinationSize) {
    if (m_search == nullptr) {
        m_search = opendir(m_folder);
        if (m_search == nullptr) {
            return 0;
        }
    }
    errno = 0;
    const dirent* entry = readdir(static_cast<DIR*>(m_search));
    if (entry == nullptr) {
        return 0;
    }
    if (destination == nullptr || destinationSize == 0) {
        return 1;
    }
    destination[0] = 0;
    const std::string_view name(entry->d_name);
    // "." and ".." do not count as hidden: they come out as "/." and "/..", which a caller that
    // descends into folders has to pass over.
    const bool hidden = name.size() > 1 && name[0] == '.' && name != "..";
    if (hidden && (m_includeFlags & kIncludeHidden) == 0) {
        return 1;
    }
    bool folder = entry->d_type == DT_DIR;
    // Some file systems do not report a type, and a link says nothing of what it points to; stat
    // settles both, so a link to a folder is listed as a folder.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
        folder = isFolder(std::string(m_folder) + "/" + std::string(name));
    }
    // The leading slash marks a folder and cannot be mistaken, since no file name contains one:
    // "/Kits" is a folder, "kick.wav" a file.
    std::string text = folder ? "/" + std::string(name) : std::string(name);
    // destinationSize is at least 1 here, so the subtraction cannot wrap. A longer name is cut to
    // leave room for the terminating zero.
    const std::size_t length = std::min({text.size(), destinationSize - 1, kDirectoryEntrySize - 1});
    std::memcpy(destination, text.data(), length);
    destination[length] = 0;
    return 1;
}

void CDirectoryIterator::close() {
    if (m_search != nullptr) {
        closedir(static_cast<DIR*>(m_search));
        m_search = nullptr;
    }
}

} // namespace Core

// Measures from the current position to the end: a file of 100 bytes read up to 40 gives 60, and a
// position past the end gives 0.
std::int64_t measureFile(std::FILE* stream) {
    if (stream == nullptr) {
        return 0;
    }
    const off_t start = ftello(stream);
    struct stat info {};
    if (start >= 0 && fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode)) {
        return std::int64_t(info.st_size) > std::int64_t(start) ? std::int64_t(info.st_size - start) : 0;
    }
    // Not a plain file: count what can be read, then seek back.
    std::size_t scratchSize = 32768;
    std::unique_ptr<char[]> scratch;
    // Halves the request until an allocation succeeds; if even one byte cannot be had, the count
    // stays 0.
    while (!scratch && scratchSize > 0) {
        scratch.reset(new (std::nothrow) char[scratchSize]);
        if (!scratch) {
            scratchSize /= 2;
        }
    }
    std::int64_t total = 0;
    for (std::size_t got; scratch && (got = std::fread(scratch.get(), 1, scratchSize, stream)) > 0;) {
        total += std::int64_t(got);
    }
    // Counting ran into the end of the stream, and the end mark must go before the caller can read
    // again. A stream that cannot seek has start -1, and its bytes are used up by the count.
    std::clearerr(stream);
    if (start >= 0) {
        fseeko(stream, start, SEEK_SET);
    }
    return total;
}

bool readWholeFile(const char* path, char** data, std::int64_t* size) {
    if (path == nullptr || data == nullptr || size == nullptr) {
        return false;
    }
    Core::FileCheck check;
    // No size limit applies, but folders, pipes and devices are refused before anything is read.
    const int fd = Core::openRegularFile(path, UINT64_MAX, check);
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; when it fails the
    // descriptor is still ours to close.
    std::FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    const std::int64_t length = measureFile(stream);
    // An empty file succeeds: new gives a non-null pointer even for length 0, and reading 0 bytes
    // matches. The caller frees the result with delete[] in that case too.
    char* bytes = new (std::nothrow) char[std::size_t(length)];
    const bool ok = bytes != nullptr && std::fread(bytes, 1, std::size_t(length), stream) == std::size_t(length);
    std::fclose(stream);
    if (!ok) {
        delete[] bytes;
        return false;
    }
    *data = bytes;
    *size = length;
    return true;
}

bool readWholeFile(const char* path, char** data, std::int32_t* size) {
    // Asking for the size first avoids loading a file of more than 2 GiB only to reject it. A
    // missing file passes as size 0 and fails in the read below.
    if (size == nullptr || path == nullptr || Core::getFileSize(path) > INT32_MAX) {
        return false;
    }
    std::int64_t length = 0;
    char* bytes = nullptr;
    if (!readWholeFile(path, &bytes, &length)) {
        return false;
    }
    if (length > INT32_MAX) {
        delete[] bytes; // grew while being read
        return false;
    }
    *data = bytes;
    *size = std::int32_t(length);
    return true;
}

bool writeWholeFile(const char* path, const void* data, std::int64_t size) {
    // The sign is tested before the cast, which would make an enormous count of -1.
    return size >= 0 && replaceFile(path, data, std::uint64_t(size));
}

bool fileExists(const char* path) {
    return path != nullptr && access(Core::fileSystemPath(path).c_str(), F_OK) == 0;
}

bool createDirectories(const char* path) {
    return createFolderWalk(path);
}

bool CFileStream::open(const char* path, std::int32_t flags) {
    // Closing also clears the position and the error, so it has to come before an error is set
    // below.
    close();
    if (path == nullptr) {
        m_error = 1;
        return false;
    }
    const bool writing = (flags & kWrite) != 0;
    int mode = O_CLOEXEC;
    if (writing) {
        // With kOpenAlways existing contents stay and writing starts over them from the front;
        // otherwise the file is emptied on opening. Unlike writeWholeFile, the stream writes
        // straight into the target.
        mode |= O_WRONLY | O_CREAT | ((flags & kOpenAlways) ? 0 : O_TRUNC);
    } else {
        mode |= O_RDONLY;
    }
    m_fd = ::open(Core::fileSystemPath(path).c_str(), mode, 0666);
    if (m_fd < 0) {
        m_error = 1;
        return false;
    }
    (void)posix_fadvise(m_fd, 0, 0, (flags & kRandomAccess) ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    return true;
}

std::uint64_t CFileStream::read(void* destination, std::uint64_t count) {
    if (m_fd < 0 || destination == nullptr) {
        return 0;
    }
    const std::uint64_t got = readSome(m_fd, static_cast<char*>(destination), count);
    // The position advances by what was really read, so it keeps step with the descriptor after a
    // short read as well.
    m_position += got;
    return got;
}

std::uint64_t CFileStream::write(const void* source, std::uint64_t count) {
    if (m_fd < 0 || source == nullptr) {
        return 0;
    }
    const char* data = static_cast<const char*>(source);
    std::uint64_t done = 0;
    while (done < count) {
        const ssize_t written =
            ::write(m_fd, data + done, std::size_t(std::min<std::uint64_t>(count - done, 1u << 30)));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Bytes already accepted are still counted, so a result below count is how the caller
        // learns of a failure.
        if (written <= 0) {
            break;
        }
        done += std::uint64_t(written);
    }
    m_position += done;
    return done;
}

void CFileStream::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_position = 0;
    // The error is cleared as well, so it has to be looked at before closing.
    m_error = 0;
}
