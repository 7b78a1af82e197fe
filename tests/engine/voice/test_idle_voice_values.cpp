// SPDX-License-Identifier: GPL-3.0-or-later
// Modulated values for the idle voices of a pad: held, not posted to every voice of the pool each
// block, and handed to a voice, latest value per id and oldest change first, before it plays.
#include "engine/voice/idle_voice_values.h"
#include "engine/voice/sample_voice.h"
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace PadParam;

// A voice that lists the changes handed to it, in order.
class ListingVoice : public CSampleVoice {
public:
    ListingVoice() : CSampleVoice(nullptr) {}
    void setParameter(int id, float value, float setValue) override {
        changes.push_back({id, value, setValue});
        CSampleVoice::setParameter(id, value, setValue);
    }
    struct Change {
        int id;
        float value, setValue;
        bool operator==(const Change& o) const { return id == o.id && value == o.value && setValue == o.setValue; }
    };
    std::vector<Change> changes;
};

TEST(IdleVoiceValues, HandsEachVoiceTheLatestValuesInTheOrderOfTheirLastChange) {
    CIdleVoiceValues held;
    // Voices 0 and 2 are idle throughout; 1 sounds and takes nothing from here.
    const uint32_t idle = 0b101;
    held.hold(kFilterFreq, 0.1f, 0.7f, idle);
    held.hold(kFilterReso, 0.2f, 0.0f, idle);
    held.hold(kFilterFreq, 0.3f, 0.7f, idle);
    held.hold(kMasterPan, 0.4f, 0.0f, 0b001);
    ListingVoice voices[3];
    held.deliver(0, voices[0]);
    held.deliver(1, voices[1]);
    EXPECT_FALSE(held.empty()) << "voice 2 is still owed its values";
    held.deliver(2, voices[2]);
    const std::vector<ListingVoice::Change> first = {
        {kFilterReso, 0.2f, 0.0f}, {kFilterFreq, 0.3f, 0.7f}, {kMasterPan, 0.4f, 0.0f}};
    const std::vector<ListingVoice::Change> third = {{kFilterReso, 0.2f, 0.0f}, {kFilterFreq, 0.3f, 0.7f}};
    EXPECT_EQ(voices[0].changes, first);
    EXPECT_TRUE(voices[1].changes.empty());
    EXPECT_EQ(voices[2].changes, third);
    EXPECT_TRUE(held.empty());
    // Delivered once: a second delivery hands over nothing, and ids out of range are never held.
    held.hold(CIdleVoiceValues::kIds, 1.0f, 1.0f, idle);
    held.hold(-1, 1.0f, 1.0f, idle);
    held.deliver(0, voices[0]);
    EXPECT_EQ(voices[0].changes.size(), first.size());
}

class PadIdleVoices : public ::testing::Test {
protected:
    PadIdleVoices() : rig(true) {
        for (int i = 0; i < h().getPoolSize(); ++i)
            rig.voice(i)->seen.fill(false);
    }
    CVoiceHandler& h() { return rig.handler(); }
    void modulateCutoff(float m0) {
        h().setModulation(kFilterFreq, 0, m0);
        h().applyParameter(kFilterFreq, &rig.params[kFilterFreq], 1);
    }
    int voicesThatSaw(int id) {
        int count = 0;
        for (int i = 0; i < h().getPoolSize(); ++i)
            count += rig.voice(i)->seen[id] ? 1 : 0;
        return count;
    }

    PadRig rig;
};

TEST_F(PadIdleVoices, ModulationReachesOnlySoundingVoicesAndAStartingVoiceTakesItsLatestValue) {
    rig.set(kFilterFreq, 0.4f);
    h().applyPendingParameters();
    for (int i = 0; i < h().getPoolSize(); ++i)
        ASSERT_TRUE(rig.voice(i)->seen[kFilterFreq]) << "a user change reaches every voice";
    for (int i = 0; i < h().getPoolSize(); ++i)
        rig.voice(i)->seen.fill(false);

    modulateCutoff(0.5f);
    modulateCutoff(-0.5f);
    EXPECT_EQ(voicesThatSaw(kFilterFreq), 0) << "no traffic to idle voices";

    // The voice a note takes gets the latest modulated value before it starts.
    h().noteOn(60, 1.0f, 37);
    ASSERT_EQ(h().getActiveVoiceCount(), 1);
    RecordingVoice* first = rig.voice(0);
    ASSERT_EQ(h().getActiveVoice(0), first);
    EXPECT_TRUE(first->seen[kFilterFreq]);
    EXPECT_NEAR(first->values[kFilterFreq], 0.2f, 1e-6f);
    EXPECT_EQ(first->setValues[kFilterFreq], 0.4f);
    EXPECT_EQ(voicesThatSaw(kFilterFreq), 1);

    // While it sounds it takes each change at once; the next voice takes the latest when it starts.
    modulateCutoff(1.0f);
    EXPECT_EQ(first->values[kFilterFreq], 1.0f);
    EXPECT_EQ(voicesThatSaw(kFilterFreq), 1);
    h().noteOn(62, 1.0f, 0);
    ASSERT_EQ(h().getActiveVoiceCount(), 2);
    const RecordingVoice* second = static_cast<const RecordingVoice*>(h().getActiveVoice(1));
    EXPECT_EQ(second->values[kFilterFreq], 1.0f);
    EXPECT_EQ(voicesThatSaw(kFilterFreq), 2);
}

TEST_F(PadIdleVoices, WholePoolChangesComeAfterTheValuesHeldForTheIdleVoices) {
    struct Case {
        const char* name;
        void (*change)(PadRig& rig);
        float expected; // what every voice holds after it
    };
    // Each reaches every voice of the pool: an idle voice must take the held modulated value
    // (the set 0.4 pushed half way up, 0.7) first, so that what comes later wins as it did. A
    // reset leaves the voices the modulated value; a load applies the set one afresh.
    const Case cases[] = {
        {"user change", [](PadRig& rig) { rig.set(kFilterFreq, 0.9f), rig.handler().applyPendingParameters(); }, 0.95f},
        {"voice reset", [](PadRig& rig) { rig.handler().resetVoices(); }, 0.7f},
        {"load bracket",
         [](PadRig& rig) {
             rig.handler().beginStateLoad();
             rig.handler().endStateLoad();
         },
         0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.set(kFilterFreq, 0.4f);
        h().applyPendingParameters();
        modulateCutoff(0.5f);
        for (int i = 0; i < h().getPoolSize(); ++i)
            rig.voice(i)->seen.fill(false);
        c.change(rig);
        EXPECT_EQ(voicesThatSaw(kFilterFreq), h().getPoolSize()) << "every voice took the held value";
        for (int i = 0; i < h().getPoolSize(); ++i)
            EXPECT_NEAR(rig.voice(i)->values[kFilterFreq], c.expected, 1e-6f) << "voice " << i;
        h().setModulation(kFilterFreq, 0, 0.0f);
        h().applyParameter(kFilterFreq, &rig.params[kFilterFreq], 1);
    }
}

} // namespace
