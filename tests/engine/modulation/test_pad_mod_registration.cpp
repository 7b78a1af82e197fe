// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_registration.h"

#include "tests/engine/modulation/pad_host_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

using padtest::PadHostDouble;

// Holds the properties, the automation parameters and a host for one pad. SetUp stops short of
// registering, so each test calls registerPad itself and chooses how many automation parameters
// take part.
class PadModRegistration : public ::testing::Test {
public:
    void SetUp() override {
        padtest::makePadProperties(properties, 3);
        for (int m = 0; m < 64; ++m) {
            char text[16];
            // The width of 2 pads single digits with a space, so entry 5 is "Aut 5" and entry 12
            // is "Aut12". Source ids are built from this text, space included.
            std::snprintf(text, sizeof text, "Aut%2i", m);
            automation[m].setId(text);
            automation[m].setName(text);
        }
    }
    void registerPad(int count) { registerPadModulation(&host, &properties, kPad, automation, count); }

    // A map, since the target tests compare sizes by name and do not care about the order of the
    // groups.
    std::map<std::string, int> targetGroupSizes() {
        std::map<std::string, int> sizes;
        CModHandler& m = *host.matrix;
        for (int g = 0; g < m.getNumTargetGroups(); ++g)
            sizes[m.getTargetGroupName(g)] = m.getNumTargetsInGroup(g);
        return sizes;
    }
    // A vector of pairs, not a map, because the order of the source groups is part of what is
    // checked.
    std::vector<std::pair<std::string, int>> sourceGroups() {
        std::vector<std::pair<std::string, int>> groups;
        CModHandler& m = *host.matrix;
        for (int g = 0; g < m.getNumSourceGroups(); ++g)
            groups.emplace_back(m.getSourceGroupName(g), m.getNumSourcesInGroup(g));
        return groups;
    }

    // Counted from zero, so this pad's ids carry kPad3.
    static constexpr int kPad = 2;
    Nubra::CPropertyManager properties;
    Nubra::ParameterProperty automation[64];
    // Declared last and so destroyed first, while the properties and automation parameters that
    // registration was given still exist.
    PadHostDouble host{kPad};
};

// Every automatable row but the source-only ones is a target in its row's group, beside the
// arpeggiator speed and the slot amounts.
TEST_F(PadModRegistration, FilesEveryModulatableParameterInItsGroup) {
    registerPad(64);
    // The two groups start with the targets that do not come from a parameter row. The loop below
    // then adds the rows, some of which land in the arpeggiator group as well.
    std::map<std::string, int> expected{{"Arpeggiator / Trance Gate", 1}, {"Modmatrix", CModHandler::kNumSlotTargets}};
    int rowTargets = 0;
    for (const PadParameterRow& row : padParameterTable) {
        if (row.automatable && !isPadSourceOnlyRow(row.index)) {
            ++expected[padParameterTargetGroup(row.index)];
            ++rowTargets;
        }
    }
    // Comparing complete maps also fails on a group that should not be there, which a check of the
    // expected names alone would miss.
    EXPECT_EQ(targetGroupSizes(), expected);
    // The empty target, the rows', the arpeggiator speed and the slot amounts.
    EXPECT_EQ(host.matrix->getNumTargets(), 1 + rowTargets + 1 + CModHandler::kNumSlotTargets);
}

// Three outcomes are told apart. A row that cannot be automated has no target object. A
// source-only row has one in the table but cannot be found in the matrix. The remaining rows are
// in both.
TEST_F(PadModRegistration, KeepsGuiModifiersAndUnautomatableRowsOutOfTheMatrix) {
    registerPad(0);
    const PadModulationTables& t = host.tables;
    for (const PadParameterRow& row : padParameterTable) {
        SCOPED_TRACE(row.idFormat);
        CVoiceHandlerModTarget* target = t.parameterTargets[static_cast<size_t>(row.index)];
        if (!row.automatable) {
            EXPECT_EQ(target, nullptr);
            continue;
        }
        ASSERT_NE(target, nullptr);
        // Index 0 is the empty target, so a real match has to be greater than 0.
        EXPECT_EQ(host.matrix->getTargetIndexById(target->getId()) > 0, !isPadSourceOnlyRow(row.index));
    }
    const int retrigger = host.matrix->getTargetIndexById("Retrigger");
    ASSERT_GT(retrigger, 0);
    EXPECT_STREQ(host.matrix->getTarget(retrigger)->getName(), "Retrigger Speed");
    EXPECT_GT(host.matrix->getTargetIndexById("MMX_ARP_SPEED"), 0);
    EXPECT_EQ(t.parameterTargets[PadParam::kFilterFreq]->getRefCount(), 2); // the table's and the matrix's
    // The table must hold the very property object of this pad, found by its id, and not another
    // one with equal values.
    EXPECT_EQ(t.padParameters[PadParam::kFilterFreq],
              properties.getProperty(padParameterId(kPad, PadParam::kFilterFreq)));
}

TEST_F(PadModRegistration, TargetsDriveTheirModulationPair) {
    registerPad(0);
    CVoiceHandlerModTarget* cutoff = host.tables.parameterTargets[PadParam::kFilterFreq];
    // set writes the value into the host's pair for channel 0 and dispatches nothing. The
    // parameter change reaches the host with apply.
    cutoff->set(0.5f, 0);
    EXPECT_EQ(host.pairs[PadParam::kFilterFreq][0], 0.5f);
    cutoff->apply();
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].index, PadParam::kFilterFreq);
}

TEST_F(PadModRegistration, ListsSourcesInTheirGroupsAndOrder) {
    registerPad(64);
    // Sizes and order are both fixed. The 40 trance gate sources are the output, seven ticks that
    // look at the whole pattern, and 32 ticks for single steps, which puts step 31 at position 39.
    const std::vector<std::pair<std::string, int>> expected{{"Math", 17},       {"LFO", 4},          {"Midi", 26},
                                                            {"Envelopes", 4},   {"GUI Modifier", 3}, {"Automation", 64},
                                                            {"Trance Gate", 40}};
    EXPECT_EQ(sourceGroups(), expected);

    CModHandler& m = *host.matrix;
    // Looks an item up by group name, so the checks do not depend on the group's position. An
    // unknown group gives an empty string, which matches none of the expected ids.
    auto idAt = [&](const char* group, int item) -> std::string {
        for (int g = 0; g < m.getNumSourceGroups(); ++g)
            if (std::string(m.getSourceGroupName(g)) == group)
                return m.getSourceIdInGroup(g, item);
        return "";
    };
    EXPECT_EQ(idAt("Math", 8), "gRandomOneShot");
    EXPECT_EQ(idAt("Math", 9), "gAlternate");
    EXPECT_EQ(idAt("Math", 16), "MMX_SOURCE_INC_64");
    EXPECT_EQ(idAt("Midi", 0), "kMidiCC1");
    EXPECT_EQ(idAt("Midi", 1), "kPitchBend");
    EXPECT_EQ(idAt("Midi", 2), "MIDI_VELO");
    EXPECT_EQ(idAt("Midi", 3), "MMX_SOURCE_NOTE");
    EXPECT_EQ(idAt("Midi", 25), "kMidiCC83");
    EXPECT_EQ(idAt("Envelopes", 3), "kPITCHEnv");
    EXPECT_EQ(idAt("GUI Modifier", 0), "SMOOTH_PP_SOURCE_kPad3GuiMod1");
    EXPECT_EQ(idAt("Automation", 5), "PP_SOURCE_Aut 5");
    EXPECT_EQ(idAt("Trance Gate", 0), "TG_OUTPUT");
    EXPECT_EQ(idAt("Trance Gate", 1), "TG_ALL_TICKS_AT_LEVEL_100");
    EXPECT_EQ(idAt("Trance Gate", 3), "TG_ALL_TICKS_ABOVE_LEVEL_33");
    EXPECT_EQ(idAt("Trance Gate", 6), "TG_ALL_TICKS_STATE_1");
    EXPECT_EQ(idAt("Trance Gate", 39), "TG_TICK_#31");
}

TEST_F(PadModRegistration, FillsTheVoiceHandlersTables) {
    registerPad(64);
    const PadModulationTables& t = host.tables;
    // Table positions from 127 on hold sources that are not numbered controllers, such as pitch
    // bend and velocity. Positions without a source, 2 and 129 here, must be null, so a reader of
    // the table has to test before use.
    EXPECT_EQ(t.controllerSources[127], t.pitchBend);
    EXPECT_EQ(t.controllerSources[128], t.velocity);
    EXPECT_EQ(t.controllerSources[131], t.randomOneShot);
    EXPECT_EQ(t.controllerSources[132], t.alternating);
    EXPECT_EQ(t.controllerSources[129], nullptr);
    EXPECT_EQ(t.controllerSources[2], nullptr);
    ASSERT_NE(t.controllerSources[74], nullptr);
    EXPECT_STREQ(t.controllerSources[74]->getId(), "kMidiCC74");
    EXPECT_EQ(t.incrementalSources[3]->getStepCount(), 8);
    EXPECT_NE(t.keyTrack, nullptr);
    EXPECT_EQ(t.automationSources.size(), 64u);
    // Everything but the four envelope sources is the voice handler's to delete.
    EXPECT_EQ(t.sourceList.size(), static_cast<size_t>(2 + 7 + 26 + 3 + 64 + 40));
    CModSourceEnvelope& pitch = host.envelopes[static_cast<size_t>(PadEnvelopeSource::kPitch)];
    // An envelope level from 0 to 1 is shifted and then scaled: (0 - 0.5) * 2 is -1 and (1 - 0.5)
    // * 2 is 1, so pitch can be moved both ways.
    EXPECT_EQ(pitch.getOffset(), -0.5f);
    EXPECT_EQ(pitch.getScale(), 2.0f);
    EXPECT_STREQ(t.guiModifierSources[0]->getName(), "GUI Modifier 1");
}

// With a count of 0 the group itself must be absent, not merely empty.
TEST_F(PadModRegistration, NoAutomationGroupWithoutAutomation) {
    registerPad(0);
    for (const auto& group : sourceGroups())
        EXPECT_NE(group.first, "Automation");
    EXPECT_TRUE(host.tables.automationSources.empty());
}

TEST(PadModTargetGroups, LaterRangesWin) {
    // Ranges may overlap. A sample's pitch and loop rows come out under Pitch and Loop and not
    // under the group of their sample, so the order of the ranges matters. A row that ends up
    // without a visible group is filed under the hidden name.
    const std::pair<int32_t, const char*> cases[] = {{PadParam::kVCOAttackTime, "Envelopes"},
                                                     {PadParam::kSampleAPitch, "Pitch"},
                                                     {PadParam::kSampleALoopEnable, "Loop"},
                                                     {PadParam::kSampleBPitch, "Pitch"},
                                                     {PadParam::kSampleBLoopLinkPos, "Loop"},
                                                     {PadParam::kArpState, CModGroupList::kHiddenGroupName},
                                                     {PadParam::kArpSpeed, "Arpeggiator / Trance Gate"},
                                                     {PadParam::kChorderPanorama4, "Chorder"}};
    for (const auto& [row, group] : cases)
        EXPECT_STREQ(padParameterTargetGroup(row), group) << row;
}

// A row no group range holds would be made a target and never reach the matrix's menus.
TEST(PadModTargetGroups, EveryAutomatableRowButTheSourceOnlyOnesHasAVisibleGroup) {
    // Written out by hand and compared in both directions, so a row that wrongly joins the
    // source-only rows fails as surely as one that drops out.
    const std::set<int32_t> sourceOnly{PadParam::kGuiMod1, PadParam::kGuiMod2, PadParam::kGuiMod3};
    for (const PadParameterRow& row : padParameterTable) {
        EXPECT_EQ(isPadSourceOnlyRow(row.index), sourceOnly.count(row.index) == 1) << row.idFormat;
        if (row.automatable && !isPadSourceOnlyRow(row.index)) {
            EXPECT_STRNE(padParameterTargetGroup(row.index), CModGroupList::kHiddenGroupName)
                << row.idFormat << " needs a target group range";
        }
    }
}

// The groups' sizes over the rows up to the chord rows, as they have always been; the walks above
// take in rows added after them.
TEST(PadModTargetGroups, TheRowsUpToTheChordRowsKeepTheirGroups) {
    // These are 212 rows together. The arpeggiator group has 16 here because the separate speed
    // target that registration adds is not a parameter row.
    const std::map<std::string, int> expected{
        {"Envelopes", 61},        {"Pitch", 10},        {"Slot Mix", 3},       {"Filter", 6},
        {"Sample A", 14},         {"Loop", 10},         {"Sample B", 14},      {"Retrigger", 6},
        {"Scratch Settings", 23}, {"LFO Settings", 14}, {"Midi Settings", 13}, {"Arpeggiator / Trance Gate", 16},
        {"Chorder", 22}};
    std::map<std::string, int> sizes;
    for (int32_t row = 0; row <= PadParam::kChorderPanorama4; ++row) {
        // A row without a visible group would be counted under the hidden name and show up as an
        // extra key, so the comparison catches it too.
        if (padParameterTable[static_cast<size_t>(row)].automatable && !isPadSourceOnlyRow(row))
            ++sizes[padParameterTargetGroup(row)];
    }
    EXPECT_EQ(sizes, expected);
}

} // namespace
