// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX descriptions recorded through the test host's collection, checked against the effect,
// field, property and stem tables for both editions, and the description's failures.
#include "framework/nubra/four_char_code.h"
#include "framework/nubra/instance_factory.h"
#include "tests/wrappers/aax/aax_test_host.h"
#include "wrappers/aax/aax_context_fields.h"
#include "wrappers/aax/aax_effect_descriptions.h"
#include "wrappers/aax/aax_process_procedures.h"
#include "wrappers/aax/nubra_aax_editor_wrapper.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Nubra::makeFourCharCode;

// Compares what the description code records with tables written out by hand, in which the order
// of names, properties and fields counts. The parameterised tests run once per edition: the
// fixture selects the edition, the test calls describe, and the recorded effect is read back. The
// component tests skip the collection and pass an altered descriptor straight to
// describeAAXComponent. The failure tests use collections whose factory methods return null and
// look at what was still written. The chosen edition outlives a test, so it has to be set before
// describing and put back afterwards.
struct EditionCase {
    Nubra::Edition edition;
    const char* name;
    int32_t pluginId;
    int32_t auxStems;
    // Compared by position, so repeated names count as separate entries.
    const char* names[6];
};

// GoogleTest finds this overload by argument-dependent lookup and prints the edition's name for a
// failing case instead of its raw bytes.
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest builds a new fixture object for each test, so the host starts with an empty
// collection each time.
class AAXDescriptions : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override { Nubra::setEdition(GetParam().edition); }
    // The tests further down that set no edition expect the multi-output names, so that edition is
    // restored here.
    void TearDown() override { Nubra::setEdition(Nubra::Edition::multiOutput); }
    CAAXTestHost host;
};

TEST_P(AAXDescriptions, DescribeOneInstrumentEffectWithItsIdNamesAndCategory) {
    ASSERT_EQ(host.describe(), kAAXSuccess);
    const AAX_SEffectRecord& effect = host.effect();
    // An assertion rather than an expectation, because the loop below indexes six entries.
    ASSERT_EQ(effect.names.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(effect.names[i], GetParam().names[i]) << i;
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{0x800u});
    ASSERT_EQ(effect.parameterProcs.size(), 1u);
    EXPECT_EQ(effect.parameterProcs[0].first, 0);
    // Comparing addresses shows which function was registered without creating a wrapper.
    EXPECT_EQ(effect.parameterProcs[0].second, &createNubraAAXWrapper);
    ASSERT_EQ(effect.guiProcs.size(), 1u);
    EXPECT_EQ(effect.guiProcs[0].first, 1);
    EXPECT_EQ(effect.guiProcs[0].second, &createNubraAAXEditorWrapper);
}

TEST_P(AAXDescriptions, GiveTheCollectionTheEffectIdManufacturerAndPackage) {
    ASSERT_EQ(host.describe(), kAAXSuccess);
    // The host exposes only its effect record, so the effect ID and package details are read from
    // a second collection described directly.
    AAX_ICollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection), kAAXSuccess);
    ASSERT_EQ(collection.effects().size(), 1u);
    EXPECT_EQ(collection.effects()[0].id,
              std::string(GetParam().edition == Nubra::Edition::multiOutput ? "com.dunmarrow.jtv_corvane"
                                                                            : "com.dunmarrow.jtv_corvane_single"));
    EXPECT_EQ(collection.manufacturerName(), "Tamsdorff Audio");
    EXPECT_EQ(collection.packageNames(), std::vector<std::string>{GetParam().name});
    EXPECT_EQ(collection.packageVersion(), 1u);
}

TEST_P(AAXDescriptions, DescribeMonoAndStereoInputComponentsWithEveryAuxStem) {
    ASSERT_EQ(host.describe(), kAAXSuccess);
    const auto& components = host.effect().components;
    ASSERT_EQ(components.size(), 2u);
    struct Layout {
        uint32_t input;
        AAX_CProcessProc procedure;
        int32_t typeId;
    };
    // Type IDs are offsets from the plug-in ID: 1 for mono input and 2 for stereo input.
    const int32_t id = GetParam().pluginId;
    const Layout layouts[] = {{kAAXStemFormatMono, &processMonoToStereo, id + 1},
                              {kAAXStemFormatStereo, &processStereoToStereo, id + 2}};
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const AAX_SComponentRecord& component = components[c];
        EXPECT_EQ(component.processProc, layouts[c].procedure);
        // Comparing whole vectors fixes the order as well and rejects any extra property. Both
        // layouts have stereo output and differ only in the input format and the type ID.
        const std::vector<std::pair<int32_t, int32_t>> properties = {{11, makeFourCharCode("tAud")},
                                                                     {12, id},
                                                                     {60, 1},
                                                                     {51, int32_t(layouts[c].input)},
                                                                     {52, int32_t(kAAXStemFormatStereo)},
                                                                     {13, layouts[c].typeId}};
        EXPECT_EQ(component.properties, properties);
        // With no aux stems, as in the single-output edition, the loop below does not run and this
        // count is the whole check.
        ASSERT_EQ(int32_t(component.auxStems.size()), GetParam().auxStems);
        for (int32_t s = 0; s < GetParam().auxStems; ++s) {
            // Numbering starts at 2: s = 0 gives "JTV Corvane Out2", and the last of 15 stems, s =
            // 14, gives "JTV Corvane Out16".
            EXPECT_EQ(component.auxStems[size_t(s)].name,
                      std::string(GetParam().name) + " Out" + std::to_string(s + 2));
            EXPECT_EQ(component.auxStems[size_t(s)].stemFormat, kAAXStemFormatStereo);
            EXPECT_EQ(component.auxStems[size_t(s)].field, 0);
        }
    }
    // Checks the offset against a literal code. The last character is the low byte, so adding 2 to
    // JTCV turns V into X, and JTCv becomes JTCx in the same way.
    EXPECT_EQ(components[1].properties.back().second,
              makeFourCharCode(GetParam().pluginId == makeFourCharCode("JTCV") ? "JTCX" : "JTCx"));
}

TEST_P(AAXDescriptions, DeclareTheContextFieldsInTheirOrder) {
    ASSERT_EQ(host.describe(), kAAXSuccess);
    // Holds the parts of a field record under test; those that do not apply to a kind are expected
    // to be zero or empty.
    struct Field {
        int32_t index;
        AAX_EFieldKind kind;
        uint32_t size;
        int32_t portType;
        int32_t nodeType;
        std::string name;
        uint32_t mask;
    };
    // The name and the suffix are joined without a space, giving "JTV CorvaneMidi In".
    const std::string midiName = std::string(GetParam().name) + "Midi In";
    // Rows follow the order of declaration, not the index: the data port has index 0 but comes
    // eighth. Together the rows use each index from 0 to 8 once.
    const Field expected[] = {
        {1, AAX_EFieldKind::audioIn, 0, 0, 0, "", 0},
        {2, AAX_EFieldKind::audioOut, 0, 0, 0, "", 0},
        {3, AAX_EFieldKind::privateData, 4, 0, 0, "", 0},
        {6, AAX_EFieldKind::midiNode, 0, 0, kAAXMIDINodeLocalInput, midiName, 0xFFFF},
        {7, AAX_EFieldKind::midiNode, 0, 0, kAAXMIDINodeTransport, "Transport", 0xFFFF},
        {4, AAX_EFieldKind::audioBufferLength, 0, 0, 0, "", 0},
        {5, AAX_EFieldKind::sampleRate, 0, 0, 0, "", 0},
        {0, AAX_EFieldKind::dataInPort, 4, 1, 0, "", 0},
        {8, AAX_EFieldKind::privateData, 8, 0, 0, "", 0},
    };
    // One table serves both components, so the mono and stereo layouts must declare identical
    // fields.
    for (const AAX_SComponentRecord& component : host.effect().components) {
        ASSERT_EQ(component.fields.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            // Adds the row number to a failure message, since the expectations below look alike
            // for every row.
            SCOPED_TRACE(i);
            const AAX_SFieldRecord& f = component.fields[i];
            EXPECT_EQ(f.index, expected[i].index);
            EXPECT_EQ(f.kind, expected[i].kind);
            EXPECT_EQ(f.size, expected[i].size);
            EXPECT_EQ(f.portType, expected[i].portType);
            EXPECT_EQ(f.nodeType, expected[i].nodeType);
            EXPECT_EQ(f.name, expected[i].name);
            EXPECT_EQ(f.channelMask, expected[i].mask);
        }
    }
}

// The two plug-in IDs differ only in the case of the last letter, which also keeps the derived
// type IDs apart: JTCW and JTCX against JTCw and JTCx.
INSTANTIATE_TEST_SUITE_P(Editions, AAXDescriptions,
                         ::testing::Values(EditionCase{Nubra::Edition::multiOutput,
                                                       "JTV Corvane",
                                                       makeFourCharCode("JTCV"),
                                                       15,
                                                       {"JTV Corvane (AAX)", "JTV Corvane (AAX)", "JTVCorvane (AAX)",
                                                        "JTVCrvn (AAX)", "JTVCrvn (AAX)", "JTVCrvn (AAX)"}},
                                           EditionCase{Nubra::Edition::singleOutput,
                                                       "JTV Corvane Single",
                                                       makeFourCharCode("JTCv"),
                                                       0,
                                                       {"JTV Corvane Single (AAX)", "JTV Corvane Single (AAX)",
                                                        "JTVCrvn Sngl (AAX)", "JTVCrvn Sngl (AAX)",
                                                        "JTVCrvn Sngl (AAX)", "JTVCrvn Sngl (AAX)"}}));

// Starts from the multi-output descriptor, so a test built on it varies nothing but the kind and
// the side chain.
PluginDescriptor descriptorOfKind(int32_t kind, bool sideChain) {
    PluginDescriptor d = Nubra::editionDescriptor(Nubra::Edition::multiOutput);
    d.kind = kind;
    d.sideChainInput = sideChain;
    return d;
}

TEST(AAXComponent, ASideChainDescriptorDeclaresItsInputAndProperty) {
    AAX_IComponentDescriptor component;
    describeAAXComponent(&component, descriptorOfKind(Nubra::kPluginKindInstrument, true), kAAXStemFormatStereo,
                         kAAXStemFormatStereo);
    // The side chain takes the third place and index 3, which a 4-byte private data field holds in
    // the edition tests, so the other indices need not shift.
    EXPECT_EQ(component.record().fields[2].kind, AAX_EFieldKind::sideChainIn);
    EXPECT_EQ(component.record().fields[2].index, 3);
    const auto& properties = component.record().properties;
    // One more than the six properties of the edition tests. The added pair sits at position 3,
    // where those have the input stem format.
    ASSERT_EQ(properties.size(), 7u);
    EXPECT_EQ(properties[3], (std::pair<int32_t, int32_t>{116, 1}));
}

TEST(AAXComponent, AnEffectKindHasNoMidiInputAndItsMonoLayoutKeepsThePluginId) {
    AAX_IComponentDescriptor component;
    // The value 1000 serves as a kind that is not the instrument one.
    const PluginDescriptor effect = descriptorOfKind(1000, false);
    describeAAXComponent(&component, effect, kAAXStemFormatMono, kAAXStemFormatMono);
    // The place and index 6 of the MIDI input remain but hold private data, so the fields after it
    // can keep their indices.
    EXPECT_EQ(component.record().fields[3].kind, AAX_EFieldKind::privateData);
    EXPECT_EQ(component.record().fields[3].index, 6);
    // Mono to mono uses the plug-in ID with no offset, unlike the +1 and +2 of the layouts with
    // stereo output.
    EXPECT_EQ(component.record().properties.back(), (std::pair<int32_t, int32_t>{13, effect.pluginId}));
    EXPECT_EQ(component.record().processProc, &processMonoToMono);
}

// Fails at the first step, so description code gets no effect to fill in.
class RefusingCollection : public AAX_ICollection {
public:
    AAX_IEffectDescriptor* NewDescriptor() override { return nullptr; }
};

// Lets the effect be created but fails one step later, when a component is asked for.
class ComponentlessEffect : public AAX_IEffectDescriptor {
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override { return nullptr; }
};

class ComponentlessCollection : public AAX_ICollection {
public:
    // Hands out its own member, so the test can still inspect the effect after the description has
    // failed.
    AAX_IEffectDescriptor* NewDescriptor() override { return &effect; }
    ComponentlessEffect effect;
};

TEST(AAXDescriptionFailures, WithoutAnEffectDescriptorTheResultIsAnErrorAndThePackageStillNamed) {
    RefusingCollection collection;
    EXPECT_EQ(GetEffectDescriptions(&collection), kAAXErrorNullObject);
    EXPECT_TRUE(collection.effects().empty());
    // Manufacturer and package name are present despite the error, so they must not depend on an
    // effect being added.
    EXPECT_EQ(collection.manufacturerName(), "Tamsdorff Audio");
    EXPECT_EQ(collection.packageNames(), std::vector<std::string>{"JTV Corvane"});
}

TEST(AAXDescriptionFailures, WithoutAComponentDescriptorTheEntryIsSkipped) {
    ComponentlessCollection collection;
    EXPECT_EQ(GetEffectDescriptions(&collection), kAAXErrorNullObject);
    EXPECT_TRUE(collection.effects().empty());
    // The effect was handed out but has no names, so a failed component must not leave a
    // half-described effect behind.
    EXPECT_TRUE(collection.effect.record().names.empty());
    EXPECT_EQ(collection.packageVersion(), 1u);
}

} // namespace
