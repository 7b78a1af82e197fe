// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/output_files.h"

#include "framework/core/files.h"
#include "framework/core/strings.h"
#include "instrument/offline/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Hidden names a file on its way tries before giving up. A name is taken only by a file an
// earlier run of the same process id left behind, so a few always suffice.
constexpr int kMostBesideNames = 64;

std::string reason() {
    return std::strerror(errno);
}

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Creates a new hidden file of the kind beside target and lists it among the temporary files;
// its descriptor, or -1 with errno set. A name already taken is passed over and never opened.
int createBeside(COutputFileSystem& files, const std::string& target, const char* kind, std::string& path) {
    CTemporaryFiles& temporaries = CTemporaryFiles::process();
    const auto held = temporaries.hold();
    for (int tries = 0; tries < kMostBesideNames; ++tries) {
        path = besideName(target, kind);
        temporaries.add(path);
        const int fd = files.createNew(path);
        const int failure = errno;
        if (fd >= 0) {
            return fd;
        }
        temporaries.drop(path);
        errno = failure;
        if (failure != EEXIST) {
            break;
        }
    }
    path.clear();
    return -1;
}

// Gives what stands at path a second, hidden name of the kind beside target: a hard link where
// the file system allows it (path never goes missing), else the file itself moved there. A name
// already taken is passed over. False with errno set (EXDEV: target is on another file system).
bool hiddenName(COutputFileSystem& files, const std::string& path, const std::string& target, const char* kind,
                std::string& hidden, bool& moved) {
    moved = false;
    for (int tries = 0; tries < kMostBesideNames; ++tries) {
        hidden = besideName(target, kind);
        if (exists(hidden)) {
            continue; // a rename would replace it
        }
        if (files.link(path, hidden)) {
            return true;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (files.rename(path, hidden)) {
            moved = true;
            return true;
        }
        return false;
    }
    errno = EEXIST;
    return false;
}

// Gives what stands at target a second, hidden name beside it, to put back should the commit
// fail. False with errno set.
bool keepAside(COutputFileSystem& files, const std::string& target, std::string& aside, bool& moved) {
    return hiddenName(files, target, target, "old", aside, moved);
}

// True when both paths are in one folder, however each names it.
bool sameFolder(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(outputFolder(a).c_str(), &first) == 0 && stat(outputFolder(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

int COutputFileSystem::createNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool COutputFileSystem::write(int fd, const void* bytes, size_t count) {
    const auto* data = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(fd, data, std::min<size_t>(count, size_t(1) << 30));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool COutputFileSystem::finish(int fd) {
    const bool synced = fsync(fd) == 0;
    const int syncError = synced ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (!synced) {
        errno = syncError; // the first failure is the one to tell
    }
    return synced && closed;
}

bool COutputFileSystem::link(const std::string& existing, const std::string& alias) {
    return ::link(existing.c_str(), alias.c_str()) == 0;
}

bool COutputFileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void COutputFileSystem::remove(const std::string& path) {
    (void)::unlink(path.c_str());
}

COutputFileSystem& COutputFileSystem::real() {
    static COutputFileSystem files;
    return files;
}

std::string outputFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string besideName(const std::string& target, const char* kind) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // Short enough for any file-name limit.
    const std::string name = target.substr(folder.size()).substr(0, 100);
    return folder + "." + name + "." + kind + "-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool checkOutputFolder(const std::string& folder, COutputFileSystem& files, std::string& error) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        error = "the output folder " + Core::quotedName(folder) + " does not exist";
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "the output folder " + Core::quotedName(folder) + " is not a folder";
        return false;
    }
    CTemporaryFiles& temporaries = CTemporaryFiles::process();
    const auto held = temporaries.hold();
    std::string probe;
    const int fd = createBeside(files, folder + "/corvane-render", "probe", probe);
    if (fd < 0) {
        error = "cannot write in the output folder " + Core::quotedName(folder) + ": " + reason();
        return false;
    }
    ::close(fd);
    files.remove(probe);
    temporaries.drop(probe);
    return true;
}

bool checkOutputName(const std::string& path, std::string& error) {
    const std::string folder = outputFolder(path);
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t mostName = nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX;
    if (name.size() > mostName) {
        error = "the output name " + Core::quotedName(name) + " is " + std::to_string(name.size()) +
                " bytes long, more than the " + std::to_string(mostName) + " a file name can have in " +
                Core::quotedName(folder);
        return false;
    }
    // The limit counts the terminating zero.
    const long pathMax = pathconf(folder.c_str(), _PC_PATH_MAX);
    const size_t mostPath = (pathMax > 0 ? static_cast<size_t>(pathMax) : PATH_MAX) - 1;
    if (path.size() > mostPath) {
        error = "the output path " + Core::quotedName(path) + " is " + std::to_string(path.size()) +
                " bytes long, more than the " + std::to_string(mostPath) + " a path can have";
        return false;
    }
    return true;
}

std::string outputObstacle(const std::string& path) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0) {
        return std::string();
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // A link to nothing yet is followed: the file appears where it points.
        return errno == ELOOP ? "is a symbolic link that leads to no file (a loop of links, or too many in a row)"
                              : std::string();
    }
    if (S_ISDIR(info.st_mode)) {
        return "is a folder";
    }
    return S_ISREG(info.st_mode) ? std::string() : "is not a regular file";
}

bool isWriteProtected(const struct stat& info) {
    const mode_t bit = info.st_uid == geteuid() ? S_IWUSR : info.st_gid == getegid() ? S_IWGRP : S_IWOTH;
    return (info.st_mode & bit) == 0;
}

bool COutputFile::open(const std::string& target, std::string& error) {
    discard();
    m_target = Core::writeTarget(target);
    m_finished = false;
    m_fd = createBeside(m_files, m_target, "tmp", m_temporary);
    if (m_fd < 0) {
        error = "cannot create a file in " + Core::quotedName(outputFolder(m_target)) + " for " +
                Core::quotedName(m_target) + ": " + reason();
        return false;
    }
    return true;
}

bool COutputFile::retarget(const std::string& target, std::string& error) {
    // Followed as open follows it, so that a link at any output's name survives.
    const std::string resolved = Core::writeTarget(target);
    if (!m_temporary.empty() && !sameFolder(m_temporary, resolved) && !moveBeside(resolved, error)) {
        return false;
    }
    m_target = resolved;
    return true;
}

bool COutputFile::moveBeside(const std::string& target, std::string& error) {
    if (m_fd < 0) {
        error = Core::quotedName(target) + " is not open";
        return false;
    }
    CTemporaryFiles& temporaries = CTemporaryFiles::process();
    {
        const auto held = temporaries.hold();
        std::string moved;
        bool renamed = false;
        if (hiddenName(m_files, m_temporary, target, "tmp", moved, renamed)) {
            temporaries.add(moved);
            if (!renamed) {
                m_files.remove(m_temporary);
            }
            temporaries.drop(m_temporary);
            m_temporary = moved;
            return true;
        }
        if (errno != EXDEV) {
            error = "cannot move the file for " + Core::quotedName(target) + " into " +
                    Core::quotedName(outputFolder(target)) + ": " + reason();
            return false;
        }
    }
    // Another file system: what was written so far is copied, and the copy written on. Both are
    // listed while it copies, so a stop need not wait for it.
    std::string copy;
    const int fd = createBeside(m_files, target, "tmp", copy);
    if (fd < 0) {
        error = "cannot create a file in " + Core::quotedName(outputFolder(target)) + " for " +
                Core::quotedName(target) + ": " + reason();
        return false;
    }
    const int source = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    bool copied = source >= 0;
    std::vector<char> buffer(size_t(1) << 20);
    while (copied) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = m_files.write(fd, buffer.data(), static_cast<size_t>(got));
    }
    const int failure = errno;
    if (source >= 0) {
        ::close(source);
    }
    const auto held = temporaries.hold();
    const std::string& dropped = copied ? m_temporary : copy;
    ::close(copied ? m_fd : fd);
    m_files.remove(dropped);
    temporaries.drop(dropped);
    if (!copied) {
        errno = failure;
        error = "cannot copy the file for " + Core::quotedName(target) + " into " +
                Core::quotedName(outputFolder(target)) + ": " + reason();
        return false;
    }
    m_fd = fd;
    m_temporary = copy;
    return true;
}

bool COutputFile::write(const void* bytes, size_t count, std::string& error) {
    if (m_fd < 0) {
        error = Core::quotedName(m_target) + " is not open";
        return false;
    }
    if (!m_files.write(m_fd, bytes, count)) {
        error = "cannot write " + Core::quotedName(m_target) + ": " + reason();
        return false;
    }
    return true;
}

bool COutputFile::finish(std::string& error) {
    if (m_fd < 0) {
        error = Core::quotedName(m_target) + " is not open";
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    // A replaced file keeps who may read and write it.
    Core::keepPermissions(fd, m_target);
    if (!m_files.finish(fd)) {
        error = "cannot write " + Core::quotedName(m_target) + " whole: " + reason();
        return false;
    }
    m_finished = true;
    return true;
}

void COutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        CTemporaryFiles& temporaries = CTemporaryFiles::process();
        const auto held = temporaries.hold();
        m_files.remove(m_temporary);
        temporaries.drop(m_temporary);
        m_temporary.clear();
    }
    m_finished = false;
}

bool COutputFile::commitAll(const std::vector<COutputFile*>& files, std::string& error) {
    // A stop waits for the whole set: it then finds every file in place, or every target as it
    // was and only temporary files to remove.
    CTemporaryFiles& temporaries = CTemporaryFiles::process();
    const auto held = temporaries.hold();
    for (COutputFile* file : files) {
        if (!file->m_finished) {
            error = Core::quotedName(file->m_target) + " was not written whole";
            for (COutputFile* each : files) {
                each->discard();
            }
            return false;
        }
    }
    // What stood at each target is kept aside first: a second name for the same file where
    // the file system allows it (the target never goes missing), else the file moved aside.
    struct Placed {
        COutputFile* file;
        std::string aside; // empty: nothing stood at the target
        bool moved;        // the old file was moved, not linked
    };
    std::vector<Placed> placed;
    placed.reserve(files.size());
    auto undo = [&]() {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            COutputFileSystem& fs = it->file->m_files;
            if (it->aside.empty()) {
                fs.remove(it->file->m_target);
            } else {
                // Fails only with the folder gone; the old file would keep its hidden name.
                (void)fs.rename(it->aside, it->file->m_target);
            }
        }
        for (COutputFile* each : files) {
            each->discard();
        }
    };
    for (COutputFile* file : files) {
        COutputFileSystem& fs = file->m_files;
        Placed entry{file, std::string(), false};
        // Something put at the target during the render is the person's: it is neither moved
        // aside nor replaced.
        const std::string obstacle = outputObstacle(file->m_target);
        if (!obstacle.empty()) {
            error = "the output " + Core::quotedName(file->m_target) + " " + obstacle + ", so it stays as it is";
            undo();
            return false;
        }
        if (exists(file->m_target) && !keepAside(fs, file->m_target, entry.aside, entry.moved)) {
            error = "cannot replace " + Core::quotedName(file->m_target) + ": " + reason();
            entry.aside.clear();
            undo();
            return false;
        }
        if (!fs.rename(file->m_temporary, file->m_target)) {
            error = "cannot put " + Core::quotedName(file->m_target) + " in place: " + reason();
            if (entry.moved) {
                fs.rename(entry.aside, file->m_target);
            } else if (!entry.aside.empty()) {
                fs.remove(entry.aside);
            }
            undo();
            return false;
        }
        temporaries.drop(file->m_temporary);
        file->m_temporary.clear();
        placed.push_back(entry);
    }
    for (const Placed& entry : placed) {
        if (!entry.aside.empty()) {
            entry.file->m_files.remove(entry.aside);
        }
        entry.file->m_finished = false;
    }
    return true;
}
