// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped VST2 and VST3 instruments, each edition, played from a host thread that leaves
// denormals on: under random parameter changes, loads of states whose first pad runs a chain of
// feedback effects, and the long silence after the last note, no output sample is subnormal.
#include "engine/effects/fx_manager.h"
#include "framework/nubra/instance_factory.h"
#include "framework/plugins/dynlib_wrapper.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/support/subnormal_check.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using EntryPoint = AEffect* (*)(audioMasterCallback);

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 512;
constexpr int32_t kRounds = 40;
constexpr int32_t kChangesPerRound = 25;
constexpr int32_t kBlocksPerRound = 6;
constexpr int32_t kLoadEvery = 8;
constexpr int32_t kSilentBlocks = 20 * int32_t(kRate) / kBlock;
// Pad 1's drum note; the pads sit on the white keys upwards from C3.
constexpr uint8_t kFirstPadNote = 48;
constexpr uint8_t kWhiteKeySteps[] = {0, 2, 4, 5, 7, 9, 11, 12};
// Chains for pad 1 (0: an empty slot): a phaser on its own, whose all-pass memories die within
// a few blocks, and every feedback effect (delays, modulation, reverbs, filters, dynamics) with
// its parameters drawn from their whole ranges.
struct Chain {
    int32_t effects[CFXManager::kNumSlots];
    bool drawParameters;
};
constexpr Chain kChains[2] = {{{4, 0, 0, 0, 0, 0, 0, 0}, false}, {{1, 2, 3, 15, 5, 6, 16, 12}, true}};

// The chunk of an instance of the edition whose pad 1 runs the chain.
std::vector<uint8_t> chainState(bool multiOutput, const Chain& chain, uint32_t seed) {
    Nubra::setEdition(multiOutput ? Nubra::Edition::multiOutput : Nubra::Edition::singleOutput);
    std::vector<uint8_t> bytes;
    {
        CJTV_Sampler instrument(nullptr);
        instrument.initAllPads();
        CFXManager* fx = instrument.getFXManager(0);
        EXPECT_NE(fx, nullptr);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int32_t slot = 0; fx != nullptr && slot < CFXManager::kNumSlots; ++slot) {
            const int32_t id = chain.effects[slot];
            if (id == 0) {
                continue;
            }
            EXPECT_TRUE(fx->setSlotEffect(slot, id, nullptr)) << "effect " << id;
            CInsertFX* effect = fx->getSlotEffect(slot);
            for (int32_t i = 0; chain.drawParameters && effect != nullptr && i < effect->getNumParameters(); ++i) {
                effect->getParameter(i)->setNormalizedValueAll(unit(random));
            }
            if (effect != nullptr) {
                effect->setBypass(false);
            }
        }
        const void* data = nullptr;
        const int32_t size = instrument.getState(&data);
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    Nubra::setEdition(Nubra::Edition::multiOutput);
    return bytes;
}

// The VST3 form of an instance chunk: its size, program 0, the chunk.
std::vector<uint8_t> vst3State(const std::vector<uint8_t>& chunk) {
    std::vector<uint8_t> bytes(8 + chunk.size(), 0);
    const auto size = static_cast<int32_t>(chunk.size());
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 8, chunk.data(), chunk.size());
    return bytes;
}

// One host's side of the session: what it does to the instance, whatever the format.
struct HostActions {
    std::function<void(std::mt19937&)> changeParameters;
    std::function<void(uint8_t note)> playNote;
    std::function<void(const std::vector<uint8_t>& chunk)> load;
    // Renders a block and returns how many of its output samples are subnormal.
    std::function<int32_t()> block;
};

// Rounds of parameter changes and notes with a state load every few rounds (the phaser's state
// last), then a long silence; the count of subnormal output samples over all of it.
int32_t playSession(const HostActions& host, const std::vector<uint8_t> (&states)[2]) {
    std::mt19937 random(49);
    std::uniform_int_distribution<size_t> anyPad(0, std::size(kWhiteKeySteps) - 1);
    int32_t subnormals = 0;
    for (int32_t round = 0; round < kRounds; ++round) {
        if (round % kLoadEvery == 0) {
            host.load(states[(round / kLoadEvery) % 2]);
        }
        host.changeParameters(random);
        // Pad 1 every other round, so its chain's tails keep being struck.
        host.playNote(static_cast<uint8_t>(kFirstPadNote + (round % 2 == 0 ? 0 : kWhiteKeySteps[anyPad(random)])));
        for (int32_t b = 0; b < kBlocksPerRound; ++b) {
            subnormals += host.block();
        }
    }
    for (int32_t b = 0; b < kSilentBlocks; ++b) {
        subnormals += host.block();
    }
    return subnormals;
}

class VstFormatsNoSubnormals : public Vst3Test::Vst3BundleHost {
protected:
    bool multiOutput() const { return GetParam().outputs == 16; }

    void SetUp() override {
        Vst3BundleHost::SetUp();
        ASSERT_TRUE(m_vst2.isLoaded());
        entry = reinterpret_cast<EntryPoint>(m_vst2.getProcAddress("VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        for (size_t i = 0; i < std::size(states); ++i) {
            states[i] = chainState(multiOutput(), kChains[i], uint32_t(7 + i));
            ASSERT_GT(states[i].size(), 8u);
        }
    }

    CDynlibWrapper m_vst2{multiOutput() ? CORVANE_VST2_INSTRUMENT_MULTI_OUTPUT_LIBRARY
                                        : CORVANE_VST2_INSTRUMENT_SINGLE_OUTPUT_LIBRARY,
                          false};
    EntryPoint entry = nullptr;
    std::vector<uint8_t> states[2];
};

} // namespace

TEST_P(VstFormatsNoSubnormals, Vst2OutputHasNoSubnormalSample) {
    testing_support::CNoFlushScope hostThread;
    CVst2TestHost host;
    AEffect* effect = entry(&CVst2TestHost::callback);
    ASSERT_NE(effect, nullptr);
    host.dispatch(effect, effOpen);
    host.start(effect, kRate, kBlock);
    std::uniform_int_distribution<int32_t> anyParameter(0, effect->numParams - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    HostActions actions;
    actions.changeParameters = [&](std::mt19937& random) {
        for (int32_t i = 0; i < kChangesPerRound; ++i) {
            effect->setParameter(effect, anyParameter(random), unit(random));
        }
    };
    actions.playNote = [&](uint8_t note) {
        host.sendMidi(effect, {CVst2TestHost::midi(0, 0x90, note, 127), CVst2TestHost::midi(300, 0x80, note, 0)});
    };
    actions.load = [&](const std::vector<uint8_t>& chunk) { host.setChunk(effect, chunk, true); };
    actions.block = [&] {
        host.process(effect, kBlock);
        int32_t count = 0;
        for (const auto& channel : host.outputs) {
            count += testing_support::subnormalCount(channel);
        }
        return count;
    };
    EXPECT_EQ(playSession(actions, states), 0);
    host.dispatch(effect, effMainsChanged, 0, 0);
    host.dispatch(effect, effClose);
}

TEST_P(VstFormatsNoSubnormals, Vst3OutputHasNoSubnormalSample) {
    testing_support::CNoFlushScope hostThread;
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    std::vector<ParamID> ids;
    for (int32 i = 0; i < plugin->controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(plugin->controller->getParameterInfo(i, info), kResultOk);
        // The bypass would only silence the instrument.
        if ((info.flags & ParameterInfo::kIsBypass) == 0) {
            ids.push_back(info.id);
        }
    }
    std::uniform_int_distribution<size_t> anyParameter(0, ids.size() - 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int32 buses = GetParam().outputs;
    HostActions actions;
    actions.changeParameters = [&](std::mt19937& random) {
        for (int32_t i = 0; i < kChangesPerRound; ++i) {
            plugin->changes.add(ids[anyParameter(random)], 0, unit(random));
        }
    };
    actions.playNote = [&](uint8_t note) {
        plugin->events.noteOn(0, 0, note, 1.0f);
        plugin->events.noteOff(300, 0, note);
    };
    actions.load = [&](const std::vector<uint8_t>& chunk) {
        Vst3Test::CMemoryStream stream(vst3State(chunk));
        EXPECT_EQ(plugin->component->setState(&stream), kResultOk);
    };
    actions.block = [&] {
        EXPECT_EQ(plugin->render(kBlock), kResultOk);
        int32_t count = 0;
        for (int32 b = 0; b < buses; ++b) {
            count += testing_support::subnormalCount(plugin->output(b, 0));
            count += testing_support::subnormalCount(plugin->output(b, 1));
        }
        return count;
    };
    EXPECT_EQ(playSession(actions, states), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, VstFormatsNoSubnormals,
                         ::testing::Values(Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16,
                                                            "JTCV", "JTV Corvane Stereo Out 1"},
                                           Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single",
                                                            1, "JTCv", "JTV Corvane Single Stereo Out 1"}));
