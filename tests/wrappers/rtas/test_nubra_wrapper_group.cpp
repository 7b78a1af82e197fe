// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS plug-in group through the test host, recorded against the group and effect-type
// tables of both editions.
#include "framework/nubra/four_char_code.h"
#include "framework/nubra/instance_factory.h"
#include "tests/wrappers/rtas/rtas_test_host.h"
#include "wrappers/rtas/nubra_wrapper_group.h"
#include "wrappers/rtas/nubra_wrapper_process_rtas.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct EditionCase {
    Nubra::Edition edition;
    const char* name;
    OSType pluginId;
    OSType typeId;
    std::vector<int32_t> properties;
};

void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

class RtasGroup : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override { Nubra::setEdition(GetParam().edition); }
    void TearDown() override { Nubra::setEdition(Nubra::Edition::multiOutput); }
};

TEST_P(RtasGroup, NamesTheManufacturerAndTheFamilyAndRegistersThePlaceholderView) {
    CRtasTestHost host;
    CProcessGroup* group = host.group();
    EXPECT_EQ(group->manufacturerNames(), "Tamsdorff Audio.\ntAud\n");
    EXPECT_EQ(group->manufacturerId(), makeOSType("tAud"));
    EXPECT_EQ(group->pluginNames(), GetParam().name);
    EXPECT_EQ(group->pluginNamesValue(), 1);
    EXPECT_EQ(group->properties(), std::vector<int32_t>{14});
    EXPECT_TRUE(group->hasViewClass("NoUIView"));
    std::unique_ptr<CPlugInView> view(group->CreateViewFromDescription("!NoUIView[('NoID')]"));
    EXPECT_NE(dynamic_cast<CGenericRTASView*>(view.get()), nullptr);
}

TEST_P(RtasGroup, MakesOneInstrumentTypeWithItsSettings) {
    CRtasTestHost host;
    const auto& types = host.group()->effectTypes();
    ASSERT_EQ(types.size(), 1u);
    const CEffectType& type = *types[0];
    const std::string name = GetParam().name;
    EXPECT_EQ(type.typeId(), GetParam().typeId);
    EXPECT_EQ(type.productId(), GetParam().pluginId);
    EXPECT_EQ(type.pluginId(), GetParam().pluginId);
    EXPECT_EQ(type.category(), 2048);
    EXPECT_EQ(type.names(), name + "\n" + name);
    EXPECT_EQ(type.GetName(), name);
    EXPECT_EQ(type.attribute(), 6);
    EXPECT_EQ(type.properties(), GetParam().properties);
    EXPECT_EQ(type.inputStem(), kRtasStemStereo);
    EXPECT_EQ(type.outputStem(), kRtasStemStereo);
    EXPECT_EQ(type.thirdStemValue(), 0);
    EXPECT_EQ(type.pageTables(), "MonoPageTables");
    EXPECT_EQ(type.creator(), &createNubraWrapperProcessRTAS);
    EXPECT_EQ(type.group(), host.group());
}

INSTANTIATE_TEST_SUITE_P(Editions, RtasGroup,
                         ::testing::Values(EditionCase{Nubra::Edition::multiOutput,
                                                       "JTV Corvane",
                                                       makeOSType("JTCV"),
                                                       makeOSType("JTCX"),
                                                       {61, 8, 48, 7, 41}},
                                           EditionCase{Nubra::Edition::singleOutput,
                                                       "JTV Corvane Single",
                                                       makeOSType("JTCv"),
                                                       makeOSType("JTCx"),
                                                       {61, 8, 48, 7}}));

TEST(RtasCreationCallbacks, OneCallbackPerDescriptorIndexAndEntryZerosBeyondTen) {
    EXPECT_EQ(nubraRtasCreationCallback(0), &createNubraWrapperProcessRTAS);
    for (int32_t i = 1; i < 10; ++i) {
        EXPECT_NE(nubraRtasCreationCallback(i), nubraRtasCreationCallback(i - 1)) << i;
    }
    EXPECT_EQ(nubraRtasCreationCallback(10), &createNubraWrapperProcessRTAS);
    EXPECT_EQ(nubraRtasCreationCallback(25), &createNubraWrapperProcessRTAS);
}

TEST(RtasEffectTypes, CopyingSettingsKeepsTheCopysIdsAndCategory) {
    CEffectTypeRTAS_Multi main(10, 8, 0);
    main.DefineTypeNames("A\nA");
    main.DefineTypeAttribute(6);
    main.AddTypeProperty(61);
    main.DefinePageTableResource("MonoPageTables");
    CEffectTypeRTAS_Multi mono(8, 8, 0);
    mono.CopySettings(main);
    mono.DefineStemFormats(kRtasStemMono, kRtasStemMono, 0);
    EXPECT_EQ(mono.typeId(), 8u);
    EXPECT_EQ(mono.names(), "A\nA");
    EXPECT_EQ(mono.properties(), std::vector<int32_t>{61});
    EXPECT_EQ(mono.inputStem(), kRtasStemMono);
    EXPECT_EQ(main.inputStem(), kRtasStemStereo);
}

} // namespace
