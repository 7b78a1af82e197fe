// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/download_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

} // namespace

std::string CDownloadFile::save(const std::string& folder, const CDownloadName& name, const char* body,
                                std::size_t size) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (int32_t number = 1; number <= kNumberLimit; ++number) {
        const std::string path = prefix + name.numbered(number);
        // O_EXCL fails on any entry of that name, a dangling link included.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kMode);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return {};
        const bool written = writeAll(file, body, size);
        if (::close(file) != 0 || !written) {
            ::unlink(path.c_str());
            return {};
        }
        return path;
    }
    return {};
}

} // namespace Pyxen
