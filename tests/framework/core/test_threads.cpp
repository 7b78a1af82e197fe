// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"
#include "framework/core/threads.h"
#include "framework/nubra/nubra_thread_event.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Checks starting, prioritising and stopping threads, and the events they wait on, using real
// threads. A thread procedure gets a pointer to a struct such as this one, usually on the test's
// stack, and reports through its atomics, so the test must wait for or kill the thread before the
// struct goes out of scope. Where a test needs a thread to be truly blocked, it first waits until
// that thread is seen asleep and only then sets the event or kills it.
struct NiceProbe {
    std::atomic<int> nice{-100};
};

std::uint32_t recordNice(void* argument) {
    // On Linux the nice value belongs to each thread, so the kernel thread id selects the calling
    // thread and not the whole process.
    static_cast<NiceProbe*>(argument)->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // The test reads this 7 back as the thread's exit code.
    return 7;
}

TEST(CoreThreads, StartRunsTheProcedureAndWaitReturnsItsEnd) {
    NiceProbe probe;
    Core::ThreadHandle thread = Core::startThread(recordNice, &probe, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(Core::waitForHandle(thread), WAIT_OBJECT_0);
    EXPECT_EQ(Core::waitForHandle(thread), WAIT_OBJECT_0) << "a second wait returns at once";
    std::uint32_t code = 0;
    EXPECT_TRUE(Core::getExitCode(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(probe.nice.load(), getpriority(PRIO_PROCESS, 0)) << "priority 0 keeps the normal level";
    Core::closeHandle(thread);
}

TEST(CoreThreads, BelowNormalPriorityLowersTheThread) {
    struct Case {
        std::int32_t priority;
        int niceOffset;
    };
    // The test run may itself have a raised nice value, so the offsets are added to it. Linux
    // stops at 19: from a base of 0 the results are 5 and 10, from 15 both are 19.
    const int base = getpriority(PRIO_PROCESS, 0);
    for (const Case c : {Case{THREAD_PRIORITY_BELOW_NORMAL, 5}, Case{THREAD_PRIORITY_LOWEST, 10}}) {
        NiceProbe probe;
        Core::ThreadHandle thread = Core::startThread(recordNice, &probe, c.priority);
        ASSERT_NE(thread, nullptr);
        Core::waitForHandle(thread);
        Core::closeHandle(thread);
        EXPECT_EQ(probe.nice.load(), std::min(base + c.niceOffset, 19)) << c.priority;
    }
}

TEST(CoreThreads, NullHandlesAreRefusedQuietly) {
    Core::closeHandle(nullptr);
    killThread(nullptr);
    // A null handle reports failure at once where a wait might otherwise block.
    EXPECT_EQ(Core::waitForHandle(nullptr), WAIT_FAILED);
    EXPECT_EQ(Core::startThread(nullptr, nullptr, 0), nullptr);
    EXPECT_FALSE(Core::stopRequested()) << "the main thread is never asked to stop";
}

// The lock must be created before the worker starts and deleted after it has ended. leftCleanly is
// set past the loop, so it is true only if the worker saw the stop and returned by itself.
struct Worker {
    LockHandle lock = nullptr;
    std::atomic<int> rounds{0};
    std::atomic<bool> leftCleanly{false};
};

// Holds the lock for most of its time and checks for a stop only between rounds.
std::uint32_t lockingWorker(void* argument) {
    auto* worker = static_cast<Worker*>(argument);
    while (!Core::stopRequested()) {
        // The guard goes out of scope at the end of each round, so the lock is already free when
        // the loop condition looks for a stop.
        Core::CScopedLock guard(&worker->lock);
        ++worker->rounds;
        Core::sleep(1);
    }
    worker->leftCleanly = true;
    return 0;
}

TEST(CoreThreads, KillThreadStopsAWorkerWithoutLeavingItsLockHeld) {
    Worker worker;
    Core::createCriticalSection(&worker.lock);
    Core::ThreadHandle thread = Core::startThread(lockingWorker, &worker, THREAD_PRIORITY_BELOW_NORMAL);
    ASSERT_NE(thread, nullptr);
    // Three rounds prove that the worker is cycling through its lock before the kill arrives.
    while (worker.rounds < 3) {
        std::this_thread::yield();
    }
    killThread(thread);
    // Read directly after killThread, with no wait between: the call has to return only when the
    // worker is done, or this would race.
    EXPECT_TRUE(worker.leftCleanly);
    bool taken = false;
    std::thread other([&] {
        // Trying for the lock turns one left held into a failed check; a blocking enter would hang
        // the test.
        taken = Core::tryEnterCriticalSection(&worker.lock);
        if (taken) {
            Core::leaveCriticalSection(&worker.lock);
        }
    });
    other.join();
    EXPECT_TRUE(taken);
    Core::deleteCriticalSection(&worker.lock);
}

struct Sleeper {
    Core::Threads::ThreadEvent neverSet;
    // Zero means not started yet; the procedure stores its kernel thread id here, which the test
    // then uses to see whether it sleeps.
    std::atomic<pid_t> thread{0};
};

std::uint32_t sleepForAMinute(void* argument) {
    static_cast<Sleeper*>(argument)->thread = gettid();
    Core::sleep(60000);
    return Core::stopRequested() ? 1 : 0;
}

std::uint32_t waitForever(void* argument) {
    auto* sleeper = static_cast<Sleeper*>(argument);
    sleeper->thread = gettid();
    sleeper->neverSet.wait();
    return Core::stopRequested() ? 1 : 0;
}

TEST(CoreThreads, KillThreadEndsLongSleepsAndWaits) {
    for (Core::ThreadProc proc : {&sleepForAMinute, &waitForever}) {
        Sleeper sleeper;
        Core::ThreadHandle thread = Core::startThread(proc, &sleeper, 0);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(testing_support::waitUntil([&] { return sleeper.thread.load() != 0; }));
        // A stop sent earlier could be noticed before the sleep or wait begins, and waking a
        // blocked thread would go untested.
        EXPECT_TRUE(testing_support::awaitThreadAsleep(sleeper.thread));
        killThread(thread); // the test would hang here if the stop were not seen
        // The stop ended the wait without marking the event as signalled.
        EXPECT_FALSE(sleeper.neverSet.isSignalled());
    }
}

// The waiter's kernel thread, so the other side sets only once the waiter sleeps in its wait.
struct HandOver {
    Core::Threads::ThreadEvent event;
    std::atomic<bool> ready{false};
    // This initialiser runs in the thread that creates the struct, which is the test's own thread
    // and the one that waits.
    pid_t waiter = gettid();
};

std::uint32_t produce(void* argument) {
    auto* handOver = static_cast<HandOver*>(argument);
    EXPECT_TRUE(testing_support::awaitThreadAsleep(handOver->waiter));
    // The flag is stored before the event is set, so a waiter woken by the set is bound to see it;
    // the other order could fail at random.
    handOver->ready = true;
    handOver->event.set();
    return 0;
}

TEST(CoreThreadEvent, WaitBlocksUntilAnotherThreadSets) {
    HandOver handOver;
    Core::ThreadHandle thread = Core::startThread(produce, &handOver, 0);
    ASSERT_NE(thread, nullptr);
    handOver.event.wait();
    EXPECT_TRUE(handOver.ready) << "the wait returned before the set";
    EXPECT_TRUE(handOver.event.isSignalled());
    handOver.event.wait(); // stays signalled: returns at once
    Core::waitForHandle(thread);
    Core::closeHandle(thread);
}

TEST(CoreThreadEvent, AutoResetClearsOnlyTheMark) {
    Core::Threads::ThreadEvent event;
    // Auto-reset clears what isSignalled reports but does not make the next wait block; that takes
    // an explicit reset.
    event.setAutoReset(true);
    event.set();
    event.wait();
    EXPECT_FALSE(event.isSignalled());
    event.wait(); // the event itself is still set, so this returns too
    EXPECT_FALSE(event.isSignalled());
}

struct FrameworkHandOver {
    Nubra::Nubra_ThreadEvent event;
    // 0 while the event is being reset, 1 when the setter may go ahead, 2 just before it sets the
    // event.
    std::atomic<int> stage{0};
    pid_t waiter = gettid();
};

std::uint32_t setAfterStageOne(void* argument) {
    auto* handOver = static_cast<FrameworkHandOver*>(argument);
    while (handOver->stage.load() != 1) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(testing_support::awaitThreadAsleep(handOver->waiter));
    handOver->stage = 2;
    handOver->event.set();
    return 0;
}

TEST(NubraThreadEvent, ResetMakesTheNextWaitBlockAgain) {
    FrameworkHandOver handOver;
    handOver.event.set();
    handOver.event.wait();
    EXPECT_TRUE(handOver.event.reset());
    EXPECT_FALSE(handOver.event.isSignalled());

    Core::ThreadHandle thread = Core::startThread(setAfterStageOne, &handOver, 0);
    ASSERT_NE(thread, nullptr);
    // Released only after the reset has been checked. If the reset had not worked, the wait below
    // would return with the stage still at 1.
    handOver.stage = 1;
    handOver.event.wait();
    EXPECT_EQ(handOver.stage.load(), 2) << "the reset event let the wait through early";
    Core::waitForHandle(thread);
    Core::closeHandle(thread);
}

// A request's waiter owns its event and destroys it as soon as the wait returns, while the thread
// that set it may still be inside set (under ThreadSanitizer a use after the event has gone).
TEST(ThreadEvent, TheWaiterMayDestroyTheEventAsSoonAsItWakes) {
    // The overlap depends on timing, so one round could easily miss it.
    for (int round = 0; round < 200; ++round) {
        auto* event = new Core::Threads::ThreadEvent;
        std::thread setter([event] { event->set(); });
        event->wait();
        // Deleting before the join is the point: joining first would guarantee that set had
        // returned, and the overlap could not occur.
        delete event;
        setter.join();
    }
}

TEST(NubraThreadEvent, MarkSignalledLetsTheWaitThroughWithoutTheEvent) {
    Nubra::Nubra_ThreadEvent event;
    event.markSignalled();
    event.wait(); // would block for ever if it looked at the event
    EXPECT_TRUE(event.isSignalled());
}

} // namespace
