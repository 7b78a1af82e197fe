// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of one X display run one at a time, across test processes too: drags share the server's
// selection, menus are found among the root's windows, and overlapping windows lose their pixels.
// The suites may offer several displays (CORVANE_TEST_DISPLAYS, names separated by spaces): a test
// takes the first that no other test holds, or waits for one, and makes it its own display, so as
// many window tests run side by side as there are displays.
#pragma once

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

class CDisplayLock {
public:
    CDisplayLock() {
        const std::vector<std::string> displays = offeredDisplays();
        for (const std::string& display : displays)
            if (take(display, LOCK_EX | LOCK_NB))
                return;
        // All are held: wait for one, spread over the displays by process.
        take(displays[static_cast<size_t>(::getpid()) % displays.size()], LOCK_EX);
    }
    ~CDisplayLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    CDisplayLock(const CDisplayLock&) = delete;
    CDisplayLock& operator=(const CDisplayLock&) = delete;

private:
    static std::vector<std::string> offeredDisplays() {
        std::vector<std::string> displays;
        if (const char* offered = std::getenv("CORVANE_TEST_DISPLAYS")) {
            std::istringstream names(offered);
            for (std::string name; names >> name;)
                displays.push_back(name);
        }
        if (displays.empty()) {
            const char* own = std::getenv("DISPLAY");
            displays.push_back(own != nullptr ? own : "");
        }
        return displays;
    }
    // Locks the display's file; once held, the display is the process's own (and its children's).
    bool take(const std::string& display, int operation) {
        std::string name = "/tmp/corvane-x11-tests";
        for (char c : display)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        const int fd = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        if (::flock(fd, operation) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
        if (!display.empty())
            ::setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    int m_fd = -1;
};

} // namespace testing_support
