// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Waiting on what another thread does: a test polls a condition (which may drive an idle or a
// pump as it asks) until it holds, with a deadline far beyond any machine's need, so a slow or
// busy machine only makes the test take longer. A test never waits a fixed time instead.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// Long enough for the slowest preset on a loaded machine, short enough for ctest's limit.
constexpr std::chrono::seconds kGenerousDeadline{120};

// Polls done() until it answers true (then true) or the deadline passes (then false); between
// polls the thread gives way to the others for a moment.
template <class Condition>
bool waitUntil(Condition&& done, std::chrono::milliseconds deadline = kGenerousDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// True once the thread (a kernel thread id, gettid()) sleeps in the kernel, as one blocked in a
// wait does; so a test can set what another thread waits for only once that thread waits.
inline bool awaitThreadAsleep(pid_t thread) {
    const std::string stat = "/proc/self/task/" + std::to_string(thread) + "/stat";
    return waitUntil([&] {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The state follows the name in brackets: "tid (name) S ...".
        const std::size_t name = line.rfind(')');
        return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
    });
}

} // namespace testing_support
