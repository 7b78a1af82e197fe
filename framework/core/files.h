// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading and writing, file tests, folder creation, the walk over one folder and a
// plain file stream, on POSIX. Paths are UTF-8 and may use '\' or '/'; the file system always
// gets '/'. Whole-file writes go to a temporary file in the target's folder that is renamed over
// the target only once every byte is on disk, so a failed write never leaves a truncated file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Core {

// Results of the Core file operations.
inline constexpr std::int32_t kFileOk = 0;
inline constexpr std::int32_t kFileCannotOpen = -1;
inline constexpr std::int32_t kFileNoBuffer = 4;
inline constexpr std::int32_t kFileExists = -2;

// Reads up to count bytes into buffer (a short file is not reported): kFileOk, kFileNoBuffer for a
// null buffer (nothing is opened) or kFileCannotOpen.
std::int32_t readFile(const char* path, void* buffer, std::uint32_t count);
// Replaces the file with the bytes: kFileOk, or kFileCannotOpen when it cannot be written whole.
std::int32_t writeFile(const char* path, const void* buffer, std::uint32_t count);
// Size of a file or folder entry; 0 when it cannot be examined.
std::int64_t getFileSize(const char* path);
// True when the path names an existing file or folder.
bool fileExists(const char* path);
// Creates every folder along the path that ends in a separator ('a/b/c' creates 'a/' and 'a/b/',
// 'a/b/c/' creates 'c' too). False when a folder along it neither exists nor could be created.
bool createDirectories(const char* path);

// Files and folders of the user's own, for data no one else may read or swap (undo snapshots).
// Only the last part of a path is guarded; the caller keeps its folder private.
//
// Creates a new file of the bytes, open to the user alone (0600). Never opens what is already
// there, a link included: kFileExists then. kFileCannotOpen when the bytes cannot all be written;
// the new file is removed.
std::int32_t writeNewPrivateFile(const char* path, const void* data, std::uint64_t size);
// Reads the file whole only when it is a plain file of the user's own, not reached through a
// link and open to no one else; false otherwise, the outputs untouched.
bool readPrivateFile(const char* path, char** data, std::int64_t* size);

// What checkPrivateFolder found.
enum class PrivateFolder : std::int32_t {
    kOk,
    kMissing,
    kLink,      // a symbolic link stands in the folder's place
    kNotFolder, // something else does
    kNotOwned,  // the folder belongs to another user
    kShared,    // the group or others may enter, read or write it
};
// Looks at the folder itself (lstat): kOk only for a folder of the user's own, not a link, that
// grants its group and others nothing.
PrivateFolder checkPrivateFolder(const char* path);
// Creates the folder (not its parents) with mode 0700 when it is missing, then checks it.
PrivateFolder makePrivateFolder(const char* path);

// Files a person names (a MIDI file, a bank, a preset, a sample, an impulse) are read only when
// they are regular files no larger than their format can hold: a folder, a device such as
// /dev/zero or a pipe is refused before a byte is read, and so is a huge file.
enum class FileRefusal : std::int32_t {
    kNone,
    kMissing,    // nothing at the path
    kFolder,     // a folder stands there
    kNotRegular, // a device, a pipe or a socket
    kTooLarge,   // more bytes than the format can hold
    kUnreadable, // no permission to read it, or the read failed
    kNoMemory,   // a whole-file read found too little memory to hold it
};
struct FileCheck {
    FileRefusal refusal = FileRefusal::kNone;
    std::int64_t size = 0; // the file's size, once it was examined
    int error = 0;         // kUnreadable: the system's reason (errno); 0 when the file changed size as it was read
};
// Opens the path for reading when it names a regular file of at most maxBytes; the check is made
// on the opened file itself, so what is read is what was checked. The open never waits (a pipe
// with no writer cannot hold it up). Returns the descriptor (close it), or -1 with the refusal.
int openRegularFile(const char* path, std::uint64_t maxBytes, FileCheck& check);
// The same test on the path without keeping it open.
FileCheck checkRegularFile(const char* path, std::uint64_t maxBytes);
// Reads a regular file of at most maxBytes whole; bytes are cleared on a refusal.
FileCheck readRegularFile(const char* path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes);
// The refusal as a person reads it, naming the file: what says what the file was to be ("the
// bank"), e.g. `the bank "kits/" is a folder, not a file`.
std::string fileRefusalMessage(const FileCheck& check, const std::string& what, const std::string& path,
                               std::uint64_t maxBytes);
// A byte count for messages: "64 MiB", "5.0 GiB", "812 bytes".
std::string byteCountText(std::uint64_t bytes);

// Include flags of CDirectoryIterator::open.
inline constexpr std::int32_t kIncludeHidden = 1;
inline constexpr std::int32_t kIncludeSystem = 2;
// Room an entry name needs: 258 bytes and a terminator.
inline constexpr std::size_t kDirectoryEntrySize = 259;

// The walk over the entries of one folder: open, next until it returns 0, close (also done by the
// destructor). Hidden entries are those whose names start with '.', apart from "." and "..".
class CDirectoryIterator {
public:
    CDirectoryIterator() = default;
    ~CDirectoryIterator() { close(); }
    CDirectoryIterator(const CDirectoryIterator&) = delete;
    CDirectoryIterator& operator=(const CDirectoryIterator&) = delete;

    // Prepares the walk; a null path walks the current folder, an empty one the root, one too long
    // for the folder buffer nothing at all. With create set the folder itself is created first (a
    // failure is ignored).
    void open(const char* path, bool create, std::int32_t includeFlags);
    // 1 when an entry was taken, 0 at the end. The name goes into destination (cut to fit);
    // folders get a leading '/' ("/." and "/.." included); an entry the include flags leave out
    // comes back as an empty name with result 1.
    std::int32_t next(char* destination, std::size_t destinationSize = kDirectoryEntrySize);
    void close();

private:
    char m_folder[1024] = {};
    std::int32_t m_includeFlags = 0;
    void* m_search = nullptr; // the open DIR stream, null while no search is open
};

// The file a write to path lands in: a symbolic link is followed, so that the link survives,
// also when it points to a file that does not exist yet.
std::string writeTarget(const std::string& path);
// Gives the open file the permission bits of the regular file at target, which it is to
// replace; nothing when none stands there.
void keepPermissions(int fd, const std::string& target);

} // namespace Core

// Measures an open stream from its position to its end and puts the position back.
std::int64_t measureFile(std::FILE* stream);
// Reads the file whole into a new byte array (release with delete[]). False when it cannot be
// opened or read whole, or is not a regular file (a device or pipe could be read for ever); the
// outputs are then untouched. The 32-bit form refuses files of 2 GiB
// and more.
bool readWholeFile(const char* path, char** data, std::int64_t* size);
bool readWholeFile(const char* path, char** data, std::int32_t* size);
// Replaces the file with the bytes; false when they cannot all be written.
bool writeWholeFile(const char* path, const void* data, std::int64_t size);
// True when the file or folder exists (access test).
bool fileExists(const char* path);
// The same walk as Core::createDirectories.
bool createDirectories(const char* path);

// A plain file stream for sequential copies and the support file.
class CFileStream {
public:
    // Open flags: bit 0 shares reading with other openers (POSIX never locks others out, so it
    // is accepted and has no effect), bit 1 opens for writing, bit 2 hints random access instead
    // of a sequential scan, bit 3 (with bit 1) keeps an existing file instead of truncating it.
    static constexpr std::int32_t kShareRead = 1;
    static constexpr std::int32_t kWrite = 2;
    static constexpr std::int32_t kRandomAccess = 4;
    static constexpr std::int32_t kOpenAlways = 8;

    CFileStream() = default;
    ~CFileStream() { close(); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Opens the path, taken literally (format it with formatString first). A plain write open
    // truncates an existing file or creates a new one. False leaves the stream closed with the
    // error flag set.
    bool open(const char* path, std::int32_t flags);
    // Bytes read or written; 0 when closed. The position grows by the count.
    std::uint64_t read(void* destination, std::uint64_t count);
    std::uint64_t write(const void* source, std::uint64_t count);
    // Closes the file if open; position and error flag become 0.
    void close();

    bool isOpen() const { return m_fd >= 0; }
    std::uint64_t position() const { return m_position; }
    std::int32_t error() const { return m_error; }

private:
    int m_fd = -1;
    std::uint64_t m_position = 0;
    std::int32_t m_error = 0;
};
