// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX suites' fixture: the test host over a wrapper made for the small test instance, with the
// instance's set-up chosen per test.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "tests/wrappers/aax/aax_test_host.h"
#include "tests/wrappers/wrapper_test_instance.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <gtest/gtest.h>

class AAXWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        WrapperTest::setup() = WrapperTest::Setup{};
        Nubra::setEdition(Nubra::Edition::multiOutput);
        Nubra::registerInstanceCreator(&WrapperTest::createTestInstance);
    }
    void TearDown() override {
        host.destroy();
        WrapperTest::setup() = WrapperTest::Setup{};
    }
    // Creates the effect with the set-up as it stands.
    void make(uint32_t input = kAAXStemFormatStereo, uint32_t output = kAAXStemFormatStereo) {
        ASSERT_TRUE(host.create(input, output));
        wrapper = dynamic_cast<Nubra_AAX_Wrapper*>(host.parameters());
        ASSERT_NE(wrapper, nullptr);
        instance = WrapperTest::CTestInstance::last();
    }
    int32_t changes() const {
        int32_t count = -1;
        EXPECT_EQ(wrapper->GetNumberOfChanges(&count), kAAXSuccess);
        return count;
    }

    CAAXTestHost host;
    Nubra_AAX_Wrapper* wrapper = nullptr;
    WrapperTest::CTestInstance* instance = nullptr;
};
