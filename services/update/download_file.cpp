// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/download_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Pyxen {
namespace {

bool writeAll(int file, const char* body, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, body, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        body += written;
        size -= std::size_t(written);
    }
    return true;
}

// Gives the whole file at temporary its name, never over an entry of that name: 0 when it has
// it, EEXIST when the name is taken, another errno when it cannot be given.
int takeName(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without an exclusive rename: a hard link is exclusive too.
    if (::link(temporary.c_str(), path.c_str()) != 0)
        return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

std::string CDownloadFile::save(const std::string& folder, const CDownloadName& name, const char* body,
                                std::size_t size) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Written whole under a hidden name of its own first, so that the installer's name never
    // shows a file that is still being written or was cut short.
    std::string pattern = prefix + "." + name.numbered(1) + kTemporarySuffix;
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back(0);
    const int file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return {};
    const bool written = ::fchmod(file, kMode) == 0 && writeAll(file, body, size) && ::fsync(file) == 0;
    if (::close(file) != 0 || !written) {
        ::unlink(temporary.data());
        return {};
    }
    for (int32_t number = 1; number <= kNumberLimit; ++number) {
        const std::string path = prefix + name.numbered(number);
        const int result = takeName(temporary.data(), path);
        if (result == 0)
            return path;
        if (result != EEXIST)
            break;
    }
    ::unlink(temporary.data());
    return {};
}

} // namespace Pyxen
