// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shared GUI timer: every view that animates or polls derives from CTimerObject, and all of
// them are served by one process-wide tick whose period is the shortest one asked for (lengthened
// again once the clients of that period have stopped); each client is called every whole number of
// base ticks that fits into its own period. The tick
// itself comes from a pluggable source: the host's timer in the plug-ins, a manual pump in
// tests. Everything here runs on the interface thread that drives the source.

#include <cstdint>

namespace Nubra {
class CTimerService;
}

namespace Tovik {

// Milliseconds on the system's steady clock. Views and timers read the toolkit's clock
// (viewTicks), which is this one unless a test installs its own.
std::uint32_t getTicks();

// What drives the shared timer: it calls tick every period milliseconds while started.
class ITimerTickSource {
public:
    using TickFunction = void (*)();
    virtual ~ITimerTickSource() = default;
    // Starts ticking; a non-zero id, or 0 when no timer could be made.
    virtual std::uintptr_t startTicks(int periodMs, TickFunction tick) = 0;
    virtual void stopTicks(std::uintptr_t id) = 0;
    // The clock the clients' elapsed times are measured on: the toolkit's.
    virtual std::uint32_t now();
};

// A source that ticks when pumped: the host's idle or timer callback calls pump, and so do tests.
// With a manual clock of its own every pump moves that clock on by one period before it ticks.
class CPumpedTickSource : public ITimerTickSource {
public:
    explicit CPumpedTickSource(bool manualClock = false) : m_manualClock(manualClock) {}
    std::uintptr_t startTicks(int periodMs, TickFunction tick) override;
    void stopTicks(std::uintptr_t id) override;
    std::uint32_t now() override;

    // One tick when started; false when nothing is running.
    bool pump();
    bool isRunning() const { return m_tick != nullptr; }
    int period() const { return m_period; }
    int startCount() const { return m_starts; }

private:
    bool m_manualClock;
    std::uint32_t m_clock = 0;
    TickFunction m_tick = nullptr;
    int m_period = 0;
    int m_starts = 0;
    std::uintptr_t m_nextId = 1;
    std::uintptr_t m_id = 0;
};

// The plug-ins' source: a timer of the framework's timer service, which the host's user-interface
// loop drives.
class CHostTimerTickSource : public ITimerTickSource {
public:
    explicit CHostTimerTickSource(Nubra::CTimerService& service);
    std::uintptr_t startTicks(int periodMs, TickFunction tick) override;
    void stopTicks(std::uintptr_t id) override;

private:
    static void onServiceTimer(void* context, std::int32_t timerId);
    Nubra::CTimerService& m_service;
    TickFunction m_tick = nullptr;
};

// Installs the process-wide tick source (null: none, so starting a timer fails). The source must
// outlive its use; installing another one while a timer runs stops the old one first. Until one
// is installed the shared timer runs on the framework's shared timer service.
void setTimerTickSource(ITimerTickSource* source);
ITimerTickSource* defaultTimerTickSource();

class CTimerObject {
public:
    CTimerObject() = default;
    virtual ~CTimerObject();
    virtual void onTimer(int elapsedMs);

    // Asks for calls every period ms (at least 1); with callNow onTimer(0) comes at once. True
    // when the shared timer runs afterwards.
    static bool startTimer(CTimerObject* client, int periodMs, bool callNow);
    static int stopTimer(CTimerObject* client);
    // The shared tick: calls every client whose countdown has run out.
    static void timerProc();

    // Whether the client's calls are asked for (started and not stopped since).
    static bool isRunning(const CTimerObject* client);
    // The number of listed entries (dead ones until the next tick), and the base period.
    static int entryCount();
    static int basePeriod();

    std::uint32_t lastTick = 0;
};

} // namespace Tovik
