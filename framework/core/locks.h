// SPDX-License-Identifier: GPL-3.0-or-later
// The lock handle every shared object guards its state with: a pointer to a heap-allocated
// recursive lock, embedded by value in its owner. The owner creates it in its constructor and
// deletes it in its destructor; every operation takes the handle's address.
#pragma once

struct CriticalSectionBlock;
using LockHandle = CriticalSectionBlock*;

namespace Core {

// Spins this many times on a busy lock before it blocks.
inline constexpr int kLockSpinCount = 1024;

void createCriticalSection(LockHandle* handle);
// Blocks until the lock is free; the owner may enter again (recursive). The audio thread enters
// only a lock it already holds: anywhere else it tries.
void enterCriticalSection(LockHandle* handle);
// audio thread: true when the lock was taken (also when the caller already holds it).
bool tryEnterCriticalSection(LockHandle* handle);
// audio thread
void leaveCriticalSection(LockHandle* handle);
// Frees the lock; the handle keeps its old value and must not be used again.
void deleteCriticalSection(LockHandle* handle);

// An audio lock: a critical section the audio thread tries around its blocks (an instrument's,
// a preview engine's). Lock order: an instance's state lock (its editor's notification lock, held
// by a load or a save for its whole length) comes first, then the interface delivery lock
// (framework/nubra/interface_notice.h), then every audio lock. The interface thread only tries the
// state lock, and the delivery lock is never taken while an audio lock is held; code that changes
// what views show under an audio lock raises the view's notice instead of telling it.
void createAudioLock(LockHandle* handle);
// How many audio locks the calling thread holds (each recursive take counts).
int heldAudioLocks();

// Told on the thread concerned right after it takes a lock (also recursively) and right before
// it leaves one. Only the test programs install one, to learn what a thread does while it holds
// a given lock; without one the lock functions do nothing more.
class ILockObserver {
public:
    virtual void lockEntered(LockHandle lock) = 0;
    virtual void lockLeaving(LockHandle lock) = 0;
    // Told when an enter finds the lock held by another thread, before it waits for it; a try
    // never is.
    virtual void lockWaiting(LockHandle /*lock*/) {}

protected:
    ~ILockObserver() = default;
};
// Null removes it. Install and remove it while no other thread uses a lock.
void setLockObserver(ILockObserver* observer);

// Scoped enter and leave for our own code.
class CScopedLock {
public:
    explicit CScopedLock(LockHandle* handle) : m_handle(handle) { enterCriticalSection(m_handle); }
    ~CScopedLock() { leaveCriticalSection(m_handle); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    LockHandle* m_handle;
};

// Scoped try, for the audio thread: holds the lock only when it was free (or already this
// thread's) and never waits for it.
class CScopedTryLock {
public:
    explicit CScopedTryLock(LockHandle* handle) : m_handle(handle), m_held(tryEnterCriticalSection(handle)) {}
    ~CScopedTryLock() {
        if (m_held) {
            leaveCriticalSection(m_handle);
        }
    }
    CScopedTryLock(const CScopedTryLock&) = delete;
    CScopedTryLock& operator=(const CScopedTryLock&) = delete;

    bool held() const { return m_held; }

private:
    LockHandle* m_handle;
    bool m_held;
};

} // namespace Core
