// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/nubra_insert_fx.h"

#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "framework/core/locks.h"
#include "framework/core/registry.h"
#include "framework/nubra/four_char_code.h"
#include "framework/plugins/registered_plugins.h"
#include "tests/instrument/sibling/sibling_effect_stand_in.h"
#include "tests/instrument/sibling/sibling_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kEffectLibrary = CORVANE_TEST_SIBLING_EFFECT_LIBRARY;

class TempoHost : public Nubra::NubraCallback {
public:
    float getTempo() override { return 97.5f; }
};

// What the stand-in reports through its exports, read from the copy the container loaded.
template <class F> F standInExport(const char* name) {
    // RTLD_NOLOAD finds a copy already in the process and never loads one, so null here means that
    // nothing is hosting the library.
    void* module = dlopen(kEffectLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) {
        return nullptr;
    }
    auto function = reinterpret_cast<F>(dlsym(module, name));
    // Gives back only the reference taken by this lookup. The returned function stays callable
    // because the hosting effect still holds the library, so call it while that effect exists.
    dlclose(module);
    return function;
}

// Gives -1 when the library is not loaded. Otherwise it is the tempo from the latest processed
// block, so call runBlock first.
float tempoHeard() {
    auto f = standInExport<SiblingEffectTempoFunction>("siblingEffectStandInTempo");
    return f != nullptr ? f() : -1.0f;
}

int32_t moduleMade() {
    auto f = standInExport<SiblingEffectModuleFunction>("siblingEffectStandInModule");
    return f != nullptr ? f() : -1;
}

// The table's row of an effect type, by its code.
int32_t rowOfCode(const char* code) {
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        if (std::strcmp(effectTypeRows()[row].code, code) == 0)
            return row;
    }
    // Reports the missing code but lets the test go on; row 0 keeps the callers' indexing in
    // range.
    ADD_FAILURE() << "no effect type " << code;
    return 0;
}
// Rows and ids are separate numbers: the type list is indexed by row, while setSlotEffect takes
// the id.
int32_t idOfCode(const char* code) {
    return effectTypeRows()[rowOfCode(code)].id;
}

// One block of constant input through the effect; returns the first output samples.
std::pair<float, float> runBlock(CInsertFX& effect, float value, int32_t frames = 32) {
    const auto n = static_cast<size_t>(frames);
    // The right channel is the negated left, so swapped or merged sides show up, and the outputs
    // start at 0 so that an effect writing nothing is noticed. At least one frame is needed,
    // because sample 0 is returned.
    std::vector<float> l(n, value), r(n, -value), ol(n, 0.0f), orr(n, 0.0f);
    AudioStereoBus in, out;
    in.attach(l.data(), r.data(), frames);
    out.attach(ol.data(), orr.data(), frames);
    FXTransport transport;
    effect.process(in, out, transport, frames);
    return {ol[0], orr[0]};
}

// The stand-in registered as the library of the side-chain (2) and bundle (3) products.
class SiblingEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerNubraInsertFX();
        const std::string key = registryKeyPath(kRegistryVendor, kRegistryPluginsKey);
        // The writes go to the temporary registry, since the machine member is constructed before
        // SetUp runs.
        for (const int32_t product : {2, 3}) {
            ASSERT_TRUE(writeRegistryString(key.c_str(), registeredPluginValueName(product, kFormatVst).c_str(),
                                            kEffectLibrary.c_str()));
        }
        // The lock must exist before the chain, which is given its address.
        Core::createCriticalSection(&lock);
        chain = std::make_unique<CFXManager>(0, nullptr, nullptr, &lock);
        chain->setSampleRate(48000.0f);
        chain->setBlockSize(256);
    }
    void TearDown() override {
        // The chain goes first because it holds the lock's address; left to the member destructors
        // it would outlive the lock.
        chain.reset();
        Core::deleteCriticalSection(&lock);
    }
    // Gives null if the slot is empty or holds another kind of effect. The EXPECT does not stop
    // the test, so callers assert on the result before using it.
    CNubraInsertFX* put(int32_t slot, int32_t id) {
        EXPECT_TRUE(chain->setSlotEffect(slot, id, nullptr));
        return dynamic_cast<CNubraInsertFX*>(chain->getSlotEffect(slot));
    }

    InstrumentTest::TemporaryMachine machine;
    LockHandle lock = nullptr;
    std::unique_ptr<CFXManager> chain;
};

TEST_F(SiblingEffectTest, HostsTheLibraryInASlot) {
    const std::vector<FXTypeListEntry>& list = chain->buildEffectTypeList();
    // Only products 2 and 3 were registered, so one row is offered and the other is not, whatever
    // is installed on the real machine.
    EXPECT_TRUE(list[static_cast<size_t>(rowOfCode("SIDE"))].available) << "JTV MB Sidechain";
    EXPECT_FALSE(list[static_cast<size_t>(rowOfCode("VLXL"))].available) << "nothing registered for the filter effect";

    CNubraInsertFX* effect = put(2, idOfCode("SIDE"));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isHosting());
    EXPECT_EQ(effect->getVariant(), 0);
    EXPECT_STREQ(chain->getSlotName(2), "JTV MB Sidechain");
    EXPECT_EQ(effect->getLatency(), kSiblingEffectLatency);
    EXPECT_EQ(effect->getNumParameters(), 0);
    EXPECT_EQ(effect->getParameterTableEntry(0), nullptr);
    EXPECT_NE(effect->getModulationPair(5), nullptr);

    const auto [left, right] = runBlock(*effect, 0.8f);
    // Halving turns 0.8 into 0.4 on the left and -0.8 into -0.4 on the right.
    EXPECT_FLOAT_EQ(left, 0.8f * kSiblingEffectGain);
    EXPECT_FLOAT_EQ(right, -0.8f * kSiblingEffectGain);
    EXPECT_FLOAT_EQ(tempoHeard(), 120.0f) << "no host callback";
}

TEST_F(SiblingEffectTest, StateTravelsToTheHostedInstance) {
    CNubraInsertFX* effect = put(0, idOfCode("SIDE"));
    ASSERT_NE(effect, nullptr);
    const uint8_t* data = nullptr;
    int32_t size = -1;
    effect->getState(&data, &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(size)), kSiblingEffectFreshState);
    const char stored[] = "SETTINGS-1";
    effect->setState(stored, int32_t(std::strlen(stored)));
    effect->getState(&data, &size);
    // The new text has 10 bytes against 5 for the fresh state, so this also shows that the size is
    // updated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(size)), stored);
}

TEST_F(SiblingEffectTest, BundleModulesAndTheHostTempo) {
    TempoHost host;
    chain->setHostCallback(&host);
    chain->buildEffectTypeList();
    CNubraInsertFX* effect = put(4, idOfCode("SBLS"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getVariant(), 2);
    // The library was given the type's code as its module, which is how one bundle library can be
    // asked for different effects.
    EXPECT_EQ(moduleMade(), Nubra::makeFourCharCode("SBLS"));
    runBlock(*effect, 0.1f);
    // The hosted instance hears the chain's host, not the 120 of the test without a callback.
    EXPECT_FLOAT_EQ(tempoHeard(), 97.5f);
    EXPECT_FLOAT_EQ(effect->getTempo(), 97.5f);

    // Both names are written into this one buffer, so each is compared before the next call
    // replaces it.
    char text[64];
    EXPECT_TRUE(effect->getHostVendorString(text));
    EXPECT_STREQ(text, "TamsdorffAudio/DunmarrowSound");
    EXPECT_TRUE(effect->getHostProductString(text));
    EXPECT_STREQ(text, "JTV Corvane");
    EXPECT_EQ(effect->getHostVendorVersion(), 4097);
    EXPECT_EQ(effect->getWrapperKind(), 6);
}

// Without a library the row is not offered, the slot stays empty and the chain passes audio;
// an effect made over a missing library passes audio and has an empty state.
TEST(SiblingEffectAbsent, RowAbsentAndAudioPasses) {
    // An empty temporary registry hides whatever the real machine has registered.
    InstrumentTest::TemporaryMachine machine;
    registerNubraInsertFX();
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        // The inner block destroys the chain before the lock it refers to is deleted.
        CFXManager chain(0, nullptr, nullptr, &lock);
        EXPECT_FALSE(chain.buildEffectTypeList()[static_cast<size_t>(rowOfCode("VLXL"))].available);
        EXPECT_FALSE(chain.setSlotEffect(1, idOfCode("VLXL"), nullptr));
        EXPECT_FALSE(chain.hasEffect(1));
        EXPECT_STREQ(chain.getSlotName(1), "---");
    }
    Core::deleteCriticalSection(&lock);

    // Built directly, because the chain refuses this type when no library is registered.
    CNubraInsertFX effect(1, "JTV vellox XL", "/nowhere/vellox.so", nullptr, 0);
    EXPECT_FALSE(effect.isHosting());
    const auto [left, right] = runBlock(effect, 0.3f);
    EXPECT_FLOAT_EQ(left, 0.3f);
    EXPECT_FLOAT_EQ(right, -0.3f);
    // Unlike the bare container, which leaves its arguments alone, the effect must overwrite these
    // old values with null and 0.
    const uint8_t* data = reinterpret_cast<const uint8_t*>("stale");
    int32_t size = 99;
    effect.getState(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    // The latency is kept by the effect itself, so setting and reading it works with nothing
    // hosted.
    EXPECT_EQ(effect.setLatency(12), 1);
    EXPECT_EQ(effect.getLatency(), 12);
}

} // namespace
