// SPDX-License-Identifier: GPL-3.0-or-later
// Portamento and legato: which voices sound, at which note they start and which note owns them
// after each note-on and note-off.
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends note-ons and note-offs to a pad in different portamento modes, then checks how many voices
// are unreleased, which notes own them, the last note and the first voice's start note. The
// fixture tests never render a block, so the results come from the note events alone and released
// voices can still be in the active list. Parameters are set first, then applied to the handler,
// and only then are notes played. A separate test renders one block so that a scripted arpeggiator
// can supply the notes.
struct Step {
    bool on;
    int note;
};

// The start note and the owning note can differ: a legato voice started by 60 and taken over by 64
// still reports 60 from getNote, while the voice list holds it under 64.
struct PortamentoCase {
    const char* name;
    int mode;
    float time;
    std::vector<Step> steps;
    int sounding;          // voices neither released nor stopping
    std::vector<int> keys; // notes the voice list holds, in order
    int lastNote;
    int firstVoiceStartNote; // -1: not checked
};

class Portamento : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // Every scenario starts from a new pad: the last note outlives a stop of all notes.
    void fresh() {
        // The assignment destroys the previous rig, so any handler reference or voice pointer
        // taken from it is no longer valid.
        rig = std::make_unique<PadRig>();
        rig->neutral();
        rig->loadSample(200000, [](int) { return 0.25f; });
    }

    void play(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            Core::CScopedLock guard(&rig->lock);
            if (s.on)
                rig->pad->noteOn(s.note, 0.8f, 0);
            else
                rig->pad->noteOff(s.note, 0);
        }
    }

    // The active list also holds released voices, so its size alone would count too many.
    int sounding() {
        CVoiceHandler& h = rig->handler();
        int count = 0;
        for (int i = 0; i < h.getActiveVoiceCount(); ++i)
            count += h.isVoiceReleased(h.getActiveVoice(i)) ? 0 : 1;
        return count;
    }

    // Asks the voice list for each note from 0 to 127, so the result is in ascending order
    // whatever the playing order, and a note that owns two voices appears twice.
    std::vector<int> keys() {
        std::vector<int> out;
        for (int note = 0; note < 128; ++note) {
            CSampleVoice** found = nullptr;
            int n = 0;
            rig->handler().getVoiceList().findByKey(note, &found, &n);
            for (int i = 0; i < n; ++i)
                out.push_back(note);
        }
        return out;
    }

    std::unique_ptr<PadRig> rig;
};

TEST_F(Portamento, FollowsTheScenarioTable) {
    // In legato, 60 on, 64 on, 64 off leaves one voice: it starts at 60, passes to 64 and returns
    // to 60, so both the key and the last note end as 60. The last row shows that a note-on is
    // remembered as the last note even when no voice starts.
    const PortamentoCase cases[] = {
        {"mode 0 plays every note on its own voice", 0, 0.5f, {{true, 60}, {true, 64}}, 2, {60, 64}, 64, 60},
        {"poly glide without a previous note starts at the note itself", 1, 0.5f, {{true, 62}}, 1, {62}, 62, 62},
        {"poly glide starts the next voice at the last note", 1, 0.5f, {{true, 60}, {true, 67}}, 2, {60, 67}, 67, 60},
        {"a zero portamento time plays poly in legato mode", 2, 0.0f, {{true, 60}, {true, 64}}, 2, {60, 64}, 64, 60},
        {"legato: a second note glides the one voice", 2, 0.5f, {{true, 60}, {true, 64}}, 1, {64}, 64, 60},
        {"legato: releasing the newest note glides back to the older one",
         2,
         0.5f,
         {{true, 60}, {true, 64}, {false, 64}},
         1,
         {60},
         60,
         60},
        {"legato: releasing the last held note releases the voice",
         2,
         0.5f,
         {{true, 60}, {true, 64}, {false, 64}, {false, 60}},
         0,
         {},
         60,
         -1},
        {"legato: releasing the older note keeps the newer one sounding",
         2,
         0.5f,
         {{true, 60}, {true, 64}, {false, 60}},
         1,
         {64},
         64,
         60},
        {"an unknown mode with a glide time starts nothing", 3, 0.5f, {{true, 60}}, 0, {}, 60, -1},
    };
    for (const PortamentoCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        rig->set(PadParam::kPortamentoToME, c.time);
        rig->set(PadParam::kPortamentoMode, static_cast<float>(c.mode));
        // This has to come before the notes, because applying a changed mode stops the voices that
        // are playing.
        rig->handler().applyPendingParameters();
        play(c.steps);
        EXPECT_EQ(sounding(), c.sounding);
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(rig->handler().getLastNote(), c.lastNote);
        if (c.firstVoiceStartNote >= 0) {
            // Fatal, because the next line uses voice 0 without testing it.
            ASSERT_GT(rig->handler().getActiveVoiceCount(), 0);
            EXPECT_EQ(rig->handler().getActiveVoice(0)->getNote(), c.firstVoiceStartNote);
        }
    }
}

TEST_F(Portamento, ChangingTheModeSilencesThePad) {
    play({{true, 60}, {true, 62}});
    ASSERT_EQ(rig->handler().getActiveVoiceCount(), 2);
    rig->set(PadParam::kPortamentoMode, 2.0f);
    rig->handler().applyPendingParameters();
    EXPECT_EQ(rig->handler().getActiveVoiceCount(), 0);
    EXPECT_EQ(rig->handler().getPortamentoMode(), 2);
}

} // namespace

namespace {

TEST(PortamentoWithArpeggiator, TheArpeggiatorsLegatoFlagKeepsTheGlidingVoice) {
    struct Case {
        bool legato;
        bool voiceReleased;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        PadRig rig;
        rig.neutral();
        rig.loadSample(200000, [](int) { return 0.25f; });
        ScriptedArpeggiator* arp = rig.installArpeggiator();
        // The script plays note 60 while the held key is 48, so a last note of 60 shows that the
        // voice came from the arpeggiator. The flag on the note-off decides the outcome: set, the
        // voice stays unreleased as the legato voice; clear, it is released and there is no legato
        // voice.
        arp->script = {{5, 60, true}, {20, 60, false, c.legato}};
        rig.set(PadParam::kPortamentoToME, 0.5f);
        rig.set(PadParam::kPortamentoMode, 2.0f);
        rig.set(PadParam::kArpState, 1.0f);
        rig.handler().applyPendingParameters();
        {
            Core::CScopedLock guard(&rig.lock);
            rig.pad->noteOn(48, 0.8f, 0); // the held key the arpeggiator plays from
        }
        // One block of 32 samples covers both script entries, at 5 and 20.
        rig.render(32, 32);
        CVoiceHandler& h = rig.handler();
        ASSERT_EQ(h.getActiveVoiceCount(), 1) << c.legato;
        EXPECT_EQ(h.isVoiceReleased(h.getActiveVoice(0)), c.voiceReleased) << c.legato;
        EXPECT_EQ(h.getLegatoVoice() != nullptr, c.legato);
        EXPECT_EQ(h.getLastNote(), 60);
    }
}

} // namespace
