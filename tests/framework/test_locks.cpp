// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"

#include "tests/support/foreign_lock_holder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Core's critical section functions are exercised with real threads: re-entry by the owner,
// exclusion between threads, and the waits reported to an observer. The fixture makes a fresh lock
// for each test, and tryFromOtherThread probes whether that lock is free. The probe needs a second
// thread because a try by the owner succeeds even while the lock is held.
class LockTest : public ::testing::Test {
protected:
    void SetUp() override { Core::createCriticalSection(&lock); }
    void TearDown() override { Core::deleteCriticalSection(&lock); }
    bool tryFromOtherThread() {
        bool taken = false;
        std::thread other([&] {
            // A successful try is left on the same thread, as the lock belongs to the thread that
            // entered it. The join below makes the result ready to read.
            taken = Core::tryEnterCriticalSection(&lock);
            if (taken) {
                Core::leaveCriticalSection(&lock);
            }
        });
        other.join();
        return taken;
    }
    LockHandle lock = nullptr;
};

TEST_F(LockTest, OwnerMayEnterAgainAndMustLeaveOncePerEnter) {
    Core::enterCriticalSection(&lock);
    // This thread has now entered twice, so the first leave must not free the lock for others.
    EXPECT_TRUE(Core::tryEnterCriticalSection(&lock));
    Core::leaveCriticalSection(&lock);
    EXPECT_FALSE(tryFromOtherThread()) << "one enter is still outstanding";
    Core::leaveCriticalSection(&lock);
    EXPECT_TRUE(tryFromOtherThread());
}

TEST_F(LockTest, GuardsACounterAcrossThreads) {
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            // The counter is a plain int, so without the guard concurrent increments could be lost
            // and the sum could fall short of 2 * 20000.
            Core::CScopedLock guard(&lock);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

// Counts the waits; the first one lets the foreign holder go, so the waiting enter completes.
class CWaitCounter : public Core::ILockObserver {
public:
    void lockEntered(LockHandle) override {}
    void lockLeaving(LockHandle) override {}
    void lockWaiting(LockHandle) override {
        ++waits;
        if (holder != nullptr) {
            holder->release();
        }
    }
    std::atomic<int> waits{0};
    // Borrowed from the test, which keeps it alive while the observer is set; null when no other
    // thread holds the lock.
    testing_support::CForeignLockHolder* holder = nullptr;
};

TEST_F(LockTest, OnlyAnEnterThatFindsTheLockHeldElsewhereWaitsAndATryNeverDoes) {
    enum class Held { nowhere, here, elsewhere };
    enum class Take { enter, tryEnter, scopedTry };
    struct Case {
        const char* what;
        Held held;
        Take take;
        bool taken;
        int waits;
    };
    const Case cases[] = {
        {"a free lock is entered at once", Held::nowhere, Take::enter, true, 0},
        {"the owner enters again at once", Held::here, Take::enter, true, 0},
        {"the owner's scoped try takes it", Held::here, Take::scopedTry, true, 0},
        {"a try on a lock held elsewhere gives up", Held::elsewhere, Take::tryEnter, false, 0},
        {"a scoped try on a lock held elsewhere gives up", Held::elsewhere, Take::scopedTry, false, 0},
        {"an enter on a lock held elsewhere waits once", Held::elsewhere, Take::enter, true, 1},
    };
    for (const Case& c : cases) {
        CWaitCounter counter;
        std::unique_ptr<testing_support::CForeignLockHolder> holder;
        if (c.held == Held::elsewhere) {
            holder = std::make_unique<testing_support::CForeignLockHolder>(&lock);
            counter.holder = holder.get();
        } else if (c.held == Held::here) {
            Core::enterCriticalSection(&lock);
        }
        // Set after the lock has been brought into its starting state and cleared before the
        // holder goes, so that the take under test is all that gets counted. It must also be
        // cleared before counter goes out of scope.
        Core::setLockObserver(&counter);
        bool taken = false;
        if (c.take == Take::scopedTry) {
            Core::CScopedTryLock attempt(&lock);
            taken = attempt.held();
        } else if (c.take == Take::enter) {
            Core::enterCriticalSection(&lock);
            taken = true;
            Core::leaveCriticalSection(&lock);
        } else if ((taken = Core::tryEnterCriticalSection(&lock))) {
            Core::leaveCriticalSection(&lock);
        }
        Core::setLockObserver(nullptr);
        holder.reset();
        if (c.held == Held::here) {
            Core::leaveCriticalSection(&lock);
        }
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(counter.waits.load(), c.waits) << c.what;
        EXPECT_TRUE(tryFromOtherThread()) << c.what << ": every take was left";
    }
}

} // namespace
