// SPDX-License-Identifier: GPL-3.0-or-later
// What the convolver tests reach inside a partitioned convolver: the worker's lock, to play a busy
// worker, and the job delay that makes the real worker slow. Shared by every suite that slows a
// worker, so the one friend has one definition.
#pragma once

#include "dsp/convolution/partitioned_convolver.h"

struct CPartitionedConvolverTestAccess {
    static LockHandle* workerLock(CPartitionedConvolver& c) { return &c.lockB; }
    static void delayJobs(CPartitionedConvolver& c, int32_t milliseconds) { c.testJobDelayMs.store(milliseconds); }
};
