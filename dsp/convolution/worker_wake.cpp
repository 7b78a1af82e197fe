// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/worker_wake.h"

#include <cerrno>

CWorkerWake::CWorkerWake() {
    // Not shared between processes, starting with no post; with these arguments it cannot fail.
    sem_init(&semaphore, 0, 0);
}

CWorkerWake::~CWorkerWake() {
    sem_destroy(&semaphore);
}

void CWorkerWake::post() {
    // Fails only when the count is at its maximum, and the worker then has wakes to spare.
    sem_post(&semaphore);
}

void CWorkerWake::wait() {
    // A signal handler that interrupts the sleep is no post.
    while (sem_wait(&semaphore) != 0 && errno == EINTR) {
    }
}
