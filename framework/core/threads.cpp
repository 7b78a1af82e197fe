// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/threads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace Core {
namespace {

// What the thread and its handle share; lives until both have let go.
struct ThreadState {
    // Guards exitCode and the raising of stop, and is the lock that sleep waits with.
    std::mutex mutex;
    std::condition_variable stopped;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::uint32_t exitCode = 0;
};

// Set only while a procedure started by startThread runs, and null on other threads. It does not
// own the state; the thread's own shared_ptr keeps it alive.
thread_local ThreadState* tCurrentThread = nullptr;

// Win32 levels step by 5 nice units: below normal +5, lowest +10; clamped to nice's range.
void applyPriority(std::int32_t priority) {
    // An id of 0 means the caller, so this has to run on the new thread itself.
    const int base = getpriority(PRIO_PROCESS, 0);
    // From base 0, priority -2 gives 10; from base 15 it would give 25 and is held at 19.
    const int nice = std::clamp(base - priority * 5, -20, 19);
    // Best effort: raising a priority needs privileges, and failing leaves the thread at normal.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

} // namespace

// What a handle points to. The state is held separately because closeHandle may delete the record
// while the thread runs on; joinMutex serialises joining and detaching.
struct ThreadRecord {
    std::thread thread;
    std::shared_ptr<ThreadState> state;
    std::mutex joinMutex;
};

ThreadHandle startThread(ThreadProc proc, void* argument, std::int32_t priority) {
    if (proc == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<ThreadRecord>();
    record->state = std::make_shared<ThreadState>();
    try {
        // Captures its own reference to the state and nothing of the record. argument is passed on
        // as a bare pointer, so its target must last as long as proc uses it.
        record->thread = std::thread([state = record->state, proc, argument, priority] {
            tCurrentThread = state.get();
            if (priority != 0) {
                applyPriority(priority);
            }
            const std::uint32_t code = proc(argument);
            {
                std::lock_guard<std::mutex> guard(state->mutex);
                state->exitCode = code;
            }
            // Pairs with the acquire load in getExitCode: whoever sees true also finds the exit
            // code written.
            state->finished.store(true, std::memory_order_release);
            tCurrentThread = nullptr;
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    // The caller now owns the record and gives it up through closeHandle or killThread.
    return record.release();
}

std::uint32_t waitForHandle(ThreadHandle handle) {
    if (handle == nullptr) {
        return WAIT_FAILED;
    }
    // A second waiter blocks here until the first has joined, then finds nothing to join and
    // succeeds.
    std::lock_guard<std::mutex> guard(handle->joinMutex);
    if (handle->thread.joinable()) {
        if (handle->thread.get_id() == std::this_thread::get_id()) {
            return WAIT_FAILED;
        }
        handle->thread.join();
    }
    return WAIT_OBJECT_0;
}

void closeHandle(ThreadHandle handle) {
    if (handle == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(handle->joinMutex);
        if (handle->thread.joinable()) {
            // Destroying a joinable std::thread would terminate the program.
            handle->thread.detach();
        }
    }
    // Outside the block, because the guard must unlock joinMutex before the mutex is destroyed.
    delete handle;
}

void sleep(std::int32_t milliseconds) {
    const auto duration = std::chrono::milliseconds(std::max<std::int32_t>(milliseconds, 0));
    ThreadState* self = tCurrentThread;
    if (self == nullptr) {
        std::this_thread::sleep_for(duration);
        return;
    }
    std::unique_lock<std::mutex> lock(self->mutex);
    // The predicate is tested before waiting and after each wake, so an earlier stop request
    // returns at once and a spurious wake sleeps on.
    self->stopped.wait_for(lock, duration, [self] { return self->stop.load(); });
}

void requestStop(ThreadHandle handle) {
    if (handle == nullptr) {
        return;
    }
    ThreadState& state = *handle->state;
    {
        // Without the lock, the store and notification could fall between sleep's test and its
        // wait, and the sleep would last its full time.
        std::lock_guard<std::mutex> guard(state.mutex);
        state.stop.store(true);
    }
    state.stopped.notify_all();
}

bool stopRequested() {
    const ThreadState* self = tCurrentThread;
    return self != nullptr && self->stop.load();
}

bool getExitCode(ThreadHandle handle, std::uint32_t* exitCode) {
    if (handle == nullptr || !handle->state->finished.load(std::memory_order_acquire)) {
        return false;
    }
    if (exitCode != nullptr) {
        std::lock_guard<std::mutex> guard(handle->state->mutex);
        *exitCode = handle->state->exitCode;
    }
    return true;
}

bool CManualResetEvent::set(std::atomic<bool>* mark) {
    // All under the lock: a waiter can only return once this has let go of the event, so it may
    // destroy the event as soon as it wakes.
    std::lock_guard<std::mutex> guard(m_mutex);
    // Raised under the lock, so a waiter that sees the mark early can use awaitSetter to let this
    // call finish.
    if (mark != nullptr)
        mark->store(true);
    m_set.store(true, std::memory_order_release);
    m_changed.notify_all();
    return true;
}

bool CManualResetEvent::reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_set.store(false, std::memory_order_release);
    return true;
}

void CManualResetEvent::awaitSetter() {
    // Taking the lock is the whole job: it blocks while set still holds it.
    std::lock_guard<std::mutex> guard(m_mutex);
}

std::uint32_t CManualResetEvent::waitFor(std::int32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool set = m_changed.wait_for(lock, std::chrono::milliseconds(std::max<std::int32_t>(milliseconds, 0)),
                                        [this] { return m_set.load(std::memory_order_acquire); });
    return set ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void waitForEvent(CManualResetEvent& event, std::atomic<bool>& signalled, const std::atomic<bool>& autoReset) {
    if (signalled.load()) {
        // The setter may still be inside set, and the waiter often destroys the event next.
        event.awaitSetter();
    } else {
        // requestStop does not notify this event, so the wait wakes after each slice to look for a
        // stop.
        while (event.waitFor(kEventWaitSliceMs) == WAIT_TIMEOUT) {
            if (stopRequested()) {
                break; // a worker being stopped must not stay blocked here
            }
            std::this_thread::yield();
        }
    }
    if (autoReset.load()) {
        // Clears only the mark. The event stays set, so a later wait goes through waitFor and
        // still returns at once.
        signalled.store(false);
    }
}

namespace Threads {

bool ThreadEvent::set() {
    return m_event.set(&m_signalled);
}

void ThreadEvent::wait() {
    waitForEvent(m_event, m_signalled, m_autoReset);
}

} // namespace Threads

} // namespace Core

void killThread(Core::ThreadHandle handle) {
    if (handle == nullptr) {
        return;
    }
    // The stop request must come before the wait, or a worker that polls for it would never leave.
    // The caller must not hold a lock the worker needs to finish.
    Core::requestStop(handle);
    Core::waitForHandle(handle);
    Core::closeHandle(handle);
}
