// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_notice.h"

#include "framework/core/locks.h"
#include "framework/nubra/interface_gate.h"

#include <thread>

namespace Nubra {

namespace {

// The library's loading thread, until an editor claims the role.
std::atomic<std::thread::id>& interfaceThread() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// Touched at load time so the loading thread is the one recorded.
[[maybe_unused]] const bool kInterfaceThreadRecorded = (interfaceThread(), true);

} // namespace

// Where a raised notice is until it is delivered. Posting pushes it onto the raised list, the only
// one other threads touch (pushes only; the delivery takes the whole list at once, so no pointer is
// ever read after another thread could have reused it). Under the delivery lock the delivery then
// files it: due while watched (and waiting there while its gate is shut), parked while not, and
// in the running pass while it is being delivered.
struct NoticeLists {
    enum List { kNone, kDue, kParked, kPass };

    struct Chain {
        CInterfaceNotice* head = nullptr;
        CInterfaceNotice* tail = nullptr;
    };

    std::atomic<CInterfaceNotice*> raised{nullptr};
    Chain chains[4];
    // What is due, readable without the lock: a delivery with nothing raised and nothing due ends
    // before it takes the lock.
    std::atomic<std::size_t> dueCount{0};
    std::atomic<uint64_t> visits{0};
    bool delivering = false;

    static NoticeLists& shared() {
        static NoticeLists lists;
        return lists;
    }

    void unlink(CInterfaceNotice* notice) {
        if (notice->m_held == kNone)
            return;
        Chain& chain = chains[notice->m_held];
        (notice->m_prevHeld != nullptr ? notice->m_prevHeld->m_nextHeld : chain.head) = notice->m_nextHeld;
        (notice->m_nextHeld != nullptr ? notice->m_nextHeld->m_prevHeld : chain.tail) = notice->m_prevHeld;
        if (notice->m_held == kDue)
            dueCount.fetch_sub(1, std::memory_order_relaxed);
        notice->m_prevHeld = notice->m_nextHeld = nullptr;
        notice->m_held = kNone;
    }

    void append(CInterfaceNotice* notice, List list) {
        unlink(notice);
        Chain& chain = chains[list];
        notice->m_prevHeld = chain.tail;
        notice->m_nextHeld = nullptr;
        (chain.tail != nullptr ? chain.tail->m_nextHeld : chain.head) = notice;
        chain.tail = notice;
        notice->m_held = list;
        if (list == kDue)
            dueCount.fetch_add(1, std::memory_order_relaxed);
    }

    // Under the delivery lock: files everything raised since the last time, in the order raised.
    void takeUpRaised() {
        CInterfaceNotice* taken = raised.exchange(nullptr, std::memory_order_acquire);
        CInterfaceNotice* inOrder = nullptr;
        while (taken != nullptr) {
            CInterfaceNotice* next = taken->m_nextRaised;
            taken->m_nextRaised = inOrder;
            inOrder = taken;
            taken = next;
        }
        while (inOrder != nullptr) {
            CInterfaceNotice* next = inOrder->m_nextRaised;
            inOrder->m_nextRaised = nullptr;
            append(inOrder, inOrder->m_watched ? kDue : kParked);
            inOrder = next;
        }
    }

    void deliver() {
        takeUpRaised();
        if (chains[kDue].head == nullptr)
            return;
        delivering = true;
        // This pass delivers what is due now; whatever its deliveries raise or watch waits for the
        // next one. The pass is taken from the front each time, since a delivery may unwatch or
        // destroy any notice in it.
        while (CInterfaceNotice* notice = chains[kDue].head)
            append(notice, kPass);
        while (CInterfaceNotice* notice = chains[kPass].head) {
            visits.fetch_add(1, std::memory_order_relaxed);
            CInterfaceGatePass gate(notice->m_gate);
            if (!gate.isOpen()) {
                append(notice, kDue);
                continue;
            }
            unlink(notice);
            if (notice->m_posted.exchange(false, std::memory_order_acq_rel))
                notice->deliverNotice();
        }
        delivering = false;
    }
};

void setInterfaceThread() {
    interfaceThread().store(std::this_thread::get_id(), std::memory_order_release);
}

bool isInterfaceThread() {
    return interfaceThread().load(std::memory_order_acquire) == std::this_thread::get_id();
}

namespace {

std::atomic<long> g_lockOrderBreaks{0};

} // namespace

std::recursive_mutex& interfaceDeliveryLock() {
    if (Core::heldAudioLocks() > 0)
        g_lockOrderBreaks.fetch_add(1, std::memory_order_relaxed);
    static std::recursive_mutex lock;
    return lock;
}

long interfaceLockOrderBreaks() {
    return g_lockOrderBreaks.load(std::memory_order_relaxed);
}

void CInterfaceNotice::pushRaised() {
    std::atomic<CInterfaceNotice*>& raised = NoticeLists::shared().raised;
    CInterfaceNotice* head = raised.load(std::memory_order_relaxed);
    do {
        m_nextRaised = head;
    } while (!raised.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

CInterfaceNotice::~CInterfaceNotice() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    NoticeLists& lists = NoticeLists::shared();
    m_watched = false;
    // A raised notice may still be on the raised list: everything there is filed first, so that
    // nothing is left pointing at this one.
    if (m_posted.load(std::memory_order_acquire))
        lists.takeUpRaised();
    lists.unlink(this);
}

void CInterfaceNotice::watch() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (const uint32_t gate = currentInterfaceGate(); gate != CInterfaceGate::kNone)
        m_gate = gate;
    if (m_watched)
        return;
    m_watched = true;
    if (m_held == NoticeLists::kParked)
        NoticeLists::shared().append(this, NoticeLists::kDue);
}

void CInterfaceNotice::unwatch() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (!m_watched)
        return;
    m_watched = false;
    if (m_held == NoticeLists::kDue || m_held == NoticeLists::kPass)
        NoticeLists::shared().append(this, NoticeLists::kParked);
}

void deliverInterfaceNotices() {
    NoticeLists& lists = NoticeLists::shared();
    if (lists.raised.load(std::memory_order_acquire) == nullptr && lists.dueCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (lists.delivering)
        return;
    lists.deliver();
}

uint64_t interfaceNoticeVisits() {
    return NoticeLists::shared().visits.load(std::memory_order_relaxed);
}

} // namespace Nubra
