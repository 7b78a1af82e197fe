// SPDX-License-Identifier: GPL-3.0-or-later
// Holds an exclusive flock on a file through a descriptor of its own until release (or
// destruction), as another process holding it would: flock counts open files, not processes.
#pragma once

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <type_traits>
#include <utility>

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

    // What a call made while the lock is held did: whether it returned, and its result.
    template <class Result> struct Outcome {
        bool returned;
        std::future<Result> result;
    };
    // Makes the call on a thread of its own and waits for it to return; one still waiting for the
    // lock at the deadline is let go by releasing the lock, so that it ends before the test does.
    template <class Call> Outcome<std::invoke_result_t<Call>> callWhileHeld(Call call) {
        std::future<std::invoke_result_t<Call>> result = std::async(std::launch::async, std::move(call));
        const bool returned =
            waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        if (!returned)
            release();
        return {returned, std::move(result)};
    }

private:
    int m_fd = -1;
};

} // namespace testing_support
