// SPDX-License-Identifier: GPL-3.0-or-later
// In-process set-up for the wrapper suites: selects an edition and the test instrument, makes
// the module's factory and one started plug-in through it.
#pragma once

#include "tests/wrappers/vst3/test_instrument.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst3/nubra_vst3_factory.h"
#include "wrappers/vst3/vst3_module.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vst3Test {

// Gives a test one running plug-in on request and restores the module afterwards. The test calls
// open() itself; it sets the shared instrument options and edition first, because the factory and
// the plug-in are made after them. TearDown() puts both back to fixed values so that no test
// inherits another's choice.
class WrapperTest : public ::testing::Test {
protected:
    void open(Nubra::Edition edition, const TestInstrumentOptions& options = {}) {
        testInstrumentOptions() = options;
        Nubra::VST3::selectModuleEdition(edition, &createVst3TestInstrument);
        factory = Nubra::VST3::getPluginFactory();
        ASSERT_NE(factory, nullptr);
        Steinberg::PClassInfo info{};
        ASSERT_EQ(factory->getClassInfo(0, &info), Steinberg::kResultOk);
        plugin = std::make_unique<CHostedPlugin>(factory, info.cid);
        // start() uses the interfaces unchecked, so validity comes first. A failed assertion
        // leaves open() only; the test body carries on.
        ASSERT_TRUE(plugin->valid());
        instrument = lastTestInstrument();
        ASSERT_NE(instrument, nullptr);
        ASSERT_EQ(plugin->start(), Steinberg::kResultOk);
    }

    void TearDown() override {
        // The plug-in goes before the factory that made it.
        plugin.reset();
        if (factory != nullptr) {
            factory->release();
            factory = nullptr;
        }
        instrument = nullptr;
        testInstrumentOptions() = {};
        Nubra::VST3::selectModuleEdition(Nubra::Edition::multiOutput, &createVst3TestInstrument);
    }

    Steinberg::IPluginFactory* factory = nullptr;
    std::unique_ptr<CHostedPlugin> plugin;
    CTestInstrument* instrument = nullptr;
};

} // namespace Vst3Test
