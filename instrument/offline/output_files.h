// SPDX-License-Identifier: GPL-3.0-or-later
// Files the offline host writes, so that a failure never costs a person a file: each output is
// written under a hidden temporary name in its target's own folder and renamed over the target
// only when whole, and a set of outputs appears all together or not at all (a target that was
// there is kept aside until every rename has been made, and put back when one fails).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The file operations the outputs make; the real file system, and in tests one that fails on
// cue. Each failing call leaves errno set.
class COutputFileSystem {
public:
    virtual ~COutputFileSystem() = default;

    // A new file that must not exist yet; a descriptor, or -1.
    virtual int createNew(const std::string& path);
    // Every byte, or false.
    virtual bool write(int fd, const void* bytes, size_t count);
    // Puts the bytes on disk and closes the file; false when either fails (it is closed anyway).
    virtual bool finish(int fd);
    virtual bool link(const std::string& existing, const std::string& alias);
    virtual bool rename(const std::string& from, const std::string& to);
    virtual void remove(const std::string& path);

    static COutputFileSystem& real();
};

// One output being written: a temporary file beside its target until commit or discard. The
// destructor discards what was not committed.
class COutputFile {
public:
    explicit COutputFile(COutputFileSystem& files = COutputFileSystem::real()) : m_files(files) {}
    ~COutputFile() { discard(); }
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Creates the temporary file for target (a link is followed, so that it survives); false with
    // a message in error.
    bool open(const std::string& target, std::string& error);
    bool write(const void* bytes, size_t count, std::string& error);
    // Gives the temporary file the permission bits of the file at the target, flushes and closes
    // it; false with a message when it could not be finished.
    bool finish(std::string& error);
    // Removes the temporary file.
    void discard();
    // Another name for the file to take when committed (before finish). A link there is followed
    // as open follows it, and the temporary file moves beside the file it leads to when that is
    // in another folder (copied when on another file system); false with a message when it cannot.
    bool retarget(const std::string& target, std::string& error);

    bool isOpen() const { return m_fd >= 0; }
    const std::string& target() const { return m_target; }
    const std::string& temporary() const { return m_temporary; }

    // Renames each finished file over its target, all or none: false with a message when one
    // rename fails or a target holds what no output replaces (outputObstacle), every target then
    // as it was before. The files are then committed (or, on
    // failure, discarded).
    static bool commitAll(const std::vector<COutputFile*>& files, std::string& error);

private:
    // Gives the open temporary file a hidden name beside target, in another folder.
    bool moveBeside(const std::string& target, std::string& error);

    COutputFileSystem& m_files;
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_finished = false;
};

// A hidden name in the folder of target for a file on its way there: ".name.<kind>-<pid>-<n>",
// n counting up in the process. A name a killed run of the same process id left is passed over.
std::string besideName(const std::string& target, const char* kind);
// The folder an output path is written in ("." for a bare name).
std::string outputFolder(const std::string& path);
// False with a message when files cannot be created in the folder: missing, not a folder, not
// writable (tried with a file that is removed again).
bool checkOutputFolder(const std::string& folder, COutputFileSystem& files, std::string& error);
// False with the figures when the path, or its last part, is longer than the file system of its
// folder takes.
bool checkOutputName(const std::string& path, std::string& error);
// What stands at an output's path that no output may replace, move or hide, as "is a folder":
// anything but a regular file, a link to one or a link to nothing yet. Empty when nothing does.
std::string outputObstacle(const std::string& path);
// True when the file's permission bits deny this user writing it: a file its owner made
// read-only is one to keep, whoever could still replace it.
bool isWriteProtected(const struct stat& info);
