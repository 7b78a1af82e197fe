// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"

#include "framework/core/locks.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/lock_wait_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using testing_support::decayTime;
using testing_support::render;
using testing_support::set;
using testing_support::Signal;

constexpr float kRate = 44100.0f;

// Reads what the effect has sent to its engine, not the position of its knob. The effect must have
// been built with an engine.
float engineValue(CAAEngineEffect& effect, int32_t index) {
    return effect.getEngine()->getParameter(index);
}

// Decay 0.2 + 13.8 d^2 seconds: the measured response follows it.
TEST(AAReverb, ResponseDecayFollowsTheDecayControl) {
    double previous = 0.0;
    for (const float decay : {0.2f, 0.35f, 0.5f}) {
        CFXAA_Reverb reverb;
        reverb.setSampleRate(kRate);
        reverb.setBlockSize(512);
        set(reverb, CFXAA_Reverb::kMix, 1.0f);
        set(reverb, CFXAA_Reverb::kDecay, decay);
        set(reverb, CFXAA_Reverb::kMod, 0.0f);
        set(reverb, CFXAA_Reverb::kDamp, 1.0f);
        // The three settings ask for 0.752, 1.8905 and 3.65 seconds.
        const double seconds = 0.2 + 13.8 * decay * decay;
        EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDecay), seconds, 1e-4);
        // Half a second more than the expected decay, so that the measurement does not run out of
        // signal.
        const Signal out = render(reverb, testing_support::impulse(size_t((seconds + 0.5) * kRate)), 512);
        const double measured = decayTime(out, kRate);
        // The band is wide because the time is measured from audio. At 40 percent the bands of the
        // last two settings overlap (up to 2.65 and from 2.19 seconds), so the comparison with the
        // previous result is what proves the order.
        EXPECT_NEAR(measured, seconds, 0.4 * seconds) << decay;
        EXPECT_GT(measured, previous);
        previous = measured;
    }
}

TEST(AAReverb, RoomTypeLimitsTheDecay) {
    CFXAA_Reverb reverb;
    set(reverb, CFXAA_Reverb::kDecay, 1.0f);
    // Full decay is 0.2 + 13.8 = 14 seconds, which type 1 lets through and type 0 cuts to 4.5.
    EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDecay), 14.0f, 1e-4f) << "type 1";
    set(reverb, CFXAA_Reverb::kType, 0.0f);
    EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDecay), 4.5f, 1e-4f);
    set(reverb, CFXAA_Reverb::kType, 2.0f);
    EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDecay), 4.5f, 1e-4f) << "kept until the decay moves";
    set(reverb, CFXAA_Reverb::kDecay, 0.999f);
    set(reverb, CFXAA_Reverb::kDecay, 1.0f);
    // The detour through 0.999 makes the last write a real change of value, which sends the decay
    // again, now under type 2 and without the cut.
    EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDecay), 14.0f, 1e-4f);

    set(reverb, CFXAA_Reverb::kDamp, 0.0f);
    EXPECT_NEAR(engineValue(reverb, IAAR_ReFx::kDamping), 2560.16f, 0.05f);
    set(reverb, CFXAA_Reverb::kMix, 0.5f);
    // At the middle of the mix both levels are 1 here, while the room effect sends a wet level of
    // 2 at the same setting.
    EXPECT_FLOAT_EQ(engineValue(reverb, IAAR_ReFx::kDry), 1.0f);
    EXPECT_FLOAT_EQ(engineValue(reverb, IAAR_ReFx::kWet), 1.0f);
    EXPECT_FLOAT_EQ(engineValue(reverb, IAAR_ReFx::kLowCut), 20.0f) << "5 Hz: low cut off";
    set(reverb, CFXAA_Reverb::kHighEq, 22050.0f);
    EXPECT_FLOAT_EQ(engineValue(reverb, IAAR_ReFx::kHighCut), 20000.0f) << "high cut off";
    EXPECT_TRUE(reverb.hasTail());
}

TEST(RoomSim, MixTypeAndLevels) {
    CFXAA_Room room;
    // Mix, then the dry and wet levels expected in the engine. The middle has both at their full
    // level, and each end silences one of them.
    const std::tuple<float, float, float> mixes[] = {{0.5f, 1.0f, 2.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 2.0f}};
    for (const auto& [mix, dry, wet] : mixes) {
        set(room, CFXAA_Room::kMix, mix);
        EXPECT_FLOAT_EQ(engineValue(room, IAAR_ReFx::kDry), dry) << mix;
        EXPECT_FLOAT_EQ(engineValue(room, IAAR_ReFx::kWet), wet) << mix;
    }
    for (const auto& [type, size] : {std::pair{0.0f, 2.0f}, std::pair{1.0f, 41.0f}, std::pair{2.0f, 41.0f}}) {
        set(room, CFXAA_Room::kType, type);
        EXPECT_NEAR(engineValue(room, IAAR_ReFx::kRoomSize), size, 0.01f) << type;
    }
    // Checked after the loop has gone through the types, so none of them has left a longer decay
    // behind.
    EXPECT_NEAR(engineValue(room, IAAR_ReFx::kDecay), 0.01f, 1e-6f);
}

// With sync on, the knob's milliseconds only select a note length; expectedMs is what the engine
// gets for it at that tempo, and name is the text shown.
struct SyncCase {
    float knobMs;
    float bpm;
    float expectedMs;
    const char* name;
};

TEST(RoomSim, SyncedPreDelay) {
    // At 120 BPM a quarter lasts 500 ms, so 1/16D is 125 x 1.5 = 187.5 and 1/4T is 500 x 2 / 3 =
    // 333.333. At 1 BPM a 1/32 would last 7500 ms and is held at 1000.
    const SyncCase cases[] = {
        {50.0f, 120.0f, 500.0f, "1/4"},      {100.0f, 120.0f, 187.5f, "1/16D"}, {1000.0f, 120.0f, 333.333f, "1/4T"},
        {200.0f, 60.0f, 1000.0f, "1/4D"},    // 1500 ms asked, the engine's longest given
        {250.0f, 120.0f, 41.6667f, "1/32T"}, // steps follow the skew: 250 ms is step 9
        {0.0f, 0.0f, 1000.0f, "1/32"},       // a stopped host counts as 1 BPM
    };
    char text[32];
    for (const SyncCase& c : cases) {
        CFXAA_Room room;
        set(room, CFXAA_Room::kPreDelay, c.knobMs);
        set(room, CFXAA_Room::kSync, 1.0f);
        FXTransport transport;
        transport.tempo = c.bpm;
        // The effect learns the tempo from the transport of a block, so a short silent one has to
        // run before the delay is read.
        render(room, Signal(16), 16, transport);
        EXPECT_NEAR(engineValue(room, IAAR_ReFx::kPreDelay), c.expectedMs, 0.01f) << c.knobMs << " " << c.bpm;
        Nubra::ParameterProperty* p = room.getParameter(CFXAA_Room::kPreDelay);
        CFXAA_Room::formatRoomPreDelay(p, c.knobMs, text, sizeof(text), true, room.getParameter(CFXAA_Room::kSync));
        EXPECT_STREQ(text, c.name);
    }
    CFXAA_Room room;
    void* sync = room.getParameter(CFXAA_Room::kSync);
    // This room's sync has not been switched on, so the formatter writes milliseconds: three
    // decimals for 0.8, two for 250, and the unit only when the flag asks for it. Without a sync
    // parameter it cannot choose and writes "Error".
    CFXAA_Room::formatRoomPreDelay(nullptr, 0.8f, text, sizeof(text), true, sync);
    EXPECT_STREQ(text, "0.800ms");
    CFXAA_Room::formatRoomPreDelay(nullptr, 0.8f, text, sizeof(text), false, sync);
    EXPECT_STREQ(text, "0.800");
    CFXAA_Room::formatRoomPreDelay(nullptr, 250.0f, text, sizeof(text), true, sync);
    EXPECT_STREQ(text, "250.00ms");
    CFXAA_Room::formatRoomPreDelay(nullptr, 250.0f, text, sizeof(text), true, nullptr);
    EXPECT_STREQ(text, "Error");

    // Sync off: the knob's milliseconds, and a tempo change sends nothing.
    set(room, CFXAA_Room::kPreDelay, 100.0f);
    EXPECT_NEAR(engineValue(room, IAAR_ReFx::kPreDelay), 100.0f, 0.01f);
    FXTransport transport;
    transport.tempo = 90.0f;
    render(room, Signal(16), 16, transport);
    EXPECT_NEAR(engineValue(room, IAAR_ReFx::kPreDelay), 100.0f, 0.01f);
    set(room, CFXAA_Room::kSync, 1.0f);
    // No block runs after the switch, so the tempo of 90 must have been remembered from the block
    // before. The knob at 100 selects 1/16D: 60000 / 90 / 4 x 1.5 = 250 ms.
    EXPECT_NEAR(engineValue(room, IAAR_ReFx::kPreDelay), 60000.0f / 90.0f / 4.0f * 1.5f, 0.01f) << "at once";
}

// A room change waits for the block that holds the chain's lock.
TEST(RoomSim, RoomChangesWaitForTheRunningBlock) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        // The inner scope ends the room and the watch before the lock they refer to is deleted.
        CFXAA_Room room;
        room.setLock(&lock);
        std::atomic<bool> inBlock{false};
        std::atomic<bool> blockOver{false};
        testing_support::CLockWaitWatch watch(lock);
        std::thread audio([&] {
            Core::CScopedLock guard(&lock);
            inBlock = true;
            // The block ends only once the change has come to wait for it.
            EXPECT_TRUE(watch.awaitWaiter());
            blockOver = true;
        });
        // The type change may start only when the other thread holds the lock; otherwise it could
        // get through first and awaitWaiter would have nobody to see.
        while (!inBlock) {
            std::this_thread::yield();
        }
        set(room, CFXAA_Room::kType, 1.0f);
        // blockOver is set while the guard still holds the lock, so a change that waited for the
        // lock can only return after it is true.
        EXPECT_TRUE(blockOver.load()) << "the type change ran inside the block";
        audio.join();
        room.setLock(nullptr);
    }
    Core::deleteCriticalSection(&lock);
}

// Blocks longer than the engine's size give what the same signal gives in blocks of that size.
TEST(RoomSim, LongBlocksRunInPieces) {
    // 1000 is not a multiple of 64 (15 x 64 + 40), so the two runs cannot be cut at the same
    // places throughout, and exact equality shows that the cuts leave no trace.
    const Signal in = testing_support::sine(3000, 500.0, kRate);
    CFXAA_Room whole, pieces;
    for (CFXAA_Room* room : {&whole, &pieces}) {
        room->setSampleRate(kRate);
        room->setBlockSize(64);
        set(*room, CFXAA_Room::kMix, 0.7f);
    }
    const Signal a = render(whole, in, 1000);
    const Signal b = render(pieces, in, 64);
    EXPECT_EQ(a.left, b.left);
    // Two silent outputs would be equal as well; this rules them out.
    EXPECT_GT(testing_support::peak(a.left), 0.1f);
}

TEST(RoomSim, WithoutAnEngineAudioPassesThrough) {
    const Signal in = testing_support::sine(500, 300.0, kRate);
    CFXAA_Room room(nullptr);
    CFXAA_Reverb reverb(nullptr);
    // Both effects go through the same calls as their common base. Setting a parameter, resetting
    // and changing the sample rate must all work with a null engine before the audio is compared
    // sample for sample.
    for (CAAEngineEffect* effect : {static_cast<CAAEngineEffect*>(&room), static_cast<CAAEngineEffect*>(&reverb)}) {
        set(*effect, 0, 1.0f);
        effect->reset();
        effect->setSampleRate(48000.0f);
        const Signal out = render(*effect, in);
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
    }
}

} // namespace
