// SPDX-License-Identifier: GPL-3.0-or-later
// Worker threads and the event a thread waits on until another signals it. Threads run on
// std::thread with a best-effort priority (the per-thread nice value). A thread is never killed:
// killThread asks it to stop, and its waits and sleeps end early once it was asked, so a worker
// that polls Core::stopRequested() leaves at its next check and never dies holding a lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Priorities the system passes to Core::startThread (Win32 levels, mapped to nice offsets).
inline constexpr std::int32_t THREAD_PRIORITY_LOWEST = -2;
inline constexpr std::int32_t THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr std::int32_t THREAD_PRIORITY_NORMAL = 0;
inline constexpr std::int32_t THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr std::int32_t THREAD_PRIORITY_HIGHEST = 2;

// Results of the waits.
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;

namespace Core {

struct ThreadRecord;
using ThreadHandle = ThreadRecord*;
// A thread procedure: one pointer argument, a 32-bit exit code.
using ThreadProc = std::uint32_t (*)(void* argument);

// Starts proc(argument) at once; null when the thread cannot be created. A non-zero priority
// is applied best-effort (raising it above normal needs privileges and is silently skipped).
ThreadHandle startThread(ThreadProc proc, void* argument, std::int32_t priority);
// Waits until the thread has ended: WAIT_OBJECT_0, or WAIT_FAILED for a null handle or a thread
// waiting for itself.
std::uint32_t waitForHandle(ThreadHandle handle);
// Releases the handle; a thread still running goes on, detached. Null is ignored.
void closeHandle(ThreadHandle handle);
// Sleeps; on a thread of ours that was asked to stop it returns early.
void sleep(std::int32_t milliseconds);
// Asks the thread to stop (it polls stopRequested); it is not interrupted otherwise.
void requestStop(ThreadHandle handle);
// True on a thread started by startThread once requestStop or killThread has asked it to stop.
bool stopRequested();
// The procedure's exit code once it has ended, else false.
bool getExitCode(ThreadHandle handle, std::uint32_t* exitCode);

// A manual-reset event: stays set until reset; every waiter sees it.
class CManualResetEvent {
public:
    // Also raises mark, under the event's lock, when one is given.
    bool set(std::atomic<bool>* mark = nullptr);
    bool reset();
    // WAIT_OBJECT_0 when set, WAIT_TIMEOUT after the time-out.
    std::uint32_t waitFor(std::int32_t milliseconds);
    // Returns once no set is under way, so the caller may destroy the event.
    void awaitSetter();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_set{false};
};

// The wait loop both event classes share: returns at once when signalled is set (once the setter
// has let go of the event), else waits in 50 ms slices until the event is set (or the calling
// worker is asked to stop), then clears signalled when autoReset is set. The event itself is
// never reset by a wait.
void waitForEvent(CManualResetEvent& event, std::atomic<bool>& signalled, const std::atomic<bool>& autoReset);

inline constexpr std::int32_t kEventWaitSliceMs = 50;

namespace Threads {

// One hand-over between two threads: not signalled until the first set, then signalled for good.
// The waiting thread owns it (the update notifier keeps one on its stack per request).
class ThreadEvent {
public:
    ThreadEvent() = default;
    virtual ~ThreadEvent() = default;
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    bool set();
    void wait();
    bool isSignalled() const { return m_signalled.load(); }
    // No user of the system changes it; with it set a wait clears the signalled mark.
    void setAutoReset(bool autoReset) { m_autoReset.store(autoReset); }

private:
    CManualResetEvent m_event;
    std::atomic<bool> m_signalled{false};
    std::atomic<bool> m_autoReset{false};
};

} // namespace Threads

} // namespace Core

// Asks the thread to stop, waits until it has ended and releases the handle.
void killThread(Core::ThreadHandle handle);
