// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/interface_notice.h"

#include "framework/core/locks.h"

#include <thread>
#include <vector>

namespace Nubra {

namespace {

constexpr std::size_t kNotWatched = static_cast<std::size_t>(-1);

// The library's loading thread, until an editor claims the role.
std::atomic<std::thread::id>& interfaceThread() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// Touched at load time so the loading thread is the one recorded.
[[maybe_unused]] const bool kInterfaceThreadRecorded = (interfaceThread(), true);

struct Watched {
    std::vector<CInterfaceNotice*> notices;
    // What the running delivery still has to deliver; an entry that stops being watched is
    // emptied, so a notice going away during a delivery is never called.
    std::vector<CInterfaceNotice*> due;
    bool delivering = false;
};

Watched& watched() {
    static Watched list;
    return list;
}

} // namespace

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

CInterfaceNotice::~CInterfaceNotice() {
    unwatch();
}

void CInterfaceNotice::watch() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (m_watchIndex != kNotWatched)
        return;
    Watched& list = watched();
    m_watchIndex = list.notices.size();
    list.notices.push_back(this);
}

void CInterfaceNotice::unwatch() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    if (m_watchIndex == kNotWatched)
        return;
    Watched& list = watched();
    CInterfaceNotice* last = list.notices.back();
    list.notices[m_watchIndex] = last;
    last->m_watchIndex = m_watchIndex;
    list.notices.pop_back();
    m_watchIndex = kNotWatched;
    for (CInterfaceNotice*& entry : list.due)
        if (entry == this)
            entry = nullptr;
}

void deliverInterfaceNotices() {
    std::lock_guard<std::recursive_mutex> hold(interfaceDeliveryLock());
    Watched& list = watched();
    if (list.delivering)
        return;
    list.delivering = true;
    list.due.clear();
    for (CInterfaceNotice* notice : list.notices)
        if (notice->m_posted.exchange(false, std::memory_order_acq_rel))
            list.due.push_back(notice);
    // By position: a delivery may watch or unwatch others, which only empties entries here.
    for (std::size_t i = 0; i < list.due.size(); ++i)
        if (CInterfaceNotice* notice = list.due[i])
            notice->deliverNotice();
    list.due.clear();
    list.delivering = false;
}

} // namespace Nubra
