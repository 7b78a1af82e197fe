// SPDX-License-Identifier: GPL-3.0-or-later
// The audio lock is taken for every process call: its uncontended cost must stay negligible.
#include "framework/core/locks.h"

#include <benchmark/benchmark.h>

static void BM_UncontendedEnterLeave(benchmark::State& state) {
    LockHandle lock;
    Core::createCriticalSection(&lock);
    for (auto _ : state) {
        Core::enterCriticalSection(&lock);
        Core::leaveCriticalSection(&lock);
    }
    Core::deleteCriticalSection(&lock);
}
BENCHMARK(BM_UncontendedEnterLeave);
