// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/stop_signals.h"

#include "instrument/offline/temporary_files.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Waits on a detached thread for a stop signal, clears the temporary files and lets the signal end
// the program. One table feeds both the blocked set and the printed name, so an added signal is
// covered in both. install() blocks the set before watch() waits on it, as sigwait needs.
struct StopSignal {
    int number;
    const char* name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const StopSignal& each : kStopSignals) {
        sigaddset(&set, each.number);
    }
    return set;
}

[[noreturn]] void watch(sigset_t set) {
    int number = 0;
    while (sigwait(&set, &number) != 0) {
    }
    const size_t removed = CTemporaryFiles::process().removeAllForGood();
    const char* name = "a signal";
    for (const StopSignal& each : kStopSignals) {
        name = each.number == number ? each.name : name;
    }
    std::fprintf(stderr, "\ncorvane_render: stopped by %s%s\n", name,
                 removed > 0 ? "; the unfinished render was removed, every other file is as it was" : "");
    std::fflush(stderr);
    // While still blocked, the raised signal would only stay pending, and SIGINT (2) would end as
    // a plain exit with status 130 instead of a death by signal.
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number); // not reached: the signal's own action ends the program
}

} // namespace

void CStopSignals::install() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch, set).detach();
}
