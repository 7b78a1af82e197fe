// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS suites' fixture: the test host's process over the small test instance, with the
// instance's set-up and the host engine's answers chosen per test.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "tests/wrappers/rtas/rtas_test_host.h"
#include "tests/wrappers/wrapper_test_instance.h"

#include <gtest/gtest.h>

#include <memory>

class RtasProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        WrapperTest::setup() = WrapperTest::Setup{};
        RtasHostEngine::current() = RtasHostEngine{};
        Nubra::setEdition(Nubra::Edition::multiOutput);
        Nubra::registerInstanceCreator(&WrapperTest::createTestInstance);
    }
    void TearDown() override {
        host.reset();
        WrapperTest::setup() = WrapperTest::Setup{};
        RtasHostEngine::current() = RtasHostEngine{};
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    void make(int32_t inputs = 2, int32_t outputs = 2, double rate = 48000.0) {
        host = std::make_unique<CRtasTestHost>();
        ASSERT_TRUE(host->createProcess(inputs, outputs, rate));
        process = host->process();
        instance = WrapperTest::CTestInstance::last();
    }
    std::vector<int32_t> sliceLengths() const {
        std::vector<int32_t> lengths;
        for (const auto& slice : instance->slices)
            lengths.push_back(slice.frames);
        return lengths;
    }

    std::unique_ptr<CRtasTestHost> host;
    CNubraWrapperProcessRTAS* process = nullptr;
    WrapperTest::CTestInstance* instance = nullptr;
};
