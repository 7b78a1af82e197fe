// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class LockTest : public ::testing::Test {
protected:
    void SetUp() override { Core::createCriticalSection(&lock); }
    void TearDown() override { Core::deleteCriticalSection(&lock); }
    bool tryFromOtherThread() {
        bool taken = false;
        std::thread other([&] {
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
            Core::CScopedLock guard(&lock);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

} // namespace
