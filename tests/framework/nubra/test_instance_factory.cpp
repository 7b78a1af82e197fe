// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/instance_factory.h"

#include "framework/nubra/four_char_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

PluginDescriptor numbered(int32_t id) {
    PluginDescriptor d;
    d.pluginId = id;
    d.name = "Test";
    return d;
}

TEST(CPluginListTest, GrowsByFiveKeepingPointersAndOrder) {
    CPluginList list;
    EXPECT_EQ(list.capacity(), 5);
    EXPECT_EQ(list.count(), 0);
    // Five records fill the first block exactly, so the list has not grown yet when the pointers
    // are noted.
    for (int i = 0; i < 5; ++i) {
        list.add(numbered(i));
    }
    PluginDescriptor* firstFive[5];
    for (int i = 0; i < 5; ++i) {
        firstFive[i] = list.get(i);
    }
    // The sixth record forces growth from 5 to 10 slots. The records themselves must stay where
    // they are, because callers may hold pointers from get.
    list.add(numbered(5));
    EXPECT_EQ(list.capacity(), 10);
    EXPECT_EQ(list.count(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.get(i), firstFive[i]);
        EXPECT_EQ(list.get(i)->pluginId, i);
    }
    EXPECT_EQ(list.items()[6], nullptr) << "slots beyond the count are null";
}

TEST(CPluginListTest, GetOutsideTheCountIsNull) {
    CPluginList list;
    list.add(numbered(1));
    EXPECT_NE(list.get(0), nullptr);
    // Indexes 1 and 4 lie inside the five allocated slots but beyond the single record, so the
    // limit is the count and not the capacity.
    EXPECT_EQ(list.get(1), nullptr);
    EXPECT_EQ(list.get(4), nullptr);
    EXPECT_EQ(list.get(100), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
}

TEST(CPluginListTest, AssignCopiesRecordsSharingTheirTexts) {
    CPluginList source, copy;
    source.add(Nubra::editionDescriptor(Nubra::Edition::multiOutput));
    copy.add(numbered(9));
    copy.add(numbered(8));
    // The two old records are dropped and one new record is made, so the count falls from 2 to 1.
    copy.assign(source);
    ASSERT_EQ(copy.count(), 1);
    EXPECT_NE(copy.get(0), source.get(0));
    // These compare addresses, not characters: the copy points to the same texts as the source, so
    // the texts must outlive both lists.
    EXPECT_EQ(copy.get(0)->name, source.get(0)->name);
    EXPECT_EQ(copy.get(0)->versionText, source.get(0)->versionText);
    // Assigning a list to itself must not clear it first, or the record would be lost before it is
    // copied.
    copy.assign(copy);
    EXPECT_EQ(copy.count(), 1);
}

TEST(CPluginListTest, ClearTwiceThenAddGrowsToFive) {
    CPluginList list;
    list.add(numbered(1));
    list.clear();
    // The first clear also gives up the slots, so capacity is 0. The second must cope with a list
    // that has none.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.get(0), nullptr);
    list.add(numbered(2));
    EXPECT_EQ(list.capacity(), 5);
    EXPECT_EQ(list.get(0)->pluginId, 2);
}

TEST(EditionDescriptorTest, BothEditionsDescribeTheInstrument) {
    struct Case {
        Nubra::Edition edition;
        int32_t code;
        const char* name;
        int32_t outputs;
    };
    for (const Case& c : {Case{Nubra::Edition::multiOutput, 0x4A544356, "JTV Corvane", 16},
                          Case{Nubra::Edition::singleOutput, 0x4A544376, "JTV Corvane Single", 1}}) {
        // The edition is a global setting read when the list is built, so it has to be set before
        // the call. The caller owns the returned list.
        Nubra::setEdition(c.edition);
        std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
        ASSERT_EQ(list->count(), 1);
        const PluginDescriptor& d = *list->get(0);
        EXPECT_EQ(d.pluginId, c.code);
        EXPECT_STREQ(d.name, c.name);
        EXPECT_STREQ(d.family, "Dunmarrow Producer Suite");
        EXPECT_STREQ(d.vendor, "Dunmarrow");
        EXPECT_EQ(d.inputBuses, 1);
        EXPECT_EQ(d.outputBuses, c.outputs);
        EXPECT_EQ(d.programs, 1);
        EXPECT_STREQ(d.versionText, "1.5.8");
        EXPECT_EQ(d.kind, 1002);
        EXPECT_FALSE(d.sideChainInput);
        // The code packs the version 1.5.8 with one byte for each part: 1 * 65536 + 5 * 256 + 8 =
        // 66824.
        EXPECT_EQ(d.versionCode, 66824);
        EXPECT_EQ(d.midiChannels, 16);
    }
    // Puts the multi-output edition back, because the setting outlasts this test.
    Nubra::setEdition(Nubra::Edition::multiOutput);
    // The first character goes into the highest byte: 0x4A, 0x54, 0x43 and 0x76 for J, T, C and v.
    // The two edition codes differ only in the case of the last letter.
    EXPECT_EQ(Nubra::makeFourCharCode("JTCv"), 0x4A544376);
}

// Stands in for the instrument: announces its outputs during construction as the real one does.
struct TestInstrument : Nubra::NubraOS {
    // The base class must receive the callback first, because setting the bus count in this body
    // already reports through it.
    explicit TestInstrument(Nubra::NubraCallback* callback) : NubraOS(callback) {
        setNumOutputBuses(Nubra::currentEdition() == Nubra::Edition::singleOutput ? 1 : 16);
    }
    static Nubra::NubraOS* create(Nubra::NubraCallback* callback) { return new TestInstrument(callback); }
};

struct OutputCallback : Nubra::NubraCallback {
    int32_t setNumOutputs(int32_t channels) override {
        // Receives channels, not buses: 16 stereo buses arrive as 32 and one as 2.
        outputs = channels;
        return 0;
    }
    int32_t outputs = 0;
};

TEST(InstanceFactoryTest, CreatesTheRegisteredClassWhateverThePluginId) {
    // A null creator clears the registration, and creating an instance then gives null instead of
    // failing.
    Nubra::registerInstanceCreator(nullptr);
    EXPECT_EQ(createNubraInstance(nullptr, 0), nullptr);
    Nubra::registerInstanceCreator(&TestInstrument::create);
    for (int32_t id : {0, Nubra::makeFourCharCode("JTCV"), -1}) {
        // Declared before the instance, so the callback outlives the object that refers to it.
        OutputCallback callback;
        std::unique_ptr<Nubra::NubraOS> instance(createNubraInstance(&callback, id));
        ASSERT_NE(instance, nullptr);
        EXPECT_NE(dynamic_cast<TestInstrument*>(instance.get()), nullptr);
        EXPECT_EQ(instance->getCallback(), &callback);
        EXPECT_EQ(callback.outputs, 32);
    }
    // The instrument reads the edition in its constructor, so the change has to come before the
    // instance is created.
    Nubra::setEdition(Nubra::Edition::singleOutput);
    OutputCallback callback;
    std::unique_ptr<Nubra::NubraOS> single(createNubraInstance(&callback, 0));
    EXPECT_EQ(callback.outputs, 2);
    Nubra::setEdition(Nubra::Edition::multiOutput);
    // Both the edition and the creator are global, so they are put back for the tests that follow.
    Nubra::registerInstanceCreator(nullptr);
}

} // namespace
