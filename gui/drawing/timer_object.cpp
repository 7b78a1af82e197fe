// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/timer_object.h"

#include "framework/core/locks.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/timer_service.h"
#include "gui/views/view_clock.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <climits>
#include <vector>

namespace Tovik {
namespace {

struct TimerEntry {
    CTimerObject* client = nullptr;
    int period = 0;
    int countdown = 0;
    int reload = 0;
    bool dead = false;
    // The interface gate in scope when the client started: while it is shut the client waits.
    uint32_t gate = 0;
};

// The one list of clients, its lock and the running tick; lives from load to unload.
struct SharedTimer {
    // Contiguous, since every tick walks it whole; entries are only ever appended, marked dead
    // or all cleared while a tick runs, so the tick walks it by position.
    std::vector<TimerEntry> entries;
    std::uintptr_t id = 0;
    int basePeriod = 0;
    // Bumped whenever the list is emptied, so a walk never goes on over a list rebuilt under it.
    unsigned generation = 0;
    ITimerTickSource* source = defaultTimerTickSource();
    LockHandle lock = nullptr;

    SharedTimer() { Core::createCriticalSection(&lock); }
    ~SharedTimer() {
        if (id && source)
            source->stopTicks(id);
        Core::deleteCriticalSection(&lock);
    }
    std::uint32_t now() const { return source ? source->now() : viewTicks(); }
    void kill() {
        if (id && source)
            source->stopTicks(id);
        id = 0;
    }
    // Once the clients of the shortest period have stopped, the tick runs at the shortest period
    // left: a short fade that ended leaves no fast tick behind. Each client keeps the time it had
    // left.
    void lengthenToShortest() {
        int shortest = INT_MAX;
        for (const TimerEntry& e : entries)
            if (!e.dead)
                shortest = std::min(shortest, e.period);
        if (!id || shortest == INT_MAX || shortest <= basePeriod)
            return;
        kill();
        for (TimerEntry& e : entries) {
            e.countdown = std::max(1, e.countdown * basePeriod / shortest);
            e.reload = std::max(1, e.period / shortest);
        }
        basePeriod = shortest;
        id = source ? source->startTicks(shortest, &CTimerObject::timerProc) : 0;
    }
};

SharedTimer& shared() {
    static SharedTimer timer;
    return timer;
}

} // namespace

std::uint32_t getTicks() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t ITimerTickSource::now() {
    return viewTicks();
}

std::uint32_t CPumpedTickSource::now() {
    return m_manualClock ? m_clock : viewTicks();
}

std::uintptr_t CPumpedTickSource::startTicks(int periodMs, TickFunction tick) {
    m_period = periodMs;
    m_tick = tick;
    ++m_starts;
    m_id = m_nextId++;
    return m_id;
}

void CPumpedTickSource::stopTicks(std::uintptr_t id) {
    if (id == m_id) {
        m_tick = nullptr;
        m_id = 0;
    }
}

bool CPumpedTickSource::pump() {
    if (!m_tick)
        return false;
    if (m_manualClock)
        m_clock += std::uint32_t(m_period);
    m_tick();
    return true;
}

CHostTimerTickSource::CHostTimerTickSource(Nubra::CTimerService& service) : m_service(service) {}

std::uintptr_t CHostTimerTickSource::startTicks(int periodMs, TickFunction tick) {
    m_tick = tick;
    const std::int32_t id = m_service.setTimer(periodMs, &CHostTimerTickSource::onServiceTimer, this);
    return id > 0 ? std::uintptr_t(id) : 0;
}

void CHostTimerTickSource::stopTicks(std::uintptr_t id) {
    m_service.killTimer(std::int32_t(id));
}

void CHostTimerTickSource::onServiceTimer(void* context, std::int32_t /*timerId*/) {
    auto* self = static_cast<CHostTimerTickSource*>(context);
    if (self->m_tick)
        self->m_tick();
}

ITimerTickSource* defaultTimerTickSource() {
    static CHostTimerTickSource source(Nubra::CTimerService::shared());
    return &source;
}

void setTimerTickSource(ITimerTickSource* source) {
    SharedTimer& t = shared();
    Core::CScopedLock lock(&t.lock);
    t.kill();
    t.source = source;
}

CTimerObject::~CTimerObject() {
    stopTimer(this);
}

void CTimerObject::onTimer(int /*elapsedMs*/) {}

bool CTimerObject::isRunning(const CTimerObject* client) {
    SharedTimer& t = shared();
    Core::CScopedLock lock(&t.lock);
    return std::any_of(t.entries.begin(), t.entries.end(),
                       [client](const TimerEntry& e) { return e.client == client && !e.dead; });
}

int CTimerObject::entryCount() {
    return int(shared().entries.size());
}
int CTimerObject::basePeriod() {
    return shared().basePeriod;
}

bool CTimerObject::startTimer(CTimerObject* client, int periodMs, bool callNow) {
    SharedTimer& t = shared();
    // A period of 0 (or less) would divide by zero below; the shortest period is 1 ms.
    const int period = std::max(1, periodMs);
    Core::CScopedLock lock(&t.lock);
    int minimum = 0;
    if (!t.entries.empty()) {
        minimum = INT_MAX;
        for (const TimerEntry& e : t.entries)
            minimum = std::min(minimum, e.period);
    }
    if (period < minimum && t.id)
        t.kill();
    if (!t.id) {
        t.basePeriod = period;
        for (TimerEntry& e : t.entries)
            e.countdown = e.reload = std::max(1, e.period / period);
        t.id = t.source ? t.source->startTicks(period, &CTimerObject::timerProc) : 0;
    }
    const int reload = std::max(1, period / t.basePeriod);
    auto found =
        std::find_if(t.entries.begin(), t.entries.end(), [client](const TimerEntry& e) { return e.client == client; });
    const uint32_t gate = Nubra::currentInterfaceGate();
    if (found != t.entries.end()) {
        found->period = period;
        found->countdown = found->reload = reload;
        found->dead = false;
        if (gate != Nubra::CInterfaceGate::kNone)
            found->gate = gate;
    } else {
        t.entries.push_back(TimerEntry{client, period, reload, reload, false, gate});
    }
    if (callNow && client)
        client->onTimer(0);
    if (client)
        client->lastTick = t.now();
    return t.id != 0;
}

int CTimerObject::stopTimer(CTimerObject* client) {
    SharedTimer& t = shared();
    Core::CScopedLock lock(&t.lock);
    if (t.entries.empty())
        return 1;
    if (t.entries.size() > 1) {
        for (TimerEntry& e : t.entries)
            if (e.client == client)
                e.dead = true;
    } else if (t.entries.front().client == client) {
        t.kill();
        t.entries.clear();
        ++t.generation;
    }
    return 1;
}

void CTimerObject::timerProc() {
    SharedTimer& t = shared();
    if (!Core::tryEnterCriticalSection(&t.lock))
        return;
    if (!t.entries.empty()) {
        std::erase_if(t.entries, [](const TimerEntry& e) { return e.dead; });
        const std::uint32_t now = t.now();
        const unsigned generation = t.generation;
        // The gates found shut this tick: a hidden or loading editor's many clients cost one try.
        std::uint32_t shut[8] = {};
        int shutCount = 0;
        for (std::size_t i = 0; i < t.entries.size(); ++i) {
            TimerEntry* it = &t.entries[i];
            if (!it->client || it->dead)
                continue;
            if (--it->countdown > 0)
                continue;
            // A client whose editor is hidden, or whose instance is loading on another thread, is
            // called once the editor is shown and the load is done.
            if (std::find(shut, shut + shutCount, it->gate) != shut + shutCount) {
                it->countdown = 1;
                continue;
            }
            const Nubra::CInterfaceGatePass pass(it->gate);
            if (!pass.isOpen()) {
                if (shutCount < int(std::size(shut)))
                    shut[shutCount++] = it->gate;
                it->countdown = 1;
                continue;
            }
            CTimerObject* client = it->client;
            client->onTimer(int(now - client->lastTick));
            if (t.entries.empty() || t.generation != generation)
                break;
            // Clients started meanwhile may have moved the list.
            it = &t.entries[i];
            // A client that stopped itself (or was destroyed) inside its call is left alone.
            if (it->dead)
                continue;
            client->lastTick = now;
            it->countdown = it->reload;
        }
        if (t.generation == generation)
            t.lengthenToShortest();
    }
    Core::leaveCriticalSection(&t.lock);
}

} // namespace Tovik
