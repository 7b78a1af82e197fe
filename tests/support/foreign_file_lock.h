// SPDX-License-Identifier: GPL-3.0-or-later
// Holds an exclusive flock on a file through a descriptor of its own until release (or
// destruction), as another process holding it would: flock counts open files, not processes.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class CForeignFileLock {
public:
    explicit CForeignFileLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(m_fd, 0) << path;
        if (m_fd >= 0) {
            EXPECT_EQ(flock(m_fd, LOCK_EX), 0) << path;
        }
    }
    ~CForeignFileLock() { release(); }
    CForeignFileLock(const CForeignFileLock&) = delete;
    CForeignFileLock& operator=(const CForeignFileLock&) = delete;

    void release() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

} // namespace testing_support
