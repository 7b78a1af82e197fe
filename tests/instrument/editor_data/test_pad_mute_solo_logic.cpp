// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/pad_mute_solo_logic.h"

#include "tests/instrument/state/state_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Checks the mute and solo rules of CPadMuteSoloLogic on 16 pads, without an instrument that makes
// sound. The logic keeps its flags in the pad parameters, shows them through the mute and solo
// properties and passes them to this target, which remembers the voice mutes and the pads whose
// notes were stopped. The fixture turns the flags into sorted pad lists and compares flags,
// properties and voices with one another.
class SoundTarget : public IPadMuteTarget {
public:
    void stopAllNotes(int32_t pad) override { stopped.insert(pad); }
    void setVoicesMuted(int32_t pad, bool muted) override { voicesMuted[static_cast<std::size_t>(pad)] = muted; }
    std::set<int32_t> stopped;
    std::vector<bool> voicesMuted = std::vector<bool>(16, false);
};

class MuteSoloTest : public ::testing::Test {
protected:
    MuteSoloTest() : logic(*made.parameters, &target, &made.instrument) {}

    std::vector<int32_t> muted() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 16; ++i) {
            if (logic.isPadMuted(i))
                out.push_back(i);
        }
        return out;
    }
    std::vector<int32_t> soloed() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 16; ++i) {
            if (logic.isPadSoloed(i))
                out.push_back(i);
        }
        return out;
    }
    // The properties show the flags, and the voices follow the mute flags.
    void expectPropertiesFollowFlags() {
        for (int32_t i = 0; i < 16; ++i) {
            const PadMuteSolo* pad = made.parameters->getPadMuteSolo(i);
            EXPECT_EQ(pad->muteProperty.getValueBool(), pad->muted) << "pad " << i;
            EXPECT_EQ(pad->soloProperty.getValueBool(), pad->soloed) << "pad " << i;
            EXPECT_EQ(target.voicesMuted[static_cast<std::size_t>(i)], pad->muted) << "pad " << i;
        }
    }

    // The order matters: members are constructed as declared, and logic takes the parameters, the
    // target and the instrument in its constructor, so it comes last.
    StateTests::Parameters made;
    SoundTarget target;
    CPadMuteSoloLogic logic;
};

// The pads that should be muted while the kept ones are soloed: allBut({2}) is 0, 1 and 3 to 15.
std::vector<int32_t> allBut(std::initializer_list<int32_t> kept) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 16; ++i) {
        if (std::find(kept.begin(), kept.end(), i) == kept.end())
            out.push_back(i);
    }
    return out;
}

TEST_F(MuteSoloTest, SoloingMutesTheOthersAndEndingItRestoresTheirMutes) {
    // Pad 7 is muted before the solo starts, so it is the one mute that must return when the last
    // solo ends.
    logic.setPadMute(7, true);
    logic.setPadSolo(2, true);
    EXPECT_EQ(muted(), allBut({2}));
    EXPECT_EQ(soloed(), (std::vector<int32_t>{2}));
    expectPropertiesFollowFlags();

    logic.setPadSolo(4, true);
    EXPECT_EQ(muted(), allBut({2, 4}));
    EXPECT_EQ(soloed(), (std::vector<int32_t>{2, 4}));

    // Another solo is still on, so pad 2 becomes muted like the rest instead of getting its
    // earlier state back.
    logic.setPadSolo(2, false);
    EXPECT_EQ(muted(), allBut({4}));
    logic.setPadSolo(4, false);
    EXPECT_EQ(muted(), (std::vector<int32_t>{7}));
    EXPECT_TRUE(soloed().empty());
    expectPropertiesFollowFlags();
}

TEST_F(MuteSoloTest, UnmutingAPadWhileAnotherIsSoloedSolosIt) {
    logic.setPadSolo(0, true);
    logic.setPadMute(9, false);
    EXPECT_EQ(soloed(), (std::vector<int32_t>{0, 9}));
    EXPECT_FALSE(logic.isPadMuted(9));
    expectPropertiesFollowFlags();
}

TEST_F(MuteSoloTest, MutingTheOnlySoloedPadEndsTheSoloAndLeavesItMuted) {
    logic.setPadMute(3, true);
    logic.setPadSolo(5, true);
    // Muting the last soloed pad ends the solo: pad 3 gets its earlier mute back, the other pads
    // sound again, and pad 5 keeps the mute just asked for.
    logic.setPadMute(5, true);
    EXPECT_TRUE(soloed().empty());
    EXPECT_EQ(muted(), (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(target.stopped.count(5));
    expectPropertiesFollowFlags();
}

TEST_F(MuteSoloTest, ClearLeavesNoPadMutedOrSoloed) {
    logic.setPadMute(1, true);
    logic.setPadSolo(6, true);
    logic.setPadSolo(8, true);
    // The mute of pad 1 dates from before the solos. It must go as well and not be restored when
    // they end.
    logic.clearMuteSolo();
    EXPECT_TRUE(muted().empty());
    EXPECT_TRUE(soloed().empty());
    expectPropertiesFollowFlags();
}

TEST_F(MuteSoloTest, PropertyChangesLeaveTheInstrumentOut) {
    StateTests::CountingListener editor;
    for (int32_t i = 0; i < 16; ++i) {
        // The instrument listens to the mute properties and a separate listener to the solo
        // properties. The logic was given the instrument at construction as the listener to leave
        // out.
        made.parameters->getPadMuteSolo(i)->muteProperty.addListener(&made.instrument, false);
        made.parameters->getPadMuteSolo(i)->soloProperty.addListener(&editor, false);
    }
    made.instrument.changed.clear();
    logic.setPadSolo(2, true);
    // One notification for each of the 16 pads, although only the solo of pad 2 changed. It shows
    // that other listeners are still told.
    EXPECT_EQ(editor.changed.size(), 16u);
    for (const Nubra::ParameterProperty* changed : made.instrument.changed) {
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_NE(changed, &made.parameters->getPadMuteSolo(i)->muteProperty);
            EXPECT_NE(changed, &made.parameters->getPadMuteSolo(i)->soloProperty);
        }
    }
}

TEST_F(MuteSoloTest, RestoresStoredFlagsWithoutTheRules) {
    // A combination the rules would not produce: pad 2 is soloed while pads such as 0 stay
    // unmuted. Restoring must take the flags as they are.
    MuteSoloFlags flags;
    flags.muted[1] = 1;
    flags.soloed[2] = 5; // any non-zero value
    flags.mutedBeforeSolo[1] = 1;
    logic.restoreFlags(flags);
    EXPECT_EQ(muted(), (std::vector<int32_t>{1}));
    EXPECT_EQ(soloed(), (std::vector<int32_t>{2}));
    expectPropertiesFollowFlags();
    const MuteSoloFlags back = logic.getFlags();
    // The stored 5 comes back as 1, because any non-zero byte counts as set.
    EXPECT_EQ(back.soloed[2], 1);
    EXPECT_EQ(back.mutedBeforeSolo[1], 1);
    EXPECT_EQ(back.reserved, flags.reserved);
}

TEST_F(MuteSoloTest, IgnoresPadsFromOutside) {
    logic.setPadMute(16, true);
    logic.setPadSolo(-1, true);
    EXPECT_TRUE(muted().empty());
    EXPECT_FALSE(logic.isPadMuted(99));
}

} // namespace
