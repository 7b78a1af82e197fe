// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/timer_object.h"

#include "framework/nubra/timer_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Tovik::CTimerObject;

// Every call of every client, in order, as "name:elapsed".
std::vector<std::string> g_calls;

// A client that logs each call and then runs an optional action, through which the tests stop or
// restart clients in the middle of a tick.
class CClient : public CTimerObject {
public:
    explicit CClient(std::string name) : m_name(std::move(name)) {}
    void onTimer(int elapsedMs) override {
        // Logged before the action runs, so a call that stops its own client still appears in the
        // list.
        g_calls.push_back(m_name + ":" + std::to_string(elapsedMs));
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::string m_name;
};

class SharedTimer : public ::testing::Test {
protected:
    // The call list is global and outlives each test, so it is emptied here; the tick source is a
    // member and comes new with each fixture.
    void SetUp() override {
        g_calls.clear();
        Tovik::setTimerTickSource(&source);
    }
    void TearDown() override {
        // One more tick removes entries the test's clients left dead.
        source.pump();
        // The fixture's source is destroyed soon after this, so the timer must let go of it first.
        Tovik::setTimerTickSource(Tovik::defaultTimerTickSource());
        ASSERT_EQ(CTimerObject::entryCount(), 0);
    }
    void pump(int ticks) {
        for (int i = 0; i < ticks; ++i)
            source.pump();
    }
    Tovik::CPumpedTickSource source{true};
};

TEST_F(SharedTimer, ServesEachClientOnWholeMultiplesOfTheShortestPeriod) {
    CClient fast("fast"), slow("slow");
    EXPECT_TRUE(CTimerObject::startTimer(&fast, 25, false));
    EXPECT_TRUE(CTimerObject::startTimer(&slow, 100, false));
    EXPECT_EQ(source.period(), 25);
    // The longer second period fits the running tick, so the tick is not started again.
    EXPECT_EQ(source.startCount(), 1);
    // Eight ticks of 25 ms make 200 ms: the fast client runs on each, the slow one on the fourth
    // and eighth. Clients due on the same tick run in the order they were started.
    pump(8);
    const std::vector<std::string> expected = {"fast:25", "fast:25", "fast:25", "fast:25", "slow:100",
                                               "fast:25", "fast:25", "fast:25", "fast:25", "slow:100"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(SharedTimer, AShorterPeriodRestartsTheTickAndRescalesTheOthers) {
    CClient a("a"), b("b");
    CTimerObject::startTimer(&a, 25, false);
    CTimerObject::startTimer(&b, 10, false);
    EXPECT_EQ(source.period(), 10);
    // The second start needs a shorter tick than the running 25 ms, so the source is started again
    // at 10 ms.
    EXPECT_EQ(source.startCount(), 2);
    EXPECT_EQ(CTimerObject::basePeriod(), 10);
    pump(4);
    // 25 / 10 = 2: the first client runs every second tick.
    const std::vector<std::string> expected = {"b:10", "a:20", "b:10", "b:10", "a:20", "b:10"};
    // The elapsed time is the ticks actually waited, 2 × 10 = 20 ms, not the 25 ms asked for.
    EXPECT_EQ(g_calls, expected);
}

// A short client that stops leaves no fast tick behind: the host's loop need not step as often.
TEST_F(SharedTimer, TheTickLengthensToTheShortestPeriodLeftOnceTheShortestStops) {
    CClient fast("fast"), slow("slow");
    CTimerObject::startTimer(&fast, 10, false);
    CTimerObject::startTimer(&slow, 50, false);
    EXPECT_EQ(source.period(), 10);
    pump(2);
    CTimerObject::stopTimer(&fast);
    // Stopping only marks the entry; this tick removes it and lengthens the period. It still
    // counts as 10 ms for the slow client, which has now waited 30 ms, and the first 50 ms tick
    // brings that to 80.
    pump(1);
    EXPECT_EQ(source.period(), 50);
    EXPECT_EQ(CTimerObject::basePeriod(), 50);
    g_calls.clear();
    pump(3);
    // The slow client had 20 ms left when the tick lengthened: called at the first long tick, 80 ms
    // after it started.
    const std::vector<std::string> expected = {"slow:80", "slow:50", "slow:50"};
    EXPECT_EQ(g_calls, expected);
    // A shorter one shortens it again.
    CTimerObject::startTimer(&fast, 10, false);
    EXPECT_EQ(source.period(), 10);
    CTimerObject::stopTimer(&fast);
    CTimerObject::stopTimer(&slow);
}

TEST_F(SharedTimer, APeriodThatIsNotAMultipleRoundsDownToWholeTicks) {
    struct Case {
        int base, period, ticksPerCall;
    };
    // The wait is the integer quotient of period and base: 49 / 25 = 1, 50 / 25 = 2, 35 / 10 = 3.
    const Case cases[] = {{25, 30, 1}, {25, 49, 1}, {25, 50, 2}, {10, 35, 3}};
    for (const Case& c : cases) {
        g_calls.clear();
        {
            CClient base("base"), other("other");
            CTimerObject::startTimer(&base, c.base, false);
            CTimerObject::startTimer(&other, c.period, false);
            // Twice the expected wait must give exactly two calls; a quotient rounded up would
            // give fewer.
            pump(c.ticksPerCall * 2);
        }
        int otherCalls = 0;
        for (const auto& call : g_calls)
            otherCalls += call.rfind("other:", 0) == 0;
        EXPECT_EQ(otherCalls, 2) << c.base << "/" << c.period;
        // Both clients are gone by now, and this tick clears their entries, so the next case's
        // base is not held down by an old period.
        pump(1);
        Tovik::setTimerTickSource(&source);
    }
}

TEST_F(SharedTimer, CallNowCallsWithZeroBeforeReturning) {
    CClient a("a");
    CTimerObject::startTimer(&a, 20, true);
    // The call made while starting reports 0 ms and does not use up the first period: the next one
    // still comes a full 20 ms later.
    EXPECT_EQ(g_calls, std::vector<std::string>{"a:0"});
    pump(1);
    EXPECT_EQ(g_calls.back(), "a:20");
}

TEST_F(SharedTimer, AClientStoppedByAnotherIsNotCalledAgainAndLeavesAtTheNextTick) {
    CClient a("a"), b("b");
    a.action = [&] { CTimerObject::stopTimer(&b); };
    CTimerObject::startTimer(&a, 10, false);
    CTimerObject::startTimer(&b, 10, false);
    pump(1);
    // The first client runs earlier in the same tick and stops the second, which must then be
    // passed over even though it was due.
    EXPECT_EQ(g_calls, std::vector<std::string>{"a:10"});
    // The stopped entry is still listed after this tick and goes during the next one, so the count
    // drops from 2 to 1 only after another pump.
    EXPECT_EQ(CTimerObject::entryCount(), 2);
    a.action = nullptr;
    pump(1);
    EXPECT_EQ(CTimerObject::entryCount(), 1);
    EXPECT_EQ(g_calls.back(), "a:10");
}

TEST_F(SharedTimer, StoppingTheOnlyClientInsideItsCallStopsTheTick) {
    CClient a("a");
    a.action = [&] { CTimerObject::stopTimer(&a); };
    CTimerObject::startTimer(&a, 10, false);
    pump(1);
    // The tick in which the last client stops itself also removes its entry and stops the source;
    // no further tick is needed.
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(CTimerObject::entryCount(), 0);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(SharedTimer, AClientRestartedInsideItsCallGetsItsNewPeriod) {
    CClient a("a"), b("b");
    a.action = [&] {
        a.action = nullptr;
        CTimerObject::startTimer(&a, 30, false);
    };
    CTimerObject::startTimer(&a, 10, false);
    CTimerObject::startTimer(&b, 10, false);
    pump(4);
    // The new period counts from the tick of the restart: three more ticks of 10 ms pass before
    // a:30. The restarted client keeps its place ahead of the other.
    const std::vector<std::string> expected = {"a:10", "b:10", "b:10", "b:10", "a:30", "b:10"};
    EXPECT_EQ(g_calls, expected);
}

// Nothing here calls stopTimer for the inner client; leaving the block must be enough, or the next
// tick would call a destroyed object.
TEST_F(SharedTimer, ADestroyedClientStopsItsTimer) {
    CClient keep("keep");
    CTimerObject::startTimer(&keep, 10, false);
    {
        CClient gone("gone");
        CTimerObject::startTimer(&gone, 10, false);
    }
    pump(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"keep:10", "keep:10"}));
    EXPECT_EQ(CTimerObject::entryCount(), 1);
}

TEST_F(SharedTimer, APeriodOfZeroRunsEveryMillisecond) {
    CClient a("a");
    EXPECT_TRUE(CTimerObject::startTimer(&a, 0, false));
    // A period of 0 is raised to 1 ms, and each tick reports that 1 ms as elapsed.
    EXPECT_EQ(source.period(), 1);
    pump(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "a:1"}));
}

TEST_F(SharedTimer, WithoutATickSourceStartingFailsButTheClientStaysListed) {
    Tovik::setTimerTickSource(nullptr);
    CClient a("a");
    EXPECT_FALSE(CTimerObject::startTimer(&a, 10, false));
    EXPECT_EQ(CTimerObject::entryCount(), 1);
    Tovik::setTimerTickSource(&source);
    // Starting a client that is already listed reuses its entry. A second entry would give two
    // calls in the tick below.
    EXPECT_TRUE(CTimerObject::startTimer(&a, 10, false));
    pump(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"a:10"});
}

TEST_F(SharedTimer, RunsOnTheHostDrivenTimerServiceInThePlugIns) {
    // The service is declared before the tick source built on it, and both before the clients, so
    // the clients are destroyed first.
    Nubra::CTimerService service;
    Tovik::CHostTimerTickSource host(service);
    Tovik::setTimerTickSource(&host);
    CClient a("a"), b("b");
    EXPECT_TRUE(CTimerObject::startTimer(&a, 20, false));
    EXPECT_TRUE(CTimerObject::startTimer(&b, 40, false));
    ASSERT_EQ(service.runningCount(), 1);
    service.tick();
    service.tick();
    // The first tick calls only a, the second a and then b, as 40 / 20 = 2. Just the names are
    // compared, so the elapsed times are left open.
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].rfind("a:", 0), 0u);
    EXPECT_EQ(g_calls[2].rfind("b:", 0), 0u);
    // Stopping the last client kills the service's timer.
    a.action = [&] { CTimerObject::stopTimer(&a); };
    CTimerObject::stopTimer(&b);
    service.tick(); // removes b's dead entry, then a stops itself
    EXPECT_EQ(service.runningCount(), 0);
    // The host source is local to this test, so the fixture's source must be put back before it
    // goes out of scope.
    Tovik::setTimerTickSource(&source);
}

} // namespace
