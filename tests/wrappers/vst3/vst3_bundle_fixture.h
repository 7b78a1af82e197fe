// SPDX-License-Identifier: GPL-3.0-or-later
// A bundle loaded the way a Linux host loads it (dlopen, ModuleEntry, GetPluginFactory), for the
// suites that play a built bundle through nothing but the VST3 interfaces.
#pragma once

#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <ostream>
#include <tuple>

namespace Vst3Test {

using namespace Steinberg;
using namespace Steinberg::Vst;

using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetPluginFactoryFunction = IPluginFactory* (*)();


struct Bundle {
    const char* module;
    const char* className;
    int32 outputs;
    const char* classIdTail;
    const char* firstOutputName;
};

inline void PrintTo(const Bundle& bundle, std::ostream* os) {
    *os << bundle.className;
}

// A case's bundle: the case itself, or the first part of a case combined with others.
inline const Bundle& bundleOf(const Bundle& bundle) {
    return bundle;
}
template <class... Rest> const Bundle& bundleOf(const std::tuple<Bundle, Rest...>& combined) {
    return std::get<0>(combined);
}

// The bundle of each case loaded before the case and unloaded after it. Param is a Bundle, or a
// tuple that starts with one for a table of bundles combined with other cases.
template <class Param> class Vst3BundleHostFor : public ::testing::TestWithParam<Param> {
protected:
    const Bundle& bundle() const { return bundleOf(this->GetParam()); }

    void SetUp() override {
        m_library = dlopen(bundle().module, RTLD_LOCAL | RTLD_LAZY);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto entry = reinterpret_cast<ModuleEntryFunction>(dlsym(m_library, "ModuleEntry"));
        m_exit = reinterpret_cast<ModuleExitFunction>(dlsym(m_library, "ModuleExit"));
        auto getFactory = reinterpret_cast<GetPluginFactoryFunction>(dlsym(m_library, "GetPluginFactory"));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(m_exit, nullptr);
        ASSERT_NE(getFactory, nullptr);
        ASSERT_TRUE(entry(m_library));
        factory = getFactory();
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(factory->countClasses(), 1);
        ASSERT_EQ(factory->getClassInfo(0, &classInfo), kResultOk);
    }

    void TearDown() override {
        if (factory != nullptr) {
            factory->release();
        }
        if (m_exit != nullptr) {
            EXPECT_TRUE(m_exit());
        }
        if (m_library != nullptr) {
            dlclose(m_library);
        }
    }

    std::unique_ptr<Vst3Test::CHostedPlugin> startPlugin() {
        auto plugin = std::make_unique<Vst3Test::CHostedPlugin>(factory, classInfo.cid);
        EXPECT_TRUE(plugin->valid());
        if (plugin->valid()) {
            EXPECT_EQ(plugin->start(), kResultOk);
        }
        return plugin;
    }

    IPluginFactory* factory = nullptr;
    PClassInfo classInfo{};

private:
    void* m_library = nullptr;
    ModuleExitFunction m_exit = nullptr;
};

class Vst3BundleHost : public Vst3BundleHostFor<Bundle> {};

} // namespace Vst3Test
