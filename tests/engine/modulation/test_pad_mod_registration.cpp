// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_mod_registration.h"

#include "tests/engine/modulation/pad_host_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using padtest::PadHostDouble;

class PadModRegistration : public ::testing::Test {
public:
    void SetUp() override {
        padtest::makePadProperties(properties, 3);
        for (int m = 0; m < 64; ++m) {
            char text[16];
            std::snprintf(text, sizeof text, "Aut%2i", m);
            automation[m].setId(text);
            automation[m].setName(text);
        }
    }
    void registerPad(int count) { registerPadModulation(&host, &properties, kPad, automation, count); }

    std::map<std::string, int> targetGroupSizes() {
        std::map<std::string, int> sizes;
        CModHandler& m = *host.matrix;
        for (int g = 0; g < m.getNumTargetGroups(); ++g)
            sizes[m.getTargetGroupName(g)] = m.getNumTargetsInGroup(g);
        return sizes;
    }
    std::vector<std::pair<std::string, int>> sourceGroups() {
        std::vector<std::pair<std::string, int>> groups;
        CModHandler& m = *host.matrix;
        for (int g = 0; g < m.getNumSourceGroups(); ++g)
            groups.emplace_back(m.getSourceGroupName(g), m.getNumSourcesInGroup(g));
        return groups;
    }

    static constexpr int kPad = 2;
    Nubra::CPropertyManager properties;
    Nubra::ParameterProperty automation[64];
    PadHostDouble host{kPad};
};

TEST_F(PadModRegistration, FilesEveryModulatableParameterInItsGroup) {
    registerPad(64);
    const std::map<std::string, int> expected{
        {"Envelopes", 61},        {"Pitch", 10},        {"Slot Mix", 3},       {"Filter", 6},
        {"Sample A", 14},         {"Loop", 10},         {"Sample B", 14},      {"Retrigger", 6},
        {"Scratch Settings", 23}, {"LFO Settings", 14}, {"Midi Settings", 13}, {"Arpeggiator / Trance Gate", 17},
        {"Chorder", 22},          {"Modmatrix", 10}};
    EXPECT_EQ(targetGroupSizes(), expected);
    // The empty target, 212 parameters, the arpeggiator speed and ten slot amounts.
    EXPECT_EQ(host.matrix->getNumTargets(), 1 + 212 + 1 + 10);
}

TEST_F(PadModRegistration, KeepsGuiModifiersAndUnautomatableRowsOutOfTheMatrix) {
    registerPad(0);
    const PadModulationTables& t = host.tables;
    for (int row : {74, 75, 76, 77, 98, 99, 100, 101, 166, 167, 171, 172, 180})
        EXPECT_EQ(t.parameterTargets[static_cast<size_t>(row)], nullptr) << row;
    for (int row : {177, 178, 179}) {
        ASSERT_NE(t.parameterTargets[static_cast<size_t>(row)], nullptr);
        EXPECT_EQ(host.matrix->getTargetIndexById(t.parameterTargets[static_cast<size_t>(row)]->getId()), 0) << row;
    }
    const int retrigger = host.matrix->getTargetIndexById("Retrigger");
    ASSERT_GT(retrigger, 0);
    EXPECT_STREQ(host.matrix->getTarget(retrigger)->getName(), "Retrigger Speed");
    EXPECT_GT(host.matrix->getTargetIndexById("MMX_ARP_SPEED"), 0);
    EXPECT_EQ(t.parameterTargets[51]->getRefCount(), 2); // the table's and the matrix's
    EXPECT_EQ(t.padParameters[51], properties.getProperty(padParameterId(kPad, 51)));
}

TEST_F(PadModRegistration, TargetsDriveTheirModulationPair) {
    registerPad(0);
    CVoiceHandlerModTarget* cutoff = host.tables.parameterTargets[51];
    cutoff->set(0.5f, 0);
    EXPECT_EQ(host.pairs[51][0], 0.5f);
    cutoff->apply();
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].index, 51);
}

TEST_F(PadModRegistration, ListsSourcesInTheirGroupsAndOrder) {
    registerPad(64);
    const std::vector<std::pair<std::string, int>> expected{{"Math", 17},       {"LFO", 4},          {"Midi", 26},
                                                            {"Envelopes", 4},   {"GUI Modifier", 3}, {"Automation", 64},
                                                            {"Trance Gate", 40}};
    EXPECT_EQ(sourceGroups(), expected);

    CModHandler& m = *host.matrix;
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
    EXPECT_EQ(pitch.getOffset(), -0.5f);
    EXPECT_EQ(pitch.getScale(), 2.0f);
    EXPECT_STREQ(t.guiModifierSources[0]->getName(), "GUI Modifier 1");
}

TEST_F(PadModRegistration, NoAutomationGroupWithoutAutomation) {
    registerPad(0);
    for (const auto& group : sourceGroups())
        EXPECT_NE(group.first, "Automation");
    EXPECT_TRUE(host.tables.automationSources.empty());
}

TEST(PadModTargetGroups, LaterRangesWin) {
    const std::pair<int, const char*> cases[] = {{0, "Envelopes"},
                                                 {61, "Pitch"},
                                                 {70, "Loop"},
                                                 {85, "Pitch"},
                                                 {105, "Loop"},
                                                 {171, "NOGROUP"},
                                                 {172, "Arpeggiator / Trance Gate"},
                                                 {227, "Chorder"}};
    for (const auto& [row, group] : cases)
        EXPECT_STREQ(padParameterTargetGroup(row), group) << row;
}

} // namespace
