// SPDX-License-Identifier: GPL-3.0-or-later
// The one way for a change made on any thread to reach the editor's views: the thread that made
// it raises a notice (an atomic flag and, the first time, a lock-free push onto the list of raised
// notices: no lock, no allocation, no call), and the interface thread delivers every raised notice
// at the editors' next idle. A delivery takes up only what was raised since the last one, so an
// idle with nothing raised walks nothing. Parameter properties use it for their views; any object
// whose state the audio thread or a worker writes may own one.
//
// A notice belongs to the interface gate in scope when it is watched (see interface_gate.h): while
// its editor's instance loads on another thread the notice waits, and other editors' notices go on.
//
// The interface thread is the thread that runs the editors' windows: the one that loaded the
// library until an editor claims it when its window opens.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Nubra {

// The calling thread becomes the interface thread.
void setInterfaceThread();
bool isInterfaceThread();

class CInterfaceNotice {
public:
    CInterfaceNotice() = default;
    // Stops watching; waits while the interface thread delivers this notice.
    virtual ~CInterfaceNotice();
    CInterfaceNotice(const CInterfaceNotice&) = delete;
    CInterfaceNotice& operator=(const CInterfaceNotice&) = delete;

    // Any thread (audio thread too): allocates nothing, never waits.
    void post() {
        if (!m_posted.exchange(true, std::memory_order_acq_rel))
            pushRaised();
    }
    bool isPosted() const { return m_posted.load(std::memory_order_acquire); }

    // Only a watched notice is delivered. Either may be called on any thread but the audio
    // thread; a posted notice stays posted while unwatched. Watching on the interface thread
    // gives the notice the interface gate in scope.
    void watch();
    void unwatch();
    // The number of the gate it waits for; read under the delivery lock.
    uint32_t gateNumber() const { return m_gate; }

protected:
    // Interface thread, under the delivery lock.
    virtual void deliverNotice() = 0;

private:
    friend struct NoticeLists;
    void pushRaised();

    std::atomic<bool> m_posted{false};
    // The link in the raised list; written by the thread whose post raised the notice.
    CInterfaceNotice* m_nextRaised = nullptr;
    // The rest is guarded by the delivery lock: whether it is watched, the gate it waits for, and
    // the list of taken-up notices it is in.
    bool m_watched = false;
    uint32_t m_gate = 0;
    int m_held = 0;
    CInterfaceNotice* m_prevHeld = nullptr;
    CInterfaceNotice* m_nextHeld = nullptr;
};

// Delivers every posted, watched notice whose gate passes; the editors' idle calls it on the
// interface thread. A call from within a delivery (a dialog's loop run by a view) does nothing.
void deliverInterfaceNotices();

// How many notices the deliveries so far have looked at (delivered, set aside or passed over for
// their gate): what an idle costs. For tests and benchmarks.
uint64_t interfaceNoticeVisits();

// Guards what the interface side keeps beside a notice (a property's view listeners): held while
// notices are delivered. Recursive; never taken by the audio thread. Lock order: taken before any
// audio lock (Core::createAudioLock), never while this thread holds one.
std::recursive_mutex& interfaceDeliveryLock();
// How often the delivery lock was asked for while the asking thread held an audio lock: each is
// a break of the lock order above (tests read it; it stays 0).
long interfaceLockOrderBreaks();

// A notice that calls a function of its owner: the shape for a view's cross-thread redraw.
template <typename Owner, void (Owner::*Deliver)()> class CInterfaceNoticeOf : public CInterfaceNotice {
public:
    explicit CInterfaceNoticeOf(Owner& owner, bool watched = true) : m_owner(owner) {
        if (watched)
            watch();
    }
    ~CInterfaceNoticeOf() override { unwatch(); }

protected:
    void deliverNotice() override { (m_owner.*Deliver)(); }

private:
    Owner& m_owner;
};

} // namespace Nubra
