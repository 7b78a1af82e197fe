// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of one X display run one at a time, across test processes too: drags share the server's
// selection, menus are found among the root's windows, and overlapping windows lose their pixels.
#pragma once

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace testing_support {

class CDisplayLock {
public:
    CDisplayLock() {
        std::string name = "/tmp/corvane-x11-tests";
        for (const char* d = std::getenv("DISPLAY"); d && *d; ++d)
            name += std::isalnum(static_cast<unsigned char>(*d)) ? *d : '_';
        m_fd = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~CDisplayLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    CDisplayLock(const CDisplayLock&) = delete;
    CDisplayLock& operator=(const CDisplayLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace testing_support
