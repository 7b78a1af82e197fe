// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/modulation/mod_test_doubles.h"
#include "tests/support/lock_wait_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace modtest;

namespace {

// A handler with three logging sources (s1 to s3) and two logging targets (A, B).
class CompiledMatrixTest : public ::testing::Test {
protected:
    // The order of these calls makes the index constants below true: the sources land at 9 to 11,
    // behind entries the handler already has, and the targets at 1 and 2.
    CompiledMatrixTest() {
        handler().addSource(&s1, "Fake");
        handler().addSource(&s2, "Fake");
        handler().addSource(&s3, "Fake");
        handler().addTarget(&a, "Fake");
        handler().addTarget(&b, "Fake");
    }
    CModHandler& handler() { return *fixture.handler; }
    // Passing -1 as source or target leaves that half empty. The setters can rebuild the matrix
    // and so touch targets, which is why tests clear the log after filling rows.
    void row(int r, int source, int target, float strength) {
        handler().setSlotSource(r, source);
        handler().setSlotTarget(r, target);
        handler().setSlotStrength(r, strength);
    }
    static constexpr int S1 = 9, S2 = 10, S3 = 11, A = 1, B = 2;
    // Static sources sit at one more than their instance() index: 1 is the value 1.0, and 7 is the
    // value 0.001.
    static constexpr int kStatic100 = 1, kStatic01 = 7;

    HandlerFixture fixture;
    CallLog log;
    FakeSource s1{"s1", &log, 0.5f};
    FakeSource s2{"s2", &log, -1.0f};
    FakeSource s3{"s3", &log, 0.25f, 1};
    FakeTarget a{"A", &log};
    FakeTarget b{"B", &log};
};

TEST_F(CompiledMatrixTest, NewHandlerCompilesTenEmptyRowsOnFirstRecompile) {
    handler().recompile();
    const CCompiledMatrix* m = handler().getCurrentMatrix();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getNumSlots(), 10);
    // Ten rows share the empty source and it is listed once; the null entry after the last one
    // ends the list, so it can be walked without the count.
    ASSERT_EQ(m->getNumSources(), 1);
    EXPECT_EQ(m->getSourceList()[0], CNoSource::instance());
    EXPECT_EQ(m->getSourceList()[1], nullptr);
    ASSERT_EQ(m->getNumTargets(), 1);
    EXPECT_EQ(m->getTargetList()[0], CNoTarget::instance());
    EXPECT_EQ(m->getTargetList()[1], nullptr);
    handler().process(32);
    EXPECT_TRUE(log.empty());
}

TEST_F(CompiledMatrixTest, ABlockClearsAdvancesAddsAndAppliesInRowOrder) {
    // Targets A, A, B, A; s1 feeds two rows and is advanced once.
    row(0, S1, A, 1.0f);
    row(1, S2, A, 0.5f);
    row(2, S1, B, -1.0f);
    row(3, S3, A, 1.0f);
    // New rows are enabled, and these would add the empty target to the list, which would break
    // the count of three checked at the end.
    for (int r = 4; r < 10; ++r) {
        handler().setSlotEnabled(r, false, nullptr);
    }
    log.clear();
    handler().process(64);
    // The block runs in four phases: clear, advance, add, apply. A is cleared and applied twice
    // because it returns after B. That is harmless only because all clears come before the first
    // add; a later clear would wipe what row 0 had added.
    const CallLog expected = {
        "A set 0", "A set 1", "A set 0",       "A set 1",       "B set 0",       "B set 1",
        "A set 0", "A set 1", "s1 advance 64", "s2 advance 64", "s3 advance 64", "A add 0",
        "A add 0", "B add 0", "A add 1",       "A apply",       "B apply",       "A apply",
    };
    EXPECT_EQ(log, expected);
    // s1 gives 0.5 and s2 gives -0.5, which cancel to 0 on channel 0.
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f * 1.0f + -1.0f * 0.5f);
    EXPECT_FLOAT_EQ(a.applied[1], 0.25f) << "a channel-1 source lands on channel 1";
    EXPECT_FLOAT_EQ(b.applied[0], -0.5f);
    // Targets are merged only with the row just before, so A, A, B, A gives three entries, whereas
    // a source is listed once however its rows are spread.
    EXPECT_EQ(handler().getCurrentMatrix()->getNumTargets(), 3);
}

// A block skips only what does nothing: a row with a target and no source still clears, adds
// to and applies its target, and a source whose rows have no target still moves on, so that it
// is where it would be when a target is chosen.
TEST_F(CompiledMatrixTest, RowsMissingASourceOrATargetKeepTheirOtherHalfRunning) {
    row(0, -1, A, 1.0f);
    row(1, S1, -1, 1.0f);
    for (int r = 2; r < 10; ++r) {
        handler().setSlotEnabled(r, false, nullptr);
    }
    log.clear();
    handler().process(32);
    // Row 0 still adds the empty source's 0 on channel 0, while row 1 advances s1 without any add.
    const CallLog expected = {"A set 0", "A set 1", "s1 advance 32", "A add 0", "A apply"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.applied[0], 0.0f);
}

TEST_F(CompiledMatrixTest, DisabledRowsAreLeftOutAndAllDisabledShareTheEmptyLists) {
    row(0, S1, A, 0.0f);
    for (int r = 1; r < 10; ++r) {
        handler().setSlotEnabled(r, false, nullptr);
    }
    ASSERT_EQ(handler().getCurrentMatrix()->getNumSlots(), 1);
    a.applies = 0;
    handler().process(16);
    EXPECT_EQ(a.applies, 1) << "a row of strength 0 is compiled and applied";
    EXPECT_EQ(a.applied[0], 0.0f);

    handler().setSlotEnabled(0, false, nullptr);
    const CCompiledMatrix* m = handler().getCurrentMatrix();
    EXPECT_EQ(m->getNumSlots(), 0);
    EXPECT_EQ(m->getNumSources(), 0);
    EXPECT_EQ(m->getNumTargets(), 0);
    // Without compiled rows there is no slot array at all, so the slot count has to be checked
    // before reading it.
    EXPECT_EQ(m->getCompiledSlots(), nullptr);
    HandlerFixture other;
    for (int r = 0; r < 10; ++r) {
        other.handler->setSlotEnabled(r, false, nullptr);
    }
    // This compares pointers, not contents: handlers without enabled rows use the same list
    // storage, so a matrix must neither change nor free it.
    EXPECT_EQ(other.handler->getCurrentMatrix()->getSourceList(), m->getSourceList());
    EXPECT_EQ(other.handler->getCurrentMatrix()->getTargetList(), m->getTargetList());
    s1.advances = 0;
    handler().process(16);
    EXPECT_EQ(s1.advances, 0);
}

TEST_F(CompiledMatrixTest, StaticSourcesAddTheirValueTimesTheStrength) {
    row(0, kStatic100, A, 0.5f);
    row(1, kStatic01, B, 1.0f);
    handler().process(8);
    // The second block is what tests the clearing: without it A would have reached 0.5 + 0.5 = 1.
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f) << "cleared every block, not accumulated";
    EXPECT_FLOAT_EQ(b.applied[0], 0.001f);
}

TEST_F(CompiledMatrixTest, ZeroSampleBlockMovesNoTimeButAppliesAgain) {
    row(0, S1, A, 1.0f);
    handler().process(0);
    EXPECT_EQ(s1.samples, 0);
    // The counter has run since construction, so 1 also shows that filling the row did not apply
    // A.
    EXPECT_EQ(a.applies, 1);
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f);
}

TEST_F(CompiledMatrixTest, ReplacedMatrixSilencesAndReleasesItsTargets) {
    row(0, S1, A, 1.0f);
    row(1, S2, B, 1.0f);
    handler().process(8);
    ASSERT_NE(a.applied[0], 0.0f);
    // Taken while the matrix still holds A, so the drop by one further down is exactly the
    // matrix's own reference.
    const int heldByMatrix = a.getRefCount();
    handler().setSlotTarget(0, B); // recompile: A leaves the matrix
    EXPECT_EQ(a.applied[0], 0.0f);
    EXPECT_EQ(a.getRefCount(), heldByMatrix - 1);
    EXPECT_EQ(a.getRefCount(), 1) << "only the creator's reference is left";
}

TEST_F(CompiledMatrixTest, EmptyingATargetSilencesItAtOnce) {
    row(0, S1, A, 1.0f);
    handler().process(8);
    log.clear();
    handler().setSlotTarget(0, -1);
    // Only the first three calls are fixed; whatever the rebuild may log after them is left open.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ((CallLog{log[0], log[1], log[2]}), (CallLog{"A set 0", "A set 1", "A apply"}));
    EXPECT_EQ(a.applied[0], 0.0f);
}

TEST_F(CompiledMatrixTest, BypassSilencesEveryRowTargetOnceThenResumes) {
    row(0, S1, A, 1.0f);
    row(1, S2, B, 1.0f);
    handler().process(8);
    handler().setBypass(true);
    log.clear();
    handler().process(8);
    // Here each target is cleared and applied before the next one is touched, unlike a normal
    // block, and no source advances.
    EXPECT_EQ(log, (CallLog{"A set 0", "A set 1", "A apply", "B set 0", "B set 1", "B apply"}));
    EXPECT_EQ(a.applied[0], 0.0f);
    log.clear();
    handler().process(8);
    EXPECT_TRUE(log.empty()) << "sources stand still and targets rest while bypassed";
    handler().setBypass(false);
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f);
}

TEST_F(CompiledMatrixTest, DroppedMatrixRunsNothingUntilTheNextRecompile) {
    row(0, S1, A, 1.0f);
    handler().process(8);
    handler().dropPendingMatrix();
    EXPECT_EQ(handler().getCurrentMatrix(), nullptr);
    // Dropping the matrix must also silence A, since no later block would clear the value it last
    // received.
    EXPECT_EQ(a.applied[0], 0.0f);
    log.clear();
    handler().process(8);
    EXPECT_TRUE(log.empty());
    handler().recompile();
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f);
}

TEST_F(CompiledMatrixTest, ReleaseAllStopsCompilingForGood) {
    row(0, S1, A, 1.0f);
    handler().addSlotTargets();
    handler().process(8);
    handler().releaseAll();
    EXPECT_EQ(handler().getCurrentMatrix(), nullptr);
    // A, B and the slot-amount targets all leave the list, although A and B themselves live on as
    // members of the fixture.
    EXPECT_EQ(handler().getNumTargets(), 0);
    handler().setSlotSource(1, S2);
    EXPECT_STREQ(handler().getSlotSourceId(1), "s2") << "edits still change the rows";
    EXPECT_EQ(handler().getCurrentMatrix(), nullptr);
    log.clear();
    handler().process(8);
    EXPECT_TRUE(log.empty());
}

TEST_F(CompiledMatrixTest, ReleaseAllLeavesNoRowOnADeletedSlotTarget) {
    handler().addSlotTargets();
    // Row 2 is pointed at a target the handler itself created, the amount of row 0, so
    // releaseAll() deletes an object that a row still names.
    row(2, S1, handler().getTargetIndexById("MMSLOT0"), 1.0f);
    handler().process(8);
    handler().releaseAll(); // deletes the slot-amount targets
    // The row must fall back to the empty target, because the edit and the bypass below both reach
    // for whatever target the row holds.
    EXPECT_STREQ(handler().getSlotTargetId(2), "NOID");
    handler().setSlotTarget(2, -1); // would silence a deleted target; ASan reports it
    handler().setBypass(true);
    handler().process(8);
    EXPECT_STREQ(handler().getTargetNameInGroup(-1, 0), "_ERROR_ITEMINDEX_") << "the target list is empty";
}

TEST_F(CompiledMatrixTest, EmptyingATargetWaitsForTheRunningBlock) {
    row(0, S1, A, 1.0f);
    handler().process(8);
    a.applies = 0;
    std::atomic<bool> done{false};
    testing_support::CLockWaitWatch watch(fixture.lock);
    // This thread plays the audio thread by holding the handler's lock, so the edit has to run on
    // another one.
    Core::enterCriticalSection(&fixture.lock); // a block is running
    std::thread edit([&] {
        handler().setSlotTarget(0, -1);
        done.store(true);
    });
    // Waiting until the edit is seen blocked on the lock gives the next two checks their meaning;
    // otherwise they could pass merely because the thread had not started yet.
    EXPECT_TRUE(watch.awaitWaiter());
    EXPECT_FALSE(done.load());
    EXPECT_EQ(a.applies, 0) << "the target is not touched during the block";
    // The lock must be released before the join, or this thread would wait for an edit that is
    // waiting for the lock.
    Core::leaveCriticalSection(&fixture.lock);
    edit.join();
    EXPECT_GE(a.applies, 1);
    EXPECT_EQ(a.applied[0], 0.0f);
}

TEST_F(CompiledMatrixTest, StrengthChangesReachTheCompiledRowAtOnce) {
    row(0, S1, A, 1.0f);
    handler().process(8);
    handler().setSlotStrength(0, 0.5f);
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], 0.25f);
    // The second route to the same amount: writing the property reaches the compiled row just as
    // the setter does, and -1 * 0.5 gives -0.5.
    handler().getSlotAmountProperty(0)->setValue(-1.0f);
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], -0.5f);
}

TEST_F(CompiledMatrixTest, EditsAndBlocksOnTwoThreadsStaySeparate) {
    handler().addSlotTargets();
    std::atomic<bool> running{true};
    std::thread audio([&] {
        while (running.load()) {
            // Blocks run under the same lock the handler was built with, so an edit cannot replace
            // the matrix in the middle of process().
            Core::CScopedLock guard(&fixture.lock);
            handler().process(44);
        }
    });
    // Rows are appended and trimmed, bypass flips and strengths change while blocks run.
    for (int round = 0; round < 200; ++round) {
        // Rows 10 to 29 lie beyond the initial ten, so writing to them makes the slot list grow
        // while blocks run.
        for (int r = 10; r < 30; ++r) {
            handler().setSlotSource(r, round % 2 ? S1 : 1);
            // 3 + r % 10 covers target indexes 3 to 12, behind A and B: row 10 gets 3 and row 19
            // gets 12.
            handler().setSlotTarget(r, 3 + r % 10);
            handler().setSlotStrength(r, 0.01f * static_cast<float>(r));
        }
        handler().setSlotStrength(0, round % 2 ? 0.5f : -0.5f);
        handler().setBypass(round % 3 == 0);
        // Emptied from the end, so that each row is the last one when it becomes empty and can be
        // trimmed; the final check expects ten rows again.
        for (int r = 29; r >= 10; --r) {
            handler().setSlotSource(r, -1);
            handler().setSlotTarget(r, -1);
        }
        handler().notifySlotAmountChanges();
    }
    running.store(false);
    audio.join();
    EXPECT_EQ(handler().getSlotCount(), 10);
}

// Adds the targets that let one row drive another row's amount. They are filed after the base
// fixture has registered A and B, so the index constants stay valid.
class SlotAmountTargetTest : public CompiledMatrixTest {
protected:
    SlotAmountTargetTest() { handler().addSlotTargets(); }
    // Looks up by id, so slot 1 means "MMSLOT1"; the temporary string lives until the call
    // returns.
    int slotTarget(int slot) { return handler().getTargetIndexById(("MMSLOT" + std::to_string(slot)).c_str()); }
};

TEST_F(SlotAmountTargetTest, ModulatesAnotherRowsAmountFromTheNextBlock) {
    row(0, kStatic100, slotTarget(1), 0.5f); // slot 1 gets modulation 0.5
    row(1, S1, A, 0.5f);
    handler().process(8);
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f * 0.5f) << "this block still used the strength";
    handler().process(8);
    // Modulation 0.5 moves the amount half of the way from 0.5 to 1, which gives 0.75, so A
    // receives 0.5 * 0.75 = 0.375.
    EXPECT_FLOAT_EQ(a.applied[0], 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(handler().getSlotStrength(1), 0.5f) << "the strength itself is unchanged";
}

TEST_F(SlotAmountTargetTest, ClampsItsSumAndMayModulateItsOwnRow) {
    row(0, kStatic100, slotTarget(2), 0.8f);
    row(1, kStatic100, slotTarget(2), 0.8f);
    // At strength 0 this row adds nothing in the first block; its own target then raises its
    // amount for the second.
    row(2, kStatic100, slotTarget(2), 0.0f);
    row(3, kStatic100, A, 0.0f);
    handler().process(8);
    IModTarget* target = handler().getTarget(slotTarget(2));
    EXPECT_FLOAT_EQ(target->get(0), 1.0f) << "0.8 + 0.8 stops at 1";
    EXPECT_FLOAT_EQ(target->get(1), 1.0f) << "both channels share one value";
    handler().process(8);
    // Row 2 now runs at its effective amount 1 and so adds 1 itself.
    EXPECT_FLOAT_EQ(target->get(0), 1.0f);
}

TEST_F(SlotAmountTargetTest, TellsAmountListenersOnlyOnTheInterfaceThread) {
    struct CountingListener : Nubra::ParameterChangeListener {
        void parameterChanged(Nubra::ParameterProperty* p) override {
            ++calls;
            last = p->getValue();
        }
        int calls = 0;
        float last = 0.0f;
    } listener;
    row(0, kStatic100, slotTarget(1), 1.0f);
    row(1, S1, A, 0.3f);
    handler().getSlotAmountProperty(1)->addListener(&listener, false);
    handler().process(8);
    // The modulation set by the first block takes effect in this one, so by now row 1's amount has
    // moved, yet no listener may have run.
    handler().process(8);
    EXPECT_EQ(listener.calls, 0) << "the block must not run listeners";
    handler().notifySlotAmountChanges();
    EXPECT_EQ(listener.calls, 1);
    // Full modulation drives the effective amount to 1, but the listener reads the strength the
    // user set, 0.3.
    EXPECT_FLOAT_EQ(listener.last, 0.3f);
    EXPECT_FLOAT_EQ(handler().getSlotStrength(1), 0.3f);
    handler().notifySlotAmountChanges();
    EXPECT_EQ(listener.calls, 1) << "nothing new since the last poll";
    // The listener is a local and dies before the fixture's handler, so it has to be taken off the
    // property first.
    handler().getSlotAmountProperty(1)->removeListener(&listener);
}

} // namespace
