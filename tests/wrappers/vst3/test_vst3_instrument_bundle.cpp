// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped bundles, with the instrument inside, loaded and played as a Linux host does.
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Test::Bundle;
using Vst3Test::narrow;

namespace {

class Vst3InstrumentBundle : public Vst3Test::Vst3BundleHost {
protected:
    // The host parameter count the instance publishes plus the wrapper's own bypass, program
    // change and MIDI-controller parameters.
    int32 expectedParameters() const { return GetParam().outputs == 16 ? 5586 : 2361; }
};

} // namespace

TEST_P(Vst3InstrumentBundle, PublishesTheInstrumentsParametersAndBuses) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    EXPECT_EQ(plugin->controller->getParameterCount(), expectedParameters());
    ASSERT_EQ(plugin->component->getBusCount(kAudio, kOutput), GetParam().outputs);
    BusInfo bus{};
    ASSERT_EQ(plugin->component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(narrow(bus.name), GetParam().firstOutputName);
}

INSTANTIATE_TEST_SUITE_P(Editions, Vst3InstrumentBundle,
                         ::testing::Values(Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16, "JTCV",
                                                  "JTV Corvane Stereo Out 1"},
                                           Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single", 1,
                                                  "JTCv", "JTV Corvane Single Stereo Out 1"}));
