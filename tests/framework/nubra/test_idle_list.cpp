// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/idle_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using Nubra::IdleList;

// Stands in for the GUI toolkit's editor: open or not, and counts its idle steps.
struct TestEditor : Nubra::IEditor {
    bool isOpen() const override { return open; }
    void idle() override {
        ++idles;
        // The count goes up before the hook runs, so code called from the hook already sees this
        // step.
        if (onIdle) {
            onIdle();
        }
    }
    bool open = true;
    int idles = 0;
    std::function<void()> onIdle;
};

class IdleListTest : public ::testing::Test {
protected:
    Nubra::CTimerService timers;
    // The list is built on the timer service, so the service is declared first. It is then
    // constructed before the list and destroyed after it.
    IdleList list{timers};
    TestEditor editor;
};

TEST_F(IdleListTest, FirstEditorStartsTheTimerAndTheEmptyListStopsIt) {
    EXPECT_FALSE(list.timerRunning());
    list.add(&editor);
    ASSERT_TRUE(list.timerRunning());
    EXPECT_EQ(timers.runningCount(), 1);
    timers.tick();
    EXPECT_EQ(editor.idles, 1);
    // Removal takes two ticks to wind down: the first erases the entry without idling the editor,
    // and the second stops the timer.
    list.remove(&editor);
    timers.tick(); // erases the entry
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_TRUE(list.timerRunning());
    timers.tick(); // finds the list empty
    EXPECT_FALSE(list.timerRunning());
    EXPECT_EQ(timers.runningCount(), 0);
}

TEST_F(IdleListTest, ClosingAndReopeningBeforeATickLeavesOneLiveEntry) {
    list.add(&editor);
    list.remove(&editor);
    // Adding again before the tick must not leave two live entries, or the editor would idle twice
    // in one tick.
    list.add(&editor);
    timers.tick();
    EXPECT_EQ(list.entryCount(), 1);
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(timers.runningCount(), 1) << "one timer whatever the number of editors";
}

TEST_F(IdleListTest, EditorThatIsNotOpenIsSkippedButKept) {
    TestEditor closed;
    closed.open = false;
    list.add(&closed);
    list.add(&editor);
    // An editor that is not open keeps its entry, unlike a removed one, so both entries remain
    // after the tick.
    timers.tick();
    EXPECT_EQ(closed.idles, 0);
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(list.entryCount(), 2);
}

TEST_F(IdleListTest, AnEditorMayCloseItselfOrAnotherDuringItsIdle) {
    TestEditor second;
    // Both removals happen while the tick is walking the list, so remove must neither wait for
    // that tick nor upset its walk.
    editor.onIdle = [&] {
        list.remove(&editor);
        list.remove(&second);
    };
    list.add(&editor);
    list.add(&second);
    timers.tick();
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(second.idles, 0) << "closed within this tick";
    timers.tick();
    EXPECT_EQ(list.entryCount(), 0);
}

TEST_F(IdleListTest, PeriodChangesRestartOnlyARunningTimer) {
    EXPECT_EQ(list.getPeriod(), 25);
    list.setPeriod(50); // no timer yet: only stored
    EXPECT_EQ(timers.runningCount(), 0);
    list.add(&editor);
    EXPECT_EQ(timers.runningCount(), 1);
    // The same period again and then a new one: neither may leave a second timer running beside
    // the first.
    list.setPeriod(50);
    list.setPeriod(12);
    EXPECT_EQ(timers.runningCount(), 1);
    timers.tick();
    EXPECT_EQ(editor.idles, 1);
    // The running timer has the new period: due after 12 ms, not before.
    timers.dispatchDue(1000);
    // The dispatch at 1000 starts the count for the restarted timer, so 1011 is one millisecond
    // early and 1012 is due.
    timers.dispatchDue(1011);
    EXPECT_EQ(editor.idles, 1);
    timers.dispatchDue(1012);
    EXPECT_EQ(editor.idles, 2);
}

TEST_F(IdleListTest, TickWhileTheListIsBusyDoesNothingAndDoesNotWait) {
    // Starts at -1 so that the final check also proves that the other thread ran.
    int nestedIdles = -1;
    editor.onIdle = [&] {
        // Another thread ticks while this tick holds the list.
        std::thread other([&] {
            // The first tick cannot finish until this call returns, because the hook joins the
            // thread. If onTimer waited for the list, the test would hang.
            list.onTimer();
            nestedIdles = editor.idles;
        });
        other.join();
    };
    list.add(&editor);
    timers.tick();
    EXPECT_EQ(editor.idles, 1);
    EXPECT_EQ(nestedIdles, 1);
}

TEST(FramePeriodTest, TargetFpsNames) {
    struct Case {
        const char* name;
        int32_t period;
    };
    // Names are matched with their case, so the lower-case spelling falls back to 25, as a null
    // name does. Periods are in milliseconds: 25 gives 40 frames a second and 100 gives 10.
    for (const Case& c : {Case{"FPS_LOW", 100}, Case{"FPS_MED", 50}, Case{"FPS_HIGH", 25}, Case{"FPS_ULTRA", 12},
                          Case{"fps_ultra", 25}, Case{"", 25}, Case{nullptr, 25}}) {
        // A null name is replaced before it is printed, because streaming a null character pointer
        // is undefined.
        EXPECT_EQ(Nubra::framePeriodForName(c.name), c.period) << (c.name ? c.name : "(missing)");
    }
}

TEST(TimerServiceTest, RefusesBadTimersAndToleratesKillsFromProcedures) {
    Nubra::CTimerService timers;
    // A period of zero and a null procedure are both refused with 0, which is why 0 can mean that
    // there is no timer.
    EXPECT_EQ(timers.setTimer(
                  0, [](void*, int32_t) {}, nullptr),
              0);
    EXPECT_EQ(timers.setTimer(10, nullptr, nullptr), 0);
    struct Context {
        Nubra::CTimerService* timers;
        int32_t other = 0;
        int calls = 0;
    } context{&timers};
    // The lambda captures nothing, so it can be passed as a plain function, and its state comes in
    // through the untyped pointer.
    auto proc = [](void* c, int32_t) {
        auto* ctx = static_cast<Context*>(c);
        ++ctx->calls;
        ctx->timers->killTimer(ctx->other);
    };
    const int32_t first = timers.setTimer(10, proc, &context);
    // The second id is stored before any tick, so the first procedure to run finds it and kills
    // the second timer in the middle of the dispatch.
    context.other = timers.setTimer(10, proc, &context);
    EXPECT_NE(first, 0);
    EXPECT_EQ(timers.periodOf(first), 10);
    timers.tick();
    EXPECT_EQ(context.calls, 1) << "the second was killed before its turn";
    EXPECT_EQ(timers.runningCount(), 1);
    // Killing an id that was never given out is ignored, and asking for the period of a killed
    // timer gives 0.
    timers.killTimer(12345);
    EXPECT_EQ(timers.periodOf(context.other), 0);
}

} // namespace
