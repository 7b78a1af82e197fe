// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_factory.h"

#include "framework/nubra/four_char_code.h"
#include "framework/nubra/instance_factory.h"
#include "platform/vst3/vst3_controller.h"
#include "platform/vst3/vst3_processor.h"
#include "tests/wrappers/vst3/test_instrument.h"
#include "wrappers/vst3/vst3_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace {

// Checks the VST3 wrapper's factory side in the order a host meets it: the sixteen-byte class id,
// the class info filled from a descriptor, the limit on registered classes, and the shared
// factory's reference count. The helper below starts from an edition's descriptor and swaps id,
// name and kind, so the other fields stay realistic. The last test works on module-wide state: an
// edition must be selected before the factory is asked for, and references are released in step
// with the calls that took them.
PluginDescriptor descriptor(const char (&code)[5], const char* name, int32_t kind) {
    PluginDescriptor d = Nubra::editionDescriptor(Nubra::Edition::multiOutput);
    d.pluginId = Nubra::makeFourCharCode(code);
    d.name = name;
    d.kind = kind;
    return d;
}

} // namespace

TEST(NubraVST3Factory, BuildsTheClassIdFromTheVendorCodesAndThePluginId) {
    char cid[16];
    Nubra::VST3::makeClassId(Nubra::makeFourCharCode("JTCV"), cid);
    // The vendor codes fill the first twelve bytes and the plugin id the last four, in reading
    // order. The array has no terminator, hence memcmp over exactly 16 bytes.
    const char expected[16] = {'d', 'u', 'A', 't', 'W', 'M', 'N', 'D', 'W', 'R', 'P', 'R', 'J', 'T', 'C', 'V'};
    EXPECT_EQ(std::memcmp(cid, expected, 16), 0);
    // The two editions' ids differ only in the case of the last letter, so the bytes must pass
    // through unchanged.
    Nubra::VST3::makeClassId(Nubra::makeFourCharCode("JTCv"), cid);
    EXPECT_EQ(std::string(cid + 12, 4), "JTCv");
}

TEST(NubraVST3Factory, DescribesEachDescriptorAsAnAudioModuleClass) {
    struct Case {
        Nubra::Edition edition;
        const char* name;
        const char* idTail;
    };
    const Case cases[] = {{Nubra::Edition::multiOutput, "JTV Corvane", "JTCV"},
                          {Nubra::Edition::singleOutput, "JTV Corvane Single", "JTCv"}};
    for (const Case& c : cases) {
        PClassInfo2 info;
        // Filling with a non-zero pattern first exposes bytes that fillClassInfo leaves untouched;
        // the check of the name's last byte depends on it.
        std::memset(&info, 0x5A, sizeof(info));
        Nubra::VST3::fillClassInfo(Nubra::editionDescriptor(c.edition), info);
        EXPECT_EQ(std::string(info.cid + 12, 4), c.idTail);
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ(info.category, "Audio Module Class");
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.classFlags, 0u);
        EXPECT_STREQ(info.subCategories, "Instrument");
        EXPECT_STREQ(info.vendor, "Dunmarrow");
        EXPECT_STREQ(info.version, "1.5.8");
        EXPECT_STREQ(info.sdkVersion, "VST 3.1.0");
        EXPECT_EQ(info.name[sizeof(info.name) - 1], 0) << "the rest of each field is zeroed";
    }
    PClassInfo2 effect{};
    Nubra::VST3::fillClassInfo(descriptor("ABCD", "Effect", 1001), effect);
    EXPECT_STREQ(effect.subCategories, "Fx|Dunmarrow");
}

TEST(NubraVST3Factory, RegistersAtMostTenClasses) {
    PFactoryInfo factoryInfo{};
    Nubra::VST3::fillFactoryInfo(factoryInfo);
    EXPECT_STREQ(factoryInfo.vendor, "Tamsdorff Audio / Dunmarrow");
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);

    auto* factory = new CPluginFactory(factoryInfo);
    CPluginList list;
    for (int i = 0; i < 12; ++i) {
        // Twelve entries with the same id: duplicates are not merged, so the count stops at the
        // limit of ten.
        list.add(descriptor("AAAA", "Many", 1002));
    }
    EXPECT_EQ(Nubra::VST3::registerPluginClasses(*factory, list), 10);
    EXPECT_EQ(factory->countClasses(), 10);
    PClassInfo info{};
    // Valid indexes run from 0 to 9, which makes 10 the first one refused.
    EXPECT_EQ(factory->getClassInfo(10, &info), kInvalidArgument);
    EXPECT_EQ(factory->release(), 0u);
}

TEST(NubraVST3Factory, HandsOutOneFactoryWithOneMoreReferencePerCall) {
    Nubra::VST3::selectModuleEdition(Nubra::Edition::singleOutput, &createVst3TestInstrument);
    IPluginFactory* first = Nubra::VST3::getPluginFactory();
    IPluginFactory* second = Nubra::VST3::getPluginFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Two calls left two references on one object, so this addRef reports 3.
    EXPECT_EQ(first->addRef(), 3u);
    EXPECT_EQ(first->release(), 2u);

    ASSERT_EQ(first->countClasses(), 1);
    PClassInfo info{};
    ASSERT_EQ(first->getClassInfo(0, &info), kResultOk);
    EXPECT_STREQ(info.name, "JTV Corvane Single");

    void* object = nullptr;
    const char unknownClass[16] = {};
    EXPECT_NE(first->createInstance(unknownClass, Vst::IComponent::iid.data(), &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    // The class id is the registered one here, so the refusal comes from the interface asked for.
    EXPECT_EQ(first->createInstance(info.cid, IPlugView::iid.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    void* factory2 = nullptr;
    ASSERT_EQ(first->queryInterface(IPluginFactory2::iid.data(), &factory2), kResultOk);
    // A successful query adds a reference, 2 to 3, and this release takes it back.
    EXPECT_EQ(static_cast<FUnknown*>(factory2)->release(), 2u);
    // Both pointers name the same object: this takes the count from 2 to 1, the next line to 0,
    // after which neither may be used.
    second->release();
    EXPECT_EQ(first->release(), 0u);

    // After the last release a new factory is made.
    IPluginFactory* again = Nubra::VST3::getPluginFactory();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->release(), 0u);
    // The selected edition outlives the test, so multiOutput is left in place for whatever runs
    // next in this process.
    Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createVst3TestInstrument);
}
