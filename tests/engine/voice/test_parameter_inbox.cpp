// SPDX-License-Identifier: GPL-3.0-or-later
// The lock-free inbox that carries parameter changes to the audio thread: a drain applies each
// posted id once, latest value, oldest change first; a drain with nothing posted applies nothing,
// and a post after any number of empty drains still reaches the next one, also from another
// thread while the drains run.
#include "engine/voice/parameter_inbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Taken {
    int id;
    float value, setValue;
    bool operator==(const Taken& o) const { return id == o.id && value == o.value && setValue == o.setValue; }
};

std::vector<Taken> drainAll(CParameterInbox& inbox) {
    std::vector<Taken> taken;
    inbox.drain([&](int id, float value, float setValue) { taken.push_back({id, value, setValue}); });
    return taken;
}

TEST(ParameterInbox, AppliesTheLatestValueOfEachIdOldestChangeFirst) {
    CParameterInbox inbox;
    inbox.post(200, 0.1f, 1.0f);
    inbox.post(3, 0.2f, 2.0f);
    inbox.post(70, 0.3f, 3.0f);
    inbox.post(200, 0.4f, 4.0f); // replaces the first and moves behind the others
    inbox.post(CParameterInbox::kIds, 0.5f, 5.0f);
    inbox.post(-1, 0.6f, 6.0f);
    const std::vector<Taken> expected = {{3, 0.2f, 2.0f}, {70, 0.3f, 3.0f}, {200, 0.4f, 4.0f}};
    EXPECT_EQ(drainAll(inbox), expected);
    EXPECT_TRUE(drainAll(inbox).empty());
}

TEST(ParameterInbox, APostAfterEmptyDrainsReachesTheNextDrain) {
    CParameterInbox inbox;
    EXPECT_TRUE(drainAll(inbox).empty());
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(drainAll(inbox).empty());
        const int id = 60 + 64 * round; // a different mark word each round
        inbox.post(id, 0.25f * round, static_cast<float>(round));
        const std::vector<Taken> expected = {{id, 0.25f * round, static_cast<float>(round)}};
        EXPECT_EQ(drainAll(inbox), expected);
    }
}

TEST(ParameterInbox, EveryIdPostedFromAnotherThreadArrivesWithItsLastValue) {
    // A fixed number of posts while the drains run; once the poster is done and one more drain
    // has run, every id holds the last value posted to it.
    constexpr int kRounds = 2000;
    CParameterInbox inbox;
    std::vector<float> seen(CParameterInbox::kIds, -1.0f);
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int round = 0; round < kRounds; ++round)
            for (int id = round % 7; id < CParameterInbox::kIds; id += 37)
                inbox.post(id, static_cast<float>(round), 0.0f);
        done.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
        inbox.drain([&](int id, float value, float) { seen[static_cast<size_t>(id)] = value; });
    poster.join();
    inbox.drain([&](int id, float value, float) { seen[static_cast<size_t>(id)] = value; });
    for (int id = 0; id < CParameterInbox::kIds; ++id) {
        int last = -1;
        for (int round = 0; round < kRounds; ++round)
            for (int i = round % 7; i < CParameterInbox::kIds; i += 37)
                if (i == id)
                    last = round;
        EXPECT_EQ(seen[static_cast<size_t>(id)], static_cast<float>(last)) << "id " << id;
    }
}

} // namespace
