// SPDX-License-Identifier: GPL-3.0-or-later
// The audio thread's wake-up call to a worker thread, a counting POSIX semaphore: posting is an
// atomic increment, plus a futex wake only when the worker sleeps, and takes no lock, so the
// audio thread never waits for the worker. Owned by the convolver whose worker it wakes.
#pragma once

#include <semaphore.h>

class CWorkerWake {
public:
    CWorkerWake();
    ~CWorkerWake();
    CWorkerWake(const CWorkerWake&) = delete;
    CWorkerWake& operator=(const CWorkerWake&) = delete;

    // audio thread: wakes the worker, or lets its next wait return at once; never blocks.
    void post();
    // Worker thread: sleeps until a post; each post lets one wait through.
    void wait();

private:
    sem_t semaphore;
};
