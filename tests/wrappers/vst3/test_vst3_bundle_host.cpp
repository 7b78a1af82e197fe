// SPDX-License-Identifier: GPL-3.0-or-later
// Loads each built bundle the way a Linux host does (dlopen, ModuleEntry, GetPluginFactory) and
// plays it through nothing but the VST3 interfaces.
#include "tests/wrappers/vst3/test_instrument.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Test::Bundle;
using Vst3Test::narrow;
using Vst3Test::Vst3BundleHost;

namespace {

// Runs each test once per Bundle listed at the end of the file, with the expected names, class ID
// tail and output count taken from GetParam(). Tests that need sound or state call startPlugin(),
// check valid(), queue parameter changes and notes, render a block and then look at the output
// buffers, so whatever is queued must come before the render it is meant for. The IDs are written
// out as numbers instead of being taken from the wrapper's class, so renumbering a parameter there
// makes these tests fail.
constexpr ParamID kGain = 0;
constexpr ParamID kFallbackBypass = 0x4D427970;  // 'MByp'
constexpr ParamID kProgramChange = 0x506C7374;   // 'Plst'
constexpr ParamID kFirstController = 0x43303030; // 'C000'
constexpr int32 kControllerParameters = 16 * 130;
constexpr int16 kNote = 60;

} // namespace

TEST_P(Vst3BundleHost, DescribesItsFactoryAndClass) {
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tamsdorff Audio / Dunmarrow");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    void* object = nullptr;
    // The query adds a reference of its own, which the release() at the end of the test gives
    // back; the factory itself is not released here.
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.data(), &object), kResultOk);
    auto* factory2 = static_cast<IPluginFactory2*>(object);
    PClassInfo2 info2{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.name, GetParam().className);
    EXPECT_STREQ(info2.category, "Audio Module Class");
    EXPECT_STREQ(info2.subCategories, "Instrument");
    EXPECT_STREQ(info2.vendor, "Dunmarrow");
    EXPECT_STREQ(info2.version, "1.5.8");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.1.0");
    EXPECT_EQ(info2.classFlags, 0u);
    EXPECT_EQ(info2.cardinality, PClassInfo::kManyInstances);
    // A class ID is 16 raw bytes with no terminating null, so it is compared by length: 12 bytes
    // shared by both editions, then the 4 that tell them apart.
    EXPECT_EQ(std::memcmp(info2.cid, "duAtWMNDWRPR", 12), 0);
    EXPECT_EQ(std::string(info2.cid + 12, 4), GetParam().classIdTail);
    EXPECT_EQ(std::memcmp(info2.cid, classInfo.cid, 16), 0);
    factory2->release();
}

TEST_P(Vst3BundleHost, PublishesParametersAndBuses) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    IEditController& c = *plugin->controller;
    const int32 instanceParameters = Vst3Test::CTestInstrument::kNamedParameters;
    // 3 + 2 + 2080 makes 2085 parameters, and the last controller is therefore at index 2084.
    ASSERT_EQ(c.getParameterCount(), instanceParameters + 2 + kControllerParameters);
    const char* titles[] = {"Gain", "Cutoff", "Tune", "Bypass", "VST3PrgChange", "kMidiCC0-Channel 0"};
    const ParamID ids[] = {0, 1, 2, kFallbackBypass, kProgramChange, kFirstController};
    for (int32 i = 0; i < 6; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(c.getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(narrow(info.title), titles[i]);
        EXPECT_EQ(info.id, ids[i]);
    }
    ParameterInfo lastInfo{};
    ASSERT_EQ(c.getParameterInfo(c.getParameterCount() - 1, lastInfo), kResultOk);
    EXPECT_EQ(narrow(lastInfo.title), "kMidiCC129-Channel 15");

    IComponent& component = *plugin->component;
    ASSERT_EQ(component.getBusCount(kAudio, kOutput), GetParam().outputs);
    BusInfo bus{};
    ASSERT_EQ(component.getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(narrow(bus.name), GetParam().firstOutputName);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
}

TEST_P(Vst3BundleHost, PlaysANoteOnOutputOneOnly) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    ASSERT_EQ(plugin->render(256), kResultOk);
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0)), 0.0f) << "silent before the note";
    plugin->events.noteOn(16, 0, kNote, 0.8f);
    ASSERT_EQ(plugin->render(256), kResultOk);
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 1)), 0.1f);
    // Starts at the second output, so with the single-output edition, where outputs is 1, the loop
    // does not run.
    for (int32 b = 1; b < GetParam().outputs; ++b) {
        EXPECT_EQ(Vst3Test::peak(plugin->output(b, 0)), 0.0f) << "output " << b + 1;
        EXPECT_EQ(Vst3Test::peak(plugin->output(b, 1)), 0.0f) << "output " << b + 1;
    }
}

TEST_P(Vst3BundleHost, AppliesAParameterChangeAtItsSample) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    // Gain 0 from the first sample keeps the block silent although the note has started. The note
    // is still held in the next block, where the gain alone brings it out.
    plugin->changes.add(kGain, 0, 0.0);
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    ASSERT_EQ(plugin->render(64), kResultOk);
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0)), 0.0f);

    plugin->changes.add(kGain, 10, 1.0);
    ASSERT_EQ(plugin->render(64), kResultOk);
    // The range stops before sample 10, so samples 0 to 9 must still have the old gain, and sample
    // 10 is the first with the new one.
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0), 0, 10), 0.0f) << "before the change";
    EXPECT_NE(plugin->output(0, 0)[10], 0.0f) << "from the change on";
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0), 10), 0.1f);
    // The change came in through the process call, and the controller must show it too.
    EXPECT_NEAR(plugin->controller->getParamNormalized(kGain), 1.0, 1e-9);
}

TEST_P(Vst3BundleHost, BypassSilencesAndReturns) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    plugin->events.noteOn(0, 0, kNote, 1.0f);
    ASSERT_EQ(plugin->render(128), kResultOk);
    ASSERT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
    plugin->changes.add(kFallbackBypass, 0, 1.0);
    ASSERT_EQ(plugin->render(128), kResultOk);
    EXPECT_EQ(Vst3Test::peak(plugin->output(0, 0)), 0.0f);
    // No new note is sent, so the sound that returns shows that the held note outlived the bypass.
    plugin->changes.add(kFallbackBypass, 0, 0.0);
    ASSERT_EQ(plugin->render(128), kResultOk);
    EXPECT_GT(Vst3Test::peak(plugin->output(0, 0)), 0.1f);
}

TEST_P(Vst3BundleHost, StateSurvivesASecondInstanceByteForByte) {
    auto first = startPlugin();
    ASSERT_TRUE(first->valid());
    first->changes.add(kGain, 0, 0.3);
    first->changes.add(1, 0, 0.75);
    first->events.noteOn(0, 0, kNote, 1.0f);
    ASSERT_EQ(first->render(64), kResultOk);
    const std::vector<uint8_t> saved = first->saveState();
    ASSERT_GT(saved.size(), 8u);

    auto second = startPlugin();
    ASSERT_TRUE(second->valid());
    // The fresh instance must differ first; otherwise the equality after setState would hold even
    // if the load did nothing.
    EXPECT_NE(second->saveState(), saved);
    Vst3Test::CMemoryStream stream(saved);
    ASSERT_EQ(second->component->setState(&stream), kResultOk);
    EXPECT_NEAR(second->controller->getParamNormalized(kGain), 0.3, 1e-6);
    EXPECT_NEAR(second->controller->getParamNormalized(1), 0.75, 1e-6);
    EXPECT_EQ(second->saveState(), saved);

    // Half of a good stream begins correctly and then ends too soon, so the load has to find that
    // out before it applies anything.
    std::vector<uint8_t> truncated(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2));
    Vst3Test::CMemoryStream shortStream(truncated);
    EXPECT_EQ(second->component->setState(&shortStream), kResultFalse);
    EXPECT_EQ(second->saveState(), saved) << "a refused stream changes nothing";
}

// The class ID tails differ only in the case of their last letter, so IDs must be compared with
// case, or a host would take the two editions for one.
INSTANTIATE_TEST_SUITE_P(Editions, Vst3BundleHost,
                         ::testing::Values(Bundle{CORVANE_VST3_MULTI_MODULE, "JTV Corvane", 16, "JTCV",
                                                  "JTV Corvane Stereo Out 1"},
                                           Bundle{CORVANE_VST3_SINGLE_MODULE, "JTV Corvane Single", 1, "JTCv",
                                                  "JTV Corvane Single Stereo Out 1"}));
