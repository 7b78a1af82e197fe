// SPDX-License-Identifier: GPL-3.0-or-later
// Voice allocation: the limit, the choice of victim, the quick stop and the reuse of the oldest
// voice in place, with the limit kept inside the pool whatever asks for it.
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Plays short note scripts into a pad and compares the handler's active-voice list, the stopping
// flags and the rendered level with expected values. The sample is a long constant, so voices end
// by being stolen and released, not by running out, and the output level shows how many are
// sounding. Note-ons and note-offs go in under the rig's lock, rendering moves time on, and the
// checks then read the handler. Tests that run several scenarios reuse one rig and call
// setVoiceLimit before each one.
struct Expected {
    int note;
    bool stopping;
};

struct AllocationCase {
    const char* name;
    int limit;
    // 'n' plays the next note (notes count up from 40), 'r' renders one block of 48 samples.
    const char* script;
    std::vector<Expected> active; // in active-list order
};

class VoiceAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        rig.neutral();
        // Long enough that nothing ends by itself during a scenario.
        rig.loadSample(200000, [](int) { return 0.25f; });
    }

    // Note numbers restart at 40 on every call, so a row's expected notes do not depend on earlier
    // rows. The lock is held for the note-on alone and is released before the next character, so
    // no render runs under it. Notes with no 'r' between them have equal age.
    void run(const char* script) {
        int note = 40;
        for (const char* c = script; *c; ++c) {
            if (*c == 'n') {
                Core::CScopedLock guard(&rig.lock);
                rig.pad->noteOn(note++, 0.9f, 0);
            } else if (*c == 'r') {
                rig.render(48, 48);
            }
        }
    }

    // Copies note and flag out of the voices, because a voice object can be reused by the next
    // note. The order is kept as the handler has it, since the scenarios also check which slot a
    // new voice lands in.
    std::vector<Expected> active() {
        std::vector<Expected> out;
        CVoiceHandler& h = rig.handler();
        for (int i = 0; i < h.getActiveVoiceCount(); ++i)
            out.push_back({h.getActiveVoice(i)->getNote(), h.isVoiceStopping(h.getActiveVoice(i))});
        return out;
    }

    PadRig rig;
};

// {40, true} and {41, false} come out as "40s 41 ", the "s" marking a stopping voice.
std::string describe(const std::vector<Expected>& voices) {
    std::string s;
    for (const Expected& e : voices)
        s += std::to_string(e.note) + (e.stopping ? "s " : " ");
    return s;
}

TEST_F(VoiceAllocation, FollowsTheScenarioTable) {
    // Notes are 40, 41, ... in the order they are played.
    std::string limit16;
    // Sixteen "nr" pairs play notes 40 to 55 with a block between them, so every voice has a
    // different age and the oldest is unambiguous.
    for (int i = 0; i < 16; ++i)
        limit16 += "nr";
    // Note 56 is the seventeenth: 40 fades while 41 to 56 sound, which makes 17 entries at a limit
    // of 16.
    std::vector<Expected> seventeen{{40, true}};
    for (int i = 41; i <= 56; ++i)
        seventeen.push_back({i, false});
    // Note 57 takes over slot 0, where 40 was still fading, and 41, now the oldest, starts to fade
    // in slot 1. The list stays at 17 entries instead of growing to 18.
    std::vector<Expected> eighteen{{57, false}, {41, true}};
    for (int i = 42; i <= 56; ++i)
        eighteen.push_back({i, false});
    // Take "nrnrnr" at limit 2: note 42 steals 40, giving 40s 41 42. The last 'r' renders 48
    // samples, enough to finish the fade, so slot 0 comes free and 42 moves into it, leaving 42
    // 41. Without that last 'r' the fading voice is still listed.
    const AllocationCase cases[] = {
        {"below the limit every note takes a free voice", 4, "nrnrn", {{40, false}, {41, false}, {42, false}}},
        {"at the limit the oldest voice fades while the new one starts",
         2,
         "nrnrn",
         {{40, true}, {41, false}, {42, false}}},
        {"equal ages: the earlier voice is stolen", 2, "nnn", {{40, true}, {41, false}, {42, false}}},
        {"a faded voice returns to the pool; the last active voice takes its place",
         2,
         "nrnrnr",
         {{42, false}, {41, false}}},
        {"limit 1: a second note stops the first", 1, "nrn", {{40, true}, {41, false}}},
        {"limit 1: a third note during the fade reuses the first voice in place", 1, "nrnn", {{42, false}, {41, true}}},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing else resets the rig between rows, so a row's list is right only if this call
        // leaves none of the previous row's voices active, even when the limit stays the same.
        rig.handler().setVoiceLimit(c.limit);
        run(c.script);
        const auto got = active();
        // A fatal check, because the loop below indexes both lists by the same position.
        ASSERT_EQ(got.size(), c.active.size()) << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].note, c.active[i].note) << describe(got);
            EXPECT_EQ(got[i].stopping, c.active[i].stopping) << describe(got);
        }
    }
    {
        SCOPED_TRACE("seventeen notes at limit 16, then an eighteenth during the fade");
        rig.handler().setVoiceLimit(16);
        // The script ends on a note-on without a render, so voice 40 is still fading when the list
        // is read. The joined string is a temporary that lives until run returns.
        run((limit16 + "n").c_str());
        auto got = active();
        ASSERT_EQ(got.size(), seventeen.size()) << describe(got);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].note, seventeen[i].note) << describe(got);
        EXPECT_TRUE(got[0].stopping);
        int note = 57;
        {
            Core::CScopedLock guard(&rig.lock);
            rig.pad->noteOn(note, 0.9f, 0);
        }
        got = active();
        ASSERT_EQ(got.size(), eighteen.size()) << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].note, eighteen[i].note) << describe(got);
            EXPECT_EQ(got[i].stopping, eighteen[i].stopping) << describe(got);
        }
    }
}

TEST_F(VoiceAllocation, AStolenVoiceSoundsUpToItsSuccessorsSample) {
    // Notes of one block all arrive before it renders; each must still be heard from its own
    // sample until the next note takes its voice. The sample is a constant, so the output tells
    // how many voices sound at each sample.
    struct Case {
        const char* name;
        int limit;
        std::vector<int> offsets;  // one note each, in one block
        std::vector<int> expected; // voices sounding at samples 10, 130, 230 and 290
    };
    // With limit 2 and offsets 0, 100, 200 and 250, one voice sounds at sample 10 and two at 130.
    // The notes at 200 and 250 each replace an older one, so 230 and 290 still show two.
    const Case cases[] = {
        {"limit 1, two notes", 1, {0, 100}, {1, 1, 1, 1}},
        {"limit 1, three notes", 1, {0, 100, 200}, {1, 1, 1, 1}},
        {"limit 2, four notes", 2, {0, 100, 200, 250}, {1, 2, 2, 2}},
        {"limit 2, two notes at one sample and a third", 2, {0, 0, 200}, {2, 2, 2, 2}},
        {"limit 1, two notes at one sample: only the later sounds", 1, {0, 0}, {1, 1, 1, 1}},
    };
    constexpr int kProbes[] = {10, 130, 230, 290}; // past each 20-sample fade
    rig.render(300, 300);
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(30, 0.9f, 0);
    }
    rig.render(300, 300);
    // The level of one voice becomes the unit for the expected counts. The check below stops the
    // test if it is near zero, since silence would then match every count.
    const float one = rig.left[10];
    ASSERT_GT(std::fabs(one), 0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference note 30 was never released, so the expected counts also rely on this call
        // removing it.
        rig.handler().setVoiceLimit(c.limit);
        {
            Core::CScopedLock guard(&rig.lock);
            int note = 40;
            for (int offset : c.offsets)
                rig.pad->noteOn(note++, 0.9f, offset);
        }
        rig.render(300, 300);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(rig.left[static_cast<size_t>(kProbes[i])], one * static_cast<float>(c.expected[i]), 1e-3f)
                << "sample " << kProbes[i];
        EXPECT_LE(rig.handler().getActiveVoiceCount(), c.limit + 1);
    }
}

TEST_F(VoiceAllocation, KeepsAnyVoiceLimitInsideThePool) {
    struct Case {
        int asked, kept;
    };
    for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{9, 9}, Case{16, 16}, Case{17, 16}, Case{1000, 16}}) {
        rig.handler().setVoiceLimit(c.asked);
        EXPECT_EQ(rig.handler().getVoiceLimit(), c.kept) << c.asked;
    }
    // Forty notes arrive without a render, so no fade can finish and hand its voice back. The
    // count must stay within the pool even then, and after 480 rendered samples it must be back
    // within the limit of 16.
    rig.handler().setVoiceLimit(1000);
    for (int i = 0; i < 40; ++i) {
        {
            Core::CScopedLock guard(&rig.lock);
            rig.pad->noteOn(30 + i, 0.8f, 0);
        }
        EXPECT_LE(rig.handler().getActiveVoiceCount(), CVoiceHandler::kMaxPoolVoices);
    }
    rig.render(480);
    EXPECT_LE(rig.handler().getActiveVoiceCount(), 16);
}

TEST_F(VoiceAllocation, MuteBlocksNoteOnsButNotReleases) {
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(50, 0.8f, 0);
    }
    rig.handler().setMuted(true);
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(52, 0.8f, 0);
    }
    ASSERT_EQ(rig.handler().getActiveVoiceCount(), 1);
    CSampleVoice* voice = rig.handler().getActiveVoice(0);
    EXPECT_FALSE(rig.handler().isVoiceReleased(voice));
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOff(50, 3);
    }
    EXPECT_TRUE(rig.handler().isVoiceReleased(voice));
    // Note 52 never gets a note-off, so a count of zero also shows that the muted note-on was not
    // kept as held.
    EXPECT_EQ(rig.pad->getHeldNoteCount(), 0);
}

TEST_F(VoiceAllocation, NoteOffReleasesOnlyTheVoicesOfItsNote) {
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(50, 0.8f, 0);
        rig.pad->noteOn(55, 0.8f, 0);
        rig.pad->noteOff(50, 0);
    }
    CVoiceHandler& h = rig.handler();
    ASSERT_EQ(h.getActiveVoiceCount(), 2);
    EXPECT_TRUE(h.isVoiceReleased(h.getActiveVoice(0)));
    EXPECT_FALSE(h.isVoiceReleased(h.getActiveVoice(1)));
    // Both voices are still active, as a release does not end a voice at once, but the voice list
    // has already dropped the released one.
    EXPECT_EQ(h.getVoiceList().size(), 1);
}

} // namespace
